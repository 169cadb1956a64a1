# Makes the window program's packages for Windows (cmake -P, from the target
# windows_packages of windows_package.cmake): in OUT, the folder
# tomrel32-VERSION-win64 with the files below, the same folder as
# tomrel32-VERSION-win64.zip, and tomrel32-VERSION-win64-setup.exe, the
# installer of those files.
#   PROGRAM, CONVERTER  the window program and the command line (stripped here)
#   HELP, QT_TEXTS      the help document; Qt's Japanese texts
#   README, LICENCE     the Windows read-me (UTF-8, LF, @VERSION@ for the
#                       version); the copyright notice
#   STRIP, MAKENSIS, INSTALLER_SCRIPT, VERSION, OUT
cmake_minimum_required(VERSION 3.25)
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

# Text files as Windows' Notepad of any Windows 10 reads them: CR LF, and
# UTF-8 marked by its byte order mark.
string(ASCII 239 187 191 utf8_mark)
foreach(text_file IN ITEMS "${README}=readme.txt" "${LICENCE}=copyright.txt")
  string(REPLACE "=" ";" parts ${text_file})
  list(GET parts 0 source)
  list(GET parts 1 target)
  file(READ ${source} text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${stage}/${target} "${utf8_mark}${text}")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip ${name}
  WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DSTAGE=${stage}
                        -DOUTFILE=${OUT}/${name}-setup.exe ${INSTALLER_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)
