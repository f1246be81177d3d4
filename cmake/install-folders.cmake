# The folders an install creates, listed for its removal: beside CMake's
# install_manifest.txt, the list of files it wrote, each install writes
# install_folders.txt (install_folders_COMPONENT.txt for one component's,
# as CMake names the manifest) in the build folder, the folders it was about
# to write into that did not exist yet, one a line. A removal takes those
# that are left empty, and no folder that was there before the install.
#
# Included before any other install rule, so that its rule, which runs
# record-install-folders.cmake, runs first. Each install rule names its
# folder, relative to the prefix, with add_install_folders(FOLDER...);
# write_install_folders(), once they all have, writes the list the rule reads.
set(CIRCLE_RECTANGLE_INSTALL_FOLDERS_LIST ${PROJECT_BINARY_DIR}/install_folders.cmake)
install(CODE "include(\"${CIRCLE_RECTANGLE_INSTALL_FOLDERS_LIST}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/record-install-folders.cmake\")")

function(add_install_folders)
  set_property(GLOBAL APPEND PROPERTY CIRCLE_RECTANGLE_INSTALL_FOLDERS ${ARGN})
endfunction()

function(write_install_folders)
  get_property(folders GLOBAL PROPERTY CIRCLE_RECTANGLE_INSTALL_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  file(WRITE ${CIRCLE_RECTANGLE_INSTALL_FOLDERS_LIST}
    "set(folders \"${folders}\")\nset(build_dir \"${PROJECT_BINARY_DIR}\")\n")
endfunction()
