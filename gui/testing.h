#pragma once

#include <string>

#include "gui/controls.h"

// Observation points for the layer's own tests and the program's GUI tests. Nothing in the
// program calls them.
namespace gui::testing {

int BeepCount();            // beeps sounded since start
int PictureFileReads();     // picture files opened by LookupPicture since start
int UnhandledErrorCount();  // errors given to ReportUnhandledError since start
std::string LastUnhandledError();

// Delivers the timer's Action now, as if its period had just run out: a once-timer is then spent.
void FireTimer(Timer& timer);

}  // namespace gui::testing
