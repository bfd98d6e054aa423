#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/menu.h"

namespace gui {

struct ApplicationImpl;

struct VersionData {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t bugVersion = 0;
    std::int64_t nonReleaseVersion = 0;
    std::int64_t stageCode = 0;  // 3: final release
    std::string longVersion;
    std::string shortVersion;
    std::string packageInfo;
};

// The toolkit's process-wide state. Exactly one exists while the program runs.
class Application {
  public:
    // Must be called before the Application is constructed.
    static void SetSupportsHiDPI(bool on);

    Application(int& argc, char** argv);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    void SetVersionData(const VersionData& data);
    const VersionData& Version() const;

    void SetMenuBar(MenuBar& menuBar);
    MenuBar* GetMenuBar() const;

    // Folders, relative to the executable's own folder, where LookupPicture looks for files.
    void SetPictureFolders(std::vector<std::string> relativeFolders);

    // The desktop entry's id ("org.example.App"): names the windows' application to the desktop
    // and takes their icon from the icon theme.
    void SetDesktopIdentity(std::string_view id);

    // Calls lateStartup once the toolkit is ready, then runs the event loop until Quit; gives the
    // exit code passed to Quit (0 when the last window was closed).
    int Run(std::function<void()> lateStartup);

    ApplicationImpl& Impl() const { return *impl_; }

  private:
    std::unique_ptr<ApplicationImpl> impl_;
};

// Ends the event loop with that exit code, whatever windows are still open.
void Quit(int exitCode);

// The platform's alert sound.
void Beep();

// A modal message box with the text and an OK button; returns once the user has dismissed it.
void ShowMessageBox(std::string_view text);

// The report of an error that no program code handled: a message box naming it and a line on
// standard error. The layer calls it for every exception that escapes program code it runs
// (handlers, accessors, window construction); the event loop then goes on.
void ReportUnhandledError(std::string_view what);

}  // namespace gui
