#pragma once

#include "engine/decimal.h"

namespace velmora::r {

// The decimal a double stands for: what was typed, as R prints it. That is the shortest text that
// reads back to the same double (0.44 for 0.44, 1e-300 for 1e-300), except where R's own reader,
// which is not correctly rounded, took a text of at most 15 significant digits to a neighbour of
// its nearest double: then that text, which R prints for the double. Negative zero keeps its
// sign. x must be finite.
Decimal AsTyped(double x);

}  // namespace velmora::r
