# Cross-builds 64-bit Windows programs on Debian with mingw-w64 (g++-mingw-w64-x86-64-posix) and
# runs them, and so the tests under CTest, with Wine (wine64).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...   (or the "windows" preset)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix compilers: the default win32 thread model has no std::thread, std::mutex or
# std::call_once.
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtimes (libgcc, libstdc++, winpthread) are linked in, so a program needs no DLL beside it
# and imports only what Windows itself has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections")

# Each function and object in a section of its own, so that the linker leaves out what nothing
# calls, of the program and of the runtimes linked in.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")

# Debian installs the 64-bit loader outside PATH; called directly, it does not warn that the
# 32-bit half of Wine is missing.
find_program(VELMORA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELMORA_WINE64 NAMES wine64)
if(VELMORA_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE64})
endif()
