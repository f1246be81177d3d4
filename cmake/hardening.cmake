# How the programs are linked, and the hardening that release builds get.
#
# Statically linked, a run skips the dynamic loader's work (relocating
# libstdc++ costs far more than the dialogue itself), and a Windows .exe runs
# with nothing installed beside it: the C++ runtime, libgcc and winpthread go
# into it. On Linux the static programs are position-independent (static-pie),
# so they load at a random address like any other hardened program; packed
# relative relocations keep their self-relocation at start-up cheap.
#
# Each flag is tried first: an older toolchain, or a system without a static C
# library, still builds, and the configure log says what was left out.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# The checks print nothing; the messages below say what they found.
set(CMAKE_REQUIRED_QUIET ON)

option(CIRCLE_RECTANGLE_STATIC "Link the programs statically (static-pie on Linux)" ON)
option(CIRCLE_RECTANGLE_HARDENING
  "Stack protector, fortified calls, full RELRO and the CPU's control-flow protection" ON)

set(hardening_left_out "")
set(CIRCLE_RECTANGLE_FULLY_HARDENED OFF)

# A whole C++ program, so that a check links the static C++ runtime as the
# programs do, not just an empty main.
set(iostream_program "#include <iostream>
int main() { std::cout << 1 << std::endl; return 0; }")

function(check_link_works compile_flags link_flag result)
  set(CMAKE_REQUIRED_FLAGS "${compile_flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link_flag})
  check_cxx_source_compiles("${iostream_program}" ${result})
endfunction()

set(link_mode dynamic)
if(CIRCLE_RECTANGLE_STATIC)
  if(NOT WIN32)
    check_link_works("-fPIE" -static-pie CIRCLE_RECTANGLE_HAVE_STATIC_PIE)
  endif()
  if(CIRCLE_RECTANGLE_HAVE_STATIC_PIE)
    set(link_mode static-pie)
  else()
    check_link_works("" -static CIRCLE_RECTANGLE_HAVE_STATIC)
    if(CIRCLE_RECTANGLE_HAVE_STATIC)
      set(link_mode static)
      # mingw-w64 has no static-pie; its .exe files are relocatable anyway.
      if(NOT WIN32)
        list(APPEND hardening_left_out "-static-pie")
      endif()
    else()
      message(WARNING "A static link does not work here (is the static C library, "
        "glibc-static or libc6-dev, installed?): the programs are linked dynamically. "
        "-DCIRCLE_RECTANGLE_STATIC=OFF makes this the choice and silences this warning.")
    endif()
  endif()
endif()

if(NOT WIN32)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
if(link_mode STREQUAL "static-pie")
  add_link_options(-static-pie)
elseif(link_mode STREQUAL "static")
  add_link_options(-static)
elseif(NOT WIN32)
  check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
endif()
message(STATUS "Linking: ${link_mode}")

# Adds each compile or link flag that the toolchain takes; the others go to
# hardening_left_out.
macro(add_supported_flags kind)
  foreach(flag IN ITEMS ${ARGN})
    string(MAKE_C_IDENTIFIER "CIRCLE_RECTANGLE_HAVE${flag}" have)
    if("${kind}" STREQUAL "compile")
      check_cxx_compiler_flag(${flag} ${have})
    else()
      check_linker_flag(CXX ${flag} ${have})
    endif()
    if(NOT ${have})
      list(APPEND hardening_left_out ${flag})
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
if(CIRCLE_RECTANGLE_HARDENING AND NOT WIN32)
  set(compile_flags -fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    list(APPEND compile_flags -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    list(APPEND compile_flags -mbranch-protection=standard)
  endif()
  add_supported_flags(compile ${compile_flags})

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

  add_supported_flags(link -Wl,-z,relro -Wl,-z,now -Wl,-z,pack-relative-relocs)

  if(link_mode STREQUAL "static-pie" AND NOT hardening_left_out)
    set(CIRCLE_RECTANGLE_FULLY_HARDENED ON)
  endif()
  if(hardening_left_out)
    list(JOIN hardening_left_out " " left_out)
    message(STATUS "Hardening: left out ${left_out} (not supported by this toolchain)")
  else()
    message(STATUS "Hardening: complete, _FORTIFY_SOURCE=${fortify}")
  endif()
endif()
unset(CMAKE_REQUIRED_QUIET)
