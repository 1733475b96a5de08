/* The values of programs/trad_stack_edge.c: the copied structure's bytes,
 * the pad byte before it and the caller's local. */
#ifndef TRAD_STACK_EDGE_H
#define TRAD_STACK_EDGE_H

#define TE_SRC 0x11, 0x92, 0x23, 0xB4, 0x35, 0xC6, 0x47, 0xD8, 0x59, 0xEA, 0x6B
#define TE_PAD 0x5C
#define TE_MINE 0xA7

#endif
