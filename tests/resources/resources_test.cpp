#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resources/help_text.h"
#include "resources/version.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

fs::path SourcePath(std::string_view relative) {
    return fs::path(VELMORA_SOURCE_DIR) / relative;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Byte(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data.at(at));
}
std::uint32_t Le16(std::string_view data, std::size_t at) {
    return Byte(data, at) | Byte(data, at + 1) << 8;
}
std::uint32_t Le32(std::string_view data, std::size_t at) {
    return Le16(data, at) | Le16(data, at + 2) << 16;
}
std::uint32_t Be32(std::string_view data, std::size_t at) {
    return Byte(data, at) << 24 | Byte(data, at + 1) << 16 | Byte(data, at + 2) << 8 |
           Byte(data, at + 3);
}

struct PngHeader {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t colourType;  // 6: RGB with alpha
};

std::optional<PngHeader> ReadPngHeader(std::string_view data) {
    if (data.size() < 33 || !data.starts_with(kPngSignature) || data.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return PngHeader{Be32(data, 16), Be32(data, 20), Byte(data, 25)};
}

std::vector<std::string_view> SplitCrLf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 2;
    }
}

// The length of the UTF-8 sequence that a lead byte opens; 0 for a byte that cannot lead one.
std::size_t SequenceLength(std::uint32_t lead) {
    if (lead < 0x80) return 1;
    if (lead >> 5 == 0x6) return 2;
    if (lead >> 4 == 0xE) return 3;
    if (lead >> 3 == 0x1E) return 4;
    return 0;
}

// Gives the number of code points, or nothing if the text is not well-formed UTF-8.
std::optional<std::size_t> CountUtf8(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t length = SequenceLength(Byte(text, i));
        if (length == 0 || i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            if (Byte(text, i + k) >> 6 != 0x2) return std::nullopt;
        }
        i += length;
    }
    return count;
}

std::string EnDashes(std::size_t count) {
    std::string dashes;
    for (std::size_t i = 0; i < count; ++i) dashes += "\xE2\x80\x93";  // U+2013
    return dashes;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text of a VALUE line of a version resource, with \xHHHH escapes turned into UTF-8.
std::optional<std::string> RcValue(std::string_view rc, std::string_view name) {
    const std::string key = "VALUE \"" + std::string(name) + "\", ";
    std::size_t at = rc.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    at += key.size();
    if (at < rc.size() && rc[at] == 'L') ++at;
    if (at >= rc.size() || rc[at] != '"') return std::nullopt;
    std::string value;
    for (++at; at < rc.size() && rc[at] != '"'; ++at) {
        if (rc[at] == '\\' && at + 1 < rc.size() && rc[at + 1] == 'x') {
            std::size_t digits = 0;
            std::uint32_t cp = 0;
            while (digits < 4 && at + 2 + digits < rc.size() &&
                   std::isxdigit(static_cast<unsigned char>(rc[at + 2 + digits]))) {
                const char c = static_cast<char>(
                    std::tolower(static_cast<unsigned char>(rc[at + 2 + digits])));
                cp = cp * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
                ++digits;
            }
            AppendUtf8(value, cp);
            at += 1 + digits;
        } else {
            value += rc[at];
        }
    }
    return value;
}

TEST(HelpText, EmbeddedTextIsTheFileByteForByte) {
    EXPECT_EQ(velmora::HelpText(), ReadFile(SourcePath("resources/help.txt")));
}

TEST(HelpText, IsUtf8WithCrLfBetweenLinesAndNoTabs) {
    const std::string_view text = velmora::HelpText();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    EXPECT_EQ(SplitCrLf(text).size(), 26u);
    EXPECT_FALSE(text.ends_with("\r\n"));
    EXPECT_EQ(text.find('\t'), std::string_view::npos);
    const auto characters = CountUtf8(text);
    ASSERT_TRUE(characters.has_value()) << "not well-formed UTF-8";
    // About 3,900 characters: a paragraph lost or doubled shows here.
    EXPECT_GT(*characters, 3600u);
    EXPECT_LT(*characters, 4200u);
}

TEST(HelpText, FollowsTheOutlineLineByLine) {
    const auto lines = SplitCrLf(velmora::HelpText());
    ASSERT_EQ(lines.size(), 26u);
    const std::set<std::size_t> empty = {2, 4, 6, 8, 10, 11, 14, 16, 18, 20, 23, 25};
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        EXPECT_EQ(lines[n - 1].empty(), empty.contains(n)) << "line " << n;
    }
    EXPECT_EQ(lines[0], "Velmora");
    EXPECT_EQ(lines[11], "References");
    EXPECT_EQ(lines[20], EnDashes(75));
    EXPECT_TRUE(lines[23].starts_with("Reference as:"));

    const std::string_view example = lines[4];
    for (std::string_view number : {".44", " 9 ", " 13 ", ".57"}) {
        EXPECT_NE(example.find(number), std::string_view::npos) << number;
    }
    EXPECT_EQ(example.find(".58"), std::string_view::npos);
    EXPECT_NE(lines[6].find("IQ scores above 90"), std::string_view::npos);
    for (std::size_t n : {3, 22, 24, 26}) {
        EXPECT_NE(lines[n - 1].find("Velmora"), std::string_view::npos) << "line " << n;
    }
}

TEST(Pictures, HaveTwiceTheirCanvasSizesAndLieBesideTheProgram) {
    struct Case {
        std::string_view name;
        std::uint32_t width, height;  // of the canvas, in logical pixels
    };
    // Twice the canvas's size: sharp up to 200 % scaling, scaled down smoothly at 100 %.
    for (const Case& c : {Case{"VelmoraTitle.png", 493, 85}, Case{"compute.png", 120, 40},
                          Case{"info.png", 120, 48}, Case{"clear.png", 120, 48},
                          Case{"VelmoraTitle2.png", 296, 183}}) {
        SCOPED_TRACE(c.name);
        const std::string data = ReadFile(SourcePath("resources/pictures") / c.name);
        const auto header = ReadPngHeader(data);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->width, 2 * c.width);
        EXPECT_EQ(header->height, 2 * c.height);
        EXPECT_EQ(ReadFile(fs::path(VELMORA_PICTURE_DIR) / c.name), data);
    }
}

TEST(Icons, DesktopIconsHaveTheirSizesAndAlpha) {
    for (std::uint32_t size : {16, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const auto header = ReadPngHeader(
            ReadFile(SourcePath("resources/icons/hicolor") / dir / "apps/velmora.png"));
        ASSERT_TRUE(header.has_value()) << dir;
        EXPECT_EQ(header->width, size);
        EXPECT_EQ(header->height, size);
        EXPECT_EQ(header->colourType, 6u) << dir;
    }
}

// Every image of the Windows icon must be a bitmap (BITMAPINFOHEADER, then the colour table, the
// pixels and the one-bit mask), never PNG, in the order and depths that the program declares.
TEST(Icons, WindowsIconHoldsSevenBitmapsInOrder) {
    const std::string ico = ReadFile(SourcePath("resources/icons/velmora.ico"));
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u);  // icon, not cursor
    ASSERT_EQ(Le16(ico, 4), 7u);
    ASSERT_GE(ico.size(), 6u + 7 * 16);

    struct Image {
        std::uint32_t size, bits;
    };
    const Image expected[] = {{48, 8}, {32, 8}, {16, 8}, {256, 32}, {48, 32}, {32, 32}, {16, 32}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const auto [size, bits] = expected[i];
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(Byte(ico, entry) == 0 ? 256 : Byte(ico, entry), size);
        EXPECT_EQ(Byte(ico, entry + 1) == 0 ? 256 : Byte(ico, entry + 1), size);
        EXPECT_EQ(Le16(ico, entry + 6), bits);
        const std::uint32_t length = Le32(ico, entry + 8);
        const std::uint32_t offset = Le32(ico, entry + 12);
        ASSERT_LE(std::size_t{offset} + length, ico.size());
        const std::string_view image = std::string_view(ico).substr(offset, length);

        ASSERT_FALSE(image.starts_with(kPngSignature));
        ASSERT_GE(image.size(), 40u);
        EXPECT_EQ(Le32(image, 0), 40u);       // BITMAPINFOHEADER
        EXPECT_EQ(Le32(image, 4), size);      // width
        EXPECT_EQ(Le32(image, 8), 2 * size);  // height of the pixels and the mask together
        EXPECT_EQ(Le16(image, 14), bits);     // bits per pixel
        EXPECT_EQ(Le32(image, 16), 0u);       // BI_RGB: uncompressed
        const std::uint32_t colours = bits <= 8 ? 1u << bits : 0u;
        const std::uint32_t pixelRow = (size * bits + 31) / 32 * 4;
        const std::uint32_t maskRow = (size + 31) / 32 * 4;
        EXPECT_EQ(image.size(), 40 + 4 * colours + size * (pixelRow + maskRow));
    }
}

// The text between `open` and the next `close` after it.
std::optional<std::string_view> Between(std::string_view text, std::string_view open,
                                        std::string_view close) {
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(close, from);
    if (end == std::string_view::npos) return std::nullopt;
    return text.substr(from, end - from);
}

TEST(Version, NumbersAndTextsAgree) {
    using namespace velmora;
    const std::string major = std::to_string(kVersionMajor);
    const std::string minor = std::to_string(kVersionMinor);
    EXPECT_EQ(kShortVersion, major + "." + minor);
    EXPECT_EQ(kFileVersion, major + "." + minor + "." + std::to_string(kVersionBug) + "." +
                                std::to_string(kNonReleaseVersion));
    for (std::string_view text : {kProductName, kDesktopId, kCompanyName, kPictureFolder}) {
        EXPECT_FALSE(text.empty());
    }
    EXPECT_NE(kLongVersion.find(kCompanyName), std::string_view::npos);
}

// The stage codes' names as the version resource writes them.
constexpr std::array<std::string_view, 4> kStageNames = {"Development", "Alpha", "Beta", "Final"};

// The resource script, as configured for the build, states what the program's own header does.
TEST(Version, WindowsResourceRepeatsTheProgramsTexts) {
    using namespace velmora;
    const std::string rc = ReadFile(VELMORA_RC);
    const std::string exe = std::string(kProductName) + ".exe";
    const struct {
        std::string_view name;
        std::string value;
    } cases[] = {
        {"LongVersion", std::string(kLongVersion)},
        {"CompanyName", std::string(kCompanyName)},
        {"LegalCopyright", std::string(kCompanyName)},
        {"ProductName", std::string(kProductName)},
        {"FileDescription", std::string(kProductName)},
        {"PackageInfo", std::string(kProductName)},
        {"ProductVersion", std::string(kShortVersion)},
        {"FileVersion", std::string(kFileVersion)},
        {"OriginalFilename", exe},
        {"InternalName", ""},
        {"Release", std::string(kStageNames.at(static_cast<std::size_t>(kStageCode)))},
    };
    for (const auto& c : cases) EXPECT_EQ(RcValue(rc, c.name), c.value) << c.name;

    std::string numbers = std::string(kFileVersion);
    std::replace(numbers.begin(), numbers.end(), '.', ',');
    EXPECT_EQ(Between(rc, "\nFILEVERSION ", "\n"), numbers);
    EXPECT_EQ(Between(rc, "\nPRODUCTVERSION ", "\n"), numbers);

    const std::string manifest = ReadFile(VELMORA_MANIFEST);
    const auto identity = Between(manifest, "<assemblyIdentity type=\"win32\" name=", "/>");
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(Between(*identity, "\"", "\""), exe);
    EXPECT_EQ(Between(*identity, "version=\"", "\""), kFileVersion);
}

// The desktop entry, the metainfo and the icons that go with them are named after the desktop id,
// and refer to one another by it.
TEST(DesktopId, NamesTheDesktopFilesAndTheirReferences) {
    using namespace velmora;
    const fs::path entry = VELMORA_DESKTOP_ENTRY;
    const fs::path metainfo = VELMORA_METAINFO;
    EXPECT_EQ(entry.filename(), std::string(kDesktopId) + ".desktop");
    EXPECT_EQ(metainfo.filename(), std::string(kDesktopId) + ".metainfo.xml");

    const std::string desktop = ReadFile(entry);
    EXPECT_EQ(Between(desktop, "\nIcon=", "\n"), kDesktopId);
    EXPECT_EQ(Between(desktop, "\nName=", "\n"), kProductName);

    const std::string xml = ReadFile(metainfo);
    EXPECT_EQ(Between(xml, "<id>", "</id>"), kDesktopId);
    EXPECT_EQ(Between(xml, "<launchable type=\"desktop-id\">", "</launchable>"),
              std::string(kDesktopId) + ".desktop");
    EXPECT_EQ(Between(xml, "<release version=\"", "\""), kShortVersion);
}

}  // namespace
