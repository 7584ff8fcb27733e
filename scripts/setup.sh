#!/usr/bin/env bash
# Installs what Orvanta needs on Debian 12, then configures and builds it.
# Usage: scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
# ORVANTA_TARGET=NAME builds that one target instead of everything.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
shift || true

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev libtag1-dev zlib1g-dev
          xvfb xauth xdotool x11-utils fonts-liberation libcli11-dev nlohmann-json3-dev
          librsvg2-bin desktop-file-utils appstream dpkg-dev file lintian binutils
          libxcb1-dev libfontconfig-dev openbox dbus-daemon at-spi2-core python3-pyatspi
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n man-db zsh fish
          id3v2 python3-mutagen eyed3 dosfstools exfatprogs python3-fusepy fuse3 e2fsprogs btrfs-progs
          ntfs-3g exfat-fuse)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# CI turns warnings into errors, and keeps line tables only: they are all
# that places a fault, and full debug information costs a third of the
# compile time.
werror=OFF
debug=-g
if [ -n "${CI:-}" ]; then
  werror=ON
  debug=-g1
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug -DNDEBUG" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror "$@"
cmake --build "$build" ${ORVANTA_TARGET:+--target "$ORVANTA_TARGET"}
