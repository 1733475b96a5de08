// The assembly optimiser: rewrites the output-code list of every code
// section after code generation and resolves every branch pseudo-instruction
// to its machine form.
//
// optimize.cpp holds the driver: the rows of each code section and the
// rows of the per-function pass loop, the pairs whose order matters, and
// the loop. Every row's pass lives in a file of its own: opt_literal.cpp
// the branch pseudo-instructions and literal branches (with the canonical
// register references of opt_symref.cpp), opt_functions.cpp the function
// list, opt_blocks.cpp the basic-block graph that the passes share and the
// loop's protocol of blocks, opt_branch.cpp the branch optimisations and
// branch resolution, opt_peep.cpp peephole and banking, opt_straight.cpp
// straightening, tail merging and unreachable code, opt_copy.cpp and
// opt_rstore.cpp the copy propagation and redundant stores inside blocks,
// opt_dfa.cpp the data-flow analysis and opt_dead.cpp the dead-code removal
// over it, opt_pa*.cpp procedural abstraction. What they keep from one
// function to the next is the unit's record of the layer (opt_state.h).
//
// While a function is split into blocks, every block's nodes form a list of
// their own (bblock has no prev, eblock no next); branches then name their
// target block (BLOCK_BRANCH). Between passes and after the optimiser every
// function is one plain list again. Passes that are repeated return 1 when
// they changed something. Removed nodes are freed, their instruction records
// never.
#ifndef COMPILER_OPT_H
#define COMPILER_OPT_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "ocode.h"
#include "options.h"
#include "ptr_map.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"
#include "unit.h"

// Optimises the machine code of every code section.
void optimize_assembly(unit_t &u);

// One entry of a block's successor or predecessor set. An edge from A to B
// is one entry in A's succ and one in B's pred, each the other's mirror: a
// block with thousands of predecessors loses or gains one in constant time.
struct blockset_t {
    basic_block_t *node;
    blockset_t *prev;
    blockset_t *next;
    blockset_t *mirror;
};

// What the banking pass knows of BSR: bit 0 the symbol, bit 1 the section,
// bit 2 the bank number.
struct bank_state_t {
    int32_t flags;
    symbol_t *sym;
    const char *section;
    int32_t bank;
};

// What the banking pass knows of W: bit 0 the value.
struct wreg_state_t {
    int32_t flags;
    int32_t value;
};

struct basic_block_t {
    int32_t id; // block number of the dumps; first field (the listing reads it)
    ocode_t *bblock;
    ocode_t *eblock;
    int32_t count; // nodes; kept only by procedural abstraction
    int32_t isImmutable; // never removed: holds an immutable node, or entry/exit
    blockset_t *succ;
    blockset_t *pred;
    bank_state_t entry_bank;
    bank_state_t exit_bank;
    uint8_t visited; // bit 0: processed by the banking pass; bit 1: straightening's cycle walk;
                     // bit 2: opt_blocks_as_split's branch targets
    wreg_state_t entry_wreg;
    wreg_state_t exit_wreg;
    basic_block_t *next; // block list, in program order
    basic_block_t *prev;
};

// One function of the section being optimised.
struct function_list_t {
    symbol_t *sym;
    ocode_t *ocode; // its OC_BFUNCT node, the head of its own list
    ocode_t *efunct; // its OC_EFUNCT node, which stays the last of the list
    function_list_t *next;
    function_list_t *prev;
};

// Largest distances, in program words, of the machine forms.
constexpr int32_t OPT_BRA_REACH = 1020;  // BRA and RCALL: below this
constexpr int32_t OPT_BCOND_REACH = 120; // conditional branches: below this
constexpr int32_t OPT_FAR = 0xFFFF;      // a target that no relative form reaches

// ---------------------------------------------- literal branches, functions

// In one walk from `first` (to the end of the list or, with
// `one_function`, to the end of the first function met), every generated
// branch instruction becomes a branch pseudo-instruction and every literal
// target a label node inserted before the target; with an index the same
// walk first gives each node's register references their canonical names
// (opt_symref.h).
class opt_symref_index_t;
void opt_convert_branches(unit_t &u, ocode_t *first, const opt_symref_index_t *normalize, bool one_function);
// The conversion of the whole list, without names.
void s_convert_literal_branches(unit_t &u, ocode_t *list);
ocode_t *s_find_literal_branch_target(ocode_t *branch);
ocode_t *s_do_convert_literal_branch(ocode_t *branch);
// The conversion of the whole list, with names: what the function row does
// function by function.
void opt_prepare_section(unit_t &u, ocode_t *list);

// Cuts the first function that begins at or after `node` from the list
// (the nodes before it are dropped, and the markers inside it); *rest is the
// node after its end (null at the list's end). Null when no function is
// left. opt_join_functions joins a list of them again, each OC_EFUNCT
// followed by the next function's OC_BFUNCT, and returns the first node;
// s_free_function_list frees their records.
function_list_t *opt_split_function(unit_t &u, ocode_t *node, ocode_t **rest);
ocode_t *opt_join_functions(function_list_t *first);
void s_free_function_list(function_list_t *first);

// The WORD2 record that follows a two-word instruction's first word.
inline ocode_t *opt_word2(ocode_t *node)
{
    ocode_t *next = node->next;
    KV_ASSERT(next != nullptr && next->type == OC_INST && next->data.inst.ins->opcode == WORD2);
    return next;
}

// ------------------------------------------------------------ the pass loop

// The function in the pass loop, as its passes are given it.
struct opt_function_t {
    function_list_t *func;
    basic_block_t *entry; // its blocks; null while it is one plain list
    int counter;          // the number of the next block made: numbers keep growing
    int round;            // the loop's round, from 0
};

// What a pass reports: OPT_PASS_EDITED when it changed the code at all,
// OPT_PASS_AGAIN when its change asks for another round.
enum : int { OPT_PASS_EDITED = 1, OPT_PASS_AGAIN = 2, OPT_PASS_CHANGED = 3 };
typedef int (*opt_pass_entry_t)(unit_t &u, opt_function_t &f);

// What a pass works on: the function as one list (these come first in a
// round), its blocks as the passes before left them, its blocks as a split
// of the list makes them (edges in a split's order, but the numbers), or
// a new split (the numbers too: while such a row runs, every cut of the
// loop is a new split).
enum opt_pass_form_t { OPT_ON_LIST, OPT_ON_BLOCKS, OPT_ON_SPLIT, OPT_ON_NEW_SPLIT };
// What a pass may change: nothing; instructions inside blocks (no block is
// made, merged or moved, but one that empties goes); or the blocks.
enum opt_pass_changes_t { OPT_CHANGES_NOTHING, OPT_CHANGES_INSTRUCTIONS, OPT_CHANGES_BLOCKS };

// A row runs when either of its options is set (an absent one is null), or
// always when it names none.
inline bool opt_options_enable(int options_t::*const (&option)[2], const options_t &opt)
{
    if (option[0] == nullptr)
        return true;
    return opt.*option[0] != 0 || (option[1] != nullptr && opt.*option[1] != 0);
}

// One row of the pass loop.
struct opt_pass_t {
    const char *name;
    opt_pass_entry_t entry;
    int options_t::*option[2];
    opt_pass_form_t on;
    opt_pass_changes_t changes;
};

inline bool opt_pass_enabled(const opt_pass_t &row, const options_t &opt)
{
    return opt_options_enable(row.option, opt);
}

// Two rows whose order matters: `before` runs before `after`, for `reason`.
struct opt_pass_order_t {
    const char *before;
    const char *after;
    const char *reason;
};

// The rows of the loop in the order they run, and the pairs of them whose
// order matters.
const opt_pass_t *opt_pass_rows(size_t *count);
const opt_pass_order_t *opt_pass_order(size_t *count);
// Null when the rows keep every pair's order and every row on the list
// comes before the others; else what they break (a pair's reason). A pair
// that names a row not in the table is broken.
const char *opt_check_pass_order(const opt_pass_t *rows, size_t count, const opt_pass_order_t *pairs,
                                 size_t pair_count);

// The pass loop of one function: round after round of the rows, until a
// round changes nothing that asks for another, at most 10.
void s_optimize_function(unit_t &u, function_list_t *func);

// The rows' entries, beside their passes.
int opt_run_list_branches(unit_t &u, opt_function_t &f);    // opt_branch.cpp
int opt_run_block_branches(unit_t &u, opt_function_t &f);   // opt_branch.cpp
int opt_run_block_listing(unit_t &u, opt_function_t &f);    // opt_blocks.cpp
int opt_run_peephole(unit_t &u, opt_function_t &f);         // opt_peep.cpp
int opt_run_banking(unit_t &u, opt_function_t &f);          // opt_peep.cpp
int opt_run_straightening(unit_t &u, opt_function_t &f);    // opt_straight.cpp
int opt_run_tail_merging(unit_t &u, opt_function_t &f);     // opt_straight.cpp
int opt_run_unreachable_code(unit_t &u, opt_function_t &f); // opt_straight.cpp
int opt_run_local_moves(unit_t &u, opt_function_t &f);      // opt_rstore.cpp
int opt_run_dead_code(unit_t &u, opt_function_t &f);        // opt_dead.cpp

// ------------------------------------------------------------ section rows

struct opt_pa_compilation_t;

// A code section as its rows are given it: its master-list record and its
// section, whose list the rows rewrite, and what procedural abstraction
// numbers across the sections of the compilation.
struct opt_section_t {
    symbol_t *record;
    section_t *scn;
    opt_pa_compilation_t &pa;
};
typedef void (*opt_section_entry_t)(unit_t &u, opt_section_t &s);

// When a section row runs: with the optimisation on (-O+), with it off
// (-O-), or always; and then when either of its options is set, or always
// when it names none.
enum opt_section_when_t { OPT_OPTIMISING, OPT_NOT_OPTIMISING, OPT_ALWAYS };
struct opt_section_pass_t {
    const char *name;
    opt_section_entry_t entry;
    int options_t::*option[2];
    opt_section_when_t when;
};

inline bool opt_section_pass_enabled(const opt_section_pass_t &row, const options_t &opt)
{
    if (row.when != OPT_ALWAYS && (opt.global_optimize_flag != 0) != (row.when == OPT_OPTIMISING))
        return false;
    return opt_options_enable(row.option, opt);
}

// The rows of a code section in the order they run, their pairs, and the
// check of their order (as opt_check_pass_order's, without the rule of the
// rows on the list).
const opt_section_pass_t *opt_section_pass_rows(size_t *count);
const opt_pass_order_t *opt_section_pass_order(size_t *count);
const char *opt_check_section_pass_order(const opt_section_pass_t *rows, size_t count,
                                         const opt_pass_order_t *pairs, size_t pair_count);

// The section rows' entries, beside their passes.
void opt_run_preparation(unit_t &u, opt_section_t &s);             // opt_literal.cpp
void opt_run_procedural_abstraction(unit_t &u, opt_section_t &s);  // opt_pa.cpp
void opt_run_branch_resolution(unit_t &u, opt_section_t &s);       // opt_branch.cpp

// ------------------------------------------------------------ basic blocks

// Splits the function that begins with the OC_BFUNCT node into blocks with
// their edges; the entry block (holding only the OC_BFUNCT) is returned.
// Block numbers come from *counter, which keeps growing.
basic_block_t *s_calculate_basic_blocks(unit_t &u, ocode_t *bfunct, int *counter);
// 1 when the blocks are those that splitting their joined list would give
// (the passes since the split rewrote them in place); their edges are then
// made again in the order splitting makes them, and their immutability.
// Only their numbers differ from a new split's. 0 when they are not: only
// their immutability may be new then.
bool opt_blocks_as_split(unit_t &u, basic_block_t *entry);
// Joins the blocks into one list again; every branch gets a label node of
// its own before its target block's first node.
void s_convert_block_branches(basic_block_t *entry);
// Undoes s_convert_block_branches of blocks whose list nothing changed
// since: the labels it added go, in the order a split removes them, the
// branches name their target blocks again and the blocks are cut apart.
// What a split of the list would give when the blocks were as a split
// makes them (but the numbers).
void opt_cut_blocks_again(unit_t &u, basic_block_t *entry);
// Frees every block record and its sets (not the nodes).
void s_free_basic_blocks(unit_t &u, basic_block_t *entry);
// A zero-filled block record numbered `id`, and its release: the records of
// the per-function passes come from a pool (freed ones serve the next).
basic_block_t *opt_new_block(unit_t &u, int id);
void opt_free_block(unit_t &u, basic_block_t *block);
// The -tob listing of the blocks.
void dumpBasicBlocks(unit_t &u, basic_block_t *entry);
// Frees what splitting keeps from one function to the next (the pools
// keep their records for reuse).
void opt_release_block_storage(unit_t &u);
// The blocks in which the local passes last found nothing: see
// opt_block_quiet (opt_state.h).

// Whether a fresh split of the function's list gives these blocks: the
// same nodes in each, the same immutability and branch targets, the same
// edges in the same order. The blocks are left as they were when it does
// (their numbers too, and their nodes'); when it does not, the function is
// one plain list again and the blocks are freed.
bool opt_blocks_same_as_split(unit_t &u, basic_block_t *entry);

// Each block's last node and whether it ends the straight line (a branch
// or a return), noted while the blocks are as a split makes them: when no
// block went and every block that ended so still ends in the same node
// (kept), every block still begins at a leader and no edge changed, so the
// blocks are still as a split makes them.
class opt_block_ends_t {
public:
    void note(const basic_block_t *entry);
    bool kept(const basic_block_t *entry) const;

private:
    std::vector<std::pair<const ocode_t *, bool>> m_ends;
};

// The blocks of the function in the pass loop: how the round made them
// and what the rows since did to them.
class opt_round_blocks_t {
public:
    opt_round_blocks_t(unit_t &u, opt_function_t &f, bool new_splits) : m_u(u), m_f(f), m_new_splits(new_splits) {}

    // The blocks for the round's first row on them: those of the round
    // before when they are kept and the list stayed as they left it (a
    // split would make them again, but the numbers), else a new split.
    void cut(basic_block_t *kept, bool list_edited);
    // The blocks as a split of the list makes them, for a row on them after
    // rows on blocks. While no block was reshaped (or emptied, which
    // removes it) the rows only rewrote and removed instructions inside
    // blocks: a split would make the same blocks, edges in the same order.
    // Reshaped blocks often are those too, and take the edges a split
    // would give them. Only the numbers, which the listing shows, would be
    // new: while it lists, each is a new split.
    void as_split();
    // A row changed what the blocks are.
    void reshaped() { m_reshaped = true; }
    // One plain list again; the blocks when they may serve the next round,
    // as they are when nothing but instructions changed since they were
    // last as a split makes them (their ends stayed, no block went), else
    // null (they are freed).
    basic_block_t *join(bool again);
    // What the test build asks after every row that claims to change only
    // instructions: false when the loop would keep these blocks as a split
    // makes them (no row reshaped them since they last were, no block went)
    // and a fresh split gives others (then the function is one plain list
    // again and its blocks are freed).
    bool kept_as_split();

private:
    void split();

    unit_t &m_u;
    opt_function_t &m_f;
    const bool m_new_splits; // a row shows the numbers: every split is a new one
    int m_count = 0;         // blocks when last cut or made as a split makes them
    bool m_reshaped = false; // a row changed blocks since
    bool m_noted = false;    // m_ends holds the blocks as a split made them
    opt_block_ends_t m_ends;
};

// Edges: an edge already there is not added again; a new one's entries go
// to the front of both sets. Only the source's successors are searched (a
// block has at most two).
void s_add_adjacency(unit_t &u, basic_block_t *from, basic_block_t *to);
void s_remove_adjacency(unit_t &u, basic_block_t *from, basic_block_t *to);
// A set of blocks that are no edges' ends (no mirrors).
void add_to_blockset(unit_t &u, blockset_t **set, basic_block_t *block);
int s_is_adjacency(const blockset_t *set, const basic_block_t *block);
// The edges from `from` to `via` and from `via` to `to` become one edge
// from `from` to `to`, at the places of `via` in from's succ and in to's pred
// (or they just go when that edge is there already). `via` keeps stale
// entries: it is removed next.
void s_bypass_block(unit_t &u, basic_block_t *from, basic_block_t *via, basic_block_t *to);
// Whether an instruction (an OC_INST node) may be a branch, a skip or a
// return (is_branch, is_return): only one of a control kind that leaves
// the straight line can be, not one that goes on or calls and comes back.
inline bool opt_may_transfer_control(const ocode_t *node)
{
    const inst_t *ins = node->data.inst.ins;
    const int flow = getFlowKind(ins != nullptr ? ins->opcode : 0, KD_FAMILY_RUSK);
    return flow != KD_FLOW_NONE && flow != KD_FLOW_CALL;
}
// The node itself, or the first following node that is an OC_EFUNCT, an
// instruction or a branch.
ocode_t *s_get_real_instruction(ocode_t *node);
// s_get_real_instruction for a pass that asks it of many nodes: every node
// walked over remembers where its walk ended, so a run of labels (the cases
// of a switch whose code was merged) is walked once, not once per label. A
// pass that removes a real instruction forgets it first.
class real_instruction_cache_t {
public:
    ocode_t *get(ocode_t *node);
    void forget(const ocode_t *removed);

private:
    util_ptr_map_t<ocode_t *> m_real;           // node walked over -> its real instruction
    util_chain_map_t<const ocode_t *> m_walked; // real instruction -> the nodes walked over to it
    std::vector<const ocode_t *> m_path;
};
// The node a branch pseudo-instruction targets: a label, or a block's first
// node.
ocode_t *s_get_branch_target(unit_t &u, const ocode_t *branch);
// Unlink and free a node unless it is immutable; from a block, a block
// that empties goes too (its predecessors go on to the block after it).
void remove_instruction(unit_t &u, ocode_t *node);
void remove_instruction_from_block(unit_t &u, basic_block_t *block, ocode_t *node);
void s_remove_block(unit_t &u, basic_block_t *block);
int s_can_remove_block(const basic_block_t *block);

// ------------------------------------------------------------------ branches

// Jumps to jumps, to the next node and to returns; 1 when one changed.
// *edited, when given, is set when the list changed at all (a conditional
// branch before a jump to the same place goes without counting).
int s_branch_optimizations(unit_t &u, ocode_t *function, bool *edited = nullptr);
int s_block_branch_optimizations(unit_t &u, basic_block_t *entry);
int s_post_process_peephole_optimizations(unit_t &u, ocode_t *list);
// Resolves a whole section; returns its first node. With
// `calls_before_returns` the same walk first does what
// s_post_process_peephole_optimizations does.
ocode_t *s_resolve_branches(unit_t &u, ocode_t *list, bool calls_before_returns = false);
// Words of a node at resolution, by the form chosen so far.
int32_t s_max_instruction_size(const ocode_t *node);

// ------------------------------------------------------- shared register facts

// Read in place: the local passes ask them of nearly every operand.
inline bool opt_is_volatile(const symbol_t *sym)
{
    return sym != nullptr && sym->data.var.type != nullptr && sym->data.var.type->is_volatile;
}
// In the access bank.
inline bool opt_is_near(const symbol_t *sym)
{
    return sym != nullptr && sym->data.var.type != nullptr && sym->data.var.type->range == NEAR_RANGE;
}
// INDFn, POSTINCn, POSTDECn, PREINCn, PLUSWn: what they name moves with FSRn.
bool opt_is_indirect(const regsyms_t &R, const symbol_t *sym);
// The FSR through which an indirect register reaches memory, or -1.
int opt_indirect_fsr(const regsyms_t &R, const symbol_t *sym);
// The FSR that reading or writing the register moves (POSTINCn, POSTDECn,
// PREINCn), or -1.
int opt_moving_fsr(const regsyms_t &R, const symbol_t *sym);
bool opt_is_plusw(const regsyms_t &R, const symbol_t *sym);
// What a write through the symbol may change among the bytes a pass knows:
// OPT_FORGET_ALL through FSR0, which may point anywhere; n for the moving
// forms of FSR1 and FSR2, which address the software stack but move FSRn;
// else -1.
constexpr int OPT_FORGET_ALL = 3;
int opt_write_indirection(const regsyms_t &R, const symbol_t *sym);
// The same for a register that reaches memory through FSR `indirect` and
// moves FSR `moving` (-1: none).
inline int opt_write_indirection(int indirect, int moving)
{
    if (indirect == 0)
        return OPT_FORGET_ALL;
    return moving > 0 ? moving : -1;
}

// opt_indirect_fsr, opt_moving_fsr and opt_write_indirection for a pass
// that asks them of every operand: one lookup of the record instead of a
// comparison with each indirect register. Made from the register records
// of the compilation when the pass begins.
class opt_indirect_regs_t {
public:
    opt_indirect_regs_t() = default;
    explicit opt_indirect_regs_t(const regsyms_t &R);
    int indirect_fsr(const symbol_t *sym) const { return find(sym).indirect; }
    bool is_indirect(const symbol_t *sym) const { return find(sym).indirect >= 0; }
    int moving_fsr(const symbol_t *sym) const { return find(sym).moving; }
    int write_indirection(const symbol_t *sym) const
    {
        const fsrs_t f = find(sym);
        return opt_write_indirection(f.indirect, f.moving);
    }

private:
    // A register's FSRs (-1: none); a record that is no register, and
    // null, has none.
    struct fsrs_t {
        int8_t indirect;
        int8_t moving;
    };
    fsrs_t find(const symbol_t *sym) const
    {
        const fsrs_t *f = sym != nullptr ? m_fsrs.find(sym) : nullptr;
        return f != nullptr ? *f : fsrs_t{-1, -1};
    }

    util_ptr_map_t<fsrs_t> m_fsrs;
};
// The read-modify-write forms with a destination operand (W or the file).
// MOVF, which moves its file register into itself or W, is no operation.
inline bool opt_is_destination_form(int opcode)
{
    return (getInstFacts(opcode, KD_FAMILY_RUSK).access[0] & KD_WRITE_BY_DEST) != 0 &&
           opcode != INST_MOVF;
}
symbol_t *opt_fsr_low(const regsyms_t &R, int n);
symbol_t *opt_fsr_high(const regsyms_t &R, int n);
symbol_t *opt_indf(const regsyms_t &R, int n);

// ------------------------------------------------------ data moves and dead code

// The local moves, block by block (opt_run_local_moves, the loop's row):
// copy propagation, with do_copy_propagation, then redundant-store
// elimination, with do_redundant_store_elimination. Each is local to a
// block, so that a block may go through both before the next one does,
// with what running each over all blocks gives; a block that holds what it
// held when neither found anything in it last is passed over. The first
// round over a function begins both.
// Copy propagation in one block: reads of a byte known to hold the value
// of a byte in the access bank (or, for MOVFF, of any byte) read that byte
// instead. _begin before the first block of a function.
void opt_copy_propagation_begin(unit_t &u);
int opt_copy_propagation_block(unit_t &u, basic_block_t *block);
// Frees what copy propagation keeps from one function to the next.
void opt_release_copy_storage(unit_t &u);
// Redundant-store elimination in one block: stores of the value a location
// holds already go; a block that empties is removed. _begin before the
// first block of a function.
void opt_redundant_store_begin(unit_t &u);
int opt_redundant_store_block(unit_t &u, basic_block_t *block);
// Frees what redundant-store elimination keeps from one function to the next.
void opt_release_rstore_storage(unit_t &u);
// Data-flow analysis over the function's blocks, then removal of every
// instruction that nothing essential depends on.
int opt_data_flow_and_dead_code(unit_t &u, symbol_t *func, basic_block_t *entry);
// Frees the storage that the analysis keeps from one function to the next,
// and with it that of copy propagation and redundant-store elimination.
void opt_release_data_flow(unit_t &u);

// ------------------------------------------------------- peephole and banking

// Short forms of moves through W, self-moves and MOVLW before RETURN.
void s_peephole_optimizations(unit_t &u, basic_block_t *block);
// Bank selections (with do_banking_optimizations) and W loads (with
// do_wreg_tracking) made redundant by what BSR and W hold.
void s_optimize_banking(unit_t &u, basic_block_t *entry);
int s_optimize_banking_block(unit_t &u, basic_block_t *block);
int s_update_succesor_entry_bank(basic_block_t *block);
int s_is_sym_in_bank(const symbol_t *v, const bank_state_t *state);
int s_is_in_bank(int32_t bank, const bank_state_t *state);
int s_does_clobber_w(const ocode_t *node);

// ------------------------------------------------------------ block graph

// A block reached only through a jump moves behind it; at most one per call.
// With `from`, the scan begins at *from (the entry when null), and a call
// that moves a block sets it to the block that took the moved one: no
// block before it can be moved by the next call (what decides that of a
// block, its last node and its target's predecessors, stays as it was).
int s_straighten(unit_t &u, basic_block_t *entry, int *counter, basic_block_t **from = nullptr);
// Equal tails of blocks with the same successor are kept once.
int s_tail_merging(unit_t &u, basic_block_t *entry, int *counter);
// One pairing of tail merging: block A and a later block B, both with the
// single successor S. TAIL_NONE: A goes on to the next B; TAIL_STOP: A's
// search ends; TAIL_MERGE: *tail is their common tail: J keeps what differs
// and jumps to K's copy, which begins at kt (J's begins at jt).
enum tail_pairing_t { TAIL_NONE, TAIL_STOP, TAIL_MERGE };
struct tail_t {
    basic_block_t *j;
    basic_block_t *k;
    ocode_t *jt;
    ocode_t *kt;
};
tail_pairing_t s_pair_tails(unit_t &u, basic_block_t *a, basic_block_t *b, tail_t *tail);
// Merges such a tail; K is split where its tail begins unless all of it is
// the tail. Returns the block split off K, or null.
basic_block_t *s_merge_tail(unit_t &u, const tail_t &tail, basic_block_t *s, int *counter);
// Tail merging by a walk in which each block meets every later block, as
// s_tail_merging does for a function of few blocks; its index must find
// what this finds.
int s_tail_merging_by_walk(unit_t &u, basic_block_t *entry, int *counter);
// Blocks without predecessors go.
int s_unreachable_code_removal(unit_t &u, basic_block_t *entry);
// 1 when two instructions or branches are the same (same opcode and
// operands, same target).
int opt_same_instruction(unit_t &u, const ocode_t *a, const ocode_t *b);
// 0 when the two nodes are the same instruction.
int s_compare_instructions(unit_t &u, const ocode_t *a, const ocode_t *b);

// ------------------------------------------------------ procedural abstraction

// What procedural abstraction carries from one section to the next of a
// compilation: the routines are numbered through it, so that no two
// sections make routines of one name, and so are the nodes' keys (the
// dump shows them).
struct opt_pa_compilation_t {
    unsigned long procedure_number = 0; // of the next routine
    int32_t next_key = 1;               // 0 is no key
};

// Sequences that occur more than once in the section (master-list record,
// first node) move into new routines "__pa_N" that their occurrences call
// or jump to, in up to `runs` runs, each over the code the run before left;
// it stops after a run that makes none. The number of runs that made a
// routine; every branch is left to a label. `dump` prints each run's list
// and blocks and the matches it abstracts.
int perform_procedural_abstraction(unit_t &u, opt_pa_compilation_t &compilation, symbol_t *section, ocode_t *list,
                                   int runs, bool dump);

#endif
