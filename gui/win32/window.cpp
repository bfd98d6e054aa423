// A top-level window: its frame and size from the property table at its dpi, its placement, and
// its messages turned into the layer's calls.

#include <windows.h>

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "gui/win32/controls.h"

namespace gui::win32 {

// Keeps one native top-level window in step with its property table and turns its messages into
// core calls. ApplyProperties stores the table, then restyles the window, attaches the menu and
// resizes, using the same Style, ExStyle and AdjustFrame calculation as the tracking limits.
// WindowProc binds the object to its HWND in WM_NCCREATE, before CreateWindowExW returns, and
// unbinds it in WM_NCDESTROY. Message does painting, size and dpi work even for a dying window;
// past its Dying check, closes, menu choices, keys and presses go to the core. Table sizes are
// logical and are scaled by the dpi at each use.
Win32Window::Win32Window(Win32App& app, core::WindowState& state) : app_(app), state_(state) {
    // Hidden until the layer shows it; sized and styled by its property table.
    CreateWindowExW(ExStyle(), MAKEINTATOM(app_.WindowClass()), L"", Style(), CW_USEDEFAULT,
                    CW_USEDEFAULT, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    // The call's result is not kept: WindowProc has stored the handle by now, and clears it again
    // if the window is destroyed during creation.
    if (hwnd_ == nullptr) throw std::runtime_error("gui: cannot create a window");
    dpi_ = DpiOf(hwnd_);
}

Win32Window::~Win32Window() {
    // The layer marks the window as dying first, so nothing that Windows sends while the window
    // and its controls go reaches program code.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    // DestroyWindow takes an attached menu with it. Only a detached one, as when menuBarVisible is
    // false, is still valid here; without the IsMenu test the handle would be destroyed twice.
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
    // Style() never contains WS_VISIBLE, so the current bit is carried over; otherwise a shown
    // window would lose it with each new table.
    const LONG_PTR visible = GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(Style()) | visible);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyle()));
    // Windows keeps using the old frame after a style change until SWP_FRAMECHANGED makes it
    // recalculate.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Windows has no window without a close button; without one the close is disabled.
    if (HMENU system = GetSystemMenu(hwnd_, FALSE)) {
        EnableMenuItem(system, SC_CLOSE,
                       MF_BYCOMMAND | (props_.hasCloseButton ? MF_ENABLED : MF_GRAYED));
    }
}

// The order matters: Style, ExStyle and FrameSize read props_, so it is stored first, and the menu
// is attached before Resize, which measures the content area left below it.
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
    // A hidden window stays hidden; a visible one is also brought to the front and activated by
    // this.
    if (wasVisible) Show();
}

// The outer size whose content area has the table's size at the given dpi: a width of 400 at 144
// dpi is 600 device pixels plus the borders. The dpi is a parameter because WM_GETDPISCALEDSIZE
// asks about one not yet in dpi_.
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
        // Adds just the shortfall: if 600 pixels of height were wanted and a wrapped menu left
        // 580, the frame grows by 20.
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx + wantWidth - client.right,
                     frame.cy + wantHeight - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Window::Place() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The work area leaves out the taskbar; a full-screen window covers the whole monitor instead.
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
        // Centred, but never left of or above the work area: in one from 0 to 1920, a width of 800
        // starts at 560, while a width of 2000 would start at -40 and is held at 0, which keeps
        // the top left corner in view.
        at = {std::max(area.left, area.left + (area.right - area.left - width) / 2),
              std::max(area.top, area.top + (area.bottom - area.top - height) / 2)};
    }
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Show() {
    if (Dying()) return;
    // Placed on the first show only, so that a window the user has moved comes back where it was
    // after Hide and Show.
    if (!placed_) {
        Place();
        placed_ = true;
    }
    // The first window of the process takes the show mode its launcher asked for.
    const int mode = IsIconic(hwnd_) ? SW_RESTORE : app_.TakeFirstShow() ? SW_SHOWDEFAULT : SW_SHOW;
    ShowWindow(hwnd_, mode);
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
    // Windows may refuse the foreground while another process holds it; the window is then at
    // least active in its own thread.
    if (GetActiveWindow() != hwnd_) SetActiveWindow(hwnd_);
}

void Win32Window::Hide() {
    if (!Dying()) ShowWindow(hwnd_, SW_HIDE);
}

bool Win32Window::Visible() const {
    return hwnd_ != nullptr && IsWindowVisible(hwnd_);
}

// Unlike Hide, this also works once the layer has marked the window as dying.
void Win32Window::Conceal() {
    if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

std::unique_ptr<core::NativeControl> Win32Window::CreateControl(core::ControlState& control) {
    return Win32Control::Make(*this, control);
}

// Loops can nest, so each one pushes a scope of its own and EndModal drops the latest.
void Win32Window::BeginModal() {
    modal_.push_back(std::make_unique<core::ProgramScope>());
}

void Win32Window::EndModal() {
    if (!modal_.empty()) modal_.pop_back();
}

// Only the corner of the suggested rectangle is used, since Resize derives the size from the
// table. Without a rectangle, as after a font change, the window stays where it is. dpi_ is set
// first because Resize reads it.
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
    const std::wstring characters = TakeCharacters(hwnd_, message, dead);
    // The characters have already left the queue, so a key the layer declines does not come back
    // as WM_CHAR. A dead key is not offered to the layer at all.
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
    // Some messages, such as the first WM_GETMINMAXINFO, arrive before WM_NCCREATE has bound an
    // object.
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message: clearing hwnd_ keeps the destructor from destroying the window again, and
    // clearing modal_ ends the scopes of loops whose exit message will not come.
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
    // A copy, because handling a message may destroy the window and clear hwnd_ before the default
    // procedure is called.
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
            // The table limits the content area but Windows limits the outer frame, so both limits
            // are converted: a minimum of 300 at 192 dpi becomes 600 pixels plus the borders.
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
        // Handled before the Dying check, so that a window which starts dying inside the loop
        // still gives its scope back.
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
            // The default procedure would destroy the window at once; here the layer decides.
            core::CloseRequested(state_);
            return 0;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits itself, so they are masked off: 0xF063 still counts
            // as SC_CLOSE, 0xF060.
            if ((wParam & 0xFFF0) == SC_CLOSE && !props_.hasCloseButton) return 0;
            break;
        case WM_ACTIVATE:
            // A nonzero high word means the window is minimised. The default procedure, skipped
            // here, would put the focus on the window itself.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
                Activated();
                return 0;
            }
            break;
        case WM_INITMENUPOPUP:
            // A nonzero high word marks the window's own system menu, which is left to Windows.
            if (HIWORD(lParam) == 0) {
                InitMenuPopup(reinterpret_cast<HMENU>(wParam));
                return 0;
            }
            break;
        case WM_COMMAND:
            // From a menu entry, or from its shortcut in the accelerator table.
            if (lParam == 0) {
                // The high word is 1 for an accelerator and 0 for a menu; a nonzero lParam would
                // be a control's notification.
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
            if (TakesSystemKey(wParam)) return KeyPressed(message, wParam, lParam);
            break;
        case WM_CHAR: {
            const auto unit = static_cast<wchar_t>(wParam);
            // A character beyond the 16-bit range comes as two messages: for U+1F600, D83D is held
            // back and DE00 then completes the pair. Any other unit drops the held half, so it
            // cannot join a later character.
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
            // Positions come in device pixels and the layer takes logical ones: 150 at 144 dpi is
            // passed on as 100.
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
