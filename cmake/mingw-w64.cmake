# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads
# flavour), for running the plain-C++ targets and their tests under Wine.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(POMVEE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${POMVEE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${POMVEE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${POMVEE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${POMVEE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime (libstdc++, libgcc, winpthread): the .exe files run under
# Wine without hunting for the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run through Wine; list the tests when ctest runs, not at
# build time, so building never needs a Wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# nlohmann-json is header-only, but its package file points at /usr/include,
# which must not reach the cross compiler (it holds the build machine's C
# library). Mirror the package and its one header folder in the build tree so
# that the package file, which locates its headers relative to itself, names
# only that folder.
if(NOT DEFINED nlohmann_json_DIR AND EXISTS /usr/share/cmake/nlohmann_json)
  set(_pomvee_mirror "${CMAKE_BINARY_DIR}/mingw-header-mirror")
  file(MAKE_DIRECTORY "${_pomvee_mirror}/include" "${_pomvee_mirror}/share/cmake")
  file(CREATE_LINK /usr/include/nlohmann "${_pomvee_mirror}/include/nlohmann" SYMBOLIC)
  file(CREATE_LINK /usr/share/cmake/nlohmann_json "${_pomvee_mirror}/share/cmake/nlohmann_json"
       SYMBOLIC)
  set(nlohmann_json_DIR "${_pomvee_mirror}/share/cmake/nlohmann_json"
      CACHE PATH "nlohmann-json's package folder, mirrored for the cross build")
endif()
