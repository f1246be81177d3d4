# Whether this build runs its tests, decided before the packaging reads it.
#
# A cross build's tests run the programs under the emulator its toolchain
# file found (wine, qemu); a 32-bit x86 build runs them on the x86-64 kernel.
# Without the emulator, configure stops, naming its Debian packages, unless
# CIRCLE_RECTANGLE_REQUIRE_TESTS is OFF, as in the zip's build: that build
# then goes without its tests and says so, here and when it packages.
#
# Sets CIRCLE_RECTANGLE_UNTESTED: why the programs are built without their
# tests, or empty when they are tested.
option(CIRCLE_RECTANGLE_REQUIRE_TESTS "Stop configure when the tests cannot run" ON)
set(CIRCLE_RECTANGLE_UNTESTED "")
if(NOT BUILD_TESTING)
  set(CIRCLE_RECTANGLE_UNTESTED "BUILD_TESTING is OFF")
elseif(DEFINED CIRCLE_RECTANGLE_EMULATOR_JOB AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(packages_list ${PROJECT_SOURCE_DIR}/tools/packages)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packages_list})
  file(STRINGS ${packages_list} line REGEX "^${CIRCLE_RECTANGLE_EMULATOR_JOB}: " LIMIT_COUNT 1)
  string(REGEX REPLACE "^[a-z0-9]+: " "" packages "${line}")
  string(CONCAT CIRCLE_RECTANGLE_UNTESTED "${CIRCLE_RECTANGLE_EMULATOR_JOB}, which runs them, "
    "is not installed (Debian packages: ${packages})")
  if(CIRCLE_RECTANGLE_REQUIRE_TESTS)
    message(FATAL_ERROR "The tests of this cross build cannot run: "
      "${CIRCLE_RECTANGLE_UNTESTED}. A configure with -DBUILD_TESTING=OFF builds without them.")
  endif()
endif()
if(CIRCLE_RECTANGLE_UNTESTED)
  message(STATUS "Tests: none, ${CIRCLE_RECTANGLE_UNTESTED}")
endif()
