# The files an installation of Orvanta holds under its prefix, one a line:
# installed_files SOURCE_DIR BUILD_DIR
installed_files() {
  local id=org.example.Orvanta page
  echo bin/Orvanta
  [ -x "$2/cli/orvanta-cli" ] && echo bin/orvanta-cli
  echo share/applications/$id.desktop
  echo share/icons/hicolor/scalable/apps/$id.svg
  echo share/icons/hicolor/48x48/apps/$id.png
  echo share/icons/hicolor/256x256/apps/$id.png
  echo share/metainfo/$id.metainfo.xml
  for page in "$1"/docs/*.1 "$2"/docs/*.1; do
    [ -e "$page" ] && echo "share/man/man1/$(basename "$page").gz"
  done
  return 0
}

# check_tree ROOT SOURCE_DIR BUILD_DIR: exactly the files listed, the desktop
# entry and the metainfo valid, the icons of their sizes.
check_tree() {
  local root=$1 size
  if ! diff -u <(installed_files "$2" "$3" | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort); then
    echo "FAIL: the installed files (+) are not the ones listed (-)" >&2
    return 1
  fi
  desktop-file-validate "$root/share/applications/org.example.Orvanta.desktop"
  appstreamcli validate --no-net "$root/share/metainfo/org.example.Orvanta.metainfo.xml"
  for size in 48 256; do
    file "$root/share/icons/hicolor/${size}x${size}/apps/org.example.Orvanta.png" |
      grep -q "PNG image data, $size x $size" ||
      { echo "FAIL: the $size px icon is not $size x $size" >&2; return 1; }
  done
}
