#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/confidence_level.h"
#include "engine/decimal.h"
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

// The window's rules and correction for the numbers (R and its text as CorrectNumbers gives them),
// then, when n is given, Fisher's interval of r at the level with both ends corrected by the same
// formula. The ends bound R; for r = -1 or 1 both are R.
Corrected CorrectCoefficient(const Coefficient& coefficient, const ConfidenceLevel& level);

// The same without the four-decimal text, for callers that show the doubles alone.
Corrected CorrectCoefficientValues(const Coefficient& coefficient, const ConfidenceLevel& level);

}  // namespace velmora
