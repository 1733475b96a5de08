/* A frame receiver, shaped like small firmware: a Timer0 interrupt takes
 * one byte off the line per tick into a ring buffer, and main drains the
 * buffer through a state machine that checks frames and carries out their
 * commands.
 *
 * A frame is the sync byte 0x7E, a length of 1 to 8, that many payload
 * bytes (the first a command) and a CRC-8 (polynomial 0x07, from 0) of the
 * length and the payload. Command 1 adds the next byte to `level`,
 * command 2 sets `mode` to it; other commands are counted in `unknown`. A
 * wrong length or CRC counts a bad frame, and the receiver waits for the
 * next sync byte. The line here is a rom table that stands in for a
 * receiver's input; once it is used up the interrupt raises `line_done`,
 * and main stops when the buffer is empty as well.
 *
 * Build with the start-up and register modules (9r6416_startup.c,
 * 9r6416_regs.c, 9r6416_regs_wide.c): with kvcc --extended and
 * lkr/9r6416.lkr, or with kvcc and lkr/9r6416_trad.lkr. */
#include "9r6416_regs.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define SYNC 0x7E
#define MAX_PAYLOAD 8
#define RING_SIZE 16 /* a power of two */

/* The line: some noise, five good frames, one with a wrong CRC and one
 * with a wrong length. */
rom const unsigned char line[] = {
    0x00, 0x55,
    SYNC, 0x02, 0x01, 0x05, 0xD8,
    SYNC, 0x02, 0x02, 0x03, 0xF5,
    SYNC, 0x03, 0x01, 0x20, 0xFF, 0x0D,
    SYNC, 0x09,
    0x13,
    SYNC, 0x04, 0x01, SYNC, 0x10, 0x22, 0x6B,
    SYNC, 0x01, 0x03, 0x1C,
    SYNC, 0x02, 0x01, 0x0A, 0xF5,
};
#define LINE_LENGTH (sizeof line)

/* CRC-8, polynomial 0x07: the remainder of each byte value. */
rom const unsigned char crc8_table[256] = {
    0x00, 0x07, 0x0E, 0x09, 0x1C, 0x1B, 0x12, 0x15, 0x38, 0x3F, 0x36, 0x31, 0x24, 0x23, 0x2A, 0x2D,
    0x70, 0x77, 0x7E, 0x79, 0x6C, 0x6B, 0x62, 0x65, 0x48, 0x4F, 0x46, 0x41, 0x54, 0x53, 0x5A, 0x5D,
    0xE0, 0xE7, 0xEE, 0xE9, 0xFC, 0xFB, 0xF2, 0xF5, 0xD8, 0xDF, 0xD6, 0xD1, 0xC4, 0xC3, 0xCA, 0xCD,
    0x90, 0x97, 0x9E, 0x99, 0x8C, 0x8B, 0x82, 0x85, 0xA8, 0xAF, 0xA6, 0xA1, 0xB4, 0xB3, 0xBA, 0xBD,
    0xC7, 0xC0, 0xC9, 0xCE, 0xDB, 0xDC, 0xD5, 0xD2, 0xFF, 0xF8, 0xF1, 0xF6, 0xE3, 0xE4, 0xED, 0xEA,
    0xB7, 0xB0, 0xB9, 0xBE, 0xAB, 0xAC, 0xA5, 0xA2, 0x8F, 0x88, 0x81, 0x86, 0x93, 0x94, 0x9D, 0x9A,
    0x27, 0x20, 0x29, 0x2E, 0x3B, 0x3C, 0x35, 0x32, 0x1F, 0x18, 0x11, 0x16, 0x03, 0x04, 0x0D, 0x0A,
    0x57, 0x50, 0x59, 0x5E, 0x4B, 0x4C, 0x45, 0x42, 0x6F, 0x68, 0x61, 0x66, 0x73, 0x74, 0x7D, 0x7A,
    0x89, 0x8E, 0x87, 0x80, 0x95, 0x92, 0x9B, 0x9C, 0xB1, 0xB6, 0xBF, 0xB8, 0xAD, 0xAA, 0xA3, 0xA4,
    0xF9, 0xFE, 0xF7, 0xF0, 0xE5, 0xE2, 0xEB, 0xEC, 0xC1, 0xC6, 0xCF, 0xC8, 0xDD, 0xDA, 0xD3, 0xD4,
    0x69, 0x6E, 0x67, 0x60, 0x75, 0x72, 0x7B, 0x7C, 0x51, 0x56, 0x5F, 0x58, 0x4D, 0x4A, 0x43, 0x44,
    0x19, 0x1E, 0x17, 0x10, 0x05, 0x02, 0x0B, 0x0C, 0x21, 0x26, 0x2F, 0x28, 0x3D, 0x3A, 0x33, 0x34,
    0x4E, 0x49, 0x40, 0x47, 0x52, 0x55, 0x5C, 0x5B, 0x76, 0x71, 0x78, 0x7F, 0x6A, 0x6D, 0x64, 0x63,
    0x3E, 0x39, 0x30, 0x37, 0x22, 0x25, 0x2C, 0x2B, 0x06, 0x01, 0x08, 0x0F, 0x1A, 0x1D, 0x14, 0x13,
    0xAE, 0xA9, 0xA0, 0xA7, 0xB2, 0xB5, 0xBC, 0xBB, 0x96, 0x91, 0x98, 0x9F, 0x8A, 0x8D, 0x84, 0x83,
    0xDE, 0xD9, 0xD0, 0xD7, 0xC2, 0xC5, 0xCC, 0xCB, 0xE6, 0xE1, 0xE8, 0xEF, 0xFA, 0xFD, 0xF4, 0xF3,
};

/* Shared with the interrupt: the interrupt writes the ring at ring_head
 * and advances it, main reads at ring_tail and advances that. */
unsigned char ring[RING_SIZE];
volatile unsigned char ring_head, ring_tail;
volatile unsigned char line_done;
unsigned char line_pos, overruns;
unsigned int ticks;

/* The receiver's state and results. */
enum { WAIT_SYNC, LENGTH, PAYLOAD, CHECK };
unsigned char state, length, count, crc;
unsigned char payload[MAX_PAYLOAD];
unsigned char good, bad, unknown, level, mode;
unsigned int payload_sum;

/* Called by the interrupt only: a full ring loses the byte. */
void ring_put(unsigned char b)
{
    unsigned char next;
    next = (ring_head + 1) & (RING_SIZE - 1);
    if (next == ring_tail) {
        overruns++;
        return;
    }
    ring[ring_head] = b;
    ring_head = next;
}

/* Called by main only, when the ring is not empty. */
unsigned char ring_get(void)
{
    unsigned char b;
    b = ring[ring_tail];
    ring_tail = (ring_tail + 1) & (RING_SIZE - 1);
    return b;
}

/* The firmware uses no math routines, so the interrupt need not keep
 * their data. */
#pragma interrupt tick nosave=section("MATH_DATA")
void tick(void)
{
    INTCON &= ~TMR0IF;
    ticks++;
    if (line_pos == LINE_LENGTH)
        line_done = 1;
    else
        ring_put(line[line_pos++]);
}

#pragma code high_vector=0x08
void high_vector(void)
{
    _asm
    goto tick
    _endasm
}
#pragma code

void execute(void)
{
    unsigned char i;
    good++;
    for (i = 0; i < length; i++)
        payload_sum += payload[i];
    switch (payload[0]) {
    case 1:
        level += payload[1];
        break;
    case 2:
        mode = payload[1];
        break;
    default:
        unknown++;
        break;
    }
}

void receive(unsigned char b)
{
    switch (state) {
    case WAIT_SYNC:
        if (b == SYNC)
            state = LENGTH;
        break;
    case LENGTH:
        if (b == 0 || b > MAX_PAYLOAD) {
            bad++;
            state = WAIT_SYNC;
            break;
        }
        length = b;
        count = 0;
        crc = crc8_table[b];
        state = PAYLOAD;
        break;
    case PAYLOAD:
        payload[count++] = b;
        crc = crc8_table[crc ^ b];
        if (count == length)
            state = CHECK;
        break;
    case CHECK:
        if (b == crc)
            execute();
        else
            bad++;
        state = WAIT_SYNC;
        break;
    }
}

void main(void)
{
    T0CON = TMR0ON | T08BIT | 1; /* a tick every 1024 instruction cycles */
    INTCON = GIE | TMR0IE;
    for (;;) {
        if (ring_tail != ring_head)
            receive(ring_get());
        else if (line_done)
            break;
    }
    INTCON = 0;
}
