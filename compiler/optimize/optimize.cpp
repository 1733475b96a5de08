// The optimiser's driver: varlocate requests, canonical register references,
// literal branches, the function list and the per-function pass loop.
#include "opt.h"
#include "opt_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "obj.h"
#include "options.h"
#include "pragma_config.h"
#include "regsym.h"
#include "sym.h"
#include "util.h"

namespace {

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

// One row of the register-reference table: a register named through another
// register symbol and offset, and its canonical name.
struct symref_row_t {
    symbol_t *regsyms_t::*from;
    int32_t from_offset;
    symbol_t *regsyms_t::*to;
    int32_t to_offset;
};

const symref_row_t s_symref_table[] = {
    {&regsyms_t::FSR0Hsym, 0, &regsyms_t::FSR0Lsym, 1},
    {&regsyms_t::POSTINC0sym, 1, &regsyms_t::INDF0sym, 0},
    {&regsyms_t::POSTDEC0sym, 1, &regsyms_t::POSTINC0sym, 0},
    {&regsyms_t::POSTDEC0sym, 2, &regsyms_t::INDF0sym, 0},
    {&regsyms_t::FSR0sym, 0, &regsyms_t::FSR0Lsym, 0},
    {&regsyms_t::FSR0sym, 1, &regsyms_t::FSR0Lsym, 1},
    {&regsyms_t::FSR1Hsym, 0, &regsyms_t::FSR1Lsym, 1},
    {&regsyms_t::FSR1sym, 0, &regsyms_t::FSR1Lsym, 0},
    {&regsyms_t::FSR1sym, 1, &regsyms_t::FSR1Lsym, 1},
    {&regsyms_t::FSR2Hsym, 0, &regsyms_t::FSR2Lsym, 1},
    {&regsyms_t::FSR2sym, 0, &regsyms_t::FSR2Lsym, 0},
    {&regsyms_t::FSR2sym, 1, &regsyms_t::FSR2Lsym, 1},
    {&regsyms_t::PRODHsym, 0, &regsyms_t::PRODLsym, 1},
    {&regsyms_t::PRODsym, 0, &regsyms_t::PRODLsym, 0},
    {&regsyms_t::PRODsym, 1, &regsyms_t::PRODLsym, 1},
    {&regsyms_t::TBLPTRHsym, 0, &regsyms_t::TBLPTRLsym, 1},
    {&regsyms_t::TBLPTRUsym, 0, &regsyms_t::TBLPTRLsym, 2},
};

// The first row naming the reference renames it.
template <typename Rows> bool s_rename(const regsyms_t &R, const Rows &rows, symbol_t **sym, int32_t *offset)
{
    for (const symref_row_t &row : rows) {
        if (*sym == R.*row.from && *offset == row.from_offset) {
            *sym = R.*row.to;
            *offset = row.to_offset;
            return true;
        }
    }
    return false;
}

#ifdef KVCC_TRADITIONAL
// The math registers: a reference that reaches a further byte of the
// library's layout (__AARGB7 ... __AARGB0 __AEXP, __REMB3 ... __REMB0 on
// __AARGB7 ... __AARGB4, __BARGB3 ... __BARGB0 __BEXP) names that byte's
// own register. The rows come in runs of one register each, in the rows'
// order: a reference asks each run's register once, then the rows of a run
// whose register it names.
struct symref_runs_t {
    static constexpr size_t ROWS = 36 + 10 + 10; // of AARGBn, REMBn, BARGBn
    static constexpr size_t RUNS = 8 + 4 + 4;
    struct run_t {
        symbol_t *regsyms_t::*from;
        size_t first, count;
    };
    bool rename(const regsyms_t &R, symbol_t **sym, int32_t *offset) const
    {
        for (const run_t &run : runs) {
            if (*sym != R.*run.from)
                continue;
            for (size_t k = run.first; k < run.first + run.count; k++) {
                if (*offset == rows[k].from_offset) {
                    *sym = R.*rows[k].to;
                    *offset = rows[k].to_offset;
                    return true;
                }
            }
        }
        return false;
    }
    symref_row_t rows[ROWS];
    run_t runs[RUNS];
    size_t row_count, run_count; // as made: ROWS and RUNS
};

constexpr symref_runs_t s_make_math_symref_runs()
{
    using reg_t = symbol_t *regsyms_t::*;
    const reg_t aarg[] = {&regsyms_t::AARGB0sym, &regsyms_t::AARGB1sym, &regsyms_t::AARGB2sym,
                          &regsyms_t::AARGB3sym, &regsyms_t::AARGB4sym, &regsyms_t::AARGB5sym,
                          &regsyms_t::AARGB6sym, &regsyms_t::AARGB7sym};
    const reg_t barg[] = {&regsyms_t::BARGB0sym, &regsyms_t::BARGB1sym, &regsyms_t::BARGB2sym,
                          &regsyms_t::BARGB3sym};
    const reg_t remb[] = {&regsyms_t::REMB0sym, &regsyms_t::REMB1sym, &regsyms_t::REMB2sym,
                          &regsyms_t::REMB3sym};
    symref_runs_t m{};
    // A run is the rows of one register, told by its place in the lists
    // above: the registers' addresses are no constants to compare.
    int last_run = -1;
    auto add = [&m, &last_run](int run, reg_t from, int32_t from_offset, reg_t to) {
        if (run != last_run)
            m.runs[m.run_count++] = {from, m.row_count, 0};
        last_run = run;
        m.runs[m.run_count - 1].count++;
        m.rows[m.row_count++] = {from, from_offset, to, 0};
    };
    for (int n = 0; n < 8; n++)
        for (int k = 1; k <= n + 1; k++)
            add(n, aarg[n], k, k == n + 1 ? &regsyms_t::AEXPsym : aarg[n - k]);
    for (int n = 0; n < 4; n++)
        for (int k = 0; k <= n; k++)
            add(8 + n, remb[n], k, aarg[n + 4 - k]);
    for (int n = 0; n < 4; n++)
        for (int k = 1; k <= n + 1; k++)
            add(12 + n, barg[n], k, k == n + 1 ? &regsyms_t::BEXPsym : barg[n - k]);
    return m;
}

constexpr symref_runs_t s_math_symref = s_make_math_symref_runs();
static_assert(s_math_symref.row_count == symref_runs_t::ROWS &&
                  s_math_symref.run_count == symref_runs_t::RUNS,
              "every math row has its place");
#endif

// The rows by the register they rename, for a walk that renames every
// reference of a section: one lookup per reference instead of a pass over
// the rows. Made from the rows when the walk begins, with the register
// records of this compilation; what it renames is what s_normalize_symref
// renames (the first row naming a reference).
class symref_index_t {
public:
    explicit symref_index_t(const regsyms_t &R) : R_(R)
    {
        if (R.FSR0Hsym == nullptr)
            return;
        for (const symref_row_t &row : s_symref_table)
            add(row);
#ifdef KVCC_TRADITIONAL
        for (const symref_row_t &row : s_math_symref.rows)
            add(row);
#endif
    }

    void rename(symbol_t **sym, int32_t *offset) const
    {
        if (*sym == nullptr) {
            s_normalize_symref(R_, sym, offset); // a row of a register without record
            return;
        }
        const int32_t *group = m_group_of.find(*sym);
        if (group == nullptr)
            return;
        for (const symref_row_t &row : m_groups[static_cast<size_t>(*group)]) {
            if (*offset == row.from_offset) {
                *sym = R_.*row.to;
                *offset = row.to_offset;
                return;
            }
        }
    }

private:
    void add(const symref_row_t &row)
    {
        const symbol_t *from = R_.*row.from;
        if (from == nullptr)
            return;
        if (const int32_t *group = m_group_of.find(from)) {
            m_groups[static_cast<size_t>(*group)].push_back(row);
            return;
        }
        m_group_of.insert(from, static_cast<int32_t>(m_groups.size()));
        m_groups.push_back({row});
    }

    const regsyms_t &R_;
    util_ptr_map_t<int32_t> m_group_of;              // register -> its rows
    std::vector<std::vector<symref_row_t>> m_groups; // in the rows' order
};

void s_normalize_operand(const symref_index_t &index, operand_t &op)
{
    if (op.type == SYMBOL_OP) {
        // Through copies: the operand's fields are not naturally aligned.
        symbol_t *sym = op.data.symbol.sym;
        int32_t offset = op.data.symbol.offset;
        index.rename(&sym, &offset);
        op.data.symbol.sym = sym;
        op.data.symbol.offset = offset;
    }
}

// The WORD2 record that follows a two-word instruction's first word.
inst_t *s_word2(ocode_t *node)
{
    ocode_t *next = node->next;
    KV_ASSERT(next != nullptr && next->type == OC_INST && next->data.inst.ins->opcode == WORD2);
    return next->data.inst.ins;
}

// Gives the node's register references their canonical names; returns the
// last node it took: a two-word instruction's WORD2, which is not looked at
// by itself, or the node.
ocode_t *s_normalize_node(const symref_index_t &index, ocode_t *node)
{
    if (node->type == OC_BTFBS || node->type == OC_BTFBC) {
        auto &bit = node->data.branch.data;
        if (bit.src_type == SRC_SYMBOL)
            index.rename(&bit.file.sym, &bit.offset);
        return node;
    }
    if (node->type != OC_INST)
        return node;
    inst_t *ins = node->data.inst.ins;
    if (hasOperandOne(ins->opcode, KD_FAMILY_RUSK))
        s_normalize_operand(index, ins->operand[0]);
    // Operand two where it may name data: LFSR's address.
    const KdInstFacts &f = getInstFacts(ins->opcode, KD_FAMILY_RUSK);
    if (f.role[1] == KD_ROLE_LITERAL)
        s_normalize_operand(index, ins->operand[1]);
    if (!f.word2)
        return node;
    // The second word: its operand, where it is a file register or an
    // address (not a program address or a frame slot).
    inst_t *word2 = s_word2(node);
    const int carried = f.role[getWord2Arg(ins->opcode, KD_FAMILY_RUSK) - 1];
    if (carried == KD_ROLE_FILE || carried == KD_ROLE_LITERAL)
        s_normalize_operand(index, word2->operand[0]);
    return node->next;
}

// The branch pseudo-instruction of a generated branch instruction.
int s_branch_kind(int opcode)
{
    switch (opcode) {
    case INST_BC: return OC_BC;
    case INST_BN: return OC_BN;
    case INST_BNC: return OC_BNC;
    case INST_BNN: return OC_BNN;
    case INST_BNOV: return OC_BNOV;
    case INST_BNZ: return OC_BNZ;
    case INST_BOV: return OC_BOV;
    case INST_BZ: return OC_BZ;
    case INST_BRA: return OC_BRANCH;
    case INST_GOTO: return OC_BRANCH;
    default: KV_ASSERT(!"branch instruction of an unexpected opcode"); return OC_BRANCH;
    }
}

// Turns a generated branch instruction into its pseudo-instruction; a
// GOTO's WORD2 is handed back for removal once every literal target has
// been found (the counts were made with it in place).
ocode_t *s_instruction_to_branch(ocode_t *node)
{
    inst_t *ins = node->data.inst.ins;
    int kind = s_branch_kind(ins->opcode);
    ocode_t *word2 = nullptr;
    if (ins->opcode == INST_GOTO) {
        s_word2(node);
        word2 = node->next;
    }
    const operand_t op = ins->operand[0];
    inst_free(ins);
    std::memset(&node->data, 0, sizeof node->data);
    node->type = kind;
    if (op.type == SYMBOL_OP) {
        KV_ASSERT(op.data.symbol.offset == 0);
        node->data.branch.type = LABEL_BRANCH;
        node->data.branch.label = op.data.symbol.sym;
    } else {
        node->data.branch.type = LITERAL_BRANCH;
        node->data.branch.literal = op.data.literal + 1;
    }
    return word2;
}

bool s_is_code_node(const ocode_t *node)
{
    return node->type >= OC_INST && node->type <= OC_BTFBC;
}

// Joins the functions again, each OC_EFUNCT followed by the next function's
// OC_BFUNCT; returns the first node.
ocode_t *s_join_functions(function_list_t *first)
{
    ocode_t *last = nullptr;
    for (function_list_t *f = first; f != nullptr; f = f->next) {
        if (last != nullptr) {
            last->next = f->ocode;
            f->ocode->prev = last;
        }
        // The passes keep the OC_EFUNCT last: no walk over the body.
        for (last = f->efunct; last->next != nullptr; last = last->next) {
        }
        KV_ASSERT(last->type == OC_EFUNCT);
    }
    return first != nullptr ? first->ocode : nullptr;
}

// See s_convert_literal_branches, from `first` to the end of the list or,
// with `one_function`, to the end of the first function met; with an index
// the same walk first gives each node's register references their
// canonical names.
void s_convert_branches(unit_t &u, ocode_t *first, const symref_index_t *normalize, bool one_function)
{
    // The branches with a literal target, in list order, so that they are
    // converted without a second walk of the list.
    std::vector<ocode_t *> literal;
    std::vector<ocode_t *> goto_words;
    const ocode_t *taken = nullptr; // a WORD2 normalized with its first word
    for (ocode_t *node = first; node != nullptr; node = node->next) {
        if (normalize && node != taken) {
            const ocode_t *end = s_normalize_node(*normalize, node);
            taken = end != node ? end : nullptr;
        }
        ocode_t *word2 = nullptr;
        if (node->type == OC_INST && !node->data.inst.ins->is_inline_asm &&
            opt_may_transfer_control(node) && is_branch(node) && !is_skip_conditional(node))
            word2 = s_instruction_to_branch(node);
        if (node->type >= OC_BRANCH && node->type <= OC_BTFBC &&
            node->data.branch.type == LITERAL_BRANCH)
            literal.push_back(node);
        if (word2 != nullptr) {
            goto_words.push_back(word2);
            node = word2;
        } else if (one_function && node->type == OC_EFUNCT) {
            break;
        }
    }
    for (ocode_t *branch : literal)
        s_do_convert_literal_branch(branch);
    for (ocode_t *word2 : goto_words)
        remove_instruction(u, word2);
}

void s_optimize_section(unit_t &u, symbol_t *record, opt_pa_compilation_t &pa)
{
    section_t *scn = record->data.var.section;
    if (u.opt.global_optimize_flag) {
        // Function by function: each is prepared (see s_prepare_code_sections),
        // cut from the list and optimised while its code is in the cache.
        function_list_t *functions = nullptr, *last = nullptr;
        const symref_index_t names(regsyms(u));
        for (ocode_t *node = scn->code; node != nullptr;) {
            s_convert_branches(u, node, &names, true);
            function_list_t *f = s_split_function(u, node, &node);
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
        scn->code = s_join_functions(functions);
        // Sequences that recur across the section become shared routines.
        const options_t &opt = u.opt;
        if (opt.do_procedural_abstraction)
            perform_procedural_abstraction(u, pa, record, scn->code, opt.procedural_abstraction_count,
                                           opt.dump_procedural_abstraction != 0);
        s_free_function_list(functions);
    }
    // Every branch takes its machine form; labels nothing needs go. When
    // optimising, calls that the passes left just before a return become
    // jumps first, in the same walk.
    scn->code = s_resolve_branches(u, scn->code, u.opt.global_optimize_flag != 0);
}

} // namespace

void s_normalize_symref(const regsyms_t &R, symbol_t **sym, int32_t *offset)
{
    if (R.FSR0Hsym == nullptr)
        return;
    if (s_rename(R, s_symref_table, sym, offset))
        return;
#ifdef KVCC_TRADITIONAL
    s_math_symref.rename(R, sym, offset);
#endif
}


ocode_t *s_find_literal_branch_target(ocode_t *branch)
{
    int32_t count = branch->data.branch.literal;
    if (count == 0)
        return branch;
    ocode_t *node = branch;
    // The branch itself is the first node counted.
    for (int32_t left = (count > 0 ? count : -count) - 1; left > 0;) {
        node = count > 0 ? node->next : node->prev;
        KV_ASSERT(node != nullptr && node->type != (count > 0 ? OC_EFUNCT : OC_BFUNCT));
        if (s_is_code_node(node))
            left--;
    }
    node = count > 0 ? node->next : node->prev;
    KV_ASSERT(node != nullptr && node->type != (count > 0 ? OC_EFUNCT : OC_BFUNCT));
    return node;
}

ocode_t *s_do_convert_literal_branch(ocode_t *branch)
{
    ocode_t *label = objInsertLabel(s_find_literal_branch_target(branch));
    branch->data.branch.type = LABEL_NODE_BRANCH;
    branch->data.branch.label_node = label;
    return label;
}

void s_convert_literal_branches(unit_t &u, ocode_t *list)
{
    s_convert_branches(u, list, nullptr, false);
}

void s_prepare_code_sections(unit_t &u)
{
    const symref_index_t names(regsyms(u));
    for (symbol_t *record : s_code_sections(u))
        s_convert_branches(u, record->data.var.section->code, &names, false);
}

function_list_t *s_split_function(unit_t &u, ocode_t *node, ocode_t **rest)
{
    while (node != nullptr && node->type != OC_BFUNCT)
        node = node->next; // outside every function: dropped
    *rest = nullptr;
    if (node == nullptr)
        return nullptr;
    function_list_t *f = static_cast<function_list_t *>(std::calloc(1, sizeof(function_list_t)));
    if (f == nullptr)
        post_error(u.diag, 101);
    f->sym = node->data.function.sym;
    f->ocode = node;
    if (node->prev != nullptr)
        node->prev->next = nullptr;
    node->prev = nullptr;
    ocode_t *p = node->next;
    while (p != nullptr && p->type != OC_EFUNCT) {
        ocode_t *next = p->next;
        if (p->type == OC_NOP || p->type == OC_FUNCTION || p->type == OC_PUSH_TEMPS ||
            p->type == OC_POP_TEMPS) {
            p->prev->next = next;
            if (next != nullptr)
                next->prev = p->prev;
            p->prev = p->next = nullptr;
        }
        p = next;
    }
    KV_ASSERT(p != nullptr); // a function without its end
    f->efunct = p;
    *rest = p->next;
    p->next = nullptr;
    if (*rest != nullptr)
        (*rest)->prev = nullptr;
    return f;
}

void s_free_function_list(function_list_t *first)
{
    while (first != nullptr) {
        function_list_t *next = first->next;
        std::free(first);
        first = next;
    }
}

namespace {

int s_count_blocks(const basic_block_t *entry)
{
    int n = 0;
    for (; entry != nullptr; entry = entry->next)
        n++;
    return n;
}

// Each block's last node and whether it ends the straight line (a branch
// or a return), noted before a pass that only removes instructions from
// blocks as a split makes them: when no block went and every block that
// ended so still ends in the same node, every block still begins at a
// leader and no edge changed, so the blocks are still as a split makes
// them.
class block_ends_t {
public:
    void note(const basic_block_t *entry)
    {
        m_ends.clear();
        for (const basic_block_t *b = entry; b != nullptr; b = b->next)
            m_ends.emplace_back(b->eblock, is_branch(b->eblock) || is_return(b->eblock));
    }
    bool kept(const basic_block_t *entry) const
    {
        size_t k = 0;
        for (const basic_block_t *b = entry; b != nullptr; b = b->next, k++)
            if (k == m_ends.size() || (m_ends[k].second && m_ends[k].first != b->eblock))
                return false;
        return k == m_ends.size();
    }

private:
    std::vector<std::pair<const ocode_t *, bool>> m_ends;
};

} // namespace

namespace {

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

// The blocks of the function in the loop: how the round made them and
// what the rows since did to them.
class round_blocks_t {
public:
    round_blocks_t(unit_t &u, opt_function_t &f, bool new_splits)
        : m_u(u), m_f(f), m_new_splits(new_splits)
    {
    }

    // The blocks for the round's first row on them: those of the round
    // before when they are kept and the list stayed as they left it (a
    // split would make them again, but the numbers), else a new split.
    void cut(basic_block_t *kept, bool list_edited)
    {
        if (kept != nullptr && !list_edited) {
            opt_cut_blocks_again(m_u, kept);
            m_f.entry = kept;
        } else {
            if (kept != nullptr)
                s_free_basic_blocks(m_u, kept);
            split();
        }
        m_count = s_count_blocks(m_f.entry);
        m_reshaped = false;
        m_noted = false;
    }

    // The blocks as a split of the list makes them, for a row on them after
    // rows on blocks. While no block was reshaped (or emptied, which
    // removes it) the rows only rewrote and removed instructions inside
    // blocks: a split would make the same blocks, edges in the same order.
    // Reshaped blocks often are those too, and take the edges a split
    // would give them. Only the numbers, which the listing shows, would be
    // new: while it lists, each is a new split.
    void as_split()
    {
        const bool as_made = !m_reshaped && s_count_blocks(m_f.entry) == m_count;
        if (m_new_splits || (!as_made && !opt_blocks_as_split(m_u, m_f.entry))) {
            s_convert_block_branches(m_f.entry);
            s_free_basic_blocks(m_u, m_f.entry);
            split();
        }
        if (m_new_splits || !as_made)
            m_count = s_count_blocks(m_f.entry);
        m_ends.note(m_f.entry);
        m_noted = true;
        m_reshaped = false;
    }

    // A row changed what the blocks are.
    void reshaped() { m_reshaped = true; }

    // One plain list again; the blocks when they may serve the next round,
    // as they are when nothing but instructions changed since they were
    // last as a split makes them (their ends stayed, no block went), else
    // null (they are freed).
    basic_block_t *join(bool again)
    {
        basic_block_t *entry = m_f.entry;
        m_f.entry = nullptr;
        s_convert_block_branches(entry);
        if (again && !m_new_splits && m_noted && !m_reshaped && m_ends.kept(entry))
            return entry;
        s_free_basic_blocks(m_u, entry);
        return nullptr;
    }

private:
    void split() { m_f.entry = s_calculate_basic_blocks(m_u, m_f.func->ocode, &m_f.counter); }

    unit_t &m_u;
    opt_function_t &m_f;
    const bool m_new_splits; // a row shows the numbers: every split is a new one
    int m_count = 0;         // blocks when last cut or made as a split makes them
    bool m_reshaped = false; // a row changed blocks since
    bool m_noted = false;    // m_ends holds the blocks as a split made them
    block_ends_t m_ends;
};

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
    round_blocks_t blocks(u, f, new_splits);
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
    *count = sizeof s_passes / sizeof s_passes[0];
    return s_passes;
}

const opt_pass_order_t *opt_pass_order(size_t *count)
{
    *count = sizeof s_pass_order / sizeof s_pass_order[0];
    return s_pass_order;
}

const char *opt_check_pass_order(const opt_pass_t *rows, size_t count, const opt_pass_order_t *pairs,
                                 size_t pair_count)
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
    bool on_blocks = false;
    for (size_t k = 0; k < count; k++) {
        if (rows[k].on != OPT_ON_LIST)
            on_blocks = true;
        else if (on_blocks)
            return "the rows on the function's list come first: the blocks are cut after them";
        for (size_t j = 0; j < k; j++)
            if (std::strcmp(rows[j].name, rows[k].name) == 0)
                return "every row has a name of its own";
    }
    return nullptr;
}

void optimize_assembly(unit_t &u)
{
    // The rows of the pass loop keep the order their pairs ask for.
    size_t rows = 0, pairs = 0;
    const opt_pass_t *passes = opt_pass_rows(&rows);
    const opt_pass_order_t *order = opt_pass_order(&pairs);
    KV_ASSERT(opt_check_pass_order(passes, rows, order, pairs) == nullptr);
    // Placement requests of the varlocate pragmas.
    s_apply_varlocate_requests(u);
    // One name per special-function register, so that passes compare names;
    // branches to labels, with or without optimisation: every later step
    // finds targets through labels.
    if (!u.opt.global_optimize_flag)
        s_prepare_code_sections(u);
    opt_pa_compilation_t pa;
    for (symbol_t *record : s_code_sections(u))
        if (record->data.var.section->code != nullptr)
            s_optimize_section(u, record, pa);
}
