// The translation driver: opens the module, threads the syntax tree, and
// runs the translation parser over the thread.
#include "trn_driver.h"
#include "unit.h"

#include "diag.h"
#include "options.h"
#include "pcodell.h"
#include "position.h"
#include "sym.h"
#include "trn_expr.h"
#include "trn_grammar.tab.hpp"
#include "trn_state.h"

#include <vector>

void trnResetTranslation(unit_t &u)
{
    u.trn->walk = trn_walk_t{};
}

void trnFlattenAST(unit_t &u, pcodehl_t *node)
{
    trn_walk_t &w = u.trn->walk;
    // Threads the nodes in prefix order (node, first child's subtree, second
    // child's subtree) with a stack of its own: lists nest as deep as they
    // are long.
    if (!node) {
        if (w.last)
            w.last->thread = nullptr;
        w.last = nullptr;
        return;
    }
    std::vector<pcodehl_t *> todo{node};
    while (!todo.empty()) {
        pcodehl_t *n = todo.back();
        todo.pop_back();
        if (w.last)
            w.last->thread = n;
        w.last = n;
        if (n->child2)
            todo.push_back(n->child2);
        if (n->child1)
            todo.push_back(n->child1);
    }
}

int zzlex(unit_t &u)
{
    trn_walk_t &w = u.trn->walk;
    if (!w.next)
        w.next = w.ast;
    if (w.done || !w.next)
        return -1;
    if (w.first_time) {
        sym_enter_file(u, u.names.source.c_str(), 0, nullptr, 0);
        w.first_time = false;
    }
    pcodehl_t *node = w.next;
    diag_set_position(u.diag, node->line, node->file ? node->file : "");
    w.token = node;
    w.next = node->thread;
    if (!w.next)
        w.done = true;
    return node->opcode;
}

int zzlex(trn_value_t *lval, unit_t &u)
{
    int kind = zzlex(u);
    *lval = trn_value_t{};
    if (kind < 0)
        return 0;
    lval->w[0] = u.trn->walk.token;
    return kind;
}

void trnBeginModule(unit_t &u)
{
    diag_set_position(u.diag, 1, "");
    sym_begin_module(u);
    trnInitialize(u);
}

stmt_t *trnTranslateAST(unit_t &u, pcodehl_t *root)
{
    trn_walk_t &w = u.trn->walk;
    w.ast = root;
    if (u.opt.debug_trans_flag)
        hl_print_ast(root);
    // The thread may already hold nodes of an earlier tree; start behind it.
    trnFlattenAST(u, w.ast);
    if (!w.ast)
        return w.result;
    zzparse(u);
    if (u.opt.debug_code_gen_flag && get_error_count(u.diag) == 0)
        for (stmt_t *s = w.result; s; s = s->next)
            pcodell_dbg_dump_tree(s->tree);
    return w.result;
}
