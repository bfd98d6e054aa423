#pragma once

#include <string_view>

namespace velmora {

// The program's version data. resources/windows/velmora.rc repeats these texts in the Windows
// version resource; a test keeps the two in agreement.
inline constexpr std::string_view kProductName = "Velmora";
// The desktop entry, metainfo and icon files are named after it.
inline constexpr std::string_view kDesktopId = "org.velmora.Velmora";
inline constexpr std::string_view kShortVersion = "2.0";
inline constexpr std::string_view kCompanyName = "The Velmora developers";
// UTF-8; the two bytes spell the copyright sign.
inline constexpr std::string_view kLongVersion = "Copyright \xC2\xA9 2026 The Velmora developers";

}  // namespace velmora
