#include "engine/correction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace velmora {
namespace {

// The six messages exactly as the form shows them; every other test reaches them through
// RuleMessage.
TEST(RuleMessage, GivesEachRulesTextInOrder) {
    const char* const texts[kRuleCount] = {
        "Please enter an estimate of the standard deviation of the predictor test in the "
        "population (unrestricted)",
        "Please enter the obtained standard deviation of the predictor test in this sample",
        "Please enter the validity coefficient obtained in this sample",
        "Unrestricted standard deviation must be > 0.00",
        "Obtained standard deviation must be > 0.00",
        "Obtained validity coefficient must range from -1.00 to +1.00",
    };
    for (int rule = 1; rule <= kRuleCount; ++rule) EXPECT_EQ(RuleMessage(rule), texts[rule - 1]);
    EXPECT_EQ(RuleMessage(0), "");
    EXPECT_EQ(RuleMessage(kRuleCount + 1), "");
}

struct Worked {
    const char* S;
    const char* s;
    const char* r;
    double R;
    const char* text;
};

// The exact R of the numbers as typed, rounded to four decimals with halves away from zero, and
// the double: the literal order bit for bit wherever it lies within 4 ulp of that R (every row but
// two), else the double nearest R.
const Worked kWorked[] = {
    {"13", "9", ".44", 0.5776987997673668, ".5777"},
    {"13", "9", "-.44", -0.5776987997673668, "-.5777"},
    {"9", "13", ".44", 0.3212373028137256, ".3212"},
    {"10", "10", ".44", 0.44, ".4400"},
    {"13", "9", "0", 0.0, ".0000"},
    {"13", "9", "1", 1.0, "1.0000"},
    {"13", "9", "-1", -1.0, "-1.0000"},
    {"3", "7", "1", 0.9999999999999999, "1.0000"},
    {"13", "9", ".99999", 0.9999952070631558, "1.0000"},
    {"1000", "1", ".9", 0.9999998827160701, "1.0000"},
    {"99999999", ".0000001", ".44", 1.0, "1.0000"},
    {".0000001", "99999999", ".44", 4.899789484059009e-16, ".0000"},
    {"13", "9", ".00001", 1.4444444443659809e-05, ".0000"},
    {"2", "1", ".5", 0.7559289460184544, ".7559"},
    // An exact tie in binary as in decimal: half away from zero, not to even.
    {"1", "1", ".03125", 0.03125, ".0313"},
    {"13", "9", "-.00001", -1.4444444443659809e-05, ".0000"},
    // 1 - r^2 magnifies the error of the doubles: R = 0.804349999999826 and 0.561950000007128
    // for the numbers as typed, which the literal order misses by more than 4 ulp.
    {"377", "59372", ".999989", 0x1.9bd3c36112de2p-1, ".8043"},
    {"51056.85", "53141820", ".999999", 0x1.1fb7e910091f2p-1, ".5620"},
    // R = r exactly, a tie in decimal whatever side the double of r falls on.
    {"1", "1", ".12345", 0.12345, ".1235"},
    {"1", "1", ".26375", 0.26375, ".2638"},
    {"1", "1", ".55155", 0.55155, ".5516"},
    {"1", "1", ".00015", 0.00015, ".0002"},
    {"1", "1", "-.00005", -0.00005, "-.0001"},
    {"1", "1", "-.00004", -0.00004, ".0000"},
    // Ties with S != s: R = 119/224 = 0.53125 (the literal order falls just below), 0.78125,
    // 0.30625 (the literal order falls just above) and 0.21875.
    {"17", "7", ".25", 0x1.0ffffffffffffp-1, ".5313"},
    {"25", "1", "-.05", -0.78125, "-.7813"},
    {"21", "29", ".406", 0x1.399999999999bp-2, ".3063"},
    {"7", "25", ".625", 0.21875, ".2188"},
    // The literal order comes out at 1 + 2^-52 in magnitude, which no correlation reaches: the
    // double nearest R, which lies just inside, is 1 itself.
    {"42261995", "1", "-.9885189", -1.0, "-1.0000"},
    {"89453096", "2", ".956802", 1.0, "1.0000"},
};

TEST(EvaluateCorrection, WorkedExamplesAreExact) {
    for (const Worked& w : kWorked) {
        SCOPED_TRACE(std::string(w.S) + " " + w.s + " " + w.r);
        const CorrectionOutcome outcome = EvaluateCorrection(w.S, w.s, w.r);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(outcome.value), std::bit_cast<std::uint64_t>(w.R))
            << outcome.value;
        EXPECT_EQ(outcome.text, w.text);
        EXPECT_EQ(outcome.message, "");
    }
}

TEST(EvaluateCorrection, MendsOverflow) {
    // S^2 overflows: the literal order gives 0.
    const CorrectionOutcome huge = EvaluateCorrection("1" + std::string(200, '0'), "1", ".5");
    ASSERT_TRUE(huge.ok);
    EXPECT_EQ(huge.value, 1.0);
    EXPECT_EQ(huge.text, "1.0000");
}

// The literal order's root is the correctly rounded one everywhere. Taken at the x87's 64-bit
// precision (as one C library's sqrt takes it) it rounds twice here, and the kept literal was 2 ulp
// off the one every other platform keeps.
TEST(EvaluateCorrection, KeepsTheSameLiteralOnEveryPlatform) {
    const CorrectionOutcome outcome =
        EvaluateCorrection("9338263884730000", "455323476.9988547", "-.413390338194");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.value, -0x1.fffffffffffcdp-1) << outcome.value;
    EXPECT_EQ(outcome.text, "-1.0000");
}

struct Invalid {
    const char* S;
    const char* s;
    const char* r;
    int rule;
    FormControl field;
};

TEST(EvaluateCorrection, FirstFailingRuleWins) {
    const Invalid cases[] = {
        {"", "", "", 1, FormControl::RxxFld},
        {"", "9", ".44", 1, FormControl::RxxFld},
        {"13", "", "", 2, FormControl::RyyFld},
        {"13", "9", "", 3, FormControl::RxyFld},
        {"0", "9", ".44", 4, FormControl::RxxFld},
        {"0", "9", "5", 4, FormControl::RxxFld},
        {"-13", "-9", ".44", 4, FormControl::RxxFld},
        {"abc", "9", ".44", 4, FormControl::RxxFld},
        {"   ", "9", ".44", 4, FormControl::RxxFld},
        {".", "9", ".44", 4, FormControl::RxxFld},
        {"0.0000000", "9", ".44", 4, FormControl::RxxFld},
        {"13", "0", ".44", 5, FormControl::RyyFld},
        {"13", "-9", ".44", 5, FormControl::RyyFld},
        {"13", " ", "5", 5, FormControl::RyyFld},
        {"13", "9", "1.0001", 6, FormControl::RxyFld},
        {"13", "9", "-1.0001", 6, FormControl::RxyFld},
        {"13", "9", "5", 6, FormControl::RxyFld},
        {"13", "9", "1.0000000000000002", 6, FormControl::RxyFld},
    };
    for (const Invalid& c : cases) {
        SCOPED_TRACE(std::string("'") + c.S + "' '" + c.s + "' '" + c.r + "'");
        const CorrectionOutcome outcome = EvaluateCorrection(c.S, c.s, c.r);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, RuleMessage(c.rule));
        EXPECT_EQ(outcome.field, c.field);
        EXPECT_EQ(outcome.text, "");
    }
}

TEST(EvaluateCorrection, AcceptsBoundsAndUntrimmedText) {
    const struct {
        const char* S;
        const char* s;
        const char* r;
        const char* text;
    } cases[] = {
        {"13", "9", "1.0000", "1.0000"}, {"13", "9", "-1", "-1.0000"},
        {" 13", "  9", " .44", ".5777"}, {"13abc", "9-", ".44.5", ".5777"},
        {"13", "9", "-0", ".0000"},      {"13", "9", " ", ".0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.S) + " " + c.s + " " + c.r);
        const CorrectionOutcome outcome = EvaluateCorrection(c.S, c.s, c.r);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, c.text);
    }
}

TEST(CorrectNumbers, AgreesWithTheTextsThatReadTheSame) {
    const char* const texts[][3] = {
        {"13", "9", ".44"},  {" 13.000", "09", ".440xyz"}, {"0", "9", "5"},
        {"13", "-9", ".44"}, {"13", "9", "-1.0001"},       {"1", "1", ".03125"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(std::string(t[0]) + " " + t[1] + " " + t[2]);
        const CorrectionOutcome typed = EvaluateCorrection(t[0], t[1], t[2]);
        const CorrectionOutcome read =
            CorrectNumbers(ReadDecimal(t[0]), ReadDecimal(t[1]), ReadDecimal(t[2]));
        EXPECT_EQ(read.ok, typed.ok);
        EXPECT_EQ(read.message, typed.message);
        EXPECT_EQ(read.field, typed.field);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.value),
                  std::bit_cast<std::uint64_t>(typed.value));
        EXPECT_EQ(read.text, typed.text);
    }
}

TEST(CorrectNumbers, SettlesFarExponentsByBounds) {
    constexpr std::int64_t kFar = 1'000'000'000;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        Decimal S, s, r;
        const char* text;  // empty: rule 4 fails
        double value;
    } cases[] = {
        // S/s = 13/9 far up: the doubles saturate and the literal order fails, R is the usual one.
        {{false, "13", kFar}, {false, "9", kFar}, {false, "44", -2}, ".5777", 0.5776987997673668},
        {{false, "1", kMax},
         {false, "1", kMax - 1},
         {false, "44", -2},
         ".9798",
         0x1.f5a8a82bc523ep-1},
        // Far down, S reads as 0.
        {{false, "13", -kFar}, {false, "9", -kFar}, {false, "44", -2}, "", 0.0},
        // S/s beyond any double either way.
        {{false, "1", kFar}, {false, "1", 0}, {false, "5", -1}, "1.0000", 1.0},
        {{false, "1", 0}, {false, "1", kFar}, {true, "5", -1}, ".0000", -0.0},
        // r = 5 10^-1000000000 with S = 3 10^1000000000: r S/s = 15, R = 15/sqrt(226).
        {{false, "3", kFar}, {false, "1", 0}, {false, "5", -kFar}, ".9978", 0x1.feddb23adb4e7p-1},
        // r far below every double with S/s = 3: R = 0, as is the literal order.
        {{false, "3", 0}, {false, "1", 0}, {false, "5", kMin}, ".0000", 0.0},
        // Digits as a reader may leave them, with leading and trailing zeros.
        {{false, "01300", -2},
         {false, "0900", -2},
         {false, "4400", -4},
         ".5777",
         0.5776987997673668},
        // Beyond +-1 by less than the double shows: r counts as +-1.
        {{false, "13", 0}, {false, "9", 0}, {false, "10000000000000000001", -19}, "1.0000", 1.0},
        {{false, "13", 0}, {false, "9", 0}, {true, "10000000000000000001", -19}, "-1.0000", -1.0},
        // Below 1 by less than the double shows: r stays below 1, R = 0.99999999999999.
        {{false, "1", 0},
         {false, "1", 3},
         {false, std::string(20, '9'), -20},
         "1.0000",
         0x1.fffffffffffa6p-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.S.digits + "e" + std::to_string(c.S.exponent) + " " + c.s.digits + "e" +
                     std::to_string(c.s.exponent) + " " + c.r.digits + "e" +
                     std::to_string(c.r.exponent));
        const CorrectionOutcome outcome = CorrectNumbers(c.S, c.s, c.r);
        if (std::string(c.text).empty()) {
            EXPECT_EQ(outcome.message, RuleMessage(4));
            continue;
        }
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(outcome.value),
                  std::bit_cast<std::uint64_t>(c.value))
            << outcome.value;
    }
}

TEST(EvaluateCorrection, LongTextsCountEveryDigit) {
    const std::string nines = "." + std::string(1000, '9');        // 1 - 10^-1000
    const std::string above = "1." + std::string(998, '0') + "1";  // 1 + 10^-999
    // 0.5 + 2^-54 and 0.5 + 3 2^-54, midpoints between doubles, written out in full.
    const std::string midpoint = ".500000000000000055511151231257827021181583404541015625";
    const std::string midpoint3 = ".500000000000000166533453693773481063544750213623046875";
    const std::string huge = "1" + std::string(400, '0');  // its double saturates
    const struct {
        std::string S, s, r;
        const char* text;
        double value;
    } cases[] = {
        // R falls just short of the tie .12345 or just beyond it, as S or s move it.
        {nines, "1", ".12345", ".1234", 0.12345},
        {"1", above, ".12345", ".1234", 0.12345},
        {above, "1", ".12345", ".1235", 0.12345},
        {"1", nines, "-.12345", "-.1235", -0.12345},
        // S/s = 1 exactly, so R = r; the literal order fails on the saturated doubles and R is
        // rounded to the nearest double, an exact midpoint to the even one.
        {huge, huge, midpoint, ".5000", 0.5},
        {huge, huge, midpoint + "1", ".5000", 0x1.0000000000001p-1},
        {huge, huge, midpoint3, ".5000", 0x1.0000000000002p-1},
        // The double of r is that of .999999 (r within 4e-17 of it), the literal order gives
        // 0x1.279a6aa93ea3bp-1, and r puts R within 10^-55 of 4 ulp above or below it: on the
        // near side the literal order is kept, on the far side R is rounded to double.
        {"1", "1000", ".999998999999999960185871611308434892469025082307867605823201", ".5773",
         0x1.279a6aa93ea3bp-1},
        {"1", "1000", ".999998999999999960185871611308434892469025082307867605823202", ".5773",
         0x1.279a6aa93ea3fp-1},
        {"1", "1000", ".999998999999999960181256507783592215012260355310355252501466", ".5773",
         0x1.279a6aa93ea37p-1},
        {"1", "1000", ".999998999999999960181256507783592215012260355310355252501467", ".5773",
         0x1.279a6aa93ea3bp-1},
        // Thirty nines and more digits: 1 - r^2, about 9.3e-31, is taken from all of them, while
        // the double of r is 1 and the literal order gives 1.
        {"1", "1000000000000000", "." + std::string(30, '9') + "5" + std::string(60, '3'), ".7192",
         0x1.703a521e89263p-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.S.substr(0, 12) + " " + c.s.substr(0, 12) + " " + c.r.substr(0, 12));
        const CorrectionOutcome outcome = EvaluateCorrection(c.S, c.s, c.r);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(outcome.value),
                  std::bit_cast<std::uint64_t>(c.value))
            << std::hexfloat << outcome.value;
        const CorrectionOutcome read =
            CorrectNumbers(ReadDecimal(c.S), ReadDecimal(c.s), ReadDecimal(c.r));
        EXPECT_EQ(read.text, outcome.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.value),
                  std::bit_cast<std::uint64_t>(outcome.value));
    }
}

// Past kMaxSignificantDigits a number fails with its field's message once the rules have passed;
// zeros before the first digit and after the last do not count.
TEST(CorrectNumbers, RefusesNumbersBeyondTheDigitLimit) {
    const std::string longest = "." + std::string(kMaxSignificantDigits, '3');
    const std::string tooLong = longest + "3";
    const std::string padded = "0.000" + longest.substr(1) + "000";
    EXPECT_TRUE(EvaluateCorrection(longest, padded, longest).ok);
    const struct {
        std::string S, s, r;
        FormControl field;
    } cases[] = {
        {tooLong, "1", ".5", FormControl::RxxFld},
        {"1", tooLong, ".5", FormControl::RyyFld},
        {"1", "1", tooLong, FormControl::RxyFld},
        {tooLong, "1", "-" + tooLong, FormControl::RxxFld},
    };
    for (const auto& c : cases) {
        const CorrectionOutcome outcome = EvaluateCorrection(c.S, c.s, c.r);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, DigitLimitMessage(c.field));
        EXPECT_EQ(outcome.field, c.field);
        const CorrectionOutcome read =
            CorrectNumbers(ReadDecimal(c.S), ReadDecimal(c.s), ReadDecimal(c.r));
        EXPECT_EQ(read.message, outcome.message);
    }
    // The rules come first.
    EXPECT_EQ(EvaluateCorrection("-" + tooLong, "1", ".5").message, RuleMessage(4));
    EXPECT_NE(DigitLimitMessage(FormControl::RxxFld), DigitLimitMessage(FormControl::RyyFld));
}

TEST(CorrectValidity, ExtremeDoublesStayFiniteAndExact) {
    constexpr double kMax = 1.7976931348623157e308;
    constexpr double kMin = 4.9406564584124654e-324;
    const struct {
        double S, s, r, R;
    } cases[] = {
        {kMax, kMin, 0.5, 1.0},
        {kMax, kMin, -1.0, -1.0},
        {kMin, kMax, 0.5, 0.0},
        {kMax, 1.0, 0.0, 0.0},
        {kMax, kMin, 0.0, 0.0},
        {1e200, 1.0, 1.0, 1.0},
        {1.0, 1e200, 1.0, 1.0},
        {1e-200, 1.0, 1.0, 1.0},
        {3.0, 3.0, kMin, kMin},
        {1e300, 1e300, 0.25, 0.25},
        {kMin, kMin, -0.5, -0.5},
        {1e-160, 1e160, 1e-5, 0.0},
        // The literal order at 1 + 2^-52 in magnitude: R is 1, or within 2^-100 of it, inside.
        {0x1.02593bbbf3341p+6, 0x1.3679bc049ca3cp+4, 1.0, 1.0},
        {0x1.02593bbbf3341p+6, 0x1.3679bc049ca3cp+4, -1.0, -1.0},
        {0x1.bab9f8602ec4ep+68, 1.0, 0x1.742f682be0342p-1, 1.0},
        {42261995, 1, -0.9885189, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.S << " " << c.s << " " << c.r);
        EXPECT_EQ(CorrectValidity(c.S, c.s, c.r), c.R);
    }
}

TEST(FormatResult, RoundsTheDoubleHalfAwayFromZero) {
    EXPECT_EQ(FormatResult(0.5776987997673668), ".5777");
    EXPECT_EQ(FormatResult(-1.0), "-1.0000");
    EXPECT_EQ(FormatResult(0.9999952070631558), "1.0000");
    EXPECT_EQ(FormatResult(-0.0), ".0000");
    EXPECT_EQ(FormatResult(-0.00004), ".0000");
    EXPECT_EQ(FormatResult(0.03125), ".0313");
    EXPECT_EQ(FormatResult(-0.53125), "-.5313");
    // The double of .26375 lies below the tie, so it rounds down.
    EXPECT_EQ(FormatResult(0.26375), ".2637");
}

}  // namespace
}  // namespace velmora
