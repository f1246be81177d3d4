# 64-bit Windows console programs from Debian's mingw-w64, run under wine for the tests.
#
# The win32 threads flavour: the programs start no thread, and the posix one would link
# winpthreads into every .exe, whose notice would then travel with it. -static links the C++
# runtime, libgcc and libssp in, so an .exe needs no DLL beside it. The stack protector and
# fortified calls are what Visual C++ gives by default (/GS); the linker's defaults give ASLR
# and NX_COMPAT.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The compiler, found before CMake looks for it (see find-tool.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../find-tool.cmake)
find_tool(WINDOWS_CXX x86_64-w64-mingw32-g++-win32 g++-mingw-w64-x86-64-win32 "The Windows build needs")
set(CMAKE_CXX_COMPILER ${WINDOWS_CXX})
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The tests (on unless -DBUILD_TESTING=OFF) run the programs under wine, which Debian's wine
# package puts on PATH with the wineserver the tests start (wine64 alone puts neither there).
if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
  find_tool(WINE wine wine
    "The tests (which -DBUILD_TESTING=OFF leaves out) run the programs under")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE})
endif()
