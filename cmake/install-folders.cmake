# The folders an install creates, listed for its removal: beside CMake's
# install_manifest.txt, the list of files it wrote, each install writes
# install_folders.txt (install_folders_COMPONENT.txt for one component's,
# as CMake names the manifest) in the build folder, the folders it was about
# to write into that did not exist yet, one a line. A removal takes those
# that are left empty, and no folder that was there before the install.
#
# Included before any other install rule, so that its rule runs first. Each
# install rule names its folder, relative to the prefix, with
# add_install_folders(FOLDER...); write_install_folders(), once they all
# have, writes the rule's script.
set(CIRCLE_RECTANGLE_INSTALL_SCRIPT ${PROJECT_BINARY_DIR}/install_folders.cmake)
install(CODE "include(\"${CIRCLE_RECTANGLE_INSTALL_SCRIPT}\")")

function(add_install_folders)
  set_property(GLOBAL APPEND PROPERTY CIRCLE_RECTANGLE_INSTALL_FOLDERS ${ARGN})
endfunction()

function(write_install_folders)
  get_property(folders GLOBAL PROPERTY CIRCLE_RECTANGLE_INSTALL_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  file(WRITE ${CIRCLE_RECTANGLE_INSTALL_SCRIPT} "set(created \"\")
foreach(folder IN ITEMS ${folders})
  set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE \"(.)/$\" \"\\\\1\" path \"\${path}\")
  while(NOT EXISTS \"\${path}\")
    list(APPEND created \"\${path}\")
    cmake_path(GET path PARENT_PATH path)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
list(SORT created)
list(TRANSFORM created APPEND \"\\n\")
string(JOIN \"\" created \${created})
if(CMAKE_INSTALL_COMPONENT)
  set(name install_folders_\${CMAKE_INSTALL_COMPONENT}.txt)
else()
  set(name install_folders.txt)
endif()
file(WRITE \"${PROJECT_BINARY_DIR}/\${name}\" \"\${created}\")
")
endfunction()
