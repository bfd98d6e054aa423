// Memory kept by each help window, on Windows: opens the help window, waits until it is drawn and
// closes it, as a user's click on Help and Alt+F4 do, and reports the working set (the resident
// memory) and the heap in use before and after.
// The reference (--bare) is a bare Win32 window of the help window's size holding the same text in
// a subclassed multi-line edit box, made, drawn and destroyed the same number of times.

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <string>
#include <string_view>

#include "bench/windows/cycles.h"
#include "gui/testing.h"
#include "resources/help_text.h"
#include "ui/help_wnd.h"

namespace {

// The blocks in use in every heap of the process: the C runtime's and those of the system's own
// libraries (windows, menus, fonts, controls' text).
double HeapInUseKb() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    double bytes = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        if (!HeapLock(heaps[i])) continue;
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes / 1024.0;
}

// The working set, that is the resident memory, and the heaps' blocks in use.
cycles::Memory Measure() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {static_cast<double>(counters.WorkingSetSize) / 1024.0, HeapInUseKb()};
}

// Until the window has drawn itself, as a user sees it before closing it.
void WaitDrawn(HWND window) {
    if (window != nullptr) RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    gui::testing::ProcessEvents();
}

HWND ShownWindow(const wchar_t* title) {
    const HWND window = FindWindowW(nullptr, title);
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

void HelpCycle() {
    velmora::helpWnd().Show();
    gui::testing::ProcessEvents();
    const HWND window = ShownWindow(L"Tessaly Info");
    WaitDrawn(window);
    // Alt+F4, as the window's system menu turns it into a close.
    if (window != nullptr) SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    gui::testing::ProcessEvents();
}

LRESULT CALLBACK BareEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                          DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, BareEdit, id);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void BareCycle() {
    static const std::wstring text = [] {
        const std::string_view utf8 = velmora::HelpText();
        const int size = static_cast<int>(utf8.size());
        std::wstring wide(static_cast<std::size_t>(
                              MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
                          L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(),
                            static_cast<int>(wide.size()));
        return wide;
    }();
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 550, 500};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window = CreateWindowExW(0, L"STATIC", L"Bare window", style, 0, 0,
                                        frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND edit =
        CreateWindowExW(0, L"EDIT", L"",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN |
                            ES_AUTOVSCROLL | ES_NOHIDESEL,
                        -1, -1, 551, 498, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowSubclass(edit, BareEdit, 1, 0);
    // The font before the text, so that the text is wrapped once.
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SetWindowTextW(edit, text.c_str());
    ShowWindow(window, SW_SHOW);
    WaitDrawn(window);
    DestroyWindow(window);
    gui::testing::ProcessEvents();
}

}  // namespace

int main(int argc, char** argv) {
    const cycles::Toolkit win32{HelpCycle, BareCycle, "bare Win32 window", Measure,
                                [] { return std::string("Win32"); }};
    return cycles::Run(argc, argv, win32, 600);
}
