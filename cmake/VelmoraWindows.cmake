# What every Windows program and Win32 library of the project is built with.

# The Win32 API as the program uses it: UTF-16 entry points (never the ANSI code page), Windows 10
# declarations (AdjustWindowRectExForDpi, GetDpiForWindow), and no min/max macros.
add_library(velmora_win32_api INTERFACE)
target_compile_definitions(velmora_win32_api INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# A windowed program (no console) entered at wWinMain, with the executable's resources: the icon,
# the version resource and the manifest of resources/windows.
#   velmora_win32_program(<target>)
function(velmora_win32_program target)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_compile_options(${target} PRIVATE -municode)
    target_link_options(${target} PRIVATE -municode)
    target_link_libraries(${target} PRIVATE velmora_win32_api velmora_windows_resources)
endfunction()

# Boost's header-only libraries (Multiprecision, Math) are the same for every target, so the cross
# build reads Debian's copy, through a folder that holds them alone: the rest of /usr/include is
# Linux's C library, which must never reach the Windows compiler.
if(CMAKE_CROSSCOMPILING AND NOT Boost_INCLUDE_DIR AND EXISTS /usr/include/boost/version.hpp)
    set(boost_only ${CMAKE_BINARY_DIR}/boost-headers)
    file(MAKE_DIRECTORY ${boost_only})
    if(NOT EXISTS ${boost_only}/boost)
        file(CREATE_LINK /usr/include/boost ${boost_only}/boost SYMBOLIC)
    endif()
    set(Boost_INCLUDE_DIR ${boost_only} CACHE PATH "Boost's headers, for the cross build" FORCE)
    set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "Boost's CMake files describe the build machine's")
endif()

# <iostream> constructs the standard streams in every file that includes it, and with the C++
# runtime linked in, that construction brings the runtime's whole stream and locale machinery
# (0.7 MB) into the program. Boost 1.74's cpp_int.hpp includes it without writing anything, so a
# library that writes to no standard stream is compiled against a stand-in that declares the
# stream classes without constructing the streams; a use of std::cout there fails to compile.
#   velmora_without_stream_objects(<target>)
function(velmora_without_stream_objects target)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows-include)
endfunction()
