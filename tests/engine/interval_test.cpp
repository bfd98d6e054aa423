#include "engine/interval.h"

#include <gtest/gtest.h>

#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/coefficient.h"
#include "tests/engine/decimal_text.h"
#include "tests/engine/normal_reference.h"

namespace velmora {
namespace {

using test::DecimalOf;
using test::ReferenceCriticalValue;
using Wide50 = boost::multiprecision::cpp_bin_float_50;
using Wide100 = boost::multiprecision::cpp_bin_float_100;

template <class Real>
struct ReferenceEnds {
    Real lower;
    Real upper;
};

// The corrected interval from the numbers as written: Fisher's interval of r, then the correction
// of each end tanh(w) as k sinh(w) / sqrt(1 + k^2 sinh(w)^2), which cancels nowhere.
template <class Real>
ReferenceEnds<Real> ReferenceInterval(const std::string& S, const std::string& s,
                                      const std::string& r, const std::string& n,
                                      const std::string& level) {
    const Real half = ReferenceCriticalValue<Real>(level) / sqrt(Real(n) - 3);
    const Real k = Real(S) / Real(s);
    const auto correct = [&](const Real& w) {
        const Real y = k * sinh(w);
        return Real(y / sqrt(1 + y * y));
    };
    const Real w = atanh(Real(r));
    return {correct(w - half), correct(w + half)};
}

// How many units in the last place of a double at the exact value the double lies from it.
template <class Real>
double UlpsFrom(double value, const Real& exact) {
    int exponent = 0;
    if (exact != 0) frexp(exact, &exponent);
    const Real ulp = ldexp(Real(1), std::max(exponent - 53, -1074));
    return static_cast<double>(Real(abs(Real(value) - exact) / ulp));
}

struct Row {
    std::string S;
    std::string s;
    std::string r;
    std::string n;
    std::string level;
};

Interval EndsOf(const Row& row) {
    const Coefficient c{.S = DecimalOf(row.S),
                        .spread = DecimalOf(row.s),
                        .r = DecimalOf(row.r),
                        .n = DecimalOf(row.n)};
    // Levels are few; their critical values are worked out once.
    static std::map<std::string, ConfidenceLevel> levels;
    auto level = levels.find(row.level);
    if (level == levels.end()) {
        level =
            levels.emplace(row.level, *ConfidenceLevel::FromPercent(DecimalOf(row.level))).first;
    }
    const Corrected corrected = CorrectCoefficientValues(c, level->second);
    EXPECT_TRUE(corrected.ok && corrected.interval) << row.S << " " << row.s << " " << row.r;
    return corrected.interval.value_or(Interval{});
}

template <class Real>
void ExpectWithinOneUlp(const Row& row) {
    const Interval ends = EndsOf(row);
    const ReferenceEnds<Real> exact =
        ReferenceInterval<Real>(row.S, row.s, row.r, row.n, row.level);
    const std::string context =
        "S " + row.S + ", s " + row.s + ", r " + row.r + ", n " + row.n + ", level " + row.level;
    EXPECT_LE(UlpsFrom(ends.lower, exact.lower), 1.0) << context << ": " << ends.lower;
    EXPECT_LE(UlpsFrom(ends.upper, exact.upper), 1.0) << context << ": " << ends.upper;
    EXPECT_LE(std::fabs(ends.lower), 1.0) << context;
    EXPECT_LE(std::fabs(ends.upper), 1.0) << context;
}

// Rows as tables hold them, written from integers alone so that every platform reads the same
// texts: two-decimal deviations and three-decimal coefficients; every digit a double prints; r near
// 1 with S far from s; ratios far beyond 1; sample sizes up to a billion.
class RowMaker {
  public:
    explicit RowMaker(std::uint64_t seed) : random_(seed) {}

    // Each draw in a statement of its own: the order in which a compiler evaluates the operands
    // of a call or a + is its own choice, and the rows must be the same on every platform.
    Row Next() {
        Row row{.level = kLevels[Below(std::size(kLevels))]};
        switch (Below(4)) {
            case 0:
                row.S = Fixed(500 + Below(1500), 2);
                row.s = Fixed(200 + Below(1800), 2);
                row.r = Signed(Fixed(Below(951), 3));
                row.n = std::to_string(4 + Below(797));
                break;
            case 1: {
                int decimals = 16 - static_cast<int>(Below(3));
                row.S = Fixed(Digits(17), decimals);
                decimals = 16 - static_cast<int>(Below(3));
                row.s = Fixed(Digits(17), decimals);
                row.r = Signed("0." + std::to_string(Digits(16)));
                row.n = std::to_string(4 + Below(1'000'000'000));
                break;
            }
            case 2: {
                row.S = Scientific(-30, 30, 999);
                row.s = Scientific(-30, 30, 999);
                const std::uint64_t last = Below(10);
                row.r = Signed("0." + std::string(1 + Below(14), '9') + std::to_string(last));
                row.n = std::to_string(4 + Below(100'000));
                break;
            }
            default: {
                row.S = Scientific(-300, 300, 99);
                row.s = std::to_string(1 + Below(99));
                const std::uint64_t digits = 1 + Below(999);
                row.r = Signed("0." + std::string(Below(30), '0') + std::to_string(digits));
                const std::uint64_t exponent = Below(30);
                row.n = std::to_string(4 + Below(99)) + "e" + std::to_string(exponent);
                break;
            }
        }
        return row;
    }

  private:
    static constexpr const char* kLevels[] = {"95", "99", "90", "99.9", "50", "80", "99.99999999"};

    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    std::int64_t Range(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    std::uint64_t Digits(int count) {
        std::uint64_t power = 1;
        for (int i = 1; i < count; ++i) power *= 10;
        return power + Below(9 * power);
    }
    std::string Signed(const std::string& text) { return Below(3) == 0 ? "-" + text : text; }
    // A mantissa of 1 to most and an exponent from lo to hi, the exponent drawn first.
    std::string Scientific(std::int64_t lo, std::int64_t hi, std::uint64_t most) {
        const std::int64_t exponent = Range(lo, hi);
        const std::uint64_t mantissa = 1 + Below(most);
        return std::to_string(mantissa) + "e" + std::to_string(exponent);
    }
    // value 10^-decimals, written out.
    static std::string Fixed(std::uint64_t value, int decimals) {
        std::string digits = std::to_string(value);
        if (static_cast<int>(digits.size()) <= decimals) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
        return digits;
    }

    std::mt19937_64 random_;
};

TEST(CorrectedInterval, EndsAreWithinOneUlpOfTheirExactValues) {
    RowMaker rows(17);
    for (int i = 0; i < 3000; ++i) ExpectWithinOneUlp<Wide50>(rows.Next());
}

// Where Fisher's end tanh(atanh(r) - h) comes within a hair of 0 (r a very close approximation of
// tanh h), the end keeps its own precision: double-double alone would lose it.
TEST(CorrectedInterval, EndsNearZeroKeepTheirPrecision) {
    for (const char* n : {"27", "1000", "123456789"}) {
        const Wide100 t = tanh(ReferenceCriticalValue<Wide100>("95") / sqrt(Wide100(n) - 3));
        for (const int digits : {17, 25, 40, 80}) {
            const std::string r = t.str(digits, std::ios_base::fixed).substr(0, digits + 2);
            ExpectWithinOneUlp<Wide100>({"11", "6", r, n, "95"});
            ExpectWithinOneUlp<Wide100>({"11", "6", "-" + r, n, "95"});
        }
    }
}

// Digit strings beyond 19 digits: through their leading digits, and for r near 1 through the
// complement of its digits.
TEST(CorrectedInterval, LongNumbersKeepTheirPrecision) {
    const std::string nines(30, '9');
    const Row rows[] = {
        {"13", "9", ".123456789012345678901234567890123", "120", "95"},
        {"13.000000000000000000000000001", "9", ".44", "120", "95"},
        {"1", "100000", "." + nines + "123", "50", "99"},
        {"1", "3", "-." + nines + "7", "1000", "95"},
        {"123456789012345678901234567", "98765432109876543210.5", ".3", "30", "95"},
        {"2", "1", "0.000000000000000000000000000000000000001234567890123456789", "40", "95"},
    };
    for (const Row& row : rows) ExpectWithinOneUlp<Wide100>(row);
}

TEST(CorrectedInterval, ExtremesStayExact) {
    const Row rows[] = {
        {"1e400", "1", ".44", "50", "95"},
        {"1", "1e400", ".44", "50", "95"},
        {"1e300", "1e-300", "-.3", "1e400", "95"},
        {"13", "9", "1e-500", "50", "99"},
        {"13", "9", ".44", "1e40", "95"},
        {"1", "100000", "." + std::string(40, '9'), "30", "90"},
        {"3", "7", "-.5", "4", "99.99999999"},
        {"13", "9", ".44", "4", "0.001"},
    };
    for (const Row& row : rows) ExpectWithinOneUlp<Wide100>(row);
}

// The ends use plain IEEE operations and exact integers only, never the C library's functions:
// the same bits on Linux, on Windows and in the browser. The sum is of this test's rows as built
// on Linux.
TEST(CorrectedInterval, SameBitsOnEveryPlatform) {
    RowMaker rows(2026);
    std::uint64_t hash = 14695981039346656037u;
    for (int i = 0; i < 20000; ++i) {
        const Interval ends = EndsOf(rows.Next());
        for (const double end : {ends.lower, ends.upper}) {
            hash = (hash ^ std::bit_cast<std::uint64_t>(end)) * 1099511628211u;
        }
    }
    EXPECT_EQ(hash, 3213126877195569527u);
}

}  // namespace
}  // namespace velmora
