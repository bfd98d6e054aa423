// Message boxes answered as they come up: a hook on the thread's window procedures sees each
// dialog of the message box class as it is set up, reads its title, text and icon, and presses
// its default button.

#include <windows.h>

#include <stdexcept>
#include <string>

#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace {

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

// Reads a message box that has just been set up and presses its default button.
void Answer(HWND box) {
    MessageBoxAnswerer* answerer = CurrentAnswerer();
    if (answerer == nullptr) return;
    AnsweredBox seen;
    seen.title = win32::Narrow(win32::WindowText(box));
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
    seen.text = text != nullptr ? win32::Narrow(win32::WindowText(text)) : std::string();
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

}  // namespace gui::testing
