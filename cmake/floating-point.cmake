# The link check of IEEE 754 arithmetic, which circle needs (circle/circle.cpp says why, and
# stops the compile on what the compiler's macros show). What only the link shows is checked
# here, for each build type with its flags: crtfastmath.o, which GCC and Clang link in for
# -ffast-math, -Ofast and -funsafe-math-optimizations, also when only the link has them, and
# which makes the processor flush subnormal numbers to zero from start-up on (1e-40 would print
# 0).
foreach(configuration IN LISTS CMAKE_CONFIGURATION_TYPES CMAKE_BUILD_TYPE)
  block()
    string(TOUPPER "${configuration}" suffix)
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${CMAKE_EXE_LINKER_FLAGS_${suffix}}")
    set(CMAKE_TRY_COMPILE_CONFIGURATION ${configuration})
    try_compile(linked SOURCE_FROM_CONTENT probe.cpp "int main() { return 0; }\n"
      LINK_OPTIONS -Wl,--trace OUTPUT_VARIABLE output NO_CACHE)
    if(output MATCHES "crtfastmath")
      message(FATAL_ERROR "The ${configuration} build's flags link crtfastmath.o, which "
        "flushes subnormal numbers to zero, where IEEE 754 arithmetic keeps them: remove "
        "-ffast-math, -Ofast or -funsafe-math-optimizations.")
    endif()
  endblock()
endforeach()
