#pragma once

#include <cstdint>

#include "engine/big_integer.h"
#include "engine/decimal_view.h"

// Binary floating-point numbers of any size with rounding toward either infinity, so that a pair
// of them bounds a real number however many steps it took: the engine's arithmetic of last resort,
// for the few results that double-double cannot prove. Every operation is exact integer work, so
// a result is the same on every platform.
namespace velmora {

// m 2^e.
struct BigFloat {
    boost::multiprecision::cpp_int m;
    Wide e = 0;
};

// The direction in which a result that does not fit is rounded.
enum class Toward { kDown, kUp };
inline constexpr Toward kDown = Toward::kDown;
inline constexpr Toward kUp = Toward::kUp;

// n exactly.
inline BigFloat Integer(std::int64_t n) {
    return {n, 0};
}

// x with at most `bits` significant bits, rounded toward -infinity or +infinity.
BigFloat Rounded(BigFloat x, int bits, Toward toward);

BigFloat Add(const BigFloat& a, const BigFloat& b, int bits, Toward toward);
BigFloat Subtract(const BigFloat& a, const BigFloat& b, int bits, Toward toward);
BigFloat Multiply(const BigFloat& a, const BigFloat& b, int bits, Toward toward);
// b != 0.
BigFloat Divide(const BigFloat& a, const BigFloat& b, int bits, Toward toward);
// a >= 0.
BigFloat SquareRoot(const BigFloat& a, int bits, Toward toward);

// x 2^k, exactly.
BigFloat Scaled(BigFloat x, Wide k);

// Halfway between a and b, their sum rounded down to `bits`.
inline BigFloat Midpoint(const BigFloat& a, const BigFloat& b, int bits) {
    return Scaled(Add(a, b, bits, kDown), -1);
}

// The sign of a - b: -1, 0 or 1.
int Compare(const BigFloat& a, const BigFloat& b);
int Sign(const BigFloat& x);

// The double's exact value.
BigFloat FromDouble(double x);
// x rounded to the nearest double, an exact tie to the even one; beyond the largest double, an
// infinity.
double NearestDouble(const BigFloat& x);

// floor(log2 |x|) for x != 0.
Wide TopBit(const BigFloat& x);

}  // namespace velmora
