# The Windows packages. The command-line converter's: `make windows-package`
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

# The window program's (with the command line beside it), where it is built:
# the target windows_packages makes, in windows-packages/ of the build
# folder, tomrel32-VERSION-win64.zip and the installer
# tomrel32-VERSION-win64-setup.exe (NSIS), from one folder of files.
if(TOMREL32_BUILD_GUI)
  find_program(TOMREL32_MAKENSIS makensis)
  if(NOT TOMREL32_MAKENSIS)
    message(FATAL_ERROR "makensis makes the Windows installer: apt-get install nsis")
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/qt_japanese_texts.cmake)
  set(TOMREL32_WINDOWS_PACKAGES ${PROJECT_BINARY_DIR}/windows-packages)
  add_custom_target(windows_packages
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tomrel32> -DCONVERTER=$<TARGET_FILE:tomrel32-convert>
            -DHELP=${PROJECT_SOURCE_DIR}/res/help/tomrel32.html -DQT_TEXTS=${TOMREL32_QT_JAPANESE_TEXTS}
            -DREADME=${CMAKE_CURRENT_LIST_DIR}/windows/readme.txt -DLICENCE=${CMAKE_CURRENT_LIST_DIR}/debian/copyright
            -DSTRIP=${CMAKE_STRIP} -DMAKENSIS=${TOMREL32_MAKENSIS}
            -DINSTALLER_SCRIPT=${CMAKE_CURRENT_LIST_DIR}/windows/tomrel32.nsi
            -DVERSION=${PROJECT_VERSION} -DOUT=${TOMREL32_WINDOWS_PACKAGES}
            -P ${CMAKE_CURRENT_LIST_DIR}/make_windows_packages.cmake
    DEPENDS tomrel32 tomrel32-convert
    COMMENT "Making the window program's ZIP and installer for Windows"
    VERBATIM)
endif()
