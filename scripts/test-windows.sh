#!/usr/bin/env bash
# Cross-builds Orvanta for 64-bit Windows with mingw-w64, Orvanta.exe and
# orvanta-cli.exe with their tests, and runs them under Wine (the window
# program on Xvfb).
# Usage: scripts/test-windows.sh [--build-only] [BUILD_DIR]   (default: build-windows)
# --build-only stops once everything is built, before Wine (CI builds ahead
# while other tests run, then runs this again for the tests).
#
# Qt for Windows is built by scripts/qt-windows.sh from Debian's sources and
# cached outside the clone; GoogleTest and TagLib are cross-built once from
# Debian's sources and cached beside it; later runs reuse them.
# Each run starts Wine in a fresh prefix inside BUILD_DIR. The time of each
# step is printed.
set -euo pipefail

started=$SECONDS
step_name=""
step_start=$SECONDS
# step NAME: ends the step before, printing its time, and begins NAME.
step() {
  [ -z "$step_name" ] || echo "test-windows.sh: $step_name: $((SECONDS - step_start)) s" >&2
  step_name=$1
  step_start=$SECONDS
}
at_exit() {
  step ""
  echo "test-windows.sh: all steps: $((SECONDS - started)) s" >&2
  [ -z "${wine_started:-}" ] || wineserver -k >/dev/null 2>&1 || true
  [ -z "${second_temporary:-}" ] || rm -rf "$second_temporary"
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap at_exit EXIT

build_only=""
if [ "${1:-}" = "--build-only" ]; then
  build_only=yes
  shift
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(mkdir -p "${1:-$top/build-windows}" && cd "${1:-$top/build-windows}" && pwd)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}

step "packages"
packages=(cmake ninja-build pkg-config mingw-w64 g++-mingw-w64-x86-64-posix wine wine64
          googletest dpkg-dev libutfcpp-dev libz-mingw-w64-dev libcli11-dev nlohmann-json3-dev
          lame id3v2 qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
          xz-utils librsvg2-bin gzip
          xvfb xauth xdotool x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

step "Qt for Windows"
# Without Qt's sources (no deb-src, no network) only the windows are left out.
ui=ON
qt_log=$build/qt-windows.log
if ! qt=$(bash "$top/scripts/qt-windows.sh" 2>"$qt_log"); then
  tail -n 30 "$qt_log" >&2
  echo "test-windows.sh: Qt for Windows could not be built; building without the windows" >&2
  ui=OFF
  qt=""
fi

step "GoogleTest and TagLib"
# GoogleTest, from the sources Debian's googletest package ships.
build_googletest() {
  rm -rf "$deps/googletest-build"
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  cmake --build "$deps/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$deps/googletest-build" >/dev/null
  rm -rf "$deps/googletest-build"
  touch "$deps/.googletest-done"
}

# CLI11 and nlohmann-json are header-only and serve both builds: their headers
# and CMake files are copied into the prefix, so that the cross-build finds
# them without seeing the build machine's other headers.
copy_headers() {
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$deps/include/"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
  touch "$deps/.headers-done"
}

# TagLib, for the ID3v2 reader. Debian has no mingw build of it, so it is
# cross-built from Debian's own source package; apt-get source needs a
# deb-src entry for the archive the packages come from, which is added when
# missing. Without it the Windows build leaves the ID3v2 reader out.
add_deb_src() {
  local list=/etc/apt/sources.list.d/orvanta-deb-src.sources
  [ -f "$list" ] && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "${list%.sources}.list" >/dev/null
  fi
  apt_get update >/dev/null
}

build_taglib() {
  local work=$deps/taglib-source
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source --download-only "taglib${taglib_source:+=$taglib_source}" >/dev/null 2>&1) ||
    return 1
  dpkg-source -x "$work"/taglib_*.dsc "$work/src" >/dev/null || return 1
  # Debian's sources take utf8cpp from the system; its headers serve any
  # target. zlib, for compressed frames, is Debian's mingw build of it.
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-I/usr/include/utf8cpp -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF -DBUILD_BINDINGS=OFF -DWITH_ZLIB=ON \
    -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null || return 1
  cmake --build "$work/build" -j "$jobs" >/dev/null || return 1
  cmake --install "$work/build" >/dev/null || return 1
  rm -rf "$work"
  # A static TagLib needs its users to say so, and to link zlib after it,
  # which its .pc file does not say. zlib is named by its static archive: a
  # plain -lz finds the import library of zlib1.dll, which Windows does not
  # have (CMake looks a name with a suffix up as a file name).
  sed -i -e '/^Cflags:/ {/-DTAGLIB_STATIC/! s/$/ -DTAGLIB_STATIC/}' \
    -e '/^Libs:/ {s/ -lz\b//g; s/ -llibz\.a//g; s/$/ -llibz.a/}' "$deps/lib/pkgconfig/taglib.pc" || return 1
  touch "$deps/.taglib-done"
}

# The three are kept beside Qt for Windows, outside the clone, in a folder
# named by a hash of what they are built from (the compilers, the packages'
# versions, TagLib's source version, the toolchain file) and of how (the
# steps above); a change to any of them builds them anew in another folder.
# One run at a time makes a folder; a step's mark is left only once its files
# are all installed, so a run that was stopped part-way is done again.
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
taglib_version() { apt-cache showsrc taglib 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
taglib_source=$(taglib_version)
if [ -z "$taglib_source" ]; then
  add_deb_src || true
  taglib_source=$(taglib_version)
fi
deps_key=$(
  {
    x86_64-w64-mingw32-g++-posix -dumpfullversion
    for p in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 cmake \
             googletest libcli11-dev nlohmann-json3-dev libutfcpp-dev libz-mingw-w64-dev; do
      echo "$p $(version "$p")"
    done
    echo "taglib $taglib_source"
    cat "$toolchain"
    declare -f build_googletest copy_headers build_taglib
  } | sha256sum | cut -c1-12
)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orvanta
deps=$cache/deps-$deps_key
mkdir -p "$deps"
exec 8>"$cache/deps-$deps_key.lock"
flock 8
[ -f "$deps/.googletest-done" ] || build_googletest
[ -f "$deps/.headers-done" ] || copy_headers
id3v2=ON
if [ ! -f "$deps/.taglib-done" ] && ! build_taglib; then
  echo "test-windows.sh: TagLib's sources could not be had; building without the ID3v2 reader" >&2
  id3v2=OFF
fi
exec 8>&-

# pkg-config looks in the prefix alone, never at the build machine's own files.
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig

step "build"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
qt_arguments=()
if [ "$ui" = ON ]; then
  qt_arguments=(-DORVANTA_WINDOWS_QT="$qt" -DQt6_DIR="$qt/lib/cmake/Qt6" -DQT_HOST_PATH=/usr
                -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake")
fi
# Line tables are all that places a fault under Wine; full debug information
# costs a quarter of the compile time and most of the linking.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror \
  -DORVANTA_WINDOWS_DEPS="$deps" -DGTest_DIR="$deps/lib/cmake/GTest" -DORVANTA_ID3V2=$id3v2 \
  -DZLIB_USE_STATIC_LIBS=ON -DORVANTA_UI=$ui "${qt_arguments[@]}"
cmake --build "$build" -j "$jobs"
[ -z "$build_only" ] || exit 0

step "Wine prefix"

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
wine_started=yes
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"
# One X display for every Wine program of the run, from the prefix's making
# on: Wine's desktop belongs to the first program that needs one, and one
# made without a display leaves every later window unseen.
display_file=$build/xvfb-display
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "test-windows.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$display_file")
timeout 300 wineboot -i >/dev/null 2>&1 </dev/null
timeout 300 wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
timeout 120 wine cmd /c exit >/dev/null 2>&1 </dev/null

# A second drive on its own folder, for moves between drives. Wine tells
# drives apart by the Unix file system, so the folder lies on another one
# (/dev/shm) where there is one.
second=$build/second-drive
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$build")" ]; then
  second=$(mktemp -d /dev/shm/orvanta-second-drive.XXXXXX)
  second_temporary=$second
else
  rm -rf "$second" && mkdir -p "$second"
fi
ln -sfn "$second" "$WINEPREFIX/dosdevices/o:"
export ORVANTA_TEST_SECOND_DRIVE='O:\'

# Now and then a program under Wine ends at once, with no output at all, when
# many start together in a fresh prefix; a test that fails so is run once more.
# A test that failed with any output failed for real and is not run again.
# A test that hangs under Wine is stopped, so that a CI run always ends.
step "tests under Wine"
results=$build/ctest-results.xml
rm -f "$results"
if ! ctest --test-dir "$build" --output-on-failure -j 4 --timeout 300 --output-junit "$results"; then
  python3 - "$results" <<'EOF_PY'
import sys
import xml.etree.ElementTree as tree

cases = tree.parse(sys.argv[1]).getroot().iter("testcase")
failed = [case for case in cases if case.get("status") == "fail"]
loud = [case.get("name") for case in failed if (case.findtext("system-out") or "").strip()]
if loud or not failed:
    sys.exit("test-windows.sh: failed with output, not run again: " + ", ".join(loud))
print("test-windows.sh: ended with no output under Wine, run once more:",
      ", ".join(case.get("name") for case in failed))
EOF_PY
  ctest --test-dir "$build" --output-on-failure -j 4 --timeout 300 --rerun-failed
fi
