# Cross-builds 64-bit Windows console programs with Debian's mingw-w64
# toolchain, and runs them under wine for the tests (the jobs windows and wine
# of tools/packages).
#
# The win32 threads flavour (g++-mingw-w64-x86-64-win32): the programs
# start no thread, and the posix flavour would link winpthreads into every
# .exe, a library whose notice would then have to travel with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)

# The flags of every Windows build, the zip's included, and the one place
# they are set. -static links the C++ runtime, libgcc and libssp into each
# .exe, which then needs no DLL beside it. The stack protector and fortified
# calls are what Visual C++ gives by default (/GS); the linker's defaults
# already give ASLR (DYNAMIC_BASE, HIGH_ENTROPY_VA) and NX_COMPAT.
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run the programs under wine. Debian's wine package puts wine on
# PATH; wine64 alone leaves only its loader. A build without tests needs none.
set(CIRCLE_RECTANGLE_EMULATOR_JOB wine)
find_program(WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE})
endif()
