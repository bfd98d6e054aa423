// Messages are handled on a fiber of their own, as the program's loop handles them. A menu opened
// from the keyboard runs Windows' own modal loop, which returns only once the menu closes; while
// it waits for input the driver's timer switches back to the test, whose next keys reach the open
// menu when it next pumps.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace {

using win32::App;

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

}  // namespace

namespace driver {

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

int OpenMenuLoops() {
    return TheFibers().menuLoops;
}

}  // namespace driver

using driver::Pump;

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
