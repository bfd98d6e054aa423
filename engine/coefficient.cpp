#include "engine/coefficient.h"

#include <algorithm>
#include <utility>

#include "engine/correction.h"
#include "engine/decimal_view.h"

namespace velmora {

namespace {

// Rule 5 speaks of the obtained standard deviation; with the ratio the window's S is 1 and s is
// u, so its failure is u's.
constexpr int kObtainedDeviationRule = 5;

bool IsWholeNumber(const Decimal& x) {
    return x.digits.empty() || x.exponent >= 0;
}

Corrected Correct(const Coefficient& c, const ConfidenceLevel& level, bool withText) {
    static const Decimal unit{false, "1", 0};
    const Decimal& S = c.ratio ? unit : c.S;
    CorrectionOutcome outcome = CorrectNumbers(S, c.spread, c.r);
    if (!outcome.ok) {
        Corrected failed;
        failed.message = std::move(outcome.message);
        if (c.ratio && failed.message == RuleMessage(kObtainedDeviationRule)) {
            failed.message = kRatioMessage;
        }
        return failed;
    }
    if (c.n && !(IsWholeNumber(*c.n) && ToDouble(*c.n) >= 4.0)) {
        return {.message = std::string(kSampleSizeMessage)};
    }

    Corrected corrected{.ok = true, .R = outcome.value};
    if (withText) corrected.text = std::move(outcome.text);
    if (!c.n) return corrected;
    const DecimalView r = View(c.r);
    // An r of 1 in magnitude (or beyond, where its double is 1) has the point interval.
    if (static_cast<Wide>(r.Length()) + r.exponent >= 1) {
        corrected.interval = Interval{corrected.R, corrected.R};
        return corrected;
    }
    Interval ends = CorrectedInterval(View(S), View(c.spread), r, View(*c.n), level);
    // The ends bound R in exact arithmetic; for very large n they come within a few units in the
    // last place of it, where separate roundings could otherwise put R just outside.
    ends.lower = std::min(ends.lower, corrected.R);
    ends.upper = std::max(ends.upper, corrected.R);
    corrected.interval = ends;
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
