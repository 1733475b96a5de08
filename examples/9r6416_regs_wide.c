/* The multi-byte special-function registers of the 9R6416, laid over the
 * overlay sections of their byte halves in 9r6416_regs.c. */

#pragma udata overlay access sfr_fsr2=0xFD9
near unsigned short FSR2;

#pragma udata overlay access sfr_fsr1=0xFE1
near unsigned short FSR1;

#pragma udata overlay access sfr_fsr0=0xFE9
near unsigned short FSR0;

#pragma udata overlay access sfr_prod=0xFF3
near unsigned short PROD;

#pragma udata overlay access sfr_tblptr=0xFF6
near volatile unsigned short long TBLPTR;
