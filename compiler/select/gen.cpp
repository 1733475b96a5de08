// The code-generation driver: walks the statement list, labels and reduces
// every statement tree, wraps each function's body in its entry and exit
// code, and appends each function to its code section's list.
#include "gen.h"
#include "select_state.h"
#include "unit.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "brg.h"
#include "diag.h"
#include "gen_interrupt.h"
#include "kdproc.h"
#include "obj.h"
#include "options.h"
#include "ozx.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "sym.h"
#include "tmp.h"
#include "walk_stack.h"

namespace {

const char kDefaultTmpdata[] = ".tmpdata";

// The labeler's records of a reduced tree are not read again: freed at
// once, so that they do not pile up over the unit. The left kids wait on a
// stack of the walk's own.
void s_free_label_states(unit_t &u, pcodell_t *tree)
{
    walk_stack_t<pcodell_t *, 32> pending;
    pending.push(tree);
    while (!pending.empty()) {
        for (pcodell_t *node = pending.pop(); node != nullptr; node = node->right) {
            brg_free_state(u, node->state);
            node->state = nullptr;
            if (node->left != nullptr)
                pending.push(node->left);
        }
    }
}

// Labels and reduces one statement tree; returns its code, taken from the
// bottom frame (which is left empty for the next statement).
ocode_t *s_reduce_statement(unit_t &u, pcodell_t *tree)
{
    brg::_label(u, tree);
    sReduce(u, tree, BRG_GOAL_STMT);
    s_free_label_states(u, tree);
    attrib_t *bottom = reduce_state(u).stack;
    if (bottom == nullptr)
        return nullptr;
    ocode_t *code = bottom->ilist;
    bottom->ilist = nullptr;
    return code;
}

struct driver_state_t {
    section_t *code_section;
    std::string tmpdata_name;
    // The last node of each code section's list, so that appending a
    // function does not walk the functions before it.
    std::unordered_map<const section_t *, ocode_t *> code_last;
};

// A section statement: a code section becomes current for the functions
// that follow, a tmpdata section gives its name to the temporaries of the
// functions that follow; other kinds change nothing here.
void s_section_statement(driver_state_t &st, const pcodell_t *tree)
{
    const section_t *scn = tree->section;
    if (scn == nullptr)
        return;
    if (scn->kind == SCN_CODE)
        st.code_section = const_cast<section_t *>(scn);
    else if (scn->kind == SCN_TMPDATA && scn->name != nullptr)
        st.tmpdata_name = scn->name;
}

void s_append_to_section(driver_state_t &st, section_t *scn, ocode_t *code)
{
    if (code == nullptr)
        return;
    ocode_t *&last = st.code_last[scn];
    if (last == nullptr || last->next != nullptr)
        last = objLast(scn->code);
    last = objAppendAfter(last, code);
    if (scn->code == nullptr)
        scn->code = code;
}

// Compiles the function that begins at `stmt` (its I_BFUNCT); returns its
// I_EFUNCT statement.
stmt_t *s_function(unit_t &u, driver_state_t &st, stmt_t *stmt)
{
    stmt_t *const first = stmt;
    pcodell_t *begin = stmt->tree;
    symbol_t *func = begin->func().sym;
    KV_ASSERT(func != nullptr);
    section_t *scn = st.code_section;
    KV_ASSERT(scn != nullptr && scn->name != nullptr);

    func->data.var.is_defined = 1;
    func->data.var.has_section = 1;
    std::free(func->data.var.section_name);
    func->data.var.section_name = strdup(scn->name);

    // The block opened here is closed at the end under the same decision,
    // even when a pragma inside the body changes the current name.
    interrupt_record_t *irq = func->data.var.interrupt;
    const bool pragma_block = irq == nullptr && st.tmpdata_name != kDefaultTmpdata;
    const std::string pragma_name = st.tmpdata_name;
    if (irq != nullptr)
        tmp_enter_int(u);
    else if (pragma_block)
        tmp_enter_pragmatmp(u);

    const long begin_line = begin->line;
    const char *begin_file = begin->file;
    s_append_to_section(st, scn, s_reduce_statement(u, begin));

    ocode_t *body = nullptr, *body_last = nullptr;
    stmt = stmt->next;
    for (; stmt != nullptr && stmt->tree != nullptr && stmt->tree->opcode != I_EFUNCT; stmt = stmt->next) {
        if (stmt->tree->opcode == I_SECTION) {
            s_section_statement(st, stmt->tree);
            continue;
        }
        ocode_t *code = s_reduce_statement(u, stmt->tree);
        // A reduced statement's tree is needed no more: freeing it here
        // keeps one function's trees alive, not the whole unit's.
        pcodellFreeTree(stmt->tree);
        stmt->tree = nullptr;
        if (code == nullptr)
            continue;
        body_last = objAppendAfter(body_last, code);
        if (body == nullptr)
            body = code;
    }
    KV_ASSERT(stmt != nullptr && stmt->tree != nullptr);
    pcodell_t *end = stmt->tree;
    KV_ASSERT(((pcodell_t*)stmt->tree)->opcode == I_EFUNCT);

    s_append_to_section(st, scn, ozxProcessFunction(u, body, end->func().stack_size, end->func().param_size,
                                                func, begin_line, begin_file, end->line, end->file));
    s_append_to_section(st, scn, s_reduce_statement(u, end));
    for (stmt_t *bracket : {first, stmt}) {
        pcodellFreeTree(bracket->tree);
        bracket->tree = nullptr;
    }

    if (irq != nullptr)
        tmp_exit_int(u, irq->tmp_section_name);
    else if (pragma_block)
        tmp_exit_pragmatmp(u, pragma_name.c_str());
    return stmt;
}

} // namespace

void gen_init(unit_t &u)
{
    genInitSymbols(u);
}

void genInit(unit_t &u)
{
    KV_ASSERT(getInstSet(u.device) == KD_FAMILY_RUSK);
    gen_init(u);
}

void generate_code(unit_t &u, stmt_t *list)
{
    driver_state_t st{sym_get_default_code_section(u), kDefaultTmpdata, {}};
    tmp_enter_main(u);
    for (stmt_t *stmt = list; stmt != nullptr; stmt = stmt->next) {
        pcodell_t *tree = stmt->tree;
        if (tree == nullptr)
            continue;
        if (tree->opcode == I_BFUNCT) {
            stmt = s_function(u, st, stmt);
            continue;
        }
        if (tree->opcode == I_SECTION) {
            s_section_statement(st, tree);
        } else {
            ocode_t *code = s_reduce_statement(u, tree);
            if (code != nullptr)
                _assert("reduce.stack[0].ilist == NULL", __FILE__, __LINE__);
        }
        // A statement outside the functions is done with as well.
        pcodellFreeTree(tree);
        stmt->tree = nullptr;
    }
    tmp_exit_main(u);
    // What the reductions kept from statement to statement is let go: the
    // passes after generation have no use for it.
    reduce_free_stack(u);
    tmp_free_work(u);
    brg_free_spare_states(u);
}

void genTranslate(unit_t &u, stmt_t *list)
{
    generate_code(u, list);
}

void genFree(unit_t &u)
{
    (void)u;
}
