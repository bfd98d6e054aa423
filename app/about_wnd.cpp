#include "app/about_wnd.h"

#include "app/pictures.h"
#include "resources/version.h"
#include "ui/control_wnd.h"

namespace velmora {
namespace {

constexpr gui::WindowProps kWindowProps{
    .width = 450,
    .height = 300,
    .minimumWidth = 64,
    .minimumHeight = 64,
    .maximumWidth = 32000,
    .maximumHeight = 32000,
    .type = 2,
    .title = "",
    .hasCloseButton = true,
    .hasMaximizeButton = true,
    .hasMinimizeButton = true,
    .hasFullScreenButton = false,
    .resizeable = true,
    .composite = false,
    .macProcId = 0,
    .fullScreen = false,
    .defaultLocation = 0,
    .visible = true,
    .hasBackgroundColor = true,
    .backgroundColor = gui::kWhite,
    .menuBarVisible = true,
    .liveResize = false,
    .accessibleName = "About Velmora",
};

constexpr gui::ControlProps kNoticeProps{
    .left = 87,
    .top = 220,
    .width = 296,
    .height = 15,
    .tabIndex = 3,
    .enabled = true,
    .tabStop = false,
    .text = kLongVersion,
    .font = {.name = "System", .size = 9},
    .alignment = gui::Alignment::Center,
    .textColor = 0x00000080,  // the main window's caption colour
    .hasBorder = false,
    .multiline = true,
};

constexpr gui::ControlProps kPictureProps{
    .left = 87,
    .top = 36,
    .width = 296,
    .height = 183,
    .tabIndex = 4,
    .enabled = true,
    .tabStop = false,
    .hasBorder = false,
    .allowTabs = false,
    .accessibleName = "Velmora",
};

constexpr gui::TimerProps kTimerProps{.period = 4000, .runMode = 1};

}  // namespace

AboutWnd::AboutWnd() : gui::Window(kFullName) {
    OnKeyDown([this](std::string_view key) { return Event_KeyDown(key); });
    OnMouseDown([this](std::int64_t x, std::int64_t y) { return Event_MouseDown(x, y); });
}

void AboutWnd::Layout() {
    ApplyProperties(kWindowProps);
}

void AboutWnd::CreateControls() {
    CreateControls0();
}

void AboutWnd::CreateControls0() {
    AddLabel("StaticText2").ApplyProperties(kNoticeProps);

    gui::Canvas& canvas = AddCanvas("Canvas1");
    canvas.SetBackdrop(VelmoraTitle2());
    canvas.ApplyProperties(kPictureProps);

    // Configured before its Action is connected, so it fires four seconds after construction.
    gui::Timer& timer = AddTimer("Timer1");
    timer.ApplyProperties(kTimerProps);
    timer.OnAction([this] { Timer1_Action(); });
}

void AboutWnd::GiveWay() {
    // Qualified: inside the class, the bare name would be the class itself.
    velmora::AboutWnd().Hide();
    velmora::ControlWnd().Show();
}

void AboutWnd::Timer1_Action() {
    GiveWay();
}

bool AboutWnd::Event_KeyDown(std::string_view) {
    GiveWay();
    return false;
}

bool AboutWnd::Event_MouseDown(std::int64_t, std::int64_t) {
    GiveWay();
    return false;
}

gui::Label& AboutWnd::StaticText2() const {
    return Get<gui::Label>("StaticText2");
}
gui::Canvas& AboutWnd::Canvas1() const {
    return Get<gui::Canvas>("Canvas1");
}
gui::Timer& AboutWnd::Timer1() const {
    return Get<gui::Timer>("Timer1");
}

class AboutWnd& AboutWnd() {
    return gui::Instance<class AboutWnd>();
}

}  // namespace velmora
