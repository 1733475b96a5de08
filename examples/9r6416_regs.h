/* Declarations of the 9R6416's interrupt and timer registers, which
 * 9r6416_regs.c defines at their addresses, and their bits, for C sources
 * (the compiler knows the other registers of the register module itself). */
#ifndef REGS_9R6416_H
#define REGS_9R6416_H

extern volatile near unsigned char INTCON, INTCON2, RCON;
extern volatile near unsigned char T0CON, TMR0L, TMR0H;
extern volatile near unsigned char T1CON, TMR1L, TMR1H;
extern volatile near unsigned char PIR1, PIE1, IPR1;

/* INTCON: global enables (GIEH and GIEL with priorities on), Timer0's
 * enable and flag */
#define GIE 0x80
#define GIEH 0x80
#define PEIE 0x40
#define GIEL 0x40
#define TMR0IE 0x20
#define TMR0IF 0x04
/* INTCON2: Timer0's priority */
#define TMR0IP 0x04
/* RCON: priorities on */
#define IPEN 0x80
/* PIR1, PIE1, IPR1: Timer1's flag, enable and priority */
#define TMR1IF 0x01
#define TMR1IE 0x01
#define TMR1IP 0x01
/* T0CON: on, 8-bit; bits 0-2 the prescaler, 1:2 to 1:256 */
#define TMR0ON 0x80
#define T08BIT 0x40
/* T1CON: 16-bit reads and writes, on; bits 4-5 the prescaler, 1:1 to 1:8 */
#define RD16 0x80
#define TMR1ON 0x01

#endif
