# The browser build's libraries and flags, for a configure under Debian's
# Emscripten (3.1.6, its prebuilt library cache used as it is):
#
#   libs=$(bash scripts/web-libs.sh)
#   emcmake cmake -S . -B build-web -G Ninja -DZANDROK_WEB_LIBS="$libs" ...
#
# SDL2, SDL2_mixer and SDL2_image are the static libraries of
# scripts/web-libs.sh (never Emscripten's ports, which would download); the
# header-only JSON, option and TOML libraries come from the host's Debian
# packages; GoogleTest is built from Debian's sources. Two kinds of program
# are linked from the same objects:
#   zandrok_web_page(TARGET)  the game in a web page (IndexedDB-backed files)
#   zandrok_web_node(TARGET)  a program for Node on the real file system (the
#                             headless runner, the unit tests), run as
#                             ${ZANDROK_WEB_NODE} program.js ...
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/emscripten.cmake is for a configure under emcmake")
endif()
if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL 3.1.6)
  message(WARNING "Made for Debian's Emscripten 3.1.6, this is ${EMSCRIPTEN_VERSION}")
endif()
set(ZANDROK_WEB_LIBS "" CACHE PATH "The SDL libraries for the browser (printed by scripts/web-libs.sh)")
if(NOT EXISTS "${ZANDROK_WEB_LIBS}/.stamp")
  message(FATAL_ERROR "The browser build needs -DZANDROK_WEB_LIBS=$(bash scripts/web-libs.sh)")
endif()

# Node 18 and later fetch the .wasm file with their own fetch(), which does not
# take the plain file path that Emscripten 3.1.6's output hands it; without
# fetch the output reads the file itself. Tests run their programs this way.
set(ZANDROK_WEB_NODE node --no-experimental-fetch)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANDROK_WEB_NODE})

# emcc's JS optimiser (any link at -O1 and above) needs acorn, which Debian
# installs in /usr/share/nodejs, a folder its node does not search by itself.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# ---- SDL2, SDL2_mixer, SDL2_image ---------------------------------------------
# Looked for in the library folder alone: Emscripten's toolchain would otherwise
# look only inside its own sysroot.
find_package(SDL2 CONFIG REQUIRED PATHS ${ZANDROK_WEB_LIBS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(SDL2_mixer CONFIG REQUIRED PATHS ${ZANDROK_WEB_LIBS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# SDL2_image's package file asks for libpng whenever PNG is on, although this
# build of it reads PNG with stb_image and writes it with miniz.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED PATHS ${ZANDROK_WEB_LIBS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
add_library(zandrok_system_libs INTERFACE)
target_link_libraries(zandrok_system_libs INTERFACE SDL2_image::SDL2_image-static
                      SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
# emcc puts its own SDL headers (SDL 1.3 with a few SDL2 names) on every
# compile's system search path; the folder of the SDL2 built here must be found
# first. As an -isystem folder of the targets it is, but only for targets that
# link SDL: this makes it so for every target.
include_directories(BEFORE SYSTEM ${ZANDROK_WEB_LIBS}/include/SDL2)

# ---- Header-only libraries from the host ---------------------------------------
# Only these folders of the host's include tree, never the tree itself (its C
# library headers would shadow Emscripten's).
set(ZANDROK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(COPY /usr/include/nlohmann /usr/include/CLI /usr/include/toml++
     DESTINATION ${ZANDROK_HOST_HEADERS})
set(TOMLPP_INCLUDE_DIR ${ZANDROK_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ZANDROK_HOST_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${ZANDROK_HOST_HEADERS})

# ---- GoogleTest, for the unit tests under Node -----------------------------------
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # The browser build has no threads (SDL is built without them too).
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# ---- Compile and link flags -----------------------------------------------------
# C++ exceptions are caught in two places: the options (CLI11 reports a bad
# one by throwing) and the settings file's reader (toml++); Emscripten's
# default is to abort on any throw. Its handling is
# its own, in JavaScript (its library cache has no build for WebAssembly's
# native exception handling, and LLVM 14 is too old for it): every call that
# an exception could unwind through a function with something to clean up
# becomes a call out to JavaScript and back, which costs code and time. So
# only those two files are compiled for it. The throws they catch happen
# within them (the two libraries are header-only and used there alone) or in
# the C++ library, which the link takes with exceptions; anywhere else a throw
# is not caught and ends the program, as on the desktop.
set(ZANDROK_WEB_CATCHING ${CMAKE_SOURCE_DIR}/src/app/options.cpp
    ${CMAKE_SOURCE_DIR}/src/persist/settings_read.cpp)
set_property(SOURCE ${ZANDROK_WEB_CATCHING} APPEND PROPERTY COMPILE_OPTIONS -fexceptions)
add_link_options(-fexceptions)

# For every program:
#   ALLOW_MEMORY_GROWTH   the heap grows as needed instead of aborting at the
#                         initial 16 MB.
#   DEFAULT_LIBRARY_FUNCS_TO_INCLUDE  JS functions that SDL's audio code calls
#                         from inline JS (EM_ASM), which Emscripten cannot see:
#                         $autoResumeAudioContext (resumes the audio on the
#                         first click or key) and $dynCall (calls SDL's C
#                         callback). Emscripten adds them only for its own SDL
#                         port; without them the link succeeds and the page
#                         dies at start. $ENV: see node-env.pre.js.
# The list goes through a file: CMake escapes a "$" in a link option twice
# for Ninja, and the shell then takes "$dynCall" for a variable.
set(ZANDROK_WEB_JS_FUNCS ${CMAKE_BINARY_DIR}/emscripten-library-funcs.txt)
file(WRITE ${ZANDROK_WEB_JS_FUNCS} "$autoResumeAudioContext\n$dynCall\n$ENV\n")
set(ZANDROK_WEB_LINK_FLAGS
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZANDROK_WEB_JS_FUNCS}")
add_link_options(${ZANDROK_WEB_LINK_FLAGS})

# The game in a web page. Link it to NAME.js and load that from a page of our
# own: for an .html output Debian's emcc 3.1.6 runs its HTML minifier with a
# broken command line and the link fails (at -O1 and above, below -g2).
#   ENVIRONMENT=web       no code for Node or workers.
#   -lidbfs.js            the IndexedDB-backed file system for the player's folder.
#   FORCE_FILESYSTEM=1, EXPORTED_RUNTIME_METHODS=FS  the file system object on
#                         the module, for the page's script and the tests.
#   GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0  WebGL's extensions are not all
#                         switched on when SDL makes its context: SDL's 2-D
#                         renderer draws with plain WebGL, and asking for
#                         every extension took a tenth of a second or more of
#                         the start where WebGL draws in software.
function(zandrok_web_page target)
  target_link_options(${target} PRIVATE "SHELL:-s ENVIRONMENT=web" -lidbfs.js
                      "SHELL:-s FORCE_FILESYSTEM=1"
                      "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\",\"cwrap\"]"
                      "SHELL:-s GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0")
endfunction()

# A program for Node on the real file system:
#   ENVIRONMENT=node      no code for browsers.
#   NODERAWFS=1           file calls go to the real file system, relative to
#                         the working directory, as in a native program.
#   EXIT_RUNTIME=1        returning from main (or exit()) flushes the output
#                         and ends node with main's exit code.
#   --pre-js node-env.pre.js  the program sees node's environment variables
#                         (Emscripten gives it a fixed, made-up set).
function(zandrok_web_node target)
  target_link_options(${target} PRIVATE "SHELL:-s ENVIRONMENT=node" "SHELL:-s NODERAWFS=1"
                      "SHELL:-s EXIT_RUNTIME=1"
                      "SHELL:--pre-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/node-env.pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/node-env.pre.js)
endfunction()

# ---- The game's programs for the browser ----------------------------------------
# Like the Windows build, the browser build takes the sheets, the music and the
# sound bank from a Linux build (whose asset tool made them) and its tool that
# writes the sheets as PNG.
if(NOT ZANDROK_HOST_BUILD)
  message(FATAL_ERROR "The browser build needs -DZANDROK_HOST_BUILD=<the Linux build folder>, "
                      "whose asset tool made data/ and the sound bank")
endif()

# The pixel loops are written for vector units (GCC/Clang vector extensions
# and what the compiler vectorises by itself): in WebAssembly that is SIMD128,
# which every browser of the last years runs.
add_compile_options(-msimd128)
# The release is built for size (-Os), but the drawing is the hot path of
# every frame: the copies and the drawing passes are optimised for speed.
# emcc turns an -Os anywhere on its command line into -fno-inline-functions
# for every file (INLINING_LIMIT), which a later -O3 does not undo: without
# inlining the copies' loops call their helpers and are never vectorised.
file(GLOB ZANDROK_WEB_FAST_SOURCES ${CMAKE_SOURCE_DIR}/src/render/*.cpp)
list(APPEND ZANDROK_WEB_FAST_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/surface.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/surface_copy.cpp)
set_source_files_properties(${ZANDROK_WEB_FAST_SOURCES} PROPERTIES COMPILE_OPTIONS
                            "-O3;-sINLINING_LIMIT=0")

# Both programs of the release, and the timing of the drawing for Node:
#   zandrok (Node)        the headless runner, zandrok.js beside data/
#   zandrok_page          the game in a web page: page/zandrok.js and .wasm;
#                         its data are files beside it that the page writes
#                         into /data (scripts/build-web.sh packs them from
#                         web-data/: the sheets as PNG, the sound effects as
#                         WAVE files, and the web app's icons)
#   zandrok_bench_timing  bench_render.cpp's benchmarks on bench/timing/'s
#                         harness, for the same harness natively
function(zandrok_web_targets)
  zandrok_web_node(zandrok)
  target_sources(zandrok PRIVATE ${ZANDROK_SOUND_BANK})

  # The sheets as PNG: a fifth of the BMP files' size, the same pixels.
  set(web_data ${CMAKE_BINARY_DIR}/web-data)
  add_custom_command(
    OUTPUT ${web_data}/sheets.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_data}/grafik
    COMMAND ${ZANDROK_HOST_BUILD}/zandrok_sheet_png ${ZANDROK_HOST_BUILD}/data ${web_data}
    COMMAND ${CMAKE_COMMAND} -E touch ${web_data}/sheets.stamp
    DEPENDS ${ZANDROK_HOST_BUILD}/generated/assets.stamp ${ZANDROK_HOST_BUILD}/zandrok_sheet_png
    COMMENT "The sheets as PNG"
    VERBATIM)
  add_custom_target(web_sheets DEPENDS ${web_data}/sheets.stamp)

  # The sound effects as WAVE files (the page loads them after its menu, they
  # are not compiled in) and the web app's icons, from the host's asset tool.
  set(assetgen ${ZANDROK_HOST_BUILD}/tools/assetgen/assetgen)
  add_custom_command(
    OUTPUT ${web_data}/files.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_data}/sounds ${web_data}/icons
    COMMAND ${assetgen} --sound-files ${web_data}/sounds --app-icons ${web_data}/icons
    COMMAND ${CMAKE_COMMAND} -E touch ${web_data}/files.stamp
    DEPENDS ${ZANDROK_HOST_BUILD}/generated/assets.stamp ${assetgen}
    COMMENT "The sound effects as WAVE files and the web app's icons"
    VERBATIM)
  add_custom_target(web_files DEPENDS ${web_data}/files.stamp)

  # The page's side of the platform, in this order: the object the game calls
  # (and downloads), the player's folder in the browser's storage, the sound.
  set(pre_js ${CMAKE_SOURCE_DIR}/src/platform/web_page.pre.js
             ${CMAKE_SOURCE_DIR}/src/platform/web_storage.pre.js
             ${CMAKE_SOURCE_DIR}/src/platform/web_sound.pre.js)
  set(pre_js_options)
  foreach(file IN LISTS pre_js)
    list(APPEND pre_js_options "SHELL:--pre-js ${file}")
  endforeach()
  add_executable(zandrok_page ${CMAKE_SOURCE_DIR}/src/main_web.cpp
                 ${CMAKE_SOURCE_DIR}/src/audio/sound_bank_web.cpp)
  target_link_libraries(zandrok_page PRIVATE zandrok_core)
  zandrok_target_options(zandrok_page)
  zandrok_web_page(zandrok_page)
  # INITIAL_MEMORY: the decoded sheets and the mixer fit without the heap
  # growing while the game starts.
  target_link_options(zandrok_page PRIVATE ${pre_js_options} "SHELL:-s INITIAL_MEMORY=67108864")
  set_target_properties(zandrok_page PROPERTIES OUTPUT_NAME zandrok
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  set_property(TARGET zandrok_page APPEND PROPERTY LINK_DEPENDS ${pre_js})
  add_dependencies(zandrok_page web_sheets web_files)

  add_executable(zandrok_bench_timing ${CMAKE_SOURCE_DIR}/bench/bench_render.cpp
                 ${CMAKE_SOURCE_DIR}/bench/timing/main.cpp)
  target_include_directories(zandrok_bench_timing BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/bench/timing)
  target_sources(zandrok_bench_timing PRIVATE ${ZANDROK_SOUND_BANK})
  target_link_libraries(zandrok_bench_timing PRIVATE zandrok_core)
  target_compile_definitions(zandrok_bench_timing PRIVATE
                             ZANDROK_TEST_DATA_DIR="${ZANDROK_HOST_BUILD}/data"
                             ZANDROK_BENCH_DIR="${CMAKE_SOURCE_DIR}/bench")
  zandrok_target_options(zandrok_bench_timing)
  zandrok_web_node(zandrok_bench_timing)
endfunction()
