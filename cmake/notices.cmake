# What the programs carry of other projects. A static program holds parts of
# the C library and of the compiler's runtime; their licences ask that their
# notices travel with every copy, and Debian asks a package that links other
# packages' code in statically to name their sources in Built-Using.
#
# Each library is found where the compiler links it from, and the Debian
# package that holds it, its source package and version are read from dpkg,
# so the notices and Built-Using follow the toolchain that built the programs.
# Sets CIRCLE_RECTANGLE_NOTICES (the file written, or empty for a dynamically
# linked build, which carries no other project's code) and
# CIRCLE_RECTANGLE_BUILT_USING.
set(CIRCLE_RECTANGLE_NOTICES "")
set(CIRCLE_RECTANGLE_BUILT_USING "")
if(link_mode STREQUAL "dynamic")
  return()
endif()

find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
  message(FATAL_ERROR "The notices of the libraries linked into the programs are read from "
    "Debian's packages, and dpkg-query is not here. Configure with "
    "-DCIRCLE_RECTANGLE_STATIC=OFF to link dynamically, which needs no notices.")
endif()

# Adds one library: its name, its licence and the Debian source package it
# comes from to notices, that source to built_using, and to sections that
# package's copyright file and the licence text a copy must carry (a file of
# /usr/share/common-licenses, or NONE where the copyright file holds the whole
# licence).
set(notices "")
set(built_using "")
set(sections "")
macro(add_notice title licence text)
  set(packages "")
  foreach(library IN ITEMS ${ARGN})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND ${DPKG_QUERY} -S "${path}" OUTPUT_VARIABLE owner
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      message(FATAL_ERROR "${path} (${library}, linked into the programs) belongs to no "
        "Debian package, so its notice cannot be read.")
    endif()
    string(REGEX REPLACE "^([^:,]+).*$" "\\1" owner "${owner}")
    list(APPEND packages ${owner})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  string(REPLACE ";" ", " libraries "${ARGN}")
  string(REPLACE ";" ", " holders "${packages}")
  list(GET packages 0 package)
  execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${source:Package} \${source:Version}" ${package}
    OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE " " ";" source "${source}")
  list(GET source 0 source_package)
  list(GET source 1 source_version)
  list(APPEND built_using "${source_package} (= ${source_version})")
  file(READ /usr/share/doc/${package}/copyright copyright)
  string(APPEND notices "\n${title}\n"
    "  Licence: ${licence}\n"
    "  Linked from: ${libraries} (Debian: ${holders})\n"
    "  Source: Debian source package ${source_package}, version ${source_version}\n"
    "          (apt-get source ${source_package}=${source_version})\n")
  string(APPEND sections "\n==== ${title}: Debian's copyright file of ${package}\n\n${copyright}")
  if(NOT "${text}" STREQUAL "NONE")
    file(READ /usr/share/common-licenses/${text} licence_text)
    string(APPEND sections "\n==== ${title}: ${text}\n\n${licence_text}")
  endif()
endmacro()

if(WIN32)
  add_notice("The mingw-w64 runtime" "ZPL-2.1 and public domain, as its copyright file says"
    NONE libmingw32.a libmingwex.a)
else()
  add_notice("The GNU C Library" "LGPL-2.1-or-later" LGPL-2.1 libc.a)
endif()
add_notice("libstdc++ and libgcc, the GCC runtime libraries"
  "GPL-3.0-or-later WITH GCC-exception-3.1" GPL-3 libstdc++.a libgcc.a libgcc_eh.a)

list(REMOVE_DUPLICATES built_using)
list(JOIN built_using ", " CIRCLE_RECTANGLE_BUILT_USING)
set(content "Third-party code in circle and rectangle

The programs are linked statically. Beside their own code (MIT, see the
copyright notice of ${PROJECT_NAME}), they contain parts of these libraries,
each under its own licence. Their notices and the licence texts they ask to be
carried follow.
${notices}${sections}")
# Copied as it is, never configured: the copyright files hold @ and ${ of their own.
set(CIRCLE_RECTANGLE_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES)
if(WIN32)
  string(REPLACE "\n" "\r\n" content "${content}")
  string(APPEND CIRCLE_RECTANGLE_NOTICES .txt)
endif()
file(WRITE ${CIRCLE_RECTANGLE_NOTICES} "${content}")
