// Code-generation routines: each appends its instructions to the output
// list `out`, which stamps its source line and file on every node, and
// returns the first node it appended (null when nothing is emitted). A
// rule's action passes its context's list (brg_ctx_t::out).
//
// A byte location is a symbol, a byte offset and a banked flag: a variable
// or register symbol is the byte at symbol + offset (BANKSEL first when the
// flag is set); INDF2sym is the frame slot at the offset from FSR2; INDF0sym
// is the byte FSR0 addresses; TBLPTRLsym (1-byte routines) is program memory
// at TBLPTR; WREGsym as a source is the value already in W.
#ifndef COMPILER_OZX_H
#define COMPILER_OZX_H

#include <cstdint>

#include "attrib.h"
#include "ocode.h"

struct symbol_t;
struct interrupt_record_t;
struct ozx_list_t;
struct unit_t;
struct regsyms_t;

// One entry of an auto variable's initializer bytes.
enum { OZX_INIT_VALUE = 0, OZX_INIT_ADDRESS = 1 };
struct ozx_init_byte_t {
    int32_t kind;     // OZX_INIT_VALUE or OZX_INIT_ADDRESS
    int32_t value;    // OZX_INIT_VALUE: the byte
    symbol_t *sym;    // OZX_INIT_ADDRESS: the symbol whose address is meant
    int32_t selector; // OZX_INIT_ADDRESS: 0 low, 1 high, 2 upper byte
    ozx_init_byte_t *next;
    int32_t offset;   // OZX_INIT_ADDRESS: bytes added to the symbol's address
};

// ------------------------------------------------------------ moves, banking
ocode_t *ozxBanksel(ozx_list_t &out, symbol_t *sym, int32_t offset);
ocode_t *ozxMovWF(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);
ocode_t *ozxLoadW(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);
ocode_t *ozxMovFFX(ozx_list_t &out, int n, symbol_t *src, int32_t src_offset, symbol_t *dst,
                   int32_t dst_offset);
// An n-byte destination that begins inside an n-byte source, above its
// first byte (a 3-byte product in __AARGB5 bound for __AARGB3): written
// upwards, its low bytes overwrite source bytes not yet read.
bool ozxBeginsInsideAbove(const regsyms_t &R, int n, const symbol_t *src, int32_t src_offset,
                          const symbol_t *dst, int32_t dst_offset);
ocode_t *ozxMovSS(ozx_list_t &out, int32_t src_slot, int32_t dst_slot);
ocode_t *ozxMovSF(ozx_list_t &out, int32_t src_slot, symbol_t *dst, int32_t dst_offset);

// ------------------------------------------------------------ literals
ocode_t *ozxLoadLiteralW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxLoadLiteralHighW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxLoadLiteralUpperW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxLoadLiteralVeryUpperW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxSubLiteralW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxAddLiteralW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxAndLiteralW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxORLiteralW(ozx_list_t &out, const gcnst_t *c);
ocode_t *ozxXORLiteralW(ozx_list_t &out, const gcnst_t *c);
// Byte k (0-3) of the constant into the destination; no BANKSEL.
ocode_t *ozxStoreLiteralF(ozx_list_t &out, symbol_t *dst, int32_t offset, int banked, const gcnst_t *c,
                          int k);
ocode_t *ozxLoadLiteral32(ozx_list_t &out, symbol_t *dst, int32_t offset, int banked, const gcnst_t *c);
ocode_t *ozxMovLiteralFloat(ozx_list_t &out, symbol_t *dst, int32_t offset, int banked, uint32_t bits);

// ------------------------------------------------------------ addresses
// Address of src + src_offset into a 2- or 3-byte pointer; no BANKSEL.
ocode_t *ozxLoadAddressF(ozx_list_t &out, int size, symbol_t *dst, int32_t dst_offset, int banked,
                         symbol_t *src, int32_t src_offset);
ocode_t *ozxLoadFSR(ozx_list_t &out, int fsr, symbol_t *sym, int32_t offset);
ocode_t *ozxLoadScnEndFSR(ozx_list_t &out, symbol_t *section, int32_t offset, int fsr);
ocode_t *ozxLoadStackSymAddress(ozx_list_t &out, int32_t slot, symbol_t *dst, int32_t dst_offset, int banked);

// ------------------------------------------------------------ frame slots
ocode_t *ozx_initialize_stack_block_idx(ozx_list_t &out, int32_t first_slot, const ozx_init_byte_t *list);
ocode_t *ozx_initialize_stack_block(ozx_list_t &out, int32_t first_slot, const ozx_init_byte_t *list);
ocode_t *ozxMoveWToStack(ozx_list_t &out, int32_t slot);
ocode_t *ozxMoveFToStack(ozx_list_t &out, symbol_t *src, int32_t src_offset, int32_t slot);
ocode_t *ozxLoadStack(ozx_list_t &out, int32_t slot, symbol_t *dst, int32_t dst_offset, int n);
ocode_t *ozxPush(ozx_list_t &out, symbol_t *sym, int32_t offset, int n);
ocode_t *ozxPop(ozx_list_t &out, symbol_t *sym, int32_t offset, int n);

// ------------------------------------------------------------ list clean-up
// Remove trailing MOVF POSTINC0,F (POSTDEC0) or TBLRD*+ nodes;
// return what is left and, when `count` is given, its node count.
ocode_t *ozxRemoveTrailingPOSTINCs(unit_t &u, ocode_t *list, int *count);
ocode_t *ozxRemoveTrailingPOSTDECs(unit_t &u, ocode_t *list, int *count);
ocode_t *ozxRemoveTrailingTBLRDPOSTINCs(unit_t &u, ocode_t *list, int *count);

// ------------------------------------------------------------ helpers
// Cost helpers of the selector's guards.
namespace brg {
// n when the value is 2 to the power n, else -1 (also for 0).
int log2(uint32_t value);
int count_set_bits(uint32_t value);
// Program words of shifting one byte in place by a constant count (the
// _idx forms: a frame slot): 2 for 1; 4 for 2, 3, 5 and 6; 3 for 4 and 7;
// 0 for any other count.
int ozxSHL8InPlaceByConstCost(int count);
int ozxSHL8InPlaceByConstCost_idx(int count);
int ozxSHR8InPlaceByConstCost(int count);
int ozxSHR8InPlaceByConstCost_idx(int count);
} // namespace brg
// The target's 32-bit float word: IEEE single precision, so a pattern is
// returned unchanged and a float gives its pattern.
uint32_t get_float_representation(uint32_t bits);
uint32_t get_float_representation(float value);

// ------------------------------------------------------------ functions
// A function's frame and stack-pointer code is the build's
// (ozx_frame_ext.cpp, ozx_frame_trad.cpp); the context save and restore
// around an interrupt function's frame is one (ozx_frame.cpp).
//
// A function's complete code: the body wrapped in its entry and exit code
// (an interrupt's also in its context save and restore).
ocode_t *ozxProcessFunction(unit_t &u, ocode_t *body, int32_t locals, int32_t params, symbol_t *func,
                            long begin_line, const char *begin_file, long end_line,
                            const char *end_file);
// `params`: the parameter bytes in the extended build's frame code; in the
// non-extended build's only whether there are any (0 or 1).
ocode_t *s_process_non_interrupt(unit_t &u, int32_t locals, int32_t params, int32_t ret_size, int large_stack,
                                 ocode_t *body, long begin_line, const char *begin_file,
                                 long end_line, const char *end_file);
// The frame link of both builds' frame code: FSR2 pushed (its high byte
// too with a large stack) and set to FSR1. The unlink reads it back with
// FSR1 at the last byte pushed, which leaves FSR1 where the link found it.
void ozx_link_frame(ozx_list_t &out, int large_stack);
void ozx_unlink_frame(ozx_list_t &out, int large_stack);
// The frame's entry code: FSR2 saved and set to the frame, then the locals
// reserved (the extended build's also steps FSR2 below the parameters);
// nothing without locals and parameters and, in the extended build, a
// return value of more than 4 bytes, of which the non-extended build's
// frame takes no account.
ocode_t *s_allocate_frame(ozx_list_t &out, int32_t locals, int32_t params, int32_t ret_size, int large_stack);
// The frame's exit code: the locals released (keeping W for a one-byte
// return value) and the caller's FSR2 restored.
ocode_t *s_deallocate_frame(ozx_list_t &out, int32_t locals, int32_t params, int32_t ret_size,
                            int large_stack);
// An interrupt function's complete code: the body in its frame code, in
// the context save and restore of what the body may change; what is saved
// and in which order is the build's row (build_facts.h). `params` and
// `ret_size` are what the build's frame code takes.
ocode_t *s_process_interrupt(unit_t &u, interrupt_record_t *rec, int32_t locals, int32_t params, int32_t ret_size,
                             int large_stack, ocode_t *body, long begin_line, const char *begin_file,
                             long end_line, const char *end_file);

// Change analyses of a function body: 0 unchanged, 1 changed, 2 may be
// changed by a called routine.
int s_does_make_function_call(const regsyms_t &R, const ocode_t *body);
int s_does_change_MATH_DATA(const regsyms_t &R, const ocode_t *body);
int s_does_change_PROD(const regsyms_t &R, const ocode_t *body);
int s_does_change_TBLPTR(const regsyms_t &R, const ocode_t *body);
int s_does_change_TBLPTRU(const regsyms_t &R, const ocode_t *body);
int s_does_change_TABLAT(const regsyms_t &R, const ocode_t *body);
int s_does_change_PCLAT(const regsyms_t &R, const ocode_t *body);
int s_does_change_PCLATU(const regsyms_t &R, const ocode_t *body);
int s_does_change_FSR0(const regsyms_t &R, const ocode_t *body);
int s_does_change_FSR2(const regsyms_t &R, const ocode_t *body);

// ------------------------------------------------------------ calls
ocode_t *ozx_call_direct(ozx_list_t &out, symbol_t *func, int32_t offset);
// A call through the 2-byte (3-byte with far_ptr) pointer at ptr + offset;
// banked: the pointer lies outside the access bank. In the non-extended
// build every node of the list is immutable.
ocode_t *ozx_call_indirect(ozx_list_t &out, symbol_t *ptr, int32_t offset, int banked, int far_ptr);
ocode_t *ozxCallCMATHZX(ozx_list_t &out, symbol_t *routine);
// Raises FSR1 by n bytes (W changes when the list holds a MOVLW).
ocode_t *ozxStackAlloc(ozx_list_t &out, int32_t n);
// Lowers FSR1 by the n argument bytes of a call; W is kept.
ocode_t *call_pop_argframe(ozx_list_t &out, int32_t n);

#endif
