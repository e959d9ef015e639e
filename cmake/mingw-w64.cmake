# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads
# flavour), for running the plain-C++ targets and their tests under Wine.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Static runtime (libstdc++, libgcc, winpthread): the .exe files run under
# Wine without hunting for the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run through Wine; list the tests when ctest runs, not at
# build time, so building never needs a Wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
