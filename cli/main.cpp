#include <cerrno>
#include <cstdio>
#include <iostream>

#include "cli/platform.h"
#include "cli/tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <string>
#include <vector>
#endif

namespace {

using velmora::cli::StandardStream;

int Run(int argc, const char* const* argv) {
#ifdef _WIN32
    // Tables are read and written byte for byte: no CR LF translation of their line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    const velmora::cli::Console console{
        std::cin,
        std::cout,
        std::cerr,
        velmora::cli::IsTerminal(StandardStream::kError),
        velmora::cli::IsTerminal(StandardStream::kOutput),
        velmora::cli::IdentifyStream(StandardStream::kInput),
        velmora::cli::IdentifyStream(StandardStream::kOutput),
    };
    const int status = velmora::cli::RunTool(argc, argv, console);
    // Closing the output is its last write: a file system may report a lost write only then. A
    // standard output closed from the start fails at the first write already, which RunTool
    // reports.
    std::cout.flush();
    errno = 0;
    if (std::fclose(stdout) != 0 && errno != EBADF && status != 2) {
        velmora::cli::ReportWriteFailure(console);
        return 2;
    }
    return status;
}

}  // namespace

#ifdef _WIN32
// Windows gives a narrow main its arguments in the ANSI code page, which cannot hold every file
// name: the tool takes them as UTF-16 and works in UTF-8, as on Linux.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i) {
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        texts.emplace_back(text.begin(), text.end());
    }
    std::vector<const char*> arguments;
    for (const std::string& text : texts) arguments.push_back(text.c_str());
    return Run(argc, arguments.data());
}
#else
int main(int argc, char** argv) {
    return Run(argc, argv);
}
#endif
