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

# The build machine's header-only libraries (Boost.Multiprecision and Boost.Math, CLI11) serve the
# cross build too: each through a folder that holds nothing but its own header folder, so that no
# other header of the build machine comes into view. Sets <out> to that folder.
#   velmora_host_headers(<header folder under /usr/include> <out>)
function(velmora_host_headers name out)
    set(folder ${CMAKE_BINARY_DIR}/host-${name})
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK /usr/include/${name} ${folder}/${name} SYMBOLIC)
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

if(CMAKE_CROSSCOMPILING AND NOT Boost_INCLUDE_DIR AND EXISTS /usr/include/boost/version.hpp)
    velmora_host_headers(boost folder)
    set(Boost_INCLUDE_DIR ${folder} CACHE PATH "Boost's headers" FORCE)
endif()
