# write_buildinfo(FOLDER PACKAGE TOOLCHAIN): FOLDER/PACKAGE.buildinfo, the
# Debian packages (TOOLCHAIN, a list of "name:architecture (= version)") whose
# versions go into the bytes of PACKAGE. Another build gives the same bytes
# with the same versions of these.
function(write_buildinfo folder package toolchain)
  if(NOT toolchain)
    return()
  endif()
  list(JOIN toolchain ",\n " depends)
  file(WRITE "${folder}/${package}.buildinfo" "Package-File: ${package}
Installed-Build-Depends:
 ${depends}
")
endfunction()
