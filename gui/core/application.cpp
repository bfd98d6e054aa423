/*
 * Holds the one application object's life and the process-wide services that hang on it: the event
 * loop and its exit code, the beep, message boxes, error reports and the delayed destruction of
 * closed windows. A static pointer names the current Application; free functions such as Quit and
 * Beep find the state through it and cope with there being none, while RequireApp throws.
 * ProgramScope counts how deep program code is nested, and closed windows are destroyed from a
 * posted task once that count is back at zero.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "gui/core/record.h"
#include "gui/core/state.h"
#include "gui/core/text.h"

namespace gui {

namespace core {

namespace {

Application*& CurrentSlot() {
    static Application* current = nullptr;
    return current;
}

bool& HiDpiFlag() {
    static bool on = false;
    return on;
}

// The program's file name, for the lines it writes before it has a title of its own.
std::string& ProgramName() {
    static std::string name = "program";
    return name;
}

}  // namespace

// Flushes at once, because NoDisplay ends the process with _Exit straight after writing, and that
// need not flush streams.
void WriteError(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

void NoDisplay(std::string_view detail) {
    WriteError(ProgramName() + ": no display could be opened (" + std::string(detail) + ")");
    // Straight out: the toolkit is half set up, and nothing of the program's exists yet.
    std::_Exit(1);
}

AppState* CurrentApp() {
    Application* app = CurrentSlot();
    return app != nullptr ? &Access::Of(*app) : nullptr;
}

AppState& RequireApp() {
    AppState* app = CurrentApp();
    if (app == nullptr) throw std::logic_error("gui: no Application exists");
    return *app;
}

// The version data's packageInfo wins; while it is empty, the title comes from the executable's
// path.
std::string AppState::Title() const {
    if (!version.packageInfo.empty()) return version.packageInfo;
    return StemOf(native->ProgramPath());
}

// Called when the outermost scope ends. reapPosted keeps a single task in the queue however many
// scopes end before it runs; it is cleared before the depth is checked again, or the scope that is
// then open could not post a new one.
void AppState::ReapWhenIdle() {
    if (programDepth > 0 || closed.empty() || reapPosted) return;
    reapPosted = true;
    native->Post([this] {
        reapPosted = false;
        // A task may run inside a scope after all (a native loop opened meanwhile); then the
        // scope's end posts it again.
        if (programDepth > 0) return;
        // Each window leaves the list before its destructor runs, so code reached from that
        // destructor sees a list without it, and the loop tests the list afresh each time round.
        while (!closed.empty()) {
            std::unique_ptr<Window> dead = std::move(closed.back());
            closed.pop_back();
        }
    });
}

void AppState::DestroyAllWindows() {
    while (!windows.empty()) {
        std::unique_ptr<Window> last = std::move(windows.back());
        windows.pop_back();
    }
    while (!closed.empty()) {
        std::unique_ptr<Window> last = std::move(closed.back());
        closed.pop_back();
    }
}

ProgramScope::ProgramScope() {
    if (AppState* app = CurrentApp()) ++app->programDepth;
}

// Only the step from 1 to 0 asks for reaping: with two nested scopes the inner end takes 2 to 1
// and does nothing more. The test for a depth of 0 covers a scope opened before the Application
// was current, which was never counted.
ProgramScope::~ProgramScope() {
    AppState* app = CurrentApp();
    if (app == nullptr || app->programDepth == 0) return;
    if (--app->programDepth == 0) app->ReapWhenIdle();
}

// Rethrows to recover the exception's type: a std::exception reports its what(), anything else a
// fixed text.
void ReportException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ReportUnhandledError(e.what());
    } catch (...) {
        ReportUnhandledError("unknown exception");
    }
}

}  // namespace core

// The constructor hands the flag to CreateNativeApp once, so a change after that would have no
// effect and is refused.
void Application::SetSupportsHiDPI(bool on) {
    if (core::CurrentSlot() != nullptr) {
        throw std::logic_error("gui: SetSupportsHiDPI must come before the Application");
    }
    core::HiDpiFlag() = on;
}

Application::Application(int& argc, char** argv) : state_(std::make_unique<core::AppState>()) {
    if (core::CurrentSlot() != nullptr)
        throw std::logic_error("gui: an Application exists already");
    if (argc > 0 && argv != nullptr && argv[0] != nullptr && argv[0][0] != '\0') {
        const std::string_view path = argv[0];
        // "/opt/app/demo" gives "demo". Without a separator find_last_of returns npos, and npos +
        // 1 wraps to 0, which keeps the whole text.
        core::ProgramName() = std::string(path.substr(path.find_last_of("/\\") + 1));
    }
    state_->native = core::CreateNativeApp(argc, argv, core::HiDpiFlag());
    // Set last, so if CreateNativeApp throws, no pointer to a half-built Application stays behind.
    core::CurrentSlot() = this;
}

// The order matters: windows go while the native application and Current() still exist, then the
// pointer is cleared, and the native application goes last.
Application::~Application() {
    state_->DestroyAllWindows();
    core::CurrentSlot() = nullptr;
    state_->native.reset();
}

Application* Application::Current() {
    return core::CurrentSlot();
}

void Application::SetVersionData(const VersionData& data) {
    state_->version = data;
    state_->native->SetVersionData(data);
}

const VersionData& Application::Version() const {
    return state_->version;
}

// Keeps only the address: the caller owns the menu bar and must keep it alive while it is in use
// here.
void Application::SetMenuBar(MenuBar& menuBar) {
    state_->menuBar = &menuBar;
}

MenuBar* Application::GetMenuBar() const {
    return state_->menuBar;
}

void Application::SetPictureFolders(std::vector<std::string> relativeFolders) {
    state_->pictureFolders = std::move(relativeFolders);
}

void Application::SetDesktopIdentity(std::string_view id) {
    state_->native->SetDesktopIdentity(id);
}

int Application::Run(std::function<void()> lateStartup) {
    core::AppState& app = *state_;
    // Clears a code left by an earlier run, which would otherwise win over this loop's own result.
    app.quitCode.reset();
    app.running = true;
    const int code = app.native->RunLoop([startup = std::move(lateStartup)] {
        if (!startup) return;
        // A start-up that failed leaves the program without its first window: report, then end.
        if (!core::CallProgramVoid(startup)) Quit(1);
    });
    app.running = false;
    // A code given to Quit takes precedence over what the loop returned: Quit(3) makes Run return
    // 3.
    return app.quitCode.value_or(code);
}

// Does nothing unless Run is active. When called more than once during a run, the last code is the
// one kept.
void Quit(int exitCode) {
    core::AppState* app = core::CurrentApp();
    if (app == nullptr || !app->running) return;
    app->quitCode = exitCode;
    app->native->ExitLoop(exitCode);
}

void Beep() {
    core::AppState* app = core::CurrentApp();
    // A muted beep returns before the note, so it is neither heard nor recorded; without an
    // Application it is recorded but makes no sound.
    if (app != nullptr && app->beepsMuted > 0) return;
    core::Note(core::Noted::Beep);
    if (app != nullptr) app->native->Beep();
}

void ShowMessageBox(std::string_view text) {
    core::AppState& app = core::RequireApp();
    // The box runs a nested loop: no closed window may go while it is up.
    core::ProgramScope scope;
    app.native->ShowMessageBox(BoxIcon::Warning, app.Title(), text);
}

// Lets no exception out, since it is called from catch blocks on the way back to the toolkit. The
// error is noted first, so it counts even if a later step fails.
void ReportUnhandledError(std::string_view what) {
    try {
        core::NoteUnhandledError(what);

        core::AppState* app = core::CurrentApp();
        std::string line(what);
        // Keeps the report to one line on stderr: "a\nb" is written as "a b". The box below shows
        // the text with its own breaks.
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        const std::string name = app != nullptr ? app->Title() : "program";
        core::WriteError(name + ": unhandled error: " + line);

        // One box at a time: an error raised while the box is up (a repeating timer, say) is
        // counted and written to stderr only.
        if (app == nullptr || app->reporting) return;
        app->reporting = true;
        core::ProgramScope scope;
        app->native->ShowMessageBox(
            BoxIcon::Error, app->Title(),
            "An error occurred that the program did not handle:\r\n\r\n" + std::string(what));
        app->reporting = false;
    } catch (...) {
        if (core::AppState* app = core::CurrentApp()) app->reporting = false;
    }
}

}  // namespace gui
