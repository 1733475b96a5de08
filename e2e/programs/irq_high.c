/* A high-priority interrupt function alone (priorities off: every
 * interrupt goes to 0x08): Timer0, 8-bit with the prescaler at 1:128,
 * takes an interrupt every 32768 cycles while main runs IRQ_HIGH_ROUNDS
 * full rounds of irq_work.h on its own state. The interrupt function runs
 * one full round on its own state per interrupt, with k the interrupt's
 * number (mod 256). Both share the work area of the round's churn (section
 * irq_work16), and both use the run-time library's working data (sections
 * of the build's library), which the interrupt function keeps by its save=
 * list; it keeps .tmpdata and the math data as the compiler decides.
 * main's results are those of the rounds without interrupts; the interrupt
 * function's those of as many rounds as interrupts were taken. The command
 * files beside the program place the sections at the edges of memory. */
#include "irq_regs.h"
#include "irq_work.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define IRQ_HIGH_ROUNDS 60
#define IRQ_WORK16 16

#pragma udata irq_work16
irq_u8 shared_work[IRQ_WORK16];
#pragma udata

struct irq_state m_state;
struct irq_state h_state;
irq_u8 h_count;
irq_u8 m_done;

#ifdef __EXTENDEDZX__
#pragma interrupt high_isr save=section("irq_work16"), section("math_work"), section("float_data"), section("float_tmp")
#else
#pragma interrupt high_isr save=section("irq_work16"), section("tradlib_base_data"), section("tradlib_float_data")
#endif
void high_isr(void)
{
    INTCON &= ~TMR0IF;
    h_count++;
    irq_round(&h_state, h_count, shared_work, IRQ_WORK16);
}

#pragma code high_vector=0x08
void high_vector(void)
{
    _asm
    goto high_isr
    _endasm
}
#pragma code

void main(void)
{
    irq_u8 i;
    T0CON = TMR0ON | T08BIT | 6;  /* prescaler 1:128 */
    INTCON = GIE | TMR0IE;
    for (i = 0; i < IRQ_HIGH_ROUNDS; i++)
        irq_round(&m_state, i, shared_work, IRQ_WORK16);
    INTCON = 0;
    m_done = 1;
}
