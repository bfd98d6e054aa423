#include "coefficients.h"

#include <R_ext/Arith.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "decimal_of.h"
#include "engine/coefficient.h"
#include "engine/correction.h"

namespace velmora::r {

namespace {

inline constexpr std::string_view kInfiniteSMessage =
    "Unrestricted standard deviation must be finite";
inline constexpr std::string_view kInfinitesMessage = "Obtained standard deviation must be finite";
inline constexpr std::string_view kInfiniteRatioMessage =
    "Ratio of standard deviations u must be finite";

// The reasons in the order they are checked, so that a warning lists them as the window would
// meet them.
std::size_t Rank(std::string_view message) {
    static const std::string_view order[] = {
        RuleMessage(1),    RuleMessage(2),        RuleMessage(3),    RuleMessage(4),
        RuleMessage(5),    kRatioMessage,         RuleMessage(6),    kInfiniteSMessage,
        kInfinitesMessage, kInfiniteRatioMessage, kSampleSizeMessage};
    return static_cast<std::size_t>(std::find(std::begin(order), std::end(order), message) -
                                    std::begin(order));
}

void Count(FailureCounts& counts, std::string_view message, std::size_t times) {
    const auto same = [&](const auto& entry) { return entry.first == message; };
    if (const auto found = std::find_if(counts.begin(), counts.end(), same);
        found != counts.end()) {
        found->second += times;
        return;
    }
    const auto later = [&](const auto& entry) { return Rank(entry.first) > Rank(message); };
    counts.insert(std::find_if(counts.begin(), counts.end(), later), {std::string(message), times});
}

// An infinity has no decimal. Its stand-in, 2 with its sign, fails or passes every rule as the
// infinity does on the doubles (rules 4 to 6 and the sample size); only where an infinite
// standard deviation passes is the element refused for it afterwards.
double Finite(double x) {
    return std::isinf(x) ? std::copysign(2.0, x) : x;
}

struct Element {
    double r;
    double S;
    double spread;
    std::optional<double> n;
    bool ratio;
};

// The numbers of the commonest element, whose decimals are short, without their digits; nullopt
// where Correct decides, as for a missing number (NaN has no decimal).
struct QuickOperands {
    ShortNumber S;
    ShortNumber spread;
    ShortNumber r;
};

[[gnu::always_inline]] inline std::optional<QuickOperands> QuickOperandsOf(const Element& e) {
    const std::optional<ShortNumber> S = QuickOperandOf(e.S);
    if (!S) return std::nullopt;
    const std::optional<ShortNumber> spread = QuickOperandOf(e.spread);
    if (!spread) return std::nullopt;
    const std::optional<ShortNumber> r = QuickOperandOf(e.r);
    if (!r) return std::nullopt;
    return QuickOperands{*S, *spread, *r};
}

// R and the ends for such an element, where they are quickly settled.
[[gnu::always_inline]] inline std::optional<CorrectedValues> QuickValues(
    const QuickOperands& q, const std::optional<double>& n, const ConfidenceLevel& level) {
    if (!n) return QuickCoefficientValues(q.S, q.spread, q.r, nullptr, level);
    const std::optional<ShortNumber> size = QuickSampleSizeOf(*n);
    if (!size) return std::nullopt;
    return QuickCoefficientValues(q.S, q.spread, q.r, &*size, level);
}

// The window's text of R only when it is wanted.
Corrected Correct(const Element& e, const ConfidenceLevel& level, bool withText) {
    const TypedDecimal S(Finite(e.S));
    const TypedDecimal spread(Finite(e.spread));
    const TypedDecimal r(Finite(e.r));
    CoefficientView c{.S = S.view(), .spread = spread.view(), .r = r.view(), .ratio = e.ratio};
    const auto correct = [&] {
        return withText ? CorrectCoefficient(c, level) : CorrectCoefficientValues(c, level);
    };
    const bool infiniteS = e.S == HUGE_VAL;
    const bool infiniteSpread = e.spread == HUGE_VAL;
    if (infiniteS || infiniteSpread) {
        Corrected refused = correct();
        if (refused.ok) {
            refused = {.message = std::string(infiniteS ? kInfiniteSMessage
                                              : e.ratio ? kInfiniteRatioMessage
                                                        : kInfinitesMessage)};
        }
        return refused;
    }
    if (!e.n) return correct();
    const TypedDecimal n(Finite(*e.n));
    c.n = n.view();
    return correct();
}

void Show(ShownText* column, std::size_t i, std::string_view text) {
    if (!column) return;
    if (text.size() >= column[i].size()) throw std::length_error("a shown result too long");
    column[i].fill('\0');
    text.copy(column[i].data(), text.size());
}

// A column of doubles at least as long as the range it is read over: read without the recycling
// and the integers' test, as nearly every column is.
struct PlainColumn {
    const double* doubles = nullptr;

    bool present() const { return doubles != nullptr; }
    double operator[](std::size_t i) const { return doubles[i]; }
};

std::optional<PlainColumn> Plain(const Column& column, std::size_t end) {
    if (!column.present()) return PlainColumn{};
    if (!column.doubles || column.size < end) return std::nullopt;
    return PlainColumn{column.doubles};
}

// The elements [begin, end) of columns read through Reader, a Column or a PlainColumn.
template <typename Reader>
FailureCounts CorrectElements(const Reader& rColumn, const Reader& SColumn,
                              const Reader& spreadColumn, const Reader& nColumn,
                              const ConfidenceLevel& level, const ResultColumns& out,
                              std::size_t begin, std::size_t end) {
    FailureCounts counts;
    const bool interval = nColumn.present();
    for (std::size_t i = begin; i < end; ++i) {
        Element e{.r = rColumn[i],
                  .S = SColumn.present() ? SColumn[i] : 1.0,
                  .spread = spreadColumn[i],
                  .ratio = !SColumn.present()};
        if (interval && !std::isnan(nColumn[i])) e.n = nColumn[i];
        if (!out.shownR) {
            if (const std::optional<QuickOperands> q = QuickOperandsOf(e)) {
                if (!interval) {
                    if (const std::optional<double> R =
                            QuickCorrectionValue(q->S, q->spread, q->r)) {
                        out.R[i] = *R;
                        continue;
                    }
                } else if (const std::optional<CorrectedValues> quick =
                               QuickValues(*q, e.n, level)) {
                    out.R[i] = quick->R;
                    out.lower[i] = quick->interval ? quick->interval->lower : NA_REAL;
                    out.upper[i] = quick->interval ? quick->interval->upper : NA_REAL;
                    continue;
                }
            }
        }

        const bool missing = std::isnan(e.r) || std::isnan(e.S) || std::isnan(e.spread);
        out.R[i] = NA_REAL;
        Show(out.shownR, i, {});
        if (interval) {
            out.lower[i] = out.upper[i] = NA_REAL;
            Show(out.shownLower, i, {});
            Show(out.shownUpper, i, {});
        }
        if (missing) continue;
        const Corrected c = Correct(e, level, out.shownR != nullptr);
        if (!c.ok) {
            Count(counts, c.message, 1);
            continue;
        }
        out.R[i] = c.R;
        Show(out.shownR, i, c.text);
        if (c.interval) {
            out.lower[i] = c.interval->lower;
            out.upper[i] = c.interval->upper;
            if (out.shownLower) {
                Show(out.shownLower, i, FormatResult(c.interval->lower));
                Show(out.shownUpper, i, FormatResult(c.interval->upper));
            }
        }
    }
    return counts;
}

}  // namespace

FailureCounts CorrectRange(const CoefficientColumns& in, const ResultColumns& out,
                           std::size_t begin, std::size_t end) {
    const std::optional<PlainColumn> r = Plain(in.r, end);
    const std::optional<PlainColumn> S = Plain(in.S, end);
    const std::optional<PlainColumn> spread = Plain(in.spread, end);
    const std::optional<PlainColumn> n = Plain(in.n, end);
    if (r && S && spread && n) {
        return CorrectElements(*r, *S, *spread, *n, in.level, out, begin, end);
    }
    return CorrectElements(in.r, in.S, in.spread, in.n, in.level, out, begin, end);
}

void MergeCounts(FailureCounts& into, const FailureCounts& from) {
    for (const auto& [message, times] : from) Count(into, message, times);
}

}  // namespace velmora::r
