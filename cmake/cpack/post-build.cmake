# Run by cpack after it has made packages, before it copies them out of the
# staging folder: normalise.py rewrites them so that they are the same bytes
# for any builder, adds the .deb's Built-Using field, and records their sums
# in SHA256SUMS in the folder they are copied to.
execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/normalise.py
  --built-using "${CPACK_CIRCLE_RECTANGLE_BUILT_USING}"
  --sums "${CPACK_OUTPUT_FILE_PREFIX}/SHA256SUMS" ${CPACK_PACKAGE_FILES}
  COMMAND_ERROR_IS_FATAL ANY)
