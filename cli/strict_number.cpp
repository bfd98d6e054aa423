#include "cli/strict_number.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace velmora::cli {

namespace {

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// Powers of ten that doubles hold exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest double, saturating as ToDouble does. Tables hold millions of numbers, so the
// common ones take Clinger's fast path: up to 15 digits are an exact integer and 10^k up to 22
// an exact double, so one correctly rounded product or quotient is the nearest double. The
// others are read from the text, already known to be of a form from_chars takes but for a
// leading plus sign.
double NearestDouble(std::string_view text, const Decimal& exact) {
    if (exact.digits.empty()) return exact.negative ? -0.0 : 0.0;
    double value = 0.0;
    if (exact.digits.size() <= 15 && exact.exponent >= -22 && exact.exponent <= 22) {
        std::uint64_t mantissa = 0;
        for (const char c : exact.digits) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        const auto whole = static_cast<double>(mantissa);
        value = exact.exponent < 0 ? whole / kExactPowers[-exact.exponent]
                                   : whole * kExactPowers[exact.exponent];
        return exact.negative ? -value : value;
    }
    const auto magnitude = static_cast<std::int64_t>(exact.digits.size()) + exact.exponent;
    if (magnitude > 400 || magnitude < -400) {
        // Far outside the doubles: from_chars would only find the same, reading every digit.
        value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
        return exact.negative ? -value : value;
    }
    if (text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
        if (exact.negative) value = -value;
    }
    return value;
}

}  // namespace

NumberProblem ReadStrictDecimal(std::string_view text, Decimal& into) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const whole = p;
    while (p != end && IsDigit(*p)) ++p;
    const char* const wholeEnd = p;
    const char* fraction = p;
    if (p != end && *p == '.') {
        fraction = ++p;
        while (p != end && IsDigit(*p)) ++p;
    }
    const char* const fractionEnd = p;
    if (wholeEnd == whole && fractionEnd == fraction) return NumberProblem::kNotANumber;

    std::int64_t exponent = 0;
    bool exponentTooLarge = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
        const char* const exponentStart = p;
        while (p != end && *p == '0') ++p;
        const char* const significant = p;
        for (; p != end && IsDigit(*p); ++p) {
            if (p - significant < kExponentDigits) exponent = exponent * 10 + (*p - '0');
        }
        if (p == exponentStart) return NumberProblem::kNotANumber;
        exponentTooLarge = p - significant > kExponentDigits;
        if (exponentNegative) exponent = -exponent;
    }
    if (p != end) return NumberProblem::kNotANumber;
    if (exponentTooLarge) return NumberProblem::kExponentTooLarge;

    // The same normal form as the engine's reader: no leading zeros, trailing zeros in the
    // exponent, zero as the empty digit string with its sign.
    const std::int64_t fractionSize = fractionEnd - fraction;
    std::string& digits = into.digits;
    // Appended rather than assigned: the cheaper call, and the capacity stays.
    digits.clear();
    std::int64_t stripped = 0;  // trailing zeros moved into the exponent
    const char* first = whole;
    while (first != wholeEnd && *first == '0') ++first;
    if (first == wholeEnd) {
        first = fraction;
        while (first != fractionEnd && *first == '0') ++first;
        const char* last = fractionEnd;
        while (last != first && last[-1] == '0') --last;
        digits.append(first, static_cast<std::size_t>(last - first));
        stripped = fractionEnd - last;
    } else {
        const char* last = fractionEnd;
        while (last != fraction && last[-1] == '0') --last;
        if (last == fraction) {
            const char* wholeLast = wholeEnd;
            while (wholeLast[-1] == '0') --wholeLast;
            digits.append(first, static_cast<std::size_t>(wholeLast - first));
            stripped = fractionSize + (wholeEnd - wholeLast);
        } else {
            digits.append(first, static_cast<std::size_t>(wholeEnd - first));
            digits.append(fraction, static_cast<std::size_t>(last - fraction));
            stripped = fractionEnd - last;
        }
    }
    exponent += stripped - fractionSize;
    into.negative = negative;
    into.exponent = digits.empty() ? 0 : exponent;
    return NumberProblem::kNone;
}

NumberProblem ReadStrictNumber(std::string_view text, Number& into) {
    const NumberProblem problem = ReadStrictDecimal(text, into.exact);
    if (problem == NumberProblem::kNone) into.value = NearestDouble(text, into.exact);
    return problem;
}

std::optional<Number> ReadStrictNumber(std::string_view text) {
    Number number;
    if (ReadStrictNumber(text, number) != NumberProblem::kNone) return std::nullopt;
    return number;
}

}  // namespace velmora::cli
