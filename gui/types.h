#pragma once

// Small values that the layer's public headers, its backends and its test driver all speak of.
namespace gui {

enum class MouseButton { Primary, Secondary, Middle };

// A message box's icon: the program's messages warn; the report of an unhandled error is an error.
enum class BoxIcon { Warning, Error };

// A size in pixels.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

}  // namespace gui
