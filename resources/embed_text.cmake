# Writes OUTPUT, a C++ source that defines velmora::HelpText() over the bytes of INPUT.
# Run as: cmake -DINPUT=<file> -DOUTPUT=<file> -P embed_text.cmake
file(READ "${INPUT}" hex HEX)
if(hex STREQUAL "")
    message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REPEAT "[0-9a-f]" 32 sixteen_bytes)
string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(STRIP "${bytes}" bytes)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT} by embed_text.cmake. Do not edit.
#include \"resources/help_text.h\"

namespace velmora {
namespace {

constexpr unsigned char kBytes[] = {
    ${bytes}
};

}  // namespace

std::string_view HelpText() { return {reinterpret_cast<const char*>(kBytes), sizeof kBytes}; }

}  // namespace velmora
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
