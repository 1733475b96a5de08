/* The interrupt and timer registers the interrupt programs use, which the
 * register module (examples/9r6416_regs.c) defines, and their bits: the
 * part of examples/9r6416_regs.h they need, beside them, as the bench
 * compiles a program with the headers of its own folder. */
#ifndef E2E_IRQ_REGS_H
#define E2E_IRQ_REGS_H

extern volatile near unsigned char INTCON, INTCON2, RCON, T0CON, TMR0L, TMR0H;
extern volatile near unsigned char T1CON, TMR1L, TMR1H, PIR1, PIE1, IPR1;

/* INTCON */
#define GIE 0x80
#define GIEH 0x80
#define PEIE 0x40
#define GIEL 0x40
#define TMR0IE 0x20
#define TMR0IF 0x04
/* INTCON2 */
#define TMR0IP 0x04
/* RCON */
#define IPEN 0x80
/* PIR1, PIE1, IPR1 */
#define TMR1IF 0x01
#define TMR1IE 0x01
#define TMR1IP 0x01
/* T0CON: on, 8-bit, the prescaler's ratio 1:2 to 1:256 in bits 0-2 */
#define TMR0ON 0x80
#define T08BIT 0x40
/* T1CON: 16-bit reads and writes, prescaler 1:2, on */
#define RD16 0x80
#define T1CKPS_2 0x10
#define TMR1ON 0x01

#endif
