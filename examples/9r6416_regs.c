/* The special-function registers of the 9R6416 that the compiler names, and
 * those of the interrupts and of Timer0 and Timer1, at their addresses.
 * Each run of consecutive registers is an absolute data section, since the
 * linker takes only symbols of sections as definitions. The byte halves of
 * the multi-byte registers (FSR0-2, PROD, TBLPTR) are overlay sections,
 * which 9r6416_regs_wide.c lays the whole registers over. The types of the
 * registers the compiler names are those it gives them; the interrupt and
 * timer registers are volatile, as the core changes them. */

#pragma udata access sfr_pie1=0xF9D
near volatile unsigned char PIE1;
near volatile unsigned char PIR1;
near volatile unsigned char IPR1;

#pragma udata access sfr_timer1=0xFCD
near volatile unsigned char T1CON;
near volatile unsigned char TMR1L;
near volatile unsigned char TMR1H;
near volatile unsigned char RCON;

#pragma udata access sfr_timer0=0xFD5
near volatile unsigned char T0CON;
near volatile unsigned char TMR0L;
near volatile unsigned char TMR0H;

#pragma udata access sfr_status=0xFD8
near unsigned char STATUS;

#pragma udata overlay access sfr_fsr2=0xFD9
near unsigned char FSR2L;
near unsigned char FSR2H;

#pragma udata access sfr_indirect2=0xFDB
near volatile unsigned char PLUSW2;
near volatile unsigned char PREINC2;
near volatile unsigned char POSTDEC2;
near volatile unsigned char POSTINC2;
near unsigned char INDF2;
near unsigned char BSR;

#pragma udata overlay access sfr_fsr1=0xFE1
near unsigned char FSR1L;
near unsigned char FSR1H;

#pragma udata access sfr_indirect1=0xFE3
near volatile unsigned char PLUSW1;
near volatile unsigned char PREINC1;
near volatile unsigned char POSTDEC1;
near volatile unsigned char POSTINC1;
near unsigned char INDF1;
near unsigned char WREG;

#pragma udata overlay access sfr_fsr0=0xFE9
near unsigned char FSR0L;
near unsigned char FSR0H;

#pragma udata access sfr_indirect0=0xFEB
near volatile unsigned char PLUSW0;
near volatile unsigned char PREINC0;
near volatile unsigned char POSTDEC0;
near volatile unsigned char POSTINC0;
near unsigned char INDF0;

#pragma udata access sfr_intcon=0xFF1
near volatile unsigned char INTCON2;
near volatile unsigned char INTCON;

#pragma udata overlay access sfr_prod=0xFF3
near unsigned char PRODL;
near unsigned char PRODH;

#pragma udata access sfr_tablat=0xFF5
near volatile unsigned char TABLAT;

#pragma udata overlay access sfr_tblptr=0xFF6
near volatile unsigned char TBLPTRL;
near volatile unsigned char TBLPTRH;
near volatile unsigned char TBLPTRU;

#pragma udata access sfr_pc=0xFF9
near volatile unsigned char PCL;
near volatile unsigned char PCLATH;
near volatile unsigned char PCLATU;
near volatile unsigned char STKPTR;
near unsigned short long TOS;
