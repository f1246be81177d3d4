# The documents that go with the programs. On Linux, man pages and the
# changelog are installed compressed, with gzip -n so that no file name or
# time goes into them; the Debian copyright file and lintian's overrides sit
# with the package's documents.
if(WIN32)
  # In the Windows zip the documents sit beside bin/, where a user looks first.
  install(FILES README.md LICENSE CHANGELOG DESTINATION .)
  function(add_man_page program)
  endfunction()
  return()
endif()

find_program(GZIP gzip REQUIRED)

# Writes ${name}.gz in the build folder from the file at source, and returns
# its path in ${result}.
function(add_gzipped source name result)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  set(${result} ${output} PARENT_SCOPE)
endfunction()

function(add_man_page program)
  configure_file(${program}.1.in ${program}.1 @ONLY)
  add_gzipped(${CMAKE_CURRENT_BINARY_DIR}/${program}.1 ${program}.1 page)
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The release notes have one source, CHANGELOG, in Debian's changelog format;
# its newest entry must be this version.
file(STRINGS CHANGELOG newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG begins \"${newest}\": its newest entry must be "
    "${PROJECT_NAME} (${PROJECT_VERSION}), the version in project().")
endif()
add_gzipped(${PROJECT_SOURCE_DIR}/CHANGELOG changelog changelog)

# The Debian copyright format, with the licence text of LICENSE: each line
# indented by one space, an empty one written as " .".
file(READ LICENSE license)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" license "${license}")
string(STRIP "${license}" license)
string(REPLACE "\n" "\n " license " ${license}")
string(REPLACE "\n \n" "\n .\n" license "${license}")
set(copyright "${CIRCLE_RECTANGLE_YEARS} ${CIRCLE_RECTANGLE_HOLDER}")
configure_file(cmake/copyright.in copyright @ONLY)

# copyright holds the licence, so LICENSE itself is not installed twice.
install(FILES README.md ${changelog} ${CMAKE_CURRENT_BINARY_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${PROJECT_NAME})
