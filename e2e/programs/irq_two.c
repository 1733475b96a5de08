/* High and low priority together (priorities on): Timer0, 8-bit with the
 * prescaler at 1:256, takes a high-priority interrupt every 65536 cycles;
 * Timer1, 16-bit with the prescaler at 1:2, takes a low-priority one when
 * it overflows and the low-priority function restarts it at 0x5000
 * (every 90112 cycles and the time to the restart), so that the two drift
 * against each other and high-priority interrupts come inside low-priority
 * ones (h_nested counts those). main runs IRQ_TWO_ROUNDS passes of two
 * rounds of irq_work.h: a full one on m_big with the 300-byte work area it
 * shares with the low-priority function, a quick one on m_small with the
 * 1-byte work area it shares with the high-priority function. Per
 * interrupt the low-priority function runs a full round and the
 * high-priority one a quick round on a state of its own, with k the
 * interrupt's number of its priority (mod 256); each keeps by its save=
 * list the work area it shares and the working data of the run-time
 * library's routines it calls (beyond the math data, which the compiler
 * keeps). The high-priority function's quick rounds are a second set of
 * the same code (hi_) whose temporaries have a section of their own
 * (#pragma tmpdata), so it leaves .tmpdata alone and does not save it.
 * main's results are those of the rounds without interrupts; each
 * interrupt function's those of as many rounds as interrupts of its
 * priority were taken. The program is compiled for a stack that spans
 * banks (-ls), which holds the 300 bytes the low-priority function saves;
 * the command files beside it place the sections at the edges of memory. */
#include "irq_regs.h"
#include "irq_work.h"
#undef IRQ_NAME
#define IRQ_NAME(n) hi_##n
#define IRQ_QUICK_ONLY
#pragma tmpdata hi_work_tmp
#include "irq_work.h"
#pragma tmpdata

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define IRQ_TWO_ROUNDS 20
#define IRQ_WORK300 300

#pragma udata irq_work300
irq_u8 big_work[IRQ_WORK300];
#pragma udata access irq_work1
near irq_u8 small_work[1];
#pragma udata

struct irq_state m_big, m_small;
struct irq_state h_state, l_state;
irq_u8 h_count, l_count, l_busy, h_nested;
irq_u8 m_done;

#ifdef __EXTENDEDZX__
#pragma interrupt high_isr save=section("irq_work1"), section("math_work") nosave=section(".tmpdata")
#pragma interruptlow low_isr save=section("irq_work300"), section("math_work"), section("float_data"), section("float_tmp")
#else
#pragma interrupt high_isr save=section("irq_work1") nosave=section(".tmpdata")
#pragma interruptlow low_isr save=section("irq_work300"), section("tradlib_base_data"), section("tradlib_float_data")
#endif
void high_isr(void)
{
    INTCON &= ~TMR0IF;
    h_count++;
    if (l_busy)
        h_nested++;
    hi_quick(&h_state, h_count, small_work, 1);
}

void low_isr(void)
{
    PIR1 &= ~TMR1IF;
    TMR1H = 0x50;
    l_busy = 1;
    l_count++;
    irq_round(&l_state, l_count, big_work, IRQ_WORK300);
    l_busy = 0;
}

#pragma code high_vector=0x08
void high_vector(void)
{
    _asm
    goto high_isr
    _endasm
}
#pragma code low_vector=0x18
void low_vector(void)
{
    _asm
    goto low_isr
    _endasm
}
#pragma code

void main(void)
{
    irq_u8 i;
    RCON = IPEN;
    IPR1 = 0;  /* Timer1 low priority; Timer0 high, as INTCON2 starts */
    PIE1 = TMR1IE;
    T1CON = T1CKPS_2 | TMR1ON;
    T0CON = TMR0ON | T08BIT | 7;  /* prescaler 1:256 */
    INTCON = GIEH | GIEL | TMR0IE;
    for (i = 0; i < IRQ_TWO_ROUNDS; i++) {
        irq_round(&m_big, i, big_work, IRQ_WORK300);
        irq_quick(&m_small, i, small_work, 1);
    }
    INTCON = 0;
    m_done = 1;
}
