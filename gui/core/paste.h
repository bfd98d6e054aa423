#pragma once

#include <optional>
#include <string>

// The paste rule's calls for the backends are declared in backend.h; this is what the menus share
// with it.
namespace gui::core {

// The clipboard's text, read now and noted; nothing where no application runs.
std::optional<std::string> ReadClipboard();

}  // namespace gui::core
