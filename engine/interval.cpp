#include "engine/interval.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/double_double.h"
#include "engine/exact_interval.h"
#include "engine/extended.h"
#include "engine/hyperbolic.h"

// With w = atanh(t) -+ h for t = |r| and h = z / sqrt(n - 3), the corrected end is
//   y / sqrt(1 + y^2),  y = k sinh(w) = k cosh(h) (t -+ tanh h) / sqrt(1 - t^2),  k = S/s
// (sinh(atanh t) = t / sqrt(1 - t^2), cosh(atanh t) = 1 / sqrt(1 - t^2)): no atanh, no tanh of a
// difference, and tanh h and cosh h depend on n and the level alone. With t = a 10^-K, S =
// b 10^beta, s = d 10^delta and g = beta - delta,
//   y = Y 10^g,  Y = cosh(h) b (a -+ 10^K tanh h) / (d sqrt((10^K - a)(10^K + a))).
// For digit strings of at most 19 digits and n below 10^15 (every table row a person or a
// simulation writes) that is a short chain of double-double steps, exact in its integers, whose
// result lies within 2^-60 of the end, so that its double is within 1 ulp, wherever
// a - 10^K tanh h keeps at least 2^-35 of a + 10^K tanh h. Every other input, and that
// cancellation, goes to the bounds of ExactInterval. Negative r gives the ends of |r| negated and
// swapped.
namespace velmora {

namespace {

// tanh h and cosh h, the last ones of each n on this thread kept: tables hold few sample sizes,
// each many times.
const Hyperbolic* HalfWidth(const ConfidenceLevel& level, double n) {
    struct Entry {
        double n = 0.0;
        double zHi = 0.0;
        double zLo = 0.0;
        Hyperbolic value;
    };
    thread_local std::array<Entry, 1024> entries;
    const double zHi = level.CriticalValue();
    const double zLo = level.CriticalValueRest();
    Entry& entry = entries[static_cast<std::uint64_t>(n) % entries.size()];
    if (entry.n != n || entry.zHi != zHi || entry.zLo != zLo) {
        entry = {n, zHi, zLo, HalfWidthFunctions({zHi, zLo}, n - 3.0)};
    }
    // h below 2^-100 only comes of a level within 10^-28 of 0; the products below would lose
    // their low parts.
    if (!(entry.value.tanh.hi >= 0x1p-100)) return nullptr;
    return &entry.value;
}

// y 10^k through exact powers of ten, 10^22 at a time (each step within 16u^2).
DD TimesPowerOfTen(DD y, Wide k) {
    for (; k >= 22; k -= 22) y = MulDouble(y, kPowersOfTen[22]);
    for (; k <= -22; k += 22) y = Div(y, {kPowersOfTen[22], 0.0});
    if (k > 0) y = MulDouble(y, kPowersOfTen[static_cast<int>(k)]);
    if (k < 0) y = Div(y, {kPowersOfTen[static_cast<int>(-k)], 0.0});
    return y;
}

// The double of the end y / sqrt(1 + y^2) for y = Y 10^g, 10^-110 <= |Y| <= 10^55. Beyond 10^40
// the end is +-1 to the last bit and beyond; below 10^-290 it is y itself to 10^-580, worked
// 2^600 higher and brought down with one rounding; below 10^-340 it is 0.
double EndOf(DD Y, Wide g) {
    if (g == 0 && std::fabs(Y.hi) >= 0x1p-500 && std::fabs(Y.hi) <= 0x1p60) {
        return Div(Y, SqrtDD(AddPositive({1.0, 0.0}, Mul(Y, Y)))).hi;
    }
    const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(Y.hi) >> 52) & 0x7FF) - 1023;
    const double magnitude = static_cast<double>(g) + 0.30103 * binary;  // log10 |y|, within 1
    if (magnitude > 40) return std::copysign(1.0, Y.hi);
    if (magnitude < -340) return std::copysign(0.0, Y.hi);
    if (magnitude < -289) {
        const DD y = TimesPowerOfTen({Y.hi * 0x1p600, Y.lo * 0x1p600}, g);
        return y.hi * 0x1p-600;
    }
    const DD y = TimesPowerOfTen(Y, g);
    if (std::fabs(y.hi) > 0x1p60) return std::copysign(1.0, y.hi);
    return Div(y, SqrtDD(AddPositive({1.0, 0.0}, Mul(y, y)))).hi;
}

// The ends of the commonest rows (digit strings of at most 15 digits, K at most 15, -11 <= g <=
// 15), where every integer is an exact double, as N / sqrt(N^2 + Q) with
//   N = cosh(h) b 10^max(g, 0) (a -+ 10^K tanh h),  Q = (10^K - a)(10^K + a) d^2 10^max(-2g, 0):
// y = N / sqrt(Q), so no step leaves the doubles' range. nullopt where a - 10^K tanh h cancels.
std::optional<Interval> CommonInterval(const Hyperbolic& half, const DecimalView& S,
                                       const DecimalView& s, const DecimalView& t) {
    const Wide K = -t.exponent;
    const Wide g = S.exponent - s.exponent;
    if (K > 15 || g < -11 || g > 15 || S.Length() > 15 || s.Length() > 15) return std::nullopt;
    const double A = kPowersOfTen[static_cast<int>(K)];
    const auto a = static_cast<double>(static_cast<std::int64_t>(t.integer));
    const DD tA = MulDouble(half.tanh, A);
    const DD lower = Add({a, 0.0}, Negate(tA));
    if (!(std::fabs(lower.hi) >= tA.hi * 0x1p-35)) return std::nullopt;
    const DD upper = AddPositive({a, 0.0}, tA);
    DD C = MulDouble(half.cosh, static_cast<double>(static_cast<std::int64_t>(S.integer)));
    if (g > 0) C = MulDouble(C, kPowersOfTen[static_cast<int>(g)]);
    DD Q = Mul(TwoProd(A - a, A + a),
               TwoSquare(static_cast<double>(static_cast<std::int64_t>(s.integer))));
    if (g < 0) Q = MulDouble(Q, kPowersOfTen[static_cast<int>(-2 * g)]);
    const auto end = [&](DD D) {
        const DD N = Mul(C, D);
        return Div(N, SqrtDD(AddPositive(Q, Square(N)))).hi;
    };
    return Interval{end(lower), end(upper)};
}

// A positive number as m 10^e, m the integer of its first digits, up to 45 of them, within 2^-104:
// of the number itself within 10^-44, relative. digit(i) gives the i-th of the length digits.
struct Leading {
    DD m;
    Wide e;
};

template <class DigitAt>
Leading LeadingOf(std::size_t length, Wide exponent, DigitAt digit) {
    const std::size_t taken = std::min<std::size_t>(length, 45);
    DD m = {0.0, 0.0};
    for (std::size_t i = 0; i < taken; i += 15) {
        const std::size_t count = std::min<std::size_t>(15, taken - i);
        std::int64_t chunk = 0;
        for (std::size_t j = 0; j < count; ++j) chunk = chunk * 10 + (digit(i + j) - '0');
        m = Add(MulDouble(m, kPowersOfTen[count]), {static_cast<double>(chunk), 0.0});
    }
    return {m, exponent + static_cast<Wide>(length - taken)};
}

char DigitOf(const DecimalView& x, std::size_t i) {
    return i < x.head.size() ? x.head[i] : x.tail[i - x.head.size()];
}

Leading LeadingOf(const DecimalView& x) {
    return LeadingOf(x.Length(), x.exponent, [&](std::size_t i) { return DigitOf(x, i); });
}

// m 10^e as a double-double where that lies above 10^-300, else 0 (negligible beside tanh h).
DD ValueOf(const Leading& x) {
    if (x.e + 45 < -300) return {0.0, 0.0};
    return TimesPowerOfTen(x.m, x.e);
}

// The ends for any digit strings, through their leading digits: with the leading digits of t, of
// 1 - t (the complement of t's digits, so that t near 1 keeps its precision) and of S and s,
//   y = cosh(h) (b / d) (t -+ tanh h) / sqrt((1 - t)(1 + t)),  times the powers of ten apart.
// t and 1 - t within 2^-98, so that the ends keep 2^-59 wherever t - tanh h keeps 2^-35 of the
// larger of t and tanh h.
std::optional<Interval> LeadingInterval(const Hyperbolic& half, const DecimalView& S,
                                        const DecimalView& s, const DecimalView& t) {
    DD tValue = {0.0, 0.0};
    Leading complement = {{1.0, 0.0}, 0};  // 1 - t
    if (t.Length() != 0) {
        const Leading lead = LeadingOf(t);
        tValue = ValueOf(lead);
        if (static_cast<Wide>(t.Length()) + t.exponent < 0) {
            complement.m = Add({1.0, 0.0}, Negate(tValue));  // t < 0.1: nothing cancels
        } else {
            // t = a 10^-K with K digits: 10^K - a has the digits 9 - d but for the last, 10 - d
            // (a's last digit is not 0), and a zero for each of a's leading nines.
            const std::size_t length = t.Length();
            std::size_t nines = 0;
            while (nines + 1 < length && DigitOf(t, nines) == '9') ++nines;
            complement = LeadingOf(length - nines, t.exponent, [&](std::size_t i) {
                const char d = DigitOf(t, nines + i);
                return static_cast<char>(nines + i + 1 == length ? '0' + 10 - (d - '0')
                                                                 : '0' + 9 - (d - '0'));
            });
        }
    }
    const DD lower = Add(tValue, Negate(half.tanh));
    const DD upper = AddPositive(tValue, half.tanh);
    if (!(std::fabs(lower.hi) >= std::max(tValue.hi, half.tanh.hi) * 0x1p-35)) return std::nullopt;

    // (1 - t)(1 + t) = m 10^e (2 - (1 - t)); an odd e goes into m, half of it into the power.
    DD m = complement.m;
    Wide e = complement.e;
    if (e % 2 != 0) {
        m = MulDouble(m, 10.0);
        --e;
    }
    const DD root = SqrtDD(Mul(m, Add({2.0, 0.0}, Negate(ValueOf(complement)))));
    const Leading b = LeadingOf(S);
    const Leading d = LeadingOf(s);
    const DD scale = Div(Mul(b.m, half.cosh), Mul(d.m, root));
    const Wide g = b.e - d.e - e / 2;
    return Interval{EndOf(Mul(scale, lower), g), EndOf(Mul(scale, upper), g)};
}

std::optional<Interval> QuickInterval(const DecimalView& S, const DecimalView& s,
                                      const DecimalView& t, const DecimalView& n,
                                      const ConfidenceLevel& level) {
    if (static_cast<Wide>(n.Length()) + n.exponent > 15) return std::nullopt;
    const std::uint64_t nWhole = n.integer * kPowersOfTenInteger[static_cast<int>(n.exponent)];
    const Hyperbolic* const half = HalfWidth(level, static_cast<double>(nWhole));
    if (!half) return std::nullopt;
    if (std::optional<Interval> ends = extended::CommonEnds(*half, S, s, t)) return ends;
    if (std::optional<Interval> ends = CommonInterval(*half, S, s, t)) return ends;
    return LeadingInterval(*half, S, s, t);
}

}  // namespace

std::optional<Interval> QuickCorrectedInterval(const ShortNumber& S, const ShortNumber& s,
                                               const ShortNumber& r, std::uint64_t n,
                                               const ConfidenceLevel& level) {
    if (n >= kPowersOfTenInteger[15]) return std::nullopt;
    const Hyperbolic* const half = HalfWidth(level, static_cast<double>(n));
    if (!half) return std::nullopt;
    const std::optional<Interval> ends = extended::CommonEnds(
        *half, r.integer, -r.exponent, S.integer, s.integer, S.exponent - s.exponent);
    if (!ends || r.value > 0.0) return ends;
    return Interval{-ends->upper, -ends->lower};
}

Interval CorrectedInterval(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                           const DecimalView& n, const ConfidenceLevel& level) {
    // Only the bounds look at r's sign; the rest takes r's digits as |r|'s.
    std::optional<Interval> ends = QuickInterval(S, s, r, n, level);
    if (!ends) {
        DecimalView t = r;
        t.negative = false;
        ends = ExactInterval(S, s, t, n, level);
    }
    if (r.negative) return {-ends->upper, -ends->lower};
    return *ends;
}

}  // namespace velmora
