#include "engine/coefficient.h"

#include <string_view>

#include "engine/correction.h"
#include "engine/decimal_view.h"

namespace velmora {

namespace {

// A whole number of at least 4: its digits and exponent tell without a double.
bool IsSampleSize(const DecimalView& n) {
    if (n.negative || n.Length() == 0 || n.exponent < 0) return false;
    return static_cast<Wide>(n.Length()) + n.exponent >= 2 || n.integer >= 4;
}

Corrected Correct(const Coefficient& c, const ConfidenceLevel& level, bool withText) {
    static const Decimal one{false, "1", 0};
    static const DecimalView unit = View(one);
    Corrected corrected;
    const DecimalView S = c.ratio ? unit : View(c.S);
    const DecimalView spread = View(c.spread);
    const DecimalView r = View(c.r);
    const CorrectionValue R = CorrectViewsValue(S, spread, r, withText ? &corrected.text : nullptr);
    if (!R.ok) {
        std::string_view message = R.message;
        // With the ratio the window's S is 1 and its s is u, so the failures of s are u's.
        if (c.ratio && R.field == FormControl::RyyFld) {
            message = message == RuleMessage(5) ? kRatioMessage : kRatioDigitsMessage;
        }
        corrected.message = message;
        return corrected;
    }
    if (c.n) {
        const DecimalView n = View(*c.n);
        if (!IsSampleSize(n)) {
            corrected.message = kSampleSizeMessage;
            return corrected;
        }
        if (n.Length() > kMaxSignificantDigits) {
            corrected.message = kSampleSizeDigitsMessage;
            return corrected;
        }
        // An r of 1 in magnitude (or beyond, where its double is 1) has the point interval.
        corrected.interval = static_cast<Wide>(r.Length()) + r.exponent >= 1
                                 ? Interval{R.value, R.value}
                                 : CorrectedInterval(S, spread, r, n, level);
    }
    corrected.ok = true;
    corrected.R = R.value;
    return corrected;
}

}  // namespace

Corrected CorrectCoefficient(const Coefficient& coefficient, const ConfidenceLevel& level) {
    return Correct(coefficient, level, true);
}

Corrected CorrectCoefficientValues(const Coefficient& coefficient, const ConfidenceLevel& level) {
    return Correct(coefficient, level, false);
}

}  // namespace velmora
