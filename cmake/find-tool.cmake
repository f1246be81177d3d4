# find_tool(VARIABLE NAME PACKAGE NEEDED_BY): the path of the program NAME in VARIABLE. Where it
# is missing, configure goes on to look for the others, and stop_if_tools_missing() then stops
# once, naming each missing program, who needs it and its Debian package, and the one apt-get
# line that installs them all: so that a machine without one never builds or tests less than
# another without saying so, and a single configure names all a machine lacks.
#
# The toolchain files find their compiler (and, for the tests, their emulator) with it too, as
# project() reads them (twice; try_compile reads them again for each check it builds, where
# nothing stops), and CMakeLists.txt checks before it enables C++: a compiler CMake itself
# cannot find fails the configure only after CMake has cached what it fills in without one (no
# flags for the build type, so no optimisation; the host's strip and objdump), which a rerun in
# the same build folder trusts, and whose programs then differ from the release's. A configure
# that stops before enable_language caches none of it. Nor does one that stops in the toolchain
# file, but CMake then goes on in project() with its own list files skipped, and adds errors of
# its own: no build program for the generator, and no compiler.
#
# It looks on PATH, as a shell does, and not in CMake's system folders, which CMake sets only
# after the toolchain file: so every program is looked for in the same places, wherever it is
# found.
function(find_tool variable name package needed_by)
  find_program(${variable} ${name} NO_CMAKE_SYSTEM_PATH)
  if(NOT ${variable})
    note_missing_package(${package} "${needed_by} ${name}")
  endif()
endfunction()

# note_missing_package(PACKAGE WHAT): WHAT, which the Debian package PACKAGE brings, is missing,
# for stop_if_tools_missing() to name (a Python module, say, which find_tool cannot find). After
# that check nothing would name it later, so configure stops at once.
function(note_missing_package package what)
  set_property(GLOBAL APPEND PROPERTY CIRCLE_RECTANGLE_MISSING "  ${what}: ${package}")
  set_property(GLOBAL APPEND PROPERTY CIRCLE_RECTANGLE_MISSING_PACKAGES ${package})
  get_property(checked GLOBAL PROPERTY CIRCLE_RECTANGLE_TOOLS_CHECKED)
  if(checked)
    stop_if_tools_missing()
  endif()
endfunction()

# stop_if_tools_missing(): configure stops if anything find_tool or note_missing_package was
# asked for is missing, with one message that names each and its Debian package, and installs
# every package, each once.
function(stop_if_tools_missing)
  set_property(GLOBAL PROPERTY CIRCLE_RECTANGLE_TOOLS_CHECKED ON)
  get_property(packages GLOBAL PROPERTY CIRCLE_RECTANGLE_MISSING_PACKAGES)
  if(NOT packages)
    return()
  endif()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  list(JOIN packages " " packages)
  # project() reads the toolchain file twice.
  get_property(missing GLOBAL PROPERTY CIRCLE_RECTANGLE_MISSING)
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing "\n" missing)
  # CMake prints the lines that start with a space as they are, set apart; it wraps the others.
  message(FATAL_ERROR "Missing on this machine, each with the Debian package that brings it:\n"
    "${missing}\n"
    "Install, then configure again:\n"
    "  sudo apt-get install --no-install-recommends ${packages}")
endfunction()
