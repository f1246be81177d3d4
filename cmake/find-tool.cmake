# find_tool(VARIABLE NAME PACKAGE NEEDED_BY): the path of the program NAME in VARIABLE, or
# configure stops and says who needs it and which Debian package brings it, so that a machine
# without it never builds or tests less than another without saying so.
#
# The toolchain files find their compiler with it too, before CMake looks for one: a compiler
# CMake itself cannot find fails the configure only after CMake has cached what it fills in
# without one (no flags for the build type, so no optimisation; the host's strip and objdump),
# which a rerun in the same build folder trusts, and whose programs then differ from the
# release's. A configure that stops in the toolchain file caches none of it.
function(find_tool variable name package needed_by)
  find_program(${variable} ${name})
  if(NOT ${variable})
    message(FATAL_ERROR "${needed_by} ${name}: install the Debian package ${package}.")
  endif()
endfunction()
