// What the Win32 backend itself decides: layout at another dpi, fonts, colours, drawing, the
// native menu and its accelerator table, the edit control's own paste paths and what a screen
// reader learns of a picture-button.

#include <windows.h>

#include <imm.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "gui/picture.h"
#include "gui/win32/controls.h"
#include "layer_support.h"

namespace layertest {
namespace {

namespace driver = gui::testing;
using gui::win32::NativeOf;
using Win32InternalsTest = LayerTest;

HWND Hwnd(gui::Control& control) {
    return NativeOf(control).Hwnd();
}

HWND Hwnd(gui::Window& window) {
    return NativeOf(window).Hwnd();
}

RECT DeviceRect(HWND hwnd) {
    RECT area;
    GetWindowRect(hwnd, &area);
    MapWindowPoints(nullptr, GetAncestor(hwnd, GA_ROOT), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The window's pixels as it has drawn them.
struct Pixels {
    explicit Pixels(HWND window) {
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        driver::ProcessEvents();
        dc = GetDC(window);
        owner = window;
    }
    ~Pixels() { ReleaseDC(owner, dc); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    HDC dc = nullptr;
    HWND owner = nullptr;
};

// Only the dpi functions of an older Windows while it lives; all of them again afterwards.
struct DpiFunctionsOf {
    explicit DpiFunctionsOf(gui::win32::DpiLevel level) { gui::win32::LimitDpiFunctions(level); }
    ~DpiFunctionsOf() { gui::win32::LimitDpiFunctions(gui::win32::DpiLevel::Windows10); }
    DpiFunctionsOf(const DpiFunctionsOf&) = delete;
    DpiFunctionsOf& operator=(const DpiFunctionsOf&) = delete;
};

constexpr gui::win32::DpiLevel kDpiLevels[] = {gui::win32::DpiLevel::Windows10,
                                               gui::win32::DpiLevel::Windows8_1,
                                               gui::win32::DpiLevel::Windows7};

// Also where Windows lacks the dpi functions of Windows 10 (8.1) or any per-monitor dpi (7).
TEST_F(Win32InternalsTest, AnotherDpiScalesLayoutFontsAndWindowAndComesBack) {
    for (const gui::win32::DpiLevel level : kDpiLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        const DpiFunctionsOf functions(level);
        TestWnd& w = gui::Instance<TestWnd>();
        const HWND top = Hwnd(w);
        EXPECT_EQ(NativeOf(w).Dpi(), 96u);
        for (const UINT dpi : {192u, 144u, 96u}) {
            SCOPED_TRACE(dpi);
            RECT suggested;
            GetWindowRect(top, &suggested);
            SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            const RECT field = DeviceRect(Hwnd(w.AFld()));
            EXPECT_EQ(field.left, MulDiv(20, dpi, 96));
            EXPECT_EQ(field.right - field.left, MulDiv(80, dpi, 96));
            EXPECT_EQ(field.bottom - field.top, MulDiv(22, dpi, 96));
            EXPECT_EQ(FontOf(Hwnd(w.AFld())).lfHeight, -MulDiv(12, dpi, 96));
            EXPECT_EQ(FontOf(Hwnd(w.Caption())).lfHeight, -MulDiv(10, dpi, 96));
            RECT client;
            GetClientRect(top, &client);
            EXPECT_EQ(client.right, MulDiv(400, dpi, 96));
            EXPECT_EQ(client.bottom, MulDiv(300, dpi, 96));
            // Under its initial parent the credit line keeps its place in content coordinates.
            EXPECT_EQ(DeviceRect(Hwnd(w.Credit())).top, MulDiv(210, dpi, 96));
            // The layer's own view stays in 96-dpi pixels.
            EXPECT_EQ(driver::Geometry(w.AFld()), (driver::Rect{20, 60, 80, 22}));
        }
        EXPECT_TRUE(driver::CloseAllWindows());
    }
}

TEST_F(Win32InternalsTest, OlderWindowsGiveTheSameMessageFontAndFrame) {
    const auto frame = [] {
        RECT rect{0, 0, 400, 300};
        gui::win32::AdjustFrame(rect, WS_OVERLAPPEDWINDOW, true, 0, 96);
        return std::tuple(rect.left, rect.top, rect.right, rect.bottom);
    };
    const auto newest = frame();
    std::vector<LOGFONTW> fonts;
    for (const UINT dpi : {96u, 144u, 192u}) fonts.push_back(gui::win32::MessageFont(dpi));
    EXPECT_EQ(fonts[2].lfHeight, 2 * fonts[0].lfHeight);
    for (const gui::win32::DpiLevel level : kDpiLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        const DpiFunctionsOf functions(level);
        EXPECT_EQ(frame(), newest);
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const LOGFONTW font = gui::win32::MessageFont(static_cast<UINT>(96 + 48 * i));
            EXPECT_STREQ(font.lfFaceName, fonts[i].lfFaceName);
            EXPECT_EQ(font.lfHeight, fonts[i].lfHeight);
        }
    }
}

TEST_F(Win32InternalsTest, FieldsUseTheMessageFontAndHoldALineOfIt) {
    TestWnd& w = gui::Instance<TestWnd>();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const HWND field = Hwnd(w.AFld());
    const LOGFONTW font = FontOf(field);
    EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName);
    EXPECT_EQ(font.lfHeight, -12);

    HDC dc = GetDC(field);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)));
    TEXTMETRICW text;
    GetTextMetricsW(dc, &text);
    SelectObject(dc, previous);
    ReleaseDC(field, dc);
    RECT client;
    GetClientRect(field, &client);
    EXPECT_LE(text.tmHeight, client.bottom);
}

TEST_F(Win32InternalsTest, ACaptionStoredDisabledIsDrawnInItsColour) {
    TestWnd& w = gui::Instance<TestWnd>();
    EXPECT_TRUE(IsWindowEnabled(Hwnd(w.Caption())));
    const Pixels pixels(Hwnd(w));
    const RECT caption = DeviceRect(Hwnd(w.Caption()));
    int navy = 0;
    int grey = 0;
    const COLORREF disabled = GetSysColor(COLOR_GRAYTEXT);
    for (int y = caption.top; y < caption.bottom; ++y) {
        for (int x = caption.left; x < caption.right; ++x) {
            const COLORREF pixel = pixels.At(x, y);
            navy += pixel == RGB(0, 0, 0x80);
            grey += pixel == disabled;
        }
    }
    EXPECT_GT(navy, 20);
    EXPECT_EQ(grey, 0);
}

TEST_F(Win32InternalsTest, ACanvasDrawsItsBackdropScaledToItsSize) {
    gui::Application::Current()->SetPictureFolders({VELMORA_PICTURE_DIR});
    const gui::Picture picture = gui::LookupPicture("compute.png");
    gui::Application::Current()->SetPictureFolders({});
    ASSERT_TRUE(picture);
    // The picture's own pixels, decoded whole as the backend decodes them.
    const gui::win32::Image decoded =
        gui::win32::DecodeImage(*picture.Data(), {picture.Width(), picture.Height()});
    ASSERT_EQ(decoded.pixels.size(), static_cast<std::size_t>(decoded.width) * decoded.height);
    const std::vector<std::uint32_t>& sourcePixels = decoded.pixels;

    TestWnd& w = gui::Instance<TestWnd>();
    w.Picture().SetBackdrop(picture);
    const Pixels pixels(Hwnd(w));
    const RECT canvas = DeviceRect(Hwnd(w.Picture()));
    const int width = canvas.right - canvas.left;
    const int height = canvas.bottom - canvas.top;
    ASSERT_NE(width, decoded.width);  // scaled
    // Each upper quarter of the canvas shows the same colours, on average, as that quarter of the
    // picture over the window's white (the credit line lies over the lower half).
    for (int quarter = 0; quarter < 2; ++quarter) {
        SCOPED_TRACE(quarter);
        const int qx = quarter % 2;
        const int qy = quarter / 2;
        std::array<double, 3> drawn{};
        std::array<double, 3> source{};
        int count = 0;
        for (int y = qy * height / 2; y < (qy + 1) * height / 2; ++y) {
            for (int x = qx * width / 2; x < (qx + 1) * width / 2; ++x) {
                const COLORREF pixel = pixels.At(canvas.left + x, canvas.top + y);
                drawn[0] += GetRValue(pixel);
                drawn[1] += GetGValue(pixel);
                drawn[2] += GetBValue(pixel);
                ++count;
            }
        }
        int sourceCount = 0;
        for (int y = qy * decoded.height / 2; y < (qy + 1) * decoded.height / 2; ++y) {
            for (int x = qx * decoded.width / 2; x < (qx + 1) * decoded.width / 2; ++x) {
                const std::uint32_t p =
                    sourcePixels[static_cast<std::size_t>(y) * decoded.width + x];
                const double alpha = (p >> 24) / 255.0;
                // Premultiplied BGRA over white.
                source[0] += ((p >> 16) & 0xFF) + 255 * (1 - alpha);
                source[1] += ((p >> 8) & 0xFF) + 255 * (1 - alpha);
                source[2] += (p & 0xFF) + 255 * (1 - alpha);
                ++sourceCount;
            }
        }
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(drawn[c] / count, source[c] / sourceCount, 12.0) << "channel " << c;
        }
    }
}

TEST_F(Win32InternalsTest, TheMenuShowsItsShortcutsAndTheAcceleratorTableHoldsThem) {
    TestWnd& w = gui::Instance<TestWnd>();
    const HMENU bar = GetMenu(Hwnd(w));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    wchar_t text[64];
    GetMenuStringW(bar, 1, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Edit");
    const HMENU edit = GetSubMenu(bar, 1);
    ASSERT_EQ(GetMenuItemCount(edit), 8);
    GetMenuStringW(edit, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Undo\tCtrl+Z");
    GetMenuStringW(edit, 5, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Delete");
    EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));

    const HACCEL table = NativeOf(w).Accelerators();
    ASSERT_NE(table, nullptr);
    std::array<ACCEL, 16> keys{};
    const int count = CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    std::wstring chords;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(keys[static_cast<std::size_t>(i)].fVirt, FVIRTKEY | FCONTROL);
        chords += static_cast<wchar_t>(keys[static_cast<std::size_t>(i)].key);
    }
    EXPECT_EQ(chords, L"ZXCVA");
}

TEST_F(Win32InternalsTest, PastesFromTheContextMenuAndFromOtherProgramsGoThroughThePasteRule) {
    TestWnd& w = gui::Instance<TestWnd>();
    const HWND field = Hwnd(w.AFld());
    for (const bool contextMenu : {true, false}) {
        SCOPED_TRACE(contextMenu ? "context menu" : "WM_PASTE");
        for (const auto& [clipboard, shown, beeps] :
             {std::tuple{"12a4", "", 1}, {"123456789", "", 1}, {" 12.5 ", "12.5", 0}}) {
            SCOPED_TRACE(clipboard);
            w.AFld().SetText("");
            w.AFld().SetFocus();
            driver::SetClipboardText(clipboard);
            const int before = driver::BeepCount();
            if (contextMenu) {
                // The menu's own loop takes the P of "&Paste" from the queue.
                PostMessageW(field, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(field),
                             MAKELPARAM(-1, -1));
                PostMessageW(field, WM_KEYDOWN, 'P', 1);
                PostMessageW(field, WM_KEYUP, 'P', 0xC0000001);
                driver::ProcessEvents();
            } else {
                SendMessageW(field, WM_PASTE, 0, 0);
            }
            EXPECT_EQ(w.AFld().Text(), shown);
            EXPECT_EQ(driver::BeepCount() - before, beeps);
        }
    }
}

// An input method's result goes into a field whole, through the paste rule, as a paste does: not
// a character at a time through the key handler, which would take the part that fits and beep at
// the rest. Needs an input method context, which Wine gives a program on an X display only.
TEST_F(Win32InternalsTest, AnInputMethodCommitsThroughThePasteRule) {
    TestWnd& w = gui::Instance<TestWnd>();
    const struct {
        const char* field;
        const char* before;
        const wchar_t* commit;
        const char* after;
        int beeps;
    } cases[] = {
        {"BFld", "12345", L"678", "12345", 1},  // more than the room left
        {"BFld", "12345", L"67", "1234567", 0},
        {"AFld", "1", L"2-3", "1", 1},  // a character the field's filter refuses
        {"AFld", "1", L"2.5", "12.5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.before + "'");
        gui::TextField& field = w.Get<gui::TextField>(c.field);
        field.SetText(c.before);
        driver::TypeText(field, "");
        const HWND hwnd = Hwnd(field);
        const HIMC context = ImmGetContext(hwnd);
        ASSERT_NE(context, nullptr) << "no input method without a display";
        const int before = driver::BeepCount();
        std::wstring commit = c.commit;
        ImmSetCompositionStringW(context, SCS_SETSTR, commit.data(),
                                 static_cast<DWORD>(commit.size() * sizeof(wchar_t)), nullptr, 0);
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(hwnd, context);
        driver::ProcessEvents();
        EXPECT_EQ(field.Text(), c.after);
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
}

// A window like the help window: a wrapping text area of a few kilobytes from its table.
class LongTextWnd : public gui::Window {
  public:
    static constexpr std::string_view kFullName = "LongTextWnd.LongTextWnd";
    LongTextWnd() : Window(kFullName) {}

  protected:
    void Layout() override { ApplyProperties(gui::WindowProps{.width = 550, .height = 500}); }
    void CreateControls() override {
        static const std::string text = [] {
            std::string paragraphs;
            for (int i = 0; i < 20; ++i) {
                for (int word = 0; word < 30; ++word) paragraphs += "paragraph ";
                paragraphs += "\r\n";
            }
            return paragraphs;
        }();
        AddTextArea("Text").ApplyProperties(
            {.width = 550, .height = 500, .text = text, .hasVerticalScrollbar = true});
    }
};

// What the heaps of the process hold: the program's and those of the system's libraries.
std::size_t HeapInUse() {
    std::array<HANDLE, 64> heaps{};
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    std::size_t bytes = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

TEST_F(Win32InternalsTest, AWindowWithALongTextLeavesNothingBehind) {
    const auto cycle = [] {
        gui::Instance<LongTextWnd>();
        driver::ProcessEvents();
        EXPECT_TRUE(driver::CloseAllWindows());
    };
    for (int i = 0; i < 5; ++i) cycle();
    const std::size_t before = HeapInUse();
    constexpr int kCycles = 20;
    for (int i = 0; i < kCycles; ++i) cycle();
    // Under a kilobyte a window; the text's layout and word breaks would be tens of kilobytes.
    EXPECT_LT(HeapInUse(), before + kCycles * 1024);
}

TEST_F(Win32InternalsTest, TheHelpAreaWrapsAndScrollsDown) {
    BoxWnd& box = gui::Instance<BoxWnd>();
    const LONG_PTR text = GetWindowLongPtrW(Hwnd(box.Text()), GWL_STYLE);
    EXPECT_NE(text & ES_MULTILINE, 0);
    EXPECT_EQ(text & ES_AUTOHSCROLL, 0);  // wraps at its width
    const LONG_PTR notes = GetWindowLongPtrW(Hwnd(gui::Instance<TestWnd>().Notes()), GWL_STYLE);
    EXPECT_NE(notes & WS_VSCROLL, 0);
    EXPECT_EQ(GetWindowLongPtrW(Hwnd(box), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);
}

}  // namespace
}  // namespace layertest
