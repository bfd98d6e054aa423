// The pictures as built, except compute.png, in a folder of the test's own.

#include <chrono>
#include <filesystem>
#include <string>

#include "app/velmora.h"
#include "program_test.h"
#include "ui/control_wnd.h"
#include "ui/pictures.h"

namespace velmora {
namespace {

namespace driver = gui::testing;
namespace fs = std::filesystem;

class MissingPictureTest : public test::ProgramTest {
  protected:
    static void SetUpTestSuite() {
        if (folder().empty()) {
            const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
            folder() = fs::temp_directory_path() / ("velmora-pictures-" + std::to_string(stamp));
        }
        fs::create_directories(folder());
        for (const char* name :
             {"VelmoraTitle.png", "info.png", "clear.png", "VelmoraTitle2.png"}) {
            fs::copy_file(built() / name, folder() / name, fs::copy_options::overwrite_existing);
        }
        const std::u8string utf8 = folder().u8string();
        gui::Application::Current()->SetPictureFolders(
            {std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size())});
    }
    static void TearDownTestSuite() { fs::remove_all(folder()); }

    static fs::path& folder() {
        static fs::path path;
        return path;
    }
    static fs::path built() { return fs::path(VELMORA_PICTURE_DIR); }
};

// First, while no picture has been found yet.
TEST_F(MissingPictureTest, AMissingPicturesFolderIsNamedOnceOnStandardError) {
    const fs::path missing = folder() / "nowhere";
    const std::u8string utf8 = missing.u8string();
    gui::Application::Current()->SetPictureFolders(
        {std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size())});
    ::testing::internal::CaptureStderr();
    ControlWnd();
    EXPECT_TRUE(driver::CloseAllWindows());
    ControlWnd();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
              "Velmora: no pictures: the pictures folder " + missing.string() + " was not found\n");
    EXPECT_FALSE(ControlWnd().Canvas1().Backdrop());
    EXPECT_TRUE(driver::CloseAllWindows());
    SetUpTestSuite();
}

TEST_F(MissingPictureTest, AMissingPictureLeavesAWorkingBlankButton) {
    class ControlWnd& window = ControlWnd();
    EXPECT_FALSE(window.ComputeCanvas().Backdrop());
    EXPECT_TRUE(window.HelpCanvas().Backdrop());
    EXPECT_TRUE(window.Canvas1().Backdrop());
    EXPECT_EQ(driver::Geometry(window.ComputeCanvas()), (driver::Rect{20, 412, 120, 40}));
    driver::Click(window.ComputeCanvas(), 60, 20);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(MissingPictureTest, APictureThatAppearsLaterIsPickedUpByTheNextWindow) {
    EXPECT_FALSE(compute());
    fs::copy_file(built() / "compute.png", folder() / "compute.png");
    class ControlWnd& window = ControlWnd();
    EXPECT_TRUE(window.ComputeCanvas().Backdrop());
    const int reads = driver::PictureFileReads();
    EXPECT_EQ(compute(), window.ComputeCanvas().Backdrop());
    EXPECT_EQ(driver::PictureFileReads(), reads);
}

}  // namespace
}  // namespace velmora
