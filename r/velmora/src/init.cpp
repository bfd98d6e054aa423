// The package's entry points for .Call, registered by name so that R finds only these.
#include <R_ext/Rdynload.h>

#include <cpp11/declarations.hpp>
#include <cstddef>

namespace velmora::r {
cpp11::writable::list RangeCorrect(SEXP r, SEXP S, SEXP spread, SEXP n, double level, bool shown,
                                   std::size_t threads);
cpp11::writable::strings FormatCorrection(SEXP R, bool full);
}  // namespace velmora::r

extern "C" {

SEXP velmora_range_correct(SEXP r, SEXP S, SEXP spread, SEXP n, SEXP level, SEXP shown,
                           SEXP threads) {
    // The conversions of level, shown and threads stay inside this pair of macros, as they throw
    // too: an exception becomes an R error only after the C++ frames have unwound.
    BEGIN_CPP11
    return velmora::r::RangeCorrect(r, S, spread, n, cpp11::as_cpp<double>(level),
                                    cpp11::as_cpp<bool>(shown),
                                    static_cast<std::size_t>(cpp11::as_cpp<int>(threads)));
    END_CPP11
}

SEXP velmora_format_correction(SEXP R, SEXP full) {
    BEGIN_CPP11
    return velmora::r::FormatCorrection(R, cpp11::as_cpp<bool>(full));
    END_CPP11
}

// Each number is the count of SEXP arguments, which R checks on a .Call, so it must change with
// the function's signature; the null row ends the table.
static const R_CallMethodDef kCallMethods[] = {
    {"velmora_range_correct", reinterpret_cast<DL_FUNC>(&velmora_range_correct), 7},
    {"velmora_format_correction", reinterpret_cast<DL_FUNC>(&velmora_format_correction), 2},
    {nullptr, nullptr, 0},
};

// R runs this on loading the library, finding it by the name R_init_ plus the library's.
void R_init_velmora(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, kCallMethods, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    // Entry points must then be passed to .Call as symbol objects, not as strings.
    R_forceSymbols(dll, TRUE);
}

}  // extern "C"
