#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/core/record.h"
#include "gui/core/state.h"
#include "gui/core/text.h"
#include "gui/picture.h"

namespace gui {

namespace core {

namespace {

// Names are fixed by the program; one that could leave the picture folder is refused outright.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// Paths are UTF-8 strings here. The file system library and C++'s streams are left out on
// purpose: they would add their own code to every start-up, where C's streams are in the C
// library the toolkit has loaded already.

// Paths are written with the platform's separator, so that a message names a folder as its
// users write it.
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A picture folder as given (absolute) or relative to the program's own folder, with "x/.."
// steps taken out so that a message names the folder plainly.
std::string FolderPath(const std::string& programFolder, const std::string& folder) {
    const bool absolute = (!folder.empty() && (folder[0] == '/' || folder[0] == '\\')) ||
                          (folder.size() > 1 && folder[1] == ':');
    const std::string joined = absolute ? folder : programFolder + kSeparator + folder;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find_first_of("/\\", start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == ".." && !parts.empty() && !parts.back().empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (part != "." && !(part.empty() && !parts.empty())) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) path += kSeparator;
        path += parts[i];
    }
    return path.empty() ? std::string(1, kSeparator) : path;
}

#ifdef _WIN32
using Stat = struct _stat64;
int StatOf(const std::string& path, Stat& info) {
    return _wstat64(Utf16(path).c_str(), &info);
}
constexpr auto kFileBit = _S_IFREG;
constexpr auto kFolderBit = _S_IFDIR;
#else
using Stat = struct stat;
int StatOf(const std::string& path, Stat& info) {
    return ::stat(path.c_str(), &info);
}
constexpr auto kFileBit = S_IFREG;
constexpr auto kFolderBit = S_IFDIR;
#endif

bool Is(const std::string& path, unsigned bit) {
    Stat info{};
    return StatOf(path, info) == 0 && (info.st_mode & S_IFMT) == bit;
}

// Whether the file at path (which exists) has exactly that name: Windows' file systems ignore
// letter case, so there the name is compared as the folder stores it.
bool HasExactName(const std::string& path, std::string_view fileName) {
#ifdef _WIN32
    struct _wfinddata64_t found;
    const intptr_t search = _wfindfirst64(Utf16(path).c_str(), &found);
    if (search == -1) return false;
    _findclose(search);
    return found.name == Utf16(fileName);
#else
    static_cast<void>(path);
    static_cast<void>(fileName);
    return true;
#endif
}

// At most limit + 1 bytes of the file, so that a file that grew past the limit is seen as such.
std::optional<std::vector<unsigned char>> ReadFile(const std::string& path, std::size_t limit) {
#ifdef _WIN32
    std::FILE* file = _wfopen(Utf16(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char chunk[16384];
    std::size_t got = 0;
    while (bytes.size() <= limit && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

std::uint32_t BigEndian32(std::span<const unsigned char> bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Why a file is no picture, or nothing when its header is a sound PNG header of a size the
// layer takes.
struct Header {
    int width = 0;
    int height = 0;
    std::optional<std::string> refused;
};

// The PNG signature and the IHDR chunk that must follow it: enough to know the picture's size
// before anything is decoded.
Header ReadHeader(std::span<const unsigned char> bytes) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
    static constexpr std::string_view kIhdr = "IHDR";
    Header header;
    if (bytes.size() < 33 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
        BigEndian32(bytes.subspan(8)) != 13 ||
        !std::equal(kIhdr.begin(), kIhdr.end(), bytes.begin() + 12)) {
        header.refused = "not a PNG file";
        return header;
    }
    const std::uint32_t width = BigEndian32(bytes.subspan(16));
    const std::uint32_t height = BigEndian32(bytes.subspan(20));
    const unsigned depth = bytes[24];
    const unsigned colour = bytes[25];
    const bool depthFits =
        (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
        (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
        ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
    if (width == 0 || height == 0 || !depthFits || bytes[26] != 0 || bytes[27] != 0 ||
        bytes[28] > 1) {
        header.refused = "not a sound PNG file";
        return header;
    }
    if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(kMaxPictureSide) ||
        std::uint64_t{width} * height > static_cast<std::uint64_t>(kMaxPicturePixels)) {
        header.refused = std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, more than a picture may have (" +
                         std::to_string(kMaxPictureSide) + " a side, " +
                         std::to_string(kMaxPicturePixels) + " in all)";
        return header;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return header;
}

void Report(const AppState& app, const std::string& line) {
    WriteError(app.Title() + ": " + line);
}

// One line per file name for the whole run, so that a window built again says nothing new.
void ReportPicture(AppState& app, std::string_view fileName, const std::string& what) {
    auto& reported = app.picturesReported;
    if (std::find(reported.begin(), reported.end(), fileName) != reported.end()) return;
    reported.emplace_back(fileName);
    Report(app, "picture " + std::string(fileName) + " " + what);
}

void ReportMissing(AppState& app, std::string_view fileName,
                   const std::vector<std::string>& folders, bool anyFolder) {
    if (folders.empty()) return;
    std::string searched;
    for (const std::string& folder : folders) {
        if (!searched.empty()) searched += ", ";
        searched += folder;
    }
    if (anyFolder) {
        ReportPicture(app, fileName, "not found in " + searched);
        return;
    }
    // Without the folder every picture is missing: saying so once says it all.
    if (app.pictureFoldersReported) return;
    app.pictureFoldersReported = true;
    Report(app, "no pictures: the pictures folder " + searched + " was not found");
}

void ReportTooLarge(AppState& app, std::string_view fileName, std::uint64_t size) {
    ReportPicture(app, fileName,
                  "refused: " + std::to_string(size) +
                      " bytes, more than a picture file may have (" +
                      std::to_string(kMaxPictureFileBytes) + ")");
}

// A picture file's bytes, whatever held them, once its header is found sound.
Picture FromBytes(AppState& app, std::vector<unsigned char> bytes, std::string_view fileName) {
    const Header header = ReadHeader(bytes);
    if (header.refused) {
        ReportPicture(app, fileName, "refused: " + *header.refused);
        return {};
    }
    auto data = std::make_shared<PictureData>();
    data->width = header.width;
    data->height = header.height;
    data->png = std::move(bytes);
    return Picture(std::move(data));
}

Picture Load(AppState& app, const std::string& path, std::string_view fileName) {
    Stat info{};
    if (StatOf(path, info) != 0) return {};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxPictureFileBytes) {
        ReportTooLarge(app, fileName, size);
        return {};
    }
    std::optional<std::vector<unsigned char>> read = ReadFile(path, kMaxPictureFileBytes);
    if (!read) return {};
    Note(Noted::PictureFileRead);
    if (read->size() > kMaxPictureFileBytes) return {};
    return FromBytes(app, std::move(*read), fileName);
}

// A picture that the platform holds for the program (NativeApp::HeldPicture), checked as a file.
Picture LoadHeld(AppState& app, std::string_view fileName) {
    std::optional<std::vector<unsigned char>> held = app.native->HeldPicture(fileName);
    if (!held) {
        ReportPicture(app, fileName, "not found among the pictures held for the program");
        return {};
    }
    Note(Noted::PictureFileRead);
    if (held->size() > kMaxPictureFileBytes) {
        ReportTooLarge(app, fileName, held->size());
        return {};
    }
    return FromBytes(app, std::move(*held), fileName);
}

}  // namespace

Size DecodeSize(const PictureData& picture, int width, int height, double scale) {
    const auto side = [scale](int logical, int own) {
        if (logical <= 0 || own <= 0) return 0;
        const double device = std::round(static_cast<double>(logical) * scale);
        return static_cast<int>(std::clamp(device, 1.0, static_cast<double>(own)));
    };
    return {side(width, picture.width), side(height, picture.height)};
}

}  // namespace core

int Picture::Width() const {
    return data_ ? data_->width : 0;
}

int Picture::Height() const {
    return data_ ? data_->height : 0;
}

Picture LookupPicture(std::string_view fileName) {
    core::AppState* app = core::CurrentApp();
    if (app == nullptr || !core::IsPlainFileName(fileName)) return {};
    if (app->native->HoldsPictures()) return core::LoadHeld(*app, fileName);
    const std::string programFolder = core::FolderOf(app->native->ProgramPath());
    std::vector<std::string> searched;
    bool anyFolder = false;
    for (const std::string& folder : app->pictureFolders) {
        const std::string dir = core::FolderPath(programFolder, folder);
        searched.push_back(dir);
        if (!core::Is(dir, core::kFolderBit)) continue;
        anyFolder = true;
        const std::string path = dir + core::kSeparator + std::string(fileName);
        // The first folder that has the file decides, whether or not it is a picture.
        if (core::Is(path, core::kFileBit) && core::HasExactName(path, fileName)) {
            return core::Load(*app, path, fileName);
        }
    }
    core::ReportMissing(*app, fileName, searched, anyFolder);
    return {};
}

}  // namespace gui
