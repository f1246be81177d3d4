# Windows version information: each .exe gets a VERSIONINFO resource made from
# one template, with the version from project() and the holder from LICENSE.
enable_language(RC)

function(add_version_info program description)
  set(copyright "${CIRCLE_RECTANGLE_COPYRIGHT}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in
    ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
endfunction()
