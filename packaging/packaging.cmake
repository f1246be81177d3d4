# Packages: TGZ and DEB from a Linux build, ZIP from the Windows build, each
# with a .sha256 file (CPack's own) and a .buildinfo, the toolchain record;
# and the source .tar.gz of the last commit (the source-package target, git
# archive's own). Each is the same bytes whoever builds it with the same
# toolchain, wherever and whenever: the time is the release's
# (cmake/documents.cmake), and normalise.py fixes owners, modes and member
# order.

# The maintainer named in the packages: CIRCLE_RECTANGLE_CONTACT from the
# environment at configure time, the same for every build folder.
if(DEFINED ENV{CIRCLE_RECTANGLE_CONTACT})
  set(CPACK_PACKAGE_CONTACT "$ENV{CIRCLE_RECTANGLE_CONTACT}")
else()
  set(CPACK_PACKAGE_CONTACT "${CIRCLE_RECTANGLE_HOLDER} <maintainers@circle-rectangle.invalid>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
circle asks for the radius of a circle and prints its area and circumference,
computed in single precision. rectangle asks for the length and the width of a
rectangle and prints its area and perimeter, exact in whole numbers. Both read
their numbers from standard input, so they work at a terminal, in a pipe or
from a file.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

# Every build writes its packages into one folder, beside the others'.
set(CIRCLE_RECTANGLE_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/build/packages CACHE PATH
  "Where the packages go")
set(CPACK_OUTPUT_FILE_PREFIX ${CIRCLE_RECTANGLE_PACKAGE_DIR})

# Without the normalising step the packages would differ from builder to
# builder, so packaging needs Python, as the tests do.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "Packaging needs Python 3 (the build job of tools/packages): it makes the "
    "packages the same bytes for every builder.")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/post-build.cmake)
# Read by config.cmake and post-build.cmake.
set(CPACK_CIRCLE_RECTANGLE_PYTHON ${Python3_EXECUTABLE})
set(CPACK_CIRCLE_RECTANGLE_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH ${CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH})
set(CPACK_CIRCLE_RECTANGLE_BUILT_USING "${CIRCLE_RECTANGLE_BUILT_USING}")
set(CPACK_CIRCLE_RECTANGLE_TOOLCHAIN "${CIRCLE_RECTANGLE_TOOLCHAIN}")

# The packages of each platform and processor sit side by side in one folder.
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The .deb is for the processor the programs are built for, which is not
  # the builder's in a cross build.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CIRCLE_RECTANGLE_ARCH})
  # dpkg-shlibdeps (dpkg-dev) works out the Depends line from the programs:
  # none for static ones.
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps not found (the release job of tools/packages): the .deb will name no dependencies")
  endif()
endif()
include(CPack)

# The source package is the last commit as git archive writes it: the files
# git tracks, with the contents committed, never the work tree's edits, with
# the commit's time, owner root and modes 644 and 755.
add_custom_target(source-package
  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -D NAME=${PROJECT_NAME}-${PROJECT_VERSION} -D OUTPUT_DIR=${CIRCLE_RECTANGLE_PACKAGE_DIR}
    "-D TOOLCHAIN=${CIRCLE_RECTANGLE_SOURCE_TOOLCHAIN}"
    -P ${CMAKE_CURRENT_LIST_DIR}/source-package.cmake
  VERBATIM)
