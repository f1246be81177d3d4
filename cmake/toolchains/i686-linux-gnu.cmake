# Cross-builds the Linux programs for 32-bit x86 with Debian's cross compiler
# (the job i686 of tools/packages). An x86-64 kernel runs them; the tests
# start each through the cross toolchain's own dynamic loader, with its
# libraries, so that no 32-bit libraries need to be installed on the machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# The float arithmetic in the SSE2 unit, not in x87's extended precision,
# which would print some areas wrong: the programs then need a processor with
# SSE2 (a Pentium 4 or newer).
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/i686-linux-gnu/lib/ld-linux.so.2
  --library-path /usr/i686-linux-gnu/lib)
