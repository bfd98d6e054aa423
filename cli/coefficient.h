#pragma once

#include <optional>

#include "cli/strict_number.h"
#include "engine/coefficient.h"
#include "engine/confidence_level.h"

namespace velmora::cli {

// One coefficient to correct, as the command line and the tables read it. With the ratio, spread
// holds u = s/S; otherwise S and s.
struct Coefficient {
    Number S;
    Number spread;
    Number r;
    std::optional<Number> n;
    bool ratio = false;
};

// The engine's correction of the coefficient's numbers exactly as written (see
// velmora::CorrectCoefficient).
Corrected CorrectCoefficient(const Coefficient& coefficient, const ConfidenceLevel& level);

}  // namespace velmora::cli
