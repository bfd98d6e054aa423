#pragma once

#include "engine/big_float.h"
#include "engine/decimal_view.h"

// Lower and upper bounds on real numbers, carried through each step with outward rounding, so that
// what they bound is known for certain however the steps round. `bits` is the precision of each
// rounding; how tight the bounds come out is the caller's to judge from them.
namespace velmora {

struct Bounds {
    BigFloat lo;
    BigFloat hi;
};

inline Bounds Exactly(const BigFloat& x) {
    return {x, x};
}

Bounds Add(const Bounds& a, const Bounds& b, int bits);
Bounds Subtract(const Bounds& a, const Bounds& b, int bits);
// For bounds of numbers of either sign.
Bounds Multiply(const Bounds& a, const Bounds& b, int bits);
// b > 0.
Bounds Divide(const Bounds& a, const Bounds& b, int bits);
// a >= 0.
Bounds SquareRoot(const Bounds& a, int bits);

// 10^k.
Bounds PowerOfTen(Wide k, int bits);
// |x|, for a decimal exactly as written.
Bounds Magnitude(const DecimalView& x, int bits);
// e^x - 1 for x >= 0, without cancellation however small x is.
Bounds ExpMinusOne(const Bounds& x, int bits);
Bounds Pi(int bits);

// Whether the bounds are no further apart than 2^-bits of the smaller magnitude; false when they
// straddle zero.
bool Within(const Bounds& x, int bits);

}  // namespace velmora
