/* The rectangle dialogue in plain C stdio: the floor the C++ program is measured against. */
#include <stdio.h>

/* Asks for two integer sides, then prints area and perimeter; a side with no number to read counts
   as 0. */
int main(void)
{
    int length = 0;
    int width = 0;

    printf("\n\n Find the Area and Perimeter of a Rectangle :\n");
    printf("-------------------------------------------------\n");
    printf(" Please put leangth: ");
    fflush(stdout);
    int read_length = scanf("%d", &length) == 1;
    printf(" please put width ");
    fflush(stdout);
    /* Once the length read fails, width is not read either, so both results print as 0. */
    if (read_length)
        if (scanf("%d", &width) != 1)
            width = 0;

    /* The cast widens before multiplying: 100000 by 100000 gives 10000000000, too big for a 32-bit
       int. */
    long long area = (long long)length * width;
    long long perimeter = ((long long)length + width) * 2;

    printf(" The area of the rectangle is : %lld\n", area);
    fflush(stdout);
    printf(" The perimeter of the rectangle is : %lld\n", perimeter);
    fflush(stdout);
    printf("\n");
    fflush(stdout);
    return 0;
}
