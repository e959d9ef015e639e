# Toolchain for building Qt itself for 64-bit Windows with Debian's MinGW-w64
# (POSIX threads flavour, which Qt needs). The project's own cross build is
# configured afterwards with the installed Qt's qt-cmake, which carries this
# toolchain along.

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
