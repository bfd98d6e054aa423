#include "engine/interval.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/double_double.h"
#include "engine/exact_interval.h"
#include "engine/hyperbolic.h"

// With w = atanh(t) -+ h for t = |r| and h = z / sqrt(n - 3), the corrected end is
//   y / sqrt(1 + y^2),  y = k sinh(w) = k cosh(h) (t -+ tanh h) / sqrt(1 - t^2),  k = S/s
// (sinh(atanh t) = t / sqrt(1 - t^2), cosh(atanh t) = 1 / sqrt(1 - t^2)): no atanh, no tanh of a
// difference, and tanh h and cosh h depend on n and the level alone. With t = a 10^-K, S =
// b 10^beta, s = d 10^delta and g = beta - delta,
//   y = cosh(h) X (a -+ 10^K tanh h),  X = b 10^g / (d sqrt((10^K - a)(10^K + a))).
// For the numbers of tables and command lines (digit strings of at most 19 digits, K and |g| at
// most 22, n below 10^15) that is a short chain of double-double steps whose result lies within
// 2^-60 of the end, so that its double is within 1 ulp, wherever a - 10^K tanh h keeps at least
// 2^-34 of 10^K tanh h; every other input, and that cancellation, goes to the bounds of
// ExactInterval. Negative r gives the ends of |r| negated and swapped.
namespace velmora {

namespace {

// 10^0 to 10^22, exact.
constexpr auto kPowersOfTenWide = [] {
    std::array<UnsignedWide, 23> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// An integer below 2^106, exactly.
DD Exact(UnsignedWide x) {
    if (x < (std::uint64_t{1} << 53))
        return {static_cast<double>(static_cast<std::uint64_t>(x)), 0.0};
    const auto hi = static_cast<double>(x);
    const auto rest = static_cast<Wide>(x) - static_cast<Wide>(hi);
    return {hi, static_cast<double>(rest)};
}

// tanh h and cosh h, the last ones of each n on this thread kept: tables hold few sample sizes,
// each many times.
std::optional<Hyperbolic> HalfWidth(const ConfidenceLevel& level, double n) {
    struct Entry {
        double n = 0.0;
        double zHi = 0.0;
        double zLo = 0.0;
        Hyperbolic value;
    };
    thread_local std::array<Entry, 256> entries;
    const double zHi = level.CriticalValue();
    const double zLo = level.CriticalValueRest();
    Entry& entry = entries[static_cast<std::uint64_t>(n) % entries.size()];
    if (entry.n != n || entry.zHi != zHi || entry.zLo != zLo) {
        entry = {n, zHi, zLo, HalfWidthFunctions({zHi, zLo}, n - 3.0)};
    }
    // Below 2^-300 the products of the chain would come near the doubles' floor.
    if (!(entry.value.tanh.hi >= 0x1p-300)) return std::nullopt;
    return entry.value;
}

DD CorrectedEnd(DD y) {
    return Div(y, SqrtDD(AddPositive({1.0, 0.0}, Mul(y, y))));
}

std::optional<Interval> QuickInterval(const DecimalView& S, const DecimalView& s,
                                      const DecimalView& t, const DecimalView& n,
                                      const ConfidenceLevel& level) {
    const Wide K = -t.exponent;
    const Wide g = S.exponent - s.exponent;
    if (t.Length() > 19 || S.Length() > 19 || s.Length() > 19 || K < 0 || K > 22 || g < -22 ||
        g > 22 || static_cast<Wide>(n.Length()) + n.exponent > 15) {
        return std::nullopt;
    }
    const auto nWhole = static_cast<std::uint64_t>(n.integer) *
                        static_cast<std::uint64_t>(kPowersOfTenWide[static_cast<int>(n.exponent)]);
    const std::optional<Hyperbolic> half = HalfWidth(level, static_cast<double>(nWhole));
    if (!half) return std::nullopt;

    const UnsignedWide A = kPowersOfTenWide[static_cast<int>(K)];
    const UnsignedWide a = t.integer;
    const DD M = Mul(Exact(A - a), Exact(A + a));
    DD denominator = Mul(SqrtDD(M), Exact(s.integer));
    DD numerator = Exact(S.integer);
    if (g > 0) numerator = MulDouble(numerator, kPowersOfTen[static_cast<int>(g)]);
    if (g < 0) denominator = MulDouble(denominator, kPowersOfTen[static_cast<int>(-g)]);
    const DD X = Div(numerator, denominator);

    const DD tA = MulDouble(half->tanh, static_cast<double>(A));
    const DD lower = Add(Exact(a), Negate(tA));
    if (!(std::fabs(lower.hi) >= tA.hi * 0x1p-34)) return std::nullopt;
    const DD upper = AddPositive(Exact(a), tA);
    const DD scale = Mul(X, half->cosh);
    const DD yLower = Mul(scale, lower);
    const DD yUpper = Mul(scale, upper);
    for (const double y : {yLower.hi, yUpper.hi}) {
        if (!(std::fabs(y) >= 0x1p-450 && std::fabs(y) <= 0x1p450)) return std::nullopt;
    }
    return Interval{CorrectedEnd(yLower).hi, CorrectedEnd(yUpper).hi};
}

}  // namespace

Interval CorrectedInterval(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                           const DecimalView& n, const ConfidenceLevel& level) {
    DecimalView t = r;
    t.negative = false;
    std::optional<Interval> ends = QuickInterval(S, s, t, n, level);
    if (!ends) ends = ExactInterval(S, s, t, n, level);
    if (r.negative) return {-ends->upper, -ends->lower};
    return *ends;
}

}  // namespace velmora
