#pragma once

// Two small windows built from property tables, as program windows are, and helpers to reach
// their Qt widgets and to answer modal boxes.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "gui/qt/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/application.h"
#include "gui/controls.h"
#include "gui/menu.h"
#include "gui/props.h"
#include "gui/testing.h"
#include "gui/window.h"

namespace guitest {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

struct Press {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Press&) const = default;
};

// What the handlers of the test windows saw. Reset by each test's init().
struct Log {
    std::vector<std::string> aKeys;  // keys that reached AFld's handler
    std::vector<std::string> bKeys;
    std::vector<std::string> windowKeys;
    std::vector<Press> canvasPresses;
    std::vector<Press> windowPresses;
    int closes = 0;
    int ticks = 0;
    std::function<void()> onCanvasPress;  // runs inside the canvas handler
    std::function<void()> onClose;        // runs inside the Close handler
    std::function<void()> onTick;
};

Log& TheLog();

// The entry-field filter of the program in small: digits, point, backspace and tab pass;
// anything else beeps and is swallowed.
bool Filter(std::vector<std::string>& seen, std::string_view key, bool allowMinus);

gui::MenuBar& TestMenuBar();

class TestWnd : public gui::Window {
  public:
    static constexpr std::string_view kFullName = "TestWnd.TestWnd";
    // Construction throws once this many controls exist (-1: never).
    static int failAfterControls;
    TestWnd() : Window(kFullName) {}

  protected:
    void Layout() override;
    void CreateControls() override;
};

// A splash-like box: no menu, resizable, type 2, staggered placement, window-level handlers.
class BoxWnd : public gui::Window {
  public:
    static constexpr std::string_view kFullName = "BoxWnd.BoxWnd";
    BoxWnd() : Window(kFullName) {}

  protected:
    void Layout() override;
    void CreateControls() override;
};

QWidget* TopLevel(const QString& objectName);

template <class T>
T* Find(const QString& window, const QString& control) {
    QWidget* top = TopLevel(window);
    return top != nullptr ? top->findChild<T*>(control) : nullptr;
}

// Answers the next modal message boxes with Enter and keeps their texts.
class BoxAnswerer {
  public:
    BoxAnswerer();
    QStringList texts;
    QList<QMessageBox::Icon> icons;
    QStringList titles;

  private:
    QTimer timer_;
};

// Closes every open window, lets deferred destruction run, and says whether any top-level
// window of the layer was left behind.
bool CloseAllAndCheckNoneLeft();

}  // namespace guitest
