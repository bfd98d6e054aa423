#include "cli/coefficient.h"

namespace velmora::cli {

Corrected CorrectCoefficient(const Coefficient& c, const ConfidenceLevel& level) {
    velmora::Coefficient exact{
        .S = c.S.exact, .spread = c.spread.exact, .r = c.r.exact, .ratio = c.ratio};
    if (c.n) exact.n = c.n->exact;
    return velmora::CorrectCoefficient(exact, level);
}

}  // namespace velmora::cli
