# Run by CPack in its staging folder before it packs: Debian keeps manual
# pages compressed, with gzip at its best and without a time stamp, whereas
# `cmake --install` puts them in place as they are written.
find_program(gzip gzip REQUIRED)
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${gzip} -9 -n -f ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
