/* Reset vector and C start-up for the 9R6416 (extended mode).
 *
 * The reset vector jumps to _startup, which
 * - points the software stack (FSR1, the first free byte) and the frame
 *   pointer (FSR2) at the stack the linker placed (_stack);
 * - copies every initialised-data section from its program-memory image to
 *   its data address, as the linker's .cinit table lists them: a 16-bit
 *   entry count, then per entry the image address, the data address and the
 *   byte count, each 32 bits, least significant byte first;
 * - calls main, then jumps to _stop, which loops on itself: a program has
 *   ended when it reaches _stop.
 * The command file keeps the table below 0x1000, so LFSR loads its address.
 * The table walk keeps the count in PROD, the data pointer in FSR0 and the
 * table position in TBLPTR; the image address, the byte count and the saved
 * table position live in the access bank. */

extern rom unsigned char _cinit;
void main(void);
void _startup(void);
void _stop(void);

#pragma udata access _startup_data
static near unsigned char s_image[3];
static near unsigned char s_size[2];
static near unsigned char s_next[3];

#pragma code _reset_vector=0x0
void _reset(void)
{
    _asm
    goto _startup
    _endasm
}

#pragma code _startup_code
void _startup(void)
{
    _asm
    lfsr 1, _stack
    lfsr 2, _stack

    lfsr 0, _cinit
    movff FSR0L, TBLPTRL
    movff FSR0H, TBLPTRH
    clrf TBLPTRU, 0

    tblrdpostinc
    movff TABLAT, PRODL
    tblrdpostinc
    movff TABLAT, PRODH

next_entry:
    movf PRODL, 0, 0
    iorwf PRODH, 0, 0
    bz entries_done

    tblrdpostinc
    movff TABLAT, s_image
    tblrdpostinc
    movff TABLAT, s_image + 1
    tblrdpostinc
    movff TABLAT, s_image + 2
    tblrdpostinc
    tblrdpostinc
    movff TABLAT, FSR0L
    tblrdpostinc
    movff TABLAT, FSR0H
    tblrdpostinc
    tblrdpostinc
    tblrdpostinc
    movff TABLAT, s_size
    tblrdpostinc
    movff TABLAT, s_size + 1
    tblrdpostinc
    tblrdpostinc

    movff TBLPTRL, s_next
    movff TBLPTRH, s_next + 1
    movff TBLPTRU, s_next + 2
    movff s_image, TBLPTRL
    movff s_image + 1, TBLPTRH
    movff s_image + 2, TBLPTRU

next_byte:
    movf s_size, 0, 0
    iorwf s_size + 1, 0, 0
    bz entry_done
    tblrdpostinc
    movff TABLAT, POSTINC0
    decf s_size, 1, 0
    btfss STATUS, 0, 0
    decf s_size + 1, 1, 0
    bra next_byte

entry_done:
    movff s_next, TBLPTRL
    movff s_next + 1, TBLPTRH
    movff s_next + 2, TBLPTRU
    decf PRODL, 1, 0
    btfss STATUS, 0, 0
    decf PRODH, 1, 0
    bra next_entry

entries_done:
    call main, 0
    goto _stop
    _endasm
}

void _stop(void)
{
    _asm
stop_here:
    bra stop_here
    _endasm
}
