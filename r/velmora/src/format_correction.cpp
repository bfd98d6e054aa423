#include <cmath>
#include <cpp11/strings.hpp>
#include <string>

#include "decimal_of.h"
#include "engine/correction.h"
#include "engine/decimal.h"
#include "engine/double_chars.h"

namespace velmora::r {

namespace {

// A coefficient through the window's ".0000" mask, read as the decimal it stands for, as every
// number the package is given: 0.26374999999999998, the double of .26375, shows as .2638, as the
// window shows .26375. The engine rounds a decimal exactly through its correction with S = s,
// which gives r itself; a value beyond +-1, which no coefficient reaches, is rounded from its
// binary value.
std::string Shown(double R) {
    static const Decimal one{.digits = "1"};
    if (std::fabs(R) > 1.0) return FormatResult(R);
    return CorrectNumbers(one, one, AsTyped(R)).text;
}

// The shortest text that reads back to the same double, as velmora-correct --digits full writes
// it: "0.5776987997673668", "1e-300", "-0".
std::string Full(double R) {
    return ShortestText(R);
}

}  // namespace

// Each coefficient's text, the window's (digits 4) or every digit (full); NA for NA and NaN,
// R's own spelling for infinities.
cpp11::writable::strings FormatCorrection(SEXP R, bool full) {
    const R_xlen_t size = Rf_xlength(R);
    const double* values = REAL_RO(R);
    cpp11::writable::strings texts(size);
    for (R_xlen_t i = 0; i < size; ++i) {
        const double x = values[i];
        if (std::isnan(x)) {
            texts[i] = NA_STRING;
        } else if (std::isinf(x)) {
            texts[i] = x > 0 ? "Inf" : "-Inf";
        } else {
            texts[i] = full ? Full(x) : Shown(x);
        }
    }
    return texts;
}

}  // namespace velmora::r
