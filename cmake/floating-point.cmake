# Float and double arithmetic as IEEE 754 single and double precision say,
# on every target: each operation rounded to its type (FLT_EVAL_METHOD 0),
# none reordered, dropped or replaced, and subnormal numbers kept. circle's
# results depend on each rounding. Configure stops on a compiler or a flag
# that breaks this, and names the flag:
#
# - x87 arithmetic, the default of 32-bit x86 compilers, keeps intermediates
#   in extended precision and skips the roundings. -msse2 -mfpmath=sse does
#   the arithmetic in the SSE2 unit instead, on a processor that has one; the
#   build never adds it on its own, since it raises the processor a program
#   needs (the i686 toolchain file and debian/rules add it, and say so).
# - Flags that let the compiler reorder or drop roundings, or assume there is
#   no infinity, no NaN or no negative zero (-ffast-math, -Ofast,
#   -funsafe-math-optimizations, -ffinite-math-only, -fno-signed-zeros,
#   -freciprocal-math...): GCC says so with __GCC_IEC_559 0, both GCC and
#   Clang with __FAST_MATH__ or __FINITE_MATH_ONLY__.
# - A link that pulls in crtfastmath.o, which GCC and Clang add for
#   -ffast-math, -Ofast and -funsafe-math-optimizations, and which makes the
#   processor flush subnormal numbers to zero from start-up on: 1e-40 would
#   print 0. Clang defines no macro for -funsafe-math-optimizations; this is
#   where it shows.
#
# The flags checked are the build's: CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS
# with those of each build type. circle.cpp asserts FLT_EVAL_METHOD again, for
# flags set where configure does not look.

set(ieee_probe [[
#include <cfloat>
#if FLT_EVAL_METHOD != 0
#error x87: FLT_EVAL_METHOD is not 0
#endif
#if defined(__FAST_MATH__) || defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__ || \
    defined(__GCC_IEC_559) && __GCC_IEC_559 == 0
#error fast math: not IEEE 754 arithmetic
#endif
int main() { return 0; }
]])

# Sets result to why the compiler, given compile_flags and link_flags alone
# in a build of the configuration given, does not do IEEE 754 arithmetic, or
# to "" where it does.
function(ieee_arithmetic_problem result configuration compile_flags link_flags)
  string(TOUPPER "${configuration}" suffix)
  set(CMAKE_TRY_COMPILE_CONFIGURATION ${configuration})
  set(CMAKE_CXX_FLAGS "${compile_flags}")
  set(CMAKE_CXX_FLAGS_${suffix} "")
  set(CMAKE_EXE_LINKER_FLAGS "${link_flags}")
  set(CMAKE_EXE_LINKER_FLAGS_${suffix} "")
  try_compile(compiled SOURCE_FROM_CONTENT ieee.cpp "${ieee_probe}" LINK_OPTIONS -Wl,--trace
    OUTPUT_VARIABLE output NO_CACHE)
  if(output MATCHES "error: #error x87")
    set(problem "x87 arithmetic, in extended precision")
  elseif(output MATCHES "error: #error fast math")
    set(problem "arithmetic that the compiler says is not IEEE 754's")
  elseif(output MATCHES "crtfastmath")
    set(problem "crtfastmath.o, which flushes subnormal numbers to zero")
  elseif(NOT compiled)
    message(FATAL_ERROR "Floating point: a C++ program does not build with "
      "\"${compile_flags}\" \"${link_flags}\":\n${output}")
  else()
    set(problem "")
  endif()
  set(${result} "${problem}" PARENT_SCOPE)
endfunction()

if(CMAKE_CONFIGURATION_TYPES)
  set(configurations ${CMAKE_CONFIGURATION_TYPES})
else()
  set(configurations ${CMAKE_BUILD_TYPE})
endif()
foreach(configuration IN LISTS configurations)
  string(TOUPPER "${configuration}" suffix)
  set(compile_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${suffix}}")
  set(link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${suffix}}")
  ieee_arithmetic_problem(problem ${configuration} "${compile_flags}" "${link_flags}")
  if(NOT problem)
    continue()
  endif()
  # Which flags, each alone, break it; none where the compiler does so by default.
  ieee_arithmetic_problem(default ${configuration} "" "")
  set(culprits "")
  if(NOT default)
    separate_arguments(words UNIX_COMMAND "${compile_flags} ${link_flags}")
    list(REMOVE_DUPLICATES words)
    foreach(word IN LISTS words)
      ieee_arithmetic_problem(alone ${configuration} "${word}" "${word}")
      if(alone)
        list(APPEND culprits "${word} (${alone})")
      endif()
    endforeach()
  endif()
  if(default)
    set(cause "this compiler by default: ${default}")
  elseif(culprits)
    list(JOIN culprits ", " cause)
  else()
    set(cause "these flags together (\"${compile_flags}\", linked with \"${link_flags}\"): ${problem}")
  endif()
  set(remedy "Remove the flags named.")
  if(problem MATCHES "^x87")
    set(remedy "Build for a processor with SSE2, with -msse2 -mfpmath=sse in CXXFLAGS.")
  endif()
  message(FATAL_ERROR "Floating point: circle's results would be wrong, as float and double "
    "arithmetic would not be IEEE 754's in the ${configuration} build. The cause: ${cause}. "
    "${remedy}")
endforeach()
message(STATUS "Floating point: IEEE 754 single and double precision")
unset(ieee_probe)
