#pragma once

#include "engine/double_double.h"

namespace velmora {

// tanh h and cosh h for h = z / sqrt(m), the half-width of Fisher's interval on the z scale, in
// double-double. Both are within 2^-95 of their exact values, relative, for z within 2^-104 of
// its exact value, 2^-300 <= h <= 20 and an integer m from 1 to 2^53.
struct Hyperbolic {
    DD tanh;
    DD cosh;
};

Hyperbolic HalfWidthFunctions(DD z, double m);

}  // namespace velmora
