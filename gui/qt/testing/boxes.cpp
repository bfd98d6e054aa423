// Message boxes answered as they show, through their own keys.

#include "gui/testing.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"

namespace gui::testing {

namespace {

MessageBoxAnswerer*& CurrentAnswerer() {
    static MessageBoxAnswerer* current = nullptr;
    return current;
}

// Answers every message box as it shows: records it, then presses Enter in it once its own loop
// runs.
class BoxWatcher : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(object);
        MessageBoxAnswerer* answerer = CurrentAnswerer();
        if (box == nullptr || answerer == nullptr) return false;
        answerer->Record(
            {qt::ToStd(box->windowTitle()), qt::ToCrLf(box->text()),
             box->icon() == QMessageBox::Critical ? BoxIcon::Error : BoxIcon::Warning});
        QPointer<QMessageBox> guard = box;
        QTimer::singleShot(0, box, [guard] {
            if (guard != nullptr && guard->isVisible()) QTest::keyClick(guard, Qt::Key_Enter);
        });
        return false;
    }
};

BoxWatcher& Watcher() {
    static BoxWatcher watcher;
    return watcher;
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer() {
    if (CurrentAnswerer() != nullptr) {
        throw std::logic_error("gui::testing: one MessageBoxAnswerer at a time");
    }
    CurrentAnswerer() = this;
    qApp->installEventFilter(&Watcher());
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    qApp->removeEventFilter(&Watcher());
    CurrentAnswerer() = nullptr;
}

}  // namespace gui::testing
