/*
 * Checks the correction of a correlation r from the spread s it was obtained at to a spread S,
 * together with the confidence interval around the corrected R. Each case starts as decimal text,
 * becomes a Coefficient and goes through CorrectCoefficient; its R, text, message and interval are
 * then held against a published example, against EvaluateCorrection or against a second call.
 * Where two routes are compared, their doubles must be equal, not merely close.
 */
#include "engine/coefficient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/correction.h"
#include "engine/number_text.h"
#include "tests/engine/decimal_text.h"

namespace velmora {
namespace {

using test::DecimalOf;

// Numbers go in as text so that values no double can hold, such as 1e400 or
// 1.00000000000000000001, can be tested. Without n the Coefficient keeps its default for it.
Coefficient Make(const char* S, const char* s, const char* r, const char* n = nullptr) {
    Coefficient c{.S = DecimalOf(S), .spread = DecimalOf(s), .r = DecimalOf(r)};
    if (n) c.n = DecimalOf(n);
    return c;
}

// Only for percentages that FromPercent accepts: dereferencing an empty optional is undefined.
ConfidenceLevel Level(const char* percent) {
    return *ConfidenceLevel::FromPercent(DecimalOf(percent));
}

// D. M. Lane, HyperStat Online, "Confidence interval on Pearson's correlation": r = .60 from
// N = 100 pairs, a 99 % interval of .41 <= rho <= .74. With S = s, or u = 1, the correction
// leaves r and its ends as they are.
TEST(CorrectCoefficient, ReproducesThePublishedWorkedExample) {
    Coefficient deviations = Make("13", "13", ".60", "100");
    Coefficient ratio = Make("1", "1", ".60", "100");
    ratio.ratio = true;
    for (const Coefficient& c : {deviations, ratio}) {
        const Corrected corrected = CorrectCoefficient(c, Level("99"));
        ASSERT_TRUE(corrected.interval);
        // The ends agree with Fisher's z: atanh(.60) = 0.693, plus or minus 2.576/sqrt(97) =
        // 0.262, gives 0.432 and 0.955, whose tanh are 0.41 and 0.74.
        EXPECT_EQ(Format(corrected.interval->lower, "0.00"), "0.41");
        EXPECT_EQ(Format(corrected.interval->upper, "0.00"), "0.74");
        EXPECT_EQ(corrected.text, ".6000");
    }
}

TEST(CorrectCoefficient, UnitCoefficientsHaveAPointInterval) {
    // The third r exceeds 1 by 10^-20, less than a double shows, and has to count as 1 instead of
    // failing rule 6.
    for (const char* r : {"1", "-1", "1.00000000000000000001"}) {
        const Corrected corrected = CorrectCoefficient(Make("3", "7", r, "50"), ConfidenceLevel());
        ASSERT_TRUE(corrected.interval) << r;
        // Compared with R rather than with 1, because for S = 3, s = 7 and r = 1 the double of R
        // is 0.9999999999999999.
        EXPECT_EQ(corrected.interval->lower, corrected.R) << r;
        EXPECT_EQ(corrected.interval->upper, corrected.R) << r;
    }
}

// The ratio shares the window's exact evaluation with S = 1; only rule 5 speaks of u.
TEST(CorrectCoefficient, RatioIsTheCorrectionWithSOne) {
    for (const char* u : {"0.6923", "1", "2.5", ".0000000001", "99999999"}) {
        for (const char* r : {".44", "-.9", "0", "1"}) {
            // In a ratio the spread holds u and S must play no part. The 7 would show if it were
            // read: with u = 1 and r = .44 it would give R of about .96 instead of .44.
            Coefficient c = Make("7", u, r, "30");
            c.ratio = true;
            const Corrected corrected = CorrectCoefficient(c, ConfidenceLevel());
            const CorrectionOutcome window = EvaluateCorrection("1", u, r);
            const Corrected unit = CorrectCoefficient(Make("1", u, r, "30"), ConfidenceLevel());
            ASSERT_TRUE(corrected.ok) << u << " " << r;
            EXPECT_EQ(corrected.R, window.value) << u << " " << r;
            EXPECT_EQ(corrected.text, window.text) << u << " " << r;
            EXPECT_EQ(corrected.interval->lower, unit.interval->lower) << u << " " << r;
            EXPECT_EQ(corrected.interval->upper, unit.interval->upper) << u << " " << r;
        }
    }
    // A ratio of 0 is refused with its own text in place of RuleMessage(5), while an r outside
    // [-1, 1] gets the usual message.
    Coefficient zero = Make("1", "0", ".44");
    zero.ratio = true;
    EXPECT_EQ(CorrectCoefficient(zero, ConfidenceLevel()).message, kRatioMessage);
    Coefficient wide = Make("1", "2", "1.5");
    wide.ratio = true;
    EXPECT_EQ(CorrectCoefficient(wide, ConfidenceLevel()).message, RuleMessage(6));
}

TEST(CorrectCoefficient, RulesComeFirstThenTheSampleSize) {
    // The first three rows break a rule and also have n = 2, and the rule's message has to win;
    // the first breaks rules 4 and 6 and reports 4. In the other rows only n is wrong: too small,
    // negative or not whole.
    const struct {
        const char* S;
        const char* s;
        const char* r;
        const char* n;
        std::string_view message;
    } cases[] = {
        {"0", "9", "5", "2", RuleMessage(4)},
        {"13", "-9", ".44", "2", RuleMessage(5)},
        {"13", "9", "-1.0001", "2", RuleMessage(6)},
        {"13", "9", ".44", "3", kSampleSizeMessage},
        {"13", "9", ".44", "-10", kSampleSizeMessage},
        {"13", "9", ".44", "120.5", kSampleSizeMessage},
        {"13", "9", ".44", "0", kSampleSizeMessage},
    };
    for (const auto& c : cases) {
        const Corrected corrected = CorrectCoefficient(Make(c.S, c.s, c.r, c.n), ConfidenceLevel());
        EXPECT_FALSE(corrected.ok);
        EXPECT_EQ(corrected.message, c.message) << c.S << " " << c.s << " " << c.r << " " << c.n;
    }
    // Since 3 is refused above, 4 is the smallest whole n accepted. The value counts and not its
    // spelling: 1.2e2 and 120.000 are both 120.
    for (const char* n : {"4", "1.2e2", "120.000", "1e400"}) {
        EXPECT_TRUE(CorrectCoefficient(Make("13", "9", ".44", n), ConfidenceLevel()).ok) << n;
    }
}

// The values alone are the same doubles, without the text.
TEST(CorrectCoefficientValues, GivesTheSameDoublesWithoutTheText) {
    for (const char* r : {".44", "-.26375", "0", "1", ".999999"}) {
        // With r = .999999 this S and s give a case where the literal order in doubles misses R by
        // more than 4 ulp, so both calls have to settle on the same replacement.
        const Coefficient c = Make("51056.85", "53141820", r, "27");
        const Corrected full = CorrectCoefficient(c, ConfidenceLevel());
        const Corrected values = CorrectCoefficientValues(c, ConfidenceLevel());
        ASSERT_TRUE(values.ok);
        EXPECT_TRUE(values.text.empty());
        EXPECT_EQ(values.R, full.R) << r;
        EXPECT_EQ(values.interval->lower, full.interval->lower) << r;
        EXPECT_EQ(values.interval->upper, full.interval->upper) << r;
    }
}

// A ratio far beyond the doubles still gives finite ends in [-1, 1] around R.
TEST(CorrectCoefficient, ExtremeRatiosKeepFiniteEnds) {
    // Naming std::pair in the first element fixes the list's type, so the others can be plain
    // braces. The last pair fits in doubles, but its ratio, 10^600, does not.
    for (const auto& [S, s] :
         {std::pair{"1e400", "1"}, {"1", "1e400"}, {"99999999", ".0000001"}, {"1e300", "1e-300"}}) {
        for (const char* r : {".44", "-.3", "0"}) {
            const Corrected corrected = CorrectCoefficient(Make(S, s, r, "50"), ConfidenceLevel());
            ASSERT_TRUE(corrected.ok) << S << " " << s;
            ASSERT_TRUE(corrected.interval);
            EXPECT_TRUE(std::isfinite(corrected.interval->lower)) << S << " " << s << " " << r;
            EXPECT_TRUE(std::isfinite(corrected.interval->upper)) << S << " " << s << " " << r;
            // Equality is allowed because R itself can round to the bound: S/s = 10^400 with r =
            // .44 gives R = 1, which leaves 1 as the only upper end that passes.
            EXPECT_LE(corrected.interval->lower, corrected.R);
            EXPECT_GE(corrected.interval->upper, corrected.R);
            EXPECT_GE(corrected.interval->lower, -1.0);
            EXPECT_LE(corrected.interval->upper, 1.0);
        }
    }
}

}  // namespace
}  // namespace velmora
