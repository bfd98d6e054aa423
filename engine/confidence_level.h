#pragma once

#include <optional>

#include "engine/decimal.h"

namespace velmora {

// A confidence level for two-sided intervals, in percent, with its critical value z of the
// standard normal distribution: P(|Z| > z) = 1 - level/100, so z = 1.959963984540054 at 95. The
// tail (100 - level)/200 comes from the level exactly as written, so that a level just below 100
// loses nothing to cancellation.
class ConfidenceLevel {
  public:
    // 95 %.
    ConfidenceLevel();

    // nullopt unless 0 < level < 100.
    static std::optional<ConfidenceLevel> FromPercent(const Decimal& percent);
    // The double's exact value.
    static std::optional<ConfidenceLevel> FromPercent(double percent);

    // z rounded to the nearest double, the same on every platform.
    double CriticalValue() const { return z_; }
    // z - CriticalValue(), to about 32 digits of z in all.
    double CriticalValueRest() const { return zRest_; }
    // The level in percent, exactly as given.
    const Decimal& Percent() const { return percent_; }

  private:
    explicit ConfidenceLevel(Decimal percent);

    Decimal percent_;
    double z_ = 0.0;
    double zRest_ = 0.0;
};

}  // namespace velmora
