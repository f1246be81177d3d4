# Writes OUTPUT_DIR/NAME.tar.gz, the last commit of SOURCE_DIR under the
# folder NAME, with its .sha256.
#
#     cmake -D SOURCE_DIR=... -D NAME=... -D OUTPUT_DIR=... -P source-package.cmake
#
# git archive gives every builder the same bytes: owner root, the commit's
# time, and modes 644 and 755 under tar.umask 022 (git's default, 002, would
# make files group-writable).
if(NOT EXISTS "${SOURCE_DIR}/.git")
  message(FATAL_ERROR "The source package is made from the last commit, and "
    "${SOURCE_DIR} is not a git work tree.")
endif()
execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(changes)
  message(WARNING "The source package holds the last commit; these changes to "
    "tracked files are not in it:\n${changes}")
endif()
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
set(package ${NAME}.tar.gz)
execute_process(COMMAND git -C "${SOURCE_DIR}" -c tar.umask=022 archive --format=tar.gz
  --prefix=${NAME}/ --output=${OUTPUT_DIR}/${package} HEAD COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${OUTPUT_DIR}/${package}" sum)
file(WRITE "${OUTPUT_DIR}/${package}.sha256" "${sum}  ${package}\n")
message(STATUS "Source package: ${OUTPUT_DIR}/${package}")
