#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bench/engine/table_rows.h"
#include "engine/coefficient.h"

// Usage: engine_row_icount COUNT MODE
// Corrects COUNT rows of a generated table, a pool of 10,000 taken in turn, the way MODE says:
// values (R alone, as doubles), interval (R and both ends, as doubles), text (R with its
// four-decimal text) or text-interval. The pool is built whatever COUNT is, so that a run of
// COUNT 0 measures everything but the corrections.
int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 0;
    const std::string_view mode = argc > 2 ? argv[2] : "values";
    const bool interval = mode.ends_with("interval");
    const bool text = mode.starts_with("text");
    std::vector<velmora::Coefficient> rows = velmora::bench::TableRows(10000);
    if (!interval) {
        for (velmora::Coefficient& row : rows) row.n.reset();
    }
    const velmora::ConfidenceLevel level;
    std::uint64_t sink = 0;
    for (long i = 0; i < count; ++i) {
        const velmora::Coefficient& row = rows[static_cast<std::size_t>(i) % rows.size()];
        const velmora::Corrected corrected = text ? velmora::CorrectCoefficient(row, level)
                                                  : velmora::CorrectCoefficientValues(row, level);
        sink += std::bit_cast<std::uint64_t>(corrected.R) + corrected.text.size();
        if (corrected.interval) sink += std::bit_cast<std::uint64_t>(corrected.interval->lower);
    }
    volatile std::uint64_t keep = sink;
    (void)keep;
    return 0;
}
