# The Windows zip, CPack's (its ZIP generator), with its .sha256 file
# (CPack's own) and a record of the Debian packages that made it. The .deb
# and the source package are dpkg's, from debian/.
#
# The zip is the same bytes whoever builds it with the same toolchain,
# wherever and whenever: the time is the release's (cmake/release.cmake), and
# strip-nondeterminism fixes its owners, modes and member order. It goes
# where cpack is told (the package preset's packageDirectory, cpack -B), by
# default into the build folder.
if(NOT WIN32)
  return()
endif()

# The documents sit beside bin\, where a user looks first: a README for
# Windows users, in place of the repository's, the licence, the changelog,
# and the notices of the libraries linked into the programs, each a .txt
# with CR LF line ends.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in README.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
add_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE)
add_windows_text(${CMAKE_CURRENT_LIST_DIR}/THIRD-PARTY-NOTICES.txt THIRD-PARTY-NOTICES)
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  add_windows_text(${PROJECT_SOURCE_DIR}/debian/changelog CHANGELOG)
endif()

# CPack leaves to the machine that runs it what a zip member records beside
# its content: the builder's owner in an extra field, the umask's modes, the
# time, and the order in which the file system lists the staging folder. No
# CPack setting fixes them; strip-nondeterminism (Debian's, as dh uses it)
# rewrites them after CPack.
find_program(STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT STRIP_NONDETERMINISM)
  message(FATAL_ERROR "The zip is made the same bytes for every builder by "
    "strip-nondeterminism, which is not installed (the windows job of tools/packages).")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/post-build.cmake)
# Read by config.cmake and post-build.cmake.
set(CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH ${CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH})
set(CPACK_CIRCLE_RECTANGLE_STRIP_NONDETERMINISM ${STRIP_NONDETERMINISM})
set(CPACK_CIRCLE_RECTANGLE_UNTESTED "${CIRCLE_RECTANGLE_UNTESTED}")
include(CPack)
