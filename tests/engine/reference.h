#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/arithmetic.h"

// Independent oracles for the engine tests: the correction in binary128 (__float128, in software
// through the compiler's runtime) and an exact four-decimal display of a double in integer
// arithmetic, halves rounded away from zero.
namespace velmora::test {

using Quad = __float128;
__extension__ typedef unsigned __int128 U128;

inline Quad Abs(Quad x) {
    return x < 0 ? -x : x;
}

// The correction's steps exactly as written, for the bit-for-bit comparisons.
inline double LiteralOrder(double S, double s, double r) {
    const double k = S / s;
    const double n = r * k;
    const double r2 = r * r;
    const double a = 1.0 - r2;
    const double q = (S * S) / (s * s);
    const double b = r2 * q;
    return n / velmora::Sqrt(a + b);  // IEEE's root, which not every C library's sqrt is
}

// floor(log2 |x|) for a normal non-zero x.
inline int Exponent(Quad x) {
    return static_cast<int>((std::bit_cast<U128>(x) >> 112) & 0x7FFF) - 16383;
}

// x 2^e, exactly (binary128 spans far more than any double expression here needs).
inline Quad Scale(Quad x, int e) {
    for (; e > 1000; e -= 1000) x *= Quad(0x1p1000);
    for (; e < -1000; e += 1000) x *= Quad(0x1p-1000);
    return x * Quad(std::ldexp(1.0, e));
}

// Newton's iteration from the double square root; two steps go beyond binary128's precision.
inline Quad Sqrt(Quad x) {
    if (x == 0) return 0;
    const int half = Exponent(x) / 2;
    const Quad y = Scale(x, -2 * half);
    Quad root = std::sqrt(static_cast<double>(y));
    for (int i = 0; i < 2; ++i) root = (root + y / root) / 2;
    return Scale(root, half);
}

// r S / sqrt(s^2 (1 - r^2) + r^2 S^2), the correction with the ratio multiplied out. binary128
// holds every square of a double exactly and never overflows here; the few roundings left keep
// the value within about 2^-110 relative.
inline Quad ReferenceCorrection(double S, double s, double r) {
    const Quad Sq = S;
    const Quad sq = s;
    const Quad rq = r;
    const Quad r2 = rq * rq;
    const Quad R = rq * Sq / Sqrt(sq * sq * (1 - r2) + r2 * Sq * Sq);
    // For |r| < 1 the exact |R| is below 1, if only by far less than binary128 resolves; keep it
    // in the binade below 1, where the ulp is 2^-53.
    if (Abs(R) >= 1 && Abs(rq) < 1) return R < 0 ? -(1 - Quad(0x1p-113)) : 1 - Quad(0x1p-113);
    return R;
}

// The unit in the last place of a double at the exact value x.
inline Quad UlpAt(Quad x) {
    if (x == 0) return Scale(1, -1074);
    return Scale(1, std::max(Exponent(x) - 52, -1074));
}

inline double UlpError(double value, Quad exact) {
    return static_cast<double>(Abs(Quad(value) - exact) / UlpAt(exact));
}

inline std::string Display(std::uint64_t units, bool negative) {
    std::string text = negative && units != 0 ? "-" : "";
    if (units >= 10000) text += std::to_string(units / 10000);
    const std::string decimals = std::to_string(units % 10000);
    return text + "." + std::string(4 - decimals.size(), '0') + decimals;
}

// The ".0000" display of v, rounded half away from zero from its exact binary value; |v| < 2^40.
inline std::string ExactFourDecimals(double v) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(v), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // |v| = mantissa / 2^shift
    std::uint64_t units = 0;
    if (v != 0 && shift < 120) {
        const U128 scaled = static_cast<U128>(mantissa) * 10000;
        if (shift <= 0) {
            units = static_cast<std::uint64_t>(scaled << -shift);
        } else {
            const U128 quotient = scaled >> shift;
            const U128 rest = scaled - (quotient << shift);
            const U128 half = static_cast<U128>(1) << (shift - 1);
            units = static_cast<std::uint64_t>(quotient);
            if (rest >= half) ++units;
        }
    }
    return Display(units, std::signbit(v));
}

}  // namespace velmora::test
