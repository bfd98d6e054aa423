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

#include "engine/decimal_view.h"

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

// The eight digits of value < 10^8, leading zeros included, as one word whose bytes hold their
// values (0 to 9) in the order of the text on a little-endian machine: the first digit in the
// lowest byte. Each step splits every lane of the word into the quotient and remainder by a power
// of ten, the quotient staying in the lane's lower half and the remainder moving to its upper
// half: (lane << half) - quotient x ((divisor << half) - 1). A lane's quotient by 100 or 10 is
// one multiplication by a reciprocal rounded up, exact below 43,699 (2^19 / 100) and 179 (2^10 /
// 10), and no lane's product reaches the next lane.
std::uint64_t EightDigits(std::uint32_t value) {
    const std::uint64_t high = value / 10000;
    const std::uint64_t fours =
        (std::uint64_t{value} << 32) - high * ((std::uint64_t{10000} << 32) - 1);
    const std::uint64_t hundreds = ((fours * 5243) >> 19) & 0x0000007F0000007F;
    const std::uint64_t twos = (fours << 16) - hundreds * ((100 << 16) - 1);
    const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000F;
    return (twos << 8) - tens * ((10 << 8) - 1);
}

// The number of decimal digits of 0 < value < 10^17: from its bit length, then one comparison.
int DigitCount(std::uint64_t value) {
    const int bits = 64 - std::countl_zero(value | 1);
    const int guess = bits * 1233 >> 12;  // floor(bits x log10(2))
    return guess + (value >= kPowersOfTenInteger[guess] ? 1 : 0);
}

constexpr std::uint64_t kZeroDigits = 0x3030303030303030;  // "00000000" as a word

void StoreWord(char* out, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, 8);
    } else {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
    }
}

// Dragonbox's significands have at most 17 digits. Scaled to exactly 17 (scale = 10^(17 -
// digits)), the significand is written as 17 characters, its own digits then zeros, by three
// fixed-size stores; a layout then needs only the digits' count, never their value, and the zeros
// past the digits are either wanted (100) or lie past the text's end.
constexpr int kSignificandDigits = 17;

inline void WriteSeventeen(std::uint64_t scaled, char* out) {
    const std::uint64_t upper = scaled / 100000000;  // below 10^9
    const auto low = static_cast<std::uint32_t>(scaled - upper * 100000000);
    const auto first = static_cast<std::uint32_t>(upper) / 100000000;
    const auto high = static_cast<std::uint32_t>(upper) - first * 100000000;
    out[0] = static_cast<char>('0' + first);
    StoreWord(out + 1, EightDigits(high) + kZeroDigits);
    StoreWord(out + 9, EightDigits(low) + kZeroDigits);
}

// Past 2^53 a whole number's exact digits differ from its shortest ones padded with zeros
// (4561421764604743680, not ...700), and std::to_chars writes the exact ones. Kept out of line:
// formatting's state would otherwise burden every call of the common path with its stack frame.
[[gnu::noinline]] char* WriteExactWhole(double value, char* out) {
    return fmt::format_to(out, "{:.0f}", value);
}

// The shortest text of a finite value > 0 in std::to_chars's layout: the fixed or the scientific
// form, whichever is shorter, fixed on a tie. out has kShortestTextSize characters of room.
char* WritePositive(double value, char* out) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    const int count = DigitCount(decimal.significand);
    // value = d.ddd x 10^scientific, with count digits d.
    const int scientific = decimal.exponent + count - 1;
    const int many = count > 1 ? 1 : 0;
    // The fixed form is no longer than "d[.ddd]e+dd" while it adds at most 3 + many characters:
    // zeros after the digits of a whole number, or "0." and zeros before them.
    const int added = scientific >= 0 ? scientific - count : -scientific;
    const std::uint64_t scaled =
        decimal.significand * kPowersOfTenInteger[kSignificandDigits - count];
    if (added <= 3 + many) {
        if (scientific < 0) {
            StoreWord(out, 0x3030303030302E30);  // "0.000000"
            WriteSeventeen(scaled, out + 1 - scientific);
            return out + count + 1 - scientific;
        }
        if (scientific >= 16) return WriteExactWhole(value, out);
        WriteSeventeen(scaled, out);
        if (scientific >= count - 1) return out + scientific + 1;
        // The point goes after the first scientific + 1 digits: the digits after it move right by
        // one, as one fixed-size move.
        char* const point = out + scientific + 1;
        std::memmove(point + 1, point, kSignificandDigits - 1);
        *point = '.';
        return out + count + 1;
    }
    WriteSeventeen(scaled, out + 1);
    out[0] = out[1];
    out[1] = '.';
    char* p = out + count + many;
    const int magnitude = scientific < 0 ? -scientific : scientific;
    p[0] = 'e';
    p[1] = scientific < 0 ? '-' : '+';
    p += 2;
    if (magnitude >= 100) {
        *p++ = static_cast<char>('0' + magnitude / 100);
    }
    p[0] = static_cast<char>('0' + magnitude / 10 % 10);
    p[1] = static_cast<char>('0' + magnitude % 10);
    return p + 2;
}

// The text of any double; out has kShortestTextSize characters of room.
[[gnu::always_inline]] inline char* Write(double value, char* out) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    *out = '-';
    out += bits >> 63;
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    constexpr std::uint64_t kInfinity = 0x7FF0000000000000;
    // Finite and not zero, the common case, in one comparison.
    if (magnitude - 1 < kInfinity - 1) return WritePositive(std::bit_cast<double>(magnitude), out);
    if (magnitude == 0) {
        *out = '0';
        return out + 1;
    }
    std::memcpy(out, magnitude == kInfinity ? "inf" : "nan", 3);
    return out + 3;
}

// WriteShortest short of kShortestTextSize characters of room: through a buffer of that size.
[[gnu::noinline]] std::to_chars_result WriteThroughBuffer(char* first, char* last, double value) {
    char buffer[kShortestTextSize];
    const auto size = Write(value, buffer) - buffer;
    if (last - first < size) return {last, std::errc::value_too_large};
    return {std::copy_n(buffer, size, first), std::errc()};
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
    return WriteThroughBuffer(first, last, value);
}

ShortestDigits WriteShortestDigits(double value, char* digits) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    return {.integer = decimal.significand,
            .exponent = decimal.exponent,
            .count = WriteDigits(decimal.significand, digits)};
}

int WriteDigits(std::uint64_t integer, char* digits) {
    const int count = DigitCount(integer);
    // A number typed by hand rarely has more than eight digits: one word of them.
    if (count <= 8) {
        const auto scaled = static_cast<std::uint32_t>(integer * kPowersOfTenInteger[8 - count]);
        StoreWord(digits, EightDigits(scaled) + kZeroDigits);
        return count;
    }
    WriteSeventeen(integer * kPowersOfTenInteger[kSignificandDigits - count], digits);
    return count;
}

std::string ShortestText(double value) {
    char buffer[kShortestTextSize];
    return std::string(buffer, Write(value, buffer));
}

}  // namespace velmora
