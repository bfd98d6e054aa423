#pragma once

// The Win32 test driver's pieces that its files share. Each file serves gui/testing.h through one
// mechanism: the fiber that pumps messages (pump.cpp), key synthesis (keys.cpp), hit testing
// (mouse.cpp), the message-box hook (boxes.cpp), Active Accessibility (accessibility.cpp), menus
// readied as they open (menus.cpp), the windows' own answers (windows.cpp), and the clipboard and
// drags of other programs (clipboard.cpp).

#include <windows.h>

#include "gui/testing.h"
#include "gui/win32/controls.h"

namespace gui::testing::driver {

// Lets the messages waiting now be handled as the program's loop handles them, on a fiber of
// their own: back once they are, or once a menu opened from the keyboard waits for input.
void Pump();
// Native menu loops running now, on the messages' fiber.
int OpenMenuLoops();

HWND TopOf(const Window& window);
HWND HwndOf(const Control& control);

}  // namespace gui::testing::driver
