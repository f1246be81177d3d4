# cmake -D GIT=GIT -D SOURCE=DIR -D RELEASE=NAME -D OUTPUT=FILE -P dist.cmake: the source
# release, the commit checked out in SOURCE as git archive packs it, every path under NAME/. The
# release is named for the version of the tree it was configured from, so a tree whose tracked
# files differ from the commit (a version edited and not committed, say) stops it: its
# tarball would carry another version than its name. So is a tree that is no git clone of its
# own (an unpacked tarball, say, even inside another clone), which holds no commit to pack.
file(REAL_PATH ${SOURCE} source)
execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE not_a_clone ERROR_QUIET)
if(not_a_clone OR NOT top STREQUAL source)
  message(FATAL_ERROR "The source release is made from a git clone of the project, and "
    "${SOURCE} is none.")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
if(changed)
  message(FATAL_ERROR "The source release is made from a commit, and these files differ from "
    "it; commit them first:\n${changed}")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} archive --prefix=${RELEASE}/ -o ${OUTPUT} HEAD
  COMMAND_ERROR_IS_FATAL ANY)
