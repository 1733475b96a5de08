/* A member of the thermostat example's library util.lib: the mean of a
 * group of readings. Dividing by a count the compiler does not know calls
 * the math routines (in the extended build __div16u, in the non-extended
 * one FXD1616U), which the program is linked with. */
#include "thermo.h"

unsigned int average(const unsigned int *values, unsigned char count)
{
    unsigned int sum = 0;
    unsigned char i;
    for (i = 0; i < count; i++)
        sum += values[i];
    return sum / count;
}
