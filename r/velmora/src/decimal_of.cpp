#include "decimal_of.h"

#include <R_ext/Utils.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace velmora::r {

namespace {

// R prints at most 15 significant digits, and reads any text of so many to within a unit in the
// last place of the nearest double.
constexpr int kPrintedDigits = 15;
constexpr double kPrintedLimit = 1e15;

// Every power of ten up to 10^22 is exact in a double.
constexpr std::array<double, 23> kExactPowers = [] {
    std::array<double, 23> powers{};
    double power = 1.0;
    for (double& p : powers) {
        p = power;
        power *= 10.0;
    }
    return powers;
}();

Decimal WithoutTrailingZeros(Decimal number) {
    const auto last = number.digits.find_last_not_of('0');
    if (last == std::string::npos) return {.negative = number.negative};
    number.exponent += static_cast<std::int64_t>(number.digits.size() - 1 - last);
    number.digits.resize(last + 1);
    return number;
}

// The decimal of at most 15 significant digits, with at most 22 after the point, that reads back
// to x, if there is one; typed numbers nearly always are. With k places, the only candidate is
// M = |x| 10^k rounded to an integer: a decimal M 10^-k that reads to x lies within half an ulp
// of it, so |x| 10^k, itself rounded, lies within 10^15 2^-53 + 2^-4 < 1/2 of M. M 10^-k reads
// to x exactly when the one rounding of M / 10^k (both exact) gives x. Fewer places mean fewer
// digits, and at most one decimal of 15 digits lies within an ulp of x, so the first k found
// gives the shortest text.
bool ShortDecimal(double x, Decimal& number) {
    const double magnitude = std::fabs(x);
    if (magnitude * kExactPowers.back() < 1.0) return false;  // no digit within 22 places
    for (std::size_t k = 0; k < kExactPowers.size(); ++k) {
        const double scaled = std::nearbyint(magnitude * kExactPowers[k]);
        if (scaled >= kPrintedLimit) return false;
        if (scaled / kExactPowers[k] != magnitude) continue;
        auto digits = static_cast<std::uint64_t>(scaled);
        number.negative = std::signbit(x);
        number.exponent = -static_cast<std::int64_t>(k);
        for (; digits % 10 == 0; digits /= 10) ++number.exponent;
        std::array<char, kPrintedDigits> text;
        char* first = text.data() + text.size();
        for (; digits != 0; digits /= 10) *--first = static_cast<char>('0' + digits % 10);
        number.digits.assign(first, text.data() + text.size());
        return true;
    }
    return false;
}

// A number in scientific notation as std::to_chars writes it: [-]d[.ddd]e(+|-)dd.
Decimal FromScientific(const char* p, const char* end) {
    Decimal number;
    number.negative = *p == '-';
    if (number.negative) ++p;
    std::int64_t fractionDigits = -1;  // the digit before the point is not a fraction digit
    for (; *p != 'e'; ++p) {
        if (*p == '.') continue;
        number.digits.push_back(*p);
        ++fractionDigits;
    }
    ++p;
    const bool negativeExponent = *p == '-';
    std::int64_t exponent = 0;
    for (++p; p != end; ++p) exponent = exponent * 10 + (*p - '0');
    number.exponent = (negativeExponent ? -exponent : exponent) - fractionDigits;
    return WithoutTrailingZeros(std::move(number));
}

}  // namespace

Decimal AsTyped(double x) {
    Decimal typed;
    if (x == 0.0) {
        typed.negative = std::signbit(x);
        return typed;
    }
    if (ShortDecimal(x, typed)) return typed;

    std::array<char, 40> text;
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::scientific).ptr;
    typed = FromScientific(text.data(), end);
    if (typed.digits.size() <= kPrintedDigits) return typed;

    char* printedEnd = std::to_chars(text.data(), text.data() + text.size() - 1, x,
                                     std::chars_format::scientific, kPrintedDigits - 1)
                           .ptr;
    *printedEnd = '\0';
    if (R_strtod(text.data(), nullptr) != x) return typed;
    return FromScientific(text.data(), printedEnd);
}

}  // namespace velmora::r
