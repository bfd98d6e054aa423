#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/menu.h"

namespace gui {

namespace core {
struct AppState;
struct Access;
}  // namespace core

struct VersionData {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t bugVersion = 0;
    std::int64_t nonReleaseVersion = 0;
    std::int64_t stageCode = 0;  // 3: final release
    std::string longVersion;
    std::string shortVersion;
    std::string packageInfo;  // the product's name: the title of the layer's message boxes
};

// The toolkit's process-wide state. Exactly one exists while the program runs; everything in the
// layer runs on the thread that made it.
class Application {
  public:
    // Must be called before the Application is constructed.
    static void SetSupportsHiDPI(bool on);

    // Without a display to open, writes one line saying so on standard error and ends the
    // process with exit status 1.
    Application(int& argc, char** argv);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    void SetVersionData(const VersionData& data);
    const VersionData& Version() const;

    // The application's menu bar, kept for the program to read back. On Linux and Windows menus
    // belong to windows: a window shows only the menu bar set on it, so this one has no effect of
    // its own.
    void SetMenuBar(MenuBar& menuBar);
    MenuBar* GetMenuBar() const;

    // Folders, relative to the executable's own folder, where LookupPicture looks for files.
    void SetPictureFolders(std::vector<std::string> relativeFolders);

    // The desktop entry's id ("org.example.App"): names the windows' application to the desktop
    // and takes their icon from the icon theme where the platform has one.
    void SetDesktopIdentity(std::string_view id);

    // Calls lateStartup once the toolkit is ready, then runs the event loop until Quit; gives the
    // exit code passed to Quit (0 when the last window was closed). A lateStartup that throws is
    // reported and ends the loop with exit code 1: the program would have no window.
    int Run(std::function<void()> lateStartup);

  private:
    friend struct core::Access;
    std::unique_ptr<core::AppState> state_;
};

// Ends the event loop with that exit code, whatever windows are still open. Outside Run it does
// nothing.
void Quit(int exitCode);

// The platform's alert sound.
void Beep();

// A modal message box with the text, a warning icon, the product's name as its title and an OK
// button; returns once the user has dismissed it.
void ShowMessageBox(std::string_view text);

// The report of an error that no program code handled: a message box naming it and a line on
// standard error. The layer calls it for every exception that escapes program code it runs
// (handlers, accessors, window construction); the event loop then goes on. While one report's box
// is up, further errors go to standard error only.
void ReportUnhandledError(std::string_view what);

}  // namespace gui
