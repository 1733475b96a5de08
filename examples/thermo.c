/* The thermostat example: main averages the sensor's readings in groups,
 * converts each mean into hundredths of a degree and switches a heater
 * with hysteresis around the set point; the two-digit display shows the
 * whole degrees of the last group. The readings come from sensor.c. When
 * they are all used up, main returns to the start-up's _stop.
 *
 * What C says the program leaves behind (from the readings in sensor.c):
 * the groups' temperatures 1869, 2000, 2137 and 2030 (`temps`), `lowest`
 * 1869, `highest` 2137, `heater` 0 after 2 `switches`, `display` 0x20 and
 * `groups` 4. `seconds` counts Timer1's interrupts on the way. */
#include "thermo.h"

/* The extended build's code runs only with the device's extended
 * instruction set on; exactly one module of a program says so. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define MAX_GROUPS 8

int temps[MAX_GROUPS];
unsigned char groups;
int lowest = 32767, highest = -32768;
unsigned char heater, switches, display;

static void control(int t)
{
    if (t < lowest)
        lowest = t;
    if (t > highest)
        highest = t;
    if (!heater && t < SET_POINT - HYSTERESIS) {
        heater = 1;
        switches++;
    } else if (heater && t > SET_POINT + HYSTERESIS) {
        heater = 0;
        switches++;
    }
}

void main(void)
{
    unsigned int group[GROUP];
    unsigned char n = 0;
    int reading, t;

    sensor_start();
    for (;;) {
        reading = sensor_next();
        if (reading == -2)
            break;
        if (reading == -1)
            continue;
        group[n++] = reading;
        if (n < GROUP)
            continue;
        n = 0;
        t = to_centidegrees(average(group, GROUP));
        if (groups < MAX_GROUPS)
            temps[groups++] = t;
        control(t);
        display = bcd8(whole_degrees(t));
    }
    sensor_stop();
}
