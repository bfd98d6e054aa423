/*
 * Writes doubles with WriteShortest and with std::to_chars and requires the same characters from
 * both, over chosen values, random bit patterns, random fractions and scaled small integers.
 */
#include "cli/shortest_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace velmora::cli {
namespace {

// The tables' numbers must read as they always did: character for character the standard
// library's shortest text, over every kind of double.
TEST(WriteShortest, WritesWhatToCharsWrites) {
    const auto check = [](double value) {
        char expected[kShortestTextSize];
        char written[kShortestTextSize];
        const std::string standard(expected,
                                   std::to_chars(expected, expected + sizeof expected, value).ptr);
        // WriteShortest returns the end of what it wrote, so the text is taken as a range and
        // needs no terminator.
        EXPECT_EQ(std::string(written, WriteShortest(value, written)), standard);
    };
    for (const double value : {0.0,
                               1.0,
                               10.0,
                               1e15,
                               1e16,
                               1e21,
                               1e22,
                               1e23,
                               123456789012345680000.0,
                               4561421764604743680.0,
                               0.001,
                               1e-4,
                               1e-5,
                               5e-324,
                               2.2250738585072014e-308,
                               std::numeric_limits<double>::max(),
                               0.5776987997673668,
                               100.0,
                               1234.5,
                               0.1,
                               1.0 / 3}) {
        check(value);
        check(-value);
    }
    // Random bits reach every size of double, subnormals included; infinities and NaNs are skipped
    // here. The fixed seed makes a failure repeatable.
    std::mt19937_64 random(11);
    for (int i = 0; i < 300000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) check(value);
    }
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 300000; ++i) check(unit(random));
    // Runs past both ends of the range: pow gives 0 at -325 and infinity at 309. Nothing filters
    // these, so infinity must be written as to_chars writes it too.
    for (int exponent = -325; exponent <= 309; ++exponent) {
        for (int mantissa = 1; mantissa < 30; ++mantissa)
            check(mantissa * std::pow(10.0, exponent));
    }
}

}  // namespace
}  // namespace velmora::cli
