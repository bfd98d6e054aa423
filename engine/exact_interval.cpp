#include "engine/exact_interval.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/big_float.h"
#include "engine/big_integer.h"
#include "engine/bounds.h"
#include "engine/normal_quantile.h"

// With w = atanh(t) -+ h, h = z / sqrt(n - 3), the corrected end is
//   y / sqrt(1 + y^2),  y = k sinh(w) = k cosh(h) (t -+ tanh h) / sqrt(1 - t^2),  k = S/s,
// since sinh(atanh t) = t / sqrt(1 - t^2) and cosh(atanh t) = 1 / sqrt(1 - t^2). Every step is a
// product, a quotient, a root or a sum of positive terms but t - tanh h, the one place where the
// end can lose its precision; the bounds show how much it lost.
namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

// Bounds on z, the last few asked for on this thread kept for the rows that follow.
const Bounds& CriticalValue(const ConfidenceLevel& level, int bits) {
    struct Entry {
        Decimal percent;
        int bits = 0;
        Bounds z;
    };
    thread_local std::array<Entry, 8> entries;
    thread_local std::size_t next = 0;
    for (const Entry& entry : entries) {
        if (entry.bits == bits && entry.percent == level.Percent()) return entry.z;
    }
    Entry& entry = entries[next];
    next = (next + 1) % entries.size();
    entry = {level.Percent(), bits, CriticalValueBounds(level.Percent(), bits)};
    return entry.z;
}

// tanh h = u / (2 + u) and cosh h = (2 + u) / (2 sqrt(1 + u)) for u = e^2h - 1, both increasing
// in u.
BigFloat TanhFrom(const BigFloat& u, int bits, Toward toward) {
    const Toward other = toward == kDown ? kUp : kDown;
    return Divide(u, Add(u, Integer(2), bits, other), bits, toward);
}

BigFloat CoshFrom(const BigFloat& u, int bits, Toward toward) {
    const Toward other = toward == kDown ? kUp : kDown;
    const BigFloat root = SquareRoot(Add(u, Integer(1), bits, other), bits, other);
    return Divide(Add(u, Integer(2), bits, toward), Scaled(root, 1), bits, toward);
}

// y / sqrt(1 + y^2), increasing in y.
BigFloat EndFrom(const BigFloat& y, int bits, Toward toward) {
    const bool negative = Sign(y) < 0;
    // The magnitude moves toward the direction for y >= 0 and against it for y < 0; the root
    // moves the other way.
    const Toward root = (toward == kUp) != negative ? kDown : kUp;
    const BigFloat square = Multiply(y, y, bits, root);
    const BigFloat denominator = SquareRoot(Add(square, Integer(1), bits, root), bits, root);
    return Divide(y, denominator, bits, toward);
}

// 1 - t^2 = (10^K - a)(10^K + a) / 10^2K exactly, for t = a 10^-K; for t below 10^-64 from the
// bounds on t, where nothing cancels.
Bounds OneMinusSquare(const DecimalView& t, const Bounds& tBounds, int bits) {
    const Wide K = -t.exponent;
    if (t.Length() == 0) return Exactly(Integer(1));
    if (K > static_cast<Wide>(t.Length()) + 64) {
        const Bounds square = Multiply(tBounds, tBounds, bits);
        return Subtract(Exactly(Integer(1)), square, bits);
    }
    const cpp_int a = t.Length() <= 19 ? cpp_int(t.integer) : IntegerOf(t.Digits());
    const cpp_int power = PowerOfTen(static_cast<std::uint64_t>(K));
    const BigFloat numerator{(power - a) * (power + a), 0};
    const BigFloat denominator{power * power, 0};
    return {Divide(numerator, denominator, bits, kDown), Divide(numerator, denominator, bits, kUp)};
}

struct EndBounds {
    Bounds lower;
    Bounds upper;
};

EndBounds Evaluate(const DecimalView& S, const DecimalView& s, const DecimalView& t,
                   const DecimalView& n, const ConfidenceLevel& level, int bits) {
    const int w = bits + 16;
    const Bounds& z = CriticalValue(level, bits + 16);
    const Bounds m = Subtract(Magnitude(n, w), Exactly(Integer(3)), w);
    const Bounds h = Divide(z, SquareRoot(m, w), w);
    const Bounds u = ExpMinusOne({Scaled(h.lo, 1), Scaled(h.hi, 1)}, w);
    const Bounds tanh{TanhFrom(u.lo, w, kDown), TanhFrom(u.hi, w, kUp)};
    const Bounds cosh{CoshFrom(u.lo, w, kDown), CoshFrom(u.hi, w, kUp)};
    const Bounds tBounds = Magnitude(t, w);
    const Bounds k = Divide(Magnitude(S, w), Magnitude(s, w), w);
    const Bounds scale =
        Divide(Multiply(k, cosh, w), SquareRoot(OneMinusSquare(t, tBounds, w), w), w);
    const auto end = [&](const Bounds& difference) {
        const Bounds y = Multiply(scale, difference, w);
        return Bounds{EndFrom(y.lo, w, kDown), EndFrom(y.hi, w, kUp)};
    };
    return {end(Subtract(tBounds, tanh, w)), end(Add(tBounds, tanh, w))};
}

// The end's double, once its bounds settle it.
std::optional<double> Settled(const Bounds& end) {
    const double lo = NearestDouble(end.lo);
    if (lo == NearestDouble(end.hi)) return lo;
    if (Within(end, 58)) return NearestDouble(Midpoint(end.lo, end.hi, 64));
    // Both bounds below half the least subnormal: 0 is within its ulp.
    constexpr Wide kHalfLeast = -1075;
    if ((Sign(end.lo) == 0 || TopBit(end.lo) < kHalfLeast) &&
        (Sign(end.hi) == 0 || TopBit(end.hi) < kHalfLeast)) {
        return 0.0;
    }
    return std::nullopt;
}

}  // namespace

Interval ExactInterval(const DecimalView& S, const DecimalView& s, const DecimalView& t,
                       const DecimalView& n, const ConfidenceLevel& level) {
    const auto digits = static_cast<int>(t.Length() + n.Length() + level.Percent().digits.size());
    const int cap = 1536 + 14 * digits;
    std::optional<double> lower;
    std::optional<double> upper;
    for (int bits = 128;; bits *= 2) {
        const EndBounds ends = Evaluate(S, s, t, n, level, std::min(bits, cap));
        if (!lower) lower = Settled(ends.lower);
        if (!upper) upper = Settled(ends.upper);
        if (lower && upper) return {*lower, *upper};
        if (bits >= cap) {
            const auto middle = [](const Bounds& x) {
                return NearestDouble(Midpoint(x.lo, x.hi, 64));
            };
            return {lower ? *lower : middle(ends.lower), upper ? *upper : middle(ends.upper)};
        }
    }
}

}  // namespace velmora
