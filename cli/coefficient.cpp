#include "cli/coefficient.h"

#include <array>
#include <charconv>

namespace velmora::cli {

Corrected CorrectCoefficient(const Coefficient& c, const ConfidenceLevel& level) {
    velmora::Coefficient exact{
        .S = c.S.exact, .spread = c.spread.exact, .r = c.r.exact, .ratio = c.ratio};
    if (c.n) exact.n = c.n->exact;
    return velmora::CorrectCoefficient(exact, level);
}

std::string ShortestText(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace velmora::cli
