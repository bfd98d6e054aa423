// The windows' own answers: focus, titles, geometry, pictures, activation, and the event loop
// run until the program has done what it was asked.

#include "gui/testing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <stdexcept>

#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"
#include "gui/qt/widgets.h"

namespace gui::testing {

namespace {

// The offscreen platform warns at every raise and every popup that it cannot do either; in a long
// run those would bury any warning worth reading.
QtMessageHandler& PreviousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support "))) {
        return;
    }
    if (QtMessageHandler previous = PreviousHandler()) previous(type, context, text);
}

const bool kQuietOffscreen = [] {
    PreviousHandler() = qInstallMessageHandler(DropOffscreenNoise);
    return true;
}();

}  // namespace

QWidget* driver::WidgetOf(const Control& control) {
    QWidget* widget = NativeOf(control).widget;
    if (widget == nullptr) throw std::logic_error("gui::testing: the control has no widget");
    return widget;
}

QWidget* driver::TopOf(const Window& window) {
    return NativeOf(window).top.get();
}

void driver::Focus(Control& control) {
    Activate(control.Owner());
    control.SetFocus();
}

Control* FocusedControl(Window& window) {
    return core::Access::Of(window).native->FocusControl();
}

std::string Title(Window& window) {
    return qt::ToStd(TopOf(window)->windowTitle());
}

Rect ContentArea(Window& window) {
    const QWidget* content = NativeOf(window).content;
    return {content->x(), content->y(), content->width(), content->height()};
}

Rect Geometry(Control& control) {
    const QWidget* widget = WidgetOf(control);
    const QPoint at = widget->mapTo(NativeOf(control.Owner()).content, QPoint(0, 0));
    return {at.x(), at.y(), widget->width(), widget->height()};
}

Size DecodedBackdrop(Canvas& canvas) {
    auto* widget = qobject_cast<qt::CanvasWidget*>(WidgetOf(canvas));
    if (widget == nullptr) throw std::logic_error("gui::testing: not a canvas");
    static_cast<void>(widget->grab());
    const QSize size = widget->DecodedSize();
    return {size.width(), size.height()};
}

double ScaleFactor(Window& window) {
    return TopOf(window)->devicePixelRatioF();
}

void Activate(Window& window) {
    QWidget* top = TopOf(window);
    if (QApplication::activeWindow() == top) return;
    top->activateWindow();
    // Keys and presses go to their widgets even where a platform refuses to activate.
    static_cast<void>(QTest::qWaitForWindowActive(top, 2000));
}

void ProcessEvents() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    return QTest::qWaitFor(condition, timeoutMilliseconds);
}

}  // namespace gui::testing
