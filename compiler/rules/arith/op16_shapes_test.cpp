// The 16-bit operations whose code depends on where the result goes: the
// sequence each shape emits for each place of its operands and result.
#include "op16_shapes.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "attrib.h"
#include "obj_testutil.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace op16_shapes_tests {

namespace {

// Where a kid or the own frame is: access RAM (x, y), banked RAM (f, g), a
// frame slot, a pointer register, or nowhere (W, the stack).
enum where_t { AT_X, AT_Y, AT_F, AT_G, AT_SLOT2, AT_SLOT5, AT_FSR0L, AT_TBLPTRL, AT_NONE };

using Shape = std::function<void(brg_ctx_t &)>;

// One row of the table: a shape with its arguments already bound, the node and operand places it
// runs on, and the listing it has to produce. A place that the shape never reads stays AT_NONE,
// such as the kid whose value is already in W.
struct Case {
    const char *what;
    Shape shape;
    // Both go into the node before the shape runs. Rows for I_SUB16 give cop as 0, since a
    // subtraction has no commutative operation to choose.
    int opcode, cop;
    where_t kid0, kid1, self;
    // Compared line by line, so the order of the instructions counts and not just their set.
    Lines code;
};

// Runs one shape at a time on a hand-built node with two kids, without going through the rules.
// code() fills the members from a row, calls the shape and returns its instructions as text. The
// operands x, y and f come from the base fixture; this class adds g, so that a row can have its
// source and its result in two different banked symbols.
class Op16Shapes : public OzxVarsTest {
protected:
    void SetUp() override
    {
        // The base goes first because g is made with u_, which belongs to it. TearDown runs the
        // other way round and frees g while the base is still set up.
        OzxVarsTest::SetUp();
        g = objtest::make_symbol(u_, "g", FAR_RANGE);
    }
    void TearDown() override
    {
        objtest::free_symbol(u_, g);
        OzxVarsTest::TearDown();
    }
    // Turns a place into the attribute a shape reads: a symbol with offset 0 for registers and
    // RAM, or an offset without a symbol for a frame slot.
    void place(attrib_t &a, where_t w)
    {
        const regsyms_t &R = regsyms(u_);
        // The kids and the own frame are reused from row to row, so a symbol or offset left by the
        // previous row has to be cleared before one field is set.
        a = attrib_t{};
        switch (w) {
        case AT_X: a.sym = x; break;
        case AT_Y: a.sym = y; break;
        case AT_F: a.sym = f; break;
        case AT_G: a.sym = g; break;
        // A 16-bit slot takes two bytes, so this one covers 2 and 3 and the next covers 5 and 6.
        // They do not overlap, and a listing shows at once which slot an instruction touches.
        case AT_SLOT2: a.offset = 2; break;
        case AT_SLOT5: a.offset = 5; break;
        case AT_FSR0L: a.sym = R.FSR0Lsym; break;
        case AT_TBLPTRL: a.sym = R.TBLPTRLsym; break;
        // The cleared attribute stays as it is. A slot shape reads it as slot 0, which is why the
        // row "two slots into a third" ends up writing bytes 0 and 1.
        case AT_NONE: break;
        }
    }
    // Builds the node, the places and a fresh context for one row, lets the shape append to the
    // context's output and turns that output into text. What the shape leaves in self_ can still
    // be read after the call.
    Lines code(const Case &k)
    {
        node_ = pcodell_t{};
        node_.opcode = k.opcode;
        node_.data.expr.cop = k.cop;
        place(kids_[0], k.kid0);
        place(kids_[1], k.kid1);
        place(self_, k.self);
        // The kids are given no instruction lists, so the returned lines are the shape's own. The
        // context works on self_ itself, so a result location that a shape stores there reaches
        // the fixture.
        brg_ctx_t c{u(), &node_, self_, kids_, ozx_list_t(u(), 1, "a.c"), 0};
        k.shape(c);
        return ozx_lines(c.out.head);
    }

    symbol_t *g = nullptr;
    pcodell_t node_{};
    // A member and not a local of code(), because the second test looks at the result location
    // after code() has returned.
    attrib_t self_{};
    attrib_t kids_[2]{};
};

// The helpers from here on bind a shape's arguments, so that a table row can hold them as one
// callable. With a slot operand the pointer ends where it began: from 0x100 the low byte is read
// and the pointer goes to 0x101, then the high byte is read and it returns to 0x100. With a RAM
// operand it ends at 0x102.
Shape via(int ptr, op16_via_t v, cop_opnd_t other)
{
    // Captured by value, as the parameters are gone by the time the row is run.
    return [=](brg_ctx_t &c) { cop16_via_pointer(c, ptr, v, other); };
}
// SUBWF computes the file register minus W, so the subtrahend has to be in W first. With ptr 1 the
// pointer is read into W and the other kid is the file operand; with ptr 0 the other kid is loaded
// and POSTINC0 is the file operand.
Shape sub_fsr0(int ptr, cop_opnd_t other, cop_opnd_t to)
{
    return [=](brg_ctx_t &c) { sub16_via_fsr0(c, ptr, other, to); };
}
// The carry counts as bit 8 of the byte in W: 0x34 with the carry set is 0x134. ADDWF overwrites
// the carry, so the addition rows store it first by rotating it into a cleared byte, or use it up
// at once with BNC and INCF. IORWF and XORWF leave the carry alone, so those rows can pick it up
// after the low byte.
Shape with_w(int k, cop_opnd_t from, cop_opnd_t to, op16_high_t high)
{
    return [=](brg_ctx_t &c) { cop16_w(c, k, from, to, high); };
}
// With k 1 and 0x134 minus a slot holding 0x0035, the low byte is 0x34 - 0x35 = 0xFF with a
// borrow, and the high byte is 1 - 0 - 1 = 0, giving 0x00FF. Rotating the carry into a cleared
// byte leaves the carry clear, which SUBFWB would take as a borrow; hence the BSF STATUS before
// the low byte in those rows.
Shape sub_w(int k)
{
    return [=](brg_ctx_t &c) { sub16_w_slot(c, k); };
}
// The bank argument changes only where the MOVLB lines stand and what they name. For an operation
// in place, EACH gives two of them and KEEP and FIRST give one, FIRST putting it ahead of the load
// of W.
Shape banked(int k, cop_opnd_t other, bool sub, op16_bank_t bank)
{
    return [=](brg_ctx_t &c) { op16_banked_from_w(c, k, other, sub, bank); };
}
// In the B_ADD row W is first parked in the destination, because W is then needed as the offset of
// PLUSW1: 254 is -2 as a signed byte and reaches the low byte at FSR1-2. The SUBFSR and MOVF that
// follow leave the carry of the low byte intact for the ADDWFC.
Shape marg(int k)
{
    return [=](brg_ctx_t &c) { cop_zext16_marg(c, k); };
}
// This shape and the next take no argument besides the context. cop16_slots picks its form by
// comparing the offsets of the own frame and the kids, so the rows differ in their places only.
const Shape kSlots = [](brg_ctx_t &c) { cop16_slots(c); };
const Shape kSext = [](brg_ctx_t &c) { cop_sext16_slot(c); };

// In the listings, a byte operation's first number after the register is the destination, 0 for W
// and 1 for the register itself, and the last is the access bit, 1 for banked RAM. So "addwf f, 0,
// 1" adds banked f to W and keeps the sum in W, while "movwf g, 1" has the access bit alone. A
// "word2" line is the second word of the MOVFF or MOVSS above it, and "bnc 2" passes over the one
// instruction that follows. The last row has to stay a cop_sext16_slot row, since a test below
// picks it by position.
const Case kCases[] = {
    // cop16_via_pointer
    {"FSR0 with a slot into RAM: the pointer steps back", via(1, OP16_FSR0, COP_SLOT), I_cop16, B_ADD, AT_SLOT2,
     AT_NONE, AT_Y,
     {"movf POSTINC0, 0, 0", "addwf 2, 0, 0", "movwf y, 0", "movf POSTDEC0, 0, 0", "addwfc 3, 0, 0",
      "movwf y + 1, 0"}},
    {"FSR0 with a slot into FSR0: the low byte waits in INDF1", via(0, OP16_FSR0, COP_SLOT), I_cop16, B_XOR,
     AT_NONE, AT_SLOT2, AT_FSR0L,
     {"movf POSTINC0, 0, 0", "xorwf 2, 0, 0", "movwf INDF1, 0", "movf POSTDEC0, 0, 0", "xorwf 3, 0, 0",
      "movwf FSR0L + 1, 0", "movff INDF1", "word2 FSR0L"}},
    {"TBLPTR with RAM into TBLPTR: both bytes wait in PRODL:PRODH", via(0, OP16_TBLPTR, COP_ACCESS), I_cop16,
     B_AND, AT_NONE, AT_X, AT_TBLPTRL,
     {"tblrdpostinc", "movf TABLAT, 0, 0", "andwf x, 0, 0", "movwf PRODL, 0", "tblrdpostinc", "movf TABLAT, 0, 0",
      "andwf x + 1, 0, 0", "movwf PRODL + 1, 0", "movff PRODL", "word2 TBLPTRL", "movff PRODL + 1", "word2 TBLPTRL + 1"}},
    {"TBLPTR with a slot into RAM: TBLRD*- for the high byte", via(1, OP16_TBLPTR, COP_SLOT), I_cop16, B_OR,
     AT_SLOT2, AT_NONE, AT_Y,
     {"tblrdpostinc", "movf TABLAT, 0, 0", "iorwf 2, 0, 0", "movwf y, 0", "tblrdpostdec", "movf TABLAT, 0, 0",
      "iorwf 3, 0, 0", "movwf y + 1, 0"}},
    // sub16_via_fsr0
    {"banked RAM minus FSR0 into RAM: one BANKSEL", sub_fsr0(1, COP_BANKED, COP_ACCESS), I_SUB16, 0, AT_F,
     AT_NONE, AT_Y,
     {"movlb high( f )", "movf POSTINC0, 0, 0", "subwf f, 0, 1", "movwf y, 0", "movf POSTINC0, 0, 0",
      "subwfb f + 1, 0, 1", "movwf y + 1, 0"}},
    {"banked RAM minus FSR0 into banked RAM: a BANKSEL before each access", sub_fsr0(1, COP_BANKED, COP_BANKED),
     I_SUB16, 0, AT_F, AT_NONE, AT_G,
     {"movf POSTINC0, 0, 0", "movlb high( f )", "subwf f, 0, 1", "movlb high( g )", "movwf g, 1",
      "movf POSTINC0, 0, 0", "movlb high( f )", "subwfb f + 1, 0, 1", "movlb high( g )", "movwf g + 1, 1"}},
    {"RAM minus FSR0 into FSR0: TABLAT moves right after the last read", sub_fsr0(1, COP_ACCESS, COP_ACCESS),
     I_SUB16, 0, AT_X, AT_NONE, AT_FSR0L,
     {"movf POSTINC0, 0, 0", "subwf x, 0, 0", "movwf TABLAT, 0", "movf POSTINC0, 0, 0", "movff TABLAT",
      "word2 FSR0L", "subwfb x + 1, 0, 0", "movwf FSR0L + 1, 0"}},
    {"a slot minus FSR0 into FSR0: FSR0 steps back, TABLAT after SUBWFB", sub_fsr0(1, COP_SLOT, COP_ACCESS),
     I_SUB16, 0, AT_SLOT2, AT_NONE, AT_FSR0L,
     {"movf POSTINC0, 0, 0", "subwf 2, 0, 0", "movwf TABLAT, 0", "movf POSTDEC0, 0, 0", "subwfb 3, 0, 0",
      "movff TABLAT", "word2 FSR0L", "movwf FSR0L + 1, 0"}},
    {"FSR0 minus banked RAM into banked RAM", sub_fsr0(0, COP_BANKED, COP_BANKED), I_SUB16, 0, AT_NONE, AT_F,
     AT_G,
     {"movlb high( f )", "movf f, 0, 1", "subwf POSTINC0, 0, 0", "movlb high( g )", "movwf g, 1",
      "movlb high( f )", "movf f + 1, 0, 1", "subwfb POSTINC0, 0, 0", "movlb high( g )", "movwf g + 1, 1"}},
    {"FSR0 minus RAM into banked RAM: its BANKSEL first", sub_fsr0(0, COP_ACCESS, COP_BANKED), I_SUB16, 0,
     AT_NONE, AT_X, AT_G,
     {"movlb high( g )", "movf x, 0, 0", "subwf POSTINC0, 0, 0", "movwf g, 1", "movf x + 1, 0, 0",
      "subwfb POSTINC0, 0, 0", "movwf g + 1, 1"}},
    {"FSR0 minus a slot into RAM", sub_fsr0(0, COP_SLOT, COP_ACCESS), I_SUB16, 0, AT_NONE, AT_SLOT2, AT_Y,
     {"movf 2, 0, 0", "subwf POSTINC0, 0, 0", "movwf y, 0", "movf 3, 0, 0", "subwfb POSTDEC0, 0, 0",
      "movwf y + 1, 0"}},
    // cop16_w
    {"RAM plus W:C in place: the carry waits in INDF1", with_w(0, COP_ACCESS, COP_ACCESS, OP16_HIGH_CARRY),
     I_cop16, B_ADD, AT_X, AT_NONE, AT_X,
     {"clrf INDF1, 0", "rlcf INDF1, 1, 0", "addwf x, 1, 0", "movf INDF1, 0, 0", "addwfc x + 1, 1, 0"}},
    {"banked RAM plus W:C into RAM: one BANKSEL", with_w(1, COP_BANKED, COP_ACCESS, OP16_HIGH_CARRY), I_cop16,
     B_ADD, AT_NONE, AT_F, AT_Y,
     {"movlb high( f )", "clrf y + 1, 0", "rlcf y + 1, 1, 0", "addwf f, 0, 1", "movwf y, 0", "movf f + 1, 0, 1",
      "addwfc y + 1, 1, 0"}},
    {"banked RAM plus W:C into banked RAM: a BANKSEL at each turn",
     with_w(0, COP_BANKED, COP_BANKED, OP16_HIGH_CARRY), I_cop16, B_ADD, AT_F, AT_NONE, AT_G,
     {"movlb high( g )", "clrf g + 1, 1", "rlcf g + 1, 1, 1", "movlb high( f )", "addwf f, 0, 1",
      "movlb high( g )", "movwf g, 1", "movlb high( f )", "movf f + 1, 0, 1", "movlb high( g )",
      "addwfc g + 1, 1, 1"}},
    {"banked RAM plus W:C onto itself", with_w(0, COP_BANKED, COP_BANKED, OP16_HIGH_CARRY), I_cop16, B_ADD, AT_F,
     AT_NONE, AT_F,
     {"clrf INDF1, 0", "rlcf INDF1, 1, 0", "movlb high( f )", "addwf f, 1, 1", "movf INDF1, 0, 0",
      "addwfc f + 1, 1, 1"}},
    {"RAM plus zero-extended W in place", with_w(0, COP_BANKED, COP_ACCESS, OP16_HIGH_ZERO), I_cop16, B_ADD, AT_X,
     AT_NONE, AT_X, {"addwf x, 1, 0", "movlw 0", "addwfc x + 1, 1, 0"}},
    {"banked RAM plus zero-extended W into RAM", with_w(1, COP_BANKED, COP_ACCESS, OP16_HIGH_ZERO), I_cop16,
     B_ADD, AT_NONE, AT_F, AT_Y,
     {"movlb high( f )", "clrf y + 1, 0", "addwf f, 0, 1", "movwf y, 0", "movf f + 1, 0, 1", "addwfc y + 1, 1, 0"}},
    {"banked RAM XOR W:C onto itself", with_w(0, COP_BANKED, COP_BANKED, OP16_HIGH_CARRY), I_cop16, B_XOR, AT_F,
     AT_NONE, AT_F,
     {"clrf INDF1, 0", "rlcf INDF1, 1, 0", "movlb high( f )", "xorwf f, 1, 1", "movf INDF1, 0, 0",
      "xorwf f + 1, 1, 1"}},
    {"banked RAM XOR W:C into banked RAM: the carry through W",
     with_w(0, COP_BANKED, COP_BANKED, OP16_HIGH_CARRY), I_cop16, B_XOR, AT_F, AT_NONE, AT_G,
     {"movlb high( f )", "xorwf f, 0, 1", "movlb high( g )", "movwf g, 1", "clrf WREG, 0", "rlcf WREG, 0, 0",
      "movlb high( f )", "xorwf f + 1, 0, 1", "movlb high( g )", "movwf g + 1, 1"}},
    {"a slot plus W:C onto itself: each carry steps the high byte",
     with_w(1, COP_SLOT, COP_SLOT, OP16_HIGH_CARRY), I_cop16, B_ADD, AT_NONE, AT_SLOT2, AT_SLOT2,
     {"bnc 2", "incf 3, 1, 0", "addwf 2, 1, 0", "bnc 2", "incf 3, 1, 0"}},
    {"a slot plus W:C into another slot", with_w(0, COP_SLOT, COP_SLOT, OP16_HIGH_CARRY), I_cop16, B_ADD,
     AT_SLOT2, AT_NONE, AT_SLOT5,
     {"clrf 6, 0", "rlcf 6, 1, 0", "addwf 2, 0, 0", "movwf 5, 0", "movf 3, 0, 0", "addwfc 6, 1, 0"}},
    {"a slot OR W:C onto itself", with_w(0, COP_SLOT, COP_SLOT, OP16_HIGH_CARRY), I_cop16, B_OR, AT_SLOT2,
     AT_NONE, AT_SLOT2, {"iorwf 2, 1, 0", "bnc 2", "bsf 3, 0, 0"}},
    {"a slot OR W:C into another slot", with_w(1, COP_SLOT, COP_SLOT, OP16_HIGH_CARRY), I_cop16, B_OR, AT_NONE,
     AT_SLOT2, AT_SLOT5, {"iorwf 2, 0, 0", "movwf 5, 0", "movss 3", "word2 6", "bnc 2", "bsf 6, 0, 0"}},
    // sub16_w_slot
    {"a slot minus W:C onto itself", sub_w(0), I_SUB16, 0, AT_SLOT2, AT_NONE, AT_SLOT2,
     {"clrf INDF1, 0", "rlcf INDF1, 1, 0", "subwf 2, 1, 0", "movf INDF1, 0, 0", "subwfb 3, 1, 0"}},
    {"a slot minus W:C into another slot", sub_w(0), I_SUB16, 0, AT_SLOT2, AT_NONE, AT_SLOT5,
     {"clrf 6, 0", "rlcf 6, 1, 0", "subwf 2, 0, 0", "movwf 5, 0", "movf 3, 0, 0", "subfwb 6, 1, 0"}},
    {"W:C minus a slot onto it", sub_w(1), I_SUB16, 0, AT_NONE, AT_SLOT2, AT_SLOT2,
     {"clrf INDF1, 0", "rlcf INDF1, 1, 0", "bsf STATUS, 0, 0", "subfwb 2, 1, 0", "movf INDF1, 0, 0",
      "subfwb 3, 1, 0"}},
    {"W:C minus a slot into another slot", sub_w(1), I_SUB16, 0, AT_NONE, AT_SLOT2, AT_SLOT5,
     {"clrf 6, 0", "rlcf 6, 1, 0", "bsf STATUS, 0, 0", "subfwb 2, 0, 0", "movwf 5, 0", "movf 3, 0, 0",
      "subwfb 6, 1, 0"}},
    // cop16_slots
    {"two slots onto the left", kSlots, I_cop16, B_ADD, AT_SLOT2, AT_SLOT5, AT_SLOT2,
     {"movf 5, 0, 0", "addwf 2, 1, 0", "movf 6, 0, 0", "addwfc 3, 1, 0"}},
    {"two slots onto the right", kSlots, I_cop16, B_AND, AT_SLOT2, AT_SLOT5, AT_SLOT5,
     {"movf 2, 0, 0", "andwf 5, 1, 0", "movf 3, 0, 0", "andwf 6, 1, 0"}},
    {"two slots into a third", kSlots, I_cop16, B_XOR, AT_SLOT2, AT_SLOT5, AT_NONE,
     {"movf 5, 0, 0", "xorwf 2, 0, 0", "movwf 0, 0", "movf 6, 0, 0", "xorwf 3, 0, 0", "movwf 1, 0"}},
    // op16_banked_from_w
    {"banked RAM plus a slot in place, a BANKSEL each byte", banked(0, COP_SLOT, false, OP16_BANK_EACH), I_cop16,
     B_ADD, AT_F, AT_SLOT2, AT_F,
     {"movf 2, 0, 0", "movlb high( f )", "addwf f, 1, 1", "movf 3, 0, 0", "movlb high( f )", "addwfc f + 1, 1, 1"}},
    {"banked RAM minus RAM into banked RAM", banked(0, COP_ACCESS, true, OP16_BANK_EACH), I_SUB16, 0, AT_F, AT_X,
     AT_G,
     {"movf x, 0, 0", "movlb high( f )", "subwf f, 0, 1", "movlb high( g )", "movwf g, 1", "movf x + 1, 0, 0",
      "movlb high( f )", "subwfb f + 1, 0, 1", "movlb high( g )", "movwf g + 1, 1"}},
    {"a slot OR banked RAM in place, the bank kept", banked(1, COP_SLOT, false, OP16_BANK_KEEP), I_cop16, B_OR,
     AT_SLOT2, AT_F, AT_F, {"movf 2, 0, 0", "movlb high( f )", "iorwf f, 1, 1", "movf 3, 0, 0", "iorwf f + 1, 1, 1"}},
    {"banked RAM minus a slot into banked RAM, the high byte's own bank",
     banked(0, COP_SLOT, true, OP16_BANK_HIGH), I_SUB16, 0, AT_F, AT_SLOT2, AT_G,
     {"movf 2, 0, 0", "movlb high( f )", "subwf f, 0, 1", "movlb high( g )", "movwf g, 1", "movf 3, 0, 0",
      "movlb high( f + 1 )", "subwfb f + 1, 0, 1", "movlb high( g )", "movwf g + 1, 1"}},
    {"banked RAM minus a slot in place, the bank first", banked(0, COP_SLOT, true, OP16_BANK_FIRST), I_SUB16, 0,
     AT_F, AT_SLOT2, AT_F, {"movlb high( f )", "movf 2, 0, 0", "subwf f, 1, 1", "movf 3, 0, 0", "subwfb f + 1, 1, 1"}},
    // cop_zext16_marg
    {"the stack's top plus W", marg(1), I_cop16, B_ADD, AT_NONE, AT_NONE, AT_SLOT5,
     {"movwf 5, 0", "clrf 6, 0", "movlw 254", "movf PLUSW1, 0, 0", "addwf 5, 1, 0", "subfsr 1, 1",
      "movf POSTDEC1, 0, 0", "addwfc 6, 1, 0"}},
    {"the stack's top AND W", marg(0), I_cop16, B_AND, AT_NONE, AT_NONE, AT_SLOT5,
     {"subfsr 1, 2", "andwf INDF1, 0, 0", "movwf 5, 0", "clrf 6, 0"}},
    {"the stack's top XOR W", marg(0), I_cop16, B_XOR, AT_NONE, AT_NONE, AT_SLOT5,
     {"movwf 5, 0", "subfsr 1, 1", "movf POSTDEC1, 0, 0", "movwf 6, 0", "movf INDF1, 0, 0", "xorwf 5, 1, 0"}},
    // cop_sext16_slot (a skipping bit test prints as its node type)
    {"a slot AND= sign-extended W", kSext, I_cop16A, B_AND, AT_SLOT2, AT_NONE, AT_NONE,
     {"andwf 2, 1, 0", "<node 14>", "clrf 3, 0"}},
    {"a slot OR= sign-extended W", kSext, I_cop16A, B_OR, AT_SLOT2, AT_NONE, AT_NONE,
     {"iorwf 2, 1, 0", "<node 15>", "setf 3, 0"}},
    {"a slot XOR= sign-extended W", kSext, I_cop16A, B_XOR, AT_SLOT2, AT_NONE, AT_NONE,
     {"xorwf 2, 1, 0", "<node 15>", "comf 3, 1, 0"}},
};

} // namespace

TEST_F(Op16Shapes, EmitsTheSequenceOfEachPlaceOfOperandsAndResult)
{
    for (const Case &k : kCases) {
        // Names the row in a failure message. As the check does not stop the loop, one run reports
        // the rows that differ together.
        SCOPED_TRACE(k.what);
        EXPECT_EQ(code(k), k.code);
    }
}

// The listing cannot show where a shape says its result is, so this checks the location it leaves
// in the own frame.
TEST_F(Op16Shapes, SignExtendedCompoundResultIsTheSlot)
{
    // The index is the element count less one, so a row appended to the table becomes the one
    // tested here.
    const Case &k = kCases[sizeof kCases / sizeof kCases[0] - 1];
    // Run for its effect on self_; the lines themselves are compared in the other test.
    code(k);
    // The row places the own frame nowhere, so its offset was 0 before the shape ran and the 2 can
    // only come from kid 0's slot.
    EXPECT_EQ(self_.offset, 2);
    EXPECT_EQ(self_.sym, nullptr);
}

} // namespace op16_shapes_tests
