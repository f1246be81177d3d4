# find_tool(VARIABLE NAME PACKAGE NEEDED_BY): the path of the program NAME in VARIABLE, or
# configure stops and says who needs it and which Debian package brings it, so that a machine
# without it never builds or tests less than another without saying so.
function(find_tool variable name package needed_by)
  find_program(${variable} ${name})
  if(NOT ${variable})
    message(FATAL_ERROR "${needed_by} ${name}: install the Debian package ${package}.")
  endif()
endfunction()
