// Intermediate trees: operator codes, nodes, statement lists, predicates,
// lvalue marking and the dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "pcodell.h"
#include "sym.h"
#include "trn_unit_testutil.h"
#include "type_testutil.h"

namespace {

using PcodellNodes = TrnUnitTest;
using PcodellPredicates = TrnUnitTest;
using PcodellStatements = TrnUnitTest;
using PcodellDump = TrnUnitTest;
using PcodellLvalue = TrnUnitTest;

// Walks the name table from I_NOP to its null-name terminator, with n serving both as row count
// and as the expected offset from 100. A missing, repeated or reordered row therefore fails at the
// first code that is off, and later rows keep failing by the same shift.
TEST(PcodellOpcodes, NumberedWithoutGaps)
{
    std::set<std::string> names;
    int n = 0;
    for (const opcodename_t *o = opcodenames; o->name != nullptr; o++, n++) {
        EXPECT_EQ(o->code, 100 + n) << o->name;
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate name shows up.
        EXPECT_TRUE(names.insert(o->name).second) << o->name;
    }
    // Codes 100 to 378 inclusive make 378 - 100 + 1 = 279 rows.
    EXPECT_EQ(n, 279);
    // Apart from I_NOP, the cases give codes as plain numbers. The enum is generated from the
    // operator table and would move along with an inserted row, so comparing against enum names
    // could not reveal a renumbering.
    struct Case {
        int code;
        const char *name;
    };
    // Family boundaries.
    const Case cases[] = {
        {I_NOP, "I_NOP"},           {101, "I_PREINC8RAM"},     {120, "I_PSTDECFRAM"},
        {121, "I_PREINC8ROM"},      {140, "I_PSTDECFROM"},     {141, "I_cop8"},
        {145, "I_ADDF"},            {146, "I_cop8A"},          {150, "I_ADDFA"},
        {151, "I_SUB8"},            {178, "I_MOD32U"},         {181, "I_DIVF"},
        {182, "I_SUB8A"},           {183, "I_MUL8AS"},         {212, "I_DIVFA"},
        {213, "I_MOV8"},            {217, "I_MOVX"},           {218, "I_COND"},
        {224, "I_CONDSEP"},         {225, "I_IDROM16"},        {229, "I_IDSTK"},
        {230, "I_IND8RAM8"},        {234, "I_INDXRAM8"},       {249, "I_INDXROM24"},
        {250, "I_BITFROM16"},       {257, "I_MEMBERROM24"},    {258, "I_SHR8"},
        {273, "I_SHL32A"},          {277, "I_COM32"},          {282, "I_EQF"},
        {291, "I_GTF"},             {300, "I_LTF"},            {305, "I_TSTF"},
        {308, "I_LNOT"},            {309, "I_JMP"},            {315, "I_CALLX"},
        {319, "I_SWITCH32"},        {320, "I_ARGNOP"},         {325, "I_ARGX"},
        {326, "I_C8TO16S"},         {337, "I_C24TO32U"},       {338, "I_C8UTOF"},
        {345, "I_C32STOF"},         {349, "I_CFTO32"},         {355, "I_C32TO24"},
        {356, "I_CNST8"},           {360, "I_CNSTF"},          {361, "I_INITX"},
        {362, "I_RIGHT"},           {363, "I_LEFT"},           {367, "I_GOTO"},
        {373, "I_RETX"},            {375, "I_ENUM_LABEL"},     {378, "I_SECTION"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(pcodell_get_opcode_name(c.code), c.name) << c.code;
    // One below the first code, one above the last, and a negative value: a lookup that subtracts
    // 100 without a range check would index outside the table for these.
    EXPECT_EQ(pcodell_get_opcode_name(99), nullptr);
    EXPECT_EQ(pcodell_get_opcode_name(379), nullptr);
    EXPECT_EQ(pcodell_get_opcode_name(-5), nullptr);
}

// The columns of the operator table: width, memory space, sign, the
// assigning form and a conversion's source.
TEST(PcodellOpcodes, ColumnsDescribeTheOperator)
{
    // Field order follows the order of the queries below, with the result size in bytes first and
    // the conversion source size last.
    struct Case {
        int code;
        int bytes, width, space, sign, compound, from_bytes;
    };
    const int N = PCODELL_NOSIGN, S = PCODELL_SIGNED, U = PCODELL_UNSIGNED, NS = PCODELL_NOSPACE;
    // The digits in a name do not always give a width: in I_IDRAM8 and I_BITFRAM16 they belong to
    // the memory space, so the width is W0 and the size 0. For conversions the two sizes differ:
    // I_C24STOF yields a 4-byte float from a 3-byte source. A float and a 32-bit integer both
    // count 4 bytes, so I_CFTO16 and I_C32TO8 share a source size of 4.
    const Case cases[] = {
        {I_PREINC16RAM, 2, PCODELL_W16, PCODELL_RAM, N, 0, 0},
        {I_PSTDECFROM, 4, PCODELL_WF, PCODELL_ROM, N, 0, 0},
        {I_cop24, 3, PCODELL_W24, NS, N, 0, 0},
        {I_cop8A, 1, PCODELL_W8, NS, N, 1, 0},
        {I_ADDFA, 4, PCODELL_WF, NS, N, 1, 0},
        {I_MUL16S, 2, PCODELL_W16, NS, S, 0, 0},
        {I_DIV32AU, 4, PCODELL_W32, NS, U, 1, 0},
        {I_SUBF, 4, PCODELL_WF, NS, N, 0, 0},
        {I_MOVX, 0, PCODELL_WX, NS, N, 0, 0},
        {I_COND8, 1, PCODELL_W8, NS, N, 0, 0},
        {I_IDRAM8, 0, PCODELL_W0, PCODELL_RAM8, N, 0, 0},
        {I_IDSTK, 0, PCODELL_W0, PCODELL_STK, N, 0, 0},
        {I_IND32ROM24, 4, PCODELL_W32, PCODELL_ROM24, N, 0, 0},
        {I_INDXRAM16, 0, PCODELL_WX, PCODELL_RAM16, N, 0, 0},
        {I_BITFRAM16, 0, PCODELL_W0, PCODELL_RAM16, N, 0, 0},
        {I_MEMBERROM16, 0, PCODELL_W0, PCODELL_ROM16, N, 0, 0},
        {I_SHR24A, 3, PCODELL_W24, NS, N, 1, 0},
        {I_GT16S, 2, PCODELL_W16, NS, S, 0, 0},
        {I_LT32U, 4, PCODELL_W32, NS, U, 0, 0},
        {I_EQF, 4, PCODELL_WF, NS, N, 0, 0},
        {I_CALL16, 2, PCODELL_W16, NS, N, 0, 0},
        {I_ARGX, 0, PCODELL_WX, NS, N, 0, 0},
        {I_C8TO24S, 3, PCODELL_W24, NS, S, 0, 1},
        {I_C16TO32U, 4, PCODELL_W32, NS, U, 0, 2},
        {I_C24STOF, 4, PCODELL_WF, NS, S, 0, 3},
        {I_CFTO16, 2, PCODELL_W16, NS, N, 0, 4},
        {I_C32TO8, 1, PCODELL_W8, NS, N, 0, 4},
        {I_CNST24, 3, PCODELL_W24, NS, N, 0, 0},
        {I_RET32, 4, PCODELL_W32, NS, N, 0, 0},
        {I_LAND, 0, PCODELL_W0, NS, N, 0, 0},
        {I_SECTION, 0, PCODELL_W0, NS, N, 0, 0},
    };
    // The trace puts the operator's name on a failure from the checks below, which otherwise would
    // show just the differing numbers.
    for (const Case &c : cases) {
        SCOPED_TRACE(pcodell_get_opcode_name(c.code));
        // ASSERT rather than EXPECT, because the next check dereferences the row; a null here ends
        // the test instead of crashing it.
        ASSERT_NE(pcodell_op_info(c.code), nullptr);
        // The row repeats its own code, so this catches a lookup that lands on a neighbouring row.
        EXPECT_EQ(pcodell_op_info(c.code)->code, c.code);
        EXPECT_EQ(pcodell_op_bytes(c.code), c.bytes);
        EXPECT_EQ(pcodell_op_width(c.code), c.width);
        EXPECT_EQ(pcodell_op_space(c.code), c.space);
        EXPECT_EQ(pcodell_op_sign(c.code), c.sign);
        EXPECT_EQ(pcodell_op_is_compound(c.code), c.compound);
        EXPECT_EQ(pcodell_op_from_bytes(c.code), c.from_bytes);
    }
    // Outside the table every query answers "nothing".
    for (int code : {0, 99, 379}) {
        // The other queries must cope with this null row and fall back to 0 or NOSPACE.
        EXPECT_EQ(pcodell_op_info(code), nullptr);
        EXPECT_EQ(pcodell_op_bytes(code), 0);
        EXPECT_EQ(pcodell_op_space(code), PCODELL_NOSPACE);
        EXPECT_EQ(pcodell_op_is_compound(code), 0);
    }
    // pcodell_space_is_rom takes a space, not an operator code, hence the nested call. The cases
    // cover a sized space (ROM16) and the plain ROM of the increments, then a RAM space and the
    // stack, which must both give 0.
    EXPECT_EQ(pcodell_space_is_rom(pcodell_op_space(I_IND8ROM16)), 1);
    EXPECT_EQ(pcodell_space_is_rom(pcodell_op_space(I_PREINC8ROM)), 1);
    EXPECT_EQ(pcodell_space_is_rom(pcodell_op_space(I_IND8RAM16)), 0);
    EXPECT_EQ(pcodell_space_is_rom(pcodell_op_space(I_IDSTK)), 0);
}

// The family column: the forms of one operation, whatever their width,
// space, sign or assigning form, share a family; the table is a constant.
TEST(PcodellOps, FamiliesGroupTheFormsOfOneOperation)
{
    // Evaluated during the build, so it also requires that pcodell_op_family and its table stay
    // constexpr. Turning either into a run-time lookup breaks compilation here.
    static_assert(pcodell_op_family(I_SHL16A) == PCODELL_FAM_SHL, "known when the compiler is built");
    // I_ADDF and I_ADDFA belong to the COP family together with I_cop8, although
    // is_pcodell_commutativeOperator rejects them. Code that switches on the family must therefore
    // expect float additions under COP. Conversions share the single family CONV whichever way
    // they go.
    const struct {
        int code, family;
    } cases[] = {
        {I_PREINC8RAM, PCODELL_FAM_PREINC}, {I_PREINCFROM, PCODELL_FAM_PREINC},
        {I_PSTDEC32RAM, PCODELL_FAM_PSTDEC}, {I_cop8, PCODELL_FAM_COP},
        {I_ADDF, PCODELL_FAM_COP},           {I_ADDFA, PCODELL_FAM_COP},
        {I_SUB24A, PCODELL_FAM_SUB},         {I_MUL8U, PCODELL_FAM_MUL},
        {I_MULFA, PCODELL_FAM_MUL},          {I_DIV32AS, PCODELL_FAM_DIV},
        {I_MOD16U, PCODELL_FAM_MOD},         {I_MOVX, PCODELL_FAM_MOV},
        {I_COND, PCODELL_FAM_COND},          {I_CONDSEP, PCODELL_FAM_CONDSEP},
        {I_IDSTK, PCODELL_FAM_ID},           {I_INDXROM24, PCODELL_FAM_IND},
        {I_BITFROM16, PCODELL_FAM_BITF},     {I_MEMBERRAM8, PCODELL_FAM_MEMBER},
        {I_SHR8, PCODELL_FAM_SHR},           {I_SHL32A, PCODELL_FAM_SHL},
        {I_EQF, PCODELL_FAM_EQ},             {I_GT24U, PCODELL_FAM_GT},
        {I_LT8S, PCODELL_FAM_LT},            {I_TSTF, PCODELL_FAM_TST},
        {I_CALLX, PCODELL_FAM_CALL},         {I_ARGNOP, PCODELL_FAM_ARG},
        {I_C8TO16S, PCODELL_FAM_CONV},       {I_CFTO8, PCODELL_FAM_CONV},
        {I_C32TO24, PCODELL_FAM_CONV},       {I_CNSTF, PCODELL_FAM_CNST},
        {I_RETX, PCODELL_FAM_RET},           {I_NOP, PCODELL_FAM_NOP},
        {I_SECTION, PCODELL_FAM_SECTION},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pcodell_op_family(c.code), c.family) << pcodell_get_opcode_name(c.code);
    // NONE is a separate value from the family NOP, which belongs to the valid code 100.
    for (int code : {0, 99, 379})
        EXPECT_EQ(pcodell_op_family(code), PCODELL_FAM_NONE);
}

// The statement and call fields share one place: each operator's nodes
// reach the one field of their kind, and any other use stops.
TEST_F(PcodellNodes, StatementFieldsOnlyOnTheirOperators)
{
    // Both ends are inclusive, and a kind whose operators are not adjacent takes several rows: JMP
    // has three and LABEL two.
    struct Range {
        int member;
        int first, last;
    };
    const Range ranges[] = {
        {PCODELL_MEMBER_FUNC, I_BFUNCT, I_EFUNCT},   {PCODELL_MEMBER_JMP, I_JMP, I_JMP},
        {PCODELL_MEMBER_JMP, I_IF, I_IF},            {PCODELL_MEMBER_JMP, I_RET, I_RETX},
        {PCODELL_MEMBER_LABEL, I_LABEL, I_LABEL},    {PCODELL_MEMBER_LABEL, I_ENUM_LABEL, I_ENUM_LABEL},
        {PCODELL_MEMBER_ASM, I_ASM, I_ASM},          {PCODELL_MEMBER_SWITCH, I_SWITCH8, I_SWITCH32},
        {PCODELL_MEMBER_PRAGMA, I_PRAGMA, I_PRAGMA}, {PCODELL_MEMBER_CALL, I_CALL, I_CALLX},
    };
    // Runs from 0 to 379, so codes below and above the table are covered too. A code in no range
    // must give NONE; I_GOTO is such a case, although it is a jump by name, because
    // member_of_family has no case for its family.
    for (int code = 0; code <= PCODELL_LAST_OPCODE + 1; code++) {
        int want = PCODELL_MEMBER_NONE;
        for (const Range &r : ranges)
            if (code >= r.first && code <= r.last)
                want = r.member;
        EXPECT_EQ(pcodell_op_member(code), want) << code;
    }

    // Pairs a field kind with a function that touches that field. The lambdas capture nothing,
    // which is what lets them convert to a plain function pointer.
    struct Use {
        int member;
        void (*reach)(pcodell_t *);
    };
    // Each entry goes through the non-const accessor, whose assertion on the opcode runs before
    // the store. The pointer fields are set to null, so that a matching node ends up owning
    // nothing extra when it is freed.
    const Use uses[] = {
        {PCODELL_MEMBER_FUNC, [](pcodell_t *p) { p->func().return_size = 2; }},
        {PCODELL_MEMBER_JMP, [](pcodell_t *p) { p->jmp().frame_size = 2; }},
        {PCODELL_MEMBER_LABEL, [](pcodell_t *p) { p->label().sym = nullptr; }},
        {PCODELL_MEMBER_ASM, [](pcodell_t *p) { p->asm_items() = nullptr; }},
        {PCODELL_MEMBER_SWITCH, [](pcodell_t *p) { p->sw() = nullptr; }},
        {PCODELL_MEMBER_PRAGMA, [](pcodell_t *p) { p->pragma() = nullptr; }},
        {PCODELL_MEMBER_CALL, [](pcodell_t *p) { p->call().arg_bytes = 2; }},
    };
    // Each use on the last operator of every range and on an expression;
    // then the read-only accessors.
    for (const Use &use : uses) {
        // Seven uses against ten ranges give 70 pairs. A range matches exactly one use, so 10
        // pairs store normally and 60 must stop.
        for (const Range &r : ranges) {
            pcodell_t *p = pcodell_create(u, r.last, nullptr, nullptr, 1, "t.c");
            // The death check runs its statement in a child process. The node in this process
            // stays untouched, which is why it can still be freed below.
            if (r.member == use.member)
                use.reach(p);
            else
                EXPECT_DEATH(use.reach(p), "Internal compiler error") << r.last << " " << use.member;
            pcodellFreeTree(p);
        }
        // I_cop8 has the kind NONE, so no accessor may accept it.
        pcodell_t *e = pcodell_create(u, I_cop8, nullptr, nullptr, 1, "t.c");
        EXPECT_DEATH(use.reach(e), "Internal compiler error") << use.member;
        pcodellFreeTree(e);
    }
    pcodell_t *ret = pcodell_create(u, I_RET8, nullptr, nullptr, 1, "t.c");
    // The pointer to const selects the const overloads, which carry an assertion of their own. The
    // value written through the mutable accessor must be readable here, since both reach the same
    // storage.
    const pcodell_t *seen = ret;
    ret->jmp().size = 1;
    EXPECT_EQ(seen->jmp().size, 1);
    EXPECT_DEATH(seen->call(), "Internal compiler error");
    EXPECT_DEATH(seen->label(), "Internal compiler error");
    pcodellFreeTree(ret);
}

TEST_F(PcodellNodes, CreateCopyFree)
{
    pcodell_t *l = pcodell_create(u, I_CNST8, nullptr, nullptr, 3, "a.c");
    pcodell_t *r = pcodell_create(u, I_CNST8, nullptr, nullptr, 3, "a.c");
    pcodell_t *root = pcodell_create(u, I_cop8, l, r, 4, "a.c");
    EXPECT_EQ(root->line, 4);
    // Compares the text, not the pointer: the node holds the unit's copy of the name, not the
    // string passed in.
    EXPECT_STREQ(root->file, "a.c");
    EXPECT_EQ(root->left, l);
    EXPECT_EQ(root->right, r);
    // What pcodell_create takes no argument for must start out cleared. Later code relies on it: a
    // null state means the node is not labeled yet.
    EXPECT_EQ(root->type, nullptr);
    EXPECT_EQ(root->state, nullptr);
    EXPECT_EQ(root->data.expr.cnst.value.type, 0);
    EXPECT_EQ(root->data.expr.cnst.value.value.word, 0u);
    EXPECT_EQ(root->data.expr.is_lvalue, 0u);

    // One type object is shared by three nodes, so the checks below can tell that the copy has new
    // nodes at both levels but points to the same type.
    type_t *t = tt_char(u);
    l->type = r->type = root->type = t;
    pcodell_t *c = pcodell_copy(u, root);
    ASSERT_NE(c, root);
    ASSERT_NE(c->left, l);
    ASSERT_NE(c->right, r);
    EXPECT_EQ(c->type, t);
    EXPECT_EQ(c->left->type, t);
    EXPECT_EQ(c->right->type, t);
    EXPECT_EQ(c->opcode, I_cop8);
    // Copying a null tree gives null.
    EXPECT_EQ(pcodell_copy(u, nullptr), nullptr);

    // A labeled tree owns its state blocks.
    root->state = static_cast<brg_state_t *>(std::calloc(1, 64));
    // The right child stays without a state, so freeing meets nodes both with and without one. The
    // copy was made before the blocks were attached, so no block is reachable from two trees and
    // released twice. calloc matches the free() that pcodellFreeTree uses.
    l->state = static_cast<brg_state_t *>(std::calloc(1, 64));
    // The original goes first; freeing the copy afterwards works because the two trees share no
    // nodes.
    pcodellFreeTree(root);
    pcodellFreeTree(c);
    pcodellFreeTree(nullptr);
    EXPECT_EQ(t->data.basic.base, BT_CHAR); // types are not freed with the tree
}

TEST_F(PcodellStatements, AppendInsertFree)
{
    stmt_t *a = stmtCreate(u, pcodell_create(u, I_NOP, nullptr, nullptr, 1, ""));
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->prev, nullptr);
    stmt_t *b = stmtCreate(u, pcodell_create(u, I_NOP, nullptr, nullptr, 2, ""));
    stmt_t *c = stmtCreate(u, pcodell_create(u, I_NOP, nullptr, nullptr, 3, ""));
    // Joins b and c first, so that the next append adds a chain of two statements rather than a
    // single one. The call returns the head of the list it was given.
    stmtAppend(b, c);
    EXPECT_EQ(stmtAppend(a, b), a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(c->next, nullptr);

    // A statement may carry a null tree. Two such statements end up in the list, so stmtFreeList
    // has to accept them.
    stmt_t *x = stmtCreate(u, nullptr);
    // Inserting in the middle changes four links: both of x, the forward link of a and the back
    // link of b.
    stmtInsertAfter(a, x);
    EXPECT_EQ(a->next, x);
    EXPECT_EQ(x->prev, a);
    EXPECT_EQ(x->next, b);
    EXPECT_EQ(b->prev, x);
    stmt_t *y = stmtCreate(u, nullptr);
    // Here the insertion point is the last statement, so there is no follower whose back link
    // needs setting.
    stmtInsertAfter(c, y);
    EXPECT_EQ(c->next, y);
    EXPECT_EQ(y->next, nullptr);
    EXPECT_EQ(y->prev, c);
    EXPECT_DEATH(stmtAppend(nullptr, a), "Internal compiler error");
    // The chain is now a, x, b, c, y, and freeing from its head releases the five statements
    // together.
    stmtFreeList(a);
}

// The line number serves as the statement's identity, so that s_lines can report the order of a
// list as plain numbers.
static stmt_t *s_numbered(unit_t &u, int line)
{
    return stmtCreate(u, pcodell_create(u, I_NOP, nullptr, nullptr, line, ""));
}

// The lines of a list front to back, checked against its back links.
static std::vector<int> s_lines(const stmt_t *list)
{
    std::vector<int> lines;
    const stmt_t *prev = nullptr;
    // The step sets prev before moving s on; the other order would compare a statement's back link
    // with the statement itself. The list must start at its true head, whose back link is null,
    // and each statement needs a tree because its line is read.
    for (const stmt_t *s = list; s != nullptr; prev = s, s = s->next) {
        EXPECT_EQ(s->prev, prev) << "at line " << s->tree->line;
        lines.push_back(s->tree->line);
    }
    return lines;
}

TEST_F(PcodellStatements, AppendKeepsOrderHoweverTheListIsBuilt)
{
    // One statement at a time, as a block's statements are joined.
    stmt_t *list = s_numbered(u, 0);
    // Appends to the head every time, so the remembered tail is used and moved on again and again.
    for (int i = 1; i < 1000; ++i)
        stmtAppend(list, s_numbered(u, i));
    std::vector<int> expect(1000);
    for (int i = 0; i < 1000; ++i)
        expect[i] = i;
    EXPECT_EQ(s_lines(list), expect);
    stmtFreeList(list);

    // Lists joined to lists, a list appended to after it went into another,
    // an append to a statement in the middle, and statements inserted behind
    // the end between appends.
    stmt_t *a = s_numbered(u, 1);
    // The list grows as {1,2} plus {3,4}, after which b sits in the middle of a's chain. Appending
    // 5 through b lengthens that chain behind whatever tail a remembers, so appending 6 through a
    // has to walk on from there to the real end.
    stmtAppend(a, s_numbered(u, 2));
    stmt_t *b = s_numbered(u, 3);
    stmtAppend(b, s_numbered(u, 4));
    stmtAppend(a, b);
    stmtAppend(b, s_numbered(u, 5));
    stmt_t *last = s_numbered(u, 6);
    stmtAppend(a, last);
    // Statement 7 goes in behind 6, the current end, without an append. The next append must step
    // past it, or 8 would overwrite the link to 7.
    stmtInsertAfter(last, s_numbered(u, 7));
    stmtAppend(a, s_numbered(u, 8));
    stmt_t *c = s_numbered(u, 9);
    stmtAppend(c, s_numbered(u, 10));
    // Appending through the middle statement b still adds at the end of the whole chain, so 9 and
    // 10 follow 8 rather than 4.
    stmtAppend(b, c);
    EXPECT_EQ(s_lines(a), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    stmtFreeList(a);
}

pcodell_t *node(unit_t &u, int op, pcodell_t *l = nullptr, pcodell_t *r = nullptr)
{
    return pcodell_create(u, op, l, r, 1, "t.c");
}

TEST_F(PcodellPredicates, Ranges)
{
    struct Case {
        int (*pred)(const pcodell_t *);
        const char *what;
        int lo, hi;
    };
    // Limits are literal codes, inclusive at both ends. The loop below runs from 99 to 379, one
    // code beyond the table on either side.
    const Case cases[] = {
        {isPcodellBitfield, "bit-field", 250, 253},
        {is_pcodell_constant, "constant", 356, 360},
        {isPcodellIdentifier, "identifier", 225, 229},
        {is_identifier, "identifier", 225, 229},
        {isPcodellSimpleAssignment, "assignment", 213, 217},
        {isPcodellNop, "nop", 100, 100},
        {isPcodellIndirection, "indirection", 230, 249},
    };
    for (const Case &c : cases) {
        for (int op = 99; op <= 379; op++) {
            // A cleared node on the stack with just its opcode set is enough, as these predicates
            // classify by operator.
            pcodell_t n{};
            n.opcode = op;
            // The right side is a bool compared with an int, so a predicate must return exactly 1
            // for a match; some other nonzero value would fail.
            EXPECT_EQ(c.pred(&n), op >= c.lo && op <= c.hi) << c.what << " " << op;
        }
        EXPECT_EQ(c.pred(nullptr), 0) << c.what;
    }
    for (int op = 99; op <= 379; op++) {
        pcodell_t n{};
        n.opcode = op;
        // The gaps at 145 and 150 are I_ADDF and I_ADDFA: float addition does not count as
        // commutative here, in either its plain or its assigning form.
        bool cop = (op >= 141 && op <= 144) || (op >= 146 && op <= 149);
        EXPECT_EQ(is_pcodell_commutativeOperator(&n), cop) << op;
        EXPECT_EQ(is_opcode_cast(op), op >= 326 && op <= 355) << op;
    }
}

TEST_F(PcodellPredicates, Zero)
{
    // Sets the constant's own type code and the node's type separately, because isPcodellZero
    // depends on both and the cases below vary them independently.
    auto constant = [this](int op, int32_t code, uint32_t word, type_t *t) {
        pcodell_t *p = node(u, op);
        p->data.expr.cnst.value.type = code;
        p->data.expr.cnst.value.value.word = word;
        p->type = t;
        return p;
    };
    EXPECT_TRUE(isPcodellZero(constant(I_CNST8, CT_SCHAR, 0, tt_char(u))));
    // As a signed char only the low eight bits of 0xFF00 count, and those are 0.
    EXPECT_TRUE(isPcodellZero(constant(I_CNST8, CT_SCHAR, 0xFF00, tt_char(u)))); // read by its code
    EXPECT_FALSE(isPcodellZero(constant(I_CNST8, CT_SCHAR, 1, tt_char(u))));
    EXPECT_TRUE(isPcodellZero(constant(I_CNST16, CT_UINT, 0, tt_int(u, 0))));
    // Negative zero has its sign bit set, so the stored word is not 0. The constant must be
    // compared as a float, not by its bits.
    EXPECT_TRUE(isPcodellZero(constant(I_CNSTF, CT_FLOAT, const_float_bits(-0.0f), tt_float(u))));
    EXPECT_FALSE(isPcodellZero(constant(I_CNSTF, CT_FLOAT, const_float_bits(0.5f), tt_float(u))));
    // A zero value is not enough: with a double, a pointer or no type at all on the node, the
    // answer is false. The null case also shows that the type is checked before it is read.
    EXPECT_FALSE(isPcodellZero(constant(I_CNSTF, CT_FLOAT, 0, tt_basic(u, BT_DOUBLE))));
    EXPECT_FALSE(isPcodellZero(constant(I_CNST16, CT_UINT, 0, tt_pointer(u, tt_int(u)))));
    EXPECT_FALSE(isPcodellZero(constant(I_CNST16, CT_UINT, 0, nullptr)));
    pcodell_t *ident = node(u, I_IDRAM16);
    ident->type = tt_int(u);
    EXPECT_FALSE(isPcodellZero(ident));
}

TEST_F(PcodellLvalue, Marking)
{
    // A plain indirection is an lvalue.
    pcodell_t *ind = node(u, I_IND16RAM16, node(u, I_IDRAM16));
    set_pcodell_lvalue(ind);
    EXPECT_EQ(ind->data.expr.is_lvalue, 1u);

    // A member of a structure reached through an lvalue indirection.
    pcodell_t *st = node(u, I_INDXRAM16, node(u, I_IDRAM16));
    st->data.expr.is_lvalue = 1;
    pcodell_t *m = node(u, I_IND8RAM16, node(u, I_MEMBERRAM16, st));
    // The path goes from m through the member node to st, and m takes over bit 0 of the
    // structure's indirection.
    set_pcodell_lvalue(m);
    EXPECT_EQ(m->data.expr.is_lvalue & 1u, 1u);
    // ... and of a structure that is not one.
    pcodell_t *st2 = node(u, I_INDXRAM16, node(u, I_IDRAM16));
    st2->data.expr.is_lvalue = 0;
    pcodell_t *m2 = node(u, I_IND8RAM16, node(u, I_BITFRAM16, st2));
    // Starts from 1 | 4 = 5. Clearing bit 0 must leave 4, which shows that the flag is changed
    // with a mask and not by assigning the whole field.
    m2->data.expr.is_lvalue = 1 | 4;
    set_pcodell_lvalue(m2);
    EXPECT_EQ(m2->data.expr.is_lvalue, 4u); // other bits are kept

    // Members of returned, assigned, conditional and sequence values.
    for (int op : {I_CALL8, I_CALLX, I_MOVX, I_COND, I_CONDX, I_RIGHT}) {
        pcodell_t *r = node(u, I_IND8RAM16, node(u, I_MEMBERRAM16, node(u, op)));
        // Preset to 1, so that the 0 expected below proves the call cleared the bit; a fresh node
        // would hold 0 anyway.
        r->data.expr.is_lvalue = 1;
        set_pcodell_lvalue(r);
        EXPECT_EQ(r->data.expr.is_lvalue, 0u) << op;
    }
    // Two misuses that must stop: a node that is no indirection, and a member whose structure
    // operand is a bare identifier, neither an indirection nor one of the value-producing
    // operators above.
    EXPECT_DEATH(set_pcodell_lvalue(node(u, I_cop8)), "Internal compiler error");
    EXPECT_DEATH(set_pcodell_lvalue(node(u, I_IND8RAM8, node(u, I_MEMBERRAM8, node(u, I_IDRAM8)))),
                 "Internal compiler error");
}

// A zeroed symbol with only its name filled in, enough for the dump to print a label or an
// identifier.
symbol_t *named(const char *name)
{
    symbol_t *s = static_cast<symbol_t *>(std::calloc(1, sizeof(symbol_t)));
    s->name = strdup(name);
    return s;
}

TEST_F(PcodellDump, Format)
{
    pcodell_t *c8 = node(u, I_CNST8);
    c8->data.expr.cnst.value.type = CT_SCHAR;
    // Printed according to its type code: as a signed char, 0xFE is 254 - 256 = -2.
    c8->data.expr.cnst.value.value.word = 0xFE;
    c8->type = tt_char(u);
    pcodell_t *cf = node(u, I_CNSTF);
    cf->data.expr.cnst.value.type = CT_FLOAT;
    cf->data.expr.cnst.value.value.word = const_float_bits(1.5f);
    cf->type = tt_float(u);
    pcodell_t *id = node(u, I_IDRAM8);
    id->data.expr.var.sym = named("x");
    pcodell_t *add = node(u, I_cop16, id, c8);
    add->data.expr.cop = B_OR;
    add->line = 12;
    pcodell_t *jmp = node(u, I_JMP);
    // Writes the shared field directly, without the opcode check that jmp() makes; the node is an
    // I_JMP, so this is the field it uses.
    jmp->data.jmp.label = named("L1");
    pcodell_t *lab = node(u, I_LABEL);
    lab->data.label.sym = named("L2");
    // Code 379 lies just past the table and has no name, so the dump has to print its error marker
    // instead.
    pcodell_t *bad = node(u, 379);
    pcodell_t *seq = node(u, I_RIGHT, add, node(u, I_LEFT, cf, node(u, I_LEFT, jmp, node(u, I_RIGHT, lab, bad))));

    testing::internal::CaptureStdout();
    // With the default max_depth of -1 nothing is cut off. A parent prints before its children,
    // the left one first, and each level indents by four more spaces.
    pcodell_dbg_dump_tree(seq);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "   1: I_RIGHT\n"
              "  12:     I_cop16(B_OR)\n"
              "   1:         I_IDRAM8(x)\n"
              "   1:         I_CNST8(-2)\n"
              "   1:     I_LEFT\n"
              "   1:         I_CNSTF(1.500000)\n"
              "   1:         I_LEFT\n"
              "   1:             I_JMP(L1)\n"
              "   1:             I_RIGHT\n"
              "   1:                 I_LABEL(L2)\n"
              "   1:                 --ERROR--\n");
    // The depth is back at 0 for the next dump.
    testing::internal::CaptureStdout();
    pcodell_dbg_dump_tree(c8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "   1: I_CNST8(-2)\n");
}

} // namespace
