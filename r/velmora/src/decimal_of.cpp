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

// The shortest decimal of a magnitude that has one of at most 15 digits: the one found, its zeros
// stripped.
std::optional<ShortNumber> Shortest(double magnitude) {
    const std::optional<detail::Found> found = detail::Find(magnitude);
    if (!found) return std::nullopt;
    std::uint64_t whole = found->Whole();
    int exponent = -found->places;
    for (; whole % 10 == 0; whole /= 10) ++exponent;
    return ShortNumber{.value = magnitude, .integer = whole, .exponent = exponent};
}

// The digits of x's rounding to 15 significant digits when R's reader takes that text back to x:
// "-d.ddddddddddddddde-dd" from std::to_chars, its digits copied to digits without the point or
// trailing zeros. Only a double that needs 16 or 17 digits to read back asks, and nearly always
// R's reader does not take the rounding back, so the text is written only then. Out of line, so
// that its text's room and the stack's guard for it are not part of every other reading.
[[gnu::noinline]] bool PrintedDecimal(double x, char* digits, DecimalView& number) {
    std::array<char, 40> text;
    char* const end = std::to_chars(text.data(), text.data() + text.size() - 1, std::fabs(x),
                                    std::chars_format::scientific, detail::kPrintedDigits - 1)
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

TypedDecimal::TypedDecimal(double x) {
    view_.negative = std::signbit(x);
    if (x == 0.0) return;
    if (const std::optional<ShortNumber> number = Shortest(std::fabs(x))) {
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
    if (shortest.count > detail::kPrintedDigits) PrintedDecimal(x, digits_.data(), view_);
}

Decimal AsTyped(double x) {
    const TypedDecimal typed(x);
    return {.negative = typed.view().negative,
            .digits = typed.view().Digits(),
            .exponent = static_cast<std::int64_t>(typed.view().exponent)};
}

}  // namespace velmora::r
