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

#include <vector>

stmt_t *sPcodeLL = nullptr;

static pcodehl_t *s_ast = nullptr;

// Threading state: the node appended last.
static pcodehl_t *s_last = nullptr;

// Token-source state.
static pcodehl_t *s_next = nullptr;
static pcodehl_t *s_token = nullptr;
static bool s_done = false;
static bool s_first_time = true;

void trn_reset_translation()
{
    s_ast = nullptr;
    s_last = nullptr;
    s_next = nullptr;
    s_token = nullptr;
    s_done = false;
    s_first_time = true;
    sPcodeLL = nullptr;
}

void trnFlattenAST(pcodehl_t *node)
{
    // Threads the nodes in prefix order (node, first child's subtree, second
    // child's subtree) with a stack of its own: lists nest as deep as they
    // are long.
    if (!node) {
        if (s_last)
            s_last->thread = nullptr;
        s_last = nullptr;
        return;
    }
    std::vector<pcodehl_t *> todo{node};
    while (!todo.empty()) {
        pcodehl_t *n = todo.back();
        todo.pop_back();
        if (s_last)
            s_last->thread = n;
        s_last = n;
        if (n->child2)
            todo.push_back(n->child2);
        if (n->child1)
            todo.push_back(n->child1);
    }
}

int zzlex()
{
    if (!s_next)
        s_next = s_ast;
    if (s_done || !s_next)
        return -1;
    if (s_first_time) {
        sym_enter_file(kvcc_unit().names.source.c_str(), 0, nullptr, 0);
        s_first_time = false;
    }
    pcodehl_t *node = s_next;
    diag_set_position(node->line, node->file ? node->file : "");
    s_token = node;
    s_next = node->thread;
    if (!s_next)
        s_done = true;
    return node->opcode;
}

pcodehl_t *trn_last_token_node()
{
    return s_token;
}

// Token source for the generated parser: the node goes into word 0 of the
// token's value; every negative value is the end of input.
int zzlex_value(trn_value_t *lval)
{
    int kind = zzlex();
    *lval = trn_value_t{};
    if (kind < 0)
        return 0;
    lval->w[0] = s_token;
    return kind;
}

void trnBeginModule()
{
    diag_set_position(1, "");
    sym_begin_module();
    trnInitialize();
}

stmt_t *trnTranslateAST(pcodehl_t *root)
{
    s_ast = root;
    if (kvcc_unit().opt.debug_trans_flag)
        hl_print_ast(root);
    // The thread may already hold nodes of an earlier tree; start behind it.
    trnFlattenAST(s_ast);
    if (!s_ast)
        return sPcodeLL;
    zzparse();
    if (kvcc_unit().opt.debug_code_gen_flag && get_error_count() == 0)
        for (stmt_t *s = sPcodeLL; s; s = s->next)
            pcodell_dbg_dump_tree(s->tree);
    return sPcodeLL;
}
