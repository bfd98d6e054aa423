#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/coefficient.h"
#include "engine/confidence_level.h"
#include "engine/correction.h"
#include "engine/decimal_view.h"
#include "tests/engine/decimal_text.h"

// The quick answers in extended precision stand in for the double-double and exact paths wherever
// their bounds settle the answer: with the x87 cut to a double's precision they give none, so the
// same rows corrected both ways must agree to the last bit, R and both ends.
namespace velmora {
namespace {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && __LDBL_MANT_DIG__ == 64

// The x87's precision cut to a double's 53 bits for the scope's life.
class DoublePrecisionOnly {
  public:
    DoublePrecisionOnly() {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        const auto cut = static_cast<unsigned short>((saved_ & ~0x300u) | 0x200u);
        __asm__ volatile("fldcw %0" : : "m"(cut));
    }
    ~DoublePrecisionOnly() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
    DoublePrecisionOnly(const DoublePrecisionOnly&) = delete;
    DoublePrecisionOnly& operator=(const DoublePrecisionOnly&) = delete;

  private:
    unsigned short saved_ = 0;
};

std::string Fixed(std::uint64_t units, int decimals) {
    std::string digits = std::to_string(units);
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    return digits;
}

// Rows as tables hold them (two-decimal deviations, three-decimal coefficients) and rows of up
// to 19 digits with distant exponents, r up to 19 decimals (many of them nines), either sign; n up
// to a million.
std::vector<Coefficient> Rows(int count) {
    std::mt19937_64 random(2027);
    const auto below = [&](std::uint64_t bound) { return random() % bound; };
    const auto power = [](std::uint64_t digits) {
        std::uint64_t p = 1;
        for (; digits > 0; --digits) p *= 10;
        return p;
    };
    const auto scientific = [&] {
        const std::uint64_t digits = 1 + below(19);
        std::string text = Fixed(1 + below(power(digits) - 1), static_cast<int>(below(digits)));
        return text + "e" + std::to_string(static_cast<int>(below(21)) - 10);
    };
    std::vector<Coefficient> rows;
    for (int i = 0; i < count; ++i) {
        Coefficient c;
        std::string r;
        if (i % 2 == 0) {
            c.S = test::DecimalOf(Fixed(500 + below(1500), 2));
            c.spread = test::DecimalOf(Fixed(200 + below(1800), 2));
            r = Fixed(below(1000), 3);
            c.n = test::DecimalOf(std::to_string(4 + below(797)));
        } else {
            c.S = test::DecimalOf(scientific());
            c.spread = test::DecimalOf(scientific());
            const std::uint64_t decimals = 1 + below(19);
            const std::uint64_t nines = below(4) == 0 ? below(decimals) : 0;
            const std::uint64_t rest = decimals - nines;
            std::string digits = std::to_string(below(power(rest)));
            digits.insert(0, rest - digits.size(), '0');
            r = "0." + std::string(nines, '9') + digits;
            c.n = test::DecimalOf(std::to_string(4 + below(1'000'000)));
        }
        if (below(2) == 0) r.insert(0, "-");
        c.r = test::DecimalOf(r);
        rows.push_back(c);
    }
    return rows;
}

std::vector<std::uint64_t> BitsOf(const std::vector<Coefficient>& rows,
                                  const ConfidenceLevel& level) {
    std::vector<std::uint64_t> bits;
    for (const Coefficient& row : rows) {
        const Corrected corrected = CorrectCoefficientValues(row, level);
        bits.push_back(std::bit_cast<std::uint64_t>(corrected.R));
        bits.push_back(std::bit_cast<std::uint64_t>(corrected.interval->lower));
        bits.push_back(std::bit_cast<std::uint64_t>(corrected.interval->upper));
    }
    return bits;
}

TEST(ExtendedPrecision, GivesTheSameBitsAsTheOtherPaths) {
    const std::vector<Coefficient> rows = Rows(60000);
    for (const char* percent : {"95", "99.9"}) {
        const ConfidenceLevel level = *ConfidenceLevel::FromPercent(test::DecimalOf(percent));
        const std::vector<std::uint64_t> quick = BitsOf(rows, level);
        std::vector<std::uint64_t> others;
        {
            const DoublePrecisionOnly cut;
            others = BitsOf(rows, level);
        }
        ASSERT_EQ(quick.size(), others.size());
        for (std::size_t i = 0; i < quick.size(); ++i) {
            const Coefficient& row = rows[i / 3];
            ASSERT_EQ(quick[i], others[i])
                << "row " << i / 3 << ", value " << i % 3 << ": S " << row.S.digits << "e"
                << row.S.exponent << ", s " << row.spread.digits << "e" << row.spread.exponent
                << ", r " << (row.r.negative ? "-" : "") << row.r.digits << "e" << row.r.exponent;
        }
    }
}

// The short number of a decimal of at most 19 digits, whatever its exponent.
ShortNumber Short(const Decimal& number) {
    const DecimalView view = View(number);
    return {.value = ToDouble(view),
            .integer = view.integer,
            .exponent = static_cast<std::int64_t>(view.exponent)};
}

// The same number with zeros after its digits, as a reader that stops at a fixed number of places
// gives it, while it keeps to 19 digits.
ShortNumber Padded(ShortNumber number, int zeros) {
    for (; zeros > 0 && number.integer < kPowersOfTenInteger[18]; --zeros) {
        number.integer *= 10;
        --number.exponent;
    }
    return number;
}

// Without the digits, the common row's R and ends are the full path's wherever they are given,
// whether or not the digits end in zeros, and they are given for nearly every row as tables hold
// them.
TEST(ExtendedPrecision, QuickValuesAreTheFullPathsWhereGiven) {
    const std::vector<Coefficient> rows = Rows(20000);
    const ConfidenceLevel level = *ConfidenceLevel::FromPercent(test::DecimalOf("95"));
    int given[2][2] = {};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Coefficient& row = rows[i];
        const Corrected full = CorrectCoefficientValues(row, level);
        for (const int zeros : {0, 3}) {
            const ShortNumber S = Padded(Short(row.S), zeros);
            const ShortNumber s = Padded(Short(row.spread), zeros);
            const ShortNumber r = Padded(Short(row.r), zeros);
            const ShortNumber n = Short(*row.n);
            if (const std::optional<double> R = QuickCorrectionValue(S, s, r)) {
                if (zeros == 0) ++given[i % 2][0];
                ASSERT_EQ(std::bit_cast<std::uint64_t>(*R), std::bit_cast<std::uint64_t>(full.R))
                    << "row " << i << ", " << zeros << " zeros";
            }
            if (const std::optional<CorrectedValues> quick =
                    QuickCoefficientValues(S, s, r, &n, level)) {
                if (zeros == 0) ++given[i % 2][1];
                ASSERT_EQ(std::bit_cast<std::uint64_t>(quick->R),
                          std::bit_cast<std::uint64_t>(full.R))
                    << "row " << i << ", " << zeros << " zeros";
                ASSERT_EQ(std::bit_cast<std::uint64_t>(quick->interval->lower),
                          std::bit_cast<std::uint64_t>(full.interval->lower))
                    << "row " << i << ", " << zeros << " zeros";
                ASSERT_EQ(std::bit_cast<std::uint64_t>(quick->interval->upper),
                          std::bit_cast<std::uint64_t>(full.interval->upper))
                    << "row " << i << ", " << zeros << " zeros";
            }
        }
    }
    // Rows as tables hold them, then the long and distant ones.
    EXPECT_GT(given[0][0], 9000);
    EXPECT_GT(given[0][1], 9000);
    EXPECT_GT(given[1][0], 2000);
    EXPECT_GT(given[1][1], 500);

    // Where a rule fails, r is 0 or +-1, or n is no whole number of at least 4, the full path
    // answers.
    const struct {
        const char* S;
        const char* s;
        const char* r;
        const char* n;
    } refused[] = {
        {"0", "9", ".44", "100"},   {"-13", "9", ".44", "100"}, {"13", "0", ".44", "100"},
        {"13", "-9", ".44", "100"}, {"13", "9", "1.5", "100"},  {"13", "9", "1", "100"},
        {"13", "9", "-1", "100"},   {"13", "9", "0", "100"},    {"13", "9", ".44", "3"},
        {"13", "9", ".44", "-50"},  {"13", "9", ".44", "50.5"}, {"13", "9", ".44", "0"}};
    for (const auto& [S, s, r, n] : refused) {
        const ShortNumber sampleSize = Short(test::DecimalOf(n));
        EXPECT_FALSE(QuickCoefficientValues(Short(test::DecimalOf(S)), Short(test::DecimalOf(s)),
                                            Short(test::DecimalOf(r)), &sampleSize, level))
            << S << " " << s << " " << r << " " << n;
    }
}

#endif

}  // namespace
}  // namespace velmora
