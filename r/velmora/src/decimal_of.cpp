#include "decimal_of.h"

#include <R_ext/Utils.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::r {

namespace {

// R prints at most 15 significant digits, and reads any text of so many to within a unit in the
// last place of the nearest double.
constexpr int kPrintedDigits = 15;
constexpr double kPrintedLimit = 1e15;

// x rounded to the nearest integer, a tie to the even one, for 0 <= x < 2^52: adding 2^52 leaves
// no bits below the point, and the subtraction is exact. A larger x gives at least 2^52 - 1. (As
// std::nearbyint, without its call, which R's flags for a baseline processor keep.)
double Rounded(double x) {
    constexpr double kUnitInTheLast = 4503599627370496.0;  // 2^52
    return (x + kUnitInTheLast) - kUnitInTheLast;
}

// The decimal of at most 15 significant digits, with at most 22 after the point, that reads back
// to magnitude, if there is one; typed numbers nearly always are. With k places, the only
// candidate is M = magnitude 10^k rounded to an integer: a decimal M 10^-k that reads to magnitude
// lies within half an ulp of it, so magnitude 10^k, itself rounded, lies within 10^15 2^-53 + 2^-4
// < 1/2 of M. M 10^-k reads to magnitude exactly when the one rounding of M / 10^k (both exact)
// gives magnitude. Fewer places mean fewer digits, and at most one decimal of 15 digits lies
// within an ulp, so the first k found gives the shortest text, the one Dragonbox would find. For
// the few places a typed number has, this is cheaper than Dragonbox, and than the copy of fmt
// that cpp11 brings, which strips a short decimal's zeros one at a time.
std::optional<ShortNumber> Short(double magnitude) {
    if (magnitude * kPowersOfTen[22] < 1.0) return std::nullopt;  // no digit within 22 places
    for (int k = 0; k <= 22; ++k) {
        const double scaled = Rounded(magnitude * kPowersOfTen[k]);
        if (scaled >= kPrintedLimit) return std::nullopt;
        if (scaled / kPowersOfTen[k] != magnitude) continue;
        auto integer = static_cast<std::uint64_t>(scaled);
        int exponent = -k;
        // Only a whole number (k = 0) can end in zeros: otherwise k - 1 places would have done.
        for (; integer % 10 == 0; integer /= 10) ++exponent;
        return ShortNumber{.value = magnitude, .integer = integer, .exponent = exponent};
    }
    return std::nullopt;
}

// The digits of x's rounding to 15 significant digits when R's reader takes that text back to x:
// "-d.ddddddddddddddde-dd" from std::to_chars, its digits copied to digits without the point or
// trailing zeros. Only a double that needs 16 or 17 digits to read back asks, and nearly always
// R's reader does not take the rounding back, so the text is written only then. Out of line, so
// that its text's room and the stack's guard for it are not part of every other reading.
[[gnu::noinline]] bool PrintedDecimal(double x, char* digits, DecimalView& number) {
    std::array<char, 40> text;
    char* const end = std::to_chars(text.data(), text.data() + text.size() - 1, std::fabs(x),
                                    std::chars_format::scientific, kPrintedDigits - 1)
                          .ptr;
    *end = '\0';
    if (R_strtod(text.data(), nullptr) != std::fabs(x)) return false;
    // text is "d.ddddddddddddddde(+|-)dd[d]".
    int count = 0;
    std::uint64_t integer = 0;
    int significant = 0;  // the digits up to the last that is not 0
    std::uint64_t significantInteger = 0;
    const char* p = text.data();
    for (; *p != 'e'; ++p) {
        if (*p == '.') continue;
        digits[count++] = *p;
        integer = integer * 10 + static_cast<std::uint64_t>(*p - '0');
        if (*p != '0') {
            significant = count;
            significantInteger = integer;
        }
    }
    int exponent = 0;
    std::from_chars(p + 2, end, exponent);
    if (p[1] == '-') exponent = -exponent;
    number.head = std::string_view(digits, static_cast<std::size_t>(significant));
    number.integer = significantInteger;
    number.exponent = exponent - (significant - 1);
    return true;
}

}  // namespace

std::optional<ShortNumber> ShortOf(double x) {
    std::optional<ShortNumber> number = Short(std::fabs(x));
    if (number) number->value = x;
    return number;
}

TypedDecimal::TypedDecimal(double x) {
    view_.negative = std::signbit(x);
    if (x == 0.0) return;
    if (const std::optional<ShortNumber> number = Short(std::fabs(x))) {
        view_.head = std::string_view(
            digits_.data(), static_cast<std::size_t>(WriteDigits(number->integer, digits_.data())));
        view_.integer = number->integer;
        view_.exponent = number->exponent;
        return;
    }
    // Dragonbox's shortest decimal, from its significand and exponent; with 16 or 17 digits, R may
    // have printed and read a shorter one.
    const ShortestDigits shortest = WriteShortestDigits(x, digits_.data());
    view_.head = std::string_view(digits_.data(), static_cast<std::size_t>(shortest.count));
    view_.exponent = shortest.exponent;
    view_.integer = shortest.integer;
    if (shortest.count > kPrintedDigits) PrintedDecimal(x, digits_.data(), view_);
}

Decimal AsTyped(double x) {
    const TypedDecimal typed(x);
    return {.negative = typed.view().negative,
            .digits = typed.view().Digits(),
            .exponent = static_cast<std::int64_t>(typed.view().exponent)};
}

}  // namespace velmora::r
