# Read by cpack before it packages: the time that goes into every archive.
#
# A caller's own SOURCE_DATE_EPOCH wins. Otherwise it is the time of the last
# commit, so that a rebuild from the same commit gives the same bytes; without
# git (an unpacked source archive), the date of the newest changelog entry.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()

set(source_dir "${CPACK_CIRCLE_RECTANGLE_SOURCE_DIR}")
execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT epoch MATCHES "^[0-9]+$")
  file(STRINGS "${source_dir}/CHANGELOG" trailer REGEX "^ -- .*  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*  " "" date "${trailer}")
  execute_process(COMMAND date -u -d "${date}" +%s
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the packages: no git history, and the newest "
      "CHANGELOG entry's date (${date}) cannot be read. Set SOURCE_DATE_EPOCH.")
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
