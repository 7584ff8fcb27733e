# The files an installation of Orvanta holds under its prefix, one a line:
# installed_files SOURCE_DIR BUILD_DIR
installed_files() {
  local id=io.github.orvanta.Orvanta page
  echo bin/orvanta
  if [ -x "$2/cli/orvanta-cli" ]; then
    echo bin/orvanta-cli
    echo share/bash-completion/completions/orvanta-cli
    echo share/zsh/vendor-completions/_orvanta-cli
    echo share/fish/vendor_completions.d/orvanta-cli.fish
  fi
  echo share/applications/$id.desktop
  echo share/icons/hicolor/scalable/apps/$id.svg
  echo share/icons/hicolor/48x48/apps/$id.png
  echo share/icons/hicolor/256x256/apps/$id.png
  echo share/metainfo/$id.metainfo.xml
  echo share/doc/orvanta/copyright
  echo share/doc/orvanta/changelog.gz
  for page in "$1"/docs/*.1; do
    [ -e "$page" ] && echo "share/man/man1/$(basename "$page").gz"
  done
  return 0
}

# check_desktop_entry FILE: valid, and it starts the window with no files:
# it offers itself as no file type's opener, since opening a file with the
# program renames that file at once.
check_desktop_entry() {
  desktop-file-validate "$1"
  ! grep -q '^MimeType=' "$1" || { echo "FAIL: $1 declares a MIME type" >&2; return 1; }
  grep -qx 'Exec=orvanta' "$1" || { echo "FAIL: $1: $(grep '^Exec=' "$1"), not Exec=orvanta" >&2; return 1; }
}

# check_stripped ROOT: the programs carry no symbols, and not the compiler's
# notes either.
check_stripped() {
  local program
  for program in "$1"/bin/*; do
    file "$program" | grep -q ', stripped' || { echo "FAIL: $program is not stripped" >&2; return 1; }
    ! readelf -S "$program" | grep -qE '\.comment|\.note ' ||
      { echo "FAIL: $program keeps its .comment or .note section" >&2; return 1; }
  done
}

# check_tree ROOT SOURCE_DIR BUILD_DIR: exactly the files listed, the desktop
# entry and the metainfo valid, the icons of their sizes.
check_tree() {
  local root=$1 size
  if ! diff -u <(installed_files "$2" "$3" | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort); then
    echo "FAIL: the installed files (+) are not the ones listed (-)" >&2
    return 1
  fi
  check_desktop_entry "$root/share/applications/io.github.orvanta.Orvanta.desktop"
  check_stripped "$root"
  appstreamcli validate --no-net "$root/share/metainfo/io.github.orvanta.Orvanta.metainfo.xml"
  for size in 48 256; do
    file "$root/share/icons/hicolor/${size}x${size}/apps/io.github.orvanta.Orvanta.png" |
      grep -q "PNG image data, $size x $size" ||
      { echo "FAIL: the $size px icon is not $size x $size" >&2; return 1; }
  done
}
