#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

// Doubles to and from text, correctly rounded, for the engine and its tools. Reading uses the C++
// library's floating-point std::from_chars where it has one (libstdc++ on Linux and mingw-w64) and
// Debian's header-only fast_float where it has not (the WebAssembly build's libc++); both halves
// compile everywhere, so that the tests compare them. Writing is the same code on every platform:
// the shortest digits from fmt's Dragonbox (header-only), laid out as std::to_chars lays them out.
namespace velmora {

// As std::from_chars for a double: the nearest double to the longest matching prefix; on a
// magnitude beyond the doubles (or a non-zero one that rounds to zero) the error is
// result_out_of_range and value is left as it was.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);

// Room for any double's shortest text ("-2.2250738585072014e-308" has 24 characters) and for the
// writing of it: given this much, WriteShortest writes in place without a bounds check.
inline constexpr std::size_t kShortestTextSize = 48;

// As std::to_chars for a double without a format, character for character: the shortest text that
// reads back to the same double, in fixed or scientific notation, whichever is shorter (fixed on a
// tie): "0.5776987997673668", "1e-05", "123456789012345680000", "-0", "inf", "nan".
std::to_chars_result WriteShortest(char* first, char* last, double value);
std::string ShortestText(double value);

// The shortest decimal that reads back to a finite value other than zero, the digits WriteShortest
// writes: |value| reads from integer x 10^exponent, where integer has count digits (at most 17)
// and no trailing zeros. The digits are written to the start of digits, which has
// kShortestDigitsSize characters of room; what follows them there is unspecified.
inline constexpr std::size_t kShortestDigitsSize = 17;
struct ShortestDigits {
    std::uint64_t integer = 0;
    int exponent = 0;
    int count = 0;
};
ShortestDigits WriteShortestDigits(double value, char* digits);

// The digits of 0 < integer < 10^17, written as WriteShortestDigits writes its own; gives their
// count.
int WriteDigits(std::uint64_t integer, char* digits);

// The reading built on fast_float, whatever the library has.
namespace portable {
std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                  std::chars_format format);
}  // namespace portable

}  // namespace velmora
