# Run by cpack after it has made packages, before it copies them out of the
# staging folder (and writes each one's .sha256): normalise.py rewrites them
# so that they are the same bytes for any builder and adds the .deb's
# Built-Using field; beside each goes its toolchain record.
execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/normalise.py
  --built-using "${CPACK_CIRCLE_RECTANGLE_BUILT_USING}" ${CPACK_PACKAGE_FILES}
  COMMAND_ERROR_IS_FATAL ANY)
include(${CMAKE_CURRENT_LIST_DIR}/buildinfo.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  write_buildinfo("${CPACK_OUTPUT_FILE_PREFIX}" "${name}" "${CPACK_CIRCLE_RECTANGLE_TOOLCHAIN}")
endforeach()
