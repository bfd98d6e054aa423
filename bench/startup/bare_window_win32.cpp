#include <windows.h>

#include <cwchar>

// The Windows baseline for the start-up benchmark: the least a Win32 program does to put a window
// of the splash window's size (450 x 300 at 96 dpi) on the screen. It is built like Velmora.exe,
// with the same flags, static runtimes and resources (icon, version, manifest), so that an A/B
// comparison measures only what Velmora does beyond a plain window. With --text it also draws one
// line in the desktop's message font, which is what loads the font machinery; with --label that
// line is a native label (a STATIC control), which is what makes Windows load common controls 6,
// as the manifest asks, for any window with a native control.

namespace {

constexpr wchar_t kClassName[] = L"VelmoraBareWindow";
constexpr int kClientWidth = 450;
constexpr int kClientHeight = 300;

bool gDrawText = false;
bool gLabel = false;
HFONT gFont = nullptr;

HFONT MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return nullptr;
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (gDrawText) {
        if (!gFont) gFont = MessageFont(GetDpiForWindow(window));
        HGDIOBJ previous = gFont ? SelectObject(dc, gFont) : nullptr;
        const UINT dpi = GetDpiForWindow(window);
        RECT line{MulDiv(87, static_cast<int>(dpi), 96), MulDiv(220, static_cast<int>(dpi), 96),
                  MulDiv(383, static_cast<int>(dpi), 96), MulDiv(235, static_cast<int>(dpi), 96)};
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, L"Version 2.0, one line of text", -1, &line, DT_SINGLELINE | DT_NOPREFIX);
        if (previous) SelectObject(dc, previous);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
    gDrawText = commandLine && std::wcsstr(commandLine, L"--text") != nullptr;
    gLabel = commandLine && std::wcsstr(commandLine, L"--label") != nullptr;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(102));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;

    const DWORD style = WS_OVERLAPPEDWINDOW;
    const UINT dpi = GetDpiForSystem();
    RECT frame{0, 0, MulDiv(kClientWidth, static_cast<int>(dpi), 96),
               MulDiv(kClientHeight, static_cast<int>(dpi), 96)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi);
    HWND window = CreateWindowExW(0, kClassName, L"Bare window", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (gLabel) {
        // Where the splash window has its notice, in the message font at the notice's size.
        const int scale = static_cast<int>(dpi);
        HWND label =
            CreateWindowExW(0, L"STATIC", L"Copyright 2026, one line of text",
                            WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, MulDiv(87, scale, 96),
                            MulDiv(220, scale, 96), MulDiv(296, scale, 96), MulDiv(15, scale, 96),
                            window, nullptr, instance, nullptr);
        gFont = MessageFont(dpi);
        if (label && gFont) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(gFont), FALSE);
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (gFont) DeleteObject(gFont);
    return static_cast<int>(message.wParam);
}
