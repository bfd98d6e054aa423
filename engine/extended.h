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

// Whether the literal L lies within 4 ulp of |R| and no further from 0 than 1, for t = |r| =
// a 10^-K < 1 and S/s = (b/d) 10^g, with a, b and d the digits as written (at most 19 each);
// false where this cannot tell (K beyond 0 to 27 or |g| beyond 27 among them), and the caller
// decides.
bool KeepsLiteral(std::uint64_t a, std::int64_t K, std::uint64_t b, std::uint64_t d, std::int64_t g,
                  double L);

// The ends the double-double chain of the common rows gives (see interval.cpp) for t = |r| =
// a 10^-K and S/s = (b/d) 10^g, with a, b and d the digits as written (at most 19 each), where
// the bound shows that both that chain's value and this one's round to the same double; nullopt
// elsewhere (K beyond 0 to 15, g beyond -11 to 15, or b or d of more than 15 digits among them).
std::optional<Interval> CommonEnds(const Hyperbolic& half, std::uint64_t a, std::int64_t K,
                                   std::uint64_t b, std::uint64_t d, std::int64_t g);

// An exponent or a difference of two, clamped to where 64 bits hold it and every limit above
// still refuses it.
inline std::int64_t Narrowed(Wide exponent) {
    constexpr Wide kLimit = Wide{1} << 40;
    return static_cast<std::int64_t>(exponent < -kLimit  ? -kLimit
                                     : exponent > kLimit ? kLimit
                                                         : exponent);
}

// The same for numbers viewed in place; false for any of more than 19 digits.
inline bool KeepsLiteral(const DecimalView& t, const DecimalView& S, const DecimalView& s,
                         double L) {
    if (t.Length() > 19 || S.Length() > 19 || s.Length() > 19) return false;
    return KeepsLiteral(t.integer, Narrowed(-t.exponent), S.integer, s.integer,
                        Narrowed(S.exponent - s.exponent), L);
}

// The same for numbers viewed in place; nullopt for any of more than 19 digits.
inline std::optional<Interval> CommonEnds(const Hyperbolic& half, const DecimalView& S,
                                          const DecimalView& s, const DecimalView& t) {
    if (t.Length() > 19 || S.Length() > 19 || s.Length() > 19) return std::nullopt;
    return CommonEnds(half, t.integer, Narrowed(-t.exponent), S.integer, s.integer,
                      Narrowed(S.exponent - s.exponent));
}

}  // namespace velmora::extended
