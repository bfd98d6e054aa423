#include "cli/strict_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {
namespace {

// The exact form is sign, digits and a power of ten, with zeros stripped at both ends. For
// "-013.2500" the leading zero goes and the two trailing ones raise the exponent from -4 to -2,
// leaving 1325. Zero has no digits and exponent 0 but keeps its sign. Leading zeros in a written
// exponent do not count towards its length.
TEST(ReadStrictNumber, ReadsNumbersAsTablesWriteThem) {
    const struct {
        std::string text;
        Decimal exact;
    } cases[] = {
        {".44", {false, "44", -2}},
        {"0.44", {false, "44", -2}},
        {"+13", {false, "13", 0}},
        {"-013.2500", {true, "1325", -2}},
        {"1200", {false, "12", 2}},
        {"5.", {false, "5", 0}},
        {"1e-04", {false, "1", -4}},
        {"2.5E+2", {false, "25", 1}},
        {"-0", {true, "", 0}},
        {"0.000e7", {false, "", 0}},
        {"1e1000000000000001", {false, "1", 1'000'000'000'000'001}},
        {"-2.50e-999999999999999999", {true, "25", -1'000'000'000'000'000'000}},
        {"1e0000000000000000000000007", {false, "1", 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Number> number = ReadStrictNumber(c.text);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->exact, c.exact);
    }
}

// An exponent is never clamped into a different number: past 18 digits it is refused, and says so.
TEST(ReadStrictNumber, RefusesAnExponentItCannotHoldExactly) {
    // Nineteen and twenty-two exponent digits, each one a well-formed number otherwise. The form
    // that returns an optional refuses them too, without the reason.
    for (const std::string text : {"1e1000000000000000000", "-.5E-1234567890123456789012"}) {
        Number number;
        EXPECT_EQ(ReadStrictNumber(text, number), NumberProblem::kExponentTooLarge) << text;
        EXPECT_FALSE(ReadStrictNumber(text)) << text;
    }
    Number number;
    // The trailing x makes this no number at all, and that outranks the exponent's size, so the
    // text has to be read to its end before the problem is named.
    EXPECT_EQ(ReadStrictNumber("1e1000000000000000000x", number), NumberProblem::kNotANumber);
}

TEST(ReadStrictNumber, RefusesAnythingButAWholeNumber) {
    // The "4\0" entry needs its explicit length; without it the string would stop at the zero byte
    // and be the valid number "4".
    const std::vector<std::string> texts = {
        "",      " ",     " .44", ".44 ",  "0,44",
        "1.2.3", "1,000", "--1",  "+-1",   "-",
        ".",     "-.",    "e5",   "1e",    "1e+",
        "1e5.5", "NA",    "NaN",  "Inf",   "-inf",
        "0x1p3", "1_000", "٣",    ".44\n", std::string("4\0", 2),
        "1d5",   "5-"};
    for (const std::string& text : texts) {
        EXPECT_FALSE(ReadStrictNumber(text)) << '"' << text << '"';
    }
}

// The double must be ToDouble's, whichever way it is found: the fast path, from_chars or the
// saturation beyond the doubles' range.
TEST(ReadStrictNumber, GivesTheDoubleToDoubleGives) {
    // Sits on the edges where the ways to a double differ: 9007199254740993 is 2^53 + 1, which no
    // double holds; 1e22 is the largest power of ten a double holds exactly; 2e-324 rounds to
    // zero; and 1.7976931348623159e308 lies beyond the largest double.
    std::vector<std::string> texts = {
        "0.1",
        "9007199254740993",
        "123456789012345",
        "1234567890123456",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "4.9e-324",
        "2e-324",
        "1e-400",
        "-1e-400",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e400",
        "-1e400",
        "+.5",
        "0.30000000000000004",
        "99999999",
        ".0000001",
        "-0.000",
    };
    std::mt19937_64 random(9);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 20), exponent(-330, 330);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        // Gives 0 to 11 digits before the point, none when length yields 12. At least one digit
        // follows the point, so every generated text is a number.
        const int whole = length(random) % 12;
        for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + digit(random));
        text += '.';
        const int fraction = length(random);
        for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + digit(random));
        if (random() % 3 == 0) text += "e" + std::to_string(exponent(random));
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<Number> number = ReadStrictNumber(text);
        ASSERT_TRUE(number) << text;
        const double expected = ToDouble(number->exact);
        EXPECT_EQ(number->value, expected) << text;
        // Compared apart from the value because 0.0 == -0.0: a lost sign on "-1e-400" would pass
        // the check above.
        EXPECT_EQ(std::signbit(number->value), std::signbit(expected)) << text;
    }
}

// A cell read in place is the same number as its decimal, with the digits' integer the engine's
// fast paths take, and nothing of it copied.
TEST(ReadStrictView, ViewsTheDecimalInPlace) {
    std::vector<std::string> texts = {".44",
                                      "-013.2500",
                                      "1200",
                                      "5.",
                                      "2.5E+2",
                                      "-0",
                                      "0.000e7",
                                      "+.5",
                                      "100.00",
                                      "1e1000000000000001",
                                      "12345678901234567800",
                                      "1234567890123456789.0",
                                      "123456789012345678901",
                                      "0.00000000000000000000012345"};
    std::mt19937_64 random(21);
    std::uniform_int_distribution<int> digit(0, 9), length(0, 22);
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        for (int k = length(random); k > 0; --k) text += static_cast<char>('0' + digit(random));
        text += '.';
        for (int k = length(random); k > 0; --k) text += static_cast<char>('0' + digit(random));
        // Both sides of the point may come out empty, and a lone "." is not a number, so it is
        // left out.
        if (text.size() > 1) texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        DecimalView view;
        ASSERT_EQ(ReadStrictView(text, view), NumberProblem::kNone);
        Decimal exact;
        ASSERT_EQ(ReadStrictDecimal(text, exact), NumberProblem::kNone);
        const DecimalView expected = View(exact);
        EXPECT_EQ(view.negative, expected.negative);
        EXPECT_EQ(view.Digits(), expected.Digits());
        EXPECT_TRUE(view.exponent == expected.exponent);
        // Any 19 digits fit in 64 bits, 20 may not, so the integer is compared only up to that
        // length.
        if (view.Length() <= 19) {
            EXPECT_EQ(view.integer, expected.integer);
        }
        // Head and tail are the digits before and after the point; both must lie inside the
        // caller's text, which therefore has to outlive the view.
        for (const std::string_view part : {view.head, view.tail}) {
            if (part.empty()) continue;
            EXPECT_GE(part.data(), text.data());
            EXPECT_LE(part.data() + part.size(), text.data() + text.size());
        }
    }
    // A refusal leaves the caller's view as it was: the 7 put in beforehand must still be there.
    DecimalView untouched{.integer = 7};
    EXPECT_EQ(ReadStrictView("1,5", untouched), NumberProblem::kNotANumber);
    EXPECT_EQ(untouched.integer, 7u);
}

// A table's common numbers take a shorter path than the rest; it must give the very view the full
// reading gives, down to where the point splits the digits, or the same refusal.
TEST(ReadStrictView, CommonNumbersReadAsTheFullReadingReadsThem) {
    std::vector<std::string> texts;
    for (const char* sign : {"", "-", "+"}) {
        for (const char* whole : {"", "0", "00", "7", "10", "418", "1000", "05"}) {
            for (const char* point : {"", "."}) {
                for (const char* fraction : {"", "0", "00", "5", "50", "05", "154", "1200"}) {
                    // Without a point the fraction would merely lengthen the whole part, "7" and
                    // "5" reading as 75. The combinations with no digits, such as "" and "-.",
                    // stay in so that refusals are compared as well.
                    if (*point == '\0' && *fraction != '\0') continue;
                    for (const char* exponent : {"", "e2"}) {
                        texts.push_back(std::string(sign) + whole + point + fraction + exponent);
                    }
                }
            }
        }
    }
    // Either side of the 19 digits the integer holds.
    for (const char* text :
         {"1234567890123456789", "12345678901234567890", "0.1234567890123456789",
          "0.12345678901234567890", "1234567890.123456789", "9999999999999999999.0",
          "1000000000000000000", "-10000000000000000000"}) {
        texts.emplace_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Both views start with the same marker, so after a refusal the field checks below still
        // compare like with like.
        DecimalView view{.integer = 7}, full{.integer = 7};
        EXPECT_EQ(ReadStrictView(text, view), ReadStrictViewInFull(text, full));
        EXPECT_EQ(view.negative, full.negative);
        EXPECT_EQ(view.head.data(), full.head.data());
        EXPECT_EQ(view.head.size(), full.head.size());
        EXPECT_EQ(view.tail.size(), full.tail.size());
        if (!view.tail.empty()) {
            EXPECT_EQ(view.tail.data(), full.tail.data());
        }
        EXPECT_TRUE(view.exponent == full.exponent);
        EXPECT_EQ(view.integer, full.integer);
    }
}

}  // namespace
}  // namespace velmora::cli
