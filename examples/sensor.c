/* The sensor side of the thermostat example: a high-priority interrupt fed
 * by Timer0 takes one reading a tick into a ring buffer, and a
 * low-priority interrupt fed by Timer1 counts `seconds`. The readings come
 * from a rom table that stands in for a 10-bit A/D converter. */
#include "9r6416_regs.h"
#include "thermo.h"

#define RING 8 /* a power of two */

/* The room warms up from about 18 degrees and cools down again. */
rom const unsigned int readings[] = {
    580, 584, 590, 596,
    604, 610, 618, 624,
    632, 640, 646, 650,
    640, 628, 612, 600,
};
#define READINGS (sizeof readings / sizeof readings[0])

unsigned int ring[RING];
unsigned char taken;
volatile unsigned int seconds;

/* The ring's indexes and the end flag live in access RAM, which needs no
 * bank selection; near variables go into a section marked access. */
#pragma udata access sensor_flags
near volatile unsigned char head, tail, finished;
#pragma udata

/* High priority: the core keeps W, STATUS and BSR in its shadow
 * registers; the compiler saves what else the function changes (here
 * TBLPTR and TABLAT, which the rom table is read through). */
#pragma interrupt take_reading
void take_reading(void)
{
    unsigned char next;
    INTCON &= ~TMR0IF;
    if (taken == READINGS) {
        finished = 1;
        return;
    }
    next = (head + 1) & (RING - 1);
    if (next == tail)
        return; /* full: the reading is taken again at the next tick */
    ring[head] = readings[taken++];
    head = next;
}

/* Low priority: may itself be interrupted by take_reading. Timer1 is
 * preloaded so that it overflows every 4096 cycles. */
#pragma interruptlow count_second
void count_second(void)
{
    PIR1 &= ~TMR1IF;
    TMR1H = 0xF0;
    seconds++;
}

/* The vectors: the core jumps to 0x08 for a high-priority interrupt and
 * to 0x18 for a low-priority one. */
#pragma code high_vector=0x08
void high_vector(void)
{
    _asm
    goto take_reading
    _endasm
}
#pragma code low_vector=0x18
void low_vector(void)
{
    _asm
    goto count_second
    _endasm
}
#pragma code

void sensor_start(void)
{
    RCON |= IPEN;          /* two priorities */
    INTCON2 |= TMR0IP;     /* Timer0 high */
    IPR1 &= ~TMR1IP;       /* Timer1 low */
    T0CON = TMR0ON | T08BIT | 1; /* a tick every 1024 instruction cycles */
    TMR1H = 0xF0;
    T1CON = TMR1ON;        /* 8-bit writes: TMR1H takes its preload at once */
    PIE1 |= TMR1IE;
    INTCON = GIEH | GIEL | TMR0IE;
}

void sensor_stop(void)
{
    INTCON = 0;
}

int sensor_next(void)
{
    int reading;
    if (tail == head)
        return finished ? -2 : -1;
    reading = ring[tail];
    tail = (tail + 1) & (RING - 1);
    return reading;
}
