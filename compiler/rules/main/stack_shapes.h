// The byte operand of the non-extended build's frame, reached only through
// FSR2: the one primitive of that frame that shapes both builds' rule lines
// share (bit-field and bit-test shapes) name for their frame forms.
#ifndef COMPILER_RULES_MAIN_STACK_SHAPES_H
#define COMPILER_RULES_MAIN_STACK_SHAPES_H

#include <cstdint>

struct ozx_list_t;
struct symbol_t;

// The operand of the frame byte at offset k: INDF2sym when k is 0 and
// `indexed` is false, else PLUSW2sym after MOVLW (k & 0xFF).
symbol_t *stk_byte(ozx_list_t &out, int32_t k, bool indexed = false);

#endif
