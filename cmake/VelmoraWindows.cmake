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
