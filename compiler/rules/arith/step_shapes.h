// Shapes of the increment and decrement rules of 2- and 3-byte objects,
// integers and pointers alike, whose code depends on the node's step: what
// the rules name on their lines in genzx-arith.
#ifndef COMPILER_RULES_ARITH_STEP_SHAPES_H
#define COMPILER_RULES_ARITH_STEP_SHAPES_H

struct brg_ctx_t;

// Where the object is: kid 0's location in access RAM or in banked RAM
// (one BANKSEL of its first byte serves all its bytes), at the address in
// FSR0, in program memory at the address in TBLPTR, or kid 0's frame slot.
enum step_place_t { STEP_ACCESS, STEP_BANKED, STEP_FSR0, STEP_ROM, STEP_SLOT };

// Where a copy of the value goes: the own frame's RAM location (d) or its
// frame slot ([d]).
enum step_to_t { STEP_TO_RAM, STEP_TO_SLOT };

// What the rule gives: no value (a statement), the object itself (D :=
// k0), or a copy in D of each byte after it is stepped (prefix) or before
// (postfix).
enum step_value_t { STEP_STMT, STEP_OBJECT, STEP_NEW, STEP_OLD };

// The object stepped up (or down when `down`) by the node's step, low
// byte first. Bytes below the step's lowest nonzero byte are skipped (no
// carry can reach them; through FSR0 or TBLPTR the pointer still moves on);
// the first stepped byte gets INCF/DECF for 1, else MOVLW and ADDWF/SUBWF;
// every higher byte MOVLW and ADDWFC/SUBWFB. Through FSR0 and TBLPTR the
// pointer ends one past the third byte. A value from program memory whose
// destination is TBLPTR itself is held in PRODL, PRODH and INDF1 and
// moved there after the last table access.
void step24(brg_ctx_t &c, step_place_t place, step_value_t value, bool down);

// The 2-byte object stepped up (or down when `down`) by the node's step:
// the low byte by INCF/DECF when the step's low byte is 1 (in program
// memory: when the step is 1), else by MOVLW and ADDWF/SUBWF; the high byte
// by MOVLW and ADDWFC/SUBWFB. The copy of the value before (STEP_OLD) or
// after (STEP_NEW) goes to `to`, byte by byte:
//   RAM, FSR0, ROM to RAM: MOVFF; RAM, FSR0, ROM to a slot: MOVF and MOVWF;
//   a slot to RAM: MOVSF; a slot to a slot: MOVSS, none when the slots are
//   the same.
// Through FSR0 the pointer is back on the low byte at the end where a
// value is read after the step or copied to a slot; else it is left on the
// high byte. A value bound for FSR0 itself waits in PRODL and PRODH. In
// program memory each byte is read with TBLRD* and written back with
// TBLWT*+ (TBLWT* for the high byte); a value bound for TBLPTR waits in
// PRODL (and PRODH) until the last table access.
void step16(brg_ctx_t &c, step_place_t place, step_value_t value, step_to_t to, bool down);

#endif
