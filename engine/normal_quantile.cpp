#include "engine/normal_quantile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/arithmetic.h"
#include "engine/big_float.h"
#include "engine/big_integer.h"
#include "engine/decimal_view.h"

// z solves G(z) = level/200, where G(z) = P(0 <= Z <= z) = phi(z) sum z^(2j+1) / (2j+1)!!, phi
// the normal density: a series of positive terms, so that bounds on it come out of outward
// rounding alone. Near 100 % G comes within the tail (100 - level)/200 of 1/2; G is then worked to
// that many more bits, so that the tail, and with it z, keeps its precision. Newton's method from a
// rational approximation finds z; bounds on G either side of it then prove it.
namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

// ln x for a normal double x > 0, to about 15 digits by a fixed series of plain operations, so
// that the first guess is the same on every platform.
double Log(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // exact: x = m 2^exponent, 0.5 <= m < 1
    if (m < 0.7071067811865476) {
        m *= 2.0;
        --exponent;
    }
    const double f = (m - 1.0) / (m + 1.0);
    const double f2 = f * f;
    double sum = 0.0;
    for (int k = 29; k >= 1; k -= 2) sum = sum * f2 + 1.0 / k;
    return exponent * 0.6931471805599453 + 2.0 * f * sum;
}

// z for a tail q = P(Z > z) <= 1/2 to about nine digits, given q or, near 1/2, c = 1/2 - q
// (P. J. Acklam's rational approximation of the normal quantile).
double FirstGuess(double q, double c) {
    if (q < 0.02425) {
        static constexpr double k[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                       -2.400758277161838e+00, -2.549732539343734e+00,
                                       4.374664141464968e+00,  2.938163982698783e+00};
        static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                       2.445134137142996e+00, 3.754408661907416e+00};
        const double t = Sqrt(-2.0 * Log(q));
        return -(((((k[0] * t + k[1]) * t + k[2]) * t + k[3]) * t + k[4]) * t + k[5]) /
               ((((d[0] * t + d[1]) * t + d[2]) * t + d[3]) * t + 1.0);
    }
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                   -2.759285104469687e+02, 1.383577518672690e+02,
                                   -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                   -1.556989798598866e+02, 6.680131188771972e+01,
                                   -1.328068155288572e+01};
    const double r = c * c;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * c /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

// Bounds on the normal density at z and on G(z), for z >= 0.
struct Mass {
    Bounds density;
    Bounds central;
};

// sqrt(2 pi).
Bounds RootTwoPi(int bits) {
    const Bounds pi = Pi(bits);
    return SquareRoot(Bounds{Scaled(pi.lo, 1), Scaled(pi.hi, 1)}, bits);
}

// rootTwoPi: bounds on sqrt(2 pi) to at least `bits` bits.
Mass CentralMass(const BigFloat& z, int bits, const Bounds& rootTwoPi) {
    const int w = bits + 8;
    const Bounds square{Multiply(z, z, w + 8, kDown), Multiply(z, z, w + 8, kUp)};
    // phi(z) = 1 / (e^(z^2/2) sqrt(2 pi)).
    const Bounds e = Add(ExpMinusOne(Bounds{Scaled(square.lo, -1), Scaled(square.hi, -1)}, w),
                         Exactly(Integer(1)), w);
    const Bounds density = Divide(Exactly(Integer(1)), Multiply(e, rootTwoPi, w), w);

    // The terms t_0 = z, t_(j+1) = t_j z^2 / (2j + 3) grow until 2j + 3 passes z^2 and fall after;
    // once 2j + 3 >= 2 z^2 the rest of the series is below twice the next term.
    Bounds term = Exactly(z);
    Bounds sum = term;
    for (std::int64_t j = 0;; ++j) {
        term = Divide(Multiply(term, square, w), Exactly(Integer(2 * j + 3)), w);
        const bool falling = Compare(Integer(2 * j + 5), Scaled(square.hi, 1)) >= 0;
        if (falling && TopBit(term.hi) < TopBit(sum.lo) - w - 2) {
            sum.hi = velmora::Add(sum.hi, Scaled(term.hi, 1), w, kUp);
            break;
        }
        sum = Add(sum, term, w);
    }
    return {density, Multiply(density, sum, w)};
}

}  // namespace

Decimal HundredMinus(const Decimal& x) {
    const std::int64_t exponent = std::min<std::int64_t>(x.exponent, 0);
    const cpp_int difference =
        PowerOfTen(static_cast<std::uint64_t>(2 - exponent)) -
        cpp_int(x.digits) * PowerOfTen(static_cast<std::uint64_t>(x.exponent - exponent));
    Decimal result{false, DecimalText(difference), exponent};
    const std::size_t last = result.digits.find_last_not_of('0');
    if (last == std::string::npos) return {};
    result.exponent += static_cast<std::int64_t>(result.digits.size() - 1 - last);
    result.digits.resize(last + 1);
    return result;
}

Bounds CriticalValueBounds(const Decimal& percent, int bits) {
    // The tail (100 - level)/200 and c = level/200 = 1/2 - tail as doubles: for the first guess,
    // and for the bits that G needs beyond those of z, below the tail's and, for a small level,
    // below z's.
    const double c = ToDouble(percent) / 200.0;
    const bool nearHundred =
        static_cast<std::int64_t>(percent.digits.size()) + percent.exponent >= 1;
    const double tail = nearHundred ? ToDouble(HundredMinus(percent)) / 200.0 : 0.5 - c;
    const double guess = FirstGuess(tail, c);
    int extra = 16;
    int e = 0;
    std::frexp(tail, &e);
    extra += std::max(0, 1 - e);
    std::frexp(guess, &e);
    extra += std::max(0, 1 - e);
    const int w = bits + extra + 16;
    const Bounds target = Divide(Magnitude(View(percent), w + 8), Exactly(Integer(200)), w + 8);
    const Bounds rootTwoPi = RootTwoPi(w + 16);

    // Newton's steps, each about doubling the bits that are right, from the nine of the guess.
    BigFloat z = FromDouble(guess);
    for (int right = 28; right < bits + 8; right *= 2) {
        const int precision = std::min(w, 2 * right + extra + 16);
        const Mass mass = CentralMass(z, precision, rootTwoPi);
        const Bounds step =
            Divide(Subtract(target, mass.central, precision), mass.density, precision);
        z = velmora::Add(z, Midpoint(step.lo, step.hi, precision), precision, kDown);
    }
    // The bounds: G below the target at z - delta and above it at z + delta, with delta widened
    // until the evaluations tell them apart. G(0) = 0 lies below any target.
    for (Wide slack = TopBit(z) - bits - 4;; slack += 4) {
        const BigFloat delta{1, slack};
        BigFloat below = velmora::Subtract(z, delta, w, kDown);
        if (Sign(below) < 0) below = Integer(0);
        const BigFloat above = velmora::Add(z, delta, w, kUp);
        if (Compare(CentralMass(below, w, rootTwoPi).central.hi, target.lo) < 0 &&
            Compare(CentralMass(above, w, rootTwoPi).central.lo, target.hi) > 0) {
            return {below, above};
        }
    }
}

}  // namespace velmora
