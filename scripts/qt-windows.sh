#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (qtbase: Core, Gui, Widgets, Test) from
# Debian's own qt6-base source package with mingw-w64, and prints the folder
# it is installed in. Nothing prebuilt is downloaded.
# Usage: scripts/qt-windows.sh
#
# The build is kept outside the clone, in $XDG_CACHE_HOME/orvanta/ ($HOME/.cache
# without it), in a folder named by the Qt source version, the mingw-w64
# compiler version and a hash of the configure line; a later run with the
# same three reuses it. The source version is that of the host's Qt tools
# (qt6-base-dev-tools, qt6-base-dev), which the cross-build runs and which
# must match.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}

packages=(cmake ninja-build dpkg-dev xz-utils mingw-w64 g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get update >&2
  apt_get install -y --no-install-recommends "${missing[@]}" >&2
fi

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)

# Widgets on the Windows and the offscreen platforms, nothing more. Three
# switches each answer a failure of Qt 6.4 here: without DirectWrite 3 off,
# qwindows.dll fails to link once Direct2D is off; without the bundled
# FreeType there is no offscreen plugin; and Debian's repack of the sources
# removes wintab.h, which tablet events need.
configure=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_sql=OFF
  -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_directwrite3=OFF -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
  -DFEATURE_tabletevent=OFF
  # The C and C++ run-time libraries are linked into each DLL and plugin, so
  # that none of mingw-w64's own DLLs has to be shipped beside them.
  "-DCMAKE_SHARED_LINKER_FLAGS_INIT=-static -static-libgcc -static-libstdc++"
  "-DCMAKE_MODULE_LINKER_FLAGS_INIT=-static -static-libgcc -static-libstdc++"
)
key=$(printf '%s\n' "${configure[@]}" | sha256sum | cut -c1-12)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/orvanta
prefix=$cache/qt-$qt_version-mingw-$gcc_version-$key
# One build of a key at a time: a second run waits for the first (CI starts
# one early, in the background) and then takes what it built.
mkdir -p "$cache"
exec 9>"$cache/qt-$key.lock"
flock 9
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/qt-build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
(
  cd "$work"
  if ! apt-get source --download-only "qt6-base=$qt_version" >/dev/null 2>&1; then
    # apt-get source needs a deb-src entry for the archive the packages come
    # from; one is added when missing.
    list=/etc/apt/sources.list.d/orvanta-deb-src.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "${list%.sources}.list" >/dev/null
    fi
    apt_get update >&2
    apt-get source --download-only "qt6-base=$qt_version" >&2
  fi
)
dpkg-source -x "$work"/qt6-base_*.dsc "$work/src" >&2
cmake -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${configure[@]}" >&2
cmake --build "$work/build" -j "$jobs" >&2
cmake --install "$work/build" >&2
rm -rf "$work"
touch "$prefix/.done"
echo "$prefix"
