#pragma once

// The Qt side of the layer: what the public headers keep opaque. Only gui/qt/ includes this.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/application.h"
#include "gui/controls.h"
#include "gui/picture.h"
#include "gui/props.h"
#include "gui/window.h"

class QAction;
class QApplication;
class QColor;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QWidget;

namespace gui {

struct PictureData {
    QImage image;
};

namespace qt {

class TopWidget;
class ContentWidget;

QString ToQString(std::string_view text);
std::string ToStd(const QString& text);
QColor ToQColor(Color color);
// Line breaks as the program writes them (CR LF) to Qt's and back.
QString FromCrLf(std::string_view text);
std::string ToCrLf(const QString& text);

// The text a KeyDown handler receives for a key press, or nothing for a modifier key alone.
std::optional<std::string> KeyText(const QKeyEvent& event);

}  // namespace qt

struct WindowImpl;

struct ApplicationImpl {
    std::unique_ptr<QApplication> qapp;
    VersionData version;
    MenuBar* menuBar = nullptr;
    std::vector<std::string> pictureFolders;
    // Open windows in the order they were opened, and closed ones waiting to be destroyed.
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<Window>> closed;
    // Parent of the tokens whose deferred deletion destroys closed windows.
    std::unique_ptr<QObject> reapers;
    std::optional<int> quitCode;
    QString iconName;      // from the icon theme, set once the event loop runs
    bool running = false;  // inside Run's event loop
    bool reporting = false;

    void DestroyAllWindows();
    void Unregister(Window& window);
    // False when the window is not among the closed ones.
    bool ScheduleDestroy(Window& window);
    void Destroy(Window* window);
    QString Title() const;
};

// The running application's state, or nullptr when there is no Application.
ApplicationImpl* CurrentApp();
ApplicationImpl& RequireApp();
int& PictureReadCounter();

enum class EditCommand { None, Undo, Cut, Copy, Paste, Clear, SelectAll, Quit };

struct MenuAction {
    QPointer<QAction> action;
    EditCommand command = EditCommand::None;
    bool autoEnable = false;
};

struct WindowImpl {
    WindowImpl(Window& owner, std::string_view name);
    ~WindowImpl();
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    Window& self;
    std::string fullName;
    std::unique_ptr<qt::TopWidget> top;
    qt::ContentWidget* content = nullptr;  // owned by top

    MenuBar* menuBar = nullptr;
    QPointer<QMenuBar> menuBarWidget;
    std::vector<MenuAction> menuActions;

    std::vector<std::unique_ptr<Control>> controls;
    std::vector<std::unique_ptr<Timer>> timers;

    KeyDownHandler keyDown;
    MouseDownHandler mouseDown;
    ActionHandler onClose;

    bool visibleProp = true;
    int location = 0;
    bool fullScreen = false;
    bool placed = false;

    bool closed = false;
    bool destroyScheduled = false;
    bool dying = false;
    int busy = 0;  // program code of this window on the stack

    Control* FindControl(std::string_view name) const;
    Timer* FindTimer(std::string_view name) const;
    void CheckNewName(std::string_view name) const;

    void SizeToContent();
    void Place();
    void ShowNow();
    void UpdateTabOrder();
    void HandleClose();
    // Once closed and no program code of the window runs, its destruction is scheduled.
    void DestroyWhenIdle();

    void RealiseMenuBar();
    void UpdateMenuState();
    QAction* MenuActionFor(const QKeyEvent& event) const;
    void RunMenuCommand(EditCommand command);
    // A key press that matches one of the window's menu shortcuts but reached a control: the
    // shortcut did not fire (inactive window, or the item is disabled). Acts as the menu would.
    bool TakeMenuShortcut(QKeyEvent& event);
};

struct ControlImpl {
    std::string name;
    ControlKind kind = ControlKind::Label;
    WindowImpl* window = nullptr;
    QPointer<QWidget> widget;
    int tabIndex = 0;
    KeyDownHandler keyDown;
    MouseDownHandler mouseDown;
    Picture backdrop;
};

struct TimerImpl {
    std::string name;
    WindowImpl* window = nullptr;
    QTimer timer;
    int period = 0;
    int runMode = 0;
    ActionHandler action;

    void Restart();
    void Stop();
    void Expire(bool forced);
};

namespace qt {

// Marks a window busy while its program code runs, so that a Close from inside that code only
// destroys the window after the code has returned.
class BusyScope {
  public:
    explicit BusyScope(WindowImpl* window);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    WindowImpl* window_;
};

void ReportException(const std::exception_ptr& error);

// Every call from the toolkit into program code goes through here: an exception never unwinds
// through Qt; it goes to the report of unhandled errors and the caller gets onError.
template <class R, class F>
R CallProgram(WindowImpl* window, R onError, F&& code) {
    BusyScope busy(window);
    try {
        return std::forward<F>(code)();
    } catch (...) {
        ReportException(std::current_exception());
    }
    return onError;
}

// True when the code ran to its end.
template <class F>
bool CallProgramVoid(WindowImpl* window, F&& code) {
    return CallProgram(window, false, [&] {
        std::forward<F>(code)();
        return true;
    });
}

}  // namespace qt
}  // namespace gui
