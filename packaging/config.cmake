# Read by cpack before it packages.

# Every package carries the release's time, the one the man pages carry.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH}")

# The .deb alone carries lintian's overrides, installed outside the default
# install by cmake/documents.cmake.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CPACK_CIRCLE_RECTANGLE_BINARY_DIR};${CPACK_PACKAGE_NAME};ALL;/"
    "${CPACK_CIRCLE_RECTANGLE_BINARY_DIR};${CPACK_PACKAGE_NAME};deb;/")
endif()
