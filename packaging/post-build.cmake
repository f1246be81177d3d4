# Run by cpack after it has made the zip, before it copies it out of the
# staging folder (and writes its .sha256): strip-nondeterminism rewrites it so
# that it is the same bytes for any builder (owner 0, modes 644 and 755, the
# release's time, members in name order), and beside it goes its toolchain
# record.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_STRIP_NONDETERMINISM} --type zip
    --timestamp ${CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH} ${package}
    COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name "${package}" NAME)
  file(WRITE "${CPACK_OUTPUT_FILE_PREFIX}/${name}.buildinfo" "Package-File: ${name}
Installed-Build-Depends:
 ${CPACK_CIRCLE_RECTANGLE_TOOLCHAIN}
")
endforeach()
