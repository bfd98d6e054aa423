#include <algorithm>
#include <cpp11/doubles.hpp>
#include <cpp11/list.hpp>
#include <cpp11/protect.hpp>
#include <cpp11/strings.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "blocks.h"
#include "coefficients.h"
#include "decimal_of.h"
#include "engine/confidence_level.h"
#include "engine/decimal.h"

namespace velmora::r {

namespace {

Column ColumnOf(SEXP x) {
    if (Rf_isNull(x)) return {};
    const auto size = static_cast<std::size_t>(Rf_xlength(x));
    if (TYPEOF(x) == INTSXP) return {.integers = INTEGER_RO(x), .size = size};
    return {.doubles = REAL_RO(x), .size = size};
}

// The level as a percentage, taken from the decimal it stands for with the point moved two
// places, so that 0.95 asks for exactly what 95 asks of the command-line tool.
ConfidenceLevel LevelOf(double level) {
    Decimal percent = AsTyped(level);
    percent.exponent += 2;
    const std::optional<ConfidenceLevel> confidence = ConfidenceLevel::FromPercent(percent);
    if (!confidence) throw std::invalid_argument("level must lie between 0 and 1");
    return *confidence;
}

// NA for an empty text.
cpp11::sexp Texts(const std::vector<ShownText>& shown) {
    if (shown.empty()) return R_NilValue;
    cpp11::writable::strings texts(static_cast<R_xlen_t>(shown.size()));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto at = static_cast<R_xlen_t>(i);
        if (shown[i][0] == '\0') {
            texts[at] = NA_STRING;
        } else {
            texts[at] = shown[i].data();
        }
    }
    return texts;
}

}  // namespace

// r, spread (S's companion s, or u) and n are double or integer vectors whose lengths R's recycling
// accepts, S such a vector or NULL (u given), n such a vector or NULL (no interval), level a number
// in (0, 1), shown whether the window's texts are wanted, threads the most threads to use (0 for
// one per core). Gives list(R, lower, upper, reasons, counts, shownR, shownLower, shownUpper),
// the ends NULL without n and the texts NULL unless shown.
cpp11::writable::list RangeCorrect(SEXP r, SEXP S, SEXP spread, SEXP n, double level, bool shown,
                                   std::size_t threads) {
    CoefficientColumns in{
        .r = ColumnOf(r), .S = ColumnOf(S), .spread = ColumnOf(spread), .n = ColumnOf(n)};
    const bool interval = in.n.present();
    std::size_t size = std::max(in.r.size, in.spread.size);
    if (in.S.present()) size = std::max(size, in.S.size);
    if (interval) size = std::max(size, in.n.size);
    if (in.r.size == 0 || in.spread.size == 0 || (in.S.present() && in.S.size == 0) ||
        (interval && in.n.size == 0)) {
        size = 0;
    }
    if (interval) in.level = LevelOf(level);
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());

    const auto length = static_cast<R_xlen_t>(size);
    cpp11::writable::doubles R(length);
    cpp11::sexp lower = R_NilValue;
    cpp11::sexp upper = R_NilValue;
    ResultColumns out{.R = REAL(R)};
    if (interval) {
        lower = Rf_allocVector(REALSXP, length);
        upper = Rf_allocVector(REALSXP, length);
        out.lower = REAL(lower);
        out.upper = REAL(upper);
    }
    std::vector<ShownText> shownR;
    std::vector<ShownText> shownLower;
    std::vector<ShownText> shownUpper;
    if (shown) {
        shownR.resize(size);
        out.shownR = shownR.data();
        if (interval) {
            shownLower.resize(size);
            shownUpper.resize(size);
            out.shownLower = shownLower.data();
            out.shownUpper = shownUpper.data();
        }
    }

    FailureCounts counts;
    ForEachBlock(
        size, threads,
        [&](std::size_t begin, std::size_t end) { return CorrectRange(in, out, begin, end); },
        [&](const FailureCounts& block) { MergeCounts(counts, block); },
        [] { cpp11::check_user_interrupt(); });

    cpp11::writable::strings reasons;
    cpp11::writable::doubles times;
    for (const auto& [message, count] : counts) {
        reasons.push_back(message);
        times.push_back(static_cast<double>(count));
    }
    return {R, lower, upper, reasons, times, Texts(shownR), Texts(shownLower), Texts(shownUpper)};
}

}  // namespace velmora::r
