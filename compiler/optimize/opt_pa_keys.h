// Procedural abstraction's keys: the section as integers. The split cuts
// the section into blocks (windows onto the unbroken list), gives every
// node its key and takes the positions that the search reads: the nodes of
// the usable blocks in list order, each with its key and flags.
//
// Contract: equal instructions, equal keys (pa_key); a node that no
// sequence may hold (a label, a function's bracket) has a key of its own.
// What may be abstracted is decided here, once: a block that holds an
// immutable node, a label that a relocation names or inline assembly, and
// a block of two nodes or fewer, has no positions; the flags of a position
// say whether a sequence may start or end there and whether it is a call
// (see opt_pa_search.h). Keys run on through the compilation
// (opt_pa_keys_t::next); the table of a section's classes lives from its
// first run to its last, and so do the facts of the last split's nodes.
#ifndef COMPILER_OPT_PA_KEYS_H
#define COMPILER_OPT_PA_KEYS_H

#include <cstdint>

#include "ocode.h"
#include "opt.h"
#include "opt_pa_section.h"

// The names of the routines the abstraction makes, "__pa_N". Their calls
// may go into a routine in turn: the runs nest them no deeper than the
// number of runs.
constexpr char kPaRoutinePrefix[] = "__pa_";

// A node equal to one that has a key takes that key; any other node the
// next one. `target`: of a branch, the node it goes to, when not its own
// target.
void s_pa_assign_key(unit_t &u, opt_pa_keys_t &keys, ocode_t *node, const ocode_t *target = nullptr);
// Keys the section's nodes as the split would (see s_pa_key_node).
void opt_pa_key_list(unit_t &u, opt_pa_keys_t &keys, ocode_t *list, bool first_run);
// The node's instruction changed: the next run asks its record.
void opt_pa_forget_facts(opt_pa_keys_t &keys, const ocode_t *node);
// Whether the sequence that ends at `last` ends in a return or an
// unconditional branch: its occurrences jump to the routine.
bool opt_pa_ends_in_exit(const ocode_t *last);

// Splits the run's section into blocks (pa.blocks), also keying the nodes
// and taking the positions (pa.positions); *last is its last node, and
// *keyed false when the walk could do neither (a block of one label went,
// and branches moved on): then opt_pa_key_list and opt_pa_take_positions do.
basic_block_t *s_pa_calculate_basic_blocks(opt_pa_section_t &pa, ocode_t *list, ocode_t **last, bool first_run,
                                           bool *keyed);
// The positions of the usable blocks, once more.
void opt_pa_take_positions(opt_pa_section_t &pa, basic_block_t *blocks);
// The nodes of the positions: a usable block's nodes from its first one
// on, as the split left them. The keys and flags go, as only the search
// reads them.
void opt_pa_take_nodes(opt_pa_positions_t &positions);

// The dumps.
void opt_pa_print_block(unit_t &u, const basic_block_t *b);
void opt_pa_print_list(unit_t &u, const char *title, const ocode_t *list);

#endif
