#pragma once

#include <cstdint>
#include <optional>

#include "engine/confidence_level.h"
#include "engine/decimal_view.h"

namespace velmora {

struct Interval {
    double lower = 0.0;
    double upper = 0.0;
};

// The ends of Fisher's z interval of an obtained correlation r from n pairs at the level,
// tanh(atanh(r) -+ z/sqrt(n - 3)), each corrected for direct range restriction by the formula of R
// with the same S and s. For S > 0, s > 0, |r| < 1 and a whole n of at least 4, the numbers
// exactly as written.
Interval CorrectedInterval(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                           const DecimalView& n, const ConfidenceLevel& level);

// The same ends for short numbers (engine/decimal_view.h) and a whole n, where they are settled
// quickly, without the numbers' digits; nullopt elsewhere, where CorrectedInterval decides.
std::optional<Interval> QuickCorrectedInterval(const ShortNumber& S, const ShortNumber& s,
                                               const ShortNumber& r, std::uint64_t n,
                                               const ConfidenceLevel& level);

}  // namespace velmora
