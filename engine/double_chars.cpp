#include "engine/double_chars.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#define FMT_HEADER_ONLY
// The full table of Dragonbox's powers of ten (about 10 KB) rather than the compressed one, which
// spends multiplications on recovering each power.
#define FMT_USE_FULL_CACHE_DRAGONBOX 1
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

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Eight digits of value < 10^8, leading zeros included, two at a time from a binary fraction:
// value / 10^6 in fixed point with 57 bits after the point, rounded up, so that each product by
// 100 brings the next two digits above the point. The rounding up adds under 10^8 units of 2^-57;
// grown 10^6 times by the products it is still below 2^57, so it never carries into a digit.
void WriteEight(std::uint32_t value, char* out) {
    constexpr int kPoint = 57;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << kPoint) - 1;
    std::uint64_t fixed = value * ((std::uint64_t{1} << kPoint) / 1000000 + 1);
    const auto pair = [&](int at) {
        std::memcpy(out + at, kDigitPairs + (fixed >> kPoint) * 2, 2);
        fixed = (fixed & kFraction) * 100;
    };
    // Four calls rather than a loop, which the compiler keeps as one.
    pair(0);
    pair(2);
    pair(4);
    pair(6);
}

// Dragonbox's significands are below 10^17. They are written right-aligned in 17 characters and
// copied out in pieces of that fixed length, which compile to a few moves where a copy of the
// digits' own length would be a call; the characters a piece copies past its digits are written
// over or lie past the text's end.
constexpr int kSignificandDigits = 17;
using SignificandText = std::array<char, 2 * kSignificandDigits>;

SignificandText SignificandDigits(std::uint64_t value) {
    SignificandText all;
    all[0] = static_cast<char>('0' + value / 10000000000000000);
    WriteEight(static_cast<std::uint32_t>(value / 100000000 % 100000000), all.data() + 1);
    WriteEight(static_cast<std::uint32_t>(value % 100000000), all.data() + 9);
    return all;
}

void CopyDigits(char* out, const char* digits) {
    std::memcpy(out, digits, kSignificandDigits);
}

constexpr std::uint64_t kPowers[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

// The number of decimal digits of value > 0: from its bit length, then one comparison.
int DigitCount(std::uint64_t value) {
    const int bits = 64 - std::countl_zero(value);
    const int guess = bits * 1233 >> 12;  // floor(bits x log10(2))
    return guess + (value >= kPowers[guess] ? 1 : 0);
}

// The shortest text of a finite value > 0 in std::to_chars's layout: the fixed or the scientific
// form, whichever is shorter, fixed on a tie. out has kShortestTextSize characters of room.
char* WritePositive(double value, char* out) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    const int count = DigitCount(decimal.significand);
    // value = d.ddd x 10^scientific, with count digits d.
    const int scientific = decimal.exponent + count - 1;
    const int magnitude = scientific < 0 ? -scientific : scientific;
    const int scientificSize = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    int fixedSize = 0;
    if (scientific >= count - 1) {
        fixedSize = scientific + 1;
    } else if (scientific >= 0) {
        fixedSize = count + 1;
    } else {
        fixedSize = count + 1 - scientific;
    }

    if (fixedSize <= scientificSize && scientific >= count) {
        // A whole number past its shortest digits: the fixed form writes its exact digits there
        // (4561421764604743680, not ...700).
        return fmt::format_to(out, "{:.0f}", value);
    }
    const SignificandText all = SignificandDigits(decimal.significand);
    const char* const digits = all.data() + kSignificandDigits - count;
    if (fixedSize <= scientificSize) {
        if (scientific == count - 1) {
            CopyDigits(out, digits);
        } else if (scientific >= 0) {
            // The point goes after the first scientific + 1 digits.
            CopyDigits(out, digits);
            out[scientific + 1] = '.';
            std::memcpy(out + scientific + 2, digits + scientific + 1, kSignificandDigits - 1);
        } else {
            // Fixed is the shorter only while the point is followed by at most 4 zeros.
            std::memcpy(out, "0.000000", 8);
            CopyDigits(out + 1 - scientific, digits);
        }
        return out + fixedSize;
    }
    out[0] = digits[0];
    out[1] = '.';
    std::memcpy(out + 2, digits + 1, kSignificandDigits - 1);
    char* p = count > 1 ? out + count + 1 : out + 1;
    *p++ = 'e';
    *p++ = scientific < 0 ? '-' : '+';
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    std::memcpy(p, kDigitPairs + magnitude % 100 * 2, 2);
    return p + 2;
}

// The text of any double; out has kShortestTextSize characters of room.
char* Write(double value, char* out) {
    if (std::signbit(value)) *out++ = '-';
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    value = std::fabs(value);
    if (std::isinf(value)) return std::copy_n("inf", 3, out);
    if (value == 0.0) {
        *out = '0';
        return out + 1;
    }
    return WritePositive(value, out);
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
    if (last - first >= static_cast<std::ptrdiff_t>(kShortestTextSize)) {
        return {Write(value, first), std::errc()};
    }
    char buffer[kShortestTextSize];
    const char* const end = Write(value, buffer);
    return Put(first, last, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::string ShortestText(double value) {
    char buffer[kShortestTextSize];
    return std::string(buffer, Write(value, buffer));
}

}  // namespace velmora
