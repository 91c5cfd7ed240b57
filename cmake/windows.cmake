# The Windows build's libraries (cross-built with cmake/mingw-w64-x86_64.cmake):
# SDL2, SDL2_mixer and SDL2_image from the prefix of scripts/windows-libs.sh,
# the header-only JSON, option and TOML libraries from the host's Debian packages,
# GoogleTest built from Debian's sources. No FluidSynth: music plays through
# the system's own MIDI synthesizer.
if(NOT ZANDROK_HOST_BUILD)
  message(FATAL_ERROR "The Windows build needs -DZANDROK_HOST_BUILD=<the Linux build folder>, "
                      "whose asset tool made data/ and the sound bank")
endif()
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
# SDL2_image's package file asks for libpng whenever PNG is on, although
# this build of it writes PNG with its bundled miniz and links no libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
add_library(zandrok_system_libs INTERFACE)
target_link_libraries(zandrok_system_libs INTERFACE SDL2::SDL2 SDL2_mixer::SDL2_mixer
                      SDL2_image::SDL2_image winhttp winmm)
# The runtime of the compiler goes into the executables, so that the release
# needs no compiler DLLs beyond winpthread's.
add_link_options(-static-libgcc -static-libstdc++)

# Only these folders of the host's include tree, never the tree itself.
set(ZANDROK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(COPY /usr/include/nlohmann /usr/include/CLI /usr/include/toml++
     DESTINATION ${ZANDROK_HOST_HEADERS})
set(TOMLPP_INCLUDE_DIR ${ZANDROK_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ZANDROK_HOST_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${ZANDROK_HOST_HEADERS})

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Defines GTest::gtest and GTest::gtest_main as the Linux build's package does.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
