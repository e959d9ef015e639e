#!/usr/bin/env bash
# Builds the Windows programs and their two packages into build-windows/packages/:
#   Pomvee-<version>-win64.zip    the portable folder (programs, Qt and runtime DLLs, plugins)
#   Pomvee-<version>-setup.exe    the per-user installer (NSIS)
# Qt for Windows comes from scripts/build-qt-windows.sh (built once, then cached).
#   POMVEE_WINDOWS_BUILD_DIR  build folder (default: build-windows)
#   POMVEE_HOST_BUILD_DIR     native build folder for the icon generator (default: build-host)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

POMVEE_WINDOWS=1 bash scripts/install-deps.sh
qt_prefix=$(bash scripts/build-qt-windows.sh | tail -1)
qt_done=$SECONDS

# The icon is drawn by our own code; the generator runs on this machine.
host_dir=${POMVEE_HOST_BUILD_DIR:-build-host}
if [[ ! -f $host_dir/CMakeCache.txt ]]; then
  cmake -S . -B "$host_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPOMVEE_BUILD_TESTS=OFF -DPOMVEE_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$host_dir" -j2 --target pomvee-icon-gen
icon_generator=$(find "$PWD/$host_dir" -name pomvee-icon-gen -type f -perm -u+x | head -1)

build_dir=${POMVEE_WINDOWS_BUILD_DIR:-build-windows}
"$qt_prefix/bin/qt-cmake" -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DPOMVEE_BUILD_TESTS=OFF -DPOMVEE_BUILD_BENCHMARKS=OFF \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/qt-mingw-w64.cmake" \
  -DPOMVEE_ICON_GENERATOR="$icon_generator"
cmake --build "$build_dir" -j2 --target pomvee pomvee-standalone

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
stage=$build_dir/stage/Pomvee
rm -rf "$build_dir/stage"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build_dir/app/pomvee.exe" "$build_dir/app/pomvee-standalone.exe" "$stage/"
cp "$qt_prefix"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The MinGW runtime the Qt DLLs and the programs were built against.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" \
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

packages=$build_dir/packages
mkdir -p "$packages"
zip=$PWD/$packages/Pomvee-$version-win64.zip
setup=$PWD/$packages/Pomvee-$version-setup.exe
rm -f "$zip" "$setup"
(cd "$build_dir/stage" && cmake -E tar cf "$zip" --format=zip Pomvee)
# The installer's list of files, from the staged folder: written one by one
# and deleted one by one, so that the uninstaller removes only those.
files_nsh=$PWD/$build_dir/stage-files.nsh
{
  echo '!macro InstallProgramFiles'
  while IFS= read -r dir; do
    rel=${dir#.}; rel=${rel#/}
    echo "  SetOutPath \"\$INSTDIR${rel:+\\${rel//\//\\}}\""
    while IFS= read -r file; do
      echo "  File \"$PWD/$stage/${rel:+$rel/}$file\""
    done < <(cd "$stage/$rel" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
  done < <(cd "$stage" && find . -type d | sort)
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro UninstallProgramFiles'
  while IFS= read -r file; do
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done < <(cd "$stage" && find . -type f -printf '%P\n' | sort)
  while IFS= read -r dir; do
    echo "  RMDir \"\$INSTDIR\\${dir//\//\\}\""
  done < <(cd "$stage" && find . -mindepth 1 -type d -printf '%P\n' | sort -r)
  echo '!macroend'
} >"$files_nsh"
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DFILES="$files_nsh" \
  -DICON="$PWD/$build_dir/packaging/pomvee.ico" -DOUTFILE="$setup" \
  packaging/windows/pomvee.nsi

echo "Qt for Windows: $((qt_done - started)) s; programs and packages: $((SECONDS - qt_done)) s"
ls -l "$packages"
