#include "engine/correction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/binary.h"
#include "engine/arithmetic.h"
#include "engine/decimal_view.h"
#include "engine/double_double.h"
#include "engine/exact_correction.h"
#include "engine/extended.h"
#include "engine/number_text.h"

namespace velmora {

namespace {

using base::Pow2;
using base::Scale;

constexpr std::string_view kMessages[] = {
    "Please enter an estimate of the standard deviation of the predictor test in the population "
    "(unrestricted)",
    "Please enter the obtained standard deviation of the predictor test in this sample",
    "Please enter the validity coefficient obtained in this sample",
    "Unrestricted standard deviation must be > 0.00",
    "Obtained standard deviation must be > 0.00",
    "Obtained validity coefficient must range from -1.00 to +1.00",
};

CorrectionOutcome Failure(std::string_view message, FormControl field) {
    CorrectionOutcome outcome;
    outcome.message = message;
    outcome.field = field;
    return outcome;
}

CorrectionOutcome Failure(int rule, FormControl field) {
    return Failure(RuleMessage(rule), field);
}

// 1 - t^2 for 0 < t < 1. From t >= 2^-0.5 on, 1 - hi(t^2) is exact, so even the deep cancellation
// near t = 1 leaves only the rounding of the final sum.
DD OneMinusSquare(double t) {
    if (t < 0x1p-480) return {1.0, -(t * t)};
    const DD p = TwoSquare(t);
    const DD s = TwoSum(1.0, -p.hi);
    const DD a = TwoSum(s.hi, -p.lo);
    return QuickTwoSum(a.hi, a.lo + s.lo);
}

constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;

struct Decomposed {
    double mantissa;  // in [1, 2)
    int exponent;
};

// x = mantissa * 2^exponent for a finite x > 0, subnormals included.
Decomposed Decompose(double x) {
    auto bits = std::bit_cast<std::uint64_t>(x);
    int biased = static_cast<int>(bits >> 52);
    int shift = 0;
    if (biased == 0) {
        bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
        biased = static_cast<int>(bits >> 52);
        shift = 54;
    }
    return {std::bit_cast<double>((bits & kFractionBits) | (std::uint64_t{1023} << 52)),
            biased - 1023 - shift};
}

// Rules 4 to 6, judged on the doubles Val gives, then the limit on digits; the literal order of
// the doubles when they pass.
[[gnu::always_inline]] inline CorrectionValue Check(const DecimalView& S, const DecimalView& s,
                                                    const DecimalView& r) {
    const double Sv = ToDoubleInPlace(S);
    const double sv = ToDoubleInPlace(s);
    const double rv = ToDoubleInPlace(r);
    if (!(Sv > 0.0)) return {false, RuleMessage(4), FormControl::RxxFld};
    if (!(sv > 0.0)) return {false, RuleMessage(5), FormControl::RyyFld};
    if (rv < -1.0 || rv > 1.0) return {false, RuleMessage(6), FormControl::RxyFld};
    if (S.Length() > kMaxSignificantDigits || s.Length() > kMaxSignificantDigits ||
        r.Length() > kMaxSignificantDigits) {
        const FormControl field = S.Length() > kMaxSignificantDigits   ? FormControl::RxxFld
                                  : s.Length() > kMaxSignificantDigits ? FormControl::RyyFld
                                                                       : FormControl::RxyFld;
        return {false, DigitLimitMessage(field), field};
    }
    return {true, {}, FormControl::RxxFld, LiteralCorrection(Sv, sv, rv)};
}

}  // namespace

CorrectionOutcome CorrectViews(const DecimalView& S, const DecimalView& s, const DecimalView& r) {
    const CorrectionValue checked = Check(S, s, r);
    if (!checked.ok) return Failure(checked.message, checked.field);
    ExactCorrection R = CorrectExactly(S, s, r, checked.value);
    return {true, {}, FormControl::RxxFld, R.value, std::move(R.text)};
}

CorrectionValue CorrectViewsValue(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                                  std::string* text) {
    CorrectionValue checked = Check(S, s, r);
    if (!checked.ok) return checked;
    if (!text) {
        checked.value = CorrectExactlyValue(S, s, r, checked.value);
        return checked;
    }
    ExactCorrection R = CorrectExactly(S, s, r, checked.value);
    checked.value = R.value;
    *text = std::move(R.text);
    return checked;
}

// The literal order loses accuracy in two places: S^2 and s^2 overflow or underflow for extreme
// inputs, and 1 - r^2 cancels when |r| is close to 1 while S/s is small. Its result is kept bit
// for bit whenever it lies within 4 ulp of the exact value and no further from 0 than 1, which a
// correlation never is; otherwise the exact value, found with about 100 bits and with the
// exponents of S, s and r held apart so nothing overflows, is returned rounded to double.
//
// With t = |r| and mantissas in [1, 2): S = Sm 2^eS, s = sm 2^es, t = tm 2^et, m = et + eS - es,
//   R = sign(r) V 2^m,  V = P / sqrt(Q + P^2 4^m),  P = tm Sm,  Q = sm^2 (1 - t^2).
double CorrectValidity(double S, double s, double r) {
    const double literal = LiteralCorrection(S, s, r);
    const double t = std::fabs(r);
    if (!(S > 0.0 && s > 0.0 && t <= 1.0) || std::isinf(S) || std::isinf(s)) return literal;

    const double sign = std::copysign(1.0, r);
    const double signedLiteral = sign * literal;
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();

    if (t == 0.0) return std::fabs(literal) <= 4 * kTiny ? literal : r;
    if (t == 1.0) {
        // The exact value is sign(r); ulp(1) is 2^-52.
        return signedLiteral >= 1.0 - 0x1p-50 && signedLiteral <= 1.0 ? literal : sign;
    }

    const Decomposed Sd = Decompose(S);
    const Decomposed sd = Decompose(s);
    const Decomposed td = Decompose(t);
    const int m = td.exponent + Sd.exponent - sd.exponent;

    if (m >= 60) {
        // P^2 4^m exceeds Q by more than 2^118: the exact value is sign(r)(1 - e), 0 < e < 2^-118,
        // whose ulp is 2^-53.
        return signedLiteral >= 1.0 - 0x1p-51 && signedLiteral <= 1.0 ? literal : sign;
    }
    if (m < -1200) {
        // The exact value is sign(r) e with 0 < e < 2^-1100, far below the smallest subnormal.
        return signedLiteral >= -3 * kTiny && signedLiteral <= 4 * kTiny ? literal
                                                                         : std::copysign(0.0, r);
    }

    const DD P = TwoProd(td.mantissa, Sd.mantissa);
    DD D = Mul(TwoSquare(sd.mantissa), OneMinusSquare(t));
    if (m >= -120) {
        // Below that, P^2 4^m is less than 2^-180 of Q and drops out.
        const DD P2 = Mul(P, P);
        const double scale = Pow2(2 * m);
        D = AddPositive(D, {P2.hi * scale, P2.lo * scale});
    }
    const DD V = Div(P, SqrtDD(D));

    int exponentV = static_cast<int>(std::bit_cast<std::uint64_t>(V.hi) >> 52) - 1023;
    if ((std::bit_cast<std::uint64_t>(V.hi) & kFractionBits) == 0 && V.lo < 0) --exponentV;
    // |R| < 1 whenever |r| < 1, even where the rounded V 2^m reaches 1.
    if (exponentV + m >= 0) exponentV = -1 - m;
    const int ulpExponent = std::max(exponentV - 52, -1074 - m);
    const double bound = Pow2(ulpExponent + 2);

    // Compared in units of 2^m, where the scaling of the literal is exact. The margin of 2^-95
    // relative covers the error of V, so a literal right at the limit is kept.
    const double difference = (Scale(signedLiteral, -m) - V.hi) - V.lo;
    if (std::fabs(difference) <= bound + V.hi * 0x1p-95 && signedLiteral <= 1.0) return literal;
    return sign * Scale(V.hi, m);
}

std::string_view RuleMessage(int rule) {
    if (rule < 1 || rule > kRuleCount) return {};
    return kMessages[rule - 1];
}

std::string_view DigitLimitMessage(FormControl field) {
    switch (field) {
        case FormControl::RxxFld:
            return "Unrestricted standard deviation must have at most 1,000 significant digits";
        case FormControl::RyyFld:
            return "Obtained standard deviation must have at most 1,000 significant digits";
        case FormControl::RxyFld:
            return "Obtained validity coefficient must have at most 1,000 significant digits";
        default:
            return {};
    }
}

std::string FormatResult(double R) {
    return Format(R, ".0000");
}

CorrectionOutcome EvaluateCorrection(std::string_view rxxText, std::string_view ryyText,
                                     std::string_view rxyText) {
    if (rxxText.empty()) return Failure(1, FormControl::RxxFld);
    if (ryyText.empty()) return Failure(2, FormControl::RyyFld);
    if (rxyText.empty()) return Failure(3, FormControl::RxyFld);

    // Each text is read once, into the number exactly as typed; the double Val gives comes from it.
    return CorrectViews(Scan(rxxText), Scan(ryyText), Scan(rxyText));
}

CorrectionOutcome CorrectNumbers(const Decimal& S, const Decimal& s, const Decimal& r) {
    return CorrectViews(View(S), View(s), View(r));
}

}  // namespace velmora
