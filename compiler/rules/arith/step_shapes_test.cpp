// The increments and decrements of 2-byte objects by the node's step: the
// sequence step16 emits for each place, value and destination.
#include "step_shapes.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "attrib.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace step_shapes_tests {

namespace {

// Where kid 0 and the own frame are: a variable, a register or a slot.
enum where_t { AT_X, AT_F, AT_SLOT2, AT_SLOT5, AT_FSR0L, AT_TBLPTRL, AT_NONE };

// Rows of kCases fill these members by position, so moving one means editing the rows as well. The
// members from place to self are the input of one step16 call, and code is the text it must emit.
struct StepCase {
    const char *what;
    // Has to agree with kid: the access and banked rows give a symbol, the slot rows an offset.
    // The FSR0 and program memory rows give AT_NONE, because there the address is already in the
    // pointer.
    step_place_t place;
    // Sets where the copy falls. At FSR0 the old value is read with POSTINC0 and POSTDEC0 before
    // the step, which then starts on the low byte again. The new value needs the step itself to
    // end with POSTDEC0, so that the reads after it start on the low byte.
    step_value_t value;
    // Rows without a value (STEP_STMT, STEP_OBJECT) pass STEP_TO_RAM as a filler; their code holds
    // no copy.
    step_to_t to;
    bool down;
    // Positive in each row; the direction comes from down alone. For example, 0x102 with down set
    // gives SUBWF with 2 and SUBWFB with 1.
    int32_t step;
    // The self of a row is AT_NONE when the row has no value to copy, a slot for STEP_TO_SLOT, and
    // a variable or pointer register for STEP_TO_RAM.
    where_t kid, self;
    // One string per emitted line. A two-word instruction takes two entries, the second starting
    // with "word2", so a 2-byte MOVFF copy is four strings.
    Lines code;
};

// Calls step16 directly on a hand-made node and attributes, so no C source is compiled and no rule
// is selected here. What is tested is the emitted text alone.
class StepShapes : public OzxVarsTest {
protected:
    // Turns a where_t into an attribute with either a symbol or a slot offset set. A slot is named
    // by its low byte: AT_SLOT2 stands for bytes 2 and 3, as in "incf 2" followed by "addwfc 3".
    void place(attrib_t &a, where_t w)
    {
        const regsyms_t &R = regsyms(u_);
        // All rows run on the same fixture object, so without this reset a symbol or offset from
        // the row before would stay in the attribute.
        a = attrib_t{};
        switch (w) {
        case AT_X: a.sym = x; break;
        case AT_F: a.sym = f; break;
        case AT_SLOT2: a.offset = 2; break;
        case AT_SLOT5: a.offset = 5; break;
        // Only the low register's symbol is given, here and for TBLPTRL. The code under test must
        // notice that the destination is the pointer in use and hold the value in PRODL and PRODH,
        // since writing FSR0L early would misdirect the accesses still to come.
        case AT_FSR0L: a.sym = R.FSR0Lsym; break;
        case AT_TBLPTRL: a.sym = R.TBLPTRLsym; break;
        case AT_NONE: break;
        }
    }
    Lines step16_code(const StepCase &k)
    {
        // The node is reused from row to row, so it is cleared before the step, the one field set
        // here, is filled in.
        node_ = pcodell_t{};
        node_.data.expr.step = k.step;
        place(kids_[0], k.kid);
        place(self_, k.self);
        // Built after both place calls, so the context sees this row's attributes whether it
        // copies them or refers to them.
        brg_ctx_t c{u(), &node_, self_, kids_, ozx_list_t(u(), 1, "a.c"), 0};
        step16(c, k.place, k.value, k.to, k.down);
        return ozx_lines(c.out.head);
    }

    pcodell_t node_{};
    attrib_t self_{};
    // One element is enough, as the object being stepped is kid 0 and there is no other operand.
    attrib_t kids_[1]{};
};

// The high byte is handled even when its part of the step is 0, because MOVLW 0 with ADDWFC or
// SUBWFB brings in the carry or borrow. A copy may stand between the two byte steps, since MOVLW,
// MOVF, MOVWF and MOVFF leave the carry alone. A step of 0x101 starts with INCF in RAM but with
// MOVLW 1 and ADDWF in program memory. Text is compared, so FSR0H and FSR0L + 1 are different
// expectations although they name the same register.
const StepCase kCases[] = {
    {"in access RAM, a statement, by 1", STEP_ACCESS, STEP_STMT, STEP_TO_RAM, false, 1, AT_X, AT_NONE,
     {"incf x, 1, 0", "movlw 0", "addwfc x + 1, 1, 0"}},
    {"in banked RAM, the object, down by 0x102", STEP_BANKED, STEP_OBJECT, STEP_TO_RAM, true, 0x102, AT_F, AT_NONE,
     {"movlb high( f )", "movlw 2", "subwf f, 1, 1", "movlw 1", "subwfb f + 1, 1, 1"}},
    {"in access RAM, the old value to RAM, by 0x101", STEP_ACCESS, STEP_OLD, STEP_TO_RAM, false, 0x101, AT_X, AT_F,
     {"movff x", "word2 f", "movff x + 1", "word2 f + 1", "incf x, 1, 0", "movlw 1", "addwfc x + 1, 1, 0"}},
    {"in banked RAM, the old value to a slot, by 2", STEP_BANKED, STEP_OLD, STEP_TO_SLOT, false, 2, AT_F, AT_SLOT5,
     {"movlb high( f )", "movf f, 0, 1", "movwf 5, 0", "movf f + 1, 0, 1", "movwf 6, 0", "movlw 2", "addwf f, 1, 1", "movlw 0", "addwfc f + 1, 1, 1"}},
    {"in a slot, a statement, down by 1", STEP_SLOT, STEP_STMT, STEP_TO_RAM, true, 1, AT_SLOT2, AT_NONE,
     {"decf 2, 1, 0", "movlw 0", "subwfb 3, 1, 0"}},
    {"in a slot, the old value to RAM, by 2", STEP_SLOT, STEP_OLD, STEP_TO_RAM, false, 2, AT_SLOT2, AT_X,
     {"movsf 2", "word2 x", "movsf 3", "word2 x + 1", "movlw 2", "addwf 2, 1, 0", "movlw 0", "addwfc 3, 1, 0"}},
    {"in a slot, the new value to RAM, down by 1", STEP_SLOT, STEP_NEW, STEP_TO_RAM, true, 1, AT_SLOT2, AT_F,
     {"decf 2, 1, 0", "movlw 0", "subwfb 3, 1, 0", "movsf 2", "word2 f", "movsf 3", "word2 f + 1"}},
    {"in a slot, the old value to the same slot", STEP_SLOT, STEP_OLD, STEP_TO_SLOT, false, 1, AT_SLOT2, AT_SLOT2,
     {"incf 2, 1, 0", "movlw 0", "addwfc 3, 1, 0"}},
    {"in a slot, the old value to another slot", STEP_SLOT, STEP_OLD, STEP_TO_SLOT, false, 1, AT_SLOT2, AT_SLOT5,
     {"movss 2", "word2 5", "movss 3", "word2 6", "incf 2, 1, 0", "movlw 0", "addwfc 3, 1, 0"}},
    {"in a slot, the new value to another slot", STEP_SLOT, STEP_NEW, STEP_TO_SLOT, false, 1, AT_SLOT2, AT_SLOT5,
     {"incf 2, 1, 0", "movlw 0", "addwfc 3, 1, 0", "movss 2", "word2 5", "movss 3", "word2 6"}},
    {"at FSR0, a statement, by 0x102", STEP_FSR0, STEP_STMT, STEP_TO_RAM, false, 0x102, AT_NONE, AT_NONE,
     {"movlw 2", "addwf POSTINC0, 1, 0", "movlw 1", "addwfc INDF0, 1, 0"}},
    {"at FSR0, the old value to RAM", STEP_FSR0, STEP_OLD, STEP_TO_RAM, false, 1, AT_NONE, AT_X,
     {"movff POSTINC0", "word2 x", "movff POSTDEC0", "word2 x + 1", "incf POSTINC0, 1, 0", "movlw 0", "addwfc INDF0, 1, 0"}},
    {"at FSR0, the old value into FSR0", STEP_FSR0, STEP_OLD, STEP_TO_RAM, false, 1, AT_NONE, AT_FSR0L,
     {"movff POSTINC0", "word2 PRODL", "movff POSTDEC0", "word2 PRODH", "incf POSTINC0, 1, 0", "movlw 0", "addwfc INDF0, 1, 0", "movff PRODL", "word2 FSR0L", "movff PRODH", "word2 FSR0H"}},
    {"at FSR0, the new value to RAM, down", STEP_FSR0, STEP_NEW, STEP_TO_RAM, true, 1, AT_NONE, AT_X,
     {"decf POSTINC0, 1, 0", "movlw 0", "subwfb POSTDEC0, 1, 0", "movff POSTINC0", "word2 x", "movff POSTDEC0", "word2 x + 1"}},
    {"at FSR0, the new value into FSR0", STEP_FSR0, STEP_NEW, STEP_TO_RAM, false, 1, AT_NONE, AT_FSR0L,
     {"incf POSTINC0, 1, 0", "movlw 0", "addwfc POSTDEC0, 1, 0", "movff POSTINC0", "word2 PRODL", "movff POSTDEC0", "word2 PRODH", "movff PRODL", "word2 FSR0L", "movff PRODH", "word2 FSR0L + 1"}},
    {"at FSR0, the old value to a slot", STEP_FSR0, STEP_OLD, STEP_TO_SLOT, false, 1, AT_NONE, AT_SLOT5,
     {"movf POSTINC0, 0, 0", "movwf 5, 0", "movf POSTDEC0, 0, 0", "movwf 6, 0", "incf POSTINC0, 1, 0", "movlw 0", "addwfc POSTDEC0, 1, 0"}},
    {"at FSR0, the new value to a slot", STEP_FSR0, STEP_NEW, STEP_TO_SLOT, false, 1, AT_NONE, AT_SLOT5,
     {"incf POSTINC0, 1, 0", "movlw 0", "addwfc POSTDEC0, 1, 0", "movf POSTINC0, 0, 0", "movwf 5, 0", "movf POSTDEC0, 0, 0", "movwf 6, 0"}},
    {"in program memory, a statement, by 0x101", STEP_ROM, STEP_STMT, STEP_TO_RAM, false, 0x101, AT_NONE, AT_NONE,
     {"tblrd", "movlw 1", "addwf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "movlw 1", "addwfc TABLAT, 1, 0", "tblwt"}},
    {"in program memory, the old value to RAM", STEP_ROM, STEP_OLD, STEP_TO_RAM, false, 1, AT_NONE, AT_X,
     {"tblrd", "movff TABLAT", "word2 x", "incf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "movff TABLAT", "word2 x + 1", "movlw 0", "addwfc TABLAT, 1, 0", "tblwt"}},
    {"in program memory, the old value into TBLPTR", STEP_ROM, STEP_OLD, STEP_TO_RAM, false, 1, AT_NONE, AT_TBLPTRL,
     {"tblrd", "movff TABLAT", "word2 PRODL", "incf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "movff TABLAT", "word2 PRODH", "movlw 0", "addwfc TABLAT, 1, 0", "tblwt", "movff PRODL", "word2 TBLPTRL", "movff PRODH", "word2 TBLPTRH"}},
    {"in program memory, the old value into TBLPTR, down", STEP_ROM, STEP_OLD, STEP_TO_RAM, true, 1, AT_NONE, AT_TBLPTRL,
     {"tblrd", "movff TABLAT", "word2 PRODL", "decf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "movff TABLAT", "word2 PRODH", "movlw 0", "subwfb TABLAT, 1, 0", "tblwt", "movff PRODL", "word2 TBLPTRL", "movff PRODH", "word2 TBLPTRL + 1"}},
    {"in program memory, the new value to RAM", STEP_ROM, STEP_NEW, STEP_TO_RAM, false, 1, AT_NONE, AT_X,
     {"tblrd", "incf TABLAT, 1, 0", "tblwtpostinc", "movff TABLAT", "word2 x", "tblrd", "movlw 0", "addwfc TABLAT, 1, 0", "tblwt", "movff TABLAT", "word2 x + 1"}},
    {"in program memory, the new value into TBLPTR", STEP_ROM, STEP_NEW, STEP_TO_RAM, false, 1, AT_NONE, AT_TBLPTRL,
     {"tblrd", "incf TABLAT, 1, 0", "tblwtpostinc", "movff TABLAT", "word2 PRODL", "tblrd", "movlw 0", "addwfc TABLAT, 1, 0", "tblwt", "movff PRODL", "word2 TBLPTRL", "movff TABLAT", "word2 TBLPTRL + 1"}},
    {"in program memory, the old value to a slot", STEP_ROM, STEP_OLD, STEP_TO_SLOT, false, 1, AT_NONE, AT_SLOT5,
     {"tblrd", "movf TABLAT, 0, 0", "movwf 5, 0", "incf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "movf TABLAT, 0, 0", "movwf 6, 0", "movlw 0", "addwfc TABLAT, 1, 0", "tblwt"}},
    {"in program memory, the new value to a slot, down", STEP_ROM, STEP_NEW, STEP_TO_SLOT, true, 1, AT_NONE, AT_SLOT5,
     {"tblrd", "decf TABLAT, 1, 0", "tblwtpostinc", "movf TABLAT, 0, 0", "movwf 5, 0", "tblrd", "movlw 0", "subwfb TABLAT, 1, 0", "tblwt", "movf TABLAT, 0, 0", "movwf 6, 0"}},
};

} // namespace

TEST_F(StepShapes, EmitsTheSequenceOfEachPlaceValueAndDestination)
{
    for (const StepCase &k : kCases) {
        // Adds the row's description to a failure message; the line number alone would be the same
        // for each row.
        SCOPED_TRACE(k.what);
        // Compares the whole list, so an extra, missing or reordered instruction fails the row.
        // EXPECT_EQ rather than ASSERT_EQ lets the rows after a failure still run.
        EXPECT_EQ(step16_code(k), k.code);
    }
}

} // namespace step_shapes_tests
