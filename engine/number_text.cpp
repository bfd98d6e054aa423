#include "engine/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "base/utf8.h"
#include "engine/big_integer.h"
#include "engine/decimal_view.h"
#include "engine/double_double.h"

namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

// round(a * 10^places), half away from zero, from the exact product; nullopt where the quick way
// does not apply (a * 10^places at or above 2^52).
std::optional<std::uint64_t> RoundScaled(double a, std::size_t places) {
    if (places >= std::size(kPowersOfTen)) return std::nullopt;
    const DD y = TwoProd(a, kPowersOfTen[places]);
    if (!(y.hi < 0x1p52)) return std::nullopt;
    if (y.hi < 0.25) return 0;  // the product is below 1/2 whatever its low part
    const auto whole = static_cast<std::uint64_t>(y.hi);
    // The fraction of hi is exact below 2^52, and so is its distance to 1/2 from 1/4 on; when that
    // distance is not zero it is at least one ulp of hi, more than |lo|, so lo only breaks ties.
    const double fraction = y.hi - static_cast<double>(whole);
    if (fraction < 0.25) return whole;
    const double fromHalf = fraction - 0.5;
    const double side = fromHalf != 0.0 ? fromHalf : y.lo;
    return side >= 0.0 ? whole + 1 : whole;
}

// The digits of round(a * 10^places), half away from zero, in exact integers: a double is
// m * 2^e with an integer m of at most 53 bits, so the product is an integer shifted by e.
// (Printing the exact binary expansion instead would link the C++ library's tables for every
// precision, 0.17 MB in a statically linked program.)
std::string RoundScaledExactly(double a, std::size_t places) {
    int exponent = 0;
    const double fraction = std::frexp(a, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    cpp_int scaled = cpp_int(mantissa) * pow(cpp_int(10), static_cast<unsigned>(places));
    if (exponent >= 0) {
        scaled <<= static_cast<unsigned>(exponent);
    } else {
        const auto shift = static_cast<unsigned>(-exponent);
        const bool half = bit_test(scaled, shift - 1);  // the first bit cut off is worth 1/2
        scaled >>= shift;
        if (half) ++scaled;
    }
    return DecimalText(std::move(scaled));
}

}  // namespace

double Val(std::string_view text) {
    return ToDouble(Scan(text));
}

std::string Format(double value, std::string_view mask) {
    // The mask is read as integer places ('#' optional, '0' forced), a point and decimal places
    // ('0' forced, '#' dropped when a trailing zero); other characters are ignored.
    bool point = false;
    std::size_t intForced = 0;
    std::size_t places = 0;
    std::size_t fracForced = 0;
    for (const char c : mask) {
        if (c == '.') {
            point = true;
        } else if (!point) {
            intForced += c == '0';
        } else if (c == '0' || c == '#') {
            ++places;
            if (c == '0') fracForced = places;
        }
    }

    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");

    std::array<char, 32> buffer;
    std::string_view intDigits;
    std::string_view fracDigits;
    std::string rounded;
    bool nonZero = false;
    const double magnitude = std::fabs(value);
    if (const std::optional<std::uint64_t> units = RoundScaled(magnitude, places)) {
        char* const last = buffer.data() + 32;
        char* first = last;
        for (std::uint64_t rest = *units; rest != 0; rest /= 10)
            *--first = static_cast<char>('0' + rest % 10);
        while (static_cast<std::size_t>(last - first) < places) *--first = '0';
        const auto count = static_cast<std::size_t>(last - first);
        intDigits = std::string_view(first, count - places);
        fracDigits = std::string_view(last - places, places);
        nonZero = *units != 0;
    } else {
        rounded = RoundScaledExactly(magnitude, places);
        nonZero = rounded != "0";
        if (rounded.size() < places) rounded.insert(0, places - rounded.size(), '0');
        const std::size_t intCount = rounded.size() - places;
        intDigits = std::string_view(rounded).substr(0, intCount);
        fracDigits = std::string_view(rounded).substr(intCount);
    }

    std::size_t fracShown = places;
    while (fracShown > fracForced &&
           (fracShown > fracDigits.size() || fracDigits[fracShown - 1] == '0'))
        --fracShown;

    // Built in place: every position not written below is a forced zero.
    const bool minus = std::signbit(value) && nonZero;
    const std::size_t intWidth = std::max(intDigits.size(), intForced);
    std::string text(minus + intWidth + (point ? 1 + fracShown : 0), '0');
    char* out = text.data();
    if (minus) *out++ = '-';
    out += intWidth - intDigits.size();
    for (const char c : intDigits) *out++ = c;
    if (point) {
        *out++ = '.';
        for (std::size_t i = 0; i < fracShown && i < fracDigits.size(); ++i) *out++ = fracDigits[i];
    }
    return text;
}

int Asc(std::string_view text) {
    if (text.empty()) return 0;
    // Bytes that start no character count as the first byte's value.
    if (const auto first = base::DecodeUtf8(text, 0)) return static_cast<int>(first->code);
    return static_cast<unsigned char>(text[0]);
}

}  // namespace velmora
