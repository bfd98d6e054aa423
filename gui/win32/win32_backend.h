#pragma once

// The Win32 backend's own types. Only gui/win32/ includes this.

#include <windows.h>

#include <ole2.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "gui/core/state.h"

struct IWICImagingFactory;

namespace gui::win32 {

class Win32Window;
class Win32Control;

// Text is UTF-8 inside the layer and UTF-16 at the API, converted by Windows itself; never the
// ANSI code page.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);
// A window's text, as GetWindowTextW gives it; empty for nullptr.
std::wstring WindowText(HWND hwnd);

// 0x00RRGGBB, as the property tables store colours, to Windows' 0x00BBGGRR.
COLORREF ToColorRef(Color color);

// Logical (96-dpi) pixels to device pixels at that dpi, and back.
int Scale(int logical, UINT dpi);
int Unscale(int device, UINT dpi);

// The dpi functions of Windows 10, 1607 and 1703, where the system has them (looked up at run time,
// never imported); Windows 8.1's per-monitor dpi otherwise, and Windows 7's one system dpi.
// The process's awareness, as far as the manifest has not set it already.
void BecomeDpiAware();
// The dpi a window is shown at.
UINT DpiOf(HWND hwnd);
// AdjustWindowRectEx at that dpi.
void AdjustFrame(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi);
// The desktop's message font at that dpi.
LOGFONTW MessageFont(UINT dpi);
// For tests: the functions of an older Windows only, as if the newer ones were missing.
enum class DpiLevel { Windows10, Windows8_1, Windows7 };
void LimitDpiFunctions(DpiLevel level);

// The key that a WM_KEYDOWN (or WM_SYSKEYDOWN) names, with the modifiers held now and the
// characters that TranslateMessage made of it.
core::KeyEvent TranslateKey(WPARAM virtualKey, LPARAM flags, std::wstring_view characters);
// A character that arrived without a key of its own (an input method, another program).
core::KeyEvent CharacterKey(std::wstring_view characters);
// The characters that TranslateMessage made of the key now being handled (keyMessage, a
// WM_KEYDOWN or a WM_SYSKEYDOWN), taken out of the queue so that the key reaches the layer once,
// whole. dead is set for a dead key (an accent that waits for its letter), whose WM_DEADCHAR is
// returned.
std::wstring TakeCharacters(HWND hwnd, UINT keyMessage, bool& dead);
// The button of a WM_xBUTTONDOWN.
MouseButton ButtonOf(UINT message);
// F10 alone, which Windows sends as a system key: the layer's key that opens the menu bar.
bool IsMenuBarKey(WPARAM virtualKey);
// The window's own commands with Alt, which stay Windows': Alt+F4 closes the window and
// Alt+Space opens its window menu, as a window manager's keys do.
bool IsWindowCommandKey(WPARAM virtualKey);

// Pixels as the canvases keep and draw them: premultiplied 32-bit BGRA rows, top-down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The picture's PNG decoded by the Windows Imaging Component and resampled to that size; an
// empty image when its data turn out corrupt.
Image DecodeImage(const core::PictureData& picture, Size size);

// Pixels of width x height resampled to newWidth x newHeight: a triangle filter as wide as the
// scale needs, so that it averages when it shrinks and interpolates when it grows.
std::vector<std::uint32_t> Resample(const std::vector<std::uint32_t>& pixels, int width, int height,
                                    int newWidth, int newHeight);

class Win32App final : public core::NativeApp {
  public:
    explicit Win32App(bool supportsHiDPI);
    ~Win32App() override;

    int RunLoop(const std::function<void()>& started) override;
    void ExitLoop(int code) override;
    void Post(std::function<void()> task) override;
    void Beep() override;
    void ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) override;
    std::optional<std::string> ClipboardText() override;
    std::string ProgramPath() const override;
    std::unique_ptr<core::NativeWindow> NewWindow(core::WindowState& window) override;
    std::unique_ptr<core::NativeTimer> NewTimer(core::TimerState& timer) override;

    // One message, as the event loop handles it: a window's accelerators first, then the
    // translation of keys into characters, then its window procedure.
    void Dispatch(MSG& message);
    // Every message waiting now, as the event loop would handle it; false when a WM_QUIT came.
    bool DispatchPending();
    bool SetClipboardText(std::string_view text);

    // A GDI font of the layer's Font at that dpi ("System" is the desktop's message font), and
    // a solid brush; both live as long as the application.
    HFONT FontFor(const Font& font, UINT dpi);
    HBRUSH Brush(COLORREF color);

    // COM and OLE on the user-interface thread, loaded and started on first need (pictures,
    // accessibility, drops on text fields): ole32 is not among the program's imports, so the
    // start-up, whose splash window has no field, never waits for it.
    bool StartCom();
    bool StartOle();
    HRESULT CreateInstance(REFCLSID type, REFIID face, void** object);
    IWICImagingFactory* Imaging();
    // ole32's functions for drops, once StartOle has succeeded.
    HRESULT RegisterDrop(HWND hwnd, IDropTarget* target);
    void RevokeDrop(HWND hwnd);
    void ReleaseMedium(STGMEDIUM* medium);

    HWND TaskWindow() const { return taskWindow_; }
    ATOM WindowClass() const { return windowClass_; }
    ATOM CanvasClass() const { return canvasClass_; }
    // The layer's window whose top-level HWND that is, or nullptr.
    Win32Window* WindowOf(HWND hwnd) const;

    // Timers by their id on the task window.
    void AddTimer(UINT_PTR id, core::TimerState& timer) { timers_[id] = &timer; }
    void RemoveTimer(UINT_PTR id) { timers_.erase(id); }
    UINT_PTR NewTimerId() { return ++lastTimerId_; }
    // Whether a window has been shown in this process yet (the first follows the launcher's
    // show mode).
    bool TakeFirstShow();

  private:
    static LRESULT CALLBACK TaskProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RunTasks();

    HINSTANCE instance_ = nullptr;
    HWND taskWindow_ = nullptr;
    ATOM windowClass_ = 0;
    ATOM canvasClass_ = 0;
    ATOM taskClass_ = 0;
    std::deque<std::function<void()>> tasks_;
    std::map<UINT_PTR, core::TimerState*> timers_;
    UINT_PTR lastTimerId_ = 0;
    std::map<std::tuple<std::wstring, int, bool, bool, bool>, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
    IWICImagingFactory* imaging_ = nullptr;
    HMODULE ole32_ = nullptr;
    void(WINAPI* coUninitialize_)() = nullptr;
    HRESULT(WINAPI* coCreateInstance_)(REFCLSID, IUnknown*, DWORD, REFIID, void**) = nullptr;
    void(WINAPI* oleUninitialize_)() = nullptr;
    HRESULT(WINAPI* registerDragDrop_)(HWND, IDropTarget*) = nullptr;
    HRESULT(WINAPI* revokeDragDrop_)(HWND) = nullptr;
    void(WINAPI* releaseStgMedium_)(STGMEDIUM*) = nullptr;
    bool comStarted_ = false;
    bool oleStarted_ = false;
    bool shownFirst_ = false;
};

Win32App& App();

class Win32Window final : public core::NativeWindow {
  public:
    Win32Window(Win32App& app, core::WindowState& state);
    ~Win32Window() override;

    void ApplyProperties(const WindowProps& props) override;
    void SetMenuBar(const MenuBar& menuBar) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void Conceal() override;
    std::unique_ptr<core::NativeControl> CreateControl(core::ControlState& control) override;
    void SetTabOrder(const std::vector<core::NativeControl*>& chain) override;
    Control* FocusControl() const override;
    bool OpenMenuBar() override;

    HWND Hwnd() const { return hwnd_; }
    HACCEL Accelerators() const { return accelerators_; }
    UINT Dpi() const { return dpi_; }
    core::WindowState& State() const { return state_; }
    bool Dying() const { return state_.dying || hwnd_ == nullptr; }
    HBRUSH BackgroundBrush() const;
    const std::string& AccessibleName() const { return accessibleName_; }

    // The control that has (or last had) this window's focus; Tab and Shift+Tab from a control.
    void ControlFocused(Win32Control* control);
    void FocusOn(Win32Control* control);
    void ControlHidden(Win32Control* control);
    void MoveFocus(Win32Control* from, bool forward);
    bool IsActive() const;

    // The menu entry with that command id, or nullptr; readies its menu as opening it would
    // (WM_INITMENU, WM_INITMENUPOPUP) and says where it is.
    const MenuItem* EntryOf(UINT id) const;
    const MenuItem* AcceleratedEntry(UINT id) const;
    std::optional<UINT> IdOf(const MenuItem& entry) const;
    HMENU MenuOf(UINT id, int* position) const;
    // The content area's top below the menu bar, in logical pixels.
    int MenuBarHeight() const;
    // Whether a system key (WM_SYSKEYDOWN: F10, or a key with Alt) in this window is the layer's:
    // all are but Alt with a letter that opens one of its menus, and Alt+F4 and Alt+Space, the
    // window's own commands.
    bool TakesSystemKey(WPARAM virtualKey) const;

    // The window's dpi changed (another monitor, another scale): fonts, controls and size anew.
    void DpiChanged(UINT dpi, const RECT* suggested);

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend class Win32App;

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT KeyPressed(UINT message, WPARAM virtualKey, LPARAM flags);
    void InitMenuPopup(HMENU menu);
    void Resize();
    SIZE FrameSize(UINT dpi) const;
    void Place();
    void ApplyStyles();
    DWORD Style() const;
    DWORD ExStyle() const;
    void Activated();
    void BeginModal();
    void EndModal();

    Win32App& app_;
    core::WindowState& state_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    // Command ids: kFirstCommand + index for the menus' entries, kFirstAccelerator + index for
    // their shortcuts, so that a shortcut never readies a menu as opening it would.
    std::vector<const MenuItem*> entries_;
    WindowProps props_{};
    std::wstring title_;
    std::string accessibleName_;
    UINT dpi_ = 96;
    bool placed_ = false;
    Win32Control* focus_ = nullptr;
    std::vector<Win32Control*> chain_;
    // Native modal loops (menus, moving, sizing) count as program scope.
    std::vector<std::unique_ptr<core::ProgramScope>> modal_;
    wchar_t highSurrogate_ = 0;
};

class Win32Timer final : public core::NativeTimer {
  public:
    Win32Timer(Win32App& app, core::TimerState& state);
    ~Win32Timer() override;
    void Start(int milliseconds, bool repeating) override;
    void Stop() override;
    bool Active() const override { return active_; }
    void Fire();

  private:
    Win32App& app_;
    core::TimerState& state_;
    UINT_PTR id_;
    bool active_ = false;
    bool repeating_ = false;
};

Win32Control& NativeOf(const Control& control);
Win32Window& NativeOf(const Window& window);

// Text as another program offers it in a drag (CF_UNICODETEXT in global memory): a new object
// with one reference, which the caller releases.
IDataObject* NewTextData(std::string_view text);

// An accessible object for a window of ours, as WM_GETOBJECT answers it: the standard one of its
// kind, with the layer's accessible name (and, for a picture-button, its role and press). oleacc
// is loaded only when assistive technology first asks. Returns 0 to let the default answer stand.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam);

// A function of a DLL loaded at run time, typed.
template <class F>
F Function(HMODULE module, const char* name) {
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Runs a window procedure's body: an exception never unwinds through Windows; it is reported and
// the message gets fallback's answer.
template <class F, class G>
LRESULT Guarded(F&& body, G&& fallback) {
    try {
        return body();
    } catch (...) {
        core::ReportException(std::current_exception());
    }
    return fallback();
}

}  // namespace gui::win32
