// The window registry, construction from property tables, tab order and closing.

#include <stdexcept>

#include "layer_support.h"

namespace layertest {
namespace {

namespace driver = gui::testing;
using WindowTest = LayerTest;

TEST_F(WindowTest, InstanceIsTheOpenWindowUntilClosed) {
    TestWnd& first = gui::Instance<TestWnd>();
    EXPECT_EQ(&gui::Instance<TestWnd>(), &first);
    EXPECT_EQ(gui::FindOpenWindow(TestWnd::kFullName), &first);
    EXPECT_EQ(driver::OpenWindows(), std::vector<std::string>{std::string(TestWnd::kFullName)});
    EXPECT_TRUE(first.Visible());
    first.AFld().SetText("42");

    first.Close();
    EXPECT_EQ(TheLog().closes, 1);
    EXPECT_EQ(gui::FindOpenWindow(TestWnd::kFullName), nullptr);
    EXPECT_FALSE(first.Visible());
    EXPECT_EQ(driver::LiveWindowCount(), 1);  // closed, destroyed once events run
    driver::ProcessEvents();
    EXPECT_EQ(driver::LiveWindowCount(), 0);

    TestWnd& second = gui::Instance<TestWnd>();
    EXPECT_EQ(second.AFld().Text(), "");
    EXPECT_THROW(second.Get<gui::Label>("AFld"), std::logic_error);
    EXPECT_THROW(second.Get<gui::Label>("NoSuchControl"), std::logic_error);
}

TEST_F(WindowTest, FailedConstructionLeavesNothing) {
    TestWnd::failAfterControls = 2;
    EXPECT_THROW(gui::Instance<TestWnd>(), std::runtime_error);
    EXPECT_EQ(gui::FindOpenWindow(TestWnd::kFullName), nullptr);
    EXPECT_EQ(driver::LiveWindowCount(), 0);

    TestWnd::failAfterControls = -1;
    EXPECT_TRUE(gui::Instance<TestWnd>().Visible());
}

TEST_F(WindowTest, PropertiesApplied) {
    TestWnd& w = gui::Instance<TestWnd>();
    EXPECT_EQ(driver::Title(w), "Test Window");
    const driver::Rect content = driver::ContentArea(w);
    EXPECT_EQ(content.width, 400);
    EXPECT_EQ(content.height, 300);
    EXPECT_GT(content.top, 0);  // below the menu bar
    EXPECT_EQ(driver::Geometry(w.AFld()), (driver::Rect{20, 60, 80, 22}));
    EXPECT_EQ(driver::AccessibleName(w.AFld()), "First value");
    EXPECT_FALSE(w.ResultFld().Visible());
    EXPECT_EQ(w.Caption().Text(), "First\r\nValue");
    EXPECT_EQ(driver::AccessibleName(w.Caption()), "First\r\nValue");  // a label speaks its text
    EXPECT_EQ(w.Notes().Text(), "line one\r\nline two");
    // Under its initial parent a control keeps content coordinates.
    EXPECT_EQ(driver::Geometry(w.Credit()), (driver::Rect{30, 210, 150, 20}));
    EXPECT_EQ(driver::AccessibleName(w.Picture()), "Compute");

    // Field lengths hold for typing: AFld takes eight characters, BFld seven.
    driver::TypeText(w.AFld(), "123456789");
    driver::TypeText(w.BFld(), "123456789");
    EXPECT_EQ(w.AFld().Text(), "12345678");
    EXPECT_EQ(w.BFld().Text(), "1234567");
    // A read-only field takes no keys.
    w.ResultFld().SetVisible(true);
    driver::TypeText(w.ResultFld(), "5");
    EXPECT_EQ(w.ResultFld().Text(), "");
}

TEST_F(WindowTest, AStaggeredBoxHasNoMenuAndItsOwnSize) {
    BoxWnd& box = gui::Instance<BoxWnd>();
    const driver::Rect content = driver::ContentArea(box);
    EXPECT_EQ(content.top, 0);
    EXPECT_EQ(content.width, 300);
    EXPECT_EQ(content.height, 200);
    EXPECT_EQ(box.GetMenuBar(), nullptr);
}

TEST_F(WindowTest, TabOrderFollowsTabIndex) {
    TestWnd& w = gui::Instance<TestWnd>();
    const auto tabFrom = [&](gui::TextField& field, driver::Modifiers modifiers = {}) {
        driver::PressKey(field, driver::Key::Tab, modifiers);
        return driver::FocusedControl(w);
    };
    // With the result field hidden, Tab goes round the two entry fields.
    EXPECT_EQ(tabFrom(w.AFld()), &w.BFld());
    EXPECT_EQ(tabFrom(w.BFld()), &w.AFld());
    EXPECT_EQ(Joined(TheLog().aKeys), "\t|");

    w.ResultFld().SetVisible(true);
    EXPECT_EQ(tabFrom(w.ResultFld()), &w.AFld());
    EXPECT_EQ(tabFrom(w.AFld()), &w.BFld());
    EXPECT_EQ(tabFrom(w.BFld()), &w.ResultFld());
    EXPECT_EQ(tabFrom(w.ResultFld(), driver::Modifiers::Shift), &w.BFld());
}

TEST_F(WindowTest, CloseStopsTimersAndIsFinal) {
    TestWnd& w = gui::Instance<TestWnd>();
    gui::Timer& tick = w.Tick();
    tick.ApplyProperties({.period = 600000, .runMode = gui::RunMode::Once});
    EXPECT_TRUE(tick.Pending());
    EXPECT_EQ(tick.OwnerWindow(), &w);

    w.Close();
    EXPECT_FALSE(tick.Pending());
    EXPECT_EQ(tick.OwnerWindow(), nullptr);
    driver::FireTimer(tick);
    EXPECT_EQ(TheLog().ticks, 0);
    w.Show();
    EXPECT_FALSE(w.Visible());
    w.Close();
    EXPECT_EQ(TheLog().closes, 1);
}

TEST_F(WindowTest, AWindowClosedByItsOwnHandlerGoesOnceTheHandlerHasReturned) {
    TestWnd& w = gui::Instance<TestWnd>();
    bool stillThere = false;
    TheLog().onCanvasPress = [&] {
        w.Close();
        // Destruction waits until the handler has returned, even if pending events run.
        driver::ProcessEvents();
        stillThere = w.AFld().Text().empty() && driver::LiveWindowCount() == 1;
    };
    driver::Click(w.Picture(), 5, 5);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(gui::FindOpenWindow(TestWnd::kFullName), nullptr);
    driver::ProcessEvents();
    EXPECT_EQ(driver::LiveWindowCount(), 0);
}

TEST_F(WindowTest, AWindowClosedUnderAMessageBoxWaitsForTheBox) {
    TestWnd& w = gui::Instance<TestWnd>();
    int aliveDuringBox = -1;
    // A timer that closes the window fires while a handler's message box is up.
    TheLog().onTick = [&] { w.Close(); };
    TheLog().onCanvasPress = [&] {
        w.Tick().ApplyProperties({.period = 600000, .runMode = gui::RunMode::Once});
        driver::FireTimer(w.Tick());
        driver::ProcessEvents();
        aliveDuringBox = driver::LiveWindowCount();
        gui::ShowMessageBox("still here");
    };
    driver::Click(w.Picture(), 5, 5);
    EXPECT_EQ(aliveDuringBox, 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"still here"});
    driver::ProcessEvents();
    EXPECT_EQ(driver::LiveWindowCount(), 0);
}

}  // namespace
}  // namespace layertest
