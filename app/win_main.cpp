#include <windows.h>

#include "app/velmora.h"

// The program reads no command line, and the layer's application takes none on Windows: the
// arguments Windows passes in are left as they are.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    char* argv[] = {nullptr};
    return velmora::Main(argc, argv);
}
