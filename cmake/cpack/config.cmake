# Read by cpack before it packages: the source package's files, and the time
# that goes into every package.
set(source_dir "${CPACK_CIRCLE_RECTANGLE_SOURCE_DIR}")

# The packages go into packages/ of the package folder, apart from the
# staging folder (_CPack_Packages) beside it, so that a user can copy the
# whole folder.
set(CPACK_OUTPUT_FILE_PREFIX "${CPACK_PACKAGE_DIRECTORY}/packages")

# The source package is the last commit, as git archive writes it: the files
# git tracks, with the contents committed, never the work tree's edits.
# normalise.py then fixes their modes, owner, time and order.
if(CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_CIRCLE_RECTANGLE_SOURCE_TREE};/")
  set(tree "${CPACK_CIRCLE_RECTANGLE_SOURCE_TREE}")
  # The source folder's own history only, not that of a work tree around it.
  if(NOT EXISTS "${source_dir}/.git")
    message(FATAL_ERROR "The source package is made from the last commit, and "
      "${source_dir} is not a git work tree.")
  endif()
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  execute_process(COMMAND git -C "${source_dir}" archive --format=tar HEAD
    COMMAND tar -x -f - -C "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND git -C "${source_dir}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
  if(changes)
    message(WARNING "The source package holds the last commit; these changes to "
      "tracked files are not in it:\n${changes}")
  endif()
endif()

# A caller's own SOURCE_DATE_EPOCH wins; otherwise it is the date of the
# newest CHANGELOG entry, read at configure time, the same in a git clone and
# in an unpacked source package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH}")
endif()

# The .deb alone carries lintian's overrides, installed outside the default
# install by documents.cmake.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CPACK_CIRCLE_RECTANGLE_BINARY_DIR};${CPACK_PACKAGE_NAME};ALL;/"
    "${CPACK_CIRCLE_RECTANGLE_BINARY_DIR};${CPACK_PACKAGE_NAME};deb;/")
endif()
