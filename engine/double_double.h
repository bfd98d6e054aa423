#pragma once

#include <cmath>

#include "engine/arithmetic.h"

// Double-double arithmetic: a value is hi + lo with |lo| <= ulp(hi) / 2, about 106 bits. The
// algorithms are the classic error-free transformations (Knuth, Dekker); they rely on plain
// round-to-nearest doubles without contraction, which the build guarantees. With u = 2^-53 and
// operands exact, the relative error of each result is at most: MulDouble 3u^2, Mul and Square
// 8u^2, AddPositive 4u^2, Add 3u^2, SqrtDD 4u^2, Div 16u^2. Each bound counts the roundings the
// steps make, as in Joldes, Muller and Popescu, "Tight and rigorous error bounds for basic building
// blocks of double-word arithmetic" (2017), whose proven bounds for these algorithms are tighter
// still.
namespace velmora {

struct DD {
    double hi;
    double lo;
};

inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Exact for |a| >= |b|.
inline DD QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

inline DD Split(double a) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// a * b exactly, while nothing overflows or underflows.
inline DD TwoProd(double a, double b) {
    const double p = a * b;
    const DD x = Split(a);
    const DD y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

inline DD TwoSquare(double a) {
    const double p = a * a;
    const DD x = Split(a);
    return {p, ((x.hi * x.hi - p) + 2.0 * (x.hi * x.lo)) + x.lo * x.lo};
}

// Both operands positive, so the short form keeps its full accuracy.
inline DD AddPositive(DD a, DD b) {
    const DD s = TwoSum(a.hi, b.hi);
    return QuickTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// Operands of any sign: the low parts summed exactly too, so that a cancellation of the high parts
// leaves the sum accurate to its own size.
inline DD Add(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    const DD t = TwoSum(a.lo, b.lo);
    s = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(s.hi, s.lo + t.lo);
}

inline DD Negate(DD a) {
    return {-a.hi, -a.lo};
}

inline DD MulDouble(DD a, double b) {
    const DD p = TwoProd(a.hi, b);
    return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

inline DD Square(DD a) {
    const DD p = TwoSquare(a.hi);
    return QuickTwoSum(p.hi, p.lo + 2.0 * (a.hi * a.lo));
}

inline DD Mul(DD a, DD b) {
    const DD p = TwoProd(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DD Div(DD a, DD b) {
    const double q = a.hi / b.hi;
    const DD p = TwoProd(q, b.hi);
    const double rest = ((a.hi - p.hi) - p.lo + a.lo) - q * b.lo;
    return QuickTwoSum(q, rest / b.hi);
}

inline DD SqrtDD(DD a) {
    const double s = Sqrt(a.hi);
    const DD p = TwoSquare(s);
    const double rest = (a.hi - p.hi) - p.lo + a.lo;
    return QuickTwoSum(s, rest / (2.0 * s));
}

}  // namespace velmora
