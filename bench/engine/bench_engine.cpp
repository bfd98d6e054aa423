#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/engine/typed_inputs.h"
#include "engine/correction.h"

namespace velmora::bench {
namespace {

// EvaluateCorrection with its FormatResult text, for one typed input.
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

}  // namespace
}  // namespace velmora::bench
