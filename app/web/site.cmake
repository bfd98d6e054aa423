# Assembles the web version's site: a folder of static files that any static host serves as it
# is. Run by the build (cmake -P) with SOURCE (app/web), SITE (the folder), PROGRAM (velmora.js,
# beside it velmora.wasm), PICTURES (the pictures at twice their size), PICTURES_1X, ICONS (the
# hicolor tree), LARGE_ICONS (192 and 512 pixels) and VERSION.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/pictures/1x ${SITE}/pictures/2x ${SITE}/icons)

get_filename_component(program_dir ${PROGRAM} DIRECTORY)
file(COPY ${PROGRAM} ${program_dir}/velmora.wasm DESTINATION ${SITE})
set(names VelmoraTitle.png compute.png info.png clear.png VelmoraTitle2.png)
foreach(name IN LISTS names)
    file(COPY ${PICTURES}/${name} DESTINATION ${SITE}/pictures/2x)
    file(COPY ${PICTURES_1X}/${name} DESTINATION ${SITE}/pictures/1x)
endforeach()
# The page fetches each density's pictures as one file, the PNG files one after another in the
# order of the names above (pre.js splits them again); the single files stay beside it.
foreach(scale 1x 2x)
    list(TRANSFORM names PREPEND ${SITE}/pictures/${scale}/ OUTPUT_VARIABLE parts)
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${parts}
                    OUTPUT_FILE ${SITE}/pictures/${scale}/velmora.pictures COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(size 32 48 128 256)
    file(COPY_FILE ${ICONS}/${size}x${size}/apps/velmora.png ${SITE}/icons/velmora-${size}.png)
endforeach()
foreach(size 192 512)
    file(COPY_FILE ${LARGE_ICONS}/icon-${size}.png ${SITE}/icons/velmora-${size}.png)
endforeach()

set(PROJECT_VERSION ${VERSION})
configure_file(${SOURCE}/index.html.in ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)

# The service worker keeps every file; its cache is named after their contents, so that a new
# build replaces the cache of the old one.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(listing "")
set(quoted "'./'")
foreach(file IN LISTS files)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND listing "${file} ${hash}\n")
    string(APPEND quoted ", './${file}'")
endforeach()
string(SHA256 VELMORA_SITE_VERSION "${listing}")
string(SUBSTRING ${VELMORA_SITE_VERSION} 0 16 VELMORA_SITE_VERSION)
set(VELMORA_SITE_FILES "${quoted}")
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
