// The test driver on Win32: keys and mouse buttons posted as window messages to the real controls
// and handled by the program's own loop (the window's accelerator table, TranslateMessage, the
// subclassed EDIT), menus readied with WM_INITMENU and WM_INITMENUPOPUP as an opening menu is and
// chosen with WM_COMMAND, message boxes answered through their own dialog, drags handed to a
// field's drop target, and screen readers' questions asked through Active Accessibility.
//
// Messages are handled on a fiber of their own. A menu opened from the keyboard runs Windows' own
// modal loop, which returns only once the menu closes; while it waits for input the driver's
// timer switches back to the test, whose next keys reach the open menu when it next pumps.

#include <windows.h>

#include <oleacc.h>

#include "gui/testing.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "gui/core/text.h"
#include "gui/win32/controls.h"

namespace gui::testing {

namespace {

using win32::App;
using win32::NativeOf;

struct Fibers {
    void* test = nullptr;  // the thread's own, which runs the test
    void* ui = nullptr;    // where the messages are handled
    bool onUi = false;
    int menuLoops = 0;  // native menu loops running on the UI fiber
};

Fibers& TheFibers() {
    static Fibers fibers;
    return fibers;
}

// Counts the menu loops as Windows announces them to their owners.
LRESULT CALLBACK WatchMenus(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        Fibers& fibers = TheFibers();
        if (call->message == WM_ENTERMENULOOP) ++fibers.menuLoops;
        if (call->message == WM_EXITMENULOOP && fibers.menuLoops > 0) --fibers.menuLoops;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Inside a menu loop with nothing left to handle, the test goes on.
void CALLBACK IdleTick(HWND, UINT, UINT_PTR, DWORD) {
    Fibers& fibers = TheFibers();
    if (!fibers.onUi || fibers.menuLoops == 0) return;
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0) return;
    fibers.onUi = false;
    SwitchToFiber(fibers.test);
    fibers.onUi = true;
}

void WINAPI UiFiber(void*) {
    Fibers& fibers = TheFibers();
    while (true) {
        fibers.onUi = true;
        App().DispatchPending();
        fibers.onUi = false;
        SwitchToFiber(fibers.test);
    }
}

// GetCurrentFiber reads the thread's information block at gs:0x20, which GCC 12 takes for an
// access out of an array's bounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
void* CurrentFiber() {
    return GetCurrentFiber();
}
#pragma GCC diagnostic pop

// Lets the messages waiting now be handled, as the program's loop handles them; back once they
// are, or once an open menu waits for input.
void Pump() {
    Fibers& fibers = TheFibers();
    // A handler that pumps (a test's handler calling ProcessEvents) is on the UI fiber already.
    if (fibers.onUi) {
        App().DispatchPending();
        return;
    }
    if (fibers.ui == nullptr) {
        fibers.test = IsThreadAFiber() ? CurrentFiber() : ConvertThreadToFiber(nullptr);
        fibers.ui = CreateFiber(0, UiFiber, nullptr);
        if (fibers.test == nullptr || fibers.ui == nullptr) {
            throw std::runtime_error("gui::testing: no fibers");
        }
        SetWindowsHookExW(WH_CALLWNDPROC, WatchMenus, nullptr, GetCurrentThreadId());
        SetTimer(nullptr, 0, 5, IdleTick);
    }
    SwitchToFiber(fibers.ui);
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
void ClickAt(HWND top, POINT screen, MouseButton button, int count, Stroke stroke) {
    const HWND target = HitTest(top, screen);
    const LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    const bool client = hit == HTCLIENT;
    POINT at = screen;
    if (client) ScreenToClient(target, &at);
    UINT down = WM_LBUTTONDOWN;
    WPARAM held = MK_LBUTTON;
    if (button == MouseButton::Secondary) {
        down = WM_RBUTTONDOWN;
        held = MK_RBUTTON;
    } else if (button == MouseButton::Middle) {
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

// The control's accessible object, as a screen reader asks for it; nullptr for none.
IAccessible* AccessibleObject(Control& control) {
    static const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    static_cast<void>(comStarted);
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(HwndOf(control), static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return object;
}

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::string Owned(BSTR text) {
    if (text == nullptr) return {};
    std::string narrow = win32::Narrow(text);
    SysFreeString(text);
    return narrow;
}

// What another program's drag offers: Unicode text.
class TextData final : public IDataObject {
  public:
    explicit TextData(std::string_view text) : text_(win32::Wide(text)) {}
    TextData(const TextData&) = delete;
    TextData& operator=(const TextData&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the driver's stack for the one drag.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        const std::size_t bytes = (text_.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (memory == nullptr) return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(memory), text_.c_str(), bytes);
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format != nullptr && format->cfFormat == CF_UNICODETEXT &&
                       (format->tymed & TYMED_HGLOBAL) != 0
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out != nullptr) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::wstring text_;
};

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

void PressChord(Window& window, std::string_view chord) {
    const std::optional<core::Chord> keys = core::ParseCommandKey(chord);
    if (!keys) throw std::invalid_argument("gui::testing: not a chord");
    Modifiers modifiers = Modifiers::None;
    if (keys->ctrl) modifiers = modifiers | Modifiers::Ctrl;
    if (keys->shift) modifiers = modifiers | Modifiers::Shift;
    if (keys->alt) modifiers = modifiers | Modifiers::Alt;
    PostKey(KeyTarget(window), static_cast<UINT>(keys->key), false, modifiers);
}

void CloseMenus() {
    // As a click elsewhere: the menu ends its loop.
    for (int attempt = 0; attempt < 10 && TheFibers().menuLoops > 0; ++attempt) {
        EndMenu();
        Pump();
    }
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

void Click(Control& control, int x, int y, MouseButton button, int count) {
    ClickAt(TopOf(control.Owner()), ControlPoint(control, x, y), button, count, Stroke::Click);
}

void Click(Window& window, int x, int y, MouseButton button) {
    Activate(window);
    const UINT dpi = NativeOf(window).Dpi();
    POINT at{win32::Scale(x, dpi), win32::Scale(y, dpi)};
    ClientToScreen(TopOf(window), &at);
    ClickAt(TopOf(window), at, button, 1, Stroke::Click);
}

void PressOnly(Control& control, int x, int y) {
    ClickAt(TopOf(control.Owner()), ControlPoint(control, x, y), MouseButton::Primary, 1,
            Stroke::PressOnly);
}

void ReleaseOnly(Control& control, int x, int y) {
    ClickAt(TopOf(control.Owner()), ControlPoint(control, x, y), MouseButton::Primary, 1,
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
    if (control.Kind() == ControlKind::Label) return core::Access::Of(control).native->Text();
    // What a screen reader asks: the control's accessible object, by WM_GETOBJECT.
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return {};
    BSTR name = nullptr;
    const std::string text = SUCCEEDED(object->get_accName(Self(), &name)) ? Owned(name) : "";
    object->Release();
    return text;
}

AccessibleRole RoleOf(Control& control) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return AccessibleRole::Other;
    VARIANT role;
    VariantInit(&role);
    VARIANT state;
    VariantInit(&state);
    AccessibleRole result = AccessibleRole::Other;
    if (SUCCEEDED(object->get_accRole(Self(), &role)) && role.vt == VT_I4) {
        const bool readOnly = SUCCEEDED(object->get_accState(Self(), &state)) &&
                              state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_READONLY) != 0;
        if (role.lVal == ROLE_SYSTEM_PUSHBUTTON) result = AccessibleRole::PushButton;
        if (role.lVal == ROLE_SYSTEM_GRAPHIC) result = AccessibleRole::Picture;
        if (role.lVal == ROLE_SYSTEM_TEXT && !readOnly) result = AccessibleRole::EditableText;
    }
    VariantClear(&role);
    VariantClear(&state);
    object->Release();
    return result;
}

bool AccessiblyFocusable(Control& control) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return false;
    VARIANT state;
    VariantInit(&state);
    const bool focusable = SUCCEEDED(object->get_accState(Self(), &state)) && state.vt == VT_I4 &&
                           (state.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
    object->Release();
    return focusable;
}

bool PressAccessibly(Control& control) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return false;
    BSTR action = nullptr;
    const bool hasAction =
        SUCCEEDED(object->get_accDefaultAction(Self(), &action)) && !Owned(action).empty();
    const bool done = hasAction && object->accDoDefaultAction(Self()) == S_OK;
    object->Release();
    ProcessEvents();
    return done;
}

void SetTextAccessibly(Control& control, std::string_view text) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return;
    BSTR value = SysAllocString(win32::Wide(text).c_str());
    object->put_accValue(Self(), value);
    SysFreeString(value);
    object->Release();
    ProcessEvents();
}

void InsertTextAccessibly(Control& control, int offset, std::string_view text) {
    // Active Accessibility sets a field's value whole: the text with the insertion made.
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return;
    BSTR now = nullptr;
    std::u32string value =
        SUCCEEDED(object->get_accValue(Self(), &now)) ? core::Utf32(Owned(now)) : U"";
    object->Release();
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(offset, 0)), value.size());
    value.insert(at, core::Utf32(text));
    SetTextAccessibly(control, core::Utf8(value));
}

DropAction DropText(Control& control, std::string_view text, DropAction offered) {
    if (control.Kind() != ControlKind::TextField) return DropAction::Ignored;
    IDropTarget* target = static_cast<win32::EditControl&>(NativeOf(control)).DropTarget();
    if (target == nullptr || offered == DropAction::Ignored) return DropAction::Ignored;
    TextData data(text);
    // A move is a drag with the Shift key held.
    const DWORD allowed = offered == DropAction::Move ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    const DWORD keys = MK_LBUTTON | (offered == DropAction::Move ? MK_SHIFT : 0);
    RECT area;
    GetWindowRect(HwndOf(control), &area);
    const POINTL at{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // As OLE delivers a drag from another program: the entry and a move over the field, each
    // answered to the source, then the drop unless the last answer refused it.
    DWORD effect = allowed;
    target->DragEnter(&data, keys, at, &effect);
    if (effect != DROPEFFECT_NONE) {
        effect = allowed;
        target->DragOver(keys, at, &effect);
    }
    if (effect == DROPEFFECT_NONE) {
        target->DragLeave();
        Pump();
        return DropAction::Ignored;
    }
    effect = allowed;
    target->Drop(&data, keys, at, &effect);
    Pump();
    if ((effect & DROPEFFECT_MOVE) != 0) return DropAction::Move;
    if ((effect & DROPEFFECT_COPY) != 0) return DropAction::Copy;
    return DropAction::Ignored;
}

Size DecodedBackdrop(Canvas& canvas) {
    // Drawn first, on a surface of its own, as the canvas draws itself on the screen.
    const HWND hwnd = HwndOf(canvas);
    RECT client;
    GetClientRect(hwnd, &client);
    HDC screen = GetDC(hwnd);
    HDC surface = CreateCompatibleDC(screen);
    HBITMAP bitmap =
        CreateCompatibleBitmap(screen, std::max(1L, client.right), std::max(1L, client.bottom));
    const HGDIOBJ previous = SelectObject(surface, bitmap);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface), PRF_CLIENT);
    SelectObject(surface, previous);
    DeleteObject(bitmap);
    DeleteDC(surface);
    ReleaseDC(hwnd, screen);
    const Size size = static_cast<win32::CanvasControl&>(NativeOf(canvas)).DecodedSize();
    return {size.width, size.height};
}

double ScaleFactor(Window& window) {
    return NativeOf(window).Dpi() / 96.0;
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
