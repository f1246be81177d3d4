# Read by cpack before it packages.

# Every member of the zip carries the release's time, the one the manuals carry.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH}")

if(CPACK_CIRCLE_RECTANGLE_UNTESTED)
  message(STATUS "CPack: the programs of this package were built without their tests: "
    "${CPACK_CIRCLE_RECTANGLE_UNTESTED}")
endif()
