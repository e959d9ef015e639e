# What every cross build for 64-bit Windows shares: Debian's MinGW-w64
# compilers (POSIX threads flavour, which Qt needs), the target's root, and
# nlohmann-json made visible to the cross compiler.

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
