# Clang with libstdc++, the system's C++ library, on the machine it runs on: the lint build (the
# clang preset). A toolchain file, so that the compiler is found before CMake looks for one (see
# find-tool.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../find-tool.cmake)
find_tool(CLANG_CXX clang++ clang "The clang preset needs")
set(CMAKE_CXX_COMPILER ${CLANG_CXX})
