# cmake -D GIT=GIT -D SOURCE=DIR -D RELEASE=NAME -D OUTPUT=FILE -P dist.cmake: the source
# release, the commit checked out in SOURCE as git archive packs it, every path under NAME/. The
# release is named for the version of the tree it was configured from, so a tree whose tracked
# files differ from the commit (a version edited and not committed, say) is refused: its
# tarball would carry another version than its name.
execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
if(changed)
  message(FATAL_ERROR "The source release is made from a commit, and these files differ from "
    "it; commit them first:\n${changed}")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} archive --prefix=${RELEASE}/ -o ${OUTPUT} HEAD
  COMMAND_ERROR_IS_FATAL ANY)
