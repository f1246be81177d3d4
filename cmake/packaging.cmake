# Packages: TGZ and DEB from a Linux build, ZIP from the Windows build, and a
# source .tar.gz of the tracked files (package_source). Each is the same bytes
# whoever builds it, wherever and whenever: times come from SOURCE_DATE_EPOCH
# (set from the last commit when the caller has not set it, see
# cpack-config.cmake), modes and member order are fixed (normalise-packages.cmake),
# and SHA256SUMS beside the packages lists them all.
set(CPACK_PACKAGE_CONTACT "${CIRCLE_RECTANGLE_HOLDER} <maintainers@circle-rectangle.invalid>"
  CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
circle asks for the radius of a circle and prints its area and circumference,
computed in single precision. rectangle asks for the length and the width of a
rectangle and prints its area and perimeter, exact in whole numbers. Both read
their numbers from standard input, so they work at a terminal, in a pipe or
from a file.")
set(CPACK_STRIP_FILES ON)

set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/normalise-packages.cmake
  ${CMAKE_CURRENT_LIST_DIR}/sha256sums.cmake)
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(CPACK_CIRCLE_RECTANGLE_PYTHON ${Python3_EXECUTABLE})
else()
  message(STATUS "Python 3 not found: the members of a .tar.gz or .zip package keep the "
    "file system's order, so the same package built on another machine may differ")
endif()
# Read by cpack-config.cmake when it works out SOURCE_DATE_EPOCH.
set(CPACK_CIRCLE_RECTANGLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  # The tarballs of each processor sit side by side in one folder.
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps (dpkg-dev) works out the Depends line from the programs:
  # none for static ones.
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the .deb will name no dependencies")
  endif()
endif()

# The source package holds exactly the files git tracks, whatever else lies in
# the source folder (build/ among them): cpack-config.cmake copies them into
# this folder first, with the modes git gives them.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_CIRCLE_RECTANGLE_SOURCE_TREE ${PROJECT_BINARY_DIR}/source-tree)
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CPACK_CIRCLE_RECTANGLE_SOURCE_TREE};/")
set(CPACK_SOURCE_IGNORE_FILES "")

include(CPack)
