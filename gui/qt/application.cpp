#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "gui/qt/backend.h"
#include "gui/qt/widgets.h"
#include "gui/testing.h"

namespace gui {

namespace {

Application*& CurrentSlot() {
    static Application* current = nullptr;
    return current;
}

struct Counters {
    int beeps = 0;
    int pictureReads = 0;
    int unhandledErrors = 0;
    std::string lastUnhandledError;
};

Counters& TheCounters() {
    static Counters counters;
    return counters;
}

// Destroys a closed window when Qt deletes it, which happens only once control is back in the
// event loop that scheduled it: never inside a handler or a nested loop started meanwhile.
class DestroyToken : public QObject {
  public:
    DestroyToken(QObject* parent, ApplicationImpl& app, Window* window)
        : QObject(parent), app_(app), window_(window) {}
    ~DestroyToken() override { app_.Destroy(window_); }
    DestroyToken(const DestroyToken&) = delete;
    DestroyToken& operator=(const DestroyToken&) = delete;

  private:
    ApplicationImpl& app_;
    Window* window_;
};

}  // namespace

int& PictureReadCounter() {
    return TheCounters().pictureReads;
}

ApplicationImpl* CurrentApp() {
    Application* app = CurrentSlot();
    return app != nullptr ? &app->Impl() : nullptr;
}

ApplicationImpl& RequireApp() {
    ApplicationImpl* app = CurrentApp();
    if (app == nullptr) throw std::logic_error("gui: no Application exists");
    return *app;
}

void ApplicationImpl::DestroyAllWindows() {
    while (!windows.empty()) {
        std::unique_ptr<Window> last = std::move(windows.back());
        windows.pop_back();
    }
    while (!closed.empty()) {
        std::unique_ptr<Window> last = std::move(closed.back());
        closed.pop_back();
    }
}

void ApplicationImpl::Unregister(Window& window) {
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const auto& open) { return open.get() == &window; });
    if (found == windows.end()) return;
    closed.push_back(std::move(*found));
    windows.erase(found);
}

bool ApplicationImpl::ScheduleDestroy(Window& window) {
    // Only a window that was open is destroyed here; one that closed while being built goes with
    // the failed construction.
    const bool wasOpen = std::any_of(closed.begin(), closed.end(),
                                     [&](const auto& dead) { return dead.get() == &window; });
    if (!wasOpen) return false;
    auto* token = new DestroyToken(reapers.get(), *this, &window);
    token->deleteLater();
    return true;
}

void ApplicationImpl::Destroy(Window* window) {
    const auto found = std::find_if(closed.begin(), closed.end(),
                                    [&](const auto& dead) { return dead.get() == window; });
    if (found == closed.end()) return;
    std::unique_ptr<Window> dead = std::move(*found);
    closed.erase(found);
}

QString ApplicationImpl::Title() const {
    if (!version.packageInfo.empty()) return qt::ToQString(version.packageInfo);
    return QGuiApplication::applicationDisplayName();
}

void Application::SetSupportsHiDPI(bool on) {
    if (QCoreApplication::instance() != nullptr) {
        throw std::logic_error("gui: SetSupportsHiDPI must come before the Application");
    }
    if (on) {
        // Qt 6 always scales; fractional factors pass through unrounded.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    } else {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
}

Application::Application(int& argc, char** argv) : impl_(std::make_unique<ApplicationImpl>()) {
    if (CurrentSlot() != nullptr || QCoreApplication::instance() != nullptr) {
        throw std::logic_error("gui: an Application exists already");
    }
    impl_->qapp = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    impl_->reapers = std::make_unique<QObject>();
    CurrentSlot() = this;
}

Application::~Application() {
    impl_->DestroyAllWindows();
    impl_->reapers.reset();
    CurrentSlot() = nullptr;
    impl_->qapp.reset();
}

Application* Application::Current() {
    return CurrentSlot();
}

void Application::SetVersionData(const VersionData& data) {
    impl_->version = data;
    // Only the application name: a display name would be appended to every window title on X.
    if (!data.packageInfo.empty()) {
        QCoreApplication::setApplicationName(qt::ToQString(data.packageInfo));
    }
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(data.majorVersion)
                                                .arg(data.minorVersion)
                                                .arg(data.bugVersion));
}

const VersionData& Application::Version() const {
    return impl_->version;
}

void Application::SetMenuBar(MenuBar& menuBar) {
    impl_->menuBar = &menuBar;
}

MenuBar* Application::GetMenuBar() const {
    return impl_->menuBar;
}

void Application::SetPictureFolders(std::vector<std::string> relativeFolders) {
    impl_->pictureFolders = std::move(relativeFolders);
}

void Application::SetDesktopIdentity(std::string_view id) {
    const QString name = qt::ToQString(id);
    // Lets the desktop match the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(name);
    impl_->iconName = name;
}

int Application::Run(std::function<void()> lateStartup) {
    impl_->quitCode.reset();
    // A quit that Qt posted after an earlier loop had ended must not end this one.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QObject runScope;
    QTimer::singleShot(0, &runScope, [startup = std::move(lateStartup)] {
        if (!startup) return;
        // A start-up that failed leaves the program without its first window: report, then end.
        if (!qt::CallProgramVoid(nullptr, startup)) Quit(1);
    });
    // The icon theme is slow to search: look the icon up once the first window is on its way.
    QTimer::singleShot(0, &runScope, [name = impl_->iconName] {
        if (name.isEmpty()) return;
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
    });
    impl_->running = true;
    const int code = QApplication::exec();
    impl_->running = false;
    return impl_->quitCode.value_or(code);
}

void Quit(int exitCode) {
    ApplicationImpl* app = CurrentApp();
    // Outside Run there is no loop to end, and exit() would leave a flag behind that makes every
    // later loop (a modal message box's) return at once.
    if (app == nullptr || !app->running) return;
    app->quitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

void Beep() {
    ++TheCounters().beeps;
    if (QCoreApplication::instance() != nullptr) QApplication::beep();
}

void ShowMessageBox(std::string_view text) {
    ApplicationImpl& app = RequireApp();
    QMessageBox box(QMessageBox::Warning, app.Title(), qt::FromCrLf(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ReportUnhandledError(std::string_view what) {
    try {
        Counters& counters = TheCounters();
        ++counters.unhandledErrors;
        counters.lastUnhandledError = std::string(what);

        ApplicationImpl* app = CurrentApp();
        std::string name = app != nullptr && !app->version.packageInfo.empty()
                               ? app->version.packageInfo
                               : QCoreApplication::applicationName().toStdString();
        std::string line(what);
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        std::fprintf(stderr, "%s: unhandled error: %s\n", name.c_str(), line.c_str());
        std::fflush(stderr);

        // One box at a time: an error raised while the box is up (a repeating timer, say) is
        // counted and written to stderr only.
        if (app == nullptr || app->reporting) return;
        app->reporting = true;
        QMessageBox box(QMessageBox::Critical, app->Title(),
                        QStringLiteral("An error occurred that the program did not handle:\n\n") +
                            qt::ToQString(what),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        app->reporting = false;
    } catch (...) {
        if (ApplicationImpl* app = CurrentApp()) app->reporting = false;
    }
}

namespace qt {

BusyScope::BusyScope(WindowImpl* window) : window_(window) {
    if (window_ != nullptr) ++window_->busy;
}

BusyScope::~BusyScope() {
    if (window_ != nullptr && --window_->busy == 0) window_->DestroyWhenIdle();
}

void ReportException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ReportUnhandledError(e.what());
    } catch (...) {
        ReportUnhandledError("unknown exception");
    }
}

}  // namespace qt

namespace testing {

int BeepCount() {
    return TheCounters().beeps;
}
int PictureFileReads() {
    return TheCounters().pictureReads;
}
int UnhandledErrorCount() {
    return TheCounters().unhandledErrors;
}
std::string LastUnhandledError() {
    return TheCounters().lastUnhandledError;
}

void FireTimer(Timer& timer) {
    timer.Impl().Expire(true);
}

}  // namespace testing

}  // namespace gui
