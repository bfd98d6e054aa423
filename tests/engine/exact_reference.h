#pragma once

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/engine/reference.h"

// The correction of decimal texts in exact rational arithmetic, written from the formula alone:
// each text read by the test's own rule into a fraction, R^2 as one fraction of integers, the four
// shown decimals found by integer comparisons, and R in binary128 for judging the double.
namespace velmora::test {

using BigInt = boost::multiprecision::cpp_int;

struct Fraction {
    BigInt num = 0;
    BigInt den = 1;
};

struct SignedFraction {
    bool negative = false;
    Fraction magnitude;
};

// The text's leading number: blanks, an optional minus, digits with at most one point and at
// least one digit in all; the first character that does not fit ends it. Without a digit it is 0.
inline SignedFraction ReadFraction(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return {};
    SignedFraction number;
    number.negative = text[i] == '-';
    if (number.negative) ++i;
    std::string digits;
    int decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
            decimals += point;
        } else {
            break;
        }
    }
    // A leading zero would make the string octal to cpp_int.
    const std::size_t lead = digits.find_first_not_of('0');
    number.magnitude.num = lead == std::string::npos ? BigInt(0) : BigInt(digits.substr(lead));
    number.magnitude.den = boost::multiprecision::pow(BigInt(10), static_cast<unsigned>(decimals));
    return number;
}

inline int Compare(const Fraction& a, const Fraction& b) {
    const BigInt left = a.num * b.den;
    const BigInt right = b.num * a.den;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// R^2 = t^2 x^2 / (1 - t^2 + t^2 x^2) with x = S/s and t = |r| <= 1, over one denominator:
// with S = Sn/Sd, s = sn/sd, t = tn/td,
//   R^2 = tn^2 Sn^2 sd^2 / ((td^2 - tn^2) Sd^2 sn^2 + tn^2 Sn^2 sd^2).
inline Fraction SquaredCorrection(const Fraction& S, const Fraction& s, const Fraction& t) {
    const BigInt top = t.num * S.num * s.den;
    const BigInt rest = (t.den * t.den - t.num * t.num) * S.den * S.den * s.num * s.num;
    return {top * top, rest + top * top};
}

// x ~ q 2^exponent with q below 2^113, q exact in binary128.
inline Quad Leading(const BigInt& x, long& exponent) {
    const long bits = static_cast<long>(boost::multiprecision::msb(x)) + 1;
    exponent = std::max(0L, bits - 113);
    const BigInt top = x >> static_cast<unsigned>(exponent);
    const auto high = static_cast<std::uint64_t>(top >> 64);
    const auto low = static_cast<std::uint64_t>(top & ((BigInt(1) << 64) - 1));
    return Quad(high) * Quad(0x1p64) + Quad(low);
}

// sqrt(f) within a few units of binary128's last place.
inline Quad Root(const Fraction& f) {
    if (f.num == 0) return 0;
    long en = 0;
    long ed = 0;
    Quad q = Leading(f.num, en) / Leading(f.den, ed);
    long e = en - ed;
    if (e % 2 != 0) {
        q *= 2;
        --e;
    }
    const Quad root = Scale(Sqrt(q), static_cast<int>(e / 2));
    // The root of a fraction below 1 is below 1, if only by far less than binary128 resolves
    // (R for |r| < 1 and S far above s): kept in the binade below 1, where the ulp is 2^-53.
    if (root >= 1 && f.num < f.den) return 1 - Quad(0x1p-113);
    return root;
}

// R rounded to four decimals, halves away from zero, as ".0000" shows it: k = floor(10^4 R + 1/2)
// = floor((m + 1) / 2) with m = floor(20000 R), the largest m with m^2 <= 20000^2 R^2.
inline std::string ExactDisplay(bool negative, const Fraction& R2) {
    const BigInt scaled = R2.num * 400000000;
    const auto fits = [&](long m) {
        BigInt square = m;
        square *= m;
        square *= R2.den;
        return square <= scaled;
    };
    long m = std::clamp(static_cast<long>(static_cast<double>(Root(R2)) * 20000), 0L, 20000L);
    while (m > 0 && !fits(m)) --m;
    while (fits(m + 1)) ++m;
    return Display(static_cast<std::uint64_t>((m + 1) / 2), negative);
}

// The correction of three texts as typed: the sign, its shown text and R in binary128. The rules
// pass on the doubles, so an r beyond 1 whose double is 1 counts as 1.
struct ExactOfTexts {
    bool negative = false;
    std::string text;
    Quad value = 0;
};

inline ExactOfTexts ExactCorrectionOf(std::string_view S, std::string_view s, std::string_view r) {
    const SignedFraction t = ReadFraction(r);
    Fraction magnitude = t.magnitude;
    if (Compare(magnitude, {1, 1}) > 0) magnitude = {1, 1};
    const Fraction R2 =
        SquaredCorrection(ReadFraction(S).magnitude, ReadFraction(s).magnitude, magnitude);
    const Quad root = Root(R2);
    return {t.negative, ExactDisplay(t.negative, R2), t.negative ? -root : root};
}

}  // namespace velmora::test
