// The translator layer's state of one compilation: what the translation of
// the unit's syntax tree keeps from one reduction of the translation
// grammar to the next. Made with the unit (unit_t::trn) and reached only
// through the layer's functions, which are given the unit.
#ifndef COMPILER_TRN_STATE_H
#define COMPILER_TRN_STATE_H

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "util.h"

struct pcodehl_t;
struct stmt_t;
struct symbol_t;
struct type_t;
struct init_item_t;
struct switch_record_t;
struct strtab_entry_t;
struct trn_label_ref_t;
struct trn_param_entry_t;
struct trn_func_entry_t;
struct trn_interrupt_entry_t;
struct trn_target_t;

// The walk of the threaded syntax tree that feeds the translation parser its
// tokens (trn_driver.cpp), and what the parser leaves (trnTranslateAST).
struct trn_walk_t {
    pcodehl_t *ast = nullptr;   // the tree being translated
    pcodehl_t *last = nullptr;  // the node threaded last
    pcodehl_t *next = nullptr;  // the node of the next token
    pcodehl_t *token = nullptr; // the node of the latest token
    bool done = false;          // the thread's last node has been delivered
    bool first_time = true;     // the source file is still to be entered
    stmt_t *result = nullptr;   // the unit's statements, once the start production is reduced
};

// The function being defined (trn_decl.cpp), which the statements read too
// (trn_stmt.cpp: the return label and type, the forward references; trn_expr.cpp:
// the calls it makes).
struct trn_function_t {
    int in_function = 0;     // inside a function definition
    int in_body = 0;         // inside its body
    symbol_t *sym = nullptr; // its symbol
    symbol_t *return_label = nullptr;
    type_t *return_type = nullptr;
    int32_t param_frame_size = 0;
    int32_t stack_frame_size = 0;
    // The frame has passed the limit and that was reported (1301 for the
    // parameters or 1300 for a local): once per function.
    bool frame_limit_reported = false;
    int32_t param_number = 0;                   // parameters declared so far
    trn_param_entry_t *params = nullptr;        // queued for their frame offsets, newest first
    trn_label_ref_t *forward_labels = nullptr;  // labels named before their definition, newest first
};

// What the declarations of the unit collect for its end (trn_decl.cpp).
struct trn_decls_t {
    // The last item of every initializer chain being built, by its first item.
    std::unordered_map<init_item_t *, init_item_t *> chain_tails;
    int static_activation_records = 0;
    trn_interrupt_entry_t *interrupts = nullptr; // the interrupt pragmas' records, newest first
    // The functions of internal and of other linkage, newest first, and the
    // same as sets, so that a repeated declaration is found without a walk.
    trn_func_entry_t *static_list = nullptr;
    trn_func_entry_t *non_static_list = nullptr;
    std::unordered_set<const symbol_t *> static_set, non_static_set;
    int arg_temps = 0; // argument temporaries made, which names the next one
};

// The statements' labels and the targets of break, continue and case
// (trn_stmt.cpp).
struct trn_stmts_t {
    int label_counter = 0;     // numbers the internal labels
    char label_name[256] = {}; // the internal label named last
    trn_target_t *break_targets = nullptr;
    trn_target_t *continue_targets = nullptr;
    switch_record_t *switches = nullptr; // the open switches, innermost first
};

// The basic types of the unit and the symbol that an undeclared name's
// use stands for, made by trnInitialize (trn_expr.cpp) for the unit's
// options and device; every layer of the translator reads them.
struct trn_basic_types_t {
    type_t *long_double_type = nullptr, *double_type = nullptr, *float_type = nullptr;
    type_t *long_int_type = nullptr, *short_long_int_type = nullptr, *short_int_type = nullptr,
           *int_type = nullptr;
    type_t *char_type = nullptr, *unsigned_char_type = nullptr, *void_type = nullptr;
    type_t *default_function_type = nullptr, *void_function_type = nullptr;
    symbol_t *void_sym = nullptr;
};

// Where the intermediate trees' nodes and the statements come from
// (pcodell.cpp). A unit's trees are all built before code is generated for
// them, and each function's trees are freed once its code is made: the
// nodes come from a group of their own, so that those of a function, made
// one after the other, go back to the heap together. Statements are freed
// with their list, after the whole unit: a group of their own too. A chunk
// of a group points back to it: the record lets go of its chunks when it
// goes, so that a block that outlives it (a tree of a unit stopped by an
// error) keeps its own.
struct trn_trees_t {
    util_group_t nodes{};
    util_group_t statements{};

    trn_trees_t() = default;
    trn_trees_t(const trn_trees_t &) = delete;
    trn_trees_t &operator=(const trn_trees_t &) = delete;
    ~trn_trees_t()
    {
        util_group_release(&nodes);
        util_group_release(&statements);
    }
};

struct trn_state_t {
    trn_trees_t trees;
    trn_walk_t walk;
    trn_function_t fn;
    trn_decls_t decls;
    trn_stmts_t stmts;
    trn_basic_types_t types;
    // The unit's string literals, newest first (strtab.cpp), which the
    // unit's end declares.
    strtab_entry_t *strings = nullptr;
};

#endif
