#pragma once

// Powers of two as doubles, built from their bits.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace base {

// 2^e for -1022 <= e <= 1023: a normal double, exact.
inline double Pow2(std::int64_t e) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// x 2^e, rounded once where the result leaves the normal range. Within it one exact product;
// beyond it ldexp, whose exponent needs no more than a few thousand either way to reach infinity
// or zero from any double.
inline double Scale(double x, std::int64_t e) {
    if (e >= -1022 && e <= 1023) return x * Pow2(e);
    return std::ldexp(x, static_cast<int>(std::clamp<std::int64_t>(e, -4000, 4000)));
}

}  // namespace base
