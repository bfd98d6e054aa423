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

// Both approximations of |R| below are within 32 u^2 = 2^-101 of it, relative (the chains of
// double-double steps add up to that); every decision allows 2^-96.
constexpr double kEta = 0x1p-96;

constexpr double kTiny = std::numeric_limits<double>::denorm_min();

Wide Length(const DecimalView& number) {
    return static_cast<Wide>(number.Length());
}

// |R| ~ (v.hi + v.lo) 2^e, v.hi in [1, 2), within kEta relative.
struct Approx {
    DD v;
    std::int64_t e;
};

Approx Normalize(DD x, std::int64_t e) {
    const int exponent =
        static_cast<int>((std::bit_cast<std::uint64_t>(x.hi) >> 52) & 0x7FF) - 1023;
    const double scale = Pow2(-exponent);
    return {{x.hi * scale, x.lo * scale}, e + exponent};
}

// |R| / 2^q as a double-double; parts far below the doubles' range become zero.
DD Scaled(const Approx& R, std::int64_t q) {
    return {Scale(R.v.hi, R.e - q), Scale(R.v.lo, R.e - q)};
}

cpp_int PowerOfTen(Wide n) {
    return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(n));
}

// (x / 2^shift) truncated, below 2^111, as a double-double within 2^-104 relative.
DD Leading(const cpp_int& x, std::int64_t shift) {
    const cpp_int y = shift >= 0 ? cpp_int(x >> static_cast<unsigned>(shift))
                                 : cpp_int(x << static_cast<unsigned>(-shift));
    const auto top = static_cast<std::uint64_t>(y >> 58);
    const auto rest = static_cast<std::uint64_t>(y & ((cpp_int(1) << 58) - 1));
    return QuickTwoSum(static_cast<double>(top) * 0x1p58, static_cast<double>(rest));
}

// A positive decimal as the integer of its digits, their count (or a bound on it) and a power of
// ten.
struct BigDecimal {
    cpp_int digits;
    Wide length;
    Wide exponent;
};

// The integer of a digit string. Its halves are joined by one multiplication, so that a long
// string costs about as much as a multiplication of its size rather than the square of its size.
cpp_int IntegerOf(std::string_view digits) {
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string_view::npos) return 0;
    digits.remove_prefix(lead);  // a leading zero would make the text octal to cpp_int
    if (digits.size() <= 2000) return cpp_int(std::string(digits));
    const std::size_t low = digits.size() / 2;
    return IntegerOf(digits.substr(0, digits.size() - low)) * PowerOfTen(low) +
           IntegerOf(digits.substr(digits.size() - low));
}

BigDecimal Whole(const DecimalView& number) {
    if (number.Length() <= 19) return {number.integer, Length(number), number.exponent};
    return {IntegerOf(number.Digits()), Length(number), number.exponent};
}

// The first `keep` digits, raised by one unit in their last place when `up`: a bound below or
// above the number.
BigDecimal Cut(const DecimalView& number, std::size_t keep, bool up) {
    if (number.Length() <= keep) return Whole(number);
    std::string digits(number.head.substr(0, keep));
    if (digits.size() < keep) digits += number.tail.substr(0, keep - digits.size());
    BigDecimal cut{IntegerOf(digits), static_cast<Wide>(keep) + up,
                   number.exponent + Length(number) - static_cast<Wide>(keep)};
    if (up) ++cut.digits;
    return cut;
}

// R^2 = n / d exactly, for t = a 10^-K < 1, S = b 10^beta, s = d 10^delta:
//   R^2 = (ab)^2 10^2g / ((10^2K - a^2) d^2 + (ab)^2 10^2g),  g = beta - delta.
// Where t is so small that u = 1 - t^2 differs from 1 by less than any comparison made here can
// see, u is taken as 1 (and g becomes h = g - K), so that 10^2K is never built, and R lies just
// above sqrt(n / d). With u = 1, (ab)^2 10^2h and d^2 10^-2h have below `bits` bits; taking u as 1
// moves R^2 up by less than 2 t^2 < 2 10^(2 (la - K)), while R^2 differs from the square of any
// number it is compared with (a quotient whose denominator is below 2^1130: 20000, or a power of
// two no smaller than the least double's quantum over 2^53) by at least 2^-(bits + 2261) unless
// the two are equal. So when 10^(2 (K - la)) > 2^(bits + 2270), no comparison can tell R from
// that value but by its lying above.
class ExactSquare {
  public:
    ExactSquare(const BigDecimal& t, const BigDecimal& S, const BigDecimal& s) {
        const cpp_int ab = t.digits * S.digits;
        const cpp_int ab2 = ab * ab;
        cpp_int rest = s.digits * s.digits;
        Wide g = S.exponent - s.exponent;
        const Wide h = g + t.exponent;
        const Wide bits = 7 * (t.length + S.length + s.length + (h < 0 ? -h : h)) + 8;
        justAbove_ = 6 * (-t.exponent - t.length) >= bits + 2270;
        if (justAbove_) {
            g = h;
        } else {
            rest *= PowerOfTen(-2 * t.exponent) - t.digits * t.digits;
        }
        // R^2 = ab2 10^2g / (rest + ab2 10^2g), the power of ten moved to whichever side keeps
        // everything an integer.
        if (g >= 0) {
            n_ = ab2 * PowerOfTen(2 * g);
            d_ = rest + n_;
        } else {
            n_ = ab2;
            d_ = rest * PowerOfTen(-2 * g) + n_;
        }
    }

    // sign(R - num / den) for num >= 0 and den > 0.
    int Compare(const cpp_int& num, const cpp_int& den) const {
        const cpp_int left = n_ * den * den;
        const int order = left.compare(cpp_int(num * num * d_));
        if (order == 0) return justAbove_ ? 1 : 0;
        return order > 0 ? 1 : -1;
    }

    // Both parts cut to their leading 110 bits or so, divided and rooted: within 2^-101.
    Approx Approximate() const {
        auto sn = static_cast<std::int64_t>(boost::multiprecision::msb(n_)) - 109;
        const auto sd = static_cast<std::int64_t>(boost::multiprecision::msb(d_)) - 109;
        if ((sn - sd) % 2 != 0) --sn;
        return Normalize(SqrtDD(Div(Leading(n_, sn), Leading(d_, sd))), (sn - sd) / 2);
    }

  private:
    cpp_int n_;
    cpp_int d_;
    bool justAbove_ = false;
};

// R exactly, for comparisons. Numbers with long digit strings are first cut to 40 leading digits,
// which bound R from below and above within about 10^-38 (R grows with S and with t, and falls
// with s); only a comparison with a number that close to R needs all the digits as integers. For
// t the digits kept go 40 past its leading nines, so that 1 - t^2 is bounded as closely.
class ExactR {
  public:
    ExactR(const DecimalView& t, const DecimalView& S, const DecimalView& s) : t_(t), S_(S), s_(s) {
        constexpr std::size_t kKept = 40;
        std::size_t nines = 0;
        if (Length(t) == -t.exponent) {
            const std::string_view leading = t.head.empty() ? t.tail : t.head;
            nines = std::min(leading.find_first_not_of('9'), leading.size());
        }
        const std::size_t keepT = nines + kKept;
        if (t.Length() > keepT || S.Length() > kKept || s.Length() > kKept) {
            lower_.emplace(Cut(t, keepT, false), Cut(S, kKept, false), Cut(s, kKept, true));
            upper_.emplace(Cut(t, keepT, true), Cut(S, kKept, true), Cut(s, kKept, false));
        }
    }

    // sign(R - num / den) for num >= 0 and den > 0. Cut digits make the bounds strict.
    int Compare(const cpp_int& num, const cpp_int& den) {
        if (lower_) {
            if (lower_->Compare(num, den) >= 0) return 1;
            if (upper_->Compare(num, den) <= 0) return -1;
        }
        return Whole().Compare(num, den);
    }

    // sign(R - m 2^x).
    int Compare(const cpp_int& m, std::int64_t x) {
        if (m <= 0) return 1;
        if (x >= 0) return Compare(cpp_int(m << static_cast<unsigned>(x)), cpp_int(1));
        return Compare(m, cpp_int(cpp_int(1) << static_cast<unsigned>(-x)));
    }

    // Within 2^-101 of R, or of its lower bound, which is within 10^-38 of R.
    Approx Approximate() { return lower_ ? lower_->Approximate() : Whole().Approximate(); }

  private:
    const ExactSquare& Whole() {
        if (!whole_) whole_.emplace(velmora::Whole(t_), velmora::Whole(S_), velmora::Whole(s_));
        return *whole_;
    }

    const DecimalView& t_;
    const DecimalView& S_;
    const DecimalView& s_;
    std::optional<ExactSquare> lower_;
    std::optional<ExactSquare> upper_;
    std::optional<ExactSquare> whole_;
};

// The integer of at most 15 digits, exact in a double.
std::optional<double> SmallInteger(const DecimalView& number) {
    if (number.Length() > 15) return std::nullopt;
    return static_cast<double>(static_cast<std::int64_t>(number.integer));
}

// |R| from the digits in double-double, for digit strings of at most 15 digits, K <= 15 and
// |g| <= 22, which covers every typed input: a, b, d, 10^K - a, 10^K + a and the powers of ten
// are exact doubles, their products exact double-doubles, and the chain of at most ten further
// steps stays within 32 u^2 of |R| (P 3, P^2 14, M 14, P^2 + M 18, its root 13, the quotient 32).
std::optional<Approx> Quick(const DecimalView& t, const DecimalView& S, const DecimalView& s) {
    const Wide k = -t.exponent;
    const Wide g = S.exponent - s.exponent;
    if (k > 15 || g < -22 || g > 22) return std::nullopt;
    const std::optional<double> a = SmallInteger(t);
    const std::optional<double> b = SmallInteger(S);
    const std::optional<double> d = SmallInteger(s);
    if (!a || !b || !d) return std::nullopt;

    const double A = kPowersOfTen[static_cast<int>(k)];
    const DD ab = TwoProd(*a, *b);
    const DD P = g > 0 ? MulDouble(ab, kPowersOfTen[static_cast<int>(g)]) : ab;
    DD M = Mul(TwoProd(A - *a, A + *a), TwoSquare(*d));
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
    // |R|, else the double nearest |R|; nullopt stands for L.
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

ExactCorrection CorrectExactly(const DecimalView& S, const DecimalView& s, const DecimalView& t,
                               double literal) {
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
        keep = L >= 1.0 - 0x1p-50 && L <= 1.0 + 0x1p-50;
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
                keep = L >= 1.0 - 0x1p-51 && L <= 1.0 + 0x1p-52;
                break;
            case Regime::kBetween: {
                if (!R) R = decider.Exact().Approximate();
                units = decider.Units(*R);
                const std::optional<double> value = decider.Value(*R, L);
                keep = !value;
                if (value) magnitude = *value;
                break;
            }
        }
    }
    return {keep ? literal : (negative ? -magnitude : magnitude), Text(negative, units)};
}

}  // namespace velmora
