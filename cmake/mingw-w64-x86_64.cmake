# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads
# flavour, for std::thread). Programs are linked statically, so they run
# without the toolchain's DLLs beside them.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Tests run under wine when it is installed. Only programs built here are run
# through it: wine exits 0 when handed a Linux program, so a host program
# (Python, cmake) must be named by its path, never as an imported target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Libraries built for Windows elsewhere (a static Qt) may be added with
# -DCMAKE_FIND_ROOT_PATH=PREFIX.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TOMREL32_WINE wine)
if(TOMREL32_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOMREL32_WINE})
endif()
