#pragma once

// UTF-8, decoded and encoded by the one rule every layer uses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct DecodedCharacter {
    char32_t code = 0;
    std::size_t length = 0;  // in bytes
};

// The character that starts at text[at], or nothing when the bytes there are not a well-formed
// sequence: a stray continuation byte, a lead byte that no sequence has, a sequence cut short, an
// overlong form, a surrogate or a value past U+10FFFF. What stands in for such bytes is the
// caller's choice. at lies within the text.
std::optional<DecodedCharacter> DecodeUtf8(std::string_view text, std::size_t at);

// Appends the character's UTF-8 bytes; code is a Unicode scalar value.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace base
