// The coprocessor's cosine, good for any angle under 2^63 radians.
#include <math.h>

double cos(double x)
{
    // Stored, so that the result is a double as a library's would be, not
    // the coprocessor's wider value.
    double result;
    asm("fcos\n\tfstpl %0" : "=m"(result) : "t"(x) : "st");
    return result;
}
