#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bench/engine/typed_inputs.h"
#include "engine/correction.h"

// Usage: engine_icount COUNT [INDEX]
// Runs COUNT evaluations of the typed inputs in turn, or of input INDEX alone. It prints nothing,
// so a run of COUNT 0 measures everything but the evaluations.
int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 0;
    const long only = argc > 2 ? std::atol(argv[2]) : -1;
    std::uint64_t sink = 0;
    std::size_t i = 0;
    for (long n = 0; n < count; ++n) {
        const auto& input =
            velmora::bench::kTypedInputs[only >= 0 ? static_cast<std::size_t>(only) : i];
        i = i + 1 == velmora::bench::kTypedInputs.size() ? 0 : i + 1;
        const velmora::CorrectionOutcome outcome =
            velmora::EvaluateCorrection(input.S, input.s, input.r);
        sink += std::bit_cast<std::uint64_t>(outcome.value) + outcome.text.size();
    }
    volatile std::uint64_t keep = sink;
    (void)keep;
    return 0;
}
