// libFuzzer target: three arbitrary texts go to EvaluateCorrection as the three entry fields and
// to FilterKey as key texts, and, read as decimals and moved far up or down together, to
// CorrectNumbers, and with a sample size to the coefficient's interval; any breach of the engine's
// contract aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "engine/coefficient.h"
#include "engine/correction.h"
#include "engine/decimal.h"
#include "engine/decimal_view.h"
#include "engine/entry_form.h"
#include "engine/number_text.h"
#include "tests/engine/exact_reference.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

class CountingView final : public velmora::FormView {
  public:
    std::string GetText(velmora::FormControl) override { return {}; }
    void SetText(velmora::FormControl, std::string_view) override {}
    void SetVisible(velmora::FormControl, bool) override {}
    void SetFocus(velmora::FormControl) override {}
    void ShowMessage(std::string_view) override {}
    void Beep() override { ++beeps; }

    int beeps = 0;
};

bool IsRuleMessage(std::string_view message) {
    for (int rule = 1; rule <= velmora::kRuleCount; ++rule) {
        if (message == velmora::RuleMessage(rule)) return true;
    }
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-?1.0000" or "-?.dddd", never "-.0000".
bool HasMaskForm(std::string_view text) {
    const bool minus = !text.empty() && text.front() == '-';
    if (minus) text.remove_prefix(1);
    if (text == "1.0000") return true;
    if (text.size() != 5 || text[0] != '.') return false;
    for (const char c : text.substr(1)) {
        if (!IsDigit(c)) return false;
    }
    return !(minus && text == ".0000");
}

// The text is the exact R of the texts as typed, rounded to four decimals, halves away from zero;
// the value is the literal order where it lies within 4 ulp of R and within [-1, 1], else the
// double nearest R.
void CheckAgainstExact(const std::string& rxx, const std::string& ryy, const std::string& rxy,
                       const velmora::CorrectionOutcome& outcome) {
    namespace test = velmora::test;
    const test::ExactOfTexts R = test::ExactCorrectionOf(rxx, ryy, rxy);
    Require(outcome.text == R.text);

    const test::Quad exact = R.value;
    const double literal =
        test::LiteralOrder(velmora::Val(rxx), velmora::Val(ryy), velmora::Val(rxy));
    const double literalError = std::isfinite(literal) && std::fabs(literal) <= 1.0
                                    ? test::UlpError(literal, exact)
                                    : HUGE_VAL;
    const bool isLiteral =
        std::bit_cast<std::uint64_t>(literal) == std::bit_cast<std::uint64_t>(outcome.value);
    const bool isNearest = test::UlpError(outcome.value, exact) <= 0.5 + 1e-9;
    Require(!(literalError < 4.0 - 1e-9) || isLiteral);
    Require(!(literalError > 4.0 + 1e-9) || isNearest);
    Require(isLiteral || isNearest);
}

void CheckOutcome(const velmora::CorrectionOutcome& outcome) {
    if (!outcome.ok) {
        Require(IsRuleMessage(outcome.message) ||
                outcome.message == velmora::DigitLimitMessage(outcome.field));
        Require(outcome.text.empty());
        return;
    }
    Require(outcome.message.empty());
    Require(std::isfinite(outcome.value));
    Require(std::fabs(outcome.value) <= 1.0);
    Require(HasMaskForm(outcome.text));
}

void CheckCorrection(const std::string& rxx, const std::string& ryy, const std::string& rxy) {
    const velmora::CorrectionOutcome outcome = velmora::EvaluateCorrection(rxx, ryy, rxy);
    CheckOutcome(outcome);
    if (!outcome.ok) {
        Require(!rxx.empty() || outcome.field == velmora::FormControl::RxxFld);
        return;
    }
    Require(!rxx.empty() && !ryy.empty() && !rxy.empty());
    // The exact reference is quick for texts of the length anyone types or pastes.
    if (rxx.size() + ryy.size() + rxy.size() <= 600) CheckAgainstExact(rxx, ryy, rxy, outcome);
}

// S and s moved by the same power of ten keep S/s and so R: whatever the exponent, the numbers
// are settled by bounds and digits, never by building the power.
void CheckScaled(const std::string& rxx, const std::string& ryy, const std::string& rxy) {
    velmora::Decimal S = velmora::ReadDecimal(rxx);
    velmora::Decimal s = velmora::ReadDecimal(ryy);
    const velmora::Decimal r = velmora::ReadDecimal(rxy);
    const velmora::CorrectionOutcome plain = velmora::CorrectNumbers(S, s, r);
    // Any shift up to 2^62 either way, from the texts themselves.
    const auto shift = static_cast<std::int64_t>(std::hash<std::string>{}(rxx + '\\' + ryy) >> 1) -
                       (std::int64_t{1} << 62);
    S.exponent += shift;
    s.exponent += shift;
    const velmora::CorrectionOutcome moved = velmora::CorrectNumbers(S, s, r);
    CheckOutcome(moved);
    if (plain.ok && moved.ok) Require(moved.text == plain.text);
}

// The interval of the texts' numbers with an n and a level the texts choose: finite ends within
// [-1, 1] and in order, -r giving the ends of r negated and swapped, and numbers viewed in place
// giving the same bits as Decimals. One sample size in 64 lies beyond 10^15, where the ends take
// the bounds, which are slow under the sanitizers.
void CheckInterval(const std::string& rxx, const std::string& ryy, const std::string& rxy) {
    static const velmora::ConfidenceLevel levels[] = {
        velmora::ConfidenceLevel(), *velmora::ConfidenceLevel::FromPercent(99.99999999),
        *velmora::ConfidenceLevel::FromPercent(50.0)};
    const std::size_t hash = std::hash<std::string>{}(rxy + '|' + rxx + '|' + ryy);

    velmora::Coefficient c{
        .S = velmora::ReadDecimal(rxx),
        .spread = velmora::ReadDecimal(ryy),
        .r = velmora::ReadDecimal(rxy),
        .n = velmora::Decimal{false, std::to_string(4 + hash % 100000),
                              static_cast<std::int64_t>((hash >> 58) == 63 ? 20 : hash >> 61)}};
    const velmora::ConfidenceLevel& level = levels[(hash >> 20) % std::size(levels)];
    const velmora::Corrected corrected = velmora::CorrectCoefficientValues(c, level);
    if (!corrected.ok) return;
    Require(corrected.interval.has_value());
    const velmora::Interval ends = *corrected.interval;
    Require(std::isfinite(ends.lower) && std::isfinite(ends.upper));
    Require(std::fabs(ends.lower) <= 1.0 && std::fabs(ends.upper) <= 1.0);
    Require(ends.lower <= ends.upper);

    velmora::Coefficient mirrored = c;
    mirrored.r.negative = !mirrored.r.negative;
    const velmora::Corrected other = velmora::CorrectCoefficientValues(mirrored, level);
    Require(other.ok && other.interval);
    Require(other.interval->lower == -ends.upper && other.interval->upper == -ends.lower);

    const velmora::CoefficientView view{.S = velmora::View(c.S),
                                        .spread = velmora::View(c.spread),
                                        .r = velmora::View(c.r),
                                        .n = velmora::View(*c.n)};
    const velmora::Corrected viewed = velmora::CorrectCoefficientValues(view, level);
    Require(viewed.ok && viewed.interval);
    Require(std::bit_cast<std::uint64_t>(viewed.R) == std::bit_cast<std::uint64_t>(corrected.R));
    Require(viewed.interval->lower == ends.lower && viewed.interval->upper == ends.upper);
}

// The filter accepts digits, backspace, tab and the point, and the minus sign in RxyFld only;
// every other first byte, and every non-ASCII character, is rejected with one beep.
void CheckKey(velmora::EntryForm& form, CountingView& view, velmora::FormControl field,
              std::string_view key) {
    const char c = key.empty() ? '\0' : key.front();
    const bool accepted = IsDigit(c) || c == '\b' || c == '\t' || c == '.' ||
                          (c == '-' && field == velmora::FormControl::RxyFld);
    const int before = view.beeps;
    Require(form.FilterKey(field, key) == !accepted);
    Require(view.beeps == before + (accepted ? 0 : 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Texts are separated by a backslash and one more byte; a doubled backslash stands for one.
    FuzzedDataProvider provider(data, size);
    const std::string rxx = provider.ConsumeRandomLengthString();
    const std::string ryy = provider.ConsumeRandomLengthString();
    const std::string rxy = provider.ConsumeRemainingBytesAsString();

    CheckCorrection(rxx, ryy, rxy);
    CheckScaled(rxx, ryy, rxy);
    CheckInterval(rxx, ryy, rxy);

    CountingView view;
    velmora::EntryForm form(view);
    for (const std::string* key : {&rxx, &ryy, &rxy}) {
        for (const velmora::FormControl field :
             {velmora::FormControl::RxxFld, velmora::FormControl::RyyFld,
              velmora::FormControl::RxyFld}) {
            CheckKey(form, view, field, *key);
        }
    }
    return 0;
}
