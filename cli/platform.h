#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora::cli {

// Which file an open stream or a name refers to: the same identity is the same file, under any
// name or link.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;

    bool operator==(const FileIdentity&) const = default;
};

enum class StandardStream { kInput, kOutput, kError };

bool IsTerminal(StandardStream stream);
// Only files on a disk have an identity here: not terminals, pipes or devices, nor a closed
// stream.
std::optional<FileIdentity> IdentifyStream(StandardStream stream);
std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path);

// The system's reason for the last failed call ("No space left on device"); empty when none.
std::string LastErrorText();

}  // namespace velmora::cli
