#include "engine/hyperbolic.h"

#include <cmath>

#include "base/binary.h"

namespace velmora {

namespace {

// 1/k! for k = 2 to 12, each as the double nearest it and the double nearest the rest.
constexpr DD kInverseFactorials[] = {
    {0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
};

constexpr DD kLog2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// e^x - 1 for |x| <= 0.35: the series of y = x / 64, |y| < 2^-7.5, to the term y^12 / 12! (the
// rest is below 2^-111 of the sum), then e^2y - 1 = v (2 + v) six times. The series takes 11
// products and sums of at most 11u^2 each; the doublings keep a relative error within 1 + v/2 of
// itself and add 11u^2 each, v being at most 0.42: within 300u^2, about 2^-97.8, in all.
DD ExpMinusOneNear0(DD x) {
    const DD y = {x.hi * 0x1p-6, x.lo * 0x1p-6};
    DD p = kInverseFactorials[10];
    for (int k = 9; k >= 0; --k) p = Add(kInverseFactorials[k], Mul(y, p));
    DD v = Mul(y, Add({1.0, 0.0}, Mul(y, p)));
    for (int i = 0; i < 6; ++i) v = Mul(v, Add({2.0, 0.0}, v));
    return v;
}

// e^x - 1 for 0 < x <= 40: x = j ln 2 + rho with |rho| <= 0.35, so e^x - 1 = 2^j (e^rho - 1) +
// 2^j - 1, a sum of two positive terms but for j = 1 with rho < 0, where it loses less than two
// bits. j ln 2 is exact in the double-double product below to 2^-100 of rho's size.
DD ExpMinusOne(DD x) {
    if (x.hi <= 0.35) return ExpMinusOneNear0(x);
    const double j = std::floor(x.hi / kLog2.hi + 0.5);
    const DD jLog2 = Add(TwoProd(j, kLog2.hi), {j * kLog2.lo, 0.0});
    const DD rho = Add(x, Negate(jLog2));
    const double power = base::Pow2(static_cast<int>(j));
    const DD near = ExpMinusOneNear0(rho);
    return Add({near.hi * power, near.lo * power}, {power - 1.0, 0.0});
}

}  // namespace

Hyperbolic HalfWidthFunctions(DD z, double m) {
    // h = z / sqrt(m) within 22u^2; u = e^2h - 1 within 300u^2 of its own value plus (1 + 2h)
    // times h's error; tanh h = u / (2 + u) and cosh h = (2 + u) / (2 sqrt(1 + u)) add at most
    // 30u^2 each and pass u's error on at most undiminished: below 2^-95 for h <= 20.
    const DD h = Div(z, SqrtDD({m, 0.0}));
    const DD u = ExpMinusOne({2.0 * h.hi, 2.0 * h.lo});
    const DD twoPlus = AddPositive({2.0, 0.0}, u);
    const DD root = SqrtDD(AddPositive({1.0, 0.0}, u));
    return {Div(u, twoPlus), Div(twoPlus, {2.0 * root.hi, 2.0 * root.lo})};
}

}  // namespace velmora
