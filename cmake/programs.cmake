# add_program(NAME DESCRIPTION): the program NAME from NAME/NAME.cpp, with what every program
# here gets: C++17, the warnings, its install rule and its man page (NAME/NAME.1.in), which
# speaks the platform's words; on Windows the man page rendered as the text file NAME.txt and
# the .exe's version information, whose FileDescription is DESCRIPTION.
if(WIN32)
  enable_language(RC)
  find_program(GROFF groff REQUIRED)
endif()

function(add_program name description)
  add_executable(${name} ${name}.cpp)
  target_compile_features(${name} PRIVATE cxx_std_17)
  target_compile_options(${name} PRIVATE
    $<IF:$<CXX_COMPILER_ID:MSVC>,/W4,-Wall;-Wextra;-Wpedantic;-Wconversion>)
  install(TARGETS ${name})

  set(other circle)
  if(name STREQUAL circle)
    set(other rectangle)
  endif()
  # The examples are typed at the platform's prompt: cmd's in the folder the zip unpacks to,
  # where bin\ holds the programs, and where cmd writes an empty line before its next prompt.
  if(WIN32)
    set(prompt "C:\\e${PROJECT_NAME}-${PROJECT_VERSION}-Windows-x86_64>")
    set(command "bin\\e${name}")
    set(next "\n|${prompt}")
    set(end_of_input "In a console window, Ctrl+Z and then Enter end the input.")
    set(closed handle)
    set(see_also ${other}.txt)
  else()
    set(prompt "$ ")
    set(command ${name})
    set(next "$")
    set(end_of_input "At a terminal, Ctrl+D at the start of a line ends the input; after
characters typed on the line, the first Ctrl+D hands them to the program, and a
second one ends the input.")
    set(closed descriptor)
    set(see_also ".BR ${other} (1)")
  endif()
  configure_file(${name}.1.in ${name}.1 @ONLY)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  if(NOT WIN32)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    return()
  endif()

  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${name}.rc @ONLY)
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  # The manual for a folder in Explorer: text with CR LF line ends, left-aligned and never
  # hyphenated, so that every word can be searched for, and without the header and the
  # NAME(1) references, which mean nothing there.
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND sh -c [[{ echo '.cflags 0 -'; sed '1a .ad l' "$2"; } | "$1" -t -man -rHY=0 -Tascii -P-c -P-b -P-u | sed -E '1,/^NAME/{/^NAME/!d}; s/ *[A-Z]+\(1\)//g; s/$/\r/' > "$3"]]
      sh ${GROFF} ${page} ${text}
    DEPENDS ${page} VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${text})
  install(FILES ${text} DESTINATION .)
endfunction()
