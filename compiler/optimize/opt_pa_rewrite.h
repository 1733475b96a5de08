// Procedural abstraction's rewrite: what becomes of the dictionary the
// search found. An item is abstracted when it saves program words, those
// that save the most first, unless an occurrence of it overlaps one of an
// item abstracted before it. Each abstracted item becomes a routine made
// of the nodes of its use, with a RETURN of its own unless the sequence
// ends in one or in an unconditional branch; each of its occurrences
// without the overlap flag becomes a CALL of the routine, or a jump to its
// body when the sequence ends so.
//
// Contract: opt_pa_choose_items decides on the dictionary alone, from
// integers; s_pa_perform_abstraction then rewrites the section, whose
// positions' nodes must be as the split left them (opt_pa_take_nodes). New
// routines take the compilation's next numbers and keys, and their blocks
// go to the front of the run's block list. At the end of the abstraction
// opt_pa_convert_run_branches turns the run's block branches into branches
// to labels.
#ifndef COMPILER_OPT_PA_REWRITE_H
#define COMPILER_OPT_PA_REWRITE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ocode.h"
#include "opt_pa_search.h"
#include "opt_pa_section.h"

// The program words that abstracting the item saves, as if every
// occurrence became a call of two words and the routine held the sequence
// and a return.
inline int32_t opt_pa_saved_words(const opt_pa_item_t &item)
{
    return (item.count - 1) * item.length - 2 * item.count - 1;
}

// The numbers of the items of `dictionary` to abstract, in the order they
// are abstracted; the positions run from 0 to `positions`.
std::vector<int32_t> opt_pa_choose_items(const std::vector<opt_pa_item_t> &dictionary, size_t positions);

// Abstracts the `chosen` items of `dictionary` in order; *last is the
// section's last node, which the routines follow. 1 when it made a routine.
int s_pa_perform_abstraction(opt_pa_section_t &pa, const std::vector<opt_pa_item_t> &dictionary,
                             const std::vector<int32_t> &chosen, ocode_t **last);

// Every block branch of the run, in list order: the split's and the jumps
// by number, then the routines'.
void opt_pa_convert_run_branches(opt_pa_blocks_t &blocks);

#endif
