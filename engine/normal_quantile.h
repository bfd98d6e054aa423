#pragma once

#include "engine/bounds.h"
#include "engine/decimal.h"

namespace velmora {

// 100 - x exactly, for 1 <= x < 100.
Decimal HundredMinus(const Decimal& x);

// Bounds on the critical value z of a two-sided interval at a level in percent, P(|Z| <= z) =
// level/100 for a standard normal Z, no further apart than about 2^-bits of z. For a level with
// both it and 100 - level at least 10^-300.
Bounds CriticalValueBounds(const Decimal& percent, int bits);

}  // namespace velmora
