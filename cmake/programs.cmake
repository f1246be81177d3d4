# add_program(NAME DESCRIPTION): the program NAME from NAME/NAME.cpp, with
# what every program here gets: C++17, the warnings, its install rule and its
# man page (NAME/NAME.1.in); on Windows its version information, whose
# FileDescription is DESCRIPTION. The version comes from project(), the
# holder from LICENSE, the man page's date from debian/changelog.

# A Windows program carries the static libraries of the toolchain it was
# linked with: a new version of one (a mingw-w64 upgrade) relinks it. Ninja
# does not see them, as the compiler finds them on its own.
set(CIRCLE_RECTANGLE_STATIC_LIBRARIES "")
if(WIN32)
  foreach(library IN ITEMS libmingw32.a libmingwex.a libstdc++.a libgcc.a libgcc_eh.a libssp.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${path}" path)
    list(APPEND CIRCLE_RECTANGLE_STATIC_LIBRARIES ${path})
  endforeach()
endif()

function(add_program name description)
  add_executable(${name} ${name}.cpp)
  target_compile_features(${name} PRIVATE cxx_std_17)
  target_compile_options(${name} PRIVATE
    $<IF:$<CXX_COMPILER_ID:MSVC>,/W4,-Wall;-Wextra;-Wpedantic;-Wconversion>)
  install(TARGETS ${name})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CIRCLE_RECTANGLE_STATIC_LIBRARIES})

  # The page's .TH line takes the version and the date of the release. On
  # Windows it becomes a text file read in a folder: its examples are typed
  # at cmd, and the other programs' manuals are named by their files.
  set(others ${CIRCLE_RECTANGLE_PROGRAMS})
  list(REMOVE_ITEM others ${name})
  if(WIN32)
    # The examples are typed in the folder the zip unpacks to, whose bin\
    # holds the programs.
    set(prompt "C:\\e${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}>")
    set(command "bin\\e${name}")
    set(end_of_input "In a console window, Ctrl+Z and then Enter end the input.")
    set(closed handle)
    list(TRANSFORM others APPEND .txt)
    list(JOIN others ", " see_also)
  else()
    set(prompt $)
    set(command ${name})
    set(end_of_input "At a terminal, Ctrl+D at the start of a line ends the input; after
characters typed on the line, the first Ctrl+D hands them to the program, and a
second one ends the input.")
    set(closed descriptor)
    list(TRANSFORM others PREPEND ".BR ")
    list(TRANSFORM others APPEND " (1)")
    list(JOIN others ",\n" see_also)
  endif()
  configure_file(${name}.1.in ${name}.1 @ONLY)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  if(WIN32)
    set(program ${name})
    set(copyright "${CIRCLE_RECTANGLE_COPYRIGHT}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${name}.rc @ONLY)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    add_manual_text(${page} ${name})
  else()
    # Installed as it is; a package compresses it (dh_compress).
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
