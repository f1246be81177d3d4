# The packages CMake makes: the Windows zip (CPack's ZIP generator), with its
# .sha256 file (CPack's own) and a record of the toolchain that made it; and
# the source .tar.gz of the last commit (the source-package target, git
# archive's own). The .deb is dpkg-buildpackage's, from debian/.
#
# Each is the same bytes whoever builds it with the same toolchain, wherever
# and whenever: the time is the release's (cmake/documents.cmake), and
# strip-nondeterminism fixes the zip's owners, modes and member order.

# Every package goes into one folder, beside the others'.
set(CIRCLE_RECTANGLE_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/build/packages CACHE PATH
  "Where the packages go")

# The source package is the last commit as git archive writes it: the files
# git tracks, with the contents committed, never the work tree's edits, with
# the commit's time, owner root and modes 644 and 755.
add_custom_target(source-package
  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -D NAME=${PROJECT_NAME}-${PROJECT_VERSION} -D OUTPUT_DIR=${CIRCLE_RECTANGLE_PACKAGE_DIR}
    -P ${CMAKE_CURRENT_LIST_DIR}/source-package.cmake
  VERBATIM)

if(NOT WIN32)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)
# The documents sit beside bin\, where a user looks first: a README for
# Windows users, in place of the repository's, with the line ends any
# Windows editor shows.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in README.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt LICENSE CHANGELOG ${CIRCLE_RECTANGLE_NOTICES}
  DESTINATION .)
add_install_folders(.)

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

# The toolchain record: the Debian packages whose versions go into the zip's
# bytes. Another build gives the same bytes with the same versions of these.
set(toolchain g++-mingw-w64-x86-64-win32 gcc-mingw-w64-x86-64-win32 mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64 cmake libarchive13 zlib1g groff-base strip-nondeterminism
  libfile-stripnondeterminism-perl libarchive-zip-perl)
execute_process(COMMAND dpkg-query -W "-f=\${Package}:\${Architecture} (= \${Version})\n"
  ${toolchain} OUTPUT_VARIABLE record OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ",\n " record "${record}")

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CIRCLE_RECTANGLE_PACKAGE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/post-build.cmake)
# Read by config.cmake and post-build.cmake.
set(CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH ${CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH})
set(CPACK_CIRCLE_RECTANGLE_STRIP_NONDETERMINISM ${STRIP_NONDETERMINISM})
set(CPACK_CIRCLE_RECTANGLE_TOOLCHAIN "${record}")
set(CPACK_CIRCLE_RECTANGLE_UNTESTED "${CIRCLE_RECTANGLE_UNTESTED}")
include(CPack)
