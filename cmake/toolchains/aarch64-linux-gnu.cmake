# Linux programs for 64-bit ARM from Debian's cross compiler, run under qemu's user-mode
# emulator for the tests, which finds their loader and libraries in the compiler's root (-L).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The compiler, found before CMake looks for it (see find-tool.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../find-tool.cmake)
find_tool(ARM64_CXX aarch64-linux-gnu-g++ g++-aarch64-linux-gnu "The 64-bit ARM build needs")
set(CMAKE_CXX_COMPILER ${ARM64_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The tests (on unless -DBUILD_TESTING=OFF) run the programs under qemu.
if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
  find_tool(QEMU_AARCH64 qemu-aarch64 qemu-user
    "The tests (which -DBUILD_TESTING=OFF leaves out) run the programs under")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
