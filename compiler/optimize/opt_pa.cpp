// Procedural abstraction: instruction sequences that occur more than once
// in a code section move into a new subroutine "__pa_N"; each occurrence
// becomes a CALL of it, or a jump to it when the sequence ends in a return
// or an unconditional branch.
//
// This file holds the entry, the section row's entry and the section
// driver: it makes the section's record (opt_pa_section.h) and runs the
// runs, each over the code the run before left. A run goes through three rooms: the keys
// (opt_pa_keys.h) split the section into blocks and turn its nodes into
// integers, equal instructions equal keys, deciding there what may be
// abstracted; the search (opt_pa_search.h) finds the repeated sequences
// in those integers, knowing nothing of instructions; the rewrite
// (opt_pa_rewrite.h) chooses the items that pay and makes their routines
// and calls. What lives across the sections of a compilation, the
// routines' numbers and the keys, is the caller's record.
#include "opt.h"

#include <utility>
#include <vector>

#include "opt_pa_keys.h"
#include "opt_pa_rewrite.h"
#include "opt_pa_search.h"
#include "opt_pa_section.h"

namespace {

// One run over the section: 1 when it made a routine. With `another_run`,
// a run that made one leaves its branches to its blocks for the next run.
int s_pa_run(opt_pa_section_t &pa, ocode_t *list, bool another_run)
{
    opt_pa_keys_t &keys = pa.keys;
    opt_pa_blocks_t &blocks = pa.blocks;
    ocode_t *last = list;
    blocks.next_id = 0;
    const bool first_run = list->pa_key == 0;
    blocks.pool.chunk(first_run ? 1 : kPaBlockChunk);
    const int32_t key_before = keys.next;
    bool keyed = false;
    blocks.list = s_pa_calculate_basic_blocks(pa, list, &last, first_run, &keyed);
    if (blocks.list == nullptr) {
        blocks.pool.release();
        blocks.split_branches = std::vector<opt_pa_branch_t>();
        keys.inst_facts = std::vector<uint16_t>();
        keys.next = key_before;
        return 0;
    }
    if (!keyed) {
        // Again over the list as it stands now.
        keys.next = key_before;
        keys.table.clear();
        opt_pa_key_list(pa.u, keys, list, first_run);
        opt_pa_take_positions(pa, blocks.list);
    }
    const size_t positions = pa.positions.text.flags.size();
    std::vector<opt_pa_item_t> dictionary = s_pa_create_dictionary(pa.positions.text, pa.dump);
    const std::vector<int32_t> chosen = opt_pa_choose_items(dictionary, positions);
    // Only the abstraction reads the nodes.
    if (!chosen.empty())
        opt_pa_take_nodes(pa.positions);
    const int changed = s_pa_perform_abstraction(pa, dictionary, chosen, &last);
    if (pa.dump)
        opt_pa_print_list(pa.u, "\n\nAFTER PROCEDURAL ABSTRACTION", list);
    dictionary = std::vector<opt_pa_item_t>();
    // A run that another follows leaves its branches to its blocks: the
    // next run finds their targets there, and labels it would remove again
    // are not made. (The dump shows every run's list with its labels.)
    const bool leave_blocks = changed && another_run && !pa.dump;
    if (leave_blocks)
        keys.ahead = std::move(pa.positions.node);
    pa.positions = opt_pa_positions_t{};
    if (leave_blocks) {
        blocks.previous.swap(blocks.pool);
    } else {
        opt_pa_convert_run_branches(blocks);
        blocks.pool.release();
        keys.inst_facts = std::vector<uint16_t>();
        keys.table.release();
    }
    blocks.split_branches = std::vector<opt_pa_branch_t>();
    blocks.jumps = std::vector<opt_pa_branch_t>();
    blocks.routine_branches = std::vector<ocode_t *>();
    blocks.list = nullptr;
    return changed;
}

} // namespace

int perform_procedural_abstraction(unit_t &u, opt_pa_compilation_t &compilation, symbol_t *section, ocode_t *list,
                                   int runs, bool dump)
{
    if (list == nullptr)
        return 0;
    opt_pa_section_t pa(u, compilation, section, dump);
    int changed = 0;
    for (int run = 0; run < runs; run++) {
        if (!s_pa_run(pa, list, run + 1 < runs))
            break;
        changed++;
    }
    compilation.next_key = pa.keys.next;
    return changed;
}

void opt_run_procedural_abstraction(unit_t &u, opt_section_t &s)
{
    const options_t &opt = u.opt;
    perform_procedural_abstraction(u, s.pa, s.record, s.scn->code, opt.procedural_abstraction_count,
                                   opt.dump_procedural_abstraction != 0);
}
