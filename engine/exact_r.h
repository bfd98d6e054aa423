#pragma once

// |R| exactly, for the comparisons that settle a rounding where the approximation cannot: R^2 as
// a fraction of integers built from the digits, and bounds from the leading digits of long numbers
// that settle most comparisons without building the whole fraction.

#include <cstdint>
#include <optional>

#include "engine/big_integer.h"
#include "engine/decimal_view.h"
#include "engine/double_double.h"

namespace velmora::exact {

inline Wide Length(const DecimalView& number) {
    return static_cast<Wide>(number.Length());
}

// |R| ~ (v.hi + v.lo) 2^e, v.hi in [1, 2), within the bound its maker states.
struct Approx {
    DD v;
    std::int64_t e;
};

// x 2^e with its leading part brought into [1, 2).
Approx Normalize(DD x, std::int64_t e);

// A positive decimal as the integer of its digits, their count (or a bound on it) and a power of
// ten.
struct BigDecimal {
    boost::multiprecision::cpp_int digits;
    Wide length;
    Wide exponent;
};

// R^2 = n / d exactly, for t = a 10^-K < 1, S = b 10^beta, s = d 10^delta (see exact_r.cpp).
class ExactSquare {
  public:
    ExactSquare(const BigDecimal& t, const BigDecimal& S, const BigDecimal& s);
    // sign(R - num / den) for num >= 0 and den > 0.
    int Compare(const boost::multiprecision::cpp_int& num,
                const boost::multiprecision::cpp_int& den) const;
    // Both parts cut to their leading 110 bits or so, divided and rooted: within 2^-101.
    Approx Approximate() const;

  private:
    boost::multiprecision::cpp_int n_;
    boost::multiprecision::cpp_int d_;
    bool justAbove_ = false;
};

// R exactly, for comparisons. Numbers with long digit strings are first cut to 40 leading digits,
// which bound R from below and above within about 10^-38; only a comparison with a number that
// close to R needs all the digits as integers.
class ExactR {
  public:
    ExactR(const DecimalView& t, const DecimalView& S, const DecimalView& s);
    // sign(R - num / den) for num >= 0 and den > 0. Cut digits make the bounds strict.
    int Compare(const boost::multiprecision::cpp_int& num,
                const boost::multiprecision::cpp_int& den);
    // sign(R - m 2^x).
    int Compare(const boost::multiprecision::cpp_int& m, std::int64_t x);
    // Within 2^-101 of R, or of its lower bound, which is within 10^-38 of R.
    Approx Approximate();

  private:
    const ExactSquare& Whole();

    const DecimalView& t_;
    const DecimalView& S_;
    const DecimalView& s_;
    std::optional<ExactSquare> lower_;
    std::optional<ExactSquare> upper_;
    std::optional<ExactSquare> whole_;
};

}  // namespace velmora::exact
