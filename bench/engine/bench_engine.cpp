#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/engine/table_rows.h"
#include "bench/engine/typed_inputs.h"
#include "engine/coefficient.h"
#include "engine/correction.h"
#include "engine/decimal.h"

namespace velmora::bench {
namespace {

// EvaluateCorrection with its text, for one typed input.
void BM_EvaluateCorrection(benchmark::State& state) {
    const TypedInput& input = kTypedInputs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        CorrectionOutcome outcome = EvaluateCorrection(input.S, input.s, input.r);
        benchmark::DoNotOptimize(outcome);
    }
    state.SetLabel(std::string(input.S) + " " + std::string(input.s) + " " + std::string(input.r));
}
BENCHMARK(BM_EvaluateCorrection)->DenseRange(0, static_cast<int>(kTypedInputs.size()) - 1);

// All typed inputs in turn; one iteration is one evaluation.
void BM_EvaluateCorrectionMix(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const TypedInput& input = kTypedInputs[i];
        i = i + 1 == kTypedInputs.size() ? 0 : i + 1;
        CorrectionOutcome outcome = EvaluateCorrection(input.S, input.s, input.r);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_EvaluateCorrectionMix);

struct Texts {
    std::string S;
    std::string s;
    std::string r;
};

// Inputs whose decisions need exact integers. Typed: exact ties (R = r = 0.03125 and 0.99995 with
// the longest typed S and s; R = 119/224 = 0.53125 with S != s). Given to the engine directly:
// R within 10^-25 of a tie; R within 10^-55 of the literal order's 4-ulp limit; R a midpoint
// between two doubles, with S and s beyond the doubles; S and s of 1,000 digits, the most a number
// may have, with R a tie.
const std::array<Texts, 7> kExactInputs = {{
    {"1", "1", ".03125"},
    {"99999999", "99999999", ".99995"},
    {"17", "7", ".25"},
    {"1", "1", ".123450000000000000000000001"},
    {"1", "1000", ".999998999999999960185871611308434892469025082307867605823202"},
    {"1" + std::string(400, '0'), "1" + std::string(400, '0'),
     ".500000000000000055511151231257827021181583404541015625"},
    {"1." + std::string(998, '0') + "1", "1." + std::string(998, '0') + "1", ".12345"},
}};

void BM_ExactPath(benchmark::State& state) {
    const Texts& input = kExactInputs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        CorrectionOutcome outcome = EvaluateCorrection(input.S, input.s, input.r);
        benchmark::DoNotOptimize(outcome);
    }
    state.SetLabel(input.S.substr(0, 12) + " " + input.s.substr(0, 12) + " " +
                   input.r.substr(0, 16));
}
BENCHMARK(BM_ExactPath)->DenseRange(0, static_cast<int>(kExactInputs.size()) - 1);

// Numbers as the command-line tool reads them, with exponents a billion away from zero: S/s = 13/9
// far up, S/s beyond every double, and r = 5 10^-1000000000 against S = 3 10^1000000000.
void BM_FarExponents(benchmark::State& state) {
    constexpr std::int64_t kFar = 1'000'000'000;
    const std::array<std::array<Decimal, 3>, 3> inputs = {{
        {{{false, "13", kFar}, {false, "9", kFar}, {false, "44", -2}}},
        {{{false, "1", kFar}, {false, "1", 0}, {false, "5", -1}}},
        {{{false, "3", kFar}, {false, "1", 0}, {false, "5", -kFar}}},
    }};
    const auto& input = inputs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        CorrectionOutcome outcome = CorrectNumbers(input[0], input[1], input[2]);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_FarExponents)->DenseRange(0, 2);

// Rows of a generated table through the coefficient: R alone or R and both ends of its 95 %
// interval, as doubles, from Decimals or from numbers viewed in place.
void BM_TableRow(benchmark::State& state) {
    const bool interval = state.range(0) != 0;
    const bool viewed = state.range(1) != 0;
    std::vector<Coefficient> rows = TableRows(10000);
    std::vector<CoefficientView> views;
    for (Coefficient& row : rows) {
        if (!interval) row.n.reset();
        CoefficientView view{.S = View(row.S), .spread = View(row.spread), .r = View(row.r)};
        if (row.n) view.n = View(*row.n);
        views.push_back(view);
    }
    const ConfidenceLevel level;
    std::size_t i = 0;
    for (auto _ : state) {
        Corrected corrected = viewed ? CorrectCoefficientValues(views[i], level)
                                     : CorrectCoefficientValues(rows[i], level);
        benchmark::DoNotOptimize(corrected);
        i = i + 1 == rows.size() ? 0 : i + 1;
    }
    state.SetLabel(std::string(interval ? "R and both ends" : "R alone") +
                   (viewed ? ", viewed in place" : ""));
}
BENCHMARK(BM_TableRow)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
}  // namespace velmora::bench
