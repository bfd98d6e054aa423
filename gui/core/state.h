#pragma once

// The layer's own state behind the public classes, shared by the core and the backends. Program
// code never sees it: the public classes keep it private, and only core::Access reaches it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/application.h"
#include "gui/controls.h"
#include "gui/core/backend.h"
#include "gui/menu.h"
#include "gui/props.h"
#include "gui/window.h"

namespace gui::core {

// A text field's or area's length when its table sets none, as the native ones have it (an
// area's only bounds what the paste rule lets in).
inline constexpr int kNoLengthLimit = 32767;

struct ControlState {
    Control* self = nullptr;
    std::string name;
    ControlKind kind = ControlKind::Label;
    WindowState* window = nullptr;
    int tabIndex = 0;
    bool tabStop = false;
    bool readOnly = false;
    int maxLength = kNoLengthLimit;
    int width = 0;  // as the property table gives it
    int height = 0;
    KeyDownHandler keyDown;
    MouseDownHandler mouseDown;
    Picture backdrop;
    std::unique_ptr<NativeControl> native;

    bool IsText() const { return kind == ControlKind::TextField || kind == ControlKind::TextArea; }
};

struct TimerState {
    Timer* self = nullptr;
    std::string name;
    WindowState* window = nullptr;
    int period = 0;
    RunMode mode = RunMode::Off;
    ActionHandler action;
    std::unique_ptr<NativeTimer> native;

    void Restart();
    void Stop();
    // The period ran out; forced when a test fires it early.
    void Expire(bool forced);
};

struct WindowState {
    WindowState(Window& owner, std::string_view name);
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    Window& self;
    std::string fullName;
    MenuBar* menuBar = nullptr;
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<std::unique_ptr<Timer>> timers;
    KeyDownHandler keyDown;
    MouseDownHandler mouseDown;
    ActionHandler onClose;
    bool visibleProp = true;
    Placement placement = Placement::Centered;
    bool closed = false;
    bool dying = false;
    std::unique_ptr<NativeWindow> native;

    Control* FindControl(std::string_view name) const;
    Timer* FindTimer(std::string_view name) const;
    void CheckNewName(std::string_view name) const;
    void UpdateTabOrder();
};

struct AppState {
    std::unique_ptr<NativeApp> native;
    VersionData version;
    MenuBar* menuBar = nullptr;
    std::vector<std::string> pictureFolders;
    // Open windows in the order they were opened, and closed ones waiting to be destroyed.
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<Window>> closed;
    std::optional<int> quitCode;
    bool running = false;  // inside Run's event loop
    bool reporting = false;
    bool reapPosted = false;
    int programDepth = 0;
    int beepsMuted = 0;  // while the paste rule is asked without consequence
    // Pictures already reported on standard error: the folders once, then each file by name.
    bool pictureFoldersReported = false;
    std::vector<std::string> picturesReported;

    std::string Title() const;
    // Once no program code runs, destroys the closed windows (posted, never from inside the
    // native event that closed them).
    void ReapWhenIdle();
    void DestroyAllWindows();
};

// The running application's state, or nullptr when there is no Application.
AppState* CurrentApp();
AppState& RequireApp();

// Closes the window: hidden at once, its Close event, its timers stopped for good, out of the
// registry; destroyed once no program code runs. When no open window is left visible, the event
// loop ends with exit code 0.
void CloseWindow(WindowState& window);

// One line on standard error, written at once. (Through fputs: printf's formatting would bring
// its floating-point code into a statically linked program for a few %s.)
void WriteError(const std::string& line);

struct Access {
    static AppState& Of(const Application& app) { return *app.state_; }
    static WindowState& Of(const Window& window) { return *window.state_; }
    static ControlState& Of(const Control& control) { return *control.state_; }
    static TimerState& Of(const Timer& timer) { return *timer.state_; }
};

}  // namespace gui::core
