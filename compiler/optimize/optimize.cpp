// The optimiser's driver: the rows of a code section, the rows of the
// per-function pass loop, the pairs of rows whose order matters (checked
// when the optimiser starts), and the loop. Each row's pass lives in a file
// of its own (opt.h).
#include "opt.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag.h"
#include "options.h"
#include "pragma_config.h"
#include "sym.h"
#include "opt_symref.h"
#include "util.h"

namespace {

// The test build checks the claim of every row that changes only
// instructions (opt_round_blocks_t::kept_as_split).
#ifdef KVCC_CHECK_PASS_CLAIMS
constexpr bool kCheckPassClaims = true;
#else
constexpr bool kCheckPassClaims = false;
#endif

// The rows of the loop, in the order they run each round. The rows on the
// function's list come first; the blocks are cut before the first row on
// them (the blocks of the round before while no row on the list edited
// it), and a row on blocks as a split makes them gets them so: the same
// blocks after rows that changed only instructions and took no block
// away, else the same blocks with their edges made again when they are
// still those a split gives (opt_blocks_as_split), else a new split. At
// the end of a round the function is one list again. What a row may
// change decides what is checked: a change of instructions only when a
// block went with its last one, a change of blocks always.
const opt_pass_t s_passes[] = {
    // Jumps to jumps, to the next node and to returns.
    {"branches (list)", opt_run_list_branches, {&options_t::do_branch_optimizations}, OPT_ON_LIST,
     OPT_CHANGES_BLOCKS},
    // The -tob listing of each round's blocks as its first split made them.
    {"block listing", opt_run_block_listing, {&options_t::dump_assembly_level_basic_blocks}, OPT_ON_NEW_SPLIT,
     OPT_CHANGES_NOTHING},
    // Local rewrites inside each block (they ask for no other round).
    {"peephole", opt_run_peephole, {}, OPT_ON_BLOCKS, OPT_CHANGES_INSTRUCTIONS},
    // Bank selections and W loads that the entry state makes redundant
    // (they ask for no other round).
    {"banking", opt_run_banking, {&options_t::do_banking_optimizations, &options_t::do_wreg_tracking},
     OPT_ON_BLOCKS, OPT_CHANGES_INSTRUCTIONS},
    // Blocks joined with their only successor.
    {"straightening", opt_run_straightening, {&options_t::do_code_straightening}, OPT_ON_BLOCKS,
     OPT_CHANGES_BLOCKS},
    // Equal block tails shared.
    {"tail merging", opt_run_tail_merging, {&options_t::do_tail_merging}, OPT_ON_BLOCKS, OPT_CHANGES_BLOCKS},
    // A conditional branch over a lone jump becomes the inverse branch.
    {"branches (blocks)", opt_run_block_branches, {&options_t::do_branch_optimizations}, OPT_ON_BLOCKS,
     OPT_CHANGES_BLOCKS},
    // Blocks no path reaches.
    {"unreachable code", opt_run_unreachable_code, {&options_t::do_unreachable_code_removal}, OPT_ON_BLOCKS,
     OPT_CHANGES_BLOCKS},
    // Reads of copies redirected, then stores of what a location holds.
    {"copies and stores", opt_run_local_moves,
     {&options_t::do_copy_propagation, &options_t::do_redundant_store_elimination}, OPT_ON_BLOCKS,
     OPT_CHANGES_INSTRUCTIONS},
    // Stores whose value nothing reads.
    {"dead code", opt_run_dead_code, {&options_t::do_dead_code_removal}, OPT_ON_SPLIT,
     OPT_CHANGES_INSTRUCTIONS},
};

// The pairs of rows whose order matters, and why.
const opt_pass_order_t s_pass_order[] = {
    {"block listing", "peephole", "the listing shows the blocks of a round as its split made them"},
    {"branches (list)", "unreachable code",
     "a branch taken straight to the end of a chain of jumps, or to a return, leaves the blocks it "
     "passed over without predecessors, to go in the same round"},
    {"unreachable code", "dead code",
     "dead-code removal keeps the branches that end blocks, and what they read: the blocks no path "
     "reaches go first"},
    {"copies and stores", "dead code",
     "copy propagation leaves the moves that made the copies unread, for dead-code removal to take in "
     "the same round"},
};

void s_run_functions(unit_t &u, opt_section_t &s);

// The rows of every code section that holds code, in the order they run.
const opt_section_pass_t s_section_passes[] = {
    // Without optimisation: canonical register names and branches to
    // labels, over the whole list (the functions row does the same
    // function by function).
    {"preparation", opt_run_preparation, {}, OPT_NOT_OPTIMISING},
    // Each function prepared, cut from the list, through the loop's rows
    // (s_passes) and joined again: the section is one list after it.
    {"functions", s_run_functions, {}, OPT_OPTIMISING},
    // Sequences that recur across the section become shared routines.
    {"procedural abstraction", opt_run_procedural_abstraction, {&options_t::do_procedural_abstraction},
     OPT_OPTIMISING},
    // Every branch takes its machine form; labels nothing needs go. With
    // optimisation, calls that the passes left just before a return become
    // jumps first, in the same walk.
    {"branch resolution", opt_run_branch_resolution, {}, OPT_ALWAYS},
};

const opt_pass_order_t s_section_pass_order[] = {
    {"preparation", "branch resolution", "resolution finds every target through a label"},
    {"functions", "branch resolution", "resolution finds every target through a label"},
    {"functions", "procedural abstraction",
     "abstraction compares the section's instructions as the loop left them, over the whole list, "
     "which the loop leaves joined again"},
    {"procedural abstraction", "branch resolution",
     "the routines' calls and the jumps to them are branches to labels, which resolution sizes with "
     "the rest"},
};

// The code sections of the master list, in list order.
std::vector<symbol_t *> s_code_sections(unit_t &u)
{
    std::vector<symbol_t *> sections;
    if (sym_master_list(u) == nullptr)
        return sections;
    for (void *item = list_first(sym_master_list(u)); item != nullptr; item = list_next(item)) {
        symbol_t *sym = *static_cast<symbol_t **>(item);
        if (sym != nullptr && sym->type == SYM_SECTION && sym->data.var.section != nullptr &&
            sym->data.var.section->kind == SCN_CODE)
            sections.push_back(sym);
    }
    return sections;
}

// Newest request first: a later pragma for the same variable is applied
// first and an earlier one overrides it, as the queue was always read.
void s_apply_varlocate_requests(unit_t &u)
{
    const std::vector<varlocate_request_t> &requests = opt_varlocate_requests(u);
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        symbol_t *sym = sym_lookup_sym(u, it->symbol.c_str(), 0);
        if (sym == nullptr) {
            yywarning(u.diag, "symbol '%s' unknown in varlocate", it->symbol.c_str());
            continue;
        }
        if (it->by_bank) {
            sym->data.var.has_bank = 1;
            sym->data.var.bank = it->bank;
        } else {
            sym->data.var.has_section = 1;
            std::free(sym->data.var.section_name);
            sym->data.var.section_name = strdup(it->section.c_str());
        }
    }
}

// Function by function: each is prepared (see opt_prepare_section), cut
// from the list and optimised while its code is in the cache.
void s_run_functions(unit_t &u, opt_section_t &s)
{
    function_list_t *functions = nullptr, *last = nullptr;
    const opt_symref_index_t names(regsyms(u));
    for (ocode_t *node = s.scn->code; node != nullptr;) {
        opt_convert_branches(u, node, &names, true);
        function_list_t *f = opt_split_function(u, node, &node);
        if (f == nullptr)
            break;
        f->prev = last;
        (last ? last->next : functions) = f;
        last = f;
        // Functions with inline assembly stay exactly as generated.
        if (f->sym == nullptr || !f->sym->data.var.has_asm)
            s_optimize_function(u, f);
    }
    KV_ASSERT(functions != nullptr);
    opt_release_data_flow(u);
    opt_release_block_storage(u);
    s.scn->code = opt_join_functions(functions);
    s_free_function_list(functions);
}

// The pairs' order over rows with names; null, or the broken pair's reason.
template <typename Row>
const char *s_check_pairs(const Row *rows, size_t count, const opt_pass_order_t *pairs, size_t pair_count)
{
    auto index = [&](const char *name) {
        size_t k = 0;
        while (k < count && std::strcmp(rows[k].name, name) != 0)
            k++;
        return k;
    };
    for (size_t p = 0; p < pair_count; p++) {
        const size_t before = index(pairs[p].before), after = index(pairs[p].after);
        if (before == count || after == count || before > after)
            return pairs[p].reason;
    }
    for (size_t k = 0; k < count; k++)
        for (size_t j = 0; j < k; j++)
            if (std::strcmp(rows[j].name, rows[k].name) == 0)
                return "every row has a name of its own";
    return nullptr;
}

template <typename T, size_t N> constexpr size_t s_count(const T (&)[N])
{
    return N;
}

} // namespace

void s_optimize_function(unit_t &u, function_list_t *func)
{
    const options_t &opt = u.opt;
    // While a row that shows the blocks' numbers runs, every cut is a new
    // split, so that they are those of a split each time.
    bool new_splits = false;
    for (const opt_pass_t &row : s_passes)
        if (row.on == OPT_ON_NEW_SPLIT && opt_pass_enabled(row, opt))
            new_splits = true;
    opt_function_t f{func, nullptr, 1, 0}; // block numbers keep growing over the rounds
    // The blocks of the round before, joined again, when they are as a
    // split of the list makes them.
    basic_block_t *kept = nullptr;
    opt_round_blocks_t blocks(u, f, new_splits);
    for (f.round = 0; f.round < 10; f.round++) {
        bool again = false;
        bool list_edited = false;
        // Positions for the rows on the list.
        ocode_enumerate(func->ocode);
        opt_pass_form_t on = OPT_ON_LIST;
        for (const opt_pass_t &row : s_passes) {
            if (row.on != OPT_ON_LIST) {
                if (on == OPT_ON_LIST) {
                    blocks.cut(kept, list_edited);
                    kept = nullptr;
                } else if (row.on != OPT_ON_BLOCKS) {
                    blocks.as_split();
                }
            }
            KV_ASSERT(row.on != OPT_ON_LIST || on == OPT_ON_LIST);
            on = row.on;
            if (!opt_pass_enabled(row, opt))
                continue;
            const int result = row.entry(u, f);
            if (result & OPT_PASS_AGAIN)
                again = true;
            if ((result & OPT_PASS_EDITED) && row.changes != OPT_CHANGES_NOTHING) {
                if (row.on == OPT_ON_LIST)
                    list_edited = true;
                else if (row.changes == OPT_CHANGES_BLOCKS)
                    blocks.reshaped();
            }
            if (kCheckPassClaims && row.changes == OPT_CHANGES_INSTRUCTIONS && row.on != OPT_ON_LIST)
                KV_ASSERT(blocks.kept_as_split());
        }
        if (on != OPT_ON_LIST)
            kept = blocks.join(again);
        if (!again)
            break;
    }
    if (kept != nullptr)
        s_free_basic_blocks(u, kept);
}

const opt_pass_t *opt_pass_rows(size_t *count)
{
    *count = s_count(s_passes);
    return s_passes;
}

const opt_pass_order_t *opt_pass_order(size_t *count)
{
    *count = s_count(s_pass_order);
    return s_pass_order;
}

const opt_section_pass_t *opt_section_pass_rows(size_t *count)
{
    *count = s_count(s_section_passes);
    return s_section_passes;
}

const opt_pass_order_t *opt_section_pass_order(size_t *count)
{
    *count = s_count(s_section_pass_order);
    return s_section_pass_order;
}

const char *opt_check_pass_order(const opt_pass_t *rows, size_t count, const opt_pass_order_t *pairs,
                                 size_t pair_count)
{
    if (const char *broken = s_check_pairs(rows, count, pairs, pair_count))
        return broken;
    bool on_blocks = false;
    for (size_t k = 0; k < count; k++) {
        if (rows[k].on != OPT_ON_LIST)
            on_blocks = true;
        else if (on_blocks)
            return "the rows on the function's list come first: the blocks are cut after them";
    }
    return nullptr;
}

const char *opt_check_section_pass_order(const opt_section_pass_t *rows, size_t count,
                                         const opt_pass_order_t *pairs, size_t pair_count)
{
    return s_check_pairs(rows, count, pairs, pair_count);
}

void optimize_assembly(unit_t &u)
{
    // The rows keep the order their pairs ask for.
    KV_ASSERT(opt_check_pass_order(s_passes, s_count(s_passes), s_pass_order, s_count(s_pass_order)) == nullptr);
    KV_ASSERT(opt_check_section_pass_order(s_section_passes, s_count(s_section_passes), s_section_pass_order,
                                           s_count(s_section_pass_order)) == nullptr);
    // Placement requests of the varlocate pragmas.
    s_apply_varlocate_requests(u);
    // Every code section with code, through its rows.
    opt_pa_compilation_t pa;
    for (symbol_t *record : s_code_sections(u)) {
        opt_section_t s{record, record->data.var.section, pa};
        if (s.scn->code == nullptr)
            continue;
        for (const opt_section_pass_t &row : s_section_passes)
            if (opt_section_pass_enabled(row, u.opt))
                row.entry(u, s);
    }
}
