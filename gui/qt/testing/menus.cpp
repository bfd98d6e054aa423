// Menu entries chosen and asked about as the menu bar readies them.

#include "gui/testing.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"

namespace gui::testing {

namespace {

// The entry's action with its menu made ready as Qt readies a menu that opens (its
// aboutToShow: the entries enable themselves). The offscreen platform would make a popped-up
// menu the active window, and taking that back disturbs the focused field, which a real desktop
// does not; so the menu is readied, not shown.
QAction* OpenMenuFor(Window& window, StandardCommand command) {
    const MenuBar* bar = window.GetMenuBar();
    const MenuItem* entry = bar != nullptr ? bar->FindCommand(command) : nullptr;
    if (entry == nullptr) return nullptr;
    QAction* action = NativeOf(window).ActionFor(*entry);
    auto* menu = action != nullptr ? qobject_cast<QMenu*>(action->parent()) : nullptr;
    if (menu == nullptr) return nullptr;
    Q_EMIT menu->aboutToShow();
    return action;
}

}  // namespace

void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

bool ChooseMenuEntry(Window& window, StandardCommand command) {
    QAction* action = OpenMenuFor(window, command);
    if (action == nullptr || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

bool MenuEntryEnabled(Window& window, StandardCommand command) {
    QAction* action = OpenMenuFor(window, command);
    return action != nullptr && action->isEnabled();
}

}  // namespace gui::testing
