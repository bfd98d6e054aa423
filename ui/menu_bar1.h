#pragma once

#include "gui/menu.h"

namespace velmora {

// The program's one menu bar: File with Exit, Edit with the standard editing commands. The same
// instance serves the application and the main window.
class MenuBar1 final : public gui::MenuBar {
  public:
    MenuBar1();

  private:
    void Untitled0();  // the File menu
    void Untitled1();  // the Edit menu
};

// Builds the menu bar on first use; every later call gives the same instance. Named like its
// class, as the windows' accessors are.
class MenuBar1& MenuBar1();

}  // namespace velmora
