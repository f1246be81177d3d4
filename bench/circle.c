/* The circle dialogue in plain C stdio: the floor the C++ program is measured against. */
#include <stdio.h>

int main(void)
{
    float radius = 0.0f;

    printf("\n\n Find the area and circumference of any circle :\n");
    printf(" Input the radius(1/2 of diameter) of a circle : ");
    fflush(stdout);
    if (scanf("%f", &radius) != 1)
        radius = 0.0f;

    float area = (float)((double)(radius * radius) * 3.14159);
    float circumference = (float)((double)radius * 6.28318);

    printf(" The area of the circle is : %g\n", (double)area);
    fflush(stdout);
    printf(" The circumference of the circle is : %g\n", (double)circumference);
    fflush(stdout);
    printf("\n");
    fflush(stdout);
    return 0;
}
