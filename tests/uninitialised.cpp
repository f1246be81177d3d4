// A program whose output depends on a value it never set, which memcheck must find: the control
// that run.py runs before each table under the memcheck build's launcher, which must fail it.
#include <iostream>
#include <memory>

int main()
{
    const std::unique_ptr<int[]> values(new int[1]); // never set
    std::cout << (values[0] == 0 ? "zero\n" : "not zero\n");
    return 0;
}
