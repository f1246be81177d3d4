# Packages: TGZ and DEB from a Linux build, ZIP from the Windows build, and a
# source .tar.gz of the last commit (package_source). Each is the same bytes
# whoever builds it, wherever and whenever: the time is the newest CHANGELOG
# entry's (cpack/config.cmake), and cpack/normalise.py fixes owners, modes and
# member order, then lists every package in SHA256SUMS beside them.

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

# Without the normalising step the packages would differ from builder to
# builder, so packaging needs Python, as the tests do.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "Packaging needs Python 3 (Debian package python3): it makes the "
    "packages the same bytes for every builder.")
endif()
set(CPACK_CIRCLE_RECTANGLE_PYTHON ${Python3_EXECUTABLE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack/config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack/post-build.cmake)
# Read by cpack/config.cmake and cpack/post-build.cmake.
set(CPACK_CIRCLE_RECTANGLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_CIRCLE_RECTANGLE_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH ${CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH})
set(CPACK_CIRCLE_RECTANGLE_BUILT_USING "${CIRCLE_RECTANGLE_BUILT_USING}")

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
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  endif()
  # dpkg-shlibdeps (dpkg-dev) works out the Depends line from the programs:
  # none for static ones.
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the .deb will name no dependencies")
  endif()
endif()

# The source package: cpack/config.cmake writes the last commit into this
# folder first, whatever else lies in the source folder (build/ among them).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_CIRCLE_RECTANGLE_SOURCE_TREE ${PROJECT_BINARY_DIR}/source-tree)
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CPACK_CIRCLE_RECTANGLE_SOURCE_TREE};/")
set(CPACK_SOURCE_IGNORE_FILES "")

include(CPack)
