#include "cli/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
// The system's file calls alone, without the windowing API.
#include <fileapi.h>
#include <handleapi.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora::cli {

namespace {

int Descriptor(StandardStream stream) {
    switch (stream) {
        case StandardStream::kInput:
            return 0;
        case StandardStream::kOutput:
            return 1;
        case StandardStream::kError:
            break;
    }
    return 2;
}

#ifdef _WIN32
std::optional<FileIdentity> Identify(HANDLE handle) {
    // Consoles and pipes have no file information.
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}
#else
std::optional<FileIdentity> Identify(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}
#endif

}  // namespace

bool IsTerminal(StandardStream stream) {
#ifdef _WIN32
    return _isatty(Descriptor(stream)) != 0;
#else
    return isatty(Descriptor(stream)) != 0;
#endif
}

std::optional<FileIdentity> IdentifyStream(StandardStream stream) {
#ifdef _WIN32
    return Identify(reinterpret_cast<HANDLE>(_get_osfhandle(Descriptor(stream))));
#else
    struct stat info {};
    if (fstat(Descriptor(stream), &info) != 0) return std::nullopt;
    return Identify(info);
#endif
}

std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path) {
#ifdef _WIN32
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = Identify(handle);
    CloseHandle(handle);
    return identity;
#else
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return Identify(info);
#endif
}

std::string LastErrorText() {
    return errno == 0 ? std::string() : std::string(std::strerror(errno));
}

}  // namespace velmora::cli
