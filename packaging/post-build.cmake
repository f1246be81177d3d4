# Run by cpack after it has made the zip, before it copies it out of the
# staging folder (and writes its .sha256): strip-nondeterminism rewrites it so
# that it is the same bytes for any builder (owner 0, modes 644 and 755, the
# release's time, members in name order). Beside it goes NAME.toolchain: the
# Debian packages, with their versions, whose versions go into its bytes;
# another build with the same versions of these makes the same zip.
set(toolchain g++-mingw-w64-x86-64-win32 gcc-mingw-w64-x86-64-win32 mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64 cmake libarchive13 zlib1g groff-base strip-nondeterminism
  libfile-stripnondeterminism-perl libarchive-zip-perl)
execute_process(COMMAND dpkg-query -W "-f=\${Package}:\${Architecture} (= \${Version})\n"
  ${toolchain} OUTPUT_VARIABLE record COMMAND_ERROR_IS_FATAL ANY)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_CIRCLE_RECTANGLE_STRIP_NONDETERMINISM} --type zip
    --timestamp ${CPACK_CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH} ${package}
    COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name "${package}" NAME)
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${name}.toolchain" "${record}")
endforeach()
