#include <cstdio>
#include <iostream>

#include "cli/tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <string>
#include <vector>
#else
#include <unistd.h>
#endif

namespace {

bool StandardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

int Run(int argc, const char* const* argv) {
#ifdef _WIN32
    // Tables are read and written byte for byte: no CR LF translation of their line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    const velmora::cli::Console console{std::cin, std::cout, std::cerr, StandardErrorIsTerminal()};
    return velmora::cli::RunTool(argc, argv, console);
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
