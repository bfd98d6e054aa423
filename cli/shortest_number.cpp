#include "cli/shortest_number.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

// The shortest digits come from fmt's Dragonbox, about a third of the instructions of the
// standard library's search for the same digits; the layout below is the standard one.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace velmora::cli {

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Four digits of value < 10^4, leading zeros included.
void WriteFour(std::uint32_t value, char* out) {
    std::memcpy(out, kDigitPairs + value / 100 * 2, 2);
    std::memcpy(out + 2, kDigitPairs + value % 100 * 2, 2);
}

// Eight digits of value < 10^8, leading zeros included.
void WriteEight(std::uint32_t value, char* out) {
    WriteFour(value / 10000, out);
    WriteFour(value % 10000, out + 4);
}

// The count decimal digits of a significand (below 10^17), written from out on. Up to
// kSignificandDigits characters past them may be overwritten.
constexpr int kSignificandDigits = 17;
void WriteDigits(std::uint64_t value, char* out, int count) {
    char all[2 * kSignificandDigits];
    all[0] = static_cast<char>('0' + value / 10000000000000000);
    WriteEight(static_cast<std::uint32_t>(value / 100000000 % 100000000), all + 1);
    WriteEight(static_cast<std::uint32_t>(value % 100000000), all + 9);
    // A copy of fixed length: short and branch-free; the digits past count are written over.
    std::memcpy(out, all + kSignificandDigits - count, kSignificandDigits);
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

}  // namespace

char* WriteShortest(double value, char* out) {
    char* const room = out + kShortestTextSize;
    if (!std::isfinite(value) || value == 0.0) return std::to_chars(out, room, value).ptr;
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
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

    if (fixedSize <= scientificSize) {
        if (scientific >= count) {
            // A whole number past its shortest digits: the standard form writes its exact
            // digits there (4561421764604743680, not ...700).
            return std::to_chars(out, room, value).ptr;
        }
        if (scientific == count - 1) {
            WriteDigits(decimal.significand, out, count);
        } else if (scientific >= 0) {
            // The point goes after the first scientific + 1 digits.
            WriteDigits(decimal.significand, out + 1, count);
            std::memmove(out, out + 1, static_cast<std::size_t>(scientific + 1));
            out[scientific + 1] = '.';
        } else {
            out[0] = '0';
            out[1] = '.';
            std::memset(out + 2, '0', static_cast<std::size_t>(-scientific - 1));
            WriteDigits(decimal.significand, out + 1 - scientific, count);
        }
        return out + fixedSize;
    }
    WriteDigits(decimal.significand, out + 1, count);
    char* p = out + 1;
    if (count > 1) {
        out[0] = out[1];
        out[1] = '.';
        p = out + count + 1;
    } else {
        out[0] = out[1];
    }
    *p++ = 'e';
    *p++ = scientific < 0 ? '-' : '+';
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

}  // namespace velmora::cli
