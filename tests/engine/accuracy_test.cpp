#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

#include "engine/correction.h"
#include "engine/number_text.h"
#include "tests/engine/exact_reference.h"
#include "tests/engine/reference.h"

namespace velmora {
namespace {

using test::Quad;

using test::LiteralOrder;

// A wrong result reported with its inputs; Fail answers false once enough have been reported.
class FailureLog {
  protected:
    bool Fail(const std::string& context, double value, Quad exact, const std::string& what) {
        ADD_FAILURE() << what << ": " << context << " gave " << std::setprecision(17) << value
                      << " (hex " << std::hexfloat << value << std::defaultfloat << "), exact "
                      << static_cast<double>(exact) << ", " << test::UlpError(value, exact)
                      << " ulp away";
        return ++failures_ < 10;
    }

  private:
    int failures_ = 0;
};

// CorrectValidity on doubles against binary128: within 4 ulp and never beyond 1 in magnitude, and
// the literal order kept wherever it lies within 4 ulp of the exact value of the doubles and
// within [-1, 1].
class Checker : FailureLog {
  public:
    // Returns false once enough failures have been reported.
    bool Check(double S, double s, double r, double value, const std::string& context) {
        const Quad exact = test::ReferenceCorrection(S, s, r);
        const double error = test::UlpError(value, exact);
        if (!std::isfinite(value) || error > 4.0) {
            return Fail(context, value, exact, "more than 4 ulp from the exact value");
        }
        if (std::fabs(value) > 1.0) return Fail(context, value, exact, "beyond 1 in magnitude");
        const double literal = LiteralOrder(S, s, r);
        const bool literalGood = std::isfinite(literal) && std::fabs(literal) <= 1.0 &&
                                 test::UlpError(literal, exact) < 4.0 - 1e-6;
        if (literalGood &&
            std::bit_cast<std::uint64_t>(literal) != std::bit_cast<std::uint64_t>(value)) {
            return Fail(context, value, exact, "the literal order was within 4 ulp but not kept");
        }
        if (!literalGood) ++mended_;
        return true;
    }

    int mended() const { return mended_; }

  private:
    int mended_ = 0;
};

// EvaluateCorrection against the exact correction of the texts as typed: the text always equal to
// the exact R rounded to four decimals, halves away from zero; the value the literal order on
// Val's doubles, bit for bit, where that lies within 4 ulp of the exact R and within [-1, 1], else
// the double nearest it.
class ExactChecker : FailureLog {
  public:
    // Returns false once enough failures have been reported.
    bool Check(const std::string& S, const std::string& s, const std::string& r) {
        const CorrectionOutcome outcome = EvaluateCorrection(S, s, r);
        if (!outcome.ok) return true;
        ++checked_;
        const std::string context =
            "'" + S.substr(0, 80) + "' '" + s.substr(0, 80) + "' '" + r.substr(0, 80) + "'";
        const test::ExactOfTexts R = test::ExactCorrectionOf(S, s, r);
        const Quad exact = R.value;
        if (outcome.text != R.text) {
            return Fail(context, outcome.value, exact,
                        "text '" + outcome.text + "', exact " + R.text);
        }

        const double literal = LiteralOrder(Val(S), Val(s), Val(r));
        const double literalError = std::isfinite(literal) && std::fabs(literal) <= 1.0
                                        ? test::UlpError(literal, exact)
                                        : HUGE_VAL;
        const bool isLiteral =
            std::bit_cast<std::uint64_t>(literal) == std::bit_cast<std::uint64_t>(outcome.value);
        const bool isNearest = std::isfinite(outcome.value) &&
                               test::UlpError(outcome.value, exact) <= 0.5 + 1e-9 &&
                               (outcome.value == 0 || std::signbit(outcome.value) == R.negative);
        if (literalError < 4.0 - 1e-9 && !isLiteral) {
            return Fail(context, outcome.value, exact, "the literal order was within 4 ulp");
        }
        if (literalError > 4.0 + 1e-9 && !isNearest) {
            return Fail(context, outcome.value, exact, "not the double nearest the exact R");
        }
        if (!isLiteral && !isNearest) {
            return Fail(context, outcome.value, exact, "neither the literal order nor nearest");
        }
        if (!isLiteral) ++mended_;
        // Text and value part ways only where a rounding boundary lies between R and the value,
        // within 4 ulp of R.
        if (outcome.text != FormatResult(outcome.value)) {
            ++disagreeing_;
            const Quad units = test::Abs(exact) * 10000;
            const auto whole = static_cast<std::uint64_t>(units);
            const Quad fromBoundary = test::Abs(units - Quad(whole) - Quad(0.5)) / 10000;
            if (fromBoundary > 4 * test::UlpAt(exact)) {
                return Fail(context, outcome.value, exact,
                            "text '" + outcome.text + "' and value disagree away from a boundary");
            }
        }
        return true;
    }

    int checked() const { return checked_; }
    int mended() const { return mended_; }
    int disagreeing() const { return disagreeing_; }

  private:
    int checked_ = 0;
    int mended_ = 0;
    int disagreeing_ = 0;
};

std::string Digits(std::mt19937_64& rng, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + rng() % 10);
    return text;
}

std::string Pick(std::mt19937_64& rng, std::string_view alphabet, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += alphabet[rng() % alphabet.size()];
    return text;
}

int Uniform(std::mt19937_64& rng, int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
}

// A standard deviation as the field lets it be typed: up to eight digits and points.
std::string TypedDeviation(std::mt19937_64& rng) {
    if (rng() % 8 == 0) return Pick(rng, "0123456789.", Uniform(rng, 1, 8));
    const int whole = Uniform(rng, 0, 7);
    const int decimals = Uniform(rng, whole == 0 ? 1 : 0, 7 - whole);
    return Digits(rng, whole) + (decimals > 0 ? "." + Digits(rng, decimals) : "");
}

// A validity coefficient as typed: up to seven digits, points and minus signs.
std::string TypedCoefficient(std::mt19937_64& rng) {
    const std::string minus = rng() % 3 == 0 ? "-" : "";
    switch (rng() % 6) {
        case 0:
            return Pick(rng, "0123456789.-", Uniform(rng, 1, 7));
        case 1:
            return minus + "." +
                   std::string(Uniform(rng, 1, 5 - static_cast<int>(minus.size())), '9') +
                   Digits(rng, 1);
        case 2:
            return minus + std::string(1, "01"[rng() % 2]);
        default:
            return minus + "." + Digits(rng, Uniform(rng, 1, 6 - static_cast<int>(minus.size())));
    }
}

// Pasted text: any length, stray characters, and magnitudes far beyond what can be typed.
std::string PastedText(std::mt19937_64& rng) {
    const std::string minus = rng() % 4 == 0 ? "-" : "";
    switch (rng() % 5) {
        case 0:
            return Pick(rng, " -.0123456789e+x,", Uniform(rng, 0, 24));
        case 1:
            return minus + "1" + std::string(Uniform(rng, 0, 400), '0');
        case 2:
            return minus + "0." + std::string(Uniform(rng, 0, 400), '0') +
                   Digits(rng, Uniform(rng, 1, 20));
        case 3:
            return minus + "." + std::string(Uniform(rng, 1, 12), '9') + Digits(rng, 4);
        default:
            return Digits(rng, Uniform(rng, 1, 40)) + "." + Digits(rng, Uniform(rng, 1, 40));
    }
}

// A coefficient written with `digits` decimals from t in (0, 1), moved by `offset` units in the
// last place.
std::string Coefficient(Quad t, int digits, int offset, bool negative) {
    Quad scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    auto units = static_cast<test::U128>(t * scale);
    if (offset < 0 && units > 1) --units;
    if (offset > 0) ++units;
    std::string text;
    for (; units != 0; units /= 10) text.insert(text.begin(), static_cast<char>('0' + units % 10));
    if (static_cast<int>(text.size()) > digits) return negative ? "-1" : "1";
    return (negative ? "-." : ".") + std::string(digits - text.size(), '0') + text;
}

// S as typed once more in another spelling, so that S/s is exactly 1.
std::string Respelled(std::mt19937_64& rng, const std::string& S) {
    if (rng() % 2 == 0) return "0" + S;
    return S + (S.find('.') == std::string::npos ? ".0" : "0");
}

// S and s as typed, and r made so that R lies on a rounding boundary or within a hair of one:
// exact ties (s the same number as S, r ending in 5 at the fifth decimal), and r solved for a
// boundary and written with 6 decimals (as typed) up to 30 (as given to the engine directly).
std::string BoundaryTriple(std::mt19937_64& rng, std::string& S, std::string& s) {
    S = TypedDeviation(rng);
    const bool negative = rng() % 4 == 0;
    if (rng() % 3 == 0) {
        s = Respelled(rng, S);
        return (negative ? "-." : ".") + Digits(rng, 4) + "5" + std::string(rng() % 3, '0');
    }
    s = TypedDeviation(rng);
    const test::Fraction Sf = test::ReadFraction(S).magnitude;
    const test::Fraction sf = test::ReadFraction(s).magnitude;
    if (Sf.num == 0 || sf.num == 0) return ".5";
    long e1 = 0;
    long e2 = 0;
    const Quad x =
        test::Scale(test::Leading(Sf.num * sf.den, e1) / test::Leading(Sf.den * sf.num, e2),
                    static_cast<int>(e1 - e2));
    const Quad c = Quad(2 * Uniform(rng, 0, 9999) + 1) / 20000;
    const Quad t = c / test::Sqrt(x * x * (1 - c * c) + c * c);
    if (!(t < 1)) return ".5";
    const int digits = rng() % 4 == 0 ? 6 : Uniform(rng, 7, 30);
    return Coefficient(t, digits, Uniform(rng, -1, 1), negative);
}

// Half the inputs in unoptimised builds (the sanitizer build), where exact arithmetic is slow.
#ifdef NDEBUG
constexpr int kScale = 1;
#else
constexpr int kScale = 2;
#endif

TEST(CorrectionExactness, TypedTextsMatchTheExactCorrection) {
    std::mt19937_64 rng(20240611);
    ExactChecker checker;
    for (int i = 0; i < 300000 / kScale; ++i) {
        const std::string S = TypedDeviation(rng);
        const std::string s = TypedDeviation(rng);
        if (!checker.Check(S, s, TypedCoefficient(rng))) break;
    }
    // Guards the generators: enough inputs must reach the formula, some of them where the literal
    // order strays.
    EXPECT_GT(checker.checked(), 100000 / kScale);
    EXPECT_GT(checker.mended(), 0);
}

TEST(CorrectionExactness, BoundaryBandMatchesTheExactCorrection) {
    std::mt19937_64 rng(31);
    ExactChecker checker;
    for (int i = 0; i < 60000 / kScale; ++i) {
        std::string S;
        std::string s;
        const std::string r = BoundaryTriple(rng, S, s);
        if (!checker.Check(S, s, r)) break;
    }
    EXPECT_GT(checker.checked(), 30000 / kScale);
    // The band is where the double and the four decimals may part ways.
    EXPECT_GT(checker.disagreeing(), 0);
}

TEST(CorrectionExactness, PastedTextsMatchTheExactCorrection) {
    std::mt19937_64 rng(77);
    ExactChecker checker;
    for (int i = 0; i < 80000 / kScale; ++i) {
        const std::string S = PastedText(rng);
        const std::string s = PastedText(rng);
        if (!checker.Check(S, s, PastedText(rng))) break;
    }
    EXPECT_GT(checker.checked(), 15000 / kScale);
    EXPECT_GT(checker.mended(), 100 / kScale);
}

// digits 10^exponent written out in full, as the fields take it.
std::string Spelled(const std::string& digits, int exponent) {
    if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
    const auto places = static_cast<std::size_t>(-exponent);
    if (places >= digits.size()) return "." + std::string(places - digits.size(), '0') + digits;
    return digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
}

// S and s of a few digits whose exponents lie 23 to 340 apart, beyond the powers of ten that are
// doubles: R from within a hair of 1 down to the subnormals and below them.
TEST(CorrectionExactness, WideRatiosMatchTheExactCorrection) {
    std::mt19937_64 rng(2026);
    ExactChecker checker;
    for (int i = 0; i < 6000 / kScale; ++i) {
        const int apart = Uniform(rng, 23, 340) * (rng() % 2 == 0 ? 1 : -1);
        const int low = std::max(-300, -300 - apart);
        const int high = std::min(300, 300 - apart);
        const int exponent = Uniform(rng, low, high);
        const std::string S = Spelled(Digits(rng, Uniform(rng, 1, 8)), exponent + apart);
        const std::string s = Spelled(Digits(rng, Uniform(rng, 1, 8)), exponent);
        const std::string r = (rng() % 2 == 0 ? "-." : ".") +
                              (rng() % 4 == 0 ? std::string(Uniform(rng, 1, 12), '9') : "") +
                              Digits(rng, Uniform(rng, 1, 3));
        if (!checker.Check(S, s, r)) break;
    }
    EXPECT_GT(checker.checked(), 5000 / kScale);
    EXPECT_GT(checker.mended(), 100 / kScale);
}

double AnyPositive(std::mt19937_64& rng) {
    const double fraction = 1.0 + static_cast<double>(rng() >> 12) * 0x1p-52;
    return std::ldexp(fraction, Uniform(rng, -1074, 1023));
}

double AnyCoefficient(std::mt19937_64& rng) {
    const double sign = rng() % 2 ? -1.0 : 1.0;
    switch (rng() % 5) {
        case 0:
            return sign * (1.0 - Uniform(rng, 0, 20) * 0x1p-53);
        case 1:
            return sign * std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52,
                                     Uniform(rng, -1074, -1));
        case 2:
            return sign * static_cast<double>(Uniform(rng, 0, 1));
        default:
            return sign * static_cast<double>(rng() >> 11) * 0x1p-53;
    }
}

TEST(CorrectionAccuracy, WholeDoubleRangeAgreesWithBinary128) {
    std::mt19937_64 rng(5);
    Checker checker;
    for (int i = 0; i < 100000; ++i) {
        const double S = AnyPositive(rng);
        // Half the ratios near 1, where the terms of the radicand are comparable.
        const double s = rng() % 2 ? AnyPositive(rng) : S * std::ldexp(1.0, Uniform(rng, -40, 40));
        const double r = AnyCoefficient(rng);
        if (!(s > 0) || !std::isfinite(s)) continue;
        const double value = CorrectValidity(S, s, r);
        std::ostringstream context;
        context << std::hexfloat << S << " " << s << " " << r;
        if (!checker.Check(S, s, r, value, context.str())) break;
    }
    EXPECT_GT(checker.mended(), 1000);
}

}  // namespace
}  // namespace velmora
