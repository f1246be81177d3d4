# Run by cpack once it has made the zip, before it copies it out and writes its .sha256:
# owner 0, modes 644 and 755, members in name order, and the release's time on every one;
# then what the zip holds is checked, and cpack fails on any other zip:
# - its layout (CPACK_CIRCLE_RECTANGLE_FILES, packaging/CMakeLists.txt's), under one folder
#   named as the zip, and nothing else;
# - each .exe stripped (CPACK_STRIP_FILES), as objdump reads it: no symbol table.
# CPack checks neither itself. tests/CMakeLists.txt's zip.fails-on-* tests show that each fails.

# cpack still copies out a package whose post-build script failed, with its .sha256, and only
# its status says so: the package goes first, so that no zip is left that is not the release's.
macro(fail package message)
  file(REMOVE ${package})
  message(FATAL_ERROR "${message}")
endmacro()

set(layout ${CPACK_CIRCLE_RECTANGLE_FILES} bin/)
list(SORT layout)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_STRIP_NONDETERMINISM} --type zip
    --timestamp ${CPACK_CIRCLE_RECTANGLE_TIME} ${package} COMMAND_ERROR_IS_FATAL ANY)

  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${package} OUTPUT_VARIABLE members
    COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${members}" members)
  string(REPLACE "\n" ";" members "${members}")
  cmake_path(GET package STEM LAST_ONLY folder)
  list(TRANSFORM layout PREPEND ${folder}/ OUTPUT_VARIABLE expected)
  if(NOT members STREQUAL expected)
    list(JOIN expected "\n  " expected)
    list(JOIN members "\n  " members)
    fail(${package} "${package} should hold\n  ${expected}\nbut holds\n  ${members}")
  endif()

  set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/unpacked)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${unpacked})
  file(GLOB programs ${unpacked}/${folder}/bin/*.exe)
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_OBJDUMP} -f ${program}
      OUTPUT_VARIABLE header COMMAND_ERROR_IS_FATAL ANY)
    if(header MATCHES "HAS_SYMS")
      cmake_path(GET program FILENAME name)
      fail(${package} "${package}: bin/${name} is not stripped: ${header}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${unpacked})
endforeach()
