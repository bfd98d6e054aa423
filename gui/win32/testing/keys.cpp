// Keys as the keyboard driver posts them: a key's press and release to the focused control (or the
// window), with the modifiers held in the thread's keyboard state, translated into characters by
// the program's own loop; a character no key types arrives alone, as an input method sends it.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "gui/core/text.h"
#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace {

using driver::HwndOf;
using driver::Pump;
using driver::TopOf;
using win32::NativeOf;

bool Has(Modifiers modifiers, Modifiers which) {
    return (static_cast<int>(modifiers) & static_cast<int>(which)) != 0;
}

// The modifier keys held, as the thread's keyboard state that GetKeyState, TranslateMessage and
// TranslateAccelerator read, for as long as the key's messages are handled.
class HeldModifiers {
  public:
    explicit HeldModifiers(Modifiers modifiers) {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::memcpy(state, saved_, sizeof state);
        const auto hold = [&](bool on, int both, int left) {
            const BYTE value = on ? 0x80 : 0x00;
            state[both] = value;
            state[left] = value;
        };
        hold(Has(modifiers, Modifiers::Shift), VK_SHIFT, VK_LSHIFT);
        hold(Has(modifiers, Modifiers::Ctrl), VK_CONTROL, VK_LCONTROL);
        hold(Has(modifiers, Modifiers::Alt), VK_MENU, VK_LMENU);
        SetKeyboardState(state);
    }
    ~HeldModifiers() { SetKeyboardState(saved_); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

  private:
    BYTE saved_[256];
};

// One key's press and release, as the keyboard driver posts them; then the loop handles them.
// The extra character, if any, follows the press as a layout would have TranslateMessage make it.
void PostKey(HWND target, UINT virtualKey, bool extended, Modifiers modifiers,
             wchar_t layoutCharacter = 0) {
    HeldModifiers held(modifiers);
    const bool alt = Has(modifiers, Modifiers::Alt);
    // Alt without Ctrl, and F10, make system keys, which go to the menu bar.
    const bool system = (alt && !Has(modifiers, Modifiers::Ctrl)) || virtualKey == VK_F10;
    const auto scan = static_cast<std::uint32_t>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    std::uint32_t down = 1u | (scan << 16);
    if (extended) down |= 1u << 24;
    if (alt) down |= 1u << 29;
    const std::uint32_t up = down | (1u << 30) | (1u << 31);
    PostMessageW(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, down);
    if (layoutCharacter != 0) PostMessageW(target, WM_CHAR, layoutCharacter, down);
    PostMessageW(target, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, up);
    Pump();
}

// One character: the key that types it on the keyboard, or, for a character the keyboard has
// no key for, the WM_CHAR alone, as an input method delivers it.
void SendCharacter(HWND target, char32_t c) {
    if (c < 0x10000) {
        const SHORT key = VkKeyScanW(static_cast<wchar_t>(c));
        const int shifts = HIBYTE(key);
        if (key != -1 && (shifts & 6) == 0) {
            PostKey(target, LOBYTE(key), false, (shifts & 1) ? Modifiers::Shift : Modifiers::None);
            return;
        }
        PostMessageW(target, WM_CHAR, static_cast<WPARAM>(c), 1);
    } else {
        PostMessageW(target, WM_CHAR, 0xD800 + ((c - 0x10000) >> 10), 1);
        PostMessageW(target, WM_CHAR, 0xDC00 + ((c - 0x10000) & 0x3FF), 1);
    }
    Pump();
}

struct KeyCode {
    UINT virtualKey;
    bool extended;
};

KeyCode CodeOf(Key key) {
    switch (key) {
        case Key::Backspace:
            return {VK_BACK, false};
        case Key::Tab:
            return {VK_TAB, false};
        case Key::Enter:
            return {VK_RETURN, false};
        case Key::KeypadEnter:
            return {VK_RETURN, true};
        case Key::KeypadDecimal:
            return {VK_DECIMAL, false};
        case Key::Escape:
            return {VK_ESCAPE, false};
        case Key::Left:
            return {VK_LEFT, true};
        case Key::Right:
            return {VK_RIGHT, true};
        case Key::Up:
            return {VK_UP, true};
        case Key::Down:
            return {VK_DOWN, true};
        case Key::Home:
            return {VK_HOME, true};
        case Key::End:
            return {VK_END, true};
        case Key::PageUp:
            return {VK_PRIOR, true};
        case Key::PageDown:
            return {VK_NEXT, true};
        case Key::Insert:
            return {VK_INSERT, true};
        case Key::Delete:
            return {VK_DELETE, true};
        case Key::F1:
            return {VK_F1, false};
        case Key::F10:
            return {VK_F10, false};
        case Key::F12:
            return {VK_F12, false};
        case Key::PrintScreen:
            return {VK_SNAPSHOT, true};
        case Key::Shift:
            return {VK_SHIFT, false};
        case Key::Control:
            return {VK_CONTROL, false};
    }
    return {0, false};
}

void SendNamedKey(HWND target, Key key, Modifiers modifiers) {
    const KeyCode code = CodeOf(key);
    // The keypad's decimal key as a layout with a decimal comma sends it.
    PostKey(target, code.virtualKey, code.extended, modifiers,
            key == Key::KeypadDecimal ? L',' : 0);
}

void Focus(Control& control) {
    Activate(control.Owner());
    control.SetFocus();
    Pump();
}

HWND KeyTarget(Window& window) {
    Activate(window);
    if (Control* focus = NativeOf(window).FocusControl()) return HwndOf(*focus);
    return TopOf(window);
}

// A chord's key and modifiers, posted to the target.
void PostChord(HWND target, const core::Chord& keys) {
    Modifiers modifiers = Modifiers::None;
    if (keys.ctrl) modifiers = modifiers | Modifiers::Ctrl;
    if (keys.shift) modifiers = modifiers | Modifiers::Shift;
    if (keys.alt) modifiers = modifiers | Modifiers::Alt;
    PostKey(target, static_cast<UINT>(keys.key), false, modifiers);
}

core::Chord ChordOf(std::string_view text) {
    const std::optional<core::Chord> keys = core::ParseCommandKey(text);
    if (!keys) throw std::invalid_argument("gui::testing: not a chord");
    return *keys;
}

}  // namespace

void TypeText(Control& control, std::string_view text) {
    Focus(control);
    const HWND target = HwndOf(control);
    for (const char32_t c : core::Utf32(text)) SendCharacter(target, c);
}

void PressKey(Control& control, Key key, Modifiers modifiers) {
    Focus(control);
    SendNamedKey(HwndOf(control), key, modifiers);
}

void PressChord(Control& control, std::string_view chord) {
    const core::Chord keys = ChordOf(chord);
    Focus(control);
    PostChord(HwndOf(control), keys);
}

void TypeText(Window& window, std::string_view text) {
    const HWND target = KeyTarget(window);
    for (const char32_t c : core::Utf32(text)) SendCharacter(target, c);
}

void PressKey(Window& window, Key key, Modifiers modifiers) {
    SendNamedKey(KeyTarget(window), key, modifiers);
}

void PressChord(Window& window, std::string_view chord) {
    PostChord(KeyTarget(window), ChordOf(chord));
}

void Paste(Control& control, std::string_view text) {
    SetClipboardText(text);
    Focus(control);
    PostKey(HwndOf(control), 'V', false, Modifiers::Ctrl);
}

}  // namespace gui::testing
