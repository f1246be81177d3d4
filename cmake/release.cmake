# The release this tree is: the version and the date of the newest entry of
# debian/changelog, the project's one changelog, read before project() so
# that project() takes its version from there.
#
# Sets CIRCLE_RECTANGLE_VERSION; CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH, the
# release's time in seconds since 1970 (UTC), the one time in what a build
# makes (the man pages' date, the time of every file in the zip); and
# CIRCLE_RECTANGLE_RELEASE_DAY, its day (YYYY-MM-DD). A caller's
# SOURCE_DATE_EPOCH at configure time, as dpkg-buildpackage sets it, stands
# in for the changelog's date.
#
# A tree without debian/ (its packaging taken out by a distribution that
# brings its own) still builds, as version 0.0.0 of 1970-01-01, and says so.
set(changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
cmake_path(NORMAL_PATH changelog)
if(EXISTS ${changelog})
  # An edit to the changelog configures again, and reaches the man pages.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  file(STRINGS ${changelog} newest LIMIT_COUNT 1)
  file(STRINGS ${changelog} trailer REGEX "^ -- .*  " LIMIT_COUNT 1)
  if(NOT newest MATCHES "^[a-z0-9.+-]+ \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
    message(FATAL_ERROR "debian/changelog begins \"${newest}\", not with an entry "
      "\"NAME (MAJOR.MINOR.PATCH) ...\"")
  endif()
  set(CIRCLE_RECTANGLE_VERSION ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^ -- .*  " "" release_date "${trailer}")
  execute_process(COMMAND date -u -d "${release_date}" +%s
    OUTPUT_VARIABLE changelog_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT changelog_time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "The date of debian/changelog's newest entry (\"${release_date}\") "
      "cannot be read: it must be in the form \"Mon, 21 Dec 2026 12:00:00 +0000\".")
  endif()
else()
  message(STATUS "No debian/changelog: this build is version 0.0.0 of 1970-01-01")
  set(CIRCLE_RECTANGLE_VERSION 0.0.0)
  set(changelog_time 0)
endif()
if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH ${changelog_time})
endif()
execute_process(COMMAND date -u -d "@${CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH}" +%Y-%m-%d
  OUTPUT_VARIABLE CIRCLE_RECTANGLE_RELEASE_DAY OUTPUT_STRIP_TRAILING_WHITESPACE)
unset(changelog)
