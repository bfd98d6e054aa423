// Start-up, the splash and About window, the help window, and how the program ends.

#include <string>

#include "app/velmora.h"
#include "program_test.h"
#include "resources/help_text.h"
#include "ui/about_wnd.h"
#include "ui/control_wnd.h"
#include "ui/help_wnd.h"

namespace velmora {
namespace {

namespace driver = gui::testing;
using ShellTest = test::ProgramTest;

// Drives the program's windows with simulated keys, clicks and timer firings, then checks which
// windows exist and which are visible. MakeDefaultView puts up the splash alone; a key, a press or
// its timer hides it and shows the main window, whose title picture brings the splash back as the
// About window. Whether a window exists is asked through gui::FindOpenWindow, which yields null
// for a closed one, because a plain helpWnd() opens the help window itself and would falsify the
// answer.
bool MainWindowExists() {
    return gui::FindOpenWindow(ControlWnd::kFullName) != nullptr;
}
// False both for a hidden window and for a closed one; a test that must tell the two apart also
// asks FindOpenWindow.
bool AboutShown() {
    gui::Window* about = gui::FindOpenWindow(AboutWnd::kFullName);
    return about != nullptr && about->Visible();
}
bool MainShown() {
    gui::Window* main = gui::FindOpenWindow(ControlWnd::kFullName);
    return main != nullptr && main->Visible();
}

TEST_F(ShellTest, VersionData) {
    const gui::VersionData& v = gui::Application::Current()->Version();
    EXPECT_EQ(v.majorVersion, 2);
    EXPECT_EQ(v.minorVersion + v.bugVersion + v.nonReleaseVersion, 0);
    EXPECT_EQ(v.stageCode, 3);
    EXPECT_EQ(v.shortVersion, "2.0");
    EXPECT_EQ(v.packageInfo, "Velmora");
    EXPECT_FALSE(v.longVersion.empty());
}

TEST_F(ShellTest, StartsOnTheSplashWithNoMainWindow) {
    MakeDefaultView();
    EXPECT_TRUE(AboutShown());
    // Asks for existence, not visibility: a main window built early and kept hidden would fail
    // here.
    EXPECT_FALSE(MainWindowExists());
    EXPECT_EQ(driver::Title(AboutWnd()), "");
    EXPECT_EQ(driver::Geometry(AboutWnd().Canvas1()), (driver::Rect{87, 36, 296, 183}));
    EXPECT_FALSE(AboutWnd().StaticText2().Text().empty());
    EXPECT_TRUE(AboutWnd().Timer1().Pending());
}

TEST_F(ShellTest, GivesWayToAKeyAMouseOrItsTimer) {
    for (const char* how : {"key", "Alt with a key", "mouse", "timer"}) {
        SCOPED_TRACE(how);
        MakeDefaultView();
        const std::string way = how;
        if (way == "key") driver::TypeText(AboutWnd(), " ");
        if (way == "Alt with a key") driver::PressChord(AboutWnd(), "Alt+X");
        if (way == "mouse") driver::Click(AboutWnd(), 20, 20);
        if (way == "timer") driver::FireTimer(AboutWnd().Timer1());
        EXPECT_FALSE(AboutShown());
        EXPECT_NE(gui::FindOpenWindow(AboutWnd::kFullName), nullptr);  // hidden, not closed
        EXPECT_TRUE(MainShown());
        // A key or a press leaves the timer running, so it still fires later over a main window
        // that is already up.
        EXPECT_EQ(AboutWnd().Timer1().Pending(), way != "timer");
        // Clears every window, the hidden splash with its pending timer included, so the next way
        // starts from a fresh MakeDefaultView.
        EXPECT_TRUE(driver::CloseAllWindows());
    }
}

TEST_F(ShellTest, TheTimerGivesWayAfterFourSecondsOfRealTime) {
    MakeDefaultView();
    // The two waits add up to at most 6000 ms: the main window must stay away for the first 3500
    // and appear in the 2500 after that, which brackets a four-second timer with slack on both
    // sides.
    EXPECT_FALSE(driver::WaitUntil(MainShown, 3500));
    EXPECT_TRUE(driver::WaitUntil(MainShown, 2500));
    EXPECT_FALSE(AboutShown());
}

TEST_F(ShellTest, AnEarlyDismissalIsFollowedByTheTimer) {
    MakeDefaultView();
    driver::TypeText(AboutWnd(), "a");
    EXPECT_TRUE(MainShown());
    gui::Window* main = gui::FindOpenWindow(ControlWnd::kFullName);
    // Opens a further window between the dismissal and the timer, so the late firing meets a main
    // window that is not alone.
    helpWnd();
    driver::FireTimer(AboutWnd().Timer1());
    EXPECT_FALSE(AboutShown());
    EXPECT_EQ(gui::FindOpenWindow(ControlWnd::kFullName), main);  // shown again, not rebuilt
    EXPECT_TRUE(MainShown());
}

TEST_F(ShellTest, TheTitlePictureShowsTheAboutWindowAgain) {
    MakeDefaultView();
    driver::FireTimer(AboutWnd().Timer1());
    // Kept to prove by address that the click shows the hidden window again and does not build a
    // second one.
    gui::Window* about = gui::FindOpenWindow(AboutWnd::kFullName);
    driver::Click(ControlWnd().Canvas1(), 10, 10);
    EXPECT_TRUE(AboutShown());
    EXPECT_EQ(gui::FindOpenWindow(AboutWnd::kFullName), about);
    EXPECT_FALSE(AboutWnd().Timer1().Pending());  // spent: only a press dismisses it now
    driver::Click(AboutWnd(), 200, 100);
    EXPECT_FALSE(AboutShown());
    EXPECT_TRUE(MainShown());
    // The credit line lies over the title picture and counts as part of it.
    driver::Click(ControlWnd().StaticText4(), 5, 5);
    EXPECT_TRUE(AboutShown());
}

TEST_F(ShellTest, AClosedAboutWindowIsRebuiltWithTheCachedPicture) {
    MakeDefaultView();
    // Taken as a value before the window closes, to be compared with the picture of the rebuilt
    // window.
    const gui::Picture first = AboutWnd().Canvas1().Backdrop();
    EXPECT_TRUE(first);
    driver::TypeText(AboutWnd(), "a");
    AboutWnd().Close();
    driver::ProcessEvents();
    EXPECT_EQ(gui::FindOpenWindow(AboutWnd::kFullName), nullptr);
    // Counted after the first window has loaded and closed, so an unchanged count means the
    // rebuild read no picture file.
    const int reads = driver::PictureFileReads();
    driver::Click(ControlWnd().Canvas1(), 10, 10);
    EXPECT_TRUE(AboutShown());
    EXPECT_EQ(AboutWnd().Canvas1().Backdrop(), first);
    EXPECT_EQ(driver::PictureFileReads(), reads);
    EXPECT_TRUE(AboutWnd().Timer1().Pending());  // a new window, a new timer
    driver::FireTimer(AboutWnd().Timer1());
    EXPECT_FALSE(AboutShown());
    EXPECT_TRUE(MainShown());
}

TEST_F(ShellTest, TheHelpWindowIsOneInstanceKeepingEditsUntilClosed) {
    driver::Click(ControlWnd().HelpCanvas(), 10, 10);
    gui::Window* help = gui::FindOpenWindow(helpWnd::kFullName);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Visible());
    EXPECT_EQ(driver::Title(*help), "Tessaly Info");
    EXPECT_EQ(driver::ContentArea(*help).width, 550);
    EXPECT_EQ(driver::ContentArea(*help).height, 500);
    gui::TextArea& area = helpWnd().EditField1();
    EXPECT_EQ(area.Text(), HelpText());
    driver::PressKey(area, driver::Key::Tab);
    // Tab must not type a character. The search covers the whole text, so the help text itself may
    // not contain a tab either.
    EXPECT_EQ(area.Text().find('\t'), std::string::npos);
    driver::TypeText(area, "edited");
    const std::string edited = area.Text();
    EXPECT_NE(edited.find("edited"), std::string::npos);

    driver::Click(ControlWnd().HelpCanvas(), 10, 10);
    EXPECT_EQ(gui::FindOpenWindow(helpWnd::kFullName), help);
    EXPECT_EQ(helpWnd().EditField1().Text(), edited);

    // Closing drops the edits: the next click gives a new window with the original text, read
    // through helpWnd() again because the reference taken above belonged to the closed one.
    helpWnd().Close();
    driver::ProcessEvents();
    driver::Click(ControlWnd().HelpCanvas(), 10, 10);
    EXPECT_EQ(helpWnd().EditField1().Text(), HelpText());
}

TEST_F(ShellTest, ClosingTheSplashBeforeItGaveWayEndsTheProgram) {
    // The steps run inside Run so that the closing can end the program; Run returning with 0 is
    // itself part of the check.
    const int code = gui::Application::Current()->Run([] {
        MakeDefaultView();
        AboutWnd().Close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(MainWindowExists());
    EXPECT_EQ(gui::FindOpenWindow(AboutWnd::kFullName), nullptr);
}

TEST_F(ShellTest, ClosingTheMainWindowQuitsWhateverElseIsOpen) {
    const int code = gui::Application::Current()->Run([] {
        MakeDefaultView();
        driver::TypeText(AboutWnd(), "a");
        helpWnd();
        // Puts the About window back on screen, so two other windows are open when the main window
        // closes.
        AboutWnd().Show();
        ControlWnd().Close();
    });
    EXPECT_EQ(code, 0);
    // Quitting ends the run without closing the others first: the help window can still be found
    // afterwards.
    EXPECT_NE(gui::FindOpenWindow(helpWnd::kFullName), nullptr);
}

}  // namespace
}  // namespace velmora
