# Read by cpack before it packages.
set(source_dir "${CPACK_CIRCLE_RECTANGLE_SOURCE_DIR}")
# The source folder's own git history only, not that of a work tree around it.
set(in_git OFF)
if(EXISTS "${source_dir}/.git")
  set(in_git ON)
endif()

# The source package: a fresh copy of the files git tracks, each with mode 644
# or, where git records it executable, 755, and its folders 755, whatever the
# umask.
if(CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_CIRCLE_RECTANGLE_SOURCE_TREE};/")
  set(tree "${CPACK_CIRCLE_RECTANGLE_SOURCE_TREE}")
  if(in_git)
    execute_process(COMMAND git -C "${source_dir}" ls-files --stage
      OUTPUT_VARIABLE files RESULT_VARIABLE failed)
  endif()
  if(NOT in_git OR failed)
    message(FATAL_ERROR "The source package is made of the files git tracks, and "
      "${source_dir} is not a git work tree.")
  endif()
  file(REMOVE_RECURSE "${tree}")
  string(REGEX MATCHALL "[0-7]+ [0-9a-f]+ [0-9]+\t[^\n]+" files "${files}")
  foreach(entry IN LISTS files)
    string(REGEX REPLACE "^([0-7]+) [0-9a-f]+ [0-9]+\t(.*)$" "\\1;\\2" entry "${entry}")
    list(GET entry 0 mode)
    list(GET entry 1 path)
    set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(mode STREQUAL "100755")
      list(APPEND permissions OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
    endif()
    get_filename_component(folder "${tree}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    while(NOT folder STREQUAL tree)
      list(APPEND folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    file(COPY_FILE "${source_dir}/${path}" "${tree}/${path}")
    file(CHMOD "${tree}/${path}" PERMISSIONS ${permissions})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
endif()

# The time that goes into every archive.
#
# A caller's own SOURCE_DATE_EPOCH wins. Otherwise it is the time of the last
# commit, so that a rebuild from the same commit gives the same bytes; without
# git (an unpacked source archive), the date of the newest changelog entry.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()

set(epoch "")
if(in_git)
  execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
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
