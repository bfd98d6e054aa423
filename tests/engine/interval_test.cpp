#include "engine/interval.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <string>

#include "engine/coefficient.h"
#include "tests/engine/decimal_text.h"

namespace velmora {
namespace {

using test::DecimalOf;
using Wide50 = boost::multiprecision::cpp_bin_float_50;

// z of the level in 50 digits, from the level's text.
Wide50 ReferenceCriticalValue(const std::string& level) {
    const Wide50 tail = (100 - Wide50(level)) / 200;
    return boost::math::quantile(
        boost::math::complement(boost::math::normal_distribution<Wide50>(), tail));
}

// The corrected interval in 50 digits, from the numbers as written: Fisher's interval of r, then
// the correction of each end, k sinh(w) / sqrt(1 + k^2 sinh(w)^2) for the end tanh(w), which
// cancels nowhere.
Interval Reference(const std::string& S, const std::string& s, const std::string& r,
                   const std::string& n, const std::string& level) {
    const Wide50 half = ReferenceCriticalValue(level) / sqrt(Wide50(n) - 3);
    const Wide50 k = Wide50(S) / Wide50(s);
    const auto correct = [&](const Wide50& w) {
        const Wide50 y = k * sinh(w);
        return static_cast<double>(y / sqrt(1 + y * y));
    };
    const Wide50 w = atanh(Wide50(r));
    return {correct(w - half), correct(w + half)};
}

TEST(ConfidenceLevel, CriticalValueIsTheTwoSidedNormalQuantile) {
    for (const char* level : {"95", "99", "90", "50", "99.9", "99.99999999", "1"}) {
        const double z = ConfidenceLevel::FromPercent(DecimalOf(level))->CriticalValue();
        const double reference = static_cast<double>(ReferenceCriticalValue(level));
        EXPECT_NEAR(z, reference, 1e-15 * reference) << level;
    }
}

TEST(ConfidenceLevel, TakesLevelsStrictlyBetween0And100) {
    for (const char* level : {"0", "-5", "100", "100.0000001", "1e3"}) {
        EXPECT_FALSE(ConfidenceLevel::FromPercent(DecimalOf(level))) << level;
    }
    EXPECT_FALSE(ConfidenceLevel::FromPercent(100.0));
    EXPECT_FALSE(ConfidenceLevel::FromPercent(0.0));
    EXPECT_FALSE(ConfidenceLevel::FromPercent(std::nan("")));
    // A double is its exact value: 95 is 95, 99.9 a little more than 99.9.
    EXPECT_EQ(ConfidenceLevel::FromPercent(95.0)->Percent(), DecimalOf("95"));
    EXPECT_EQ(ConfidenceLevel::FromPercent(99.9)->Percent(),
              DecimalOf("99.900000000000005684341886080801486968994140625"));
}

TEST(CorrectedInterval, MatchesAHigherPrecisionReference) {
    const struct {
        const char* S;
        const char* s;
        const char* r;
        const char* n;
        const char* level;
    } cases[] = {
        {"13", "9", ".44", "120", "95"},     {"13", "9", "-.44", "120", "95"},
        {"9", "13", ".44", "30", "99"},      {"10", "10", ".5", "50", "95"},
        {"2", "1", "0", "4", "95"},          {"1000", "1", ".9", "1000", "90"},
        {"13", "9", ".99999", "25", "99.9"}, {"13", "9", "-.999", "10000", "95"},
        {"1.5", "1.2", ".05", "7", "50"},    {"13", "9", ".00001", "1000000", "95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.S) + " " + c.s + " " + c.r + " n=" + c.n + " " + c.level);
        Coefficient coefficient{.S = DecimalOf(c.S),
                                .spread = DecimalOf(c.s),
                                .r = DecimalOf(c.r),
                                .n = DecimalOf(c.n)};
        const Corrected corrected =
            CorrectCoefficient(coefficient, *ConfidenceLevel::FromPercent(DecimalOf(c.level)));
        ASSERT_TRUE(corrected.ok);
        ASSERT_TRUE(corrected.interval);
        const Interval reference = Reference(c.S, c.s, c.r, c.n, c.level);
        EXPECT_NEAR(corrected.interval->lower, reference.lower,
                    1e-15 + 1e-14 * std::fabs(reference.lower));
        EXPECT_NEAR(corrected.interval->upper, reference.upper,
                    1e-15 + 1e-14 * std::fabs(reference.upper));
        EXPECT_LE(corrected.interval->lower, corrected.R);
        EXPECT_GE(corrected.interval->upper, corrected.R);
    }
}

}  // namespace
}  // namespace velmora
