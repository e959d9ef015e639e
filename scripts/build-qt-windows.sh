#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (x86_64-w64-mingw32, shared libraries) from
# Debian's own qt6-base source, the same version as the host tools, and
# installs it into a cache folder outside the checkout. Idempotent: with a
# finished install in the cache it only prints the prefix.
#
#   POMVEE_QT_WINDOWS_CACHE  cache folder (default: $XDG_CACHE_HOME/pomvee or ~/.cache/pomvee)
#
# The last line of standard output is the install prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

qt_version=6.4.2
cache=${POMVEE_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pomvee}
# The name changes whenever the set of modules and features below does, so that
# a cache built for another set is never taken for this one.
flavour=mingw-w64-widgets
prefix=$cache/qt-$qt_version-$flavour
work=$cache/qt-$qt_version-$flavour-work

if [[ -f $prefix/.pomvee-complete ]]; then
  echo "Qt $qt_version for Windows is in the cache:" >&2
  echo "$prefix"
  exit 0
fi

started=$SECONDS
export DEBIAN_FRONTEND=noninteractive
need=(dpkg-dev perl cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev-tools qt6-base-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source packages come from the same archive the machine already uses.
src_list=/etc/apt/sources.list.d/pomvee-deb-src.sources
if [[ ! -f $src_list ]] && ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d; then
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src_list"
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/pomvee-deb-src.list
  fi
  apt-get update -qq
elif ((${#missing[@]})); then
  apt-get update -qq
fi
if ((${#missing[@]})); then
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$work"
cd "$work"
source_dir=$(find . -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -1)
if [[ -z $source_dir ]]; then
  apt-get source -qq "qt6-base=$qt_version*" || apt-get source -qq qt6-base
  source_dir=$(find . -maxdepth 1 -type d -name "qt6-base-*" | head -1)
fi
source_dir=$work/${source_dir#./}

# Only what Pomvee uses: Core, Gui, Widgets (with the windows platform plugin and
# styles) and Test. No OpenGL (and so no OpenGL or OpenGL Widgets module), no
# Direct2D platform, no JPEG or GIF image plugin: nothing deployed loads them.
# The DirectWrite 3 font database goes too: Qt 6.4 compiles it only along with
# Direct2D while the windows plugin still refers to it (a link error), and the
# plugin uses it only when asked for with fontengine=directwrite.
# Debian's source drops src/3rdparty/wintab, so pen-tablet events are off; the
# bundled third-party libraries stand in for system ones.
cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/qt-mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
  -DFEATURE_system_textmarkdownreader=OFF -DFEATURE_system_sqlite=OFF
cmake --build "$work/build" -j"${POMVEE_JOBS:-2}"
cmake --install "$work/build"
touch "$prefix/.pomvee-complete"
rm -rf "$work"
echo "Qt $qt_version for Windows built in $((SECONDS - started)) s:" >&2
echo "$prefix"
