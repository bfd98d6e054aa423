#include <cstdlib>

#include "app/velmora.h"

// Windows' entry point of a windowed program, called by the C runtime (hence C linkage). Its
// arguments, the instance, the previous instance, the command line and the show mode, go
// unused: the program reads no command line, and Windows hands the show mode to the first window
// shown. Declared without <windows.h>, which only the layer's backend includes.
extern "C" int wWinMain(void* /*instance*/, void* /*previous*/, wchar_t* /*commandLine*/,
                        int /*show*/) {
    int argc = 0;
    char* argv[] = {nullptr};
    return velmora::Main(argc, argv);
}

// The C++ library's own handler for an exception that nothing caught prints the exception's
// demangled type on a console that a windowed program does not have, and links the demangler
// (46 KB) to do so. Every call into program code reports its errors itself; what still gets this
// far ends the program at once, as the library's handler would after its message.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
