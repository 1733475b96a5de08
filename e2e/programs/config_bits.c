/* Configuration settings alone: the bytes the device programmer writes with
 * the program. On the 9R6416 (erased-state defaults in the device data):
 *   0x300001, default 0x02: OSC = XT (0x01) and FCMEN = ON (0x40) give 0x41;
 *   0x300003, default 0x1F: WDT = OFF clears bit 0, giving 0x1E;
 *   0x300006, default 0x85: XINST = ON sets 0x40, giving 0xC5.
 * No other byte is written. */
#pragma config OSC = XT, FCMEN = ON
#pragma config WDT = OFF
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char config_bits_unused;
