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
