#pragma once

#include <cstddef>

namespace velmora::cli {

// Room for any double's shortest text ("-2.2250738585072014e-308" has 24 characters), and for
// the writing of it.
inline constexpr std::size_t kShortestTextSize = 48;

// Writes the shortest text that reads back to the same double, character for character as
// std::to_chars(first, last, value) writes it: the fixed or the scientific form, whichever is
// shorter, fixed on a tie ("0.5776987997673668", "1e-05", "123456789012345680000"). Returns the
// end of the text; out must have kShortestTextSize characters of room.
char* WriteShortest(double value, char* out);

}  // namespace velmora::cli
