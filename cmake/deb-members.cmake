# Run by cpack after it has made packages: CPack writes the .deb's own
# archive members with the modes the umask gave their files, so the same
# package built under umask 002 differs from one built under 022. Rewritten
# by ar in deterministic mode, every member has mode 644, owner 0 and time 0,
# whoever builds it; the members themselves, and their order, stay as they are.
find_program(AR NAMES ar REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(scratch "${package}.members")
  file(REMOVE_RECURSE "${scratch}")
  file(MAKE_DIRECTORY "${scratch}")
  execute_process(COMMAND ${AR} t "${package}" OUTPUT_VARIABLE members
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" members "${members}")
  execute_process(COMMAND ${AR} x "${package}" WORKING_DIRECTORY "${scratch}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${package}")
  execute_process(COMMAND ${AR} rcD "${package}" ${members} WORKING_DIRECTORY "${scratch}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${scratch}")
endforeach()
