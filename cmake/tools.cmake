# Every program the build and its tests run beyond the toolchain file's (the compiler, the
# emulator), found here, after project() has read the toolchain file and before CMake looks for
# a compiler; then configure stops once if any is missing, naming every Debian package this
# machine lacks (find-tool.cmake). A variable found here holds the program's path for the code
# that runs it.

# The lint build (the clang preset) names its linters in CMAKE_CXX_CLANG_TIDY and
# CMAKE_CXX_CPPCHECK, which then run on each source as it compiles; the package of each has the
# program's name.
foreach(linter IN ITEMS CMAKE_CXX_CLANG_TIDY CMAKE_CXX_CPPCHECK)
  if(${linter})
    list(GET ${linter} 0 linter_program)
    find_tool(${linter_program}_PATH ${linter_program} ${linter_program} "The lint build runs")
  endif()
endforeach()

if(WIN32)
  find_tool(GROFF groff groff-base "The Windows manuals are rendered by")
  find_tool(STRIP_NONDETERMINISM strip-nondeterminism strip-nondeterminism "The zip is made with")
endif()

# The tests, on unless -DBUILD_TESTING=OFF (include(CTest) makes the option, after the
# compiler).
if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
  set(needed_by "The tests (which -DBUILD_TESTING=OFF leaves out) need")
  find_package(Python3 3.11 COMPONENTS Interpreter)
  if(Python3_FOUND)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pexpect" RESULT_VARIABLE no_pexpect
      OUTPUT_QUIET ERROR_QUIET)
  else()
    note_missing_package(python3 "${needed_by} Python 3.11 or newer")
    set(no_pexpect ON) # Debian's python3-pexpect comes with its python3
  endif()
  if(no_pexpect)
    note_missing_package(python3-pexpect "${needed_by} the Python module pexpect")
  endif()
  find_tool(MAN man man-db "${needed_by}")
  find_tool(GIT git git "${needed_by}")
  if(WIN32)
    find_tool(WINESERVER wineserver wine "${needed_by}")
  endif()
  # The launcher a build may name for the programs the tests start (valgrind, in the memcheck
  # preset): its package has its name.
  if(CMAKE_TEST_LAUNCHER)
    list(GET CMAKE_TEST_LAUNCHER 0 launcher_program)
    find_tool(LAUNCHER ${launcher_program} ${launcher_program} "${needed_by}")
  endif()
  # The lint build also holds the sources to clang-format's layout (the test format).
  if(CMAKE_CXX_CLANG_TIDY)
    find_tool(CLANG_FORMAT clang-format clang-format "${needed_by}")
  endif()
endif()

stop_if_tools_missing()
