// The backend-neutral part of the test driver.

#include "gui/testing.h"

#include "gui/core/record.h"
#include "gui/core/state.h"

namespace gui::testing {

int BeepCount() {
    return core::Recorded().beeps;
}

int PictureFileReads() {
    return core::Recorded().pictureFileReads;
}

int ClipboardReads() {
    return core::Recorded().clipboardReads;
}

int UnhandledErrorCount() {
    return core::Recorded().unhandledErrors;
}

std::string LastUnhandledError() {
    return core::Recorded().lastUnhandledError;
}

std::vector<std::string> OpenWindows() {
    std::vector<std::string> names;
    if (const core::AppState* app = core::CurrentApp()) {
        for (const auto& window : app->windows) names.push_back(window->FullName());
    }
    return names;
}

int LiveWindowCount() {
    return core::Recorded().liveWindows;
}

std::vector<std::string> MessageBoxAnswerer::Texts() const {
    std::vector<std::string> texts;
    for (const AnsweredBox& box : boxes_) texts.push_back(box.text);
    return texts;
}

void FireTimer(Timer& timer) {
    core::Access::Of(timer).Expire(true);
}

bool CloseAllWindows() {
    // Newest first, as a user would close them; a Close handler might open another.
    for (int round = 0; round < 100; ++round) {
        const std::vector<std::string> open = OpenWindows();
        if (open.empty()) break;
        if (Window* window = FindOpenWindow(open.back())) window->Close();
    }
    ProcessEvents();
    return LiveWindowCount() == 0;
}

}  // namespace gui::testing
