# The libraries of the browser build: built from Debian's source packages by scripts/web into
# POD_WEB_SYSROOT, and the header-only ones (JSON, GLM, CLI11) taken from the build machine's
# Debian packages through POD_WEB_HEADERS. Each gets the target name the desktop build finds,
# so the folders' CMake files link the same names either way.
set(POD_WEB_SYSROOT "" CACHE PATH "Folder of the WebAssembly libraries (scripts/web builds it)")
set(POD_WEB_HEADERS "" CACHE PATH "Folder of the header-only libraries for the browser build")
if(NOT EXISTS "${POD_WEB_SYSROOT}/lib/libSDL2.a" OR NOT IS_DIRECTORY "${POD_WEB_HEADERS}")
  message(FATAL_ERROR "The browser build needs POD_WEB_SYSROOT and POD_WEB_HEADERS: build it with scripts/web")
endif()

function(pod_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(lib ${L_LIBS})
    list(APPEND libs "${POD_WEB_SYSROOT}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                                           INTERFACE_COMPILE_OPTIONS "${L_OPTIONS}")
endfunction()

set(web_include "${POD_WEB_SYSROOT}/include")
pod_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${web_include})
pod_web_library(nlohmann_json::nlohmann_json INCLUDES ${POD_WEB_HEADERS})
pod_web_library(CLI11::CLI11 INCLUDES ${POD_WEB_HEADERS})
pod_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath
                INCLUDES ${web_include}/bullet)
pod_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES ${web_include}/SDL2 ${POD_WEB_HEADERS})
pod_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer SDL2 INCLUDES ${web_include}/SDL2)
pod_web_library(PkgConfig::SDL2_IMAGE LIBS SDL2_image SDL2 INCLUDES ${web_include}/SDL2)
pod_web_library(PkgConfig::SDL2_TTF LIBS SDL2_ttf freetype SDL2 INCLUDES ${web_include}/SDL2)
# Pictures are baked at build time and GL comes from the browser: nothing to link.
pod_web_library(PkgConfig::RSVG)
pod_web_library(PkgConfig::EPOXY)

# A program for the browser: NAME.js, .wasm and .data, with the data folder (its pictures baked
# by scripts/web) and the label fonts packed at the paths the game opens them by.
set(POD_WEB_DATA "" CACHE PATH "The data folder of the browser build, pictures baked")
set(POD_WEB_FONTS "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
    )
# (the label fonts: the game opens them by these paths, in the browser as on the desktop)
# scripts/web cuts each down to the characters the game's texts use (scripts/web-fonts.py) into
# POD_WEB_FONT_DIR before the link; without that folder the whole fonts go in.
set(POD_WEB_FONT_DIR "" CACHE PATH "The label fonts cut down for the browser build")
function(pod_web_program target)
  set(packed "--preload-file=${POD_WEB_DATA}@/data")
  foreach(font ${POD_WEB_FONTS})
    get_filename_component(name "${font}" NAME)
    if(POD_WEB_FONT_DIR)
      list(APPEND packed "--preload-file=${POD_WEB_FONT_DIR}/${name}@${font}")
    else()
      list(APPEND packed "--preload-file=${font}@${font}")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS']" -sEXIT_RUNTIME=0
    # SDL's audio and main loop call these helpers of Emscripten's JavaScript library.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
    ${packed})
  # A changed data folder or helper list links the program again.
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/library-functions.json;${POD_WEB_DATA}.stamp")
endfunction()
