# Float and double arithmetic as IEEE 754 single and double precision say,
# on every target: FLT_EVAL_METHOD 0, each operation rounded to its type.
# circle's results depend on each rounding. x87 arithmetic, the default of
# 32-bit x86 compilers, keeps intermediates in extended precision and skips
# them: there the SSE2 unit does the arithmetic instead. Fast-math flags let
# the compiler reorder and drop roundings, and are refused.
#
# The check sees the flags the build uses (CMAKE_CXX_FLAGS and those of the
# build type); circle.cpp asserts FLT_EVAL_METHOD again, for flags set
# anywhere else.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})

set(ieee_program "#include <cfloat>
#if FLT_EVAL_METHOD != 0
#error FLT_EVAL_METHOD is not 0
#endif
#if defined(__FAST_MATH__) || defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error fast math
#endif
int main() { return 0; }")

check_cxx_source_compiles("${ieee_program}" CIRCLE_RECTANGLE_IEEE_ARITHMETIC)
if(CIRCLE_RECTANGLE_IEEE_ARITHMETIC)
  message(STATUS "Floating point: IEEE 754 single and double precision")
else()
  set(CMAKE_REQUIRED_FLAGS "-msse2 -mfpmath=sse")
  check_cxx_source_compiles("${ieee_program}" CIRCLE_RECTANGLE_IEEE_ARITHMETIC_WITH_SSE2)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT CIRCLE_RECTANGLE_IEEE_ARITHMETIC_WITH_SSE2)
    message(FATAL_ERROR "Floating point: this toolchain and these flags "
      "(CMAKE_CXX_FLAGS \"${CMAKE_CXX_FLAGS}\") do not give IEEE 754 single and double "
      "precision arithmetic (FLT_EVAL_METHOD 0, no fast-math), even with -msse2 -mfpmath=sse, "
      "and circle's results would be wrong. Remove -ffast-math, -Ofast or -ffinite-math-only "
      "if given, or build for a processor with SSE2.")
  endif()
  add_compile_options(-msse2 -mfpmath=sse)
  message(STATUS "Floating point: IEEE 754 single and double precision "
    "in the SSE2 unit (-msse2 -mfpmath=sse), not x87")
endif()
unset(CMAKE_TRY_COMPILE_CONFIGURATION)
unset(CMAKE_REQUIRED_QUIET)
