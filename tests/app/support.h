#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <string>
#include <string_view>

#include "gui/qt/backend.h"
#include "gui/qt/widgets.h"
#include "gui/window.h"

namespace velmora::test {

// Answers every modal message box that opens while it lives: records its text, then presses
// Enter, so that a press that shows a message returns once the box is gone.
class BoxCloser {
  public:
    BoxCloser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                QTest::keyClick(box, Qt::Key_Enter);
            }
        });
        timer_.start();
    }
    const QStringList& Texts() const { return texts_; }

  private:
    QTimer timer_;
    QStringList texts_;
};

// The top-level widget of the open window of that class ("ControlWnd"), or nullptr. A closed
// window's widget may linger until the layer destroys it, so the registry decides.
inline QWidget* TopLevel(std::string_view className) {
    const std::string fullName = std::string(className) + "." + std::string(className);
    gui::Window* window = gui::FindWindow(fullName);
    return window != nullptr ? window->Impl().top.get() : nullptr;
}

template <class W = QWidget>
W* Child(std::string_view window, std::string_view name) {
    QWidget* top = TopLevel(window);
    return top ? top->findChild<W*>(QString::fromUtf8(name.data(), name.size())) : nullptr;
}

// A press of the left button, released again: the picture-buttons act on the press.
inline void Press(QWidget* widget, QPoint at = QPoint(10, 10)) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// A click where a user would make it: on whatever widget lies at that point of the window.
inline void ClickAt(QWidget* top, QPoint at) {
    QWidget* target = top->childAt(at);
    if (target == nullptr) target = top;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, at));
}

// Closes every window of the program and lets the layer destroy them.
inline void CloseAllWindows() {
    for (std::string_view name :
         {"helpWnd.helpWnd", "AboutWnd.AboutWnd", "ControlWnd.ControlWnd"}) {
        if (gui::Window* window = gui::FindWindow(name)) window->Close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline bool AnyWindowVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) return true;
    }
    return false;
}

}  // namespace velmora::test
