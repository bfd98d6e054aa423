/*
 * Checks the two-sided critical value z of a confidence level given in percent, and which levels
 * are accepted. FromPercent yields an empty optional for a level it refuses; otherwise z comes as
 * a double plus a small rest, and both are held against a 50-digit reference. Levels are mostly
 * given as decimal text, because a double would already have rounded those close to 100.
 */
#include "engine/confidence_level.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <optional>
#include <string>

#include "tests/engine/decimal_text.h"
#include "tests/engine/normal_reference.h"

namespace velmora {
namespace {

using test::DecimalOf;
using test::ReferenceCriticalValue;
using Wide50 = boost::multiprecision::cpp_bin_float_50;

TEST(ConfidenceLevel, CriticalValueIsTheNearestDoubleToTheNormalQuantile) {
    for (const char* level : {"95", "99", "90", "50", "99.9", "99.99999999", "1", "0.001",
                              "99.9999999999999999999", "1e-20"}) {
        const std::optional<ConfidenceLevel> confidence =
            ConfidenceLevel::FromPercent(DecimalOf(level));
        ASSERT_TRUE(confidence) << level;
        const Wide50 exact = ReferenceCriticalValue<Wide50>(level);
        EXPECT_EQ(confidence->CriticalValue(), static_cast<double>(exact)) << level;
        // The subtraction is done in 50 digits, since in doubles it would lose what the rest is
        // meant to hold. Double and rest together must reach z to within a relative 2^-104, about
        // twice the 53 bits of one double.
        const Wide50 rest = exact - confidence->CriticalValue();
        EXPECT_LE(static_cast<double>(abs(rest - confidence->CriticalValueRest())),
                  std::ldexp(static_cast<double>(exact), -104))
            << level;
    }
}

// The tail (100 - level)/200 from the level as written: in doubles, 99.99999999 would leave z
// off in its eighth digit.
TEST(ConfidenceLevel, LevelsNear100KeepTheirTail) {
    const double z = ConfidenceLevel::FromPercent(DecimalOf("99.99999999"))->CriticalValue();
    EXPECT_EQ(z, 6.466951087240516);
}

TEST(ConfidenceLevel, TakesLevelsStrictlyBetween0And100) {
    // The last level, 1e-301, is above 0 and still refused, as is 100 - 10^-305 below: levels too
    // close to either end are not taken.
    for (const char* level : {"0", "-5", "100", "100.0000001", "1e3", "1e-301"}) {
        EXPECT_FALSE(ConfidenceLevel::FromPercent(DecimalOf(level))) << level;
    }
    EXPECT_FALSE(ConfidenceLevel::FromPercent(DecimalOf("99." + std::string(305, '9'))));
    EXPECT_FALSE(ConfidenceLevel::FromPercent(100.0));
    EXPECT_FALSE(ConfidenceLevel::FromPercent(0.0));
    EXPECT_FALSE(ConfidenceLevel::FromPercent(std::nan("")));
    // A double is its exact value: 95 is 95, 99.9 a little more than 99.9.
    EXPECT_EQ(ConfidenceLevel::FromPercent(95.0)->Percent(), DecimalOf("95"));
    EXPECT_EQ(ConfidenceLevel::FromPercent(99.9)->Percent(),
              DecimalOf("99.900000000000005684341886080801486968994140625"));
}

}  // namespace
}  // namespace velmora
