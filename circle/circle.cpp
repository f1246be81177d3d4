#include <cfloat>
#include <iostream>

// The roundings below happen only where float and double arithmetic is IEEE 754's, each
// operation rounded to its type. x87 arithmetic (32-bit x86 without SSE2) keeps every
// intermediate in extended precision and skips them; -ffast-math and its parts let the
// compiler reorder or drop them, which GCC says with __GCC_IEC_559 0. Either prints wrong
// areas, so the build stops here.
static_assert(FLT_EVAL_METHOD == 0, "float and double arithmetic must be done in their own "
                                    "precision: on 32-bit x86 build with -msse2 -mfpmath=sse");
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) ||           \
    (defined(__GCC_IEC_559) && __GCC_IEC_559 == 0)
#error "the build's flags break IEEE 754 arithmetic: remove -ffast-math, -Ofast or their parts"
#endif

int main()
{
    // Unsynchronised from C stdio, which nothing here uses, libstdc++'s streams read
    // through file buffers of their own, and these report a read the system refuses
    // (standard input a directory, say) as an error, badbit, on which the exit status
    // below relies: stdio's getc would answer it as the end of input. The tie to
    // std::cout still flushes each prompt before a read.
    std::ios_base::sync_with_stdio(false);

    // Every text is exact on purpose, as CONTRIBUTING.md says: do not correct
    // them.
    std::cout << "\n\n Find the area and circumference of any circle :\n";
    std::cout << " Input the radius(1/2 of diameter) of a circle : ";

    // A read that assigns nothing (input ended before a number) leaves this 0.
    float radius = 0.0F;
    std::cin >> radius;

    // The square is rounded to float before it meets the double factor; the
    // product with the factor is rounded to float once, at the end.
    const float square = radius * radius;
    const auto area = static_cast<float>(static_cast<double>(square) * 3.14159);
    const auto circumference = static_cast<float>(static_cast<double>(radius) * 6.28318);

    std::cout << " The area of the circle is : " << static_cast<double>(area) << std::endl;
    std::cout << " The circumference of the circle is : " << static_cast<double>(circumference)
              << std::endl;
    std::cout << std::endl;

    // A failed read has already been answered like any other, but exiting 0
    // after the system refused to read or write would tell a script the run
    // succeeded. badbit on std::cin is a read error; the end of input and a
    // malformed number set only failbit and eofbit.
    const bool read_failed = std::cin.bad();
    const bool write_failed = !std::cout;
    if (read_failed) {
        std::cerr << "circle: cannot read standard input\n";
    }
    if (write_failed) {
        std::cerr << "circle: cannot write to standard output\n";
    }
    return read_failed || write_failed ? 1 : 0;
}
