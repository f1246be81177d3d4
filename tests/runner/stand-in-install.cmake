# A build's install script (cmake_install.cmake) for the runner's own checks of README's install
# and removal: tests/CMakeLists.txt configures it into a folder of the build, which readme-install
# installs from as README says. It installs the stand-in (@STAND_IN@), stripped as --strip asks:
# here only its first line, so the copy is smaller. It lists what it installed in the folder's
# install_manifest_COMPONENT.txt, as CMake's own script does. Where the environment's
# STAND_IN_FAULT names one, it is wrong in that way:
#   unstripped  the program installed whole, --strip or not
#   clobbers    the files in the prefix's bin removed before the install
#   unlisted    a file installed that the list leaves out, so that the removal leaves it
#   fresh-only  the list holds only what this install wrote anew, so that after a second install
#               it leaves out the program, which the removal then leaves
set(fault "$ENV{STAND_IN_FAULT}")
set(bin "${CMAKE_INSTALL_PREFIX}/bin")
if(fault STREQUAL "clobbers")
  file(GLOB found "${bin}/*")
  file(REMOVE ${found})
endif()
file(MAKE_DIRECTORY "${bin}")
set(listed "${bin}/stand-in\n")
if(fault STREQUAL "fresh-only" AND EXISTS "${bin}/stand-in")
  set(listed "")
endif()
file(READ "@STAND_IN@" program)
if(CMAKE_INSTALL_DO_STRIP AND NOT fault STREQUAL "unstripped")
  string(REGEX MATCH "^[^\n]*\n" program "${program}")
endif()
file(WRITE "${bin}/stand-in" "${program}")
if(fault STREQUAL "unlisted")
  file(WRITE "${CMAKE_INSTALL_PREFIX}/share/stand-in/unlisted" "")
endif()
file(WRITE "${CMAKE_CURRENT_LIST_DIR}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt"
  "${listed}")
