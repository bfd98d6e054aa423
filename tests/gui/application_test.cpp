// Timers, pictures, message boxes, the report of unhandled errors and the event loop's end.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "gui/picture.h"
#include "layer_support.h"

namespace layertest {
namespace {

namespace driver = gui::testing;
namespace fs = std::filesystem;
using ApplicationTest = LayerTest;

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

TEST_F(ApplicationTest, Timers) {
    gui::Timer& tick = gui::Instance<TestWnd>().Tick();
    EXPECT_FALSE(tick.Pending());
    tick.ApplyProperties({.period = 20, .runMode = gui::RunMode::Once});
    EXPECT_TRUE(tick.Pending());
    EXPECT_TRUE(driver::WaitUntil([] { return TheLog().ticks == 1; }, 5000));
    EXPECT_FALSE(tick.Pending());
    driver::FireTimer(tick);
    EXPECT_EQ(TheLog().ticks, 1);

    tick.ApplyProperties({.period = 600000, .runMode = gui::RunMode::Once});
    driver::FireTimer(tick);
    EXPECT_EQ(TheLog().ticks, 2);
    EXPECT_FALSE(tick.Pending());
    driver::FireTimer(tick);
    EXPECT_EQ(TheLog().ticks, 2);

    tick.ApplyProperties({.period = 600000, .runMode = gui::RunMode::Repeating});
    driver::FireTimer(tick);
    EXPECT_EQ(TheLog().ticks, 3);
    EXPECT_TRUE(tick.Pending());
    tick.SetRunMode(gui::RunMode::Off);
    EXPECT_FALSE(tick.Pending());
}

TEST_F(ApplicationTest, PictureLookup) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path root = fs::temp_directory_path() / ("velmora-lookup-" + std::to_string(stamp));
    const fs::path first = root / "first";
    const fs::path second = root / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    const fs::path built = VELMORA_PICTURE_DIR;
    fs::copy_file(built / "compute.png", first / "title.png");
    fs::copy_file(built / "VelmoraTitle.png", second / "title.png");
    fs::copy_file(built / "info.png", second / "button.png");
    std::ofstream(first / "broken.png") << "not a picture";

    gui::Application& app = *gui::Application::Current();
    app.SetPictureFolders({Utf8(first), Utf8(second)});
    int reads = driver::PictureFileReads();

    const gui::Picture title = gui::LookupPicture("title.png");
    ASSERT_TRUE(title);
    EXPECT_GT(title.Width(), 0);
    EXPECT_EQ(driver::PictureFileReads(), ++reads);
    // The first folder that has the file decides.
    app.SetPictureFolders({Utf8(first)});
    const gui::Picture again = gui::LookupPicture("title.png");
    EXPECT_TRUE(again && !(again == title));  // read anew: caching is the caller's
    EXPECT_EQ(again.Width(), title.Width());
    EXPECT_EQ(again.Height(), title.Height());
    app.SetPictureFolders({Utf8(second)});
    EXPECT_NE(gui::LookupPicture("title.png").Width(), title.Width());
    app.SetPictureFolders({Utf8(first), Utf8(second)});
    reads = driver::PictureFileReads();
    EXPECT_TRUE(gui::LookupPicture("button.png"));
    EXPECT_EQ(driver::PictureFileReads(), ++reads);

    EXPECT_FALSE(gui::LookupPicture("broken.png"));
    EXPECT_EQ(driver::PictureFileReads(), ++reads);
    for (const char* name : {"missing.png", "Title.png", "", "../title.png", "x/../title.png",
                             "first/title.png", "..", ".", "c:title.png"}) {
        EXPECT_FALSE(gui::LookupPicture(name)) << name;
    }
    EXPECT_EQ(driver::PictureFileReads(), reads);

    // The current folder is never searched.
    const fs::path previous = fs::current_path();
    fs::current_path(first);
    app.SetPictureFolders({"."});
    EXPECT_FALSE(gui::LookupPicture("title.png"));
    fs::current_path(previous);
    app.SetPictureFolders({});
    fs::remove_all(root);
}

TEST_F(ApplicationTest, MessageBox) {
    gui::ShowMessageBox("Rule text\r\nsecond line");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes().front().text, "Rule text\r\nsecond line");
    EXPECT_EQ(boxes.Boxes().front().icon, driver::BoxIcon::Warning);
    EXPECT_EQ(boxes.Boxes().front().title, "Velmora");
}

TEST_F(ApplicationTest, UnhandledErrorsAreReportedAndTheLoopGoesOn) {
    TestWnd& w = gui::Instance<TestWnd>();
    const int before = driver::UnhandledErrorCount();
    TheLog().onCanvasPress = [] { throw std::runtime_error("boom in a handler"); };
    driver::Click(w.Picture(), 5, 5);
    EXPECT_EQ(driver::UnhandledErrorCount(), before + 1);
    EXPECT_EQ(driver::LastUnhandledError(), "boom in a handler");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes().front().text.find("boom in a handler"), std::string::npos);
    EXPECT_EQ(boxes.Boxes().front().icon, driver::BoxIcon::Error);

    TheLog().onCanvasPress = nullptr;
    driver::Click(w.Picture(), 5, 5);
    EXPECT_EQ(TheLog().canvasPresses.size(), 2u);

    TheLog().onTick = [] { throw 42; };
    w.Tick().ApplyProperties({.period = 600000, .runMode = gui::RunMode::Once});
    driver::FireTimer(w.Tick());
    EXPECT_EQ(driver::UnhandledErrorCount(), before + 2);
    EXPECT_EQ(driver::LastUnhandledError(), "unknown exception");
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

TEST_F(ApplicationTest, RunEndsWithTheQuitCode) {
    gui::Application& app = *gui::Application::Current();
    EXPECT_EQ(app.Run([] { gui::Quit(7); }), 7);

    // Quit ends the loop whatever windows are open.
    EXPECT_EQ(app.Run([] {
        gui::Instance<TestWnd>();
        gui::Instance<BoxWnd>();
        gui::Quit(3);
    }),
              3);
    EXPECT_TRUE(gui::FindOpenWindow(TestWnd::kFullName) && gui::FindOpenWindow(BoxWnd::kFullName));

    TheLog().onClose = [] { gui::Quit(5); };
    EXPECT_EQ(app.Run([] { gui::FindOpenWindow(TestWnd::kFullName)->Close(); }), 5);
    TheLog().onClose = nullptr;

    // Closing the last window on screen ends the loop.
    EXPECT_EQ(app.Run([] { gui::FindOpenWindow(BoxWnd::kFullName)->Close(); }), 0);
    EXPECT_EQ(gui::FindOpenWindow(BoxWnd::kFullName), nullptr);

    EXPECT_EQ(app.Run([] {
        driver::ChooseMenuEntry(gui::Instance<TestWnd>(), gui::StandardCommand::Quit);
    }),
              0);
    EXPECT_NE(gui::FindOpenWindow(TestWnd::kFullName), nullptr);
}

TEST_F(ApplicationTest, AFailedStartUpEndsTheLoop) {
    const int code =
        gui::Application::Current()->Run([] { throw std::runtime_error("no first window"); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes().front().text.find("no first window"), std::string::npos);
}

}  // namespace
}  // namespace layertest
