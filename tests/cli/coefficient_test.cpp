/*
 * Passes numbers read from text through the command line's CorrectCoefficient and expects the same
 * R, text and interval as the engine's function gives for decimals written out by hand.
 */
#include "cli/coefficient.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::cli {
namespace {

// The command line's numbers reach the engine exactly as written, exponents and all.
TEST(CorrectCoefficient, TakesTheNumbersAsWritten) {
    Coefficient c{.S = *ReadStrictNumber("1.3e1"),
                  .spread = *ReadStrictNumber("900e-2"),
                  .r = *ReadStrictNumber(".26375"),
                  .n = ReadStrictNumber("1.2e2")};
    const Corrected corrected = CorrectCoefficient(c, ConfidenceLevel());
    ASSERT_TRUE(corrected.ok);
    // The same four values with no trailing zeros in the digits: 900e-2 is 9, .26375 is 26375 with
    // exponent -5, and 1.2e2 is 12 with exponent 1.
    velmora::Coefficient exact{.S = {false, "13", 0},
                               .spread = {false, "9", 0},
                               .r = {false, "26375", -5},
                               .n = Decimal{false, "12", 1}};
    const velmora::Corrected expected = velmora::CorrectCoefficient(exact, ConfidenceLevel());
    EXPECT_EQ(corrected.R, expected.R);
    EXPECT_EQ(corrected.text, expected.text);
    ASSERT_TRUE(corrected.interval);
    EXPECT_EQ(corrected.interval->lower, expected.interval->lower);
    EXPECT_EQ(corrected.interval->upper, expected.interval->upper);
}

}  // namespace
}  // namespace velmora::cli
