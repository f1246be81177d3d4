# add_program(NAME DESCRIPTION): the program NAME from NAME/NAME.cpp, with what every program
# here gets: C++17, the warnings, its install rule and its man page (NAME/NAME.1.in), which
# speaks the platform's words: its texts (platform-texts.cmake), and the prompt and commands
# of its examples; on Windows the man page rendered as the text file NAME.txt and the .exe's
# version information, whose FileDescription is DESCRIPTION. Each manual names the other
# programs of CIRCLE_RECTANGLE_PROGRAMS in its SEE ALSO.

# The linters that the lint build names, and groff, which renders the Windows manuals, are found
# with every other program the build runs, in tools.cmake.
if(WIN32)
  enable_language(RC)
endif()

function(add_program name description)
  add_executable(${name} ${name}.cpp)
  target_compile_features(${name} PRIVATE cxx_std_17)
  target_compile_options(${name} PRIVATE
    $<IF:$<CXX_COMPILER_ID:MSVC>,/W4,-Wall;-Wextra;-Wpedantic;-Wconversion>)
  install(TARGETS ${name})
  set_target_properties(${name} PROPERTIES CIRCLE_RECTANGLE_DESCRIPTION "${description}")

  set(others ${CIRCLE_RECTANGLE_PROGRAMS})
  list(REMOVE_ITEM others ${name})
  # The examples are typed at the platform's prompt: cmd's in the folder the zip unpacks to,
  # where bin\ holds the programs, and where cmd writes an empty line before its next prompt.
  if(WIN32)
    set(prompt "C:\\e${PROJECT_NAME}-${PROJECT_VERSION}-Windows-x86_64>")
    set(command "bin\\e${name}")
    set(next "|\n|${prompt}")
    list(TRANSFORM others APPEND .txt OUTPUT_VARIABLE see_also)
  else()
    set(prompt "$ ")
    set(command ${name})
    set(next "|$")
    list(TRANSFORM others REPLACE "(.+)" ".BR \\1 (1)" OUTPUT_VARIABLE see_also)
  endif()
  list(JOIN see_also ",\n" see_also)
  configure_text(${name}.1.in ${name}.1)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  if(NOT WIN32)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    return()
  endif()

  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${name}.rc @ONLY)
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/manual-text.sh ${GROFF} ${page} ${text}
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/manual-text.sh VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${text})
  install(FILES ${text} DESTINATION .)
endfunction()
