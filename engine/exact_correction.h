#pragma once

#include <string>

#include "engine/decimal_view.h"

namespace velmora {

// The correction R = r(S/s) / sqrt(1 - r^2 + r^2 S^2/s^2) of three decimals exactly as written,
// for S > 0, s > 0 and an r whose double lies in [-1, 1]. An r beyond +-1 whose double is +-1
// (only a very long text reads so) counts as +-1.
struct ExactCorrection {
    double value = 0.0;  // literal where within 4 ulp of R and [-1, 1], else the double nearest R
    std::string text;    // R rounded to four decimals, half away from zero, through ".0000"
};

// literal: the correction taken step by step on the three numbers' doubles.
ExactCorrection CorrectExactly(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                               double literal);
// The value alone, without the work for the text.
double CorrectExactlyValue(const DecimalView& S, const DecimalView& s, const DecimalView& r,
                           double literal);

}  // namespace velmora
