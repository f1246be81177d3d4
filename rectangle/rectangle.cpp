#include <cstdint>
#include <iostream>

int main()
{
    // Nothing here uses C stdio, so the streams need not stay in step with it:
    // unsynchronised, they read and write through buffers of their own instead
    // of a C call per character. The tie to std::cout still flushes each prompt
    // before a read.
    std::ios_base::sync_with_stdio(false);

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

    // Answering nothing and exiting 0 would tell a script the run succeeded.
    if (!std::cout) {
        std::cerr << "rectangle: cannot write to standard output\n";
        return 1;
    }
    return 0;
}
