#include "engine/double_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

struct Read {
    double value = -1.0;  // what the call left there
    std::errc ec{};
    std::size_t used = 0;
    bool operator==(const Read& other) const {
        return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value) &&
               ec == other.ec && used == other.used;
    }
};

template <class F>
Read ReadWith(F read, std::string_view text, std::chars_format format) {
    Read result;
    const std::from_chars_result r =
        read(text.data(), text.data() + text.size(), result.value, format);
    result.ec = r.ec;
    result.used = static_cast<std::size_t>(r.ptr - text.data());
    return result;
}

Read ReadText(std::string_view text, std::chars_format format = std::chars_format::general) {
    return ReadWith([](const char* f, const char* l, double& v,
                       std::chars_format c) { return ReadDouble(f, l, v, c); },
                    text, format);
}

Read ReadPortable(std::string_view text, std::chars_format format = std::chars_format::general) {
    return ReadWith([](const char* f, const char* l, double& v,
                       std::chars_format c) { return portable::ReadDouble(f, l, v, c); },
                    text, format);
}

// What the engine relies on, on every platform: the nearest double, and a magnitude beyond the
// doubles reported rather than rounded to infinity or zero.
TEST(DoubleChars, ReadsTheNearestDoubleAndReportsMagnitudesOutOfRange) {
    using enum std::errc;
    const struct {
        std::string_view text;
        std::chars_format format;
        Read expected;
    } cases[] = {
        {"44e-2", std::chars_format::scientific, {0.44, {}, 5}},
        {"0.1", std::chars_format::general, {0.1, {}, 3}},
        {"17976931348623157e292", std::chars_format::scientific, {kMax, {}, 21}},
        {"17976931348623159e292", std::chars_format::scientific, {-1.0, result_out_of_range, 21}},
        {"1e400", std::chars_format::scientific, {-1.0, result_out_of_range, 5}},
        {"5e-324", std::chars_format::scientific, {kTiny, {}, 6}},
        {"24703282292062328e-340", std::chars_format::scientific, {kTiny, {}, 22}},
        {"24703282292062327e-340", std::chars_format::scientific, {-1.0, result_out_of_range, 22}},
        {"1e-400", std::chars_format::scientific, {-1.0, result_out_of_range, 6}},
        {"0e-400", std::chars_format::scientific, {0.0, {}, 6}},
        {"-2.5e1x", std::chars_format::general, {-25.0, {}, 6}},
        {"12", std::chars_format::scientific, {-1.0, invalid_argument, 0}},
        {"x", std::chars_format::general, {-1.0, invalid_argument, 0}},
        // A tie between two doubles goes to the even one.
        {"9007199254740993", std::chars_format::general, {9007199254740992.0, {}, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadText(c.text, c.format), c.expected);
        EXPECT_EQ(ReadPortable(c.text, c.format), c.expected);
    }
}

TEST(DoubleChars, WritesTheShortestTextInTheShorterLayout) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {0.1, "0.1"},
        {0.5776987997673668, "0.5776987997673668"},
        {100.0, "100"},
        {1e15, "1e+15"},
        {123456.0, "123456"},
        {1234567.0, "1234567"},
        {0.001, "0.001"},
        {1e-5, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e100, "1e+100"},
        {kMax, "1.7976931348623157e+308"},
        {kTiny, "5e-324"},
        {-0.0, "-0"},
        {-2.5, "-2.5"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortestText(c.value), c.text);
    }
}

// Short of room the writer says so, as std::to_chars does, and writes exactly up to the end.
TEST(DoubleChars, WritesIntoTheRoomGivenOrSaysItIsTooSmall) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {{0.5776987997673668, "0.5776987997673668"},
                 {-1.5e-7, "-1.5e-07"},
                 {std::numeric_limits<double>::quiet_NaN(), "nan"}};
    char buffer[kShortestTextSize];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::to_chars_result fits = WriteShortest(buffer, buffer + c.text.size(), c.value);
        EXPECT_EQ(fits.ec, std::errc());
        EXPECT_EQ(std::string_view(buffer, static_cast<std::size_t>(fits.ptr - buffer)), c.text);
        const std::to_chars_result tight =
            WriteShortest(buffer, buffer + c.text.size() - 1, c.value);
        EXPECT_EQ(tight.ec, std::errc::value_too_large);
        EXPECT_EQ(tight.ptr, buffer + c.text.size() - 1);
    }
}

TEST(DoubleChars, ShortTextsReadBackToTheSameDouble) {
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        const std::string text = ShortestText(value);
        SCOPED_TRACE(text);
        ASSERT_EQ(ReadText(text).value, value);
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the library has its own, the portable reading gives the same answers bit for bit, and the
// writer the same text character for character, so the WebAssembly build reads and writes exactly
// as the desktop does.
TEST(DoubleChars, ReadsAndWritesAsTheLibraryDoes) {
    const auto library = [](std::string_view text, std::chars_format format) {
        return ReadWith([](const char* f, const char* l, double& v,
                           std::chars_format c) { return std::from_chars(f, l, v, c); },
                        text, format);
    };
    const auto write = [](double value) {
        char expected[kShortestTextSize];
        const std::string standard(expected,
                                   std::to_chars(expected, expected + sizeof expected, value).ptr);
        EXPECT_EQ(ShortestText(value), standard);
        return standard;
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
                               kMax,
                               0.5776987997673668,
                               100.0,
                               1234.5,
                               0.1,
                               1.0 / 3,
                               std::numeric_limits<double>::quiet_NaN()}) {
        write(value);
        write(-value);
    }
    for (int exponent = -325; exponent <= 309; ++exponent) {
        for (int mantissa = 1; mantissa < 30; ++mantissa)
            write(mantissa * std::pow(10.0, exponent));
    }
    std::mt19937_64 random(15);
    // Every count of digits at every place where the layout changes (the point inside the digits,
    // zeros after them, "0.000" before them, the exponent), and the subnormals.
    std::uint64_t first = 1;  // the least number of count digits
    for (int count = 1; count <= 17; ++count, first *= 10) {
        for (int exponent = -12 - count; exponent <= 24; ++exponent) {
            const std::string scientific =
                std::to_string(first + random() % (9 * first)) + "e" + std::to_string(exponent);
            write(ReadText(scientific).value);
        }
    }
    for (int i = 0; i < 20000; ++i) write(std::bit_cast<double>(random() >> 12));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) write(unit(random));
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        const std::string text = write(value);
        if (i % 4 != 0) continue;
        // The digits with an exponent nudged, to reach every rounding and both ends of the range.
        const std::string digits = std::to_string(random() % 100000000000000000ULL);
        const std::string scientific =
            digits + "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        ASSERT_EQ(ReadPortable(scientific, std::chars_format::scientific),
                  library(scientific, std::chars_format::scientific))
            << scientific;
        ASSERT_EQ(ReadPortable(text, std::chars_format::general),
                  library(text, std::chars_format::general))
            << text;
    }
}

// The digits a number's text is written with, as the engine takes them to view a double as a
// decimal: those of the library's shortest scientific text, the point and exponent taken out.
TEST(DoubleChars, GivesTheShortestDigitsAsTheLibraryWritesThem) {
    std::mt19937_64 random(16);
    for (int i = 0; i < 100000; ++i) {
        // Any double, a number typed with up to 5 digits, and one with up to 13.
        const double value = i % 3 == 0 ? std::bit_cast<double>(random())
                             : i % 3 == 1
                                 ? static_cast<double>(random() % 100000) / 10000
                                 : static_cast<double>(random() % 10000000000000) / 1000000;
        if (!std::isfinite(value) || value == 0.0) continue;
        char text[kShortestTextSize];
        const char* const end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
        const std::string_view written(text, static_cast<std::size_t>(end - text));
        SCOPED_TRACE(written);
        std::string digits;
        for (const char c : written.substr(0, written.find('e'))) {
            if (c >= '0' && c <= '9') digits += c;
        }
        const int exponent = std::stoi(std::string(written.substr(written.find('e') + 1)));
        char room[kShortestDigitsSize];
        const ShortestDigits shortest = WriteShortestDigits(value, room);
        ASSERT_EQ(std::string_view(room, static_cast<std::size_t>(shortest.count)), digits);
        ASSERT_EQ(shortest.integer, std::stoull(digits));
        ASSERT_EQ(shortest.exponent, exponent - (shortest.count - 1));
    }
}
#endif

}  // namespace
}  // namespace velmora
