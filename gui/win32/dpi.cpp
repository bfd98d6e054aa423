// Per-monitor dpi on every Windows the manifest names. The functions of Windows 10 1607 and 1703
// are looked up at run time, never imported: a program that imports them does not load at all on
// an older Windows. Before them Windows 8.1's shcore gives per-monitor awareness (version 1) and
// each monitor's dpi; Windows 7 has the one system dpi, which the manifest has set already.

#include <windows.h>

#include "gui/win32/win32_backend.h"

namespace gui::win32 {

namespace {

// shcore's PROCESS_PER_MONITOR_DPI_AWARE and MDT_EFFECTIVE_DPI, whose header the program does not
// otherwise need.
constexpr int kPerMonitorAware = 2;
constexpr int kEffectiveDpi = 0;

struct DpiFunctions {
    BOOL(WINAPI* setProcessDpiAwarenessContext)(DPI_AWARENESS_CONTEXT) = nullptr;
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;
    HRESULT(WINAPI* setProcessDpiAwareness)(int) = nullptr;
    HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
};

DpiFunctions Resolve(DpiLevel level) {
    DpiFunctions found;
    if (level == DpiLevel::Windows7) return found;
    // shcore is loaded only where Windows 10's own functions are missing.
    if (level == DpiLevel::Windows10) {
        if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            found.setProcessDpiAwarenessContext =
                Function<decltype(found.setProcessDpiAwarenessContext)>(
                    user32, "SetProcessDpiAwarenessContext");
            found.getDpiForWindow =
                Function<decltype(found.getDpiForWindow)>(user32, "GetDpiForWindow");
            found.adjustWindowRectExForDpi = Function<decltype(found.adjustWindowRectExForDpi)>(
                user32, "AdjustWindowRectExForDpi");
            found.systemParametersInfoForDpi = Function<decltype(found.systemParametersInfoForDpi)>(
                user32, "SystemParametersInfoForDpi");
        }
    }
    if (found.getDpiForWindow == nullptr) {
        if (const HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
            found.setProcessDpiAwareness =
                Function<decltype(found.setProcessDpiAwareness)>(shcore, "SetProcessDpiAwareness");
            found.getDpiForMonitor =
                Function<decltype(found.getDpiForMonitor)>(shcore, "GetDpiForMonitor");
        }
    }
    return found;
}

DpiFunctions& Functions() {
    static DpiFunctions functions = Resolve(DpiLevel::Windows10);
    return functions;
}

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

void LimitDpiFunctions(DpiLevel level) {
    Functions() = Resolve(level);
}

void BecomeDpiAware() {
    const DpiFunctions& dpi = Functions();
    // Where the manifest has set the awareness already, every call fails and the manifest's
    // stands (on Windows 7, system awareness). Wine knows only the first per-monitor mode of
    // Windows 10.
    if (dpi.setProcessDpiAwarenessContext != nullptr) {
        if (!dpi.setProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
            dpi.setProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        }
    } else if (dpi.setProcessDpiAwareness != nullptr) {
        dpi.setProcessDpiAwareness(kPerMonitorAware);
    }
}

UINT DpiOf(HWND hwnd) {
    const DpiFunctions& dpi = Functions();
    if (dpi.getDpiForWindow != nullptr) {
        const UINT found = dpi.getDpiForWindow(hwnd);
        if (found != 0) return found;
    }
    if (dpi.getDpiForMonitor != nullptr) {
        UINT x = 0;
        UINT y = 0;
        const HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(dpi.getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x != 0) return x;
    }
    return SystemDpi();
}

void AdjustFrame(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi) {
    const DpiFunctions& functions = Functions();
    if (functions.adjustWindowRectExForDpi != nullptr &&
        functions.adjustWindowRectExForDpi(&rect, style, menu, exStyle, dpi)) {
        return;
    }
    // Windows before 10 1607 scale no frame: its metrics are those of the system dpi.
    AdjustWindowRectEx(&rect, style, menu, exStyle);
}

LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    const DpiFunctions& functions = Functions();
    if (functions.systemParametersInfoForDpi != nullptr &&
        functions.systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                             dpi)) {
        return metrics.lfMessageFont;
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // Given at the system dpi: scaled to the window's.
        LOGFONTW font = metrics.lfMessageFont;
        font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
        return font;
    }
    LOGFONTW font{};
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    return font;
}

}  // namespace gui::win32
