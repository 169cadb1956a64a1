# The Debian package: `cpack -G DEB` in the build folder (`make package` at
# the top) packs what `cmake --install` installs, under /usr, with the shared
# libraries the programs need found by dpkg-shlibdeps.
#
# The programs find their data relative to their own folder (bin/../share),
# so the package may be made from a build configured for any prefix.

set(TOMREL32_PACKAGE_MAINTAINER "TomRel32 maintainers <tomrel32@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# Debian wants every package to carry its copyright notice and, for a package
# made by its own authors, its changelog, compressed without a time stamp.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
find_program(TOMREL32_GZIP gzip REQUIRED)
set(changelog_dir ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${changelog_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${changelog_dir}/changelog.gz
  COMMAND ${TOMREL32_GZIP} -9 -n -k -f ${changelog_dir}/changelog
  DEPENDS ${changelog_dir}/changelog
  COMMENT "Compressing the package changelog"
  VERBATIM)
add_custom_target(tomrel32_changelog ALL DEPENDS ${changelog_dir}/changelog.gz)
install(FILES ${changelog_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)  # the description holds double quotes
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # all four parts, not CPack's three
set(CPACK_PACKAGE_NAME tomrel32)
set(CPACK_PACKAGE_VENDOR TomRel32)
set(CPACK_PACKAGE_CONTACT "${TOMREL32_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Notes view text to CSV file converter")
set(CPACK_PACKAGE_DESCRIPTION [=[TomRel32 turns a text file exported from a Notes view (documents of
"Name: value" lines, separated by form-feed lines) into a CSV file with
one column per item name and one line per document. Values that read as
numbers are written bare, all others quoted. The bytes of the input are
copied unchanged.

The package holds the Japanese-language window program tomrel32 and the
command-line converter tomrel32-convert.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time rather than linked, so dpkg-shlibdeps cannot see them: the
# window needs a Qt platform plugin to open at all, and reads Qt's Japanese
# texts for its dialogs and a Japanese font for its own.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk")

include(CPack)
