#include "cli/strict_number.h"

#include <array>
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
        value = exact.exponent < 0 ? whole / kPowersOfTen[-exact.exponent]
                                   : whole * kPowersOfTen[exact.exponent];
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

NumberProblem ReadStrictViewInFull(std::string_view text, DecimalView& into) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // The digits are taken into an integer as they are passed (wrapping around harmlessly when
    // there are too many), so that a short number needs no second pass.
    std::uint64_t value = 0;
    const auto digits = [&] {
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) break;
            value = value * 10 + digit;
        }
    };
    const char* const whole = p;
    digits();
    const char* const wholeEnd = p;
    const char* fraction = p;
    if (p != end && *p == '.') {
        fraction = ++p;
        digits();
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

    into = ViewOfDigits(
        negative, std::string_view(whole, static_cast<std::size_t>(wholeEnd - whole)),
        std::string_view(fraction, static_cast<std::size_t>(fractionEnd - fraction)), value);
    // Zero keeps exponent 0, the engine's normal form.
    if (into.Length() > 0) into.exponent += exponent;
    return NumberProblem::kNone;
}

NumberProblem ReadStrictDecimal(std::string_view text, Decimal& into) {
    DecimalView view;
    const NumberProblem problem = ReadStrictView(text, view);
    if (problem != NumberProblem::kNone) return problem;
    // Appended rather than assigned: the cheaper call, and the capacity stays.
    into.digits.clear();
    into.digits.append(view.head).append(view.tail);
    into.negative = view.negative;
    into.exponent = static_cast<std::int64_t>(view.exponent);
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
