#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/confidence_level.h"
#include "engine/correction.h"
#include "engine/decimal.h"
#include "engine/decimal_view.h"
#include "engine/interval.h"

namespace velmora {

// One coefficient to correct, its numbers exactly as written. With the ratio, spread holds
// u = s/S and S is not read (the window's S is then 1); otherwise spread holds s.
struct Coefficient {
    Decimal S;
    Decimal spread;
    Decimal r;
    std::optional<Decimal> n;  // the pairs behind r, for the interval
    bool ratio = false;
};

struct Corrected {
    bool ok = false;
    std::string message;  // why the coefficient could not be corrected, when !ok
    double R = 0.0;
    std::string text;                  // R as the window shows it; empty from the values alone
    std::optional<Interval> interval;  // the corrected ends, when n was given
};

// What the window would say of u where its rules speak of the obtained standard deviation.
inline constexpr std::string_view kRatioMissingMessage =
    "Please enter the ratio u = s/S of the standard deviations";
inline constexpr std::string_view kRatioMessage = "Ratio of standard deviations u must be > 0.00";
inline constexpr std::string_view kSampleSizeMessage =
    "Sample size n must be a whole number of at least 4";
// The limit on significant digits (kMaxSignificantDigits) for u and n.
inline constexpr std::string_view kRatioDigitsMessage =
    "Ratio of standard deviations u must have at most 1,000 significant digits";
inline constexpr std::string_view kSampleSizeDigitsMessage =
    "Sample size n must have at most 1,000 significant digits";

// The window's rules and correction for the numbers (R and its text as CorrectNumbers gives them),
// then, when n is given, Fisher's interval of r at the level with both ends corrected by the same
// formula (see CorrectedInterval): each within 1 ulp of its exact value, the same on every
// platform. The exact ends lie either side of the exact R; R keeps the literal order within 4 ulp,
// so where the interval is narrower than that (R within 10^-16 of +-1, or n beyond about 10^30)
// R may lie a few ulp outside the ends. For r = -1 or 1 both ends are R.
Corrected CorrectCoefficient(const Coefficient& coefficient, const ConfidenceLevel& level);

// The same without the four-decimal text, for callers that show the doubles alone.
Corrected CorrectCoefficientValues(const Coefficient& coefficient, const ConfidenceLevel& level);

// A coefficient whose numbers are viewed in place (engine/decimal_view.h: for instance Scan of a
// cell's digits and point, its exponent added), so that a table's reader copies no digits.
struct CoefficientView {
    DecimalView S;
    DecimalView spread;
    DecimalView r;
    std::optional<DecimalView> n;
    bool ratio = false;
};

Corrected CorrectCoefficient(const CoefficientView& coefficient, const ConfidenceLevel& level);
Corrected CorrectCoefficientValues(const CoefficientView& coefficient,
                                   const ConfidenceLevel& level);

// CorrectCoefficientValues's R and ends for the commonest coefficient, found without the numbers'
// digits: S and s (1 and u with the ratio), r and n as short numbers (engine/decimal_view.h), n
// null for no interval. nullopt wherever that is not quickly settled, a rule fails or n is not a
// whole number of at least 4; there CorrectCoefficientValues decides, and says why.
struct CorrectedValues {
    double R = 0.0;
    std::optional<Interval> interval;
};
// Inline, as the table tool and the R package ask it for every row, most often without n.
inline std::optional<CorrectedValues> QuickCoefficientValues(const ShortNumber& S,
                                                             const ShortNumber& spread,
                                                             const ShortNumber& r,
                                                             const ShortNumber* n,
                                                             const ConfidenceLevel& level) {
    const std::optional<double> R = QuickCorrectionValue(S, spread, r);
    if (!R) return std::nullopt;
    if (!n) return CorrectedValues{*R, std::nullopt};
    // A whole number of at least 4, below 10^15.
    if (!(n->value >= 4.0) || n->exponent < 0 || n->exponent >= 15 ||
        n->integer >= kPowersOfTenInteger[15 - n->exponent]) {
        return std::nullopt;
    }
    const std::uint64_t whole = n->integer * kPowersOfTenInteger[n->exponent];
    std::optional<Interval> interval = QuickCorrectedInterval(S, spread, r, whole, level);
    if (!interval) return std::nullopt;
    return CorrectedValues{*R, interval};
}

}  // namespace velmora
