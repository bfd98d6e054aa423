#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/arithmetic.h"
#include "engine/decimal.h"
#include "engine/decimal_view.h"
#include "engine/extended.h"
#include "engine/form_control.h"

namespace velmora {

struct CorrectionOutcome {
    bool ok = false;
    std::string message;                      // the failed rule's (or limit's) message when !ok
    FormControl field = FormControl::RxxFld;  // the entry field the message concerns when !ok
    double value = 0.0;                       // R when ok (see EvaluateCorrection)
    std::string text;                         // R to four decimals when ok (see EvaluateCorrection)
};

// The rules are numbered 1 to 6 in the order they are checked; each has the one message the form
// shows when it fails (an empty text for any other number).
inline constexpr int kRuleCount = 6;
std::string_view RuleMessage(int rule);

// The most significant digits (from the first non-zero digit to the last) a number may have: far
// beyond any measurement, and few enough that no number takes the exact arithmetic longer than a
// fraction of a second. A number with more fails once the six rules have passed, with the message
// for its field.
inline constexpr std::size_t kMaxSignificantDigits = 1000;
std::string_view DigitLimitMessage(FormControl field);

// Checks the three entry texts (exactly as the fields hold them) against the six rules and, when
// they pass, corrects r for direct range restriction on the predictor. The rules are judged on
// the doubles Val gives; R is that of the numbers exactly as typed (Decimal, as ReadDecimal reads
// them). text is R rounded to four decimals, halves away from zero, through the ".0000" mask, so
// every digit shown can be checked by hand. value is the formula taken step by step on the
// doubles (CorrectValidity's literal order), bit for bit, wherever that lies within 4 ulp of R and
// within [-1, 1], else the double nearest R; the two agree but where R lies within a few ulp of a
// rounding boundary. An r text beyond +-1 whose double is exactly +-1 counts as +-1.
CorrectionOutcome EvaluateCorrection(std::string_view rxxText, std::string_view ryyText,
                                     std::string_view rxyText);

// Rules 4 to 6 and the correction for numbers that were read already, as the command-line tool
// reads them; the outcome is the one EvaluateCorrection gives for texts that read the same. Any
// exponent and any number of digits are welcome: huge and tiny magnitudes are settled by bounds,
// and exact arithmetic is only needed next to a rounding boundary.
CorrectionOutcome CorrectNumbers(const Decimal& S, const Decimal& s, const Decimal& r);

// CorrectNumbers for numbers already viewed.
CorrectionOutcome CorrectViews(const DecimalView& S, const DecimalView& s, const DecimalView& r);

// The same outcome with the failure's message as one of the engine's own texts (which last as
// long as the program), and R's four-decimal text put into *text only where text is given: the
// work for it is skipped otherwise.
struct CorrectionValue {
    bool ok = false;
    std::string_view message;
    FormControl field = FormControl::RxxFld;
    double value = 0.0;
};
CorrectionValue CorrectViewsValue(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                                  std::string* text = nullptr);

// The formula exactly as the correction has always been written: one rounded double operation
// per step, in this order, with the squares taken by the power function.
inline double LiteralCorrection(double S, double s, double r) {
    const double k = S / s;
    const double n = r * k;
    const double r2 = Pow(r, 2.0);
    const double a = 1.0 - r2;
    const double q = Pow(S, 2.0) / Pow(s, 2.0);
    const double b = Pow(r, 2.0) * q;
    const double d = Sqrt(a + b);
    return n / d;
}

// CorrectViewsValue's R for numbers this short, found without their digits where it is quickly
// settled: the rules pass, 0 < |r| < 1, and the literal lies clearly within 4 ulp of R. nullopt
// everywhere else; there CorrectViewsValue decides, and says which rule failed. Inline, as tables
// ask it for nearly every row.
inline std::optional<double> QuickCorrectionValue(const ShortNumber& S, const ShortNumber& s,
                                                  const ShortNumber& r) {
    if (!(S.value > 0.0 && s.value > 0.0 && r.value != 0.0 && std::fabs(r.value) < 1.0)) {
        return std::nullopt;
    }
    const double literal = LiteralCorrection(S.value, s.value, r.value);
    // KeepsLiteral judges the literal against |R|, r's sign taken off both.
    const double L = r.value < 0.0 ? -literal : literal;
    if (!extended::KeepsLiteral(r.integer, -r.exponent, S.integer, s.integer,
                                S.exponent - s.exponent, L)) {
        return std::nullopt;
    }
    return literal;
}

// R = r(S/s) / sqrt(1 - r^2 + r^2 S^2/s^2), for S > 0, s > 0, -1 <= r <= 1: the literal order
// where it lies within 4 ulp of the exact R of these doubles and within [-1, 1], else that R
// rounded to double.
double CorrectValidity(double S, double s, double r);

// R through the ".0000" mask: its exact binary value rounded to four decimals, halves away from
// zero, never "-.0000".
std::string FormatResult(double R);

}  // namespace velmora
