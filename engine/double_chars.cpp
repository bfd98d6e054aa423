#include "engine/double_chars.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

#define FMT_HEADER_ONLY
#include <fast_float/fast_float.h>
#include <fmt/format.h>

// libstdc++ defines __cpp_lib_to_chars once it has the floating-point overloads; LLVM 14's libc++
// declares them deleted and defines nothing. (The preprocessor, not if constexpr: a call to a
// deleted function is an error even in a discarded branch outside a template.)
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define VELMORA_STANDARD_FLOATING_CHARS 1
#else
#define VELMORA_STANDARD_FLOATING_CHARS 0
#endif

namespace velmora {

namespace {

fast_float::chars_format FastFormat(std::chars_format format) {
    switch (format) {
        case std::chars_format::scientific:
            return fast_float::chars_format::scientific;
        case std::chars_format::fixed:
            return fast_float::chars_format::fixed;
        case std::chars_format::hex:
            break;
        case std::chars_format::general:
            return fast_float::chars_format::general;
    }
    return fast_float::chars_format::general;
}

// Whether the significand of a number text (before any exponent) has a digit other than 0.
bool HasNonZeroDigit(std::string_view text) {
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// A number's shortest digits (no leading or trailing zeros) and the power of ten of the last.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// From fmt's shortest text ("123.45", "1.5e-07", "1e+20", "0.001"): the digits are the shortest
// that read back, whatever layout fmt chose for them.
Digits DigitsOf(std::string_view text) {
    Digits result;
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    if (e != std::string_view::npos) {
        std::string_view power = text.substr(e + 1);
        if (!power.empty() && power.front() == '+') power.remove_prefix(1);
        std::from_chars(power.data(), power.data() + power.size(), result.exponent);
    }
    int afterPoint = 0;
    bool point = false;
    for (const char c : mantissa) {
        if (c == '.') {
            point = true;
        } else {
            result.digits += c;
            if (point) ++afterPoint;
        }
    }
    result.exponent -= afterPoint;
    const std::size_t first = result.digits.find_first_not_of('0');
    result.digits.erase(0, first);
    while (!result.digits.empty() && result.digits.back() == '0') {
        result.digits.pop_back();
        ++result.exponent;
    }
    return result;
}

// The layouts of std::to_chars without a format: the shorter of %f and %e with those digits. An
// integer in %f shows the double's exact value, which may have other digits than the shortest
// ones where these end in zeros.
std::string Layout(const Digits& number, double magnitude) {
    const std::string& d = number.digits;
    const int n = static_cast<int>(d.size());
    const int power = number.exponent + n - 1;  // of the first digit

    std::string scientific(1, d.front());
    if (n > 1) scientific += "." + d.substr(1);
    scientific += power < 0 ? "e-" : "e+";
    const std::string powerDigits = std::to_string(power < 0 ? -power : power);
    if (powerDigits.size() < 2) scientific += '0';
    scientific += powerDigits;

    std::string fixed;
    if (number.exponent > 0) {
        fixed = fmt::format("{:.0f}", magnitude);
    } else if (number.exponent == 0) {
        fixed = d;
    } else if (power >= 0) {
        fixed = d.substr(0, static_cast<std::size_t>(power + 1)) + "." +
                d.substr(static_cast<std::size_t>(power + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + d;
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) {
        return {last, std::errc::value_too_large};
    }
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

}  // namespace

namespace portable {

std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                  std::chars_format format) {
    double parsed = 0.0;
    const fast_float::from_chars_result result =
        fast_float::from_chars(first, last, parsed, FastFormat(format));
    if (result.ec != std::errc()) return {result.ptr, result.ec};
    // fast_float gives the infinity or the zero that the magnitude rounds to; std::from_chars
    // reports those as out of range and keeps the value.
    if (std::isinf(parsed) ||
        (parsed == 0.0 && HasNonZeroDigit(std::string_view(first, result.ptr - first)))) {
        return {result.ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {result.ptr, std::errc()};
}

std::to_chars_result WriteShortest(char* first, char* last, double value) {
    std::string text;
    if (std::signbit(value)) text += '-';
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (value == 0.0) {
        text += '0';
    } else {
        char buffer[64];
        const char* end = fmt::format_to(buffer, "{}", std::fabs(value));
        const std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
        text += Layout(DigitsOf(shortest), std::fabs(value));
    }
    return Put(first, last, text);
}

}  // namespace portable

std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                  std::chars_format format) {
#if VELMORA_STANDARD_FLOATING_CHARS
    return std::from_chars(first, last, value, format);
#else
    return portable::ReadDouble(first, last, value, format);
#endif
}

std::to_chars_result WriteShortest(char* first, char* last, double value) {
#if VELMORA_STANDARD_FLOATING_CHARS
    return std::to_chars(first, last, value);
#else
    return portable::WriteShortest(first, last, value);
#endif
}

std::string ShortestText(double value) {
    char buffer[32];
    const std::to_chars_result result = WriteShortest(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace velmora
