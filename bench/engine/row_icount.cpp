#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/engine/table_rows.h"
#include "engine/coefficient.h"

// Usage: engine_row_icount COUNT MODE
// Corrects COUNT rows of a generated table, a pool of 10,000 taken in turn, the way MODE says:
// values (R alone, as doubles), interval (R and both ends, as doubles), text (R with its
// four-decimal text) or text-interval; view-values and view-interval take the numbers as views,
// as a reader that views its cells in place hands them over. The pool is built whatever COUNT
// is, so that a run of COUNT 0 measures everything but the corrections.
int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 0;
    const std::string_view mode = argc > 2 ? argv[2] : "values";
    const bool interval = mode.ends_with("interval");
    const bool text = mode.starts_with("text");
    std::vector<velmora::Coefficient> rows = velmora::bench::TableRows(10000);
    if (!interval) {
        for (velmora::Coefficient& row : rows) row.n.reset();
    }
    std::vector<velmora::CoefficientView> views;
    for (const velmora::Coefficient& row : rows) {
        velmora::CoefficientView view{.S = velmora::View(row.S),
                                      .spread = velmora::View(row.spread),
                                      .r = velmora::View(row.r)};
        if (row.n) view.n = velmora::View(*row.n);
        views.push_back(view);
    }
    const bool viewed = mode.starts_with("view");
    const velmora::ConfidenceLevel level;
    std::uint64_t sink = 0;
    for (long i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) % rows.size();
        const velmora::Corrected corrected =
            viewed ? velmora::CorrectCoefficientValues(views[at], level)
            : text ? velmora::CorrectCoefficient(rows[at], level)
                   : velmora::CorrectCoefficientValues(rows[at], level);
        sink += std::bit_cast<std::uint64_t>(corrected.R) + corrected.text.size();
        if (corrected.interval) sink += std::bit_cast<std::uint64_t>(corrected.interval->lower);
    }
    volatile std::uint64_t keep = sink;
    (void)keep;
    return 0;
}
