#include "app/velmora.h"

// The program reads no command line of its own; the arguments go to the toolkit untouched.
int main(int argc, char** argv) {
    return velmora::Main(argc, argv);
}
