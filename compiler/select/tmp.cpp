// Blocks of temporaries and the saving of live temporaries around calls.
#include "tmp.h"
#include "select_state.h"
#include "unit.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "build_facts.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "kdproc.h"
#include "obj.h"
#include "ocode.h"
#include "ozx_list.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

tmp_block_t &s_block(tmp_state_t &T)
{
    if (T.in_int)
        return T.irq;
    if (T.in_pragmatmp)
        return T.pragma;
    return T.main;
}

void s_open(unit_t &u, tmp_block_t &b)
{
    b.next_off = 0;
    b.scn_sz = 0;
    b.sym = sym_temp_symbol(u, 0);
}

void s_free_symbol(unit_t &u, symbol_t *sym)
{
    type_free(u, sym->data.var.type);
    std::free(sym->name);
    std::free(sym);
}

// Declares a block of non-zero size in its section, else frees its symbol.
void s_close(unit_t &u, tmp_block_t &b, const char *section_name, int overlay)
{
    if (b.scn_sz != 0) {
        b.sym->data.var.type->data.array.count = b.scn_sz;
        sym_enter_section(u, SCN_TMPDATA, section_name, 0, overlay, SCN_TMPDATA_ACCESS, 0, 0);
        sym_declare_symbol(u, b.sym, 1, 0, nullptr);
    } else {
        s_free_symbol(u, b.sym);
    }
    b.sym = nullptr;
}

// ------------------------------------------------------------ byte sets

struct byteset_t {
    uint32_t w[129] = {};
    void add(int32_t off) { w[off / 32] |= 1u << (off % 32); }
    void remove(int32_t off) { w[off / 32] &= ~(1u << (off % 32)); }
    bool has(int32_t off) const { return (w[off / 32] >> (off % 32)) & 1; }
};

// Every offset the pass puts into or takes out of a set must fit.
void s_check_offset(diag_t &d, int32_t off)
{
    if (off >= TMP_MAX_OFFSETS) {
        post_error(d, 1511);
        throw compile_abort();
    }
}

// The temporary bytes of one instruction step, in order: at most two.
struct offsets_t {
    int32_t at[2];
    int count = 0;
    void clear() { count = 0; }
    void push_back(int32_t off) { at[count++] = off; }
    const int32_t *begin() const { return at; }
    const int32_t *end() const { return at + count; }
};

// One instruction step: the temporary bytes it writes and reads.
struct step_t {
    ocode_t *node;
    offsets_t writes;
    offsets_t reads;
};

bool s_is_word2(const ocode_t *n)
{
    return n != nullptr && n->type == OC_INST && n->data.inst.ins != nullptr &&
           n->data.inst.ins->opcode == INST_WORD2;
}

// The moves and stores whose destination s_get_inst_dst names.
bool s_writes_destination(int op)
{
    if (kBuild.extended_instructions && op == INST_MOVSF)
        return true;
    return op == INST_CLRF || op == INST_MOVWF || op == INST_SETF || op == INST_MOVFF;
}

bool s_has_word2(int opcode)
{
    return hasWord2(static_cast<InstType>(opcode), KD_FAMILY_RUSK) != 0;
}

void s_add_if_tmp(offsets_t &v, const operand_t &op, const symbol_t *block)
{
    if (op.type == SYMBOL_OP && op.data.symbol.sym == block && op.data.symbol.offset >= 0)
        v.push_back(op.data.symbol.offset);
}

// The step that starts at n (null when n is no instruction); `next` gets
// the node after the step.
bool s_step(ocode_t *n, const symbol_t *block, step_t &step, ocode_t *&next)
{
    next = n->next;
    if (n->type != OC_INST || n->data.inst.ins == nullptr)
        return false;
    step.node = n;
    step.writes.clear();
    step.reads.clear();
    const inst_t *ins = n->data.inst.ins;
    const int op = ins->opcode;
    if (s_writes_destination(op)) {
        int32_t off = 0;
        symbol_t *dst = s_get_inst_dst(n, &off);
        if (dst != nullptr && dst == block && off >= 0)
            step.writes.push_back(off);
        if (op == INST_MOVFF)
            s_add_if_tmp(step.reads, ins->operand[0], block);
    } else {
        s_add_if_tmp(step.reads, ins->operand[0], block);
        if (op == INST_LFSR)
            s_add_if_tmp(step.reads, ins->operand[1], block);
    }
    if (s_is_word2(n->next) && s_has_word2(op))
        next = n->next->next;
    return true;
}

struct pass_t {
    unit_t &u;
    ocode_t *head;
    symbol_t *block;
};

// Links `list` in place of node n (or just unlinks n when list is null)
// and frees n.
void s_replace(pass_t &pass, ocode_t *n, ocode_t *list)
{
    ocode_t *prev = n->prev;
    ocode_t *next = n->next;
    ocode_t *first = list;
    ocode_t *last = list;
    if (list != nullptr) {
        while (last->next != nullptr)
            last = last->next;
    }
    ocode_t *before_next = list ? last : prev;
    ocode_t *after_prev = list ? first : next;
    if (prev != nullptr)
        prev->next = after_prev;
    else
        pass.head = after_prev;
    if (list != nullptr)
        first->prev = prev;
    if (next != nullptr)
        next->prev = before_next;
    if (list != nullptr)
        last->next = next;
    ocodeFree(pass.u, n);
}

ocode_t *s_matching_pop(ocode_t *push)
{
    int depth = 0;
    ocode_t *n = push->next;
    for (; n != nullptr; n = n->next) {
        if (n->type == OC_PUSH_TEMPS)
            depth++;
        else if (n->type == OC_POP_TEMPS) {
            if (depth == 0)
                break;
            depth--;
        }
    }
    ocode_t *current_oc = n;
    KV_ASSERT(current_oc && (current_oc->type == OC_POP_TEMPS));
    return current_oc;
}

// The temporary bytes one step writes, added to `written` (when given).
void s_add_step_writes(const pass_t &pass, const step_t &step, byteset_t *written)
{
    for (int32_t off : step.writes) {
        s_check_offset(pass.u.diag, off);
        if (written != nullptr)
            written->add(off);
    }
}

// The temporary bytes written by the steps of [from, end), added to `written`.
void s_add_writes(const pass_t &pass, ocode_t *from, ocode_t *end, byteset_t &written)
{
    step_t step;
    ocode_t *next;
    for (ocode_t *n = from; n != end; n = next)
        if (s_step(n, pass.block, step, next))
            s_add_step_writes(pass, step, &written);
}

// Scans [from, end) forwards, adding the bytes written to `written` (when
// given), up to the first push marker, which it returns (null when there
// is none).
ocode_t *s_scan_region(const pass_t &pass, ocode_t *from, ocode_t *end, byteset_t *written)
{
    step_t step;
    ocode_t *next;
    for (ocode_t *n = from; n != end && n != nullptr; n = next) {
        if (n->type == OC_PUSH_TEMPS)
            return n;
        KV_ASSERT(n->type != OC_POP_TEMPS);
        if (s_step(n, pass.block, step, next))
            s_add_step_writes(pass, step, written);
    }
    return nullptr;
}

bool s_has_push(const ocode_t *n)
{
    for (; n != nullptr; n = n->next)
        if (n->type == OC_PUSH_TEMPS)
            return true;
    return false;
}

bool s_is_any_call(const ocode_t *n)
{
    return is_call(n) || is_rcall(n) || is_callw(n);
}

// The temporary bytes that P..Q writes on every path after its last call:
// the copy of a structure result into its destination, which comes before
// the pop marker. Restoring such a byte would put back what it held at the
// push. It matters where the destination is written before P in the code
// without being written on the way to P: both arms of a conditional
// computing a structure into the same temporary, the second arm a call.
// Only the writes between the call and the first label, branch or skip
// after it count; a pair without a call has none.
byteset_t s_written_after_call(const pass_t &pass, ocode_t *push, ocode_t *pop)
{
    byteset_t after;
    bool straight = false;
    step_t step;
    ocode_t *next;
    for (ocode_t *n = push->next; n != pop; n = next) {
        const bool is_step = s_step(n, pass.block, step, next);
        if (s_is_any_call(n)) {
            straight = true;
            after = byteset_t();
        } else if (n->type == OC_LABEL || is_branch(n)) {
            straight = false;
        } else if (is_step && straight) {
            s_add_step_writes(pass, step, &after);
        }
    }
    return after;
}

// Replaces the pair P..Q, whose inner pairs and the pairs after it up to
// `end` (null: the statement's end) are replaced already; `written` is
// what precedes P.
void s_replace_pair(const regsyms_t &R, pass_t &pass, ocode_t *push, ocode_t *pop, ocode_t *end,
                    const byteset_t &written)
{
    // Live after the pop: backwards from the region's end.
    std::vector<step_t> steps;
    ocode_t *next;
    for (ocode_t *n = pop->next; n != end && n != nullptr; n = next) {
        step_t s;
        if (s_step(n, pass.block, s, next))
            steps.push_back(s);
    }
    byteset_t live;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        for (int32_t off : it->writes) {
            s_check_offset(pass.u.diag, off);
            live.remove(off);
        }
        for (int32_t off : it->reads) {
            s_check_offset(pass.u.diag, off);
            live.add(off);
        }
    }

    // The save set: bit (offset % 32) of word (offset / 32).
    const byteset_t result = s_written_after_call(pass, push, pop);
    uint32_t live_set[129];
    for (int i = 0; i < 129; i++)
        live_set[i] = written.w[i] & live.w[i] & ~result.w[i];
    ozx_list_t save(pass.u, push->line, push->file);
    ozx_list_t restore(pass.u, pop->line, pop->file);
    // The live offsets upwards, then downwards: word by word, bit by bit
    // of the words that have any.
    constexpr int32_t kWords = TMP_MAX_OFFSETS / 32;
    for (int32_t i = 0; i < kWords; i++) {
        for (uint32_t bits = live_set[i]; bits != 0; bits &= bits - 1) {
            const int32_t off = i * 32 + __builtin_ctz(bits);
            save.inst(izx_MOVFF(pass.block, off));
            save.inst(izx_MOVFF2(pass.block, off, R.POSTINC1sym, 0));
        }
    }
    for (int32_t i = kWords - 1; i >= 0; i--) {
        for (uint32_t bits = live_set[i]; bits != 0;) {
            const int bit = 31 - __builtin_clz(bits);
            bits &= ~(uint32_t{1} << bit);
            const int32_t off = i * 32 + bit;
            restore.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, 1));
            restore.inst(izx_MOVFF(R.INDF1sym, 0));
            restore.inst(izx_MOVFF2(R.INDF1sym, 0, pass.block, off));
        }
    }
    ocode_t *new_push_oc = save.head;
    ocode_t *new_pop_oc = restore.head;
    KV_ASSERT((new_push_oc && new_pop_oc) || (!new_push_oc && !new_pop_oc));
    s_replace(pass, push, new_push_oc);
    s_replace(pass, pop, new_pop_oc);
}

} // namespace

// One piece of work of the walk over a statement's pairs: a region
// [from, end) still to scan, or a pair P..Q waiting for its inner pairs
// (stage 1) or for the pairs after it (stage 2).
struct tmp_pair_work_t {
    enum { REGION, INNER_DONE, LATER_DONE } stage;
    ocode_t *from;  // the region's next node, or the pair's push marker
    ocode_t *pop;
    ocode_t *end;
    byteset_t written;  // what precedes the region, or the pair's push
};

tmp_state_t::tmp_state_t() = default;
tmp_state_t::~tmp_state_t() = default;

namespace {

using work_t = tmp_pair_work_t;

// Replaces every pair of [from, end): the inner pairs of a pair first,
// each with what precedes its own push, then the pairs after it with what
// is written up to its pop, then the pair itself. The work waits on a
// stack of its own, so a nesting of any depth needs no more host stack.
void s_replace_pairs(const regsyms_t &R, pass_t &pass, ocode_t *from)
{
    // Most statements have no pair: their bytes written need only fit.
    if (!s_has_push(from)) {
        s_scan_region(pass, from, nullptr, nullptr);
        return;
    }
    std::vector<work_t> &stack = pass.u.select->tmp.pair_work;
    stack.clear();
    stack.push_back(work_t{work_t::REGION, from, nullptr, nullptr, byteset_t()});
    while (!stack.empty()) {
        work_t &w = stack.back();
        switch (w.stage) {
        case work_t::REGION: {
            ocode_t *push = s_scan_region(pass, w.from, w.end, &w.written);
            if (push == nullptr) {
                stack.pop_back();
                break;
            }
            // The region ends with the pair, which handles all after it.
            w.stage = work_t::INNER_DONE;
            w.from = push;
            w.pop = s_matching_pop(push);
            work_t inner{work_t::REGION, push->next, nullptr, w.pop, w.written};
            stack.push_back(inner);
            break;
        }
        case work_t::INNER_DONE: {
            // What is written up to the pop, for the later pairs.
            work_t later{work_t::REGION, w.pop->next, nullptr, w.end, w.written};
            s_add_writes(pass, w.from->next, w.pop, later.written);
            w.stage = work_t::LATER_DONE;
            stack.push_back(later);
            break;
        }
        case work_t::LATER_DONE:
            s_replace_pair(R, pass, w.from, w.pop, w.end, w.written);
            stack.pop_back();
            break;
        }
    }
}

} // namespace

symbol_t *s_get_inst_dst(const ocode_t *node, int32_t *offset)
{
    KV_ASSERT(node != nullptr && node->type == OC_INST && node->data.inst.ins != nullptr);
    KV_ASSERT(offset != nullptr);
    *offset = 0;
    const inst_t *ins = node->data.inst.ins;
    if (!s_writes_destination(ins->opcode))
        return nullptr;
    const operand_t *dst = &ins->operand[0];
    if (ins->opcode == INST_MOVFF || ins->opcode == INST_MOVSF) {
        KV_ASSERT(node->next != nullptr && s_is_word2(node->next));
        dst = &node->next->data.inst.ins->operand[0];
    }
    if (dst->type != SYMBOL_OP)
        return nullptr;
    *offset = dst->data.symbol.offset;
    return dst->data.symbol.sym;
}

void tmp_enter_main(unit_t &u)
{
    tmp_state_t &T = u.select->tmp;
    T.in_int = false;
    s_open(u, T.main);
}

void tmp_exit_main(unit_t &u)
{
    tmp_block_t &b = u.select->tmp.main;
    KV_ASSERT(b.sym);
    if (b.scn_sz != 0) {
        s_close(u, b, ".tmpdata", 1);
    }
    // A default block of size 0 keeps its symbol (it is never referenced).
    b.sym = nullptr;
}

void tmp_free_work(unit_t &u)
{
    std::vector<work_t>().swap(u.select->tmp.pair_work);
}

// A block of temporaries of its own (an interrupt function's, a tmpdata
// pragma's): `inside` says that the block is open.
static void s_enter(unit_t &u, bool &inside, tmp_block_t &b)
{
    inside = true;
    s_open(u, b);
}

static void s_exit(unit_t &u, bool &inside, tmp_block_t &b, const char *sname)
{
    KV_ASSERT(sname);
    KV_ASSERT(b.sym);
    s_close(u, b, sname, 0);
    inside = false;
}

void tmp_enter_int(unit_t &u)
{
    s_enter(u, u.select->tmp.in_int, u.select->tmp.irq);
}

void tmp_exit_int(unit_t &u, const char *sname)
{
    s_exit(u, u.select->tmp.in_int, u.select->tmp.irq, sname);
}

void tmp_enter_pragmatmp(unit_t &u)
{
    s_enter(u, u.select->tmp.in_pragmatmp, u.select->tmp.pragma);
}

void tmp_exit_pragmatmp(unit_t &u, const char *sname)
{
    s_exit(u, u.select->tmp.in_pragmatmp, u.select->tmp.pragma, sname);
}

symbol_t *tmp_get_sym(unit_t &u)
{
    return s_block(u.select->tmp).sym;
}

int32_t tmp_alloc(unit_t &u, int32_t size)
{
    tmp_block_t &b = s_block(u.select->tmp);
    int32_t off = b.next_off;
    // A block beyond data memory could never be placed.
    if (static_cast<int64_t>(off) + size > type_memory_limit(u, RAM_LOC)) {
        post_error(u.diag, 1511);
        throw compile_abort();
    }
    b.next_off += size;
    return off;
}

int32_t tmp_clear(unit_t &u)
{
    tmp_block_t &b = s_block(u.select->tmp);
    if (b.next_off > b.scn_sz)
        b.scn_sz = b.next_off;
    b.next_off = 0;
    return b.scn_sz;
}

int tmp_non_default(unit_t &u)
{
    const tmp_state_t &T = u.select->tmp;
    return T.in_int || T.in_pragmatmp;
}

ocode_t *tmp_save_and_restore(unit_t &u, ocode_t *list)
{
    const regsyms_t &R = regsyms(u);
    if (list == nullptr)
        return nullptr;
    pass_t pass{u, list, tmp_get_sym(u)};
    s_replace_pairs(R, pass, list);
    return pass.head;
}
