#pragma once

// The Qt test driver's pieces that its files share. Each file serves gui/testing.h through one
// mechanism: keys as the keyboard sends them (keys.cpp), presses and drags (mouse.cpp), menus
// readied as they open (menus.cpp), message boxes answered as they show (boxes.cpp), the
// accessibility bridge (accessibility.cpp), the clipboard (clipboard.cpp), and the windows' own
// answers with the event loop (windows.cpp).

#include <QWidget>

#include "gui/controls.h"
#include "gui/qt/qt_backend.h"
#include "gui/window.h"

namespace gui::testing {

namespace driver {

// The control's widget; throws where it has none.
QWidget* WidgetOf(const Control& control);
QWidget* TopOf(const Window& window);
// The control's window made active and the control given the focus, as a user's click would.
void Focus(Control& control);

}  // namespace driver

using driver::Focus;
using driver::TopOf;
using driver::WidgetOf;
using qt::NativeOf;

}  // namespace gui::testing
