# The Windows package of the command-line converter: `make windows-package`
# at the top (`cpack -G ZIP` in a Windows build folder) packs
# tomrel32-convert.exe, linked statically so it needs no DLL beside it, with
# the README and the copyright notice into
# tomrel32-convert-VERSION-win64.zip. Unpacked anywhere, it runs as it is.

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION . RENAME copyright.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tomrel32-convert)
set(CPACK_PACKAGE_VENDOR TomRel32)
set(CPACK_PACKAGE_FILE_NAME tomrel32-convert-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
