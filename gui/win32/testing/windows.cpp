// What the windows and controls themselves answer: their titles, places, focus and scale, a
// canvas's decoded backdrop, and a window made the active one.

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace driver {

using win32::NativeOf;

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

}  // namespace driver

using driver::HwndOf;
using driver::Pump;
using driver::TopOf;
using win32::NativeOf;

Control* FocusedControl(Window& window) {
    return NativeOf(window).FocusControl();
}

std::string Title(Window& window) {
    return win32::Narrow(win32::WindowText(TopOf(window)));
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

}  // namespace gui::testing
