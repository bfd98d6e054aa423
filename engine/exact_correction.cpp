#include "engine/exact_correction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include "base/binary.h"
#include "engine/big_integer.h"
#include "engine/decimal_view.h"
#include "engine/double_double.h"
#include "engine/exact_r.h"
#include "engine/extended.h"

// Everything here works on |R|; the sign of r is put back at the end. With t = |r| = a 10^-K,
// S = b 10^beta, s = d 10^delta (a, b, d the digit strings as integers):
//   R^2 = y^2 / (u + y^2),  y = t S/s = (ab/d) 10^h,  h = beta - delta - K,  u = 1 - t^2,
// and multiplied out,
//   R^2 = (ab)^2 10^2g / ((10^2K - a^2) d^2 + (ab)^2 10^2g),  g = beta - delta.
// A cheap approximation of |R| with a proven relative error bound settles the rounding of nearly
// every input; only where |R| lies within that bound of a rounding boundary does exact integer
// arithmetic on R^2 decide.
namespace velmora {

namespace {

using base::Pow2;
using base::Scale;
using boost::multiprecision::cpp_int;
using exact::Approx;
using exact::ExactR;
using exact::Length;
using exact::Normalize;

// The approximations of |R| below are within 32 u^2 = 2^-101 of it, relative, and within 306 u^2
// < 2^-97 where S/s has a power of ten beyond the doubles' (the chains of double-double steps add
// up to that); every decision allows 2^-96.
constexpr double kEta = 0x1p-96;

constexpr double kTiny = std::numeric_limits<double>::denorm_min();

// |R| / 2^q as a double-double; parts far below the doubles' range become zero.
DD Scaled(const Approx& R, std::int64_t q) {
    return {Scale(R.v.hi, R.e - q), Scale(R.v.lo, R.e - q)};
}

// The integer of at most 15 digits, exact in a double.
std::optional<double> SmallInteger(const DecimalView& number) {
    if (number.Length() > 15) return std::nullopt;
    return static_cast<double>(static_cast<std::int64_t>(number.integer));
}

// Y 10^g for |g| > 22, where 10^g is no double: 10^22 (an exact double) at a time, each step
// within 16u^2, the value kept near Y by the exact 2^73 (10^22 is about 2^73.08) and the powers
// of two gathered apart.
Approx TimesPowerOfTen(DD Y, Wide g) {
    std::int64_t e = 0;
    for (; g <= -22; g += 22, e -= 73) {
        const DD q = Div(Y, {kPowersOfTen[22], 0.0});
        Y = {q.hi * 0x1p73, q.lo * 0x1p73};
    }
    for (; g >= 22; g -= 22, e += 73) {
        const DD p = MulDouble(Y, kPowersOfTen[22]);
        Y = {p.hi * 0x1p-73, p.lo * 0x1p-73};
    }
    if (g < 0) Y = Div(Y, {kPowersOfTen[static_cast<int>(-g)], 0.0});
    if (g > 0) Y = MulDouble(Y, kPowersOfTen[static_cast<int>(g)]);
    return Normalize(Y, e);
}

// |R| = y / sqrt(1 + y^2) for y = Y 10^g, |g| > 22 and at most 340, where that lies between
// 2^-1100 and 2^300 (far beyond, Classify settles R). The factors of ten cost at most 16 steps
// of 16u^2, so y is within 24u^2 (Y) + 256u^2, and R, which moves by at most the relative error
// of y, within 306u^2 = 2^-97.7 with the last steps': inside the 2^-96 every decision allows.
// Below 2^-450, R is y to within y^2 / 2 < 2^-900, relative, and is taken as it is, its power of
// two apart, so that nothing underflows.
std::optional<Approx> WideRatio(DD Y, Wide g) {
    if (g < -340 || g > 340) return std::nullopt;
    const Approx y = TimesPowerOfTen(Y, g);
    if (y.e < -1100 || y.e > 300) return std::nullopt;
    if (y.e < -450) return y;
    const DD value = {Scale(y.v.hi, y.e), Scale(y.v.lo, y.e)};
    return Normalize(Div(value, SqrtDD(AddPositive({1.0, 0.0}, Square(value)))), 0);
}

// |R| from the digits in double-double, for digit strings of at most 15 digits, K <= 15 and
// |g| <= 22, which covers every typed input: a, b, d, 10^K - a, 10^K + a and the powers of ten
// are exact doubles, their products exact double-doubles, and the chain of at most ten further
// steps stays within 32 u^2 of |R| (P 3, P^2 14, M 14, P^2 + M 18, its root 13, the quotient 32).
// For |g| beyond 22, through y = (ab / sqrt(M)) 10^g (ab exact, M 8u^2, its root 8u^2, the
// quotient 24u^2) and WideRatio.
[[gnu::always_inline]] inline std::optional<Approx> Quick(const DecimalView& t,
                                                          const DecimalView& S,
                                                          const DecimalView& s) {
    const Wide k = -t.exponent;
    const Wide g = S.exponent - s.exponent;
    if (k > 15) return std::nullopt;
    const std::optional<double> a = SmallInteger(t);
    const std::optional<double> b = SmallInteger(S);
    const std::optional<double> d = SmallInteger(s);
    if (!a || !b || !d) return std::nullopt;

    const double A = kPowersOfTen[static_cast<int>(k)];
    const DD ab = TwoProd(*a, *b);
    DD M = Mul(TwoProd(A - *a, A + *a), TwoSquare(*d));
    if (g < -22 || g > 22) return WideRatio(Div(ab, SqrtDD(M)), g);
    const DD P = g > 0 ? MulDouble(ab, kPowersOfTen[static_cast<int>(g)]) : ab;
    if (g < 0 && g >= -11) {
        M = MulDouble(M, kPowersOfTen[static_cast<int>(-2 * g)]);
    } else if (g < 0) {
        const double p = kPowersOfTen[static_cast<int>(-g)];
        M = MulDouble(MulDouble(M, p), p);
    }
    return Normalize(Div(P, SqrtDD(AddPositive(M, Mul(P, P)))), 0);
}

enum class Regime { kTiny, kNearOne, kBetween };

// Sorts out, from digit counts and exponents alone, the |R| that are far below the doubles or
// within 10^-200 of 1, so that no power of ten with a huge exponent is ever built: between those,
// |h| is at most about 405 + 2 la + lb + ld.
Regime Classify(const DecimalView& t, const DecimalView& S, const DecimalView& s) {
    const Wide la = Length(t);
    const Wide lb = Length(S);
    const Wide ld = Length(s);
    const Wide h = S.exponent - s.exponent + t.exponent;
    // 10^ylo < y < 10^(ylo + 3).
    const Wide ylo = la + lb - ld - 2 + h;
    // u > 10^-(la + 1): either t < 0.1, or K <= la and u >= 1 - t >= 10^-K. So
    // |R| < y / sqrt(u) < 10^-400.
    if (2 * (ylo + 3) + la + 1 <= -800) return Regime::kTiny;
    // 1 - |R| < u / (2 y^2) < 10^-200.
    if (ylo >= 100) return Regime::kNearOne;
    return Regime::kBetween;
}

// The unit in the last place of a double at a value in [2^E, 2^(E+1)).
std::int64_t Quantum(std::int64_t E) {
    return std::max<std::int64_t>(E - 52, -1074);
}

enum class Verdict { kNo, kYes, kUnsure };

// m 2^x, exactly a finite double.
struct Dyadic {
    cpp_int m;
    std::int64_t x;
};

Dyadic AsDyadic(double value) {
    if (value == 0.0) return {0, 0};
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    return {static_cast<std::int64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

// value + sign 2^p exactly.
Dyadic Shifted(double value, int sign, std::int64_t p) {
    Dyadic sum = AsDyadic(value);
    if (sum.m == 0) sum.x = p;
    const std::int64_t base = std::min(sum.x, p);
    sum.m <<= static_cast<unsigned>(sum.x - base);
    sum.m += sign * (cpp_int(1) << static_cast<unsigned>(p - base));
    sum.x = base;
    return sum;
}

// The decisions for 0 < |R| < 1, each taken on the approximation where it is clear by more than
// its error, otherwise exactly, by integers built on first need.
class Decider {
  public:
    Decider(const DecimalView& t, const DecimalView& S, const DecimalView& s)
        : t_(t), S_(S), s_(s) {}

    ExactR& Exact() {
        if (!exact_) exact_.emplace(t_, S_, s_);
        return *exact_;
    }

    // round(10^4 |R|), halves away from zero.
    int Units(const Approx& R) {
        if (R.e < -15) return 0;  // |R| < 2^-14, below the first boundary 0.00005
        const double scale = Pow2(R.e);
        const DD x = {R.v.hi * scale, R.v.lo * scale};
        // z = 10^4 |R| + 1/2; its integer part is the answer, and every boundary an integer.
        const DD p = TwoProd(x.hi, 1e4);
        const DD z = TwoSum(p.hi, 0.5);
        const double low = z.lo + (p.lo + x.lo * 1e4);
        const double n = static_cast<double>(static_cast<int>(z.hi));  // z > 0
        // z - n and z - (n + 1), each accurate to its own size.
        const double below = (z.hi - n) + low;
        const double above = ((z.hi - n) - 1.0) + low;
        double whole = n;
        double boundary = n;
        double distance = below;
        if (below < 0.0) {
            whole = n - 1.0;
            distance = -below;
        } else if (above >= 0.0) {
            whole = n + 1.0;
            boundary = n + 1.0;
            distance = above;
        } else if (-above < below) {
            boundary = n + 1.0;
            distance = -above;
        }
        if (distance > 2 * kEta * z.hi) return static_cast<int>(whole);
        // |R| against (boundary - 1/2) / 10^4.
        const auto B = static_cast<int>(boundary);
        return Exact().Compare(cpp_int(2 * B - 1), cpp_int(20000)) >= 0 ? B : B - 1;
    }

    // The double for |R|: L (the literal with r's sign taken off) where it lies within 4 ulp of
    // |R| and no further from 0 than 1, else the double nearest |R|; nullopt stands for L.
    std::optional<double> Value(const Approx& R, double L) {
        // floor(log2 |R|), which the approximation gives unless |R| lies that close to a power of
        // two 2^P; then it is P - 1 or P. |R| < 1 rules out 0.
        std::int64_t E = std::min<std::int64_t>(R.v.hi == 1.0 && R.v.lo < 0.0 ? R.e - 1 : R.e, -1);
        std::int64_t P = 0;
        if (std::fabs((R.v.hi - 1.0) + R.v.lo) <= 4 * kEta) P = R.e;
        if ((2.0 - R.v.hi) - R.v.lo <= 4 * kEta) P = R.e + 1;
        // Below 2^-1021 both candidates have the same quantum, the least one.
        const bool nearPower = P < 0 && P >= -1021;

        std::int64_t q = Quantum(E);
        DD scaled = Scaled(R, q);
        Verdict verdict = Within(scaled, L, q);
        if (nearPower) {
            const Verdict below = Within(Scaled(R, Quantum(P - 1)), L, Quantum(P - 1));
            if (below == Within(Scaled(R, Quantum(P)), L, Quantum(P)) &&
                below != Verdict::kUnsure) {
                verdict = below;
            } else {
                E = Exact().Compare(cpp_int(1), P) >= 0 ? P : P - 1;
                q = Quantum(E);
                scaled = Scaled(R, q);
                verdict = Within(scaled, L, q);
            }
        }
        // A correlation is never beyond 1 in magnitude, however close the literal is.
        if (L > 1.0) return Nearest(scaled, q);
        if (verdict == Verdict::kUnsure) {
            const Dyadic low = Shifted(L, -1, q + 2);
            const Dyadic high = Shifted(L, 1, q + 2);
            const bool inside =
                Exact().Compare(low.m, low.x) >= 0 && Exact().Compare(high.m, high.x) <= 0;
            verdict = inside ? Verdict::kYes : Verdict::kNo;
        }
        if (verdict == Verdict::kYes) return std::nullopt;
        return Nearest(scaled, q);
    }

  private:
    // Whether L lies within 4 units of 2^q of |R|, judged on the approximation r = |R| / 2^q.
    static Verdict Within(DD r, double L, std::int64_t q) {
        const double l = Scale(L, -q);
        if (!std::isfinite(l)) return Verdict::kNo;
        const double difference = (l - r.hi) - r.lo;
        const double size = std::fabs(difference);
        const double slack = 2 * kEta * r.hi + size * 0x1p-52 + 0x1p-900;
        if (size <= 4.0 - slack) return Verdict::kYes;
        if (size >= 4.0 + slack) return Verdict::kNo;
        return Verdict::kUnsure;
    }

    // The multiple of 2^q nearest |R| (w = |R| / 2^q approximately), an exact midpoint going to
    // the even multiple. When E is off by one next to a power of two, 2^q is the quantum on one
    // side of it, and the nearest double, within far less than either quantum of that power, is
    // the power itself either way.
    double Nearest(DD w, std::int64_t q) {
        double n = static_cast<double>(static_cast<std::int64_t>(w.hi));  // w < 2^54
        double fraction = (w.hi - n) + w.lo;
        if (fraction < 0.0) {
            n -= 1.0;
            fraction += 1.0;
        } else if (fraction >= 1.0) {
            n += 1.0;
            fraction -= 1.0;
        }
        const double slack = 2 * kEta * w.hi + 0x1p-52 + 0x1p-900;
        if (std::fabs(fraction - 0.5) > slack) {
            if (fraction > 0.5) n += 1.0;
        } else {
            const auto whole = static_cast<std::int64_t>(n);
            const int side = Exact().Compare(cpp_int(2 * whole + 1), q - 1);
            if (side > 0 || (side == 0 && whole % 2 != 0)) n += 1.0;
        }
        return Scale(n, q);
    }

    const DecimalView& t_;
    const DecimalView& S_;
    const DecimalView& s_;
    std::optional<ExactR> exact_;
};

std::string Text(bool negative, int units) {
    if (units >= 10000) return negative ? "-1.0000" : "1.0000";
    char text[] = {'-', '.', '0', '0', '0', '0'};
    const auto digits = static_cast<unsigned>(units);
    text[2] = static_cast<char>('0' + digits / 1000);
    text[3] = static_cast<char>('0' + digits / 100 % 10);
    text[4] = static_cast<char>('0' + digits / 10 % 10);
    text[5] = static_cast<char>('0' + digits % 10);
    const bool minus = negative && units > 0;
    return std::string(text + !minus, text + sizeof text);
}

}  // namespace

namespace {

// Whether L, within [-1, 1], lies within 4 ulp of |R| by more than the approximation's error: for
// the commonest |R|, in [2^-1000, 1) and not within 2^-40 of a power of two, where the ulp is
// 2^(e - 52) for |R| ~ v 2^e, v in [1, 2). Where this is false, Value decides.
bool ClearlyWithinFourUlp(const Approx& R, double L) {
    if (!(L <= 1.0) || R.e < -1000 || R.e > -1) return false;
    if (!(R.v.hi > 1.0 + 0x1p-40 && R.v.hi < 2.0 - 0x1p-40)) return false;
    const double difference = (L * Pow2(-R.e) - R.v.hi) - R.v.lo;
    return std::fabs(difference) <= 3.5 * 0x1p-52;
}

// |R|'s double (nullopt for the literal's) and, when asked for, its four-decimal units.
struct Decision {
    double value;
    int units;
};

Decision Decide(const DecimalView& S, const DecimalView& s, const DecimalView& t, double literal,
                bool withText) {
    const bool negative = t.negative;
    const double L = negative ? -literal : literal;

    int units = 0;
    double magnitude = 0.0;
    bool keep = false;
    if (t.Length() == 0) {
        // R = 0 exactly; the unit in the last place at 0 is the smallest subnormal.
        keep = std::fabs(L) <= 4 * kTiny;
    } else if (Length(t) + t.exponent >= 1) {
        // t = 1 exactly, or beyond it by less than its double shows: R = 1, whose ulp is 2^-52.
        units = 10000;
        magnitude = 1.0;
        keep = L >= 1.0 - 0x1p-50 && L <= 1.0;
    } else if (!withText && extended::KeepsLiteral(t, S, s, L)) {
        keep = true;
    } else {
        std::optional<Approx> R = Quick(t, S, s);
        const Regime regime = R ? Regime::kBetween : Classify(t, S, s);
        Decider decider(t, S, s);
        switch (regime) {
            case Regime::kTiny:
                // |R| < 10^-400: within 4 ulp (4 smallest subnormals) of it lie -3 to 4 of them.
                keep = L >= -3 * kTiny && L <= 4 * kTiny;
                break;
            case Regime::kNearOne:
                // 1 - 10^-200 < |R| < 1, where the ulp is 2^-53 and the nearest double is 1.
                units = 10000;
                magnitude = 1.0;
                keep = L >= 1.0 - 0x1p-51 && L <= 1.0;
                break;
            case Regime::kBetween: {
                if (!R) R = decider.Exact().Approximate();
                if (withText) units = decider.Units(*R);
                if (ClearlyWithinFourUlp(*R, L)) {
                    keep = true;
                    break;
                }
                const std::optional<double> value = decider.Value(*R, L);
                keep = !value;
                if (value) magnitude = *value;
                break;
            }
        }
    }
    return {keep ? literal : (negative ? -magnitude : magnitude), units};
}

}  // namespace

ExactCorrection CorrectExactly(const DecimalView& S, const DecimalView& s, const DecimalView& t,
                               double literal) {
    const Decision decision = Decide(S, s, t, literal, true);
    return {decision.value, Text(t.negative, decision.units)};
}

double CorrectExactlyValue(const DecimalView& S, const DecimalView& s, const DecimalView& t,
                           double literal) {
    return Decide(S, s, t, literal, false).value;
}

}  // namespace velmora
