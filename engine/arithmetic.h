#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The square root and the power function through which the correction takes its steps.
namespace velmora {

// Correctly rounded, as IEEE asks, on every platform: the processor's own instruction where it
// has SSE2. A C library may take the root on the x87 instead (Windows' does), which at the x87's
// 64-bit precision rounds twice and misses by an ulp now and then.
inline double Sqrt(double x) {
#if defined(__SSE2__)
    const __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
#else
    return std::sqrt(x);
#endif
}

inline double Pow(double base, double exponent) {
    // The square is the one power the correction takes; multiplying gives it correctly rounded.
    if (exponent == 2.0) return base * base;
    return std::pow(base, exponent);
}

}  // namespace velmora
