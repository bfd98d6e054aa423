#include "gui/core/text.h"

#include <algorithm>

#include "base/utf8.h"

namespace gui::core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsBlank(char32_t c) {
    switch (c) {
        case U' ':
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// The code point at text[i] and its length in bytes; a byte that starts no character stands for
// U+FFFD.
std::pair<char32_t, std::size_t> Decode(std::string_view text, std::size_t i) {
    if (const auto decoded = base::DecodeUtf8(text, i)) return {decoded->code, decoded->length};
    return {kReplacement, 1};
}

}  // namespace

std::string Utf8(char32_t code) {
    std::string out;
    base::AppendUtf8(out, code);
    return out;
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) base::AppendUtf8(out, c);
    return out;
}

std::u32string Utf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = Decode(text, i);
        out += code;
        i += length;
    }
    return out;
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += Decode(text, i).second;
    return count;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [code, length] = Decode(text, begin);
        if (!IsBlank(code)) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u) --start;
        const auto [code, length] = Decode(text, start);
        if (start + length != end || !IsBlank(code)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool HasControlCharacter(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

std::wstring Utf16(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const char32_t c : Utf32(text)) {
        if (c < 0x10000) {
            out += static_cast<wchar_t>(c);
        } else {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? "." : path.substr(0, slash));
}

std::string StemOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::string CrLfToLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LfToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace gui::core
