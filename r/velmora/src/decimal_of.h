#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/correction.h"
#include "engine/decimal.h"
#include "engine/decimal_view.h"
#include "engine/double_chars.h"

namespace velmora::r {

// The decimal a double stands for: what was typed, as R prints it. That is the shortest text that
// reads back to the same double (0.44 for 0.44, 1e-300 for 1e-300), except where R's own reader,
// which is not correctly rounded, took a text of at most 15 significant digits to a neighbour of
// its nearest double: then that text, which R prints for the double. Negative zero keeps its
// sign. x must be finite.
//
// Viewed in place over digits it holds itself, so that a loop over R's vectors copies no digits;
// hence it is neither copied nor moved.
class TypedDecimal {
  public:
    explicit TypedDecimal(double x);
    TypedDecimal(const TypedDecimal&) = delete;
    TypedDecimal& operator=(const TypedDecimal&) = delete;

    const DecimalView& view() const { return view_; }

  private:
    std::array<char, kShortestDigitsSize> digits_;
    DecimalView view_;
};

namespace detail {

// R prints at most 15 significant digits, and reads any text of so many to within a unit in the
// last place of the nearest double.
inline constexpr int kPrintedDigits = 15;
inline constexpr double kPrintedLimit = 1e15;

// x rounded to the nearest integer, a tie to the even one, for 0 <= x < 2^52: adding 2^52 leaves
// no bits below the point, and the subtraction is exact. A larger x gives at least 2^52 - 1. (As
// std::nearbyint, without its call, which R's flags for a baseline processor keep.)
inline double Rounded(double x) {
    constexpr double kUnitInTheLast = 4503599627370496.0;  // 2^52
    return (x + kUnitInTheLast) - kUnitInTheLast;
}

// A decimal as the search finds it: magnitude = integer x 10^-places, integer a whole double below
// 10^15 that may end in zeros.
struct Found {
    double integer;
    int places;

    // Through a signed integer, which the processor converts in one step (integer < 2^63).
    std::uint64_t Whole() const {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(integer));
    }
};

// The places tried first: enough for nearly every typed number.
inline constexpr int kPlacesGuess = 3;

// The decimal of at most 15 significant digits, with at most 22 after the point, that reads back
// to magnitude, if there is one; typed numbers nearly always are. With k places, the only
// candidate is M = magnitude 10^k rounded to an integer: a decimal M 10^-k that reads to magnitude
// lies within half an ulp of it, so magnitude 10^k, itself rounded, lies within 10^15 2^-53 + 2^-4
// < 1/2 of M. M 10^-k reads to magnitude exactly when the one rounding of M / 10^k (both exact)
// gives magnitude. At most one decimal of 15 digits lies within an ulp, so a decimal found with k
// places is the one found with any more, M times a power of ten, while that stays below 10^15; and
// its zeros stripped, it is the shortest text, the one Dragonbox would find. Hence a number below
// 10^11 is tried with kPlacesGuess places first, and where that fails, no fewer places will do
// either. For the few places a typed number has, this is cheaper than Dragonbox, and than the copy
// of fmt that cpp11 brings, which strips a short decimal's zeros one at a time. Inline, as it is
// asked three or four times for every element of a vector.
inline std::optional<Found> Find(double magnitude) {
    if (!(magnitude * kPowersOfTen[22] >= 1.0)) return std::nullopt;  // no digit within 22 places
    // Below 1, no places give 0 or 1, neither of which is magnitude.
    int k = magnitude < 1.0 ? 1 : 0;
    if (magnitude < 1e11) {
        const double scaled = Rounded(magnitude * kPowersOfTen[kPlacesGuess]);
        if (scaled / kPowersOfTen[kPlacesGuess] == magnitude) return Found{scaled, kPlacesGuess};
        k = kPlacesGuess + 1;
    }
    for (; k <= 22; ++k) {
        const double scaled = Rounded(magnitude * kPowersOfTen[k]);
        if (scaled >= kPrintedLimit) return std::nullopt;
        if (scaled / kPowersOfTen[k] == magnitude) return Found{scaled, k};
    }
    return std::nullopt;
}

}  // namespace detail

// TypedDecimal's decimal without its digits, with x itself, where it has at most 15 significant
// digits (as typed numbers nearly always have); nullopt otherwise and for 0, the infinities and
// NaN. Its integer may end in zeros (0.44 may come as 440 x 10^-3): the quick values take a
// number's digits as they come, and stripping them would cost more than the rest of the reading.
inline std::optional<ShortNumber> QuickOperandOf(double x) {
    const std::optional<detail::Found> found = detail::Find(std::fabs(x));
    if (!found) return std::nullopt;
    return ShortNumber{.value = x, .integer = found->Whole(), .exponent = -found->places};
}

// A sample size as the quick values take it: a whole number below 10^15 as itself; nullopt for any
// other, which only the full path accepts or refuses.
inline std::optional<ShortNumber> QuickSampleSizeOf(double n) {
    if (!(n >= 0.0 && n < detail::kPrintedLimit) || detail::Rounded(n) != n) return std::nullopt;
    return ShortNumber{.value = n,
                       .integer = static_cast<std::uint64_t>(static_cast<std::int64_t>(n)),
                       .exponent = 0};
}

// The same decimal as a value of its own.
Decimal AsTyped(double x);

}  // namespace velmora::r
