# Run by cpack once it has made the zip, before it copies it out and writes its .sha256:
# owner 0, modes 644 and 755, members in name order, and the release's time on every one;
# then what the zip holds is checked, and cpack fails on any other layout: one folder named as
# the zip, bin\ with the programs, and beside it the texts a Windows user reads.
find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
set(layout CHANGELOG.txt LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt bin/ bin/circle.exe
  bin/rectangle.exe circle.txt rectangle.txt)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${STRIP_NONDETERMINISM} --type zip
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
    message(FATAL_ERROR "${package} should hold\n  ${expected}\nbut holds\n  ${members}")
  endif()
endforeach()
