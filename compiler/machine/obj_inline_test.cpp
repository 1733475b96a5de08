// Inline assembly to output code: operands, relocations, the split of
// two-word literals, the ULNK forms and the diagnostics of bad lines.
#include "child_testutil.h"
#include "unit.h"
#include "obj.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "diag.h"
#include "driver.h"
#include "kdinst.h"
#include "obj_asm.h"
#include "obj_testutil.h"
#include "unit_testutil.h"

using objtest::make_symbol;

namespace {

// These tests build blocks of inline-assembly items by hand, convert them and compare the printed
// result. Block links items and operands into the chains that objInlineAssembly walks, and convert
// runs that function in a child process and returns diagnostics, nodes and error count as one
// string. The fixture supplies two variables and a label as operands, made in a unit of its own
// rather than the one that converts. The last test calls objInlineAssembly directly, because it
// expects the process to die.
constexpr int RUSK_DEVICE = 290; // a device of the Rusk family

// An operand as written: a symbol plus offset, or a number.
struct Op {
    // Null makes the operand a plain number. Otherwise value is the offset from the symbol, so {x,
    // 2} prints as x + 2.
    symbol_t *sym;
    int32_t value;
};

// Owns the items and operands of one block.
class Block {
public:
    Block &inst(const char *mnemonic, std::vector<Op> ops, int line)
    {
        asm_item_t &item = add(INST_HINST, mnemonic, line);
        // Points at the link to fill next: first the item's operand head, then the next field of
        // the operand just added. This keeps the written order, and an empty list leaves the head
        // null.
        asm_operand_t **tail = &item.operands;
        for (const Op &op : ops) {
            operands_.push_back(asm_operand_t{op.sym ? op.sym->name : nullptr, op.sym, op.value, nullptr});
            *tail = &operands_.back();
            tail = &operands_.back().next;
        }
        return *this;
    }
    Block &label(symbol_t *sym, int line)
    {
        add(LABEL_HINST, sym->name, line).label = sym;
        return *this;
    }
    // Null for an empty block, which objInlineAssembly takes as no items.
    asm_item_t *first() { return items_.empty() ? nullptr : &items_.front(); }

private:
    asm_item_t &add(int kind, const char *name, int line)
    {
        items_.push_back(asm_item_t{kind, name, nullptr, nullptr, line, "/src/t.c", nullptr});
        // From the second item on, the one before it is linked to the new one.
        if (items_.size() > 1)
            items_[items_.size() - 2].next = &items_.back();
        return items_.back();
    }
    // Items and operands point at each other, so their addresses must hold while the block grows.
    // A deque keeps references valid on push_back; a vector could move its elements and leave the
    // links dangling.
    std::deque<asm_item_t> items_;
    std::deque<asm_operand_t> operands_;
};

// Converts the block for a fresh unit in a child process, which catches
// its standard output, and returns what it printed: the diagnostics, then
// one line per node (instructions with their inline flag and the
// relocation of each symbol operand), then the number of errors the
// conversion posted as the status.
std::string convert(Block &block)
{
    auto r = run_compiler_child([&] {
        unit_test::scoped_unit scoped;
        unit_t &u = scoped.u;
        // Must be set before the conversion, which takes the instruction family and the processor
        // name in diagnostics from it.
        u.device = RUSK_DEVICE;
        // Stays null if the conversion throws, so the separator and the error count are still
        // reported, with no nodes between them.
        ocode_t *list = nullptr;
        try {
            list = objInlineAssembly(u, block.first());
        } catch (const compile_abort &) {
            std::printf("error limit reached\n");
        }
        // Divides diagnostics from nodes. A test that matches text starting at this mark also
        // proves that no node precedes the first one it names.
        std::printf("--\n");
        for (ocode_t *n = list; n; n = n->next) {
            if (n->type == OC_INST) {
                const inst_t *ins = n->data.inst.ins;
                // inst_print reuses its text buffer, so the line is printed before the next
                // instruction is shown.
                std::printf("%s |%d", inst_print(u, ins), ins->is_inline_asm);
                for (const operand_t &op : ins->operand)
                    if (op.type == SYMBOL_OP)
                        std::printf(" r%d", op.reloc);
                std::printf(" @%d\n", static_cast<int>(n->line));
            } else {
                printOcode(u, n, 1);
            }
        }
        objFree(u, list);
        return static_cast<int>(get_error_count(u.diag));
    });
    return r.out + "status " + std::to_string(r.status) + "\n";
}

class ObjInline : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = make_symbol(scoped_.u, "x");
        y = make_symbol(scoped_.u, "y");
        lbl = make_symbol(scoped_.u, "done", FAR_RANGE, SYM_LABEL);
    }
    void TearDown() override
    {
        // The symbols are freed here while scoped_ still exists; the fixture's members are
        // destroyed only after TearDown.
        for (symbol_t *s : {x, y, lbl})
            objtest::free_symbol(scoped_.u, s);
    }
    unit_test::scoped_unit scoped_;
    symbol_t *x = nullptr, *y = nullptr, *lbl = nullptr;
};

} // namespace

TEST_F(ObjInline, LinesBecomeFlaggedRecords)
{
    Block b;
    // Mixed-case mnemonics are deliberate input: they must resolve like upper-case ones. ADDFSR 3
    // and SubFsr 7 both have their low two bits set (7 & 3 = 3) and become the ULNK forms, while
    // ADDFSR 2 stays as written.
    b.inst("MOVFF", {{x, 0}, {y, 1}}, 10)
        .inst("goto", {{nullptr, 0x200}}, 11)
        .inst("LFSR", {{nullptr, 1}, {nullptr, 0x3A5}}, 12)
        .inst("ADDFSR", {{nullptr, 3}, {nullptr, 4}}, 13)
        .inst("ADDFSR", {{nullptr, 2}, {nullptr, 4}}, 14)
        .inst("SubFsr", {{nullptr, 7}, {nullptr, 9}}, 15)
        .label(lbl, 16)
        .inst("CALL", {{x, 2}, {nullptr, 0}}, 17)
        .inst("movwf", {{y, 0}, {nullptr, 1}}, 18)
        .inst("MOVSF", {{nullptr, 5}, {x, 0}}, 19)
        .inst("BRA", {{lbl, 0}}, 20)
        .inst("MOVLW", {{nullptr, 0x42}}, 21);
    // The LFSR literal 0x3A5 splits into 3 and 0xA5 = 165. The goto target 0x200 is stored as
    // 0x200 >> 1 = 256, shown as byte address 512, and its second word is 0x200 >> 9 = 1. r-1
    // marks a MOVFF or MOVSF destination, which is relocated through the second word alone.
    EXPECT_EQ(convert(b), "--\n"
                          "movff x, y + 1 |1 r15 r-1 @10\n"
                          "word2 y + 1 |1 r16 @10\n"
                          "goto 512 |1 @11\n"
                          "word2 1 |1 @11\n"
                          "lfsr 1, 3 |1 @12\n"
                          "word2 165 |1 @12\n"
                          "addulnk 4 |1 @13\n"
                          "addfsr 2, 4 |1 @14\n"
                          "subulnk 9 |1 @15\n"
                          "(  16): OC_LABEL: done\n"
                          "call x + 2, 0 |1 r1 @17\n"
                          "word2 x + 2 |1 r14 @17\n"
                          "movwf y, 1 |1 r10 @18\n"
                          "movsf 5, x |1 r-1 @19\n"
                          "word2 x |1 r16 @19\n"
                          "bra done |1 r19 @20\n"
                          "movlw 66 |1 @21\n"
                          "status 0\n");
}

TEST_F(ObjInline, SymbolWhereOnlyALiteralFitsBecomesZero)
{
    Block b;
    // Each line has the right number of operands, so only the misplaced symbol is reported and the
    // count check still passes.
    b.inst("LFSR", {{x, 0}, {y, 0}}, 30)        // FSR number: operand one
        .inst("BSF", {{y, 0}, {x, 0}, {nullptr, 0}}, 31)  // bit number: operand two
        .inst("ADDWF", {{y, 0}, {nullptr, 1}, {x, 0}}, 32); // access: operand three
    std::string out = convert(b);
    EXPECT_NE(out.find(":30:Error [1250] 'LFSR' operand one must be a literal\n"), std::string::npos) << out;
    EXPECT_NE(out.find(":31:Error [1250] 'BSF' operand two must be a literal\n"), std::string::npos) << out;
    EXPECT_NE(out.find(":32:Error [1250] 'ADDWF' operand three must be a literal\n"), std::string::npos) << out;
    // The lines are still emitted, with 0 in place of the symbol.
    EXPECT_NE(out.find("--\n"
                       "lfsr 0, y |1 r17 @30\n"
                       "word2 y |1 r18 @30\n"
                       "bsf y, 0, 0 |1 r10 @31\n"
                       "addwf y, 1, 0 |1 r10 @32\n"
                       "status 3\n"),
              std::string::npos)
        << out;
}

TEST_F(ObjInline, OperandCountMismatchDropsOnlyThatLine)
{
    Block b;
    // MOVWF has an operand two that is not written, and NOP is given one it lacks. The fourth
    // ADDWF operand is never stored but still counted, and a count above three fails at once.
    b.inst("MOVWF", {{x, 0}}, 40)                                        // access missing
        .inst("NOP", {{nullptr, 1}}, 41)                                 // none expected
        .inst("ADDWF", {{x, 0}, {nullptr, 1}, {nullptr, 0}, {nullptr, 0}}, 42) // a fourth
        .inst("CLRF", {{x, 0}, {nullptr, 0}}, 43);
    std::string out = convert(b);
    EXPECT_NE(out.find(":40:Error [1251] 'MOVWF' operand count mismatch\n"), std::string::npos) << out;
    EXPECT_NE(out.find(":41:Error [1251] 'NOP' operand count mismatch\n"), std::string::npos) << out;
    EXPECT_NE(out.find(":42:Error [1251] 'ADDWF' operand count mismatch\n"), std::string::npos) << out;
    // The CLRF node directly after the separator shows that the three rejected lines left no code
    // and did not stop the walk.
    EXPECT_NE(out.find("--\nclrf x, 0 |1 r10 @43\nstatus 3\n"), std::string::npos) << out;
}

TEST_F(ObjInline, MnemonicTheFamilyLacksNamesTheDevice)
{
    Block b;
    // The lookup fails before any operand is read, so each line gives error 1252 alone and no
    // count mismatch.
    b.inst("TRIS", {{nullptr, 5}}, 50).inst("bogus", {}, 51);
    std::string out = convert(b);
    EXPECT_NE(out.find("/src/t.c:50:Error [1252] invalid opcode 'TRIS' detected for processor '9R6416'\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(":51:Error [1252] invalid opcode 'bogus' detected for processor '9R6416'\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("--\nstatus 2\n"), std::string::npos) << out;
}

TEST_F(ObjInline, EmptyBlockGivesNoCode)
{
    Block b;
    EXPECT_EQ(convert(b), "--\nstatus 0\n");
}

TEST_F(ObjInline, UnknownItemKindIsAnInternalError)
{
    Block b;
    b.inst("NOP", {}, 60);
    // This kind is neither a label nor an instruction, so the assertion on the item kind must end
    // the process.
    b.first()->kind = 7;
    unit_test::scoped_unit scoped;
    scoped.u.device = RUSK_DEVICE;
    // EXPECT_DEATH runs the call in a child process of its own and matches the text against its
    // standard error, so convert is not needed.
    EXPECT_DEATH(objInlineAssembly(scoped.u, b.first()), "Internal compiler error");
}
