// Windows' keys and mouse buttons in the layer's terms.

#include "gui/win32/win32_backend.h"

namespace gui::win32 {

namespace {

using Code = core::KeyEvent::Code;

// GetKeyState sets the top bit of its SHORT while the key is down, so a held key reads as
// negative; the toggle bit alone does not. The state is that of the last message taken from the
// queue, not of the keyboard at this instant.
bool Held(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

// Text that a key types: no control character (Ctrl with a letter makes one).
bool Printable(std::wstring_view characters) {
    if (characters.empty()) return false;
    for (const wchar_t unit : characters) {
        // One control unit refuses the whole string. Surrogate halves lie above both ranges, so a
        // pair passes.
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) return false;
    }
    return true;
}

std::optional<Code> NamedKey(WPARAM virtualKey, bool shift) {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return Code::Modifier;
        case VK_BACK:
            return Code::Backspace;
        case VK_TAB:
            return shift ? Code::BackTab : Code::Tab;
        case VK_RETURN:
            return Code::Enter;
        case VK_ESCAPE:
            return Code::Escape;
        case VK_LEFT:
            return Code::Left;
        case VK_RIGHT:
            return Code::Right;
        case VK_UP:
            return Code::Up;
        case VK_DOWN:
            return Code::Down;
        case VK_HOME:
            return Code::Home;
        case VK_END:
            return Code::End;
        case VK_PRIOR:
            return Code::PageUp;
        case VK_NEXT:
            return Code::PageDown;
        case VK_INSERT:
            return Code::Insert;
        case VK_DELETE:
            return Code::Delete;
        default:
            break;
    }
    // VK_F1 to VK_F24 are consecutive, which lets TranslateKey number them by subtraction: VK_F5 -
    // VK_F1 + 1 is 5.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return Code::Function;
    return std::nullopt;
}

}  // namespace

// Named keys are settled before the characters are looked at, so Enter or Tab never counts as
// text. Ctrl+A arrives with the unit 0x01: letter becomes 'A', Printable refuses the unit, and the
// code is Other.
core::KeyEvent TranslateKey(WPARAM virtualKey, LPARAM, std::wstring_view characters) {
    core::KeyEvent key;
    key.shift = Held(VK_SHIFT);
    key.ctrl = Held(VK_CONTROL);
    key.alt = Held(VK_MENU);
    key.meta = Held(VK_LWIN) || Held(VK_RWIN);
    // The virtual keys of letters and digits equal their ASCII capitals and digits, so letter is
    // 'A' with or without Shift; the typed case is in text.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        key.letter = static_cast<char32_t>(virtualKey);
    }
    // Kept apart from the text, because the layout decides which character this key types.
    key.keypadDecimal = virtualKey == VK_DECIMAL;
    if (const std::optional<Code> named = NamedKey(virtualKey, key.shift)) {
        key.code = *named;
        if (key.code == Code::Function) key.function = static_cast<int>(virtualKey - VK_F1) + 1;
        return key;
    }
    if (Printable(characters)) {
        key.code = Code::Character;
        key.text = Narrow(characters);
    } else {
        // Ctrl with a letter, or a key that types nothing: the core names it by the letter.
        key.code = Code::Other;
    }
    return key;
}

// Only the two messages listed are told apart; whatever else comes in, WM_LBUTTONDOWN included,
// counts as the primary button.
MouseButton ButtonOf(UINT message) {
    switch (message) {
        case WM_RBUTTONDOWN:
            return MouseButton::Secondary;
        case WM_MBUTTONDOWN:
            return MouseButton::Middle;
        default:
            return MouseButton::Primary;
    }
}

bool IsMenuBarKey(WPARAM virtualKey) {
    return virtualKey == VK_F10 && !Held(VK_SHIFT) && !Held(VK_CONTROL) && !Held(VK_MENU);
}

// Alt+F4 and Alt+Space belong to Windows (close, system menu); TakesSystemKey turns them down on
// this answer.
bool IsWindowCommandKey(WPARAM virtualKey) {
    return (virtualKey == VK_F4 || virtualKey == VK_SPACE) && Held(VK_MENU);
}

// Takes from the queue what TranslateMessage posted for this key, so it must run after that call.
// It only ever sets dead to true; the caller clears it beforehand.
std::wstring TakeCharacters(HWND hwnd, UINT keyMessage, bool& dead) {
    // A system key (with Alt) makes WM_SYSCHAR, which would otherwise go on to the menus.
    const bool system = keyMessage == WM_SYSKEYDOWN;
    const UINT first = system ? WM_SYSCHAR : WM_CHAR;
    const UINT deadChar = system ? WM_SYSDEADCHAR : WM_DEADCHAR;
    std::wstring characters;
    MSG message;
    // The filter works as a range because each dead message's number directly follows its
    // character message. PeekMessageW does not wait, so a key that types nothing gives an empty
    // string.
    while (PeekMessageW(&message, hwnd, first, deadChar, PM_REMOVE)) {
        characters += static_cast<wchar_t>(message.wParam);
        if (message.message == deadChar) {
            dead = true;
            break;
        }
        // A character beyond the first plane comes as two WM_CHARs.
        if (!IS_HIGH_SURROGATE(static_cast<wchar_t>(message.wParam))) break;
    }
    return characters;
}

// Builds the key from characters alone, with no virtual key to go by, so letter stays unset and
// the control characters for Backspace, Tab, Enter and Escape are turned back into their codes.
core::KeyEvent CharacterKey(std::wstring_view characters) {
    core::KeyEvent key;
    key.shift = Held(VK_SHIFT);
    key.ctrl = Held(VK_CONTROL);
    key.alt = Held(VK_MENU);
    if (characters.size() == 1) {
        switch (characters.front()) {
            case L'\b':
                key.code = Code::Backspace;
                return key;
            case L'\t':
                key.code = key.shift ? Code::BackTab : Code::Tab;
                return key;
            case L'\r':
                key.code = Code::Enter;
                return key;
            case 0x1B:
                key.code = Code::Escape;
                return key;
            default:
                break;
        }
    }
    key.code = Code::Character;
    key.text = Narrow(characters);
    return key;
}

}  // namespace gui::win32
