# Toolchain for building Qt itself for 64-bit Windows, and for building the
# programs against it (qt-cmake chainloads it): the shared MinGW-w64 setup,
# with the compiler's runtime as DLLs, as the Qt DLLs use it.

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
