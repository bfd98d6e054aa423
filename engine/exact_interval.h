#pragma once

#include "engine/confidence_level.h"
#include "engine/decimal_view.h"
#include "engine/interval.h"

namespace velmora {

// The corrected ends of Fisher's interval for 0 <= t < 1 (t = |r|), from bounds that are
// tightened until each end's nearest double is known or, short of that, until the bounds are no
// further apart than 2^-58 of the end, so that the double nearest their middle lies within 1 ulp.
// Only a t that agrees with tanh(z / sqrt(n - 3)) to some 400 digits more than the numbers have
// together could leave the bounds wider, and then the middle of the last bounds is given.
Interval ExactInterval(const DecimalView& S, const DecimalView& s, const DecimalView& t,
                       const DecimalView& n, const ConfidenceLevel& level);

}  // namespace velmora
