// The clipboard, and a paste through the keyboard's shortcut.

#include "gui/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"

namespace gui::testing {

// The clipboard is filled before Ctrl+V is sent, because the control reads it while handling that
// key; whatever the clipboard held before is replaced and not put back.
void Paste(Control& control, std::string_view text) {
    SetClipboardText(text);
    Focus(control);
    QTest::keyClick(WidgetOf(control), Qt::Key_V, Qt::ControlModifier);
}

std::string ClipboardText() {
    return qt::ToStd(QGuiApplication::clipboard()->text());
}

void SetClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(qt::ToQString(text));
}

}  // namespace gui::testing
