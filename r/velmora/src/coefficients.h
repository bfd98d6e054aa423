#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/confidence_level.h"

namespace velmora::r {

// R's vectors as the correction sees them, doubles or integers: recycled to the longest, NA and
// NaN standing for a missing entry. S is absent when spread holds the ratio u = s/S, and n is
// absent when no interval is wanted.
struct Column {
    const double* doubles = nullptr;
    const int* integers = nullptr;
    std::size_t size = 0;

    bool present() const { return doubles != nullptr || integers != nullptr; }
    double operator[](std::size_t i) const {
        const std::size_t at = i < size ? i : i % size;
        if (doubles) return doubles[at];
        return integers[at] == kMissingInteger ? std::nan("") : integers[at];
    }

    // R's NA among integers.
    static constexpr int kMissingInteger = std::numeric_limits<int>::min();
};

struct CoefficientColumns {
    Column r;
    Column S;
    Column spread;
    Column n;
    ConfidenceLevel level;  // the interval's, when n is present
};

// A result as the window shows it, NUL-terminated; at most "-1.0000" for a coefficient, and
// empty for none.
using ShownText = std::array<char, 8>;

// Where the results go, one element each; lower and upper only when n is present, and the shown
// texts only when they are asked for.
struct ResultColumns {
    double* R = nullptr;
    double* lower = nullptr;
    double* upper = nullptr;
    ShownText* shownR = nullptr;
    ShownText* shownLower = nullptr;
    ShownText* shownUpper = nullptr;
};

// How many elements failed for each reason, the reasons in the order the rules check them.
using FailureCounts = std::vector<std::pair<std::string, std::size_t>>;

// Corrects elements [begin, end): R is NA where r, S or s (u) is missing, the ends are NA where
// n is missing, and all three are NA, with the reason counted, where the window's rules or the
// sample size refuse the element. The shown texts are the table tool's --digits 4: the window's
// text of R, and the ends' doubles through the same mask.
FailureCounts CorrectRange(const CoefficientColumns& in, const ResultColumns& out,
                           std::size_t begin, std::size_t end);

// Adds the counts of a later range of elements.
void MergeCounts(FailureCounts& into, const FailureCounts& from);

}  // namespace velmora::r
