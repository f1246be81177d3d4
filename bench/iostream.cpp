// The start-up floor of a C++ program on this system: one line through
// iostream, linked as the programs are. What the programs cost beyond it is
// their own.
#include <iostream>

int main()
{
    std::cout << "5" << std::endl;
    return 0;
}
