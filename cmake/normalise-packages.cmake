# Run by cpack after it has made packages, before SHA256SUMS is written: the
# two things CPack leaves to the machine that runs it.
#
# - A .tar.gz or .zip lists its members in the order the file system lists the
#   staging folder, which differs between file systems: sort_archive.py puts
#   them in name order (with Python 3; without it, see packaging.cmake).
# - The .deb's own archive members carry the modes the umask gave their files,
#   so the same package built under umask 002 differs from one built under
#   022. Rewritten by ar in deterministic mode, every member has mode 644,
#   owner 0 and time 0; the members themselves, and their order, stay as they
#   are (CPack already sorts the files inside them).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(tar\\.gz|zip)$" AND CPACK_CIRCLE_RECTANGLE_PYTHON)
    execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_PYTHON}
      ${CMAKE_CURRENT_LIST_DIR}/sort_archive.py "${package}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.deb$")
    find_program(AR NAMES ar REQUIRED)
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
  endif()
endforeach()
