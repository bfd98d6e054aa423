// Presses at a point where Qt finds what lies on top there, and drags from another program.

#include "gui/testing.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <utility>

#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"
#include "gui/qt/widgets.h"

namespace gui::testing {

namespace {

Qt::MouseButton QtButton(MouseButton button) {
    switch (button) {
        case MouseButton::Secondary:
            return Qt::RightButton;
        case MouseButton::Middle:
            return Qt::MiddleButton;
        case MouseButton::Primary:
            break;
    }
    return Qt::LeftButton;
}

// A point of a control in its window's coordinates, where Qt finds what lies on top there.
std::pair<QWindow*, QPoint> WindowPoint(Control& control, int x, int y) {
    Activate(control.Owner());
    QWidget* top = TopOf(control.Owner());
    return {top->windowHandle(), WidgetOf(control)->mapTo(top, QPoint(x, y))};
}

}  // namespace

void Click(Control& control, int x, int y, MouseButton button, int count) {
    const auto [window, at] = WindowPoint(control, x, y);
    if (count >= 2) {
        QTest::mouseDClick(window, QtButton(button), {}, at);
    } else {
        QTest::mouseClick(window, QtButton(button), {}, at);
    }
}

void Click(Window& window, int x, int y, MouseButton button) {
    Activate(window);
    QWidget* top = TopOf(window);
    const QPoint at = NativeOf(window).content->mapTo(top, QPoint(x, y));
    QTest::mouseClick(top->windowHandle(), QtButton(button), {}, at);
}

void PressOnly(Control& control, int x, int y) {
    const auto [window, at] = WindowPoint(control, x, y);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
}

void ReleaseOnly(Control& control, int x, int y) {
    const auto [window, at] = WindowPoint(control, x, y);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

DropAction DropText(Control& control, std::string_view text, DropAction offered) {
    QWidget* target = WidgetOf(control);
    QMimeData data;
    data.setText(qt::ToQString(text));
    const Qt::DropActions actions = offered == DropAction::Move ? Qt::MoveAction : Qt::CopyAction;
    const QPoint at(target->width() / 2, target->height() / 2);
    const auto told = [](const QDropEvent& event) {
        if (!event.isAccepted()) return DropAction::Ignored;
        switch (event.dropAction()) {
            case Qt::MoveAction:
                return DropAction::Move;
            case Qt::CopyAction:
                return DropAction::Copy;
            default:
                return DropAction::Ignored;
        }
    };
    // As Qt delivers a drag from another program: the entry, a move over the control (each
    // answered to the source), and the drop unless the last answer refused it.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return DropAction::Ignored;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    const DropAction status = told(move);
    if (status == DropAction::Ignored) return status;
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // Some sources go by the drop's outcome, others by the last answer to a move: a refused drop
    // must leave both without a move to act on.
    if (drop.isAccepted()) return told(drop);
    return drop.dropAction() == Qt::MoveAction ? DropAction::Move : status;
}

}  // namespace gui::testing
