# Packages: TGZ and DEB from a Linux build, ZIP from the Windows build.
set(CPACK_PACKAGE_VENDOR "${CIRCLE_RECTANGLE_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${CIRCLE_RECTANGLE_HOLDER} <maintainers@circle-rectangle.invalid>"
  CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
circle asks for the radius of a circle and prints its area and circumference, \
computed in single precision. rectangle asks for the length and the width of \
a rectangle and prints its area and perimeter, exact in whole numbers. Both \
read their numbers from standard input, so they work at a terminal, in a \
pipe or from a file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps (dpkg-dev) works out the Depends line from the programs.
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the .deb will name no dependencies")
  endif()
endif()

include(CPack)
