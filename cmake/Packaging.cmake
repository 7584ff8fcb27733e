# `cpack -G DEB` in the build folder: orvanta_<version>_amd64.deb, its
# dependencies worked out by dpkg-shlibdeps from what the programs link.

set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VENDOR "The Orvanta developers")
set(CPACK_PACKAGE_CONTACT "The Orvanta developers <orvanta@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename MP3 files by their ID3 tags")
set(CPACK_PACKAGE_DESCRIPTION "Orvanta gives MP3 files new names taken from their ID3 tags: a name pattern
of tag fields, blanks kept, removed or replaced, the files copied, moved or
renamed in place, with an optional run log. No file is ever overwritten.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/orvanta/orvanta")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the file dialog, a box's OK) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_GENERATOR DEB)
include(CPack)
