#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/decimal.h"
#include "engine/decimal_view.h"

namespace velmora::cli {

// A number as written, and the double that ToDouble gives for it.
struct Number {
    Decimal exact;
    double value = 0.0;
};

// Why a text is not taken as a number.
enum class NumberProblem {
    kNone,
    kNotANumber,        // not of the form below
    kExponentTooLarge,  // an exponent of more than kExponentDigits digits
};

// The exponent is read exactly up to this many digits (leading zeros aside), far beyond any
// double either way; a longer one is refused rather than clamped into a different number.
inline constexpr int kExponentDigits = 18;

// Reads a number as R, spreadsheets and people write it in tables and on the command line,
// whatever the locale: an optional sign, digits with at most one point (digits on at least one
// side of it), and an optional exponent (e or E, an optional sign, digits). The whole text must be
// the number: blanks, thousands separators, a decimal comma, "NA", "Inf" or hexadecimal give no
// number, so nothing is ever read from a prefix of a cell. into is filled only when the text is a
// number; its digit string keeps its capacity, so a table's rows read without allocating.
NumberProblem ReadStrictNumber(std::string_view text, Number& into);

// The same reading into a view of the text's own digits (engine/decimal_view.h), for any text.
NumberProblem ReadStrictViewInFull(std::string_view text, DecimalView& into);

// The same reading for a table's cells: no digit is copied, and into is filled only when the text
// is a number. A table's numbers are nearly all a sign, at most 19 digits and a point, with no
// zeros to skip in front but a lone one (18.36, -0.154, 420, 17.40): those are read here in the
// one pass that finds their end, into the very view ReadStrictViewInFull gives, and every other
// text is left to it.
[[gnu::always_inline]] inline NumberProblem ReadStrictView(std::string_view text,
                                                           DecimalView& into) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t value = 0;
    const char* const whole = p;
    for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - 48u) <= 9; ++p) {
        value = value * 10 + digit;
    }
    const char* const wholeEnd = p;
    const char* fraction = p;
    if (p != end && *p == '.') {
        fraction = ++p;
        for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - 48u) <= 9; ++p) {
            value = value * 10 + digit;
        }
    }
    const auto wholeSize = static_cast<std::size_t>(wholeEnd - whole);
    const auto fractionSize = static_cast<std::size_t>(p - fraction);
    // Up to 19 digits the integer has not wrapped around.
    if (p != end || wholeSize + fractionSize - 1 >= 19) return ReadStrictViewInFull(text, into);
    const bool wholeIsZero = wholeSize == 0 || (wholeSize == 1 && *whole == '0');
    if (!wholeIsZero && *whole == '0') return ReadStrictViewInFull(text, into);

    // The zeros after the last non-zero digit go into the exponent.
    const char* last = p;
    while (last != fraction && last[-1] == '0') --last;
    if (last != fraction) {
        if (wholeIsZero) {
            if (*fraction == '0') return ReadStrictViewInFull(text, into);
            into.head = std::string_view(fraction, static_cast<std::size_t>(last - fraction));
            into.tail = {};
        } else {
            into.head = std::string_view(whole, wholeSize);
            into.tail = std::string_view(fraction, static_cast<std::size_t>(last - fraction));
        }
        into.exponent = -(last - fraction);
        // Most numbers end in a digit other than 0, and then need no division.
        into.integer = last == p ? value : value / kPowersOfTenInteger[p - last];
    } else {
        if (wholeIsZero) return ReadStrictViewInFull(text, into);
        last = wholeEnd;
        while (last[-1] == '0') --last;
        into.head = std::string_view(whole, static_cast<std::size_t>(last - whole));
        into.tail = {};
        into.exponent = wholeEnd - last;
        const std::size_t zeros = fractionSize + static_cast<std::size_t>(wholeEnd - last);
        into.integer = zeros == 0 ? value : value / kPowersOfTenInteger[zeros];
    }
    into.negative = negative;
    return NumberProblem::kNone;
}

// The same reading into the decimal alone, for callers that need no double.
NumberProblem ReadStrictDecimal(std::string_view text, Decimal& into);

// The same, for callers that need no reason.
std::optional<Number> ReadStrictNumber(std::string_view text);

}  // namespace velmora::cli
