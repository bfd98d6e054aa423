#include "engine/interval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/correction.h"

namespace velmora {

namespace {

// floor(log10 |x|) + 1 for a non-zero decimal: 0 for 0.1 to 0.999..., 1 for 1 to 9.99...
Wide Magnitude(const DecimalView& x) {
    return static_cast<Wide>(x.Length()) + x.exponent;
}

// S and s as doubles for correcting the interval's ends. The correction depends only on S/s, so
// where either would leave the doubles' range both are shifted by the same power of ten; a
// ratio beyond even that leaves one of them zero, which CorrectEnd takes as its limit.
std::pair<double, double> SpreadDoubles(DecimalView S, DecimalView s) {
    const Wide mS = Magnitude(S);
    const Wide ms = Magnitude(s);
    if (std::max(mS, ms) <= 300 && std::min(mS, ms) >= -300) return {ToDouble(S), ToDouble(s)};
    const Wide shift = 300 - std::max(mS, ms);
    S.exponent += shift;
    s.exponent += shift;
    return {ToDouble(S), ToDouble(s)};
}

// Beyond a ratio of 10^600 the exact R is sign(r) to the last bit (S far above s) or below any
// double (s far above S).
double CorrectEnd(double S, double s, double end) {
    if (end == 0.0) return end;
    if (s == 0.0) return std::copysign(1.0, end);
    if (S == 0.0) return std::copysign(0.0, end);
    return CorrectValidity(S, s, end);
}

}  // namespace

Interval CorrectedInterval(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                           const DecimalView& n, const ConfidenceLevel& level) {
    const auto [Sd, sd] = SpreadDoubles(S, s);
    const double z = std::atanh(ToDouble(r));
    const double half = level.CriticalValue() / std::sqrt(ToDouble(n) - 3.0);
    return {CorrectEnd(Sd, sd, std::tanh(z - half)), CorrectEnd(Sd, sd, std::tanh(z + half))};
}

}  // namespace velmora
