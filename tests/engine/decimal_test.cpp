#include "engine/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/big_integer.h"
#include "engine/number_text.h"

namespace velmora {
namespace {

// Zeros at either end are dropped and the exponent makes up for them, so 1200 becomes 12 with
// exponent 2. Reading stops at the first character that does not fit, such as a second point or an
// e, and a zero keeps its minus sign with no digits.
TEST(ReadDecimal, KeepsTheNumberExactlyAsWritten) {
    const struct {
        std::string text;
        Decimal number;
    } cases[] = {
        {".44", {false, "44", -2}},
        {"  -013.2500x", {true, "1325", -2}},
        {"1200", {false, "12", 2}},
        {"1.2.3", {false, "12", -1}},
        {"-0.000", {true, "", 0}},
        {"", {}},
        {"   ", {}},
        {"-.", {}},
        {"1e5", {false, "1", 0}},
        {"0.1000000000000000055511151231257827021181583404541015625",
         {false, "1000000000000000055511151231257827021181583404541015625", -55}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.number) << c.text;
}

// Around each change of method: a whole limb of fives, and the switch to squaring.
TEST(PowerOfTen, IsOneAndItsZeros) {
    // 5^27 is the largest power of five below 2^64, hence the steps around 27 and 54.
    for (const std::uint64_t n : {0, 1, 26, 27, 28, 54, 640, 4000, 4001, 9000}) {
        EXPECT_EQ(DecimalText(PowerOfTen(n)), "1" + std::string(n, '0')) << n;
    }
}

TEST(ToDouble, RoundsToNearestAndSaturatesAsValDoes) {
    const std::string zeros(400, '0');
    // 9007199254740993 is 2^53 + 1, midway between two doubles, and goes to the even one below;
    // the tiny fraction in the next text tips it up to 9007199254740994.
    for (const std::string& text :
         {std::string(".44"), std::string("-13"), std::string("9007199254740993"),
          std::string("9007199254740993.000000000000000000001"), "1" + zeros, "." + zeros + "1",
          "-1" + zeros, std::string("0.1000000000000000055511151231257827021181583404541015625"),
          std::string("2.4703282292062327e-324")}) {
        SCOPED_TRACE(text);
        const double value = ToDouble(ReadDecimal(text));
        EXPECT_EQ(value, Val(text));
        // Needed besides the comparison above, which takes 0 and -0 as equal.
        EXPECT_EQ(std::signbit(value), std::signbit(Val(text)));
    }
    // Nearest rounding would make this infinity, as it lies more than half a step above the
    // largest double.
    EXPECT_EQ(ToDouble({false, "17976931348623159", 292}), std::numeric_limits<double>::max());
    EXPECT_EQ(ToDouble({false, "1", -400}), 0.0);
    // Exponents as far out as 64 bits go, and digits as a reader may leave them.
    constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max();
    // Moving the zero of 10 into the exponent would overflow 64 bits here.
    EXPECT_EQ(ToDouble({false, "10", kFar}), std::numeric_limits<double>::max());
    EXPECT_EQ(ToDouble({false, "1", -kFar - 1}), 0.0);
    EXPECT_TRUE(std::signbit(ToDouble({true, "5", -kFar})));
    EXPECT_EQ(ToDouble({false, "0012300", -2}), 123.0);
    EXPECT_EQ(ToDouble({false, "000", 7}), 0.0);
}

}  // namespace
}  // namespace velmora
