/*
 * Runs the application on Windows: it registers the window classes, pumps messages, and owns the
 * fonts, brushes, tasks and timers that the windows share. Posted tasks and timer ticks both
 * arrive at one message-only window, whose TaskProc takes them from the application's queue and
 * timer table. Key messages are first offered to the accelerators of the top-level window they
 * fall in. App() and TaskProc find the application through Current(), which is set at the end of
 * its constructor and cleared at the end of its destructor, so windows and timers must live within
 * that span.
 */
#include <windows.h>

#include <commctrl.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "gui/win32/controls.h"

namespace gui {

namespace core {

std::unique_ptr<NativeApp> CreateNativeApp(int&, char**, bool supportsHiDPI) {
    return std::make_unique<win32::Win32App>(supportsHiDPI);
}

}  // namespace core

namespace win32 {

namespace {

// Messages from WM_APP upwards are free for a program's own use.
constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"VelmoraWindow";
constexpr wchar_t kCanvasClass[] = L"VelmoraCanvas";
constexpr wchar_t kTaskClass[] = L"VelmoraTasks";
constexpr int kIconGroup = 102;

// Returned by reference, because the constructor and destructor assign through it.
Win32App*& Current() {
    static Win32App* app = nullptr;
    return app;
}

// Another program may hold the clipboard for a moment.
bool OpenClipboardPatiently(HWND owner) {
    // Twenty tries with 5 ms between them, so it gives up after roughly a tenth of a second.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(5);
    }
    return false;
}

}  // namespace

std::wstring Wide(std::string_view text) {
    // The conversion treats a length of 0 as an error, so empty text is answered here. The same
    // holds in Narrow.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures. With an explicit length the view needs no terminating null and
    // none is counted: the two UTF-8 bytes of "é" give a length of 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring WindowText(HWND hwnd) {
    if (hwnd == nullptr) return {};
    const int length = GetWindowTextLengthW(hwnd);
    // One more unit for the null that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    // The announced length may exceed the real one, so the text is cut to what was copied, and to
    // nothing on failure.
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

// Turns 0xRRGGBB into the system's order with red lowest: 0x3366CC becomes 0x00CC6633.
COLORREF ToColorRef(Color color) {
    return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// MulDiv rounds to the nearest and cannot overflow in between: 15 at 144 dpi is 22.5 and becomes
// 23.
int Scale(int logical, UINT dpi) {
    return MulDiv(logical, static_cast<int>(dpi), 96);
}

// The reverse, rounded as well: 23 at 144 dpi is 15.33 and becomes 15 again.
int Unscale(int device, UINT dpi) {
    return MulDiv(device, 96, static_cast<int>(dpi));
}

Win32App& App() {
    if (Current() == nullptr) throw std::logic_error("gui: no Application exists");
    return *Current();
}

Win32App::Win32App(bool supportsHiDPI) : instance_(GetModuleHandleW(nullptr)) {
    if (Current() != nullptr) throw std::logic_error("gui: an Application exists already");
    // Layouts are in 96-dpi pixels and scale with each window's monitor.
    if (supportsHiDPI) BecomeDpiAware();
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // The large and the small icon are loaded at their own sizes instead of one being stretched.
    // LR_SHARED leaves both to the system, so nothing here destroys them.
    const int big = GetSystemMetrics(SM_CXICON);
    const int small = GetSystemMetrics(SM_CXSMICON);
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = Win32Window::WindowProc;
    window.hInstance = instance_;
    window.hIcon = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON, big, big, LR_SHARED));
    window.hIconSm = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON, small, small, LR_SHARED));
    window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window.lpszClassName = kWindowClass;
    // The atom is kept because WindowOf recognises the layer's windows by it.
    windowClass_ = RegisterClassExW(&window);

    WNDCLASSEXW canvas{};
    canvas.cbSize = sizeof canvas;
    // A change of either dimension repaints the whole canvas, not just the uncovered strip.
    canvas.style = CS_HREDRAW | CS_VREDRAW;
    canvas.lpfnWndProc = CanvasControl::WindowProc;
    canvas.hInstance = instance_;
    canvas.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    canvas.lpszClassName = kCanvasClass;
    canvasClass_ = RegisterClassExW(&canvas);

    WNDCLASSEXW tasks{};
    tasks.cbSize = sizeof tasks;
    tasks.lpfnWndProc = TaskProc;
    tasks.hInstance = instance_;
    tasks.lpszClassName = kTaskClass;
    taskClass_ = RegisterClassExW(&tasks);
    if (windowClass_ == 0 || canvasClass_ == 0 || taskClass_ == 0) {
        throw std::runtime_error("gui: cannot register the window classes");
    }
    // Posted tasks and timers arrive at a window that only receives messages.
    taskWindow_ =
        CreateWindowExW(0, kTaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this);
    // Without a desktop to put windows on (a service, a session without one) nothing can work.
    if (taskWindow_ == nullptr) {
        core::NoDisplay("no window can be created: error " + std::to_string(GetLastError()));
    }
    // Set last, so a constructor that throws leaves no application behind. While the task window
    // is being created, TaskProc therefore sees null and leaves the creation messages to
    // DefWindowProcW.
    Current() = this;
}

Win32App::~Win32App() {
    // Timers go before the window they are tied to.
    for (const auto& [id, timer] : timers_) KillTimer(taskWindow_, id);
    DestroyWindow(taskWindow_);
    for (const auto& [key, font] : fonts_) DeleteObject(font);
    for (const auto& [color, brush] : brushes_) DeleteObject(brush);
    // A COM object, so it must be released before OLE and COM are shut down below.
    if (imaging_ != nullptr) imaging_->Release();
    if (oleStarted_) oleUninitialize_();
    if (comStarted_ && coUninitialize_ != nullptr) coUninitialize_();
    // A class can be unregistered only when no window of it is left.
    UnregisterClassW(kWindowClass, instance_);
    UnregisterClassW(kCanvasClass, instance_);
    UnregisterClassW(kTaskClass, instance_);
    Current() = nullptr;
}

int Win32App::RunLoop(const std::function<void()>& started) {
    // Queued rather than called, so that it runs inside the loop, where ExitLoop already works.
    Post(started);
    MSG message;
    while (true) {
        // Gives -1 on an error, 0 for WM_QUIT, whose wParam is the code passed to ExitLoop, and
        // another value for an ordinary message.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) return 1;
        if (got == 0) return static_cast<int>(message.wParam);
        Dispatch(message);
    }
}

void Win32App::ExitLoop(int code) {
    // Ends the event loop and any nested one (a message box) that runs inside it.
    PostQuitMessage(code);
}

void Win32App::Dispatch(MSG& message) {
    // A window's menu shortcuts come before its controls, as its accelerator table.
    if (message.hwnd != nullptr && message.message >= WM_KEYFIRST &&
        message.message <= WM_KEYLAST) {
        // Key messages go to the focused control, while the accelerators belong to its top-level
        // window.
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        const Win32Window* window = WindowOf(root);
        // When the key is a shortcut, its command has been sent already; dispatching the message
        // too would type it into the control as well.
        if (window != nullptr && !window->Dying() && window->Accelerators() != nullptr &&
            TranslateAcceleratorW(root, window->Accelerators(), &message)) {
            return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// Empties the queue without waiting. False means that the program is ending and the caller should
// stop its own work.
bool Win32App::DispatchPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the event loop that it ends.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        Dispatch(message);
    }
    return true;
}

// Each task gets a message of its own, and RunTasks takes one task per message, so ordinary
// messages are handled in between.
void Win32App::Post(std::function<void()> task) {
    tasks_.push_back(std::move(task));
    PostMessageW(taskWindow_, kRunTask, 0, 0);
}

void Win32App::RunTasks() {
    if (tasks_.empty()) return;
    std::function<void()> task = std::move(tasks_.front());
    // Taken off the queue before it runs: a task that opens a message box runs a nested loop,
    // which comes back here and must find the next task, not this one.
    tasks_.pop_front();
    // An empty function can be posted, for instance by RunLoop; calling it would throw.
    if (task) task();
}

LRESULT CALLBACK Win32App::TaskProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32App* app = Current();
    return Guarded(
        [&]() -> LRESULT {
            if (app != nullptr && message == kRunTask) {
                app->RunTasks();
                return 0;
            }
            if (app != nullptr && message == WM_TIMER) {
                // A tick may still be queued when its timer has been destroyed. Looking the id up,
                // instead of keeping a pointer in the message, lets such a tick pass unnoticed.
                const auto found = app->timers_.find(wParam);
                if (found != app->timers_.end()) {
                    static_cast<Win32Timer&>(*found->second->native).Fire();
                }
                return 0;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);
        },
        [] { return LRESULT{0}; });
}

void Win32App::Beep() {
    MessageBeep(MB_OK);
}

void Win32App::ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) {
    // Modal to the window the user works in; with none of ours active, to all of them.
    HWND owner = GetActiveWindow();
    // A window that is not the layer's, or is hidden, cannot serve as owner; the box then blocks
    // all windows of the thread through MB_TASKMODAL.
    if (owner != nullptr && (WindowOf(owner) == nullptr || !IsWindowVisible(owner))) {
        owner = nullptr;
    }
    UINT flags = MB_OK | MB_SETFOREGROUND | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL);
    flags |= icon == BoxIcon::Error ? MB_ICONERROR : MB_ICONWARNING;
    MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), flags);
}

std::optional<std::string> Win32App::ClipboardText() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
    if (!OpenClipboardPatiently(taskWindow_)) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The memory was filled by whichever program copied the text, so its size limits the
            // search for the terminating null.
            const std::size_t room = GlobalSize(data) / sizeof(wchar_t);
            text = Narrow(std::wstring_view(units, wcsnlen(units, room)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool Win32App::SetClipboardText(std::string_view text) {
    const std::wstring wide = Wide(text);
    // The format requires the terminating null: "ab" takes (2 + 1) * 2 = 6 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return false;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, wide.c_str(), bytes);
        GlobalUnlock(memory);
    }
    if (!OpenClipboardPatiently(taskWindow_)) {
        GlobalFree(memory);
        return false;
    }
    // Also makes the task window the clipboard's owner, which is needed before data is set.
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    // On success the memory belongs to the system and must not be freed here.
    if (!set) GlobalFree(memory);
    return set;
}

std::string Win32App::ProgramPath() const {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A result as long as the buffer means that the path was cut, so the buffer doubles: 260,
        // 520 and so on up to 33280, after which the 32768 check gives up.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    return Narrow(path);
}

std::unique_ptr<core::NativeWindow> Win32App::NewWindow(core::WindowState& window) {
    return std::make_unique<Win32Window>(*this, window);
}

std::unique_ptr<core::NativeTimer> Win32App::NewTimer(core::TimerState& timer) {
    return std::make_unique<Win32Timer>(*this, timer);
}

Win32Window* Win32App::WindowOf(HWND hwnd) const {
    // The class is checked before the user data is read, as in a foreign window that value could
    // be anything and not a Win32Window pointer.
    if (hwnd == nullptr || GetClassWord(hwnd, GCW_ATOM) != windowClass_) return nullptr;
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// True for the first caller only.
bool Win32App::TakeFirstShow() {
    const bool first = !shownFirst_;
    shownFirst_ = true;
    return first;
}

HFONT Win32App::FontFor(const Font& font, UINT dpi) {
    LOGFONTW logical = MessageFont(dpi);
    // "System" is the desktop's message font, the one its dialogs and message boxes use.
    if (!font.name.empty() && font.name != "System") {
        const std::wstring face = Wide(font.name);
        // A face name holds at most 31 characters and a null; wcsncpy adds no null to a longer
        // one, so the next line does.
        wcsncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        logical.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    // One point is one 96-dpi pixel, scaled: the layouts were drawn for that unit.
    if (font.size > 0) {
        // A negative height asks for the size of the characters themselves, a positive one for the
        // cell with its leading. Size 12 at 144 dpi gives -18. Without a size the message font's
        // height stays.
        logical.lfHeight = -static_cast<LONG>(std::lround(font.size * dpi / 96.0));
    }
    // Zero lets the system choose the width that suits the height.
    logical.lfWidth = 0;
    logical.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    logical.lfItalic = font.italic ? TRUE : FALSE;
    logical.lfUnderline = font.underline ? TRUE : FALSE;
    // Built from the final face and height, so the dpi is covered by the height, and "System"
    // shares an entry with the same font asked for by name.
    const auto key =
        std::make_tuple(std::wstring(logical.lfFaceName), static_cast<int>(logical.lfHeight),
                        font.bold, font.italic, font.underline);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    HFONT made = CreateFontIndirectW(&logical);
    // The stock font stays out of the cache, whose fonts the destructor deletes, and the next
    // request tries again.
    if (made == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, made);
    return made;
}

// Brushes are cached per color and belong to the application, so callers must not delete them.
HBRUSH Win32App::Brush(COLORREF color) {
    const auto found = brushes_.find(color);
    if (found != brushes_.end()) return found->second;
    HBRUSH brush = CreateSolidBrush(color);
    brushes_.emplace(color, brush);
    return brush;
}

Win32Timer::Win32Timer(Win32App& app, core::TimerState& state)
    : app_(app), state_(state), id_(app.NewTimerId()) {
    app_.AddTimer(id_, state_);
}

Win32Timer::~Win32Timer() {
    // Stopped first and then taken out of the table, where a tick already queued no longer finds
    // it.
    KillTimer(app_.TaskWindow(), id_);
    app_.RemoveTimer(id_);
}

void Win32Timer::Start(int milliseconds, bool repeating) {
    repeating_ = repeating;
    // SetTimer restarts a timer of the same id; it takes no period below USER_TIMER_MINIMUM.
    const UINT period = static_cast<UINT>(std::max(milliseconds, 0));
    // A period of 0 or less becomes the minimum, 10 ms. If the system grants no timer, active_
    // stays false.
    active_ =
        SetTimer(app_.TaskWindow(), id_, std::max<UINT>(period, USER_TIMER_MINIMUM), nullptr) != 0;
}

void Win32Timer::Stop() {
    KillTimer(app_.TaskWindow(), id_);
    active_ = false;
}

void Win32Timer::Fire() {
    // KillTimer does not remove a tick already in the queue, so one may arrive after Stop.
    if (!active_) return;
    // Stopped before the callback, so that a callback which starts the timer again is not undone.
    // The timer is not touched after the callback.
    if (!repeating_) Stop();
    core::TimerExpired(state_);
}

// The cast holds because the controls here are made by this backend; the native part must exist
// already. The same goes for windows below, which NewWindow makes.
Win32Control& NativeOf(const Control& control) {
    return static_cast<Win32Control&>(*core::Access::Of(control).native);
}

Win32Window& NativeOf(const Window& window) {
    return static_cast<Win32Window&>(*core::Access::Of(window).native);
}

}  // namespace win32

}  // namespace gui
