#!/usr/bin/env bash
# Cross-builds Orvanta for 64-bit Windows with mingw-w64 (everything but the
# windows, which need Qt for Windows) and runs the tests under Wine.
# Usage: scripts/test-windows.sh [BUILD_DIR]      (default: build-windows)
#
# GoogleTest and TagLib are cross-built once from Debian's sources and kept in
# BUILD_DIR/deps; later runs reuse them. Each run starts Wine in a fresh
# prefix inside BUILD_DIR.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(mkdir -p "${1:-$top/build-windows}" && cd "${1:-$top/build-windows}" && pwd)
deps=$build/deps
toolchain=$top/cmake/mingw-w64-x86_64.cmake
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}

packages=(cmake ninja-build mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 googletest
          dpkg-dev lame id3v2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

# GoogleTest, from the sources Debian's googletest package ships.
gtest=$deps/googletest
if [ ! -f "$gtest/.done" ]; then
  rm -rf "$gtest" "$deps/googletest-build"
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$deps/googletest-build" -j "$jobs"
  cmake --install "$deps/googletest-build" >/dev/null
  touch "$gtest/.done"
fi

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror \
  -DGTest_DIR="$gtest/lib/cmake/GTest"
cmake --build "$build" -j "$jobs"

# Wine: a fresh prefix, its server started first and stopped at the end. A
# program run under Wine starts Wine's services, which live on with the
# server and keep the program's output open; ctest would then wait for that
# output to end. So the prefix is made first, and the services are started
# with their output going nowhere.
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko: nothing here needs them, and Wine would ask to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 </dev/null
timeout 300 wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit >/dev/null 2>&1 </dev/null

# A second drive on its own folder, for moves between drives. Wine tells
# drives apart by the Unix file system, so the folder lies on another one
# (/dev/shm) where there is one.
second=$build/second-drive
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$build")" ]; then
  second=$(mktemp -d /dev/shm/orvanta-second-drive.XXXXXX)
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$second"' EXIT
else
  rm -rf "$second" && mkdir -p "$second"
fi
ln -sfn "$second" "$WINEPREFIX/dosdevices/o:"
export ORVANTA_TEST_SECOND_DRIVE='O:\'

ctest --test-dir "$build" --output-on-failure -j 4
