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
// a 10^-K < 1 and S/s = (b/d) 10^g, with a, b and d the digits as written (at most 19 each),
// 0 <= K <= 27 and |g| <= 27; false where this cannot tell, and the caller decides.
bool KeepsLiteral(std::uint64_t a, int K, std::uint64_t b, std::uint64_t d, int g, double L);

// The same for numbers viewed in place; false for any outside those limits.
inline bool KeepsLiteral(const DecimalView& t, const DecimalView& S, const DecimalView& s,
                         double L) {
    const Wide K = -t.exponent;
    const Wide g = S.exponent - s.exponent;
    if (t.Length() > 19 || S.Length() > 19 || s.Length() > 19 || K < 0 || K > 27 || g < -27 ||
        g > 27) {
        return false;
    }
    return KeepsLiteral(t.integer, static_cast<int>(K), S.integer, s.integer, static_cast<int>(g),
                        L);
}

// The ends the double-double chain of the common rows gives (see interval.cpp) for t = |r| =
// a 10^-K and S/s = (b/d) 10^g, with K <= 15, -11 <= g <= 15 and b, d < 10^15, where the bound
// shows that both that chain's value and this one's round to the same double; nullopt elsewhere.
std::optional<Interval> CommonEnds(const Hyperbolic& half, std::uint64_t a, int K, std::uint64_t b,
                                   std::uint64_t d, int g);

// The same for numbers viewed in place; nullopt for any outside those limits.
inline std::optional<Interval> CommonEnds(const Hyperbolic& half, const DecimalView& S,
                                          const DecimalView& s, const DecimalView& t) {
    const Wide K = -t.exponent;
    const Wide g = S.exponent - s.exponent;
    if (K < 0 || K > 15 || g < -11 || g > 15 || S.Length() > 15 || s.Length() > 15) {
        return std::nullopt;
    }
    return CommonEnds(half, t.integer, static_cast<int>(K), S.integer, s.integer,
                      static_cast<int>(g));
}

}  // namespace velmora::extended
