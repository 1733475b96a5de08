/* The thermostat example's modules and what they share: thermo.c (main,
 * the control loop), sensor.c (the interrupts that read the sensor and
 * count time), the library util.lib (filter.c, convert.c) and the assembly
 * module bcd.asm. The Makefile beside this file builds it in both builds. */
#ifndef THERMO_H
#define THERMO_H

/* Readings of the sensor are averaged in groups of this many. */
#define GROUP 4
/* Set point and hysteresis, in hundredths of a degree Celsius. */
#define SET_POINT 2000
#define HYSTERESIS 50

/* sensor.c */
void sensor_start(void);
void sensor_stop(void);
/* The next reading, 0 to 1023, or -1 while there is none; -2 once the
 * sensor has no more readings and every one has been taken. */
int sensor_next(void);
extern volatile unsigned int seconds;

/* filter.c, in util.lib */
unsigned int average(const unsigned int *values, unsigned char count);

/* convert.c, in util.lib */
int to_centidegrees(unsigned int reading);
unsigned char whole_degrees(int centidegrees);

/* bcd.asm */
unsigned char bcd8(unsigned char value);

#endif
