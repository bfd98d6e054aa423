#include "app/help_wnd.h"

#include "resources/help_text.h"

namespace velmora {
namespace {

constexpr gui::WindowProps kWindowProps{
    .width = 550,
    .height = 500,
    .minimumWidth = 64,
    .minimumHeight = 64,
    .maximumWidth = 32000,
    .maximumHeight = 32000,
    .type = 0,
    .title = "Tessaly Info",
    .hasCloseButton = true,
    .hasMaximizeButton = false,
    .hasMinimizeButton = true,
    .hasFullScreenButton = false,
    .resizeable = false,
    .composite = false,
    .macProcId = 0,
    .fullScreen = false,
    .defaultLocation = 3,
    .visible = true,
    .hasBackgroundColor = false,
    .backgroundColor = gui::kWhite,
    .menuBarVisible = true,
    .liveResize = false,
};

gui::ControlProps TextProps() {
    return {.left = -1,
            .top = -1,
            .width = 551,
            .height = 498,
            .tabIndex = 0,
            .enabled = true,
            .tabStop = false,
            .text = HelpText(),
            .font = {.name = "System", .size = 12},
            .alignment = gui::Alignment::Default,
            .textColor = gui::kBlack,
            .hasBackgroundColor = true,
            .backgroundColor = gui::kWhite,
            .hasBorder = false,
            .readOnly = false,
            .maximumCharactersAllowed = 0,
            .multiline = true,
            .allowTabs = false,
            .hasVerticalScrollbar = true,
            .hasHorizontalScrollbar = false,
            .accessibleName = "Help text"};
}

}  // namespace

helpWnd::helpWnd() : gui::Window(kFullName) {}

void helpWnd::Layout() {
    ApplyProperties(kWindowProps);
}

void helpWnd::CreateControls() {
    CreateControls0();
}

void helpWnd::CreateControls0() {
    AddTextArea("EditField1").ApplyProperties(TextProps());
}

gui::TextArea& helpWnd::EditField1() const {
    return Get<gui::TextArea>("EditField1");
}

class helpWnd& helpWnd() {
    return gui::Instance<class helpWnd>();
}

}  // namespace velmora
