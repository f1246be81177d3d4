# The documents of the Windows zip, made at build time: plain text with
# CR LF line ends and a .txt name, which any Windows editor opens from
# Explorer. Each is installed beside bin\.
if(NOT WIN32)
  return()
endif()

# add_windows_text(SOURCE NAME): the text file SOURCE as NAME.txt.
function(add_windows_text source name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c [[sed 's/$/\r/' "$1" > "$2"]] sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  add_custom_target(text_${name} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION .)
endfunction()

# add_manual_text(PAGE NAME): the man page PAGE rendered by groff (the
# windows job of tools/packages) as NAME.txt: left-aligned, never hyphenated
# and never broken after a hyphen, so that every word and option can be
# searched for; without the man page's header, which has nothing of its own
# once NAME(1) is gone, and without NAME(1) in its footer.
find_program(GROFF groff REQUIRED)
function(add_manual_text page name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c [[{ echo '.cflags 0 -'; sed '1a .ad l' "$2"; } | "$1" -man -rHY=0 -Tascii -P-c -P-b -P-u | sed -E '1,/^NAME/{/^NAME/!d}; s/ *[A-Z]+\(1\)//g; s/$/\r/' > "$3"]]
      sh ${GROFF} ${page} ${output}
    DEPENDS ${page} ${GROFF} VERBATIM)
  add_custom_target(manual_${name} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION .)
endfunction()
