// Text fields and areas: EDIT controls, subclassed so that every key reaches the layer's key
// handling before the control, and text from anywhere else (a paste, an input method) goes
// through the paste rule.

#include <windows.h>

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <optional>
#include <string>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

DWORD Alignment(gui::Alignment alignment) {
    switch (alignment) {
        case gui::Alignment::Center:
            return ES_CENTER;
        case gui::Alignment::Right:
            return ES_RIGHT;
        case gui::Alignment::Default:
        case gui::Alignment::Left:
            break;
    }
    return ES_LEFT;
}

// Characters (code points) in UTF-16 text.
std::size_t CountCharacters(std::wstring_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) ++i;
        ++count;
    }
    return count;
}

// The result an input method has composed, as WM_IME_COMPOSITION announces it; nothing where it
// cannot be read. imm32 is loaded as the first composition arrives: only an input method sends one.
std::optional<std::wstring> InputMethodResult(HWND hwnd) {
    using GetContext = HIMC(WINAPI*)(HWND);
    using ReleaseContext = BOOL(WINAPI*)(HWND, HIMC);
    using GetString = LONG(WINAPI*)(HIMC, DWORD, void*, DWORD);
    static const HMODULE imm32 = LoadLibraryW(L"imm32.dll");
    if (imm32 == nullptr) return std::nullopt;
    static const auto getContext = Function<GetContext>(imm32, "ImmGetContext");
    static const auto releaseContext = Function<ReleaseContext>(imm32, "ImmReleaseContext");
    static const auto getString = Function<GetString>(imm32, "ImmGetCompositionStringW");
    if (getContext == nullptr || releaseContext == nullptr || getString == nullptr) {
        return std::nullopt;
    }
    const HIMC context = getContext(hwnd);
    if (context == nullptr) return std::nullopt;
    std::optional<std::wstring> result;
    const LONG bytes = getString(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes >= 0) {
        std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
        if (getString(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes)) == bytes) {
            result = std::move(text);
        }
    }
    releaseContext(hwnd, context);
    return result;
}

}  // namespace

EditControl::EditControl(Win32Window& window, core::ControlState& state)
    : Win32Control(window, state) {
    Create();
}

EditControl::~EditControl() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (dropTarget_ != nullptr) dropTarget_->Release();
}

Win32Control::NativeClass EditControl::Class() const {
    DWORD style = Alignment(props_.alignment);
    DWORD exStyle = props_.hasBorder ? WS_EX_CLIENTEDGE : 0;
    if (props_.readOnly) style |= ES_READONLY;
    if (IsField()) return {L"EDIT", style | ES_AUTOHSCROLL, exStyle};
    style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL;
    if (props_.hasVerticalScrollbar) style |= WS_VSCROLL;
    // Without a horizontal scroll bar the lines wrap at the area's width.
    if (props_.hasHorizontalScrollbar) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    return {L"EDIT", style, exStyle};
}

void EditControl::Created() {
    Subclass();
    // Text dragged from another program: a field made anew needs a target of its own.
    if (IsField()) {
        if (dropTarget_ != nullptr) dropTarget_->Release();
        dropTarget_ = nullptr;
        RegisterDropTarget();
    }
}

bool EditControl::FixedAtCreation(const ControlProps& before) const {
    // Windows fixes an edit control's alignment, border and scroll bars when it is made: a table
    // that changes them gets a new control.
    return props_.alignment != before.alignment || props_.hasBorder != before.hasBorder ||
           props_.hasVerticalScrollbar != before.hasVerticalScrollbar ||
           props_.hasHorizontalScrollbar != before.hasHorizontalScrollbar;
}

void EditControl::ApplyOwn(const ControlProps& props) {
    SendMessageW(hwnd_, EM_SETREADONLY, props_.readOnly, 0);
    // The core keeps the field's length; the native limit (in UTF-16 units) only stops what
    // would bypass it.
    SendMessageW(hwnd_, EM_SETLIMITTEXT,
                 IsField() ? static_cast<WPARAM>(std::max(state_.maxLength, 1)) * 2 : 0, 0);
    SetText(props.text);
    EnableWindow(hwnd_, props_.enabled);
}

void EditControl::ApplyFont(UINT dpi) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(App().FontFor(props_.font, dpi)),
                 TRUE);
    SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
}

std::string EditControl::Text() const {
    return Narrow(WindowText(hwnd_));
}

void EditControl::SetText(std::string_view text) {
    if (hwnd_ == nullptr) return;
    const std::wstring wide = Wide(text);
    SetWindowTextW(hwnd_, wide.c_str());
    if (IsField()) {
        // The caret after the text, as after typing it.
        const auto end = static_cast<WPARAM>(wide.size());
        SendMessageW(hwnd_, EM_SETSEL, end, static_cast<LPARAM>(end));
    }
}

core::EditState EditControl::Editing() const {
    core::EditState editing;
    if (hwnd_ == nullptr) return editing;
    const std::wstring text = WindowText(hwnd_);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
    editing.editable =
        (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_READONLY) == 0 && IsWindowEnabled(hwnd_);
    editing.canUndo = SendMessageW(hwnd_, EM_CANUNDO, 0, 0) != 0;
    editing.hasSelection = end > start;
    editing.length = CountCharacters(text);
    editing.selectionLength = CountCharacters(std::wstring_view(text).substr(start, end - start));
    if (!IsField()) {
        const std::wstring_view all(text);
        const std::size_t lineStart = all.find_last_of(L"\r\n", start == 0 ? 0 : start - 1);
        const std::size_t from =
            start == 0 || lineStart == std::wstring_view::npos ? 0 : lineStart + 1;
        const std::size_t lineEnd = std::min(all.find_first_of(L"\r\n", end), all.size());
        editing.lineBefore = CountCharacters(all.substr(from, start - from));
        editing.lineAfter = CountCharacters(all.substr(end, lineEnd - end));
    }
    return editing;
}

void EditControl::Edit(StandardCommand command) {
    if (hwnd_ == nullptr) return;
    switch (command) {
        case StandardCommand::Undo:
            SendMessageW(hwnd_, WM_UNDO, 0, 0);
            break;
        case StandardCommand::Cut:
            SendMessageW(hwnd_, WM_CUT, 0, 0);
            break;
        case StandardCommand::Copy:
            SendMessageW(hwnd_, WM_COPY, 0, 0);
            break;
        case StandardCommand::Paste:
            SendMessageW(hwnd_, WM_PASTE, 0, 0);
            break;
        case StandardCommand::Clear:
            SendMessageW(hwnd_, WM_CLEAR, 0, 0);
            break;
        case StandardCommand::SelectAll:
            SendMessageW(hwnd_, EM_SETSEL, 0, -1);
            break;
        case StandardCommand::None:
        case StandardCommand::Quit:
            break;
    }
}

void EditControl::Select(std::size_t start, std::size_t length) {
    if (hwnd_ == nullptr) return;
    // Characters to UTF-16 units: a character beyond the first plane takes two.
    const std::wstring text = WindowText(hwnd_);
    const auto unitOf = [&](std::size_t characters) {
        std::size_t unit = 0;
        for (; characters > 0 && unit < text.size(); --characters) {
            const bool pair = IS_HIGH_SURROGATE(text[unit]) && unit + 1 < text.size() &&
                              IS_LOW_SURROGATE(text[unit + 1]);
            unit += pair ? 2 : 1;
        }
        return unit;
    };
    const std::size_t from = unitOf(start);
    const std::size_t to = unitOf(start + length);
    SendMessageW(hwnd_, EM_SETSEL, from, static_cast<LPARAM>(to));
}

void EditControl::ReplaceSelection(std::string_view text) {
    if (hwnd_ == nullptr) return;
    const std::wstring wide = Wide(text);
    SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

LRESULT EditControl::Colors(HDC dc) {
    // Read-only fields ask as labels do; they keep the table's colours all the same.
    const COLORREF background = ToColorRef(props_.backgroundColor);
    SetTextColor(dc, ToColorRef(props_.textColor));
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(App().Brush(background));
}

void EditControl::Destroying() {
    if (dropTarget_ != nullptr) App().RevokeDrop(hwnd_);
    // An edit control destroyed with text in it keeps its word-break table (a byte for each
    // character) under Wine; emptied, it lets it go.
    DefSubclassProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

LRESULT EditControl::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    switch (message) {
        case WM_KEYDOWN:
            return KeyPressed(message, wParam, lParam);
        case WM_SYSKEYDOWN:
            // F10 and Alt with a key are the layer's, but for the menus' letters and the window's
            // own commands.
            if (window_.TakesSystemKey(wParam)) return KeyPressed(message, wParam, lParam);
            break;
        case WM_CHAR:
        case WM_IME_CHAR:
            return CharacterArrived(wParam, lParam);
        case WM_IME_COMPOSITION:
            // A field takes an input method's result whole, through the paste rule, rather than
            // as the characters that Windows' own handling would make of it.
            if (IsField() && (lParam & GCS_RESULTSTR) != 0) {
                if (const std::optional<std::wstring> result = InputMethodResult(hwnd)) {
                    core::InsertText(state_, Narrow(*result));
                    return 0;
                }
            }
            break;
        case WM_PASTE:
            // Ctrl+V, Shift+Insert and the context menu's Paste all end here.
            core::PasteClipboard(state_);
            return 0;
        case WM_SETFOCUS:
            window_.ControlFocused(this);
            break;
        case WM_CONTEXTMENU: {
            // The menu runs its own loop: no closed window may be destroyed under it.
            core::ProgramScope scope;
            return DefSubclassProc(hwnd, message, wParam, lParam);
        }
        default:
            break;
    }
    return Win32Control::Message(message, wParam, lParam);
}

bool EditControl::MovesFocus(const core::KeyEvent& key) {
    using Code = core::KeyEvent::Code;
    const bool tab = key.code == Code::Tab || key.code == Code::BackTab;
    if (!tab || key.ctrl || key.alt || (!IsField() && props_.allowTabs)) return false;
    window_.MoveFocus(this, key.code == Code::Tab);
    return true;
}

LRESULT EditControl::KeyPressed(UINT message, WPARAM virtualKey, LPARAM flags) {
    const HWND hwnd = hwnd_;
    bool dead = false;
    const std::wstring characters = TakeCharacters(hwnd, message, dead);
    if (dead) {
        // The accent waits for its letter, which arrives composed with the next key.
        const LRESULT result = DefSubclassProc(hwnd, message, virtualKey, flags);
        DefSubclassProc(hwnd, WM_DEADCHAR, characters.back(), flags);
        return result;
    }
    const core::KeyEvent key = TranslateKey(virtualKey, flags, characters);
    if (core::KeyDown(state_, key)) return 0;
    if (window_.Dying() || hwnd_ != hwnd) return 0;
    if (MovesFocus(key)) return 0;

    const LRESULT result = DefSubclassProc(hwnd, message, virtualKey, flags);
    // A named key types its own character whatever the modifiers made of it (Ctrl+Backspace
    // would type U+007F into an edit control).
    using Code = core::KeyEvent::Code;
    std::wstring typed = characters;
    if (!typed.empty()) {
        switch (key.code) {
            case Code::Backspace:
                typed = L"\b";
                break;
            case Code::Tab:
            case Code::BackTab:
                typed = L"\t";
                break;
            case Code::Enter:
                typed = L"\r";
                break;
            case Code::Escape:
                typed = L"\x1b";
                break;
            default:
                break;
        }
    }
    for (const wchar_t unit : typed) {
        if (hwnd_ != hwnd) break;
        DefSubclassProc(hwnd, WM_CHAR, unit, flags);
    }
    return result;
}

LRESULT EditControl::CharacterArrived(WPARAM unit, LPARAM flags) {
    const HWND hwnd = hwnd_;
    const auto code = static_cast<wchar_t>(unit);
    if (IS_HIGH_SURROGATE(code)) {
        highSurrogate_ = code;
        return 0;
    }
    std::wstring characters(1, code);
    if (IS_LOW_SURROGATE(code) && highSurrogate_ != 0) characters.insert(0, 1, highSurrogate_);
    highSurrogate_ = 0;
    const core::KeyEvent key = CharacterKey(characters);
    if (core::KeyDown(state_, key)) return 0;
    if (window_.Dying() || hwnd_ != hwnd) return 0;
    if (MovesFocus(key)) return 0;
    for (const wchar_t part : characters) DefSubclassProc(hwnd, WM_CHAR, part, flags);
    return 0;
}

}  // namespace gui::win32
