// Builders over pragma records and inline-assembly blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "ll.h"
#include "obj_asm.h"
#include "pragma.h"
#include "sym.h"
#include "sym_testutil.h"
#include "unit_testutil.h"

namespace {

// A fresh unit with its module open.
class LlRecords : public SymModuleTest {
protected:
    // Refers to the base fixture's unit rather than copying it, so what a builder changes through
    // `u` is what the fixture sees in `u_`.
    unit_t &u = u_;
};

// Sends section, temporary-data and interrupt records through ll_pragma. The first two kinds
// become I_SECTION nodes that point at a section, and the interrupt becomes an I_PRAGMA node with
// a copied record. The error count is read before the first call and compared after the last, so
// an error reported in between fails the test.
TEST_F(LlRecords, PragmaStatements)
{
    unsigned errors = get_error_count(u.diag);
    pragma_t rec{};
    rec.kind = PRAGMA_SECTION;
    rec.section.type = SCN_UDATA;
    rec.section.name = const_cast<char *>("bank2");
    rec.section.access = 1;
    rec.section.has_address = 1;
    rec.section.address = 0x200;
    pcodell_t *p = ll_pragma(u, &rec, 4, "main.c");
    EXPECT_EQ(p->opcode, I_SECTION);
    ASSERT_NE(p->section, nullptr);
    EXPECT_STREQ(p->section->name, "bank2");
    EXPECT_EQ(p->section->kind, SCN_UDATA);
    // The access flag gives SCN_ACCESS and the fixed address gives SCN_ABSOLUTE. The equality also
    // rules out further attribute bits.
    EXPECT_EQ(p->section->attributes, unsigned(SCN_ACCESS | SCN_ABSOLUTE));
    EXPECT_EQ(p->section->address, 0x200u);
    char *name = sym_get_current_udata_scn_name(u);
    EXPECT_STREQ(name, "bank2");
    std::free(name);

    pragma_t def{};
    def.kind = PRAGMA_SECTION;
    def.section.type = SCN_CODE;
    // A section record without a name selects the default code section itself, hence the pointer
    // comparison.
    EXPECT_EQ(ll_pragma(u, &def, 5, "main.c")->section, sym_get_default_code_section(u));

    pragma_t tmp{};
    tmp.kind = PRAGMA_TMPDATA;
    tmp.tmpdata.name = const_cast<char *>("isr_tmp");
    pcodell_t *t = ll_pragma(u, &tmp, 6, "main.c");
    EXPECT_EQ(t->opcode, I_SECTION);
    EXPECT_STREQ(t->section->name, "isr_tmp");
    EXPECT_EQ(t->section->kind, SCN_TMPDATA);
    // As the temporaries' block enters it again: in access RAM in the
    // non-extended build.
    EXPECT_EQ(t->section->attributes, SCN_TMPDATA_ACCESS ? unsigned(SCN_ACCESS) : 0u);

    pragma_t irq{};
    irq.kind = PRAGMA_INTERRUPT;
    irq.line = 7;
    irq.interrupt.function = const_cast<char *>("isr");
    irq.interrupt.save[SAVE_PCLATU] = 1;
    pcodell_t *i = ll_pragma(u, &irq, 7, "main.c");
    EXPECT_EQ(i->opcode, I_PRAGMA);
    const pragma_t *copy = reinterpret_cast<const pragma_t *>(i->data.pragma);
    EXPECT_EQ(copy->kind, PRAGMA_INTERRUPT);
    EXPECT_EQ(copy->line, 7);
    // Both sides are char pointers, so addresses are compared: the record is copied, but its
    // function name is still shared with `irq`.
    EXPECT_EQ(copy->interrupt.function, irq.interrupt.function);
    EXPECT_EQ(copy->interrupt.save[SAVE_PCLATU], 1);
    // A copied node holds a record of its own: both nodes free theirs.
    pcodell_t *twin = pcodell_copy(u, i);
    ASSERT_NE(twin->data.pragma, nullptr);
    EXPECT_NE(twin->data.pragma, i->data.pragma);
    EXPECT_EQ(std::memcmp(twin->data.pragma, i->data.pragma, sizeof(pragma_t)), 0);
    pcodellFreeTree(i);
    // Read after the first node was freed, so a shared record would be a use after free here.
    EXPECT_EQ(reinterpret_cast<const pragma_t *>(twin->data.pragma)->line, 7);
    pcodellFreeTree(twin);
    EXPECT_EQ(get_error_count(u.diag), errors);
}

// The node takes its position from the first item (8, "inc.h") and not from the arguments (12,
// "main.c"). It keeps a pointer to the caller's items, which must therefore outlive it.
TEST_F(LlRecords, AssemblyBlockStandsWhereItStarts)
{
    asm_item_t second{};
    second.line = 9;
    asm_item_t first{};
    first.kind = INST_HINST;
    first.line = 8;
    first.file = "inc.h";
    first.next = &second;
    pcodell_t *p = ll_assembly(u, &first, 12, "main.c");
    EXPECT_EQ(p->opcode, I_ASM);
    EXPECT_EQ(p->data.asm_items, &first);
    EXPECT_EQ(p->line, 8);
    EXPECT_STREQ(p->file, "inc.h");
    EXPECT_EQ(p->left, nullptr);
}

} // namespace
