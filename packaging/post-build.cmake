# Run by cpack once it has made the zip, before it copies it out and writes its .sha256:
# owner 0, modes 644 and 755, members in name order, and the release's time on every one.
find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${STRIP_NONDETERMINISM} --type zip
    --timestamp ${CPACK_CIRCLE_RECTANGLE_TIME} ${package} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
