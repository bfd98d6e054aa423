// What the accessibility bridge sees and does: names, roles, presses and text.

#include "gui/testing.h"

#include <QAccessible>
#include <QLabel>

#include <stdexcept>

#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"

namespace gui::testing {

// Asks about controls and acts on them through the accessible interface Qt gives each widget, with
// no key or mouse events and no call to Focus first. The name alone is read from the widget
// itself; the other functions fetch the interface anew on each call.
std::string AccessibleName(Control& control) {
    const QWidget* widget = WidgetOf(control);
    // A label speaks its text.
    if (auto* label = qobject_cast<const QLabel*>(widget)) return qt::ToCrLf(label->text());
    return qt::ToStd(widget->accessibleName());
}

namespace {

// Qt owns the returned interface, so callers use it at once and never delete it.
QAccessibleInterface* AccessibleOf(Control& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    if (accessible == nullptr) throw std::logic_error("gui::testing: no accessible interface");
    return accessible;
}

}  // namespace

AccessibleRole RoleOf(Control& control) {
    switch (AccessibleOf(control)->role()) {
        case QAccessible::Button:
            return AccessibleRole::PushButton;
        case QAccessible::Graphic:
            return AccessibleRole::Picture;
        case QAccessible::EditableText:
            return AccessibleRole::EditableText;
        // A role without its own case, such as QAccessible::StaticText, ends here.
        default:
            return AccessibleRole::Other;
    }
}

bool AccessiblyFocusable(Control& control) {
    return AccessibleOf(control)->state().focusable;
}

bool PressAccessibly(Control& control) {
    QAccessibleActionInterface* actions = AccessibleOf(control)->actionInterface();
    const QString press = QAccessibleActionInterface::pressAction();
    // The null test has to come first, since a control may have no actions at all. False means
    // nothing was pressed.
    if (actions == nullptr || !actions->actionNames().contains(press)) return false;
    actions->doAction(press);
    return true;
}

void SetTextAccessibly(Control& control, std::string_view text) {
    // As the accessibility bridge sets a text's contents: its whole range replaced.
    QAccessibleInterface* accessible = AccessibleOf(control);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    if (editable == nullptr) throw std::logic_error("gui::testing: the text is not editable");
    // The end offset is exclusive: "abc" gives 0 to 3, and an empty text 0 to 0, a plain
    // insertion.
    editable->replaceText(0, accessible->textInterface()->characterCount(), qt::ToQString(text));
}

void InsertTextAccessibly(Control& control, int offset, std::string_view text) {
    QAccessibleEditableTextInterface* editable = AccessibleOf(control)->editableTextInterface();
    if (editable == nullptr) throw std::logic_error("gui::testing: the text is not editable");
    // The offset counts QString's UTF-16 units, so a character outside the basic plane takes two.
    editable->insertText(offset, qt::ToQString(text));
}

}  // namespace gui::testing
