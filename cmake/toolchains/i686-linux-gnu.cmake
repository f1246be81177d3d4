# Linux programs for 32-bit x86 from Debian's cross compiler, with the float arithmetic in SSE2,
# not x87 (circle/circle.cpp says why): they need a processor with SSE2, a Pentium 4 or newer.
# An x86-64 kernel runs them; the tests start them through the compiler's own loader and
# libraries, so no 32-bit libraries need be installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The compiler, found before CMake looks for it (see find-tool.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../find-tool.cmake)
find_tool(I686_CXX i686-linux-gnu-g++ g++-i686-linux-gnu "The 32-bit x86 build needs")
set(CMAKE_CXX_COMPILER ${I686_CXX})
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/i686-linux-gnu/lib/ld-linux.so.2
  --library-path /usr/i686-linux-gnu/lib)
