// The page's events into the layer: each listener of page/ calls one of these, and they call the
// core's functions of backend.h, which run program code through the guard.

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "gui/core/text.h"
#include "gui/web/web_backend.h"

namespace {

using gui::core::ControlState;
using gui::core::KeyEvent;

// Modifier bits as page/keys.js sends them.
enum Flags { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kKeypadDecimal = 16 };

KeyEvent MakeKey(int code, const char* text, int letter, int function, int flags) {
    KeyEvent key;
    key.code = static_cast<KeyEvent::Code>(code);
    key.text = text != nullptr ? text : "";
    key.letter = static_cast<char32_t>(letter);
    key.function = function;
    key.shift = (flags & kShift) != 0;
    key.ctrl = (flags & kCtrl) != 0;
    key.alt = (flags & kAlt) != 0;
    key.meta = (flags & kMeta) != 0;
    key.keypadDecimal = (flags & kKeypadDecimal) != 0;
    return key;
}

}  // namespace

extern "C" {

// 1 when the key was taken and must not reach the element.
EMSCRIPTEN_KEEPALIVE int web_key_down(ControlState* control, int code, const char* text, int letter,
                                      int function, int flags) {
    return gui::core::KeyDown(*control, MakeKey(code, text, letter, function, flags)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_window_key_down(gui::core::WindowState* window, int code,
                                             const char* text, int letter, int function,
                                             int flags) {
    return gui::core::WindowKeyDown(*window, MakeKey(code, text, letter, function, flags)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_canvas_pressed(ControlState* canvas, int x, int y, int button) {
    return gui::core::CanvasPressed(*canvas, x, y, static_cast<gui::MouseButton>(button)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_press_canvas(ControlState* canvas) {
    return gui::core::PressCanvas(*canvas) ? 1 : 0;
}

// Text from outside (a paste, a drop, an input method, a phone's keyboard): through the paste rule
// into the selection. 1 when it went in.
EMSCRIPTEN_KEEPALIVE int web_insert_text(ControlState* field, const char* text) {
    return gui::core::InsertText(*field, text) ? 1 : 0;
}

// A paste event brought the clipboard's text: the standard paste, which reads it once.
EMSCRIPTEN_KEEPALIVE void web_paste(ControlState* field) {
    gui::core::PasteClipboard(*field);
}

// A drag over a field: entering checks with the beep, moving asks quietly.
EMSCRIPTEN_KEEPALIVE int web_drag_over(ControlState* field, const char* text, int entering) {
    if (entering != 0) return gui::core::CheckInsertion(*field, text, 0).has_value() ? 1 : 0;
    return gui::core::WouldInsert(*field, text, 0) ? 1 : 0;
}

// Text set by assistive technology: the characters start to end replaced, through the paste rule.
EMSCRIPTEN_KEEPALIVE int web_replace_range(ControlState* field, int start, int end,
                                           const char* text) {
    return gui::core::ReplaceRange(*field, static_cast<std::size_t>(start),
                                   static_cast<std::size_t>(end), text)
               ? 1
               : 0;
}

// The screen's scale changed (a zoom, another monitor): the pictures are decoded anew.
EMSCRIPTEN_KEEPALIVE void web_scale_changed() {
    gui::core::AppState* app = gui::core::CurrentApp();
    if (app == nullptr) return;
    for (const auto& window : app->windows) {
        for (const auto& control : gui::core::Access::Of(*window).controls) {
            gui::web::NativeOf(*control).Draw();
        }
    }
}

EMSCRIPTEN_KEEPALIVE void* web_alloc(int size) {
    return std::malloc(static_cast<std::size_t>(size));
}

EMSCRIPTEN_KEEPALIVE void web_free(void* pointer) {
    std::free(pointer);
}

}  // extern "C"
