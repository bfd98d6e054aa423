#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/decimal.h"

namespace velmora {

// Exponents of decimals in a width where any sum of a few 64-bit exponents and digit counts fits.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

// Every power of ten up to 10^22 is exact in a double.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^0 to 10^19, every power of ten that 64 bits hold.
inline constexpr auto kPowersOfTenInteger = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// A decimal exactly as written, borrowed from a text or a Decimal: (-1)^negative x the integer of
// the digits head then tail x 10^exponent. The digits have no leading or trailing zeros (so no
// digits at all stand for zero); a text's point may fall between head and tail.
struct DecimalView {
    bool negative = false;
    std::string_view head;
    std::string_view tail;
    Wide exponent = 0;
    std::uint64_t integer = 0;  // the digits as an integer, when there are at most 19 of them

    std::size_t Length() const { return head.size() + tail.size(); }
    std::string Digits() const { return std::string(head) + std::string(tail); }
};

// A number of at most 19 significant digits without them: its magnitude is integer x 10^exponent,
// and value is the double it reads as, with its sign. The integer may end in zeros; the quick
// values take the digits as they come.
struct ShortNumber {
    double value = 0.0;
    std::uint64_t integer = 0;
    std::int64_t exponent = 0;
};

// The longest leading decimal of a text, read by ReadDecimal's rule.
DecimalView Scan(std::string_view text);

// The normal form of a number written as whole digits, a point and fraction digits (either part
// may be empty), both views into the caller's text; wrapped is the integer of all those digits
// modulo 2^64, as a reader that passes them once has it. The exponent is 0 before the caller's.
DecimalView ViewOfDigits(bool negative, std::string_view whole, std::string_view fraction,
                         std::uint64_t wrapped);

DecimalView View(const Decimal& number);

// As ToDouble of the Decimal.
double ToDouble(const DecimalView& number);

// The double of integer x 10^exponent for an integer below 10^15 and |exponent| <= 22: one
// correctly rounded product or quotient of exact doubles.
inline double SmallDecimalValue(std::uint64_t integer, int exponent) {
    const auto m = static_cast<double>(static_cast<std::int64_t>(integer));
    return exponent < 0 ? m / kPowersOfTen[-exponent] : m * kPowersOfTen[exponent];
}

// Whether a number has 1 to 15 digits and a power of ten within +-22, as nearly all of a table's
// have: then SmallDecimalValue gives its double.
inline bool IsSmallDecimal(const DecimalView& number) {
    return number.Length() - 1 < 15 && static_cast<UnsignedWide>(number.exponent + 22) <= 44;
}

// ToDouble with its fast path in place, for the loops of tables.
inline double ToDoubleInPlace(const DecimalView& number) {
    if (!IsSmallDecimal(number)) return ToDouble(number);
    const double value = SmallDecimalValue(number.integer, static_cast<int>(number.exponent));
    return number.negative ? -value : value;
}

// A small decimal (see IsSmallDecimal) as a ShortNumber; nullopt for any other.
inline std::optional<ShortNumber> ShortOf(const DecimalView& number) {
    if (!IsSmallDecimal(number)) return std::nullopt;
    const auto exponent = static_cast<int>(number.exponent);
    const double value = SmallDecimalValue(number.integer, exponent);
    return ShortNumber{
        .value = number.negative ? -value : value, .integer = number.integer, .exponent = exponent};
}

}  // namespace velmora
