#pragma once

#include <string_view>

namespace velmora {

// The help window's text: UTF-8, CR LF between its lines, no line break after the last one.
// The build copies it byte for byte from resources/help.txt into the program.
std::string_view HelpText();

}  // namespace velmora
