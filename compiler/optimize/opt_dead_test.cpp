// Dead code: what nothing essential depends on goes; what the caller may
// read, volatile accesses, calls, branches, returns, pointer stores and
// instructions that act by themselves stay, with everything they read.
#include "opt_dfa.h"

#include <gtest/gtest.h>

#include <functional>

#include "opt_testutil.h"
#include "regsym.h"
#include "sym.h"
#include "sym_testutil.h"
#include "type.h"

namespace opt_dead_tests {

using opttest::code_t;
using opttest::function_symbol;
using opttest::text;

namespace {

// An instruction without operands.
inst_t *s_bare(int opcode)
{
    inst_t *ins = inst_create();
    ins->opcode = opcode;
    return ins;
}

class OptDead : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
        v->data.var.type->is_volatile = 1;
        tmp->data.var.sclass = SC_STATIC;
        tmp->data.var.is_temp = 1;
        st->data.var.sclass = SC_STATIC;
        x->data.var.linkage = EXTERNAL_LINKAGE;
        y->data.var.linkage = EXTERNAL_LINKAGE;
        // f returns char, p returns nothing.
        f->data.var.type = s_function_type(BT_CHAR);
        p->data.var.type = s_function_type(BT_VOID);
    }

    type_t *s_function_type(int base)
    {
        type_t *ret = type_create(u);
        ret->type = BASIC_TYPE;
        ret->data.basic.base = base;
        type_t *fn = type_create(u);
        fn->type = FUNCTION_TYPE;
        fn->next = ret;
        return fn;
    }

    // The function through the data flow and dead code; what is left.
    std::string dead(symbol_t *fn, const std::function<void(code_t &)> &body, int *changed = nullptr)
    {
        code_t c;
        c.function(fn, body);
        int result = opttest::on_blocks(
            u, c.head, [&](basic_block_t *entry) { return opt_data_flow_and_dead_code(u, fn, entry); });
        if (changed != nullptr)
            *changed = result;
        return text(u_, c.head);
    }

    symbol_t *f = function_symbol(u_, "f");
    symbol_t *p = function_symbol(u_, "p");
    symbol_t *g = function_symbol(u_, "g");
    symbol_t *L = opttest::label_symbol(u_, "L");
    symbol_t *x = objtest::make_symbol(u_, "x", NEAR_RANGE);
    symbol_t *y = objtest::make_symbol(u_, "y", NEAR_RANGE);
    symbol_t *v = objtest::make_symbol(u_, "v", NEAR_RANGE);
    symbol_t *tmp = objtest::make_symbol(u_, "__tmp_3", NEAR_RANGE);
    symbol_t *st = objtest::make_symbol(u_, "st", NEAR_RANGE);
};

struct case_t {
    const char *name;
    bool returns_char; // f, else the void p
    std::function<void(code_t &)> body; // inside {fn ... RETURN }fn
    const char *expected;
};

void movff(code_t &c, symbol_t *src, symbol_t *dst)
{
    c.inst(izx_MOVFF(src, 0));
    c.inst(izx_MOVFF2(src, 0, dst, 0));
}

} // namespace

TEST_F(OptDead, WhatNothingEssentialReadsGoes)
{
    const regsyms_t &R = regsyms(u_);
    const case_t cases[] = {
        {"a value into a temporary that nothing reads", false,
         [&](code_t &c) { c.inst(izx_MOVLW(3)); c.inst(izx_MOVWF(tmp, 0)); },
         "{p; return 0; }p"},
        {"the same value into a global", false,
         [&](code_t &c) { c.inst(izx_MOVLW(3)); c.inst(izx_MOVWF(x, 0)); },
         "{p; movlw 3; movwf x, 0; return 0; }p"},
        {"a static variable is left for the next call", false,
         [&](code_t &c) { c.inst(izx_MOVLW(3)); c.inst(izx_MOVWF(st, 0)); },
         "{p; movlw 3; movwf st, 0; return 0; }p"},
        {"the last W of a function returning char", true,
         [&](code_t &c) { c.inst(izx_MOVLW(1)); c.inst(izx_MOVLW(2)); },
         "{f; movlw 2; return 0; }f"},
        {"W of a void function", false, [&](code_t &c) { c.inst(izx_MOVLW(2)); },
         "{p; return 0; }p"},
        {"flags that nothing tests", false,
         [&](code_t &c) {
             c.inst(izx_opWF(INST_MOVF, x, 0, 1));
             c.inst(izx_opWF(INST_INCF, tmp, 0, 0));
         },
         "{p; return 0; }p"},
        {"a store overwritten before anything reads it", false,
         [&](code_t &c) {
             c.inst(izx_MOVLW(1));
             c.inst(izx_MOVWF(x, 0));
             c.inst(izx_MOVLW(2));
             c.inst(izx_MOVWF(x, 0));
         },
         "{p; movlw 2; movwf x, 0; return 0; }p"},
        {"a copy into a temporary goes with its second word", false,
         [&](code_t &c) { movff(c, x, tmp); },
         "{p; return 0; }p"},
        {"what a kept store reads stays, through a temporary", false,
         [&](code_t &c) {
             movff(c, x, tmp);
             c.inst(izx_opWF(INST_MOVF, tmp, 0, 0));
             c.inst(izx_MOVWF(y, 0));
         },
         "{p; movff x; word2 __tmp_3; movf __tmp_3, 0, 0; movwf y, 0; return 0; }p"},
        {"stores to a volatile byte", false,
         [&](code_t &c) { c.inst(izx_MOVWF(v, 0)); c.inst(izx_MOVWF(v, 0)); },
         "{p; movwf v, 0; movwf v, 0; return 0; }p"},
        {"a read of a volatile byte whose value nothing uses", false,
         [&](code_t &c) { c.inst(izx_opWF(INST_MOVF, v, 0, 0)); },
         "{p; movf v, 0, 0; return 0; }p"},
        {"a read through FSR0 whose value nothing uses", false,
         [&](code_t &c) { c.inst(izx_opWF(INST_MOVF, R.INDF0sym, 0, 0)); },
         "{p; movf INDF0, 0, 0; return 0; }p"},
        {"stores through pointers and into the frame", false,
         [&](code_t &c) {
             c.inst(izx_MOVLW(1));
             c.inst(izx_MOVWF(R.INDF0sym, 0));
             c.inst(izx_MOVWF_idx(2));
         },
         "{p; movlw 1; movwf INDF0, 0; movwf 2, 0; return 0; }p"},
        {"CLRWDT acts by itself", false,
         [&](code_t &c) { c.inst(s_bare(INST_CLRWDT)); },
         "{p; clrwdt; return 0; }p"},
        {"NOP goes", false, [&](code_t &c) { c.nops(2); }, "{p; return 0; }p"},
        {"a call reads W and keeps what it reads", false,
         [&](code_t &c) {
             c.inst(izx_MOVLW(7));
             c.inst(izx_MOVWF(tmp, 1));
             c.call(g);
             c.inst(izx_MOVLW(8));
         },
         "{p; movlw 7; movwf __tmp_3 + 1, 0; call g, 0; word2 g; return 0; }p"},
        {"a bank selection that nothing banked needs", false,
         [&](code_t &c) {
             c.inst(izx_MOVLB(1));
             c.inst(izx_MOVLW(7));
             c.inst(izx_MOVWF(x, 0));
         },
         "{p; movlw 7; movwf x, 0; return 0; }p"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(dead(k.returns_char ? f : p, k.body), k.expected);
    }
}

TEST_F(OptDead, FlagsAndWAcrossBranches)
{
    // The branch tests the flags of the ADDWF; W reaches the store after
    // the join from both sides.
    int changed = 0;
    std::string out = dead(
        p,
        [&](code_t &c) {
            c.inst(izx_opWF(INST_MOVF, x, 0, 0));
            c.inst(izx_ADDLW(1));
            c.bz(L);
            c.inst(izx_MOVLW(4));
            c.inst(izx_ADDLW(2)); // its flags: nothing tests them
            c.label(L);
            c.inst(izx_MOVWF(y, 0));
            c.inst(izx_opWF(INST_INCF, tmp, 0, 1));
        },
        &changed);
    EXPECT_EQ(out, "{p; movf x, 0, 0; addlw 1; BZ L1; movlw 4; addlw 2; L1:; movwf y, 0; return 0; }p");
    EXPECT_EQ(changed, 1);

    // A loop whose counter nothing reads after it: the loop stays, for its
    // branch tests the counter's flags.
    out = dead(p, [&](code_t &c) {
        c.inst(izx_MOVLW(3));
        c.inst(izx_MOVWF(tmp, 0));
        c.label(L);
        c.inst(izx_opWF(INST_DECF, tmp, 0, 1));
        c.add(objBNZSymbol(L, 1, opttest::FILE_NAME));
    });
    EXPECT_EQ(out, "{p; movlw 3; movwf __tmp_3, 0; L1:; decf __tmp_3, 1, 0; BNZ L1; return 0; }p");
}

TEST_F(OptDead, AcrossCalls)
{
    // The flags before the call reach the branch after it, the W before
    // it the function's result: both stay.
    std::string out = dead(f, [&](code_t &c) {
        c.inst(izx_opWF(INST_MOVF, x, 0, 0));
        c.call(g);
        c.bz(L);
        c.inst(izx_MOVWF(y, 0));
        c.label(L);
    });
    EXPECT_EQ(out, "{f; movf x, 0, 0; call g, 0; word2 g; BZ L1; movwf y, 0; L1:; return 0; }f");
}

TEST_F(OptDead, EachCallKeepsWhatReachesIt)
{
    // In one block: each call keeps the last store to the temporary and
    // the last W before it; what is overwritten before the next call, and
    // what follows the last, goes.
    std::string out = dead(p, [&](code_t &c) {
        c.inst(izx_MOVLW(1));
        c.inst(izx_MOVWF(tmp, 0));
        c.call(g);
        c.inst(izx_MOVLW(2));
        c.inst(izx_MOVWF(tmp, 0));
        c.inst(izx_MOVLW(3));
        c.inst(izx_MOVWF(tmp, 0));
        c.call(g);
        c.inst(izx_MOVLW(4));
        c.inst(izx_MOVWF(tmp, 0));
    });
    EXPECT_EQ(out, "{p; movlw 1; movwf __tmp_3, 0; call g, 0; word2 g; movlw 3; movwf __tmp_3, 0; "
                   "call g, 0; word2 g; return 0; }p");

    // Across blocks: the stores of both arms reach the call after the
    // join; the one the first arm overwrites does not.
    out = dead(p, [&](code_t &c) {
        c.inst(izx_MOVLW(7));
        c.inst(izx_MOVWF(tmp, 0));
        c.inst(izx_MOVLW(5));
        c.inst(izx_MOVWF(tmp, 0));
        c.inst(izx_opWF(INST_MOVF, x, 0, 0));
        c.bz(L);
        c.inst(izx_MOVLW(6));
        c.inst(izx_MOVWF(tmp, 0));
        c.label(L);
        c.call(g);
    });
    EXPECT_EQ(out, "{p; movlw 5; movwf __tmp_3, 0; movf x, 0, 0; BZ L1; movlw 6; movwf __tmp_3, 0; "
                   "L1:; call g, 0; word2 g; return 0; }p");
}

TEST_F(OptDead, ABlockWhoseEveryInstructionGoes)
{
    // The arm between the branch and its target stores only into a
    // temporary: the block goes and the branch goes on to what followed it.
    std::string out = dead(p, [&](code_t &c) {
        c.inst(izx_opWF(INST_MOVF, x, 0, 0));
        c.bz(L);
        c.inst(izx_MOVLW(5));
        c.inst(izx_MOVWF(tmp, 0));
        c.label(L);
        c.inst(izx_MOVLW(2));
        c.inst(izx_MOVWF(y, 0));
    });
    EXPECT_EQ(out, "{p; movf x, 0, 0; BZ L1; L1:; movlw 2; movwf y, 0; return 0; }p");
}

TEST_F(OptDead, NothingToRemoveReportsNoChange)
{
    int changed = 1;
    EXPECT_EQ(dead(p, [&](code_t &c) { c.inst(izx_MOVWF(x, 0)); }, &changed),
              "{p; movwf x, 0; return 0; }p");
    EXPECT_EQ(changed, 0);
}

TEST_F(OptDead, ARunAfterAnEarlierOneSeesEveryChange)
{
    const regsyms_t &R = regsyms(u_);
    // A function that comes back from an earlier run, as that run left it
    // or changed in one place, loses what a run on fresh storage takes out
    // of it.
    struct nodes_t {
        ocode_t *store, *add, *copy, *test;
    };
    const auto body = [&](code_t &c, nodes_t &n) {
        c.inst(izx_MOVLW(1));
        n.add = c.inst(izx_ADDLW(2));
        n.store = c.inst(izx_MOVWF(x, 0));
        n.copy = c.inst(izx_MOVFF(y, 0));
        c.inst(izx_MOVFF2(y, 0, st, 0));
        c.inst(izx_opWF(INST_MOVF, y, 0, 1)); // its Z goes to the test
        c.inst(izx_BSF(R.STATUSsym, 0, 0));     // its C goes
        n.test = c.add(objBTFBSSymbol(R.STATUSsym, 0, 0, DFA_FLAG_Z, L, 1, opttest::FILE_NAME));
        c.inst(izx_MOVLW(3));
        c.inst(izx_MOVWF(st, 0));
        c.inst(izx_MOVLW(4)); // the result of f
        c.label(L);
    };
    // Splices a new instruction in after the node.
    const auto insert_after = [](ocode_t *at, inst_t *ins) {
        ocode_t *n = objInst(ins, 1, opttest::FILE_NAME);
        n->prev = at;
        n->next = at->next;
        at->next->prev = n;
        at->next = n;
    };
    struct case_t {
        const char *name;
        std::function<void(nodes_t &)> change;
        bool again_as_p; // the second run's function returns nothing
    };
    const case_t cases[] = {
        {"unchanged", [](nodes_t &) {}, false},
        {"a file operand changed in place",
         [&](nodes_t &n) { n.store->data.inst.ins->operand[0].data.symbol.sym = tmp; }, false},
        {"an opcode changed in place",
         [](nodes_t &n) { n.add->data.inst.ins->opcode = INST_MOVLW; }, false},
        {"a second word's destination changed",
         [&](nodes_t &n) { n.copy->next->data.inst.ins->operand[0].data.symbol.sym = tmp; }, false},
        {"the tested bit changed", [](nodes_t &n) { n.test->data.branch.data.bit = DFA_FLAG_C; },
         false},
        {"an instruction added", [&](nodes_t &n) { insert_after(n.add, izx_MOVLW(9)); }, false},
        {"the function's result changed", [](nodes_t &) {}, true},
    };
    const auto run = [this](symbol_t *fn, code_t &c) {
        return opttest::on_blocks(
            u, c.head, [&](basic_block_t *entry) { return opt_data_flow_and_dead_code(u, fn, entry); });
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        symbol_t *again = k.again_as_p ? p : f;
        // The second run over what the first left.
        code_t kept;
        nodes_t kn{};
        kept.function(f, [&](code_t &c) { body(c, kn); });
        run(f, kept);
        k.change(kn);
        const int kept_changed = run(again, kept);
        // The same two runs, each on fresh storage.
        code_t fresh;
        nodes_t fn{};
        fresh.function(f, [&](code_t &c) { body(c, fn); });
        opt_release_data_flow(u);
        run(f, fresh);
        k.change(fn);
        opt_release_data_flow(u);
        const int fresh_changed = run(again, fresh);
        EXPECT_EQ(text(u_, kept.head), text(u_, fresh.head)) << "{" << text(u_, fresh.head);
        EXPECT_EQ(kept_changed, fresh_changed);
        // Each change takes out more than the unchanged function loses.
        EXPECT_EQ(fresh_changed, std::string(k.name) != "unchanged");
    }
}

} // namespace opt_dead_tests
