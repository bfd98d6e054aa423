#pragma once

#include <optional>
#include <string_view>

#include "engine/decimal.h"
#include "engine/decimal_view.h"

namespace velmora::cli {

// A number as written, and the double that ToDouble gives for it.
struct Number {
    Decimal exact;
    double value = 0.0;
};

// Why a text is not taken as a number.
enum class NumberProblem {
    kNone,
    kNotANumber,        // not of the form below
    kExponentTooLarge,  // an exponent of more than kExponentDigits digits
};

// The exponent is read exactly up to this many digits (leading zeros aside), far beyond any
// double either way; a longer one is refused rather than clamped into a different number.
inline constexpr int kExponentDigits = 18;

// Reads a number as R, spreadsheets and people write it in tables and on the command line,
// whatever the locale: an optional sign, digits with at most one point (digits on at least one
// side of it), and an optional exponent (e or E, an optional sign, digits). The whole text must be
// the number: blanks, thousands separators, a decimal comma, "NA", "Inf" or hexadecimal give no
// number, so nothing is ever read from a prefix of a cell. into is filled only when the text is a
// number; its digit string keeps its capacity, so a table's rows read without allocating.
NumberProblem ReadStrictNumber(std::string_view text, Number& into);

// The same reading into a view of the text's own digits (engine/decimal_view.h), for a table's
// cells: no digit is copied, and into is filled only when the text is a number.
NumberProblem ReadStrictView(std::string_view text, DecimalView& into);

// The same reading into the decimal alone, for callers that need no double.
NumberProblem ReadStrictDecimal(std::string_view text, Decimal& into);

// The same, for callers that need no reason.
std::optional<Number> ReadStrictNumber(std::string_view text);

}  // namespace velmora::cli
