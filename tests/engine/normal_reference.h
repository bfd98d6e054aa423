#pragma once

#include <boost/math/special_functions/erf.hpp>
#include <string>

namespace velmora::test {

// z of the level, from the level's text: sqrt(2) erf^-1(level/100), through the complement
// erfc^-1((100 - level)/100) above 50, so that neither loses digits to cancellation.
template <class Real>
Real ReferenceCriticalValue(const std::string& level) {
    const Real percent(level);
    if (percent < 50) return sqrt(Real(2)) * boost::math::erf_inv(percent / 100);
    return sqrt(Real(2)) * boost::math::erfc_inv((100 - percent) / 100);
}

}  // namespace velmora::test
