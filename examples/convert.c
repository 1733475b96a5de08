/* A member of the thermostat example's library util.lib: a reading of the
 * 10-bit sensor, 0 to 1023 for -10 to +40 degrees Celsius, in hundredths
 * of a degree. The product needs 32 bits, and the compiler works in the
 * type of the operands (it promotes nothing to a wider type by itself), so
 * the reading is made a long first; the 32-bit product and quotient call
 * the math routines (__mul32 and __div32s, or FXM3232 and FXD3232S). */
#include "thermo.h"

int to_centidegrees(unsigned int reading)
{
    return (int)((long)reading * 5000L / 1023L) - 1000;
}

/* The whole degrees of a temperature, 0 to 99, for a two-digit display. */
unsigned char whole_degrees(int centidegrees)
{
    if (centidegrees < 0)
        return 0;
    if (centidegrees > 9999)
        return 99;
    return (unsigned char)(centidegrees / 100);
}
