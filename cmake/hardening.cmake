# How the programs are linked, the hardening that release builds get, and the
# flags that make the programs smaller and quicker to start.
#
# Statically linked, a run skips the dynamic loader's work (relocating
# libstdc++ costs far more than the dialogue itself), and a Windows .exe runs
# with nothing installed beside it: the C++ runtime and libgcc go into it. On
# Linux the static programs are position-independent (static-pie), so they
# load at a random address like any other hardened program.
#
# What is asked for is what gets built: a link mode or a hardening flag that
# the toolchain refuses stops configure, naming it. A link flag counts only if
# the linker takes it without a warning (Debian 12's aarch64 linker warns that
# it ignores -z pack-relative-relocs, and links anyway).
# CIRCLE_RECTANGLE_HARDENING=OFF and CIRCLE_RECTANGLE_STATIC=OFF are the ways
# to build without.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

# The checks print nothing; the messages below say what they found.
set(CMAKE_REQUIRED_QUIET ON)

option(CIRCLE_RECTANGLE_STATIC "Link the programs statically (static-pie on Linux)" ON)
option(CIRCLE_RECTANGLE_HARDENING
  "Stack protector, fortified calls, full RELRO and the CPU's control-flow protection" ON)

# A whole C++ program, so that a check links the static C++ runtime as the
# programs do, not just an empty main.
set(iostream_program "#include <iostream>
int main() { std::cout << 1 << std::endl; return 0; }")

# Links iostream_program with the given flags, the link mode's flags and
# --fatal-warnings, so that a flag the linker warns about counts as missing.
function(check_link_works compile_flags link_flags result)
  set(CMAKE_REQUIRED_FLAGS "${compile_flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--fatal-warnings ${link_mode_flags} ${link_flags})
  check_cxx_source_compiles("${iostream_program}" ${result})
endfunction()

set(link_mode dynamic)
set(link_mode_flags "")
if(NOT CIRCLE_RECTANGLE_STATIC)
elseif(WIN32)
  # mingw-w64 has no static-pie; its .exe files are relocatable anyway.
  check_link_works("" -static CIRCLE_RECTANGLE_LINKS_STATIC)
  if(NOT CIRCLE_RECTANGLE_LINKS_STATIC)
    message(FATAL_ERROR "Linking: -static does not work with this toolchain. "
      "-DCIRCLE_RECTANGLE_STATIC=OFF links the programs dynamically.")
  endif()
  set(link_mode static)
  set(link_mode_flags -static)
else()
  check_link_works("-fPIE" -static-pie CIRCLE_RECTANGLE_LINKS_STATIC_PIE)
  if(NOT CIRCLE_RECTANGLE_LINKS_STATIC_PIE)
    message(FATAL_ERROR "Linking: -static-pie does not work with this toolchain (is the "
      "static C library, libc6-dev or glibc-static, installed?). "
      "-DCIRCLE_RECTANGLE_STATIC=OFF links the programs dynamically.")
  endif()
  set(link_mode static-pie)
  set(link_mode_flags -static-pie)
endif()

if(NOT WIN32)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  if(link_mode STREQUAL "dynamic")
    check_pie_supported(LANGUAGES CXX)
  endif()
endif()
add_link_options(${link_mode_flags})
message(STATUS "Linking: ${link_mode}")

# Adds each compile or link flag; one the toolchain refuses is appended to the
# list named by refused instead.
macro(add_flags_taken kind refused)
  foreach(flag IN ITEMS ${ARGN})
    string(MAKE_C_IDENTIFIER "CIRCLE_RECTANGLE_TAKES${flag}" have)
    if("${kind}" STREQUAL "compile")
      check_cxx_compiler_flag(${flag} ${have})
    else()
      check_link_works("" ${flag} ${have})
    endif()
    if(NOT ${have})
      list(APPEND ${refused} ${flag})
    elseif("${kind}" STREQUAL "compile")
      add_compile_options(${flag})
    else()
      add_link_options(${flag})
    endif()
  endforeach()
endmacro()

# Hardening for Linux. The Windows linker's defaults already give the .exe
# files ASLR (DYNAMIC_BASE, HIGH_ENTROPY_VA) and a non-executable stack and
# heap (NX_COMPAT).
if(WIN32)
  # Nothing to configure: the hardening test reads the .exe files' headers.
elseif(NOT CIRCLE_RECTANGLE_HARDENING)
  message(STATUS "Hardening: off (CIRCLE_RECTANGLE_HARDENING=OFF)")
else()
  set(compile_flags -fstack-protector-strong -fstack-clash-protection)
  if(CIRCLE_RECTANGLE_ARCH MATCHES "^(amd64|i386)$")
    list(APPEND compile_flags -fcf-protection)
  elseif(CIRCLE_RECTANGLE_ARCH STREQUAL "arm64")
    list(APPEND compile_flags -mbranch-protection=standard)
  endif()
  set(refused "")
  add_flags_taken(compile refused ${compile_flags})
  add_flags_taken(link refused -Wl,-z,relro -Wl,-z,now)
  if(refused)
    list(JOIN refused " " refused)
    message(FATAL_ERROR "Hardening: this toolchain refuses ${refused}. "
      "-DCIRCLE_RECTANGLE_HARDENING=OFF builds without hardening.")
  endif()

  # Level 3 where the compiler and the C library support it; glibc quietly
  # lowers the level it was asked for when the compiler cannot do more.
  # Fortified calls need the optimiser, so a Debug build goes without.
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
  check_cxx_source_compiles("#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error no _FORTIFY_SOURCE=3
#endif
int main() { return 0; }" CIRCLE_RECTANGLE_HAVE_FORTIFY_3)
  unset(CMAKE_REQUIRED_FLAGS)
  if(CIRCLE_RECTANGLE_HAVE_FORTIFY_3)
    set(fortify 3)
  else()
    set(fortify 2)
  endif()
  add_compile_options(-U_FORTIFY_SOURCE "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=${fortify}>")
  list(JOIN compile_flags " " taken)
  message(STATUS "Hardening: ${taken} -z relro -z now, _FORTIFY_SOURCE=${fortify}")
endif()

# Size and start-up, not hardening: packed relative relocations (DT_RELR) make
# a static-pie program's self-relocation at start-up cheaper, and section
# garbage collection drops the library code nothing calls. A toolchain
# without them builds larger programs, with nothing else lost.
if(NOT WIN32)
  set(size_left_out "")
  add_flags_taken(compile size_left_out -ffunction-sections -fdata-sections)
  add_flags_taken(link size_left_out -Wl,--gc-sections -Wl,-z,pack-relative-relocs)
  if(size_left_out)
    list(JOIN size_left_out " " left_out)
    message(STATUS "Size and start-up: left out ${left_out} (not supported by this toolchain)")
  else()
    message(STATUS "Size and start-up: section garbage collection, packed relative relocations")
  endif()
endif()
unset(CMAKE_REQUIRED_QUIET)
