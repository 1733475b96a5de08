/* An interrupt function that keeps the section "edge", named in its save=
 * list, while its body overwrites every byte of the section. The test
 * places the section at the edges of data memory through its own command
 * file, calls the function and checks that data memory is as it was.
 * EDGE_SIZE: the section's size in bytes; EDGE_ACCESS: an access section;
 * EDGE_LOW: a low-priority function; EDGE_NOSAVE_BSR: a low-priority one
 * whose context leaves out BSR. */
#ifndef EDGE_SIZE
#define EDGE_SIZE 16
#endif
#ifdef EDGE_ACCESS
#pragma udata access edge
near unsigned char edge[EDGE_SIZE];
#else
#pragma udata edge
unsigned char edge[EDGE_SIZE];
#endif
#pragma udata isr_state=0xD00
unsigned int edge_i;

#pragma code isr_code=0x400
#if defined EDGE_NOSAVE_BSR
#pragma interruptlow isr save=section("edge") nosave=BSR
#elif defined EDGE_LOW
#pragma interruptlow isr save=section("edge")
#else
#pragma interrupt isr save=section("edge")
#endif
void isr(void)
{
    for (edge_i = 0; edge_i < EDGE_SIZE; edge_i++)
        edge[edge_i] = 0xA5;
}
