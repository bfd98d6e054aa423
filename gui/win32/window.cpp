#include <windows.h>

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

// Menu entries are numbered from here in the order they were built, and their shortcuts in the
// accelerator table from kFirstAccelerator: Windows readies the menu of an accelerator that names
// a menu entry's id, and the layer asks whether entries are enabled only as a menu opens.
constexpr UINT kFirstCommand = 100;
constexpr UINT kFirstAccelerator = 20000;

}  // namespace

Win32Window::Win32Window(Win32App& app, core::WindowState& state) : app_(app), state_(state) {
    // Hidden until the layer shows it; sized and styled by its property table.
    CreateWindowExW(ExStyle(), MAKEINTATOM(app_.WindowClass()), L"", Style(), CW_USEDEFAULT,
                    CW_USEDEFAULT, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr) throw std::runtime_error("gui: cannot create a window");
    dpi_ = DpiOf(hwnd_);
}

Win32Window::~Win32Window() {
    // The layer marks the window as dying first, so nothing that Windows sends while the window
    // and its controls go reaches program code.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    if (menu_ != nullptr && IsMenu(menu_)) DestroyMenu(menu_);
}

DWORD Win32Window::Style() const {
    if (props_.fullScreen) return WS_POPUP | WS_CLIPCHILDREN;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (props_.hasMinimizeButton) style |= WS_MINIMIZEBOX;
    if (props_.resizeable) {
        style |= WS_THICKFRAME;
        if (props_.hasMaximizeButton) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

DWORD Win32Window::ExStyle() const {
    // A box has a dialog's frame, without the program's icon in its title bar.
    return props_.kind == WindowKind::PlainBox && !props_.fullScreen ? WS_EX_DLGMODALFRAME : 0;
}

void Win32Window::ApplyStyles() {
    const LONG_PTR visible = GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(Style()) | visible);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyle()));
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Windows has no window without a close button; without one the close is disabled.
    if (HMENU system = GetSystemMenu(hwnd_, FALSE)) {
        EnableMenuItem(system, SC_CLOSE,
                       MF_BYCOMMAND | (props_.hasCloseButton ? MF_ENABLED : MF_GRAYED));
    }
}

void Win32Window::ApplyProperties(const WindowProps& props) {
    const bool wasVisible = Visible();
    title_ = Wide(props.title);
    accessibleName_ = std::string(props.accessibleName);
    props_ = props;
    props_.title = {};
    props_.accessibleName = {};
    SetWindowTextW(hwnd_, title_.c_str());
    ApplyStyles();
    SetMenu(hwnd_, props_.menuBarVisible ? menu_ : nullptr);
    Resize();
    InvalidateRect(hwnd_, nullptr, TRUE);
    if (wasVisible) Show();
}

SIZE Win32Window::FrameSize(UINT dpi) const {
    RECT frame{0, 0, Scale(props_.width, dpi), Scale(props_.height, dpi)};
    const bool menu = props_.menuBarVisible && menu_ != nullptr;
    AdjustFrame(frame, Style(), menu, ExStyle(), dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Window::Resize() {
    if (props_.fullScreen) return;
    const SIZE frame = FrameSize(dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The table's size is the content area's: a menu bar that wraps onto a second row takes more
    // than AdjustWindowRectEx allows for, so the result is measured and made good.
    RECT client;
    GetClientRect(hwnd_, &client);
    const int wantWidth = Scale(props_.width, dpi_);
    const int wantHeight = Scale(props_.height, dpi_);
    if (client.right != wantWidth || client.bottom != wantHeight) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx + wantWidth - client.right,
                     frame.cy + wantHeight - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Window::SetMenuBar(const MenuBar& menuBar) {
    HMENU bar = CreateMenu();
    std::vector<const MenuItem*> entries;
    std::vector<ACCEL> keys;
    const auto add = [&](auto& self, HMENU parent, const MenuItem& entry, bool topLevel) -> void {
        if (!entry.Visible()) return;
        if (entry.IsSeparator()) {
            AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
            return;
        }
        std::wstring text = Wide(entry.Text());
        // The bar's own children are menus; below them an entry with children is a submenu.
        if (topLevel || entry.Count() > 0) {
            HMENU popup = CreatePopupMenu();
            for (std::size_t i = 0; i < entry.Count(); ++i) self(self, popup, entry.Item(i), false);
            AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text.c_str());
            return;
        }
        const UINT id = kFirstCommand + static_cast<UINT>(entries.size());
        entries.push_back(&entry);
        if (!entry.CommandKey().empty()) {
            text += L'\t' + Wide(entry.CommandKey());
            if (const std::optional<core::Chord> chord =
                    core::ParseCommandKey(entry.CommandKey())) {
                BYTE flags = FVIRTKEY;
                if (chord->ctrl) flags |= FCONTROL;
                if (chord->shift) flags |= FSHIFT;
                if (chord->alt) flags |= FALT;
                keys.push_back({flags, static_cast<WORD>(chord->key),
                                static_cast<WORD>(id - kFirstCommand + kFirstAccelerator)});
            }
        }
        AppendMenuW(parent, MF_STRING, id, text.c_str());
    };
    for (std::size_t i = 0; i < menuBar.Count(); ++i) add(add, bar, menuBar.Item(i), true);

    if (menu_ != nullptr) {
        SetMenu(hwnd_, nullptr);
        DestroyMenu(menu_);
    }
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    menu_ = bar;
    entries_ = std::move(entries);
    accelerators_ = keys.empty()
                        ? nullptr
                        : CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (props_.menuBarVisible) SetMenu(hwnd_, menu_);
    Resize();
}

const MenuItem* Win32Window::EntryOf(UINT id) const {
    if (id < kFirstCommand || id - kFirstCommand >= entries_.size()) return nullptr;
    return entries_[id - kFirstCommand];
}

const MenuItem* Win32Window::AcceleratedEntry(UINT id) const {
    if (id < kFirstAccelerator) return nullptr;
    return EntryOf(id - kFirstAccelerator + kFirstCommand);
}

bool Win32Window::OpenMenuBar() {
    if (Dying() || GetMenu(hwnd_) == nullptr) return false;
    // As F10 does, with the first menu open, so that the arrow keys move from menu to menu; the
    // menu's own loop runs once this key has been handled.
    PostMessageW(hwnd_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    const LPARAM down = static_cast<LPARAM>(1u | (MapVirtualKeyW(VK_DOWN, MAPVK_VK_TO_VSC) << 16));
    PostMessageW(hwnd_, WM_KEYDOWN, VK_DOWN, down);
    return true;
}

std::optional<UINT> Win32Window::IdOf(const MenuItem& entry) const {
    const auto found = std::find(entries_.begin(), entries_.end(), &entry);
    if (found == entries_.end()) return std::nullopt;
    return kFirstCommand + static_cast<UINT>(found - entries_.begin());
}

HMENU Win32Window::MenuOf(UINT id, int* position) const {
    const auto search = [&](auto& self, HMENU menu) -> HMENU {
        const int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            if (HMENU sub = GetSubMenu(menu, i)) {
                if (HMENU found = self(self, sub)) return found;
            } else if (GetMenuItemID(menu, i) == id) {
                if (position != nullptr) *position = i;
                return menu;
            }
        }
        return nullptr;
    };
    return menu_ != nullptr ? search(search, menu_) : nullptr;
}

void Win32Window::InitMenuPopup(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem* entry = EntryOf(GetMenuItemID(menu, i));
        if (entry == nullptr) continue;
        const bool enabled = core::EntryEnabled(state_, *entry);
        EnableMenuItem(menu, static_cast<UINT>(i),
                       MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

int Win32Window::MenuBarHeight() const {
    if (GetMenu(hwnd_) == nullptr) return 0;
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    if (!GetMenuBarInfo(hwnd_, OBJID_MENU, 0, &bar)) return 0;
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    return Unscale(origin.y - bar.rcBar.top, dpi_);
}

void Win32Window::Place() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    if (props_.fullScreen) {
        const RECT& whole = monitor.rcMonitor;
        SetWindowPos(hwnd_, nullptr, whole.left, whole.top, whole.right - whole.left,
                     whole.bottom - whole.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT frame;
    GetWindowRect(hwnd_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    POINT at;
    if (props_.placement == Placement::Staggered) {
        const int offset = Scale(core::StaggerOffset(state_), dpi_);
        at = {area.left + offset, area.top + offset};
    } else {
        at = {std::max(area.left, area.left + (area.right - area.left - width) / 2),
              std::max(area.top, area.top + (area.bottom - area.top - height) / 2)};
    }
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Show() {
    if (Dying()) return;
    if (!placed_) {
        Place();
        placed_ = true;
    }
    // The first window of the process takes the show mode its launcher asked for.
    const int mode = IsIconic(hwnd_) ? SW_RESTORE : app_.TakeFirstShow() ? SW_SHOWDEFAULT : SW_SHOW;
    ShowWindow(hwnd_, mode);
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
    if (GetActiveWindow() != hwnd_) SetActiveWindow(hwnd_);
}

void Win32Window::Hide() {
    if (!Dying()) ShowWindow(hwnd_, SW_HIDE);
}

bool Win32Window::Visible() const {
    return hwnd_ != nullptr && IsWindowVisible(hwnd_);
}

void Win32Window::Conceal() {
    if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

std::unique_ptr<core::NativeControl> Win32Window::CreateControl(core::ControlState& control) {
    return Win32Control::Make(*this, control);
}

void Win32Window::SetTabOrder(const std::vector<core::NativeControl*>& chain) {
    chain_.clear();
    for (core::NativeControl* control : chain)
        chain_.push_back(static_cast<Win32Control*>(control));
}

Control* Win32Window::FocusControl() const {
    return focus_ != nullptr ? focus_->State().self : nullptr;
}

bool Win32Window::IsActive() const {
    return hwnd_ != nullptr && GetActiveWindow() == hwnd_ && IsWindowVisible(hwnd_);
}

void Win32Window::ControlFocused(Win32Control* control) {
    focus_ = control;
}

void Win32Window::FocusOn(Win32Control* control) {
    focus_ = control;
    // Only the active window moves the keyboard; another keeps the control for when it is
    // activated (Windows would otherwise activate it, hidden or not).
    if (control != nullptr && IsActive() && control->Visible() && control->Hwnd() != nullptr) {
        ::SetFocus(control->Hwnd());
    }
}

void Win32Window::ControlHidden(Win32Control* control) {
    if (focus_ != control) return;
    // As the user's Tab would, the focus goes on to the next control that can take it.
    const auto at = std::find(chain_.begin(), chain_.end(), control);
    if (at != chain_.end()) {
        for (std::size_t step = 1; step < chain_.size(); ++step) {
            const std::size_t index =
                (static_cast<std::size_t>(at - chain_.begin()) + step) % chain_.size();
            if (chain_[index]->CanTakeFocus()) {
                FocusOn(chain_[index]);
                return;
            }
        }
    }
    focus_ = nullptr;
    if (IsActive()) ::SetFocus(hwnd_);
}

void Win32Window::MoveFocus(Win32Control* from, bool forward) {
    if (chain_.empty()) return;
    const auto at = std::find(chain_.begin(), chain_.end(), from);
    const std::size_t size = chain_.size();
    std::size_t index = at != chain_.end() ? static_cast<std::size_t>(at - chain_.begin())
                                           : (forward ? size - 1 : 0);
    for (std::size_t step = 0; step < size; ++step) {
        index = forward ? (index + 1) % size : (index + size - 1) % size;
        if (chain_[index] == from) return;
        if (chain_[index]->CanTakeFocus()) {
            FocusOn(chain_[index]);
            return;
        }
    }
}

void Win32Window::Activated() {
    if (focus_ != nullptr && focus_->CanTakeFocus()) {
        ::SetFocus(focus_->Hwnd());
        return;
    }
    // As on first showing a dialog: the first control that Tab reaches, or the window itself.
    for (Win32Control* control : chain_) {
        if (control->CanTakeFocus()) {
            FocusOn(control);
            return;
        }
    }
    focus_ = nullptr;
    ::SetFocus(hwnd_);
}

void Win32Window::BeginModal() {
    modal_.push_back(std::make_unique<core::ProgramScope>());
}

void Win32Window::EndModal() {
    if (!modal_.empty()) modal_.pop_back();
}

void Win32Window::DpiChanged(UINT dpi, const RECT* suggested) {
    dpi_ = dpi;
    for (const auto& control : state_.controls) NativeOf(*control).Layout();
    RECT now;
    GetWindowRect(hwnd_, &now);
    const POINT at =
        suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{now.left, now.top};
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Resize();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HBRUSH Win32Window::BackgroundBrush() const {
    // Without a colour of its own, a window has the desktop's dialog background.
    return props_.hasBackgroundColor ? app_.Brush(ToColorRef(props_.backgroundColor))
                                     : GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT Win32Window::KeyPressed(UINT message, WPARAM virtualKey, LPARAM flags) {
    bool dead = false;
    const std::wstring characters = TakeCharacters(hwnd_, dead);
    if (!dead && core::WindowKeyDown(state_, TranslateKey(virtualKey, flags, characters))) {
        return 0;
    }
    return DefWindowProcW(hwnd_, message, virtualKey, flags);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->modal_.clear();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return Guarded([&] { return self->Message(message, wParam, lParam); },
                   [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
}

LRESULT Win32Window::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush());
            return 1;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (Win32Control* control = Win32Control::Of(reinterpret_cast<HWND>(lParam))) {
                return control->Colors(reinterpret_cast<HDC>(wParam));
            }
            break;
        case WM_GETMINMAXINFO: {
            if (!props_.resizeable || props_.width <= 0) break;
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            const auto frame = [&](int width, int height) {
                RECT r{0, 0, Scale(width, dpi_), Scale(height, dpi_)};
                AdjustFrame(r, Style(), props_.menuBarVisible && menu_ != nullptr, ExStyle(), dpi_);
                return POINT{r.right - r.left, r.bottom - r.top};
            };
            info->ptMinTrackSize =
                frame(std::max(0, props_.minimumWidth), std::max(0, props_.minimumHeight));
            info->ptMaxTrackSize = frame(props_.maximumWidth, props_.maximumHeight);
            return 0;
        }
        case WM_GETDPISCALEDSIZE: {
            // The size at the new dpi, so that Windows moves the window at exactly that size.
            if (props_.fullScreen) break;
            *reinterpret_cast<SIZE*>(lParam) = FrameSize(static_cast<UINT>(wParam));
            return TRUE;
        }
        case WM_DPICHANGED:
            DpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SETTINGCHANGE:
            // The desktop's message font may have changed.
            if (wParam == SPI_SETNONCLIENTMETRICS && !Dying()) DpiChanged(dpi_, nullptr);
            break;
        case WM_GETOBJECT:
            if (LRESULT answer = AnswerGetObject(hwnd, wParam, lParam)) return answer;
            break;
        case WM_ENTERMENULOOP:
        case WM_ENTERSIZEMOVE:
            // The menu's or the move's own loop runs the events; no window may go under it.
            BeginModal();
            break;
        case WM_EXITMENULOOP:
        case WM_EXITSIZEMOVE:
            EndModal();
            break;
        default:
            break;
    }
    if (Dying()) return DefWindowProcW(hwnd, message, wParam, lParam);

    switch (message) {
        case WM_CLOSE:
            core::CloseRequested(state_);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE && !props_.hasCloseButton) return 0;
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
                Activated();
                return 0;
            }
            break;
        case WM_INITMENUPOPUP:
            if (HIWORD(lParam) == 0) {
                InitMenuPopup(reinterpret_cast<HMENU>(wParam));
                return 0;
            }
            break;
        case WM_COMMAND:
            // From a menu entry, or from its shortcut in the accelerator table.
            if (lParam == 0) {
                const MenuItem* entry = HIWORD(wParam) == 1 ? AcceleratedEntry(LOWORD(wParam))
                                                            : EntryOf(LOWORD(wParam));
                if (entry != nullptr) {
                    core::ChooseEntry(state_, *entry);
                    return 0;
                }
            }
            break;
        case WM_KEYDOWN:
            return KeyPressed(message, wParam, lParam);
        case WM_SYSKEYDOWN:
            if (IsMenuBarKey(wParam)) return KeyPressed(message, wParam, lParam);
            break;
        case WM_CHAR: {
            const auto unit = static_cast<wchar_t>(wParam);
            if (IS_HIGH_SURROGATE(unit)) {
                highSurrogate_ = unit;
                return 0;
            }
            std::wstring characters(1, unit);
            if (IS_LOW_SURROGATE(unit) && highSurrogate_ != 0)
                characters.insert(0, 1, highSurrogate_);
            highSurrogate_ = 0;
            if (core::WindowKeyDown(state_, CharacterKey(characters))) return 0;
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (core::WindowPressed(state_, Unscale(GET_X_LPARAM(lParam), dpi_),
                                    Unscale(GET_Y_LPARAM(lParam), dpi_), ButtonOf(message))) {
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace gui::win32
