#pragma once

// The Qt 6 Widgets backend's own types. Only gui/qt/ includes this.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/core/state.h"

class QAction;
class QApplication;
class QColor;
class QKeyEvent;
class QMenuBar;
class QMouseEvent;
class QWidget;

namespace gui::qt {

class TopWidget;
class ContentWidget;

QString ToQString(std::string_view text);
std::string ToStd(const QString& text);
QColor ToQColor(Color color);
// Line breaks as the program writes them (CR LF) to Qt's and back.
QString FromCrLf(std::string_view text);
std::string ToCrLf(const QString& text);

core::KeyEvent Translate(const QKeyEvent& event);
MouseButton ButtonOf(const QMouseEvent& event);

// The picture's PNG decoded at that size, scaled down while it is read where the PNG's form allows
// it; a null image when its data are corrupt.
QImage DecodePng(const core::PictureData& picture, Size size);
// Characters (code points) of a text up to a UTF-16 position, and back.
std::size_t CodePoints(const QString& text, qsizetype utf16);
qsizetype Utf16Index(const QString& text, std::size_t codePoints);

class QtApp final : public core::NativeApp {
  public:
    QtApp(int& argc, char** argv, bool supportsHiDPI);
    ~QtApp() override;

    void SetVersionData(const VersionData& data) override;
    void SetDesktopIdentity(std::string_view id) override;
    int RunLoop(const std::function<void()>& started) override;
    void ExitLoop(int code) override;
    void Post(std::function<void()> task) override;
    void Beep() override;
    void ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) override;
    std::optional<std::string> ClipboardText() override;
    std::string ProgramPath() const override;
    std::unique_ptr<core::NativeWindow> NewWindow(core::WindowState& window) override;
    std::unique_ptr<core::NativeTimer> NewTimer(core::TimerState& timer) override;

  private:
    std::unique_ptr<QApplication> qapp_;
    std::unique_ptr<QObject> tasks_;  // context of posted tasks
    QString iconName_;
    bool clipboardWithoutText_ = false;  // until the clipboard changes hands
};

class QtControl final : public core::NativeControl {
  public:
    QtControl(core::ControlState& state, QWidget* widget);

    void ApplyProperties(const ControlProps& props, core::NativeControl* parent) override;
    void SetVisible(bool visible) override;
    bool Visible() const override;
    void SetFocus() override;
    bool HasFocus() const override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    void BackdropChanged() override;
    core::EditState Editing() const override;
    void Edit(StandardCommand command) override;
    void ReplaceSelection(std::string_view text) override;
    void Select(std::size_t start, std::size_t length) override;

    core::ControlState& state;
    QPointer<QWidget> widget;
};

class QtWindow final : public core::NativeWindow {
  public:
    explicit QtWindow(core::WindowState& state);
    ~QtWindow() override;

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

    // Enables the menu's entries as they stand now; called as a menu opens.
    void UpdateMenuState();
    // The control whose widget that is, or nullptr.
    Control* ControlOf(const QWidget* widget) const;
    QAction* ActionFor(const MenuItem& entry) const;

    core::WindowState& state;
    std::unique_ptr<TopWidget> top;
    ContentWidget* content = nullptr;  // owned by top
    QPointer<QMenuBar> menuBarWidget;

  private:
    struct MenuAction {
        QPointer<QAction> action;
        const MenuItem* entry = nullptr;
    };

    void SizeToContent();
    void Place();

    std::vector<MenuAction> menuActions_;
    QPointer<QWidget> lastFocus_;  // the last control that had the focus
    bool fullScreen_ = false;
    bool placed_ = false;
};

class QtTimer final : public core::NativeTimer {
  public:
    explicit QtTimer(core::TimerState& state);
    void Start(int milliseconds, bool repeating) override;
    void Stop() override;
    bool Active() const override;

  private:
    QTimer timer_;
};

// A window whose title is empty: Qt names its X window after the application all the same
// (_NET_WM_NAME), and the window manager shows that name in the title bar. This gives the window
// manager the empty title, once the native window exists; nothing off X.
void KeepTitleEmpty(QWidget& top);

QtControl& NativeOf(const Control& control);
QtWindow& NativeOf(const Window& window);

}  // namespace gui::qt
