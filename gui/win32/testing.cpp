// The test driver on Win32: keys and mouse buttons posted as window messages to the real controls
// and handled by the program's own loop (the window's accelerator table, TranslateMessage, the
// subclassed EDIT), menus readied with WM_INITMENU and WM_INITMENUPOPUP as an opening menu is and
// chosen with WM_COMMAND, message boxes answered through their own dialog.

#include <windows.h>

#include <oleacc.h>

#include "gui/testing.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "gui/core/text.h"
#include "gui/win32/win32_backend.h"

namespace gui::testing {

namespace {

using win32::App;
using win32::NativeOf;

void Pump() {
    App().DispatchPending();
}

HWND TopOf(const Window& window) {
    const HWND hwnd = NativeOf(window).Hwnd();
    if (hwnd == nullptr) throw std::logic_error("gui::testing: the window has no HWND");
    return hwnd;
}

HWND HwndOf(const Control& control) {
    const HWND hwnd = NativeOf(control).Hwnd();
    if (hwnd == nullptr) throw std::logic_error("gui::testing: the control has no HWND");
    return hwnd;
}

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

// The window that a click at that point of the screen reaches, as Windows finds it: the deepest
// visible, enabled child there that does not answer HTTRANSPARENT (labels do).
HWND HitTest(HWND parent, POINT screen) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
        RECT area;
        GetWindowRect(child, &area);
        if (!PtInRect(&area, screen)) continue;
        if (SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) {
            continue;
        }
        return HitTest(child, screen);
    }
    return parent;
}

enum class Stroke { Click, PressOnly, ReleaseOnly };

// Mouse messages as a click at that point of the screen sends them, to the window it reaches:
// client messages in client coordinates, or non-client ones with the hit-test code.
void ClickAt(HWND top, POINT screen, Button button, int count, Stroke stroke) {
    const HWND target = HitTest(top, screen);
    const LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    const bool client = hit == HTCLIENT;
    POINT at = screen;
    if (client) ScreenToClient(target, &at);
    UINT down = WM_LBUTTONDOWN;
    WPARAM held = MK_LBUTTON;
    if (button == Button::Secondary) {
        down = WM_RBUTTONDOWN;
        held = MK_RBUTTON;
    } else if (button == Button::Middle) {
        down = WM_MBUTTONDOWN;
        held = MK_MBUTTON;
    }
    // Non-client messages lie 0x160 below their client counterparts.
    const UINT offset = client ? 0 : WM_LBUTTONDOWN - WM_NCLBUTTONDOWN;
    const WPARAM downFlags = client ? held : static_cast<WPARAM>(hit);
    const WPARAM upFlags = client ? 0 : static_cast<WPARAM>(hit);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    const UINT up = down + 1;
    // A second press within the double-click time is a double click where the class asks for it.
    const bool doubles = (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    if (stroke != Stroke::ReleaseOnly) PostMessageW(target, down - offset, downFlags, where);
    if (stroke != Stroke::PressOnly) PostMessageW(target, up - offset, upFlags, where);
    for (int again = 1; again < count && stroke == Stroke::Click; ++again) {
        PostMessageW(target, (doubles ? down + 2 : down) - offset, downFlags, where);
        PostMessageW(target, up - offset, upFlags, where);
    }
    Pump();
}

POINT ControlPoint(Control& control, int x, int y) {
    Activate(control.Owner());
    RECT area;
    GetWindowRect(HwndOf(control), &area);
    const UINT dpi = NativeOf(control.Owner()).Dpi();
    return {area.left + win32::Scale(x, dpi), area.top + win32::Scale(y, dpi)};
}

// The menu entry with that command, readied as its menu is when it opens; its id, or nothing.
std::optional<UINT> ReadyEntry(Window& window, StandardCommand command) {
    const MenuBar* bar = window.GetMenuBar();
    const MenuItem* entry = bar != nullptr ? bar->FindCommand(command) : nullptr;
    if (entry == nullptr) return std::nullopt;
    win32::Win32Window& native = NativeOf(window);
    const std::optional<UINT> id = native.IdOf(*entry);
    if (!id) return std::nullopt;
    HMENU popup = native.MenuOf(*id, nullptr);
    const HWND top = TopOf(window);
    const HMENU menuBar = GetMenu(top);
    if (popup == nullptr || menuBar == nullptr) return std::nullopt;
    int index = 0;
    for (int i = 0; i < GetMenuItemCount(menuBar); ++i) {
        if (GetSubMenu(menuBar, i) == popup) index = i;
    }
    SendMessageW(top, WM_INITMENU, reinterpret_cast<WPARAM>(menuBar), 0);
    SendMessageW(top, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
    return id;
}

bool EntryEnabledNow(Window& window, UINT id) {
    HMENU popup = NativeOf(window).MenuOf(id, nullptr);
    return popup != nullptr &&
           (GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

MessageBoxAnswerer*& CurrentAnswerer() {
    static MessageBoxAnswerer* current = nullptr;
    return current;
}

HHOOK& TheHook() {
    static HHOOK hook = nullptr;
    return hook;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

// Reads a message box that has just been set up and presses its default button.
void Answer(HWND box) {
    MessageBoxAnswerer* answerer = CurrentAnswerer();
    if (answerer == nullptr) return;
    AnsweredBox seen;
    seen.title = win32::Narrow(TextOf(box));
    // Windows gives the text the id 0xFFFF; the icon is the static that shows one.
    HWND text = GetDlgItem(box, 0xFFFF);
    HICON icon = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
        if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        } else if (text == nullptr && GetWindowTextLengthW(child) > 0) {
            text = child;
        }
    }
    seen.text = text != nullptr ? win32::Narrow(TextOf(text)) : std::string();
    seen.icon = icon == LoadIconW(nullptr, IDI_WARNING) ? BoxIcon::Warning : BoxIcon::Error;
    answerer->Record(std::move(seen));
    const LRESULT defaultId = SendMessageW(box, DM_GETDEFID, 0, 0);
    const WORD button = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (call->message == WM_INITDIALOG && ClassOf(call->hwnd) == L"#32770") Answer(call->hwnd);
    }
    return CallNextHookEx(TheHook(), code, wParam, lParam);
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
    const std::optional<core::Chord> keys = core::ParseCommandKey(chord);
    if (!keys) throw std::invalid_argument("gui::testing: not a chord");
    Focus(control);
    Modifiers modifiers = Modifiers::None;
    if (keys->ctrl) modifiers = modifiers | Modifiers::Ctrl;
    if (keys->shift) modifiers = modifiers | Modifiers::Shift;
    if (keys->alt) modifiers = modifiers | Modifiers::Alt;
    PostKey(HwndOf(control), static_cast<UINT>(keys->key), false, modifiers);
}

void TypeText(Window& window, std::string_view text) {
    const HWND target = KeyTarget(window);
    for (const char32_t c : core::Utf32(text)) SendCharacter(target, c);
}

void PressKey(Window& window, Key key, Modifiers modifiers) {
    SendNamedKey(KeyTarget(window), key, modifiers);
}

void Paste(Control& control, std::string_view text) {
    SetClipboardText(text);
    Focus(control);
    PostKey(HwndOf(control), 'V', false, Modifiers::Ctrl);
}

std::string ClipboardText() {
    return App().ClipboardText().value_or(std::string());
}

void SetClipboardText(std::string_view text) {
    if (!App().SetClipboardText(text)) {
        throw std::runtime_error("gui::testing: cannot set the clipboard");
    }
}

void Click(Control& control, int x, int y, Button button, int count) {
    ClickAt(TopOf(control.Owner()), ControlPoint(control, x, y), button, count, Stroke::Click);
}

void Click(Window& window, int x, int y, Button button) {
    Activate(window);
    const UINT dpi = NativeOf(window).Dpi();
    POINT at{win32::Scale(x, dpi), win32::Scale(y, dpi)};
    ClientToScreen(TopOf(window), &at);
    ClickAt(TopOf(window), at, button, 1, Stroke::Click);
}

void PressOnly(Control& control, int x, int y) {
    ClickAt(TopOf(control.Owner()), ControlPoint(control, x, y), Button::Primary, 1,
            Stroke::PressOnly);
}

void ReleaseOnly(Control& control, int x, int y) {
    ClickAt(TopOf(control.Owner()), ControlPoint(control, x, y), Button::Primary, 1,
            Stroke::ReleaseOnly);
}

bool ChooseMenuEntry(Window& window, StandardCommand command) {
    const std::optional<UINT> id = ReadyEntry(window, command);
    if (!id || !EntryEnabledNow(window, *id)) return false;
    // The menu posts the command once it has closed.
    PostMessageW(TopOf(window), WM_COMMAND, MAKEWPARAM(*id, 0), 0);
    Pump();
    return true;
}

bool MenuEntryEnabled(Window& window, StandardCommand command) {
    const std::optional<UINT> id = ReadyEntry(window, command);
    return id && EntryEnabledNow(window, *id);
}

Control* FocusedControl(Window& window) {
    return NativeOf(window).FocusControl();
}

std::string Title(Window& window) {
    return win32::Narrow(TextOf(TopOf(window)));
}

Rect ContentArea(Window& window) {
    const win32::Win32Window& native = NativeOf(window);
    RECT client;
    GetClientRect(TopOf(window), &client);
    return {0, native.MenuBarHeight(), win32::Unscale(client.right, native.Dpi()),
            win32::Unscale(client.bottom, native.Dpi())};
}

Rect Geometry(Control& control) {
    RECT area;
    GetWindowRect(HwndOf(control), &area);
    MapWindowPoints(nullptr, TopOf(control.Owner()), reinterpret_cast<POINT*>(&area), 2);
    const UINT dpi = NativeOf(control.Owner()).Dpi();
    const int left = win32::Unscale(area.left, dpi);
    const int top = win32::Unscale(area.top, dpi);
    return {left, top, win32::Unscale(area.right, dpi) - left,
            win32::Unscale(area.bottom, dpi) - top};
}

std::string AccessibleName(Control& control) {
    // A label speaks its text.
    if (control.Kind() == ControlKind::Label)
        return control.Owner().Get<Label>(control.Name()).Text();
    // What a screen reader asks: the control's accessible object, by WM_GETOBJECT.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* object = nullptr;
    std::string name;
    if (SUCCEEDED(AccessibleObjectFromWindow(HwndOf(control), static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object))) &&
        object != nullptr) {
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (SUCCEEDED(object->get_accName(self, &text)) && text != nullptr) {
            name = win32::Narrow(text);
            SysFreeString(text);
        }
        object->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return name;
}

void Activate(Window& window) {
    const HWND top = TopOf(window);
    if (GetActiveWindow() != top) {
        SetForegroundWindow(top);
        // Another process may hold the foreground; the window is then active in its own thread.
        if (GetActiveWindow() != top) SetActiveWindow(top);
    }
    Pump();
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    if (CurrentAnswerer() != nullptr) {
        throw std::logic_error("gui::testing: one MessageBoxAnswerer at a time");
    }
    TheHook() = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
    if (TheHook() == nullptr) throw std::runtime_error("gui::testing: cannot watch message boxes");
    CurrentAnswerer() = this;
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    UnhookWindowsHookEx(TheHook());
    TheHook() = nullptr;
    CurrentAnswerer() = nullptr;
}

void ProcessEvents() {
    // Tasks posted while handling a round (the destruction of closed windows) run in the next.
    for (int round = 0; round < 3; ++round) Pump();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (true) {
        Pump();
        if (condition()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return condition();
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<long long>(left, 10)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace gui::testing
