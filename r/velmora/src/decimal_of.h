#pragma once

#include <array>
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

// TypedDecimal's decimal without its digits, with x itself, where it has at most 15 significant
// digits (as typed numbers nearly always have); nullopt otherwise and for 0 and the infinities.
std::optional<ShortNumber> ShortOf(double x);

// The same decimal as a value of its own.
Decimal AsTyped(double x);

}  // namespace velmora::r
