#pragma once

#include <memory>

#include "gui/application.h"

namespace velmora {

// The application object. It adds nothing to the layer's: version data, the menu bar and the
// default window are given to it during start-up.
class Velmora final : public gui::Application {
  public:
    using gui::Application::Application;
};

// Start-up, in order: high-DPI on, the application object with its version data and menu bar.
std::unique_ptr<Velmora> NewAppInstance(int& argc, char** argv);

// Runs once the toolkit is ready: opens the default window, the splash window.
void LateStartup();
void MakeDefaultView();

// The whole program: start-up, the event loop until Quit; gives the exit code.
int Main(int& argc, char** argv);

}  // namespace velmora
