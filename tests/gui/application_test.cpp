// Timers, pictures, message boxes, the report of unhandled errors and the event loop's end.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// A PNG's signature and header chunk, of that size, with nothing decodable after them.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t value : {width, height}) {
        for (const int shift : {24, 16, 8, 0}) png += static_cast<char>((value >> shift) & 0xFF);
    }
    png += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');  // 8-bit RGB; CRC
    return png + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

TEST_F(ApplicationTest, PicturesOfAbsurdSizeAreRefusedBeforeDecoding) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder = fs::temp_directory_path() / ("velmora-sizes-" + std::to_string(stamp));
    fs::create_directories(folder);
    std::ofstream(folder / "huge.png", std::ios::binary) << PngHeader(5600, 5600);
    std::ofstream(folder / "wide.png", std::ios::binary) << PngHeader(4097, 10);
    std::ofstream(folder / "many.png", std::ios::binary) << PngHeader(1025, 1024);
    std::ofstream(folder / "limit.png", std::ios::binary) << PngHeader(1024, 1024);
    std::ofstream(folder / "heavy.png", std::ios::binary)
        << PngHeader(10, 10) << std::string(5 << 20, '\0');
    gui::Application& app = *gui::Application::Current();
    app.SetPictureFolders({Utf8(folder)});

    ::testing::internal::CaptureStderr();
    const int reads = driver::PictureFileReads();
    for (const char* name : {"huge.png", "wide.png", "many.png"}) {
        EXPECT_FALSE(gui::LookupPicture(name)) << name;
    }
    // A file too large to be one of the program's pictures is not even read.
    EXPECT_FALSE(gui::LookupPicture("heavy.png"));
    EXPECT_EQ(driver::PictureFileReads(), reads + 3);
    EXPECT_EQ(gui::LookupPicture("limit.png").Width(), 1024);
    EXPECT_FALSE(gui::LookupPicture("huge.png"));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("picture huge.png refused: 5600 x 5600 pixels"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("picture heavy.png refused: "), std::string::npos) << errors;
    // One line for each file, however often it is asked for.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 4) << errors;
    app.SetPictureFolders({});
    fs::remove_all(folder);
}

TEST_F(ApplicationTest, APictureIsDecodedAtTheSizeItIsShown) {
    gui::Application& app = *gui::Application::Current();
    app.SetPictureFolders({Utf8(VELMORA_PICTURE_DIR)});
    const gui::Picture title = gui::LookupPicture("VelmoraTitle.png");  // 986 x 170
    const gui::Picture button = gui::LookupPicture("compute.png");      // 240 x 80
    app.SetPictureFolders({});
    ASSERT_TRUE(title && button);

    TestWnd& w = gui::Instance<TestWnd>();
    const double scale = driver::ScaleFactor(w);
    const auto device = [scale](int logical, int own) {
        return std::min(static_cast<int>(std::lround(logical * scale)), own);
    };
    EXPECT_EQ(driver::DecodedBackdrop(w.Picture()), (gui::Size{}));
    // The canvas is 200 x 80: the picture's pixels are decoded at the canvas's device pixels
    // only, and never beyond the file's own on either side.
    w.Picture().SetBackdrop(title);
    EXPECT_EQ(driver::DecodedBackdrop(w.Picture()), (gui::Size{device(200, 986), device(80, 170)}));
    w.Picture().SetBackdrop(button);
    EXPECT_EQ(driver::DecodedBackdrop(w.Picture()), (gui::Size{device(200, 240), device(80, 80)}));
    w.Picture().SetBackdrop({});
    EXPECT_EQ(driver::DecodedBackdrop(w.Picture()), (gui::Size{}));
}

TEST_F(ApplicationTest, MessageBox) {
    gui::ShowMessageBox("Rule text\r\nsecond line");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes().front().text, "Rule text\r\nsecond line");
    EXPECT_EQ(boxes.Boxes().front().icon, gui::BoxIcon::Warning);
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
    EXPECT_EQ(boxes.Boxes().front().icon, gui::BoxIcon::Error);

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
