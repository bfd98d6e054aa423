// Mouse buttons as a click at a point of the screen sends them: to whatever window lies on top
// there, as Windows finds it, with client or non-client messages.

#include <windows.h>

#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace {

using win32::NativeOf;

using driver::HwndOf;
using driver::Pump;
using driver::TopOf;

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

}  // namespace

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

}  // namespace gui::testing
