# The documents that go with the programs, and the release facts read from
# CHANGELOG.
#
# The release notes have one source, CHANGELOG, in Debian's changelog format
# (debian/changelog is a link to it). Its newest entry must be this version.
#
# The release's time is the one time in what a build makes: the man pages'
# date, and the time of every file in the zip. It is the date of CHANGELOG's
# newest entry, the same in a git clone and in an unpacked source package,
# unless the caller sets SOURCE_DATE_EPOCH (seconds since 1970, UTC) at
# configure time, as dpkg-buildpackage does. packaging/config.cmake hands it
# to cpack.
file(STRINGS CHANGELOG newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG begins \"${newest}\": its newest entry must be "
    "${PROJECT_NAME} (${PROJECT_VERSION}), the version in project().")
endif()
file(STRINGS CHANGELOG trailer REGEX "^ -- .*  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*  " "" release_date "${trailer}")
execute_process(COMMAND date -u -d "${release_date}" +%s
  OUTPUT_VARIABLE changelog_time OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE failed ERROR_QUIET)
if(failed OR NOT changelog_time MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The date of CHANGELOG's newest entry (\"${release_date}\") "
    "cannot be read: it must be in the form \"Mon, 21 Dec 2026 12:00:00 +0000\".")
endif()
if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH ${changelog_time})
endif()
# The real clock: string(TIMESTAMP) would answer with SOURCE_DATE_EPOCH.
execute_process(COMMAND date -u +%s OUTPUT_VARIABLE now OUTPUT_STRIP_TRAILING_WHITESPACE)
if(changelog_time GREATER now)
  message(WARNING "CHANGELOG's newest entry is dated in the future (${release_date}): the "
    "files of a source package made now would be newer than any build of them, which then "
    "regenerates itself over and over until that time.")
endif()
execute_process(COMMAND date -u -d "@${CIRCLE_RECTANGLE_SOURCE_DATE_EPOCH}" +%Y-%m-%d
  OUTPUT_VARIABLE CIRCLE_RECTANGLE_RELEASE_DAY OUTPUT_STRIP_TRAILING_WHITESPACE)

# debian/copyright carries LICENSE's holder and text in Debian's format: each
# line of the text indented by one space, an empty one written as " .".
string(REGEX REPLACE "^Copyright \\([cC]\\) " "" holder "${CIRCLE_RECTANGLE_COPYRIGHT}")
file(READ LICENSE license)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" license "${license}")
string(STRIP "${license}" license)
string(REPLACE "\n" "\n " license " ${license}")
string(REPLACE "\n \n" "\n .\n" license "${license}")
file(READ debian/copyright debian_copyright)
string(FIND "${debian_copyright}" "Copyright: ${holder}\n" has_holder)
string(FIND "${debian_copyright}" "\nLicense: Expat\n${license}\n" has_licence)
if(has_holder EQUAL -1 OR has_licence EQUAL -1)
  message(FATAL_ERROR "debian/copyright does not say what LICENSE says: it must have "
    "\"Copyright: ${holder}\" and LICENSE's text as its Expat licence.")
endif()

if(WIN32)
  # In the Windows zip the manual is plain text with CR LF line ends, which
  # any Windows editor opens: each man page rendered by groff (the windows job
  # of tools/packages), left-aligned, never hyphenated and never broken after
  # a hyphen, so that every word and option can be searched for; without the
  # man page's header, which has nothing of its own once NAME(1) is gone, and
  # without NAME(1) in its footer.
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
endif()
