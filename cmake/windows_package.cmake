# The Windows packages. The command-line converter's: `make windows-package`
# at the top (`cpack -G ZIP` in a Windows build folder) packs
# tomrel32-convert.exe, linked statically so it needs no DLL beside it, with
# the README, the licence (LICENSE.txt) and Debian's copyright record of
# mingw-w64, whose run-time and POSIX threads are linked into every program
# (licenses/mingw-w64-copyright.txt), into
# tomrel32-convert-VERSION-win64.zip. Unpacked anywhere, it runs as it is.
# Its texts are written here as Windows text, and again whenever their
# sources change.
include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)
set(TOMREL32_MINGW_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright)
if(NOT EXISTS ${TOMREL32_MINGW_COPYRIGHT})
  message(FATAL_ERROR "${TOMREL32_MINGW_COPYRIGHT} is missing: apt-get install mingw-w64-x86-64-dev")
endif()
set(windows_texts ${PROJECT_BINARY_DIR}/windows-texts)
foreach(text_file IN ITEMS "${PROJECT_SOURCE_DIR}/README.md=README.md" "${PROJECT_SOURCE_DIR}/LICENSE=LICENSE.txt"
                           "${TOMREL32_MINGW_COPYRIGHT}=licenses/mingw-w64-copyright.txt")
  string(REPLACE "=" ";" parts ${text_file})
  list(GET parts 0 source)
  list(GET parts 1 target)
  tomrel32_write_windows_text(${source} ${windows_texts}/${target} ${PROJECT_VERSION})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(folder ${target} DIRECTORY)
  install(FILES ${windows_texts}/${target} DESTINATION ./${folder})
endforeach()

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
  # What a distributor of the static Qt in tomrel32.exe ships beside it: the
  # notice naming the Qt, its source and how to link the program with
  # another, the GNU licences Qt is under, and Debian's copyright record of
  # the Qt source (every bundled library's licence).
  set(TOMREL32_LGPL3 /usr/share/common-licenses/LGPL-3)
  set(TOMREL32_GPL3 /usr/share/common-licenses/GPL-3)
  set(TOMREL32_QT_COPYRIGHT /usr/share/doc/libqt6core6/copyright)
  foreach(file IN ITEMS ${TOMREL32_LGPL3} ${TOMREL32_GPL3} ${TOMREL32_QT_COPYRIGHT})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: apt-get install base-files libqt6core6")
    endif()
  endforeach()
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-qt.sh --options
    OUTPUT_VARIABLE qt_description OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" qt_description "${qt_description}")
  list(POP_FRONT qt_description QT_VERSION)
  list(JOIN qt_description "\n  " QT_OPTIONS)
  set(QT_OPTIONS "  ${QT_OPTIONS}")
  set(VERSION ${PROJECT_VERSION})
  set(TOMREL32_QT_NOTICE ${PROJECT_BINARY_DIR}/qt-notice.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/qt-notice.txt ${TOMREL32_QT_NOTICE} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/windows-qt.sh)
  set(TOMREL32_WINDOWS_PACKAGES ${PROJECT_BINARY_DIR}/windows-packages)
  add_custom_target(windows_packages
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tomrel32> -DCONVERTER=$<TARGET_FILE:tomrel32-convert>
            -DHELP=${PROJECT_SOURCE_DIR}/res/help/tomrel32.html -DQT_TEXTS=${TOMREL32_QT_JAPANESE_TEXTS}
            -DREADME=${CMAKE_CURRENT_LIST_DIR}/windows/readme.txt -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE
            -DQT_NOTICE=${TOMREL32_QT_NOTICE} -DQT_COPYRIGHT=${TOMREL32_QT_COPYRIGHT}
            -DLGPL3=${TOMREL32_LGPL3} -DGPL3=${TOMREL32_GPL3} -DMINGW_COPYRIGHT=${TOMREL32_MINGW_COPYRIGHT}
            -DICON=${PROJECT_SOURCE_DIR}/res/images/tomrel32.ico
            -DSTRIP=${CMAKE_STRIP} -DMAKENSIS=${TOMREL32_MAKENSIS}
            -DINSTALLER_SCRIPT=${CMAKE_CURRENT_LIST_DIR}/windows/tomrel32.nsi
            -DVERSION=${PROJECT_VERSION} -DOUT=${TOMREL32_WINDOWS_PACKAGES}
            -P ${CMAKE_CURRENT_LIST_DIR}/make_windows_packages.cmake
    DEPENDS tomrel32 tomrel32-convert
    COMMENT "Making the window program's ZIP and installer for Windows"
    VERBATIM)
endif()
