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

// The correction of the numbers' views; S is not read with the ratio, and n may be absent.
Corrected Correct(const DecimalView& S, const DecimalView& spread, const DecimalView& r,
                  const DecimalView* n, bool ratio, const ConfidenceLevel& level, bool withText) {
    static const Decimal one{false, "1", 0};
    static const DecimalView unit = View(one);
    Corrected corrected;
    const DecimalView& deviation = ratio ? unit : S;
    const CorrectionValue R =
        CorrectViewsValue(deviation, spread, r, withText ? &corrected.text : nullptr);
    if (!R.ok) {
        std::string_view message = R.message;
        // With the ratio the window's S is 1 and its s is u, so the failures of s are u's.
        if (ratio && R.field == FormControl::RyyFld) {
            message = message == RuleMessage(5) ? kRatioMessage : kRatioDigitsMessage;
        }
        corrected.message = message;
        return corrected;
    }
    if (n) {
        if (!IsSampleSize(*n)) {
            corrected.message = kSampleSizeMessage;
            return corrected;
        }
        if (n->Length() > kMaxSignificantDigits) {
            corrected.message = kSampleSizeDigitsMessage;
            return corrected;
        }
        // An r of 1 in magnitude (or beyond, where its double is 1) has the point interval.
        corrected.interval = static_cast<Wide>(r.Length()) + r.exponent >= 1
                                 ? Interval{R.value, R.value}
                                 : CorrectedInterval(deviation, spread, r, *n, level);
    }
    corrected.ok = true;
    corrected.R = R.value;
    return corrected;
}

Corrected Correct(const Coefficient& c, const ConfidenceLevel& level, bool withText) {
    const DecimalView S = c.ratio ? DecimalView{} : View(c.S);
    const DecimalView n = c.n ? View(*c.n) : DecimalView{};
    return Correct(S, View(c.spread), View(c.r), c.n ? &n : nullptr, c.ratio, level, withText);
}

Corrected Correct(const CoefficientView& c, const ConfidenceLevel& level, bool withText) {
    return Correct(c.S, c.spread, c.r, c.n ? &*c.n : nullptr, c.ratio, level, withText);
}

}  // namespace

Corrected CorrectCoefficient(const Coefficient& coefficient, const ConfidenceLevel& level) {
    return Correct(coefficient, level, true);
}

Corrected CorrectCoefficientValues(const Coefficient& coefficient, const ConfidenceLevel& level) {
    return Correct(coefficient, level, false);
}

Corrected CorrectCoefficient(const CoefficientView& coefficient, const ConfidenceLevel& level) {
    return Correct(coefficient, level, true);
}

Corrected CorrectCoefficientValues(const CoefficientView& coefficient,
                                   const ConfidenceLevel& level) {
    return Correct(coefficient, level, false);
}

}  // namespace velmora
