# Makes the window program's packages for Windows (cmake -P, from the target
# windows_packages of windows_package.cmake): in OUT, the folder
# tomrel32-VERSION-win64 with the files below, the same folder as
# tomrel32-VERSION-win64.zip, and tomrel32-VERSION-win64-setup.exe, the
# installer of those files.
#   PROGRAM, CONVERTER  the window program and the command line (stripped here)
#   HELP, QT_TEXTS      the help document; Qt's Japanese texts
#   README, LICENCE     the Windows read-me (UTF-8, LF, @VERSION@ for the
#                       version); the program's licence
#   QT_NOTICE, QT_COPYRIGHT, LGPL3, GPL3
#                       for the static Qt in the window program: the notice,
#                       Debian's copyright record of its source, and the GNU
#                       licences, into licenses/
#   MINGW_COPYRIGHT     Debian's copyright record of mingw-w64, whose
#                       run-time both programs hold, into licenses/
#   ICON                the program's icon, for the installer
#   STRIP, MAKENSIS, INSTALLER_SCRIPT, VERSION, OUT
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)
set(name tomrel32-${VERSION}-win64)
set(stage ${OUT}/${name})
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${stage}/translations)

# Debug sections would nearly double the window program's size.
foreach(program IN ITEMS ${PROGRAM} ${CONVERTER})
  get_filename_component(file_name ${program} NAME)
  execute_process(COMMAND ${STRIP} -o ${stage}/${file_name} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(COPY ${HELP} DESTINATION ${stage})
file(COPY ${QT_TEXTS} DESTINATION ${stage}/translations)

foreach(text_file IN ITEMS "${README}=readme.txt" "${LICENCE}=LICENSE.txt" "${QT_NOTICE}=licenses/Qt.txt"
                           "${QT_COPYRIGHT}=licenses/Qt-copyright.txt" "${LGPL3}=licenses/LGPL-3.txt"
                           "${GPL3}=licenses/GPL-3.txt" "${MINGW_COPYRIGHT}=licenses/mingw-w64-copyright.txt")
  string(REPLACE "=" ";" parts ${text_file})
  list(GET parts 0 source)
  list(GET parts 1 target)
  tomrel32_write_windows_text(${source} ${stage}/${target} ${VERSION})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip ${name}
  WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DSTAGE=${stage}
                        -DOUTFILE=${OUT}/${name}-setup.exe -DICON=${ICON} ${INSTALLER_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)
