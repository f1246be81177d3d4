# The texts that one platform alone shows its users: each platform's are a list below, one
# platform_text(PLATFORM NAME TEXT) a text. The manuals (NAME/NAME.1.in) and the zip's
# README.txt (packaging/README.txt.in) put a text in as @NAME@: the build's platform's text of
# that name. Each platform has each name, "" where it says nothing there. A text for both
# platforms belongs in the template.
#
# A text is prose as its reader sees it, a sentence or the words of one, with no roff request
# or escape, on one line (a backslash at a line's end inside the quotes continues it): roff
# fills it into its paragraph, and README.txt takes it as it is. The tests (tests/CMakeLists.txt)
# look for its words, apart by any white space, in each document as its user reads it:
# DOCUMENT.platform-text.NAME fails when a document whose template puts NAME in lacks this
# platform's text, and DOCUMENT.no-PLATFORM-text when a document shows any text of PLATFORM,
# the other one.

set(CIRCLE_RECTANGLE_PLATFORMS Windows Linux)
# Every build that is not for Windows is for Linux, as everywhere else in the build.
set(CIRCLE_RECTANGLE_PLATFORM Linux)
if(WIN32)
  set(CIRCLE_RECTANGLE_PLATFORM Windows)
endif()
# The names of the texts, in the order of their first platform_text.
set(CIRCLE_RECTANGLE_TEXTS "")

# platform_text(PLATFORM NAME TEXT): TEXT is PLATFORM's text NAME, in the variable
# CIRCLE_RECTANGLE_TEXT_PLATFORM_NAME. It stops on a platform it does not know, and on a name
# that PLATFORM has already.
function(platform_text platform name text)
  if(NOT platform IN_LIST CIRCLE_RECTANGLE_PLATFORMS)
    message(FATAL_ERROR "platform_text: ${platform} is none of the platforms "
      "(${CIRCLE_RECTANGLE_PLATFORMS}).")
  endif()
  if(DEFINED CIRCLE_RECTANGLE_TEXT_${platform}_${name})
    message(FATAL_ERROR "platform_text: ${platform} has a text ${name} already.")
  endif()
  set(CIRCLE_RECTANGLE_TEXT_${platform}_${name} "${text}" PARENT_SCOPE)
  if(NOT name IN_LIST CIRCLE_RECTANGLE_TEXTS)
    set(CIRCLE_RECTANGLE_TEXTS ${CIRCLE_RECTANGLE_TEXTS} ${name} PARENT_SCOPE)
  endif()
endfunction()

# Windows
platform_text(Windows end_of_input "In a console window, Ctrl+Z and then Enter end the input.")
platform_text(Windows closed "a closed handle")

# Linux
platform_text(Linux end_of_input "At a terminal, Ctrl+D at the start of a line ends the \
input; after characters typed on the line, the first Ctrl+D hands them to the program, and a \
second one ends the input.")
platform_text(Linux closed "a closed descriptor")

# A name that a platform's list lacks stops here, whether its text was left out or the name
# misspelt: that platform's documents would go without it, and its check with them.
foreach(name IN LISTS CIRCLE_RECTANGLE_TEXTS)
  foreach(platform IN LISTS CIRCLE_RECTANGLE_PLATFORMS)
    if(NOT DEFINED CIRCLE_RECTANGLE_TEXT_${platform}_${name})
      message(FATAL_ERROR "${platform} has no text ${name}: platform_text(${platform} ${name} "
        "\"\") says that it has none.")
    endif()
  endforeach()
endforeach()

# configure_text(TEMPLATE OUTPUT [OPTION...]): configure_file(TEMPLATE OUTPUT @ONLY OPTION...),
# with each text's name set to the build's platform's text. It stops on a @NAME@ of the
# template that names no variable, where configure_file would put in nothing: a name misspelt
# would leave a text out, and its test with it, without a word.
function(configure_text template output)
  foreach(name IN LISTS CIRCLE_RECTANGLE_TEXTS)
    set(${name} "${CIRCLE_RECTANGLE_TEXT_${CIRCLE_RECTANGLE_PLATFORM}_${name}}")
  endforeach()
  file(READ ${template} content)
  string(REGEX MATCHALL "@[A-Za-z0-9_]+@" placeholders "${content}")
  foreach(placeholder IN LISTS placeholders)
    string(REPLACE "@" "" variable ${placeholder})
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "${template} puts in ${placeholder}, which names no variable.")
    endif()
  endforeach()
  configure_file(${template} ${output} @ONLY ${ARGN})
endfunction()
