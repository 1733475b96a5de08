// Shapes of the increment and decrement rules of 3-byte objects, integers
// and pointers alike, whose byte loop depends on the node's step: what the
// rules name on their lines in genzx-arith.
#ifndef COMPILER_RULES_ARITH_STEP_SHAPES_H
#define COMPILER_RULES_ARITH_STEP_SHAPES_H

struct brg_ctx_t;

// Where the object is: kid 0's location in access RAM or in banked RAM
// (one BANKSEL of its first byte serves all three), at the address in
// FSR0, or in program memory at the address in TBLPTR.
enum step_place_t { STEP_ACCESS, STEP_BANKED, STEP_FSR0, STEP_ROM };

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

#endif
