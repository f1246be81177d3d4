# What the programs carry of other projects, and what went into their bytes.
#
# A static program holds parts of the C library and of the compiler's
# runtime; their licences ask that their notices travel with every copy, and
# Debian asks a package that links other packages' code in statically to name
# their sources in Built-Using. Each library is found where the compiler links
# it from, and the Debian package that holds it, its source package and
# version are read from dpkg, so the notices and Built-Using follow the
# toolchain that built the programs.
#
# The same bytes come only from the same toolchain, so each package goes out
# with a record of the Debian packages whose versions go into it (the
# compiler, the libraries, binutils, CMake, Python and the rest), as a
# .buildinfo's Installed-Build-Depends records them.
#
# Sets:
# - CIRCLE_RECTANGLE_NOTICES: the notices file written, or empty for a
#   dynamically linked build, which carries no other project's code;
# - CIRCLE_RECTANGLE_BUILT_USING: the .deb's Built-Using field;
# - CIRCLE_RECTANGLE_TOOLCHAIN: the toolchain record of the binary packages,
#   and CIRCLE_RECTANGLE_SOURCE_TOOLCHAIN that of the source package;
# - CIRCLE_RECTANGLE_COMPILE_INPUTS and CIRCLE_RECTANGLE_LINK_INPUTS: the
#   files of the toolchain that compile and link the programs, so that a new
#   version of any of them rebuilds the programs the record and the notices
#   name (add_program makes them dependencies), and reconfigures to read
#   their versions anew.
set(CIRCLE_RECTANGLE_NOTICES "")
set(CIRCLE_RECTANGLE_BUILT_USING "")
set(CIRCLE_RECTANGLE_TOOLCHAIN "")
set(CIRCLE_RECTANGLE_SOURCE_TOOLCHAIN "")
set(CIRCLE_RECTANGLE_COMPILE_INPUTS "")
set(CIRCLE_RECTANGLE_LINK_INPUTS "")

find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
  if(NOT link_mode STREQUAL "dynamic")
    message(FATAL_ERROR "The notices of the libraries linked into the programs are read from "
      "Debian's packages, and dpkg-query is not here. Configure with "
      "-DCIRCLE_RECTANGLE_STATIC=OFF to link dynamically, which needs no notices.")
  endif()
  message(STATUS "dpkg-query not found: the packages go out without a toolchain record")
  return()
endif()

# The path of a program or file the compiler runs or links, as it finds it.
function(compiler_file kind name result)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-${kind}-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}" AND kind STREQUAL "prog")
    # A bare name is a program the compiler finds on PATH.
    find_program(path_${name} NAMES ${path} NO_CACHE)
    set(path "${path_${name}}")
  endif()
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot find ${name}.")
  endif()
  file(REAL_PATH "${path}" path)
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

# The Debian package that holds the file at path, or "" for none. dpkg may
# know a file of a merged /usr by its path outside /usr.
function(owner_of path result)
  string(REGEX REPLACE "^/usr/" "/" outside "${path}")
  set(${result} "" PARENT_SCOPE)
  foreach(candidate IN ITEMS "${path}" "${outside}")
    execute_process(COMMAND ${DPKG_QUERY} -S "${candidate}" OUTPUT_VARIABLE owner
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      string(REGEX REPLACE "^([^:,]+).*$" "\\1" owner "${owner}")
      set(${result} ${owner} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The toolchain record's lines, "package:architecture (= version)", of the
# Debian packages that hold the given files or have the given names. A file
# from no Debian package (a Python of pyenv's, say) is recorded by its path.
function(record_packages result)
  set(packages "")
  set(others "")
  foreach(item IN LISTS ARGN)
    if(IS_ABSOLUTE "${item}")
      owner_of("${item}" owner)
      if(NOT owner)
        list(APPEND others "${item} (from no Debian package)")
        continue()
      endif()
      set(item ${owner})
    endif()
    list(APPEND packages ${item})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Package}:\${Architecture} (= \${Version})\n"
    ${packages} OUTPUT_VARIABLE lines OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" lines "${lines}")
  list(SORT others)
  set(${result} ${lines} ${others} PARENT_SCOPE)
endfunction()

# The compiler and the programs it runs to compile and link: GCC's own
# compiler proper, assembler and collect2, where Clang does all but the
# linking itself.
file(REAL_PATH "${CMAKE_CXX_COMPILER}" compiler)
compiler_file(prog ld linker)
set(CIRCLE_RECTANGLE_COMPILE_INPUTS ${compiler})
set(CIRCLE_RECTANGLE_LINK_INPUTS ${compiler} ${linker})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  compiler_file(prog cc1plus cc1plus)
  compiler_file(prog as assembler)
  compiler_file(prog collect2 collect2)
  list(APPEND CIRCLE_RECTANGLE_COMPILE_INPUTS ${cc1plus} ${assembler})
  list(APPEND CIRCLE_RECTANGLE_LINK_INPUTS ${collect2})
endif()
# What runs after the compiler: strip in CPack, the Windows resource compiler,
# CMake, Python for the packaging step and the tests, gzip for the man pages
# and the changelog (its zlib in Python and git too), groff for the Windows
# manual, dpkg-deb for the .deb.
find_package(Python3 COMPONENTS Interpreter)
set(python "")
if(Python3_Interpreter_FOUND)
  # The interpreter itself, not a launcher such as pyenv's shims.
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(after_compiler ${CMAKE_STRIP} ${CMAKE_RC_COMPILER} ${CMAKE_COMMAND} ${python} gzip groff
  dpkg-deb)
set(tools zlib1g)
foreach(tool IN LISTS after_compiler)
  if(NOT IS_ABSOLUTE "${tool}")
    find_program(path_${tool} ${tool} NO_CACHE)
    set(tool "${path_${tool}}")
  endif()
  if(tool)
    file(REAL_PATH "${tool}" tool)
    list(APPEND tools ${tool})
  endif()
endforeach()

find_package(Git QUIET)
if(GIT_FOUND)
  file(REAL_PATH "${GIT_EXECUTABLE}" git)
  record_packages(CIRCLE_RECTANGLE_SOURCE_TOOLCHAIN ${git} zlib1g)
endif()

if(link_mode STREQUAL "dynamic")
  record_packages(CIRCLE_RECTANGLE_TOOLCHAIN ${CIRCLE_RECTANGLE_COMPILE_INPUTS}
    ${CIRCLE_RECTANGLE_LINK_INPUTS} ${tools})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CIRCLE_RECTANGLE_COMPILE_INPUTS} ${CIRCLE_RECTANGLE_LINK_INPUTS})
  return()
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
    compiler_file(file ${library} path)
    list(APPEND CIRCLE_RECTANGLE_LINK_INPUTS ${path})
    owner_of("${path}" owner)
    if(NOT owner)
      message(FATAL_ERROR "${path}, which goes into the programs, belongs to no Debian "
        "package, so its notice and version cannot be read.")
    endif()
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
list(REMOVE_DUPLICATES CIRCLE_RECTANGLE_LINK_INPUTS)
record_packages(CIRCLE_RECTANGLE_TOOLCHAIN ${CIRCLE_RECTANGLE_COMPILE_INPUTS}
  ${CIRCLE_RECTANGLE_LINK_INPUTS} ${tools})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CIRCLE_RECTANGLE_COMPILE_INPUTS} ${CIRCLE_RECTANGLE_LINK_INPUTS})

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
