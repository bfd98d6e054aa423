#pragma once

#include <cstdint>
#include <optional>

#include "engine/decimal_view.h"
#include "engine/hyperbolic.h"
#include "engine/interval.h"

// Quick answers in extended precision: where a long double is the x87's, with a 64-bit
// significand, about eleven bits beyond a double cost no more than plain arithmetic. Each answer
// comes with a proven error bound and is given only where that bound settles it; everywhere else,
// and on processors without it (the browser's, for one), the double-double and exact paths decide,
// so the results are the same on every platform.
namespace velmora::extended {

// A positive decimal of at most 19 significant digits: integer x 10^exponent.
struct ShortDecimal {
    std::uint64_t integer = 0;
    Wide exponent = 0;
};

// Whether the literal L lies within 4 ulp of |R| and no further from 0 than 1, for t = |r| < 1,
// S and s as written; false where this cannot tell, and the caller decides.
bool KeepsLiteral(ShortDecimal t, ShortDecimal S, ShortDecimal s, double L);

// The same for numbers viewed in place; false for any of more than 19 digits.
inline bool KeepsLiteral(const DecimalView& t, const DecimalView& S, const DecimalView& s,
                         double L) {
    if (t.Length() > 19 || S.Length() > 19 || s.Length() > 19) return false;
    return KeepsLiteral(ShortDecimal{t.integer, t.exponent}, ShortDecimal{S.integer, S.exponent},
                        ShortDecimal{s.integer, s.exponent}, L);
}

// The ends the double-double chain of the common rows gives (see interval.cpp) for t = |r|, where
// the bound shows that both that chain's value and this one's round to the same double; nullopt
// elsewhere.
std::optional<Interval> CommonEnds(const Hyperbolic& half, const DecimalView& S,
                                   const DecimalView& s, const DecimalView& t);

}  // namespace velmora::extended
