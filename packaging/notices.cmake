# The notices of the code of other projects inside the .exe files.
#
# A Windows program here is linked statically: it holds parts of the
# mingw-w64 runtime and of GCC's runtime libraries, whose licences ask that
# their notices travel with every copy. Each library is found where the
# compiler links it from, and the Debian package that holds it, its source
# package and version are read from dpkg, so the notices follow the toolchain
# that built the programs. A new version of a library relinks the programs and
# reconfigures, so that the notices are read anew.
#
# Sets CIRCLE_RECTANGLE_NOTICES, the notices file written.
find_program(DPKG_QUERY dpkg-query REQUIRED)

# The Debian package that holds the file at path. dpkg may know a file of a
# merged /usr by its path outside /usr.
function(owner_of path result)
  string(REGEX REPLACE "^/usr/" "/" outside "${path}")
  foreach(candidate IN ITEMS "${path}" "${outside}")
    execute_process(COMMAND ${DPKG_QUERY} -S "${candidate}" OUTPUT_VARIABLE owner
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      string(REGEX REPLACE "^([^:,]+).*$" "\\1" owner "${owner}")
      set(${result} ${owner} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${path}, which goes into the programs, belongs to no Debian "
    "package, so its notice and version cannot be read.")
endfunction()

# Adds one library: its name, its licence and the Debian source package it
# comes from to notices, and to sections that package's copyright file and
# the licence text a copy must carry (a file of /usr/share/common-licenses,
# or NONE where the copyright file holds the whole licence).
set(notices "")
set(sections "")
set(linked "")
macro(add_notice title licence text)
  set(packages "")
  foreach(library IN ITEMS ${ARGN})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${path}" path)
    list(APPEND linked ${path})
    owner_of("${path}" owner)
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

add_notice("The mingw-w64 runtime" "ZPL-2.1 and public domain, as its copyright file says"
  NONE libmingw32.a libmingwex.a)
add_notice("libstdc++, libgcc and libssp, the GCC runtime libraries"
  "GPL-3.0-or-later WITH GCC-exception-3.1" GPL-3 libstdc++.a libgcc.a libgcc_eh.a libssp.a)
foreach(program IN LISTS CIRCLE_RECTANGLE_PROGRAMS)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${linked})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${linked})

set(content "Third-party code in circle.exe and rectangle.exe

The programs are linked statically. Beside their own code (MIT, see LICENSE),
they contain parts of these libraries, each under its own licence. Their
notices and the licence texts they ask to be carried follow.
${notices}${sections}")
string(REPLACE "\n" "\r\n" content "${content}")
# Written as it is, never configured: the copyright files hold @ and ${ of their own.
set(CIRCLE_RECTANGLE_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
file(WRITE ${CIRCLE_RECTANGLE_NOTICES} "${content}")
