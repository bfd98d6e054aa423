#include "cli/shortest_number.h"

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

// The decimal digits of a significand, written to end at out + count.
void WriteDigits(std::uint64_t value, char* out, int count) {
    char* p = out + count;
    while (value >= 100) {
        const auto pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    }
    if (value >= 10) {
        const auto pair = static_cast<unsigned>(value) * 2;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    } else {
        *--p = static_cast<char>('0' + value);
    }
}

int DigitCount(std::uint64_t value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

}  // namespace

char* WriteShortest(double value, char* out) {
    if (!std::isfinite(value) || value == 0.0) {
        return std::to_chars(out, out + kShortestTextSize, value).ptr;
    }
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
            return std::to_chars(out, out + kShortestTextSize, value).ptr;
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
