#pragma once

#include <charconv>
#include <string>

// Doubles to and from text, correctly rounded, for the engine and its tools. Where the C++ library
// has the floating-point std::from_chars and std::to_chars (libstdc++ on Linux and mingw-w64) they
// are used; where it has not (the WebAssembly build's libc++), the same results come from Debian's
// header-only fast_float and fmt. Both halves compile everywhere, so that the tests compare them.
namespace velmora {

// As std::from_chars for a double: the nearest double to the longest matching prefix; on a
// magnitude beyond the doubles (or a non-zero one that rounds to zero) the error is
// result_out_of_range and value is left as it was.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);

// As std::to_chars for a double without a format: the shortest text that reads back to the same
// double, in fixed or scientific notation, whichever is shorter (fixed on a tie).
std::to_chars_result WriteShortest(char* first, char* last, double value);
std::string ShortestText(double value);

// The halves built on fast_float and fmt, whatever the library has.
namespace portable {
std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                  std::chars_format format);
std::to_chars_result WriteShortest(char* first, char* last, double value);
}  // namespace portable

}  // namespace velmora
