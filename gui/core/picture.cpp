#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/state.h"
#include "gui/core/text.h"
#include "gui/picture.h"

namespace gui {

namespace {

// Names are fixed by the program; one that could leave the picture folder is refused outright.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// A picture folder as given (absolute) or relative to the program's own folder.
std::string FolderPath(const std::string& programFolder, const std::string& folder) {
    const bool absolute = (!folder.empty() && (folder[0] == '/' || folder[0] == '\\')) ||
                          (folder.size() > 1 && folder[1] == ':');
    return absolute ? folder : programFolder + "/" + folder;
}

#ifdef _WIN32
// Paths are UTF-8 here; Windows takes them as UTF-16.
std::wstring Native(const std::string& path) {
    return core::Utf16(path);
}
#endif

// A regular file whose name is exactly the one asked for: Windows' file systems ignore letter
// case, so there the name is compared as the folder stores it.
bool IsFile(const std::string& path, std::string_view fileName) {
#ifdef _WIN32
    struct _stat64 info;
    if (_wstat64(Native(path).c_str(), &info) != 0 || (info.st_mode & _S_IFREG) == 0) return false;
    struct _wfinddata64_t found;
    const intptr_t search = _wfindfirst64(Native(path).c_str(), &found);
    if (search == -1) return false;
    _findclose(search);
    return found.name == core::Utf16(fileName);
#else
    static_cast<void>(fileName);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

// The whole file. C's streams rather than C++'s or the file system library: they are in the C
// library that the toolkit has loaded already, where the others would add their own code to every
// start-up.
std::optional<std::vector<unsigned char>> ReadFile(const std::string& path) {
#ifdef _WIN32
    std::FILE* file = _wfopen(Native(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace

int Picture::Width() const {
    return data_ ? data_->width : 0;
}

int Picture::Height() const {
    return data_ ? data_->height : 0;
}

Picture LookupPicture(std::string_view fileName) {
    core::AppState* app = core::CurrentApp();
    if (app == nullptr || !IsPlainFileName(fileName)) return {};
    const std::string programFolder = core::FolderOf(app->native->ProgramPath());
    for (const std::string& folder : app->pictureFolders) {
        const std::string path = FolderPath(programFolder, folder) + "/" + std::string(fileName);
        if (!IsFile(path, fileName)) continue;
        // The first folder that has the file decides, whether or not it decodes.
        std::optional<std::vector<unsigned char>> bytes = ReadFile(path);
        if (!bytes) return {};
        ++core::TheCounters().pictureReads;
        std::shared_ptr<const core::PictureData> data = app->native->DecodePicture(*bytes);
        return data ? Picture(std::move(data)) : Picture();
    }
    return {};
}

}  // namespace gui
