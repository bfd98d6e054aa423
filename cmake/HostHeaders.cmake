# The build machine's header-only libraries (Boost.Multiprecision and Boost.Math, CLI11, fast_float
# and fmt) serve the cross builds too: each through a folder that holds nothing but its own header
# folder, so that no other header of the build machine comes into view. Sets <out> to that folder.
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
