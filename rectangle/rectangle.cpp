#include <cstdint>
#include <iostream>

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
    std::cout << "\n\n Find the Area and Perimeter of a Rectangle :\n";
    std::cout << "-------------------------------------------------\n";
    std::cout << " Please put leangth: ";

    // A read that assigns nothing (input ended, or an earlier read failed)
    // leaves its side 0.
    std::int32_t length = 0;
    std::cin >> length;

    std::cout << " please put width ";
    std::int32_t width = 0;
    std::cin >> width;

    // Every product and sum of two 32-bit sides is exact in 64 bits, so no
    // result wraps.
    const std::int64_t area = std::int64_t{length} * width;
    const std::int64_t perimeter = (std::int64_t{length} + width) * 2;

    std::cout << " The area of the rectangle is : " << area << std::endl;
    std::cout << " The perimeter of the rectangle is : " << perimeter << std::endl;
    std::cout << std::endl;

    // A failed read has already been answered like any other, but exiting 0
    // after the system refused to read or write would tell a script the run
    // succeeded. badbit on std::cin is a read error; the end of input and a
    // malformed number set only failbit and eofbit.
    const bool read_failed = std::cin.bad();
    const bool write_failed = !std::cout;
    if (read_failed) {
        std::cerr << "rectangle: cannot read standard input\n";
    }
    if (write_failed) {
        std::cerr << "rectangle: cannot write to standard output\n";
    }
    return read_failed || write_failed ? 1 : 0;
}
