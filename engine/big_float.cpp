#include "engine/big_float.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/binary.h"

namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

Wide Width(const cpp_int& magnitude) {
    return static_cast<Wide>(boost::multiprecision::msb(magnitude)) + 1;
}

bool Inexact(const cpp_int& magnitude, Wide shift) {
    return static_cast<Wide>(boost::multiprecision::lsb(magnitude)) < shift;
}

// a + b exactly, both aligned to the lower of their exponents; the caller keeps the shifts small.
BigFloat ExactSum(const BigFloat& a, const BigFloat& b) {
    const Wide e = std::min(a.e, b.e);
    BigFloat sum{a.m << static_cast<unsigned>(a.e - e), e};
    sum.m += b.m << static_cast<unsigned>(b.e - e);
    return sum;
}

}  // namespace

int Sign(const BigFloat& x) {
    return x.m.sign();
}

Wide TopBit(const BigFloat& x) {
    return x.e + Width(abs(x.m)) - 1;
}

BigFloat Rounded(BigFloat x, int bits, Toward toward) {
    if (x.m == 0) return {0, 0};
    const bool negative = x.m < 0;
    cpp_int magnitude = abs(x.m);
    const Wide shift = Width(magnitude) - bits;
    if (shift <= 0) return x;
    // The magnitude goes up where the direction points away from zero.
    const bool away = negative ? toward == Toward::kDown : toward == Toward::kUp;
    const bool up = away && Inexact(magnitude, shift);
    magnitude >>= static_cast<unsigned>(shift);
    if (up) ++magnitude;
    return {negative ? cpp_int(-magnitude) : magnitude, x.e + shift};
}

BigFloat Add(const BigFloat& a, const BigFloat& b, int bits, Toward toward) {
    if (b.m == 0) return Rounded(a, bits, toward);
    if (a.m == 0) return Rounded(b, bits, toward);
    const Wide ta = TopBit(a);
    const Wide tb = TopBit(b);
    if (ta - tb >= bits + 3 || tb - ta >= bits + 3) {
        // The smaller term lies wholly below the last bit kept: in its place goes a power of two
        // just above its magnitude, or nothing, whichever keeps the rounding on its side.
        const bool bSmaller = ta > tb;
        const BigFloat& large = bSmaller ? a : b;
        const BigFloat& small = bSmaller ? b : a;
        const bool counts = (Sign(small) > 0) == (toward == Toward::kUp);
        if (!counts) return Rounded(large, bits, toward);
        const Wide place = TopBit(large) - bits - 2;
        return Rounded(ExactSum(large, {Sign(small), place}), bits, toward);
    }
    return Rounded(ExactSum(a, b), bits, toward);
}

BigFloat Subtract(const BigFloat& a, const BigFloat& b, int bits, Toward toward) {
    return Add(a, {-b.m, b.e}, bits, toward);
}

BigFloat Multiply(const BigFloat& a, const BigFloat& b, int bits, Toward toward) {
    return Rounded({a.m * b.m, a.e + b.e}, bits, toward);
}

BigFloat Divide(const BigFloat& a, const BigFloat& b, int bits, Toward toward) {
    if (a.m == 0) return {0, 0};
    const bool negative = (a.m < 0) != (b.m < 0);
    const cpp_int divisor = abs(b.m);
    const Wide k = std::max<Wide>(0, bits + 2 + Width(divisor) - Width(abs(a.m)));
    cpp_int quotient;
    cpp_int remainder;
    divide_qr(cpp_int(abs(a.m) << static_cast<unsigned>(k)), divisor, quotient, remainder);
    const bool away = negative ? toward == Toward::kDown : toward == Toward::kUp;
    if (away && remainder != 0) ++quotient;
    return Rounded({negative ? cpp_int(-quotient) : quotient, a.e - b.e - k}, bits, toward);
}

BigFloat SquareRoot(const BigFloat& a, int bits, Toward toward) {
    if (a.m == 0) return {0, 0};
    // The radicand with about twice the bits of the root and an even exponent.
    Wide k = 2 * (bits + 2) - Width(a.m);
    if ((a.e - k) % 2 != 0) ++k;
    cpp_int radicand;
    bool inexact = false;
    if (k >= 0) {
        radicand = a.m << static_cast<unsigned>(k);
    } else {
        inexact = Inexact(a.m, -k);
        radicand = a.m >> static_cast<unsigned>(-k);
        if (inexact && toward == Toward::kUp) ++radicand;
    }
    cpp_int root = boost::multiprecision::sqrt(radicand);
    if (toward == Toward::kUp && root * root != radicand) ++root;
    return Rounded({std::move(root), (a.e - k) / 2}, bits, toward);
}

BigFloat Scaled(BigFloat x, Wide k) {
    x.e += k;
    return x;
}

int Compare(const BigFloat& a, const BigFloat& b) {
    const int sa = Sign(a);
    const int sb = Sign(b);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    const Wide ta = TopBit(a);
    const Wide tb = TopBit(b);
    if (ta != tb) return (ta > tb) == (sa > 0) ? 1 : -1;
    return ExactSum(a, {-b.m, b.e}).m.sign();
}

BigFloat FromDouble(double x) {
    if (x == 0.0) return {0, 0};
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);
    return {static_cast<std::int64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

double NearestDouble(const BigFloat& x) {
    if (x.m == 0) return 0.0;
    const bool negative = x.m < 0;
    cpp_int magnitude = abs(x.m);
    const Wide top = x.e + Width(magnitude) - 1;
    if (top > 1023) return negative ? -HUGE_VAL : HUGE_VAL;
    // The unit in the last place of a double at x, and x in those units, rounded to nearest even.
    const Wide quantum = std::max<Wide>(top - 52, -1074);
    if (quantum - x.e >= Width(magnitude) + 1) return negative ? -0.0 : 0.0;
    if (quantum > x.e) {
        const auto shift = static_cast<unsigned>(quantum - x.e);
        const bool half = bit_test(magnitude, shift - 1);
        const bool rest = shift >= 2 && Inexact(magnitude, shift - 1);
        magnitude >>= shift;
        if (half && (rest || bit_test(magnitude, 0))) ++magnitude;
    } else {
        magnitude <<= static_cast<unsigned>(x.e - quantum);
    }
    // At most 2^53 units of 2^quantum: exact in a double, and so is the product.
    const auto units = static_cast<double>(static_cast<std::uint64_t>(magnitude));
    const auto q = static_cast<std::int64_t>(quantum);
    const double value =
        q >= -1022 ? units * base::Pow2(q) : units * 0x1p-1022 * base::Pow2(q + 1022);
    if (std::isinf(value) || value > 0x1.fffffffffffffp1023) return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -value : value;
}

}  // namespace velmora
