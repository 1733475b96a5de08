// Blocks of temporaries and the saving of live temporaries around calls.
#include "tmp.h"

#include <cstdlib>
#include <cstring>
#include <vector>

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

uint32_t tmp_live_set[129];

namespace {

struct block_t {
    symbol_t *sym = nullptr;
    int32_t next_off = 0;
    int32_t scn_sz = 0;
};

block_t s_main;
block_t s_int;
block_t s_pragma;
bool s_in_int = false;
bool s_in_pragmatmp = false;

block_t &s_block()
{
    if (s_in_int)
        return s_int;
    if (s_in_pragmatmp)
        return s_pragma;
    return s_main;
}

void s_open(block_t &b)
{
    b.next_off = 0;
    b.scn_sz = 0;
    b.sym = sym_temp_symbol(0);
}

void s_free_symbol(symbol_t *sym)
{
    type_free(sym->data.var.type);
    std::free(sym->name);
    std::free(sym);
}

// Declares a block of non-zero size in its section, else frees its symbol.
void s_close(block_t &b, const char *section_name, int overlay)
{
    if (b.scn_sz != 0) {
        b.sym->data.var.type->data.array.count = b.scn_sz;
        sym_enter_section(SCN_TMPDATA, section_name, 0, overlay, SCN_TMPDATA_ACCESS, 0, 0);
        sym_declare_symbol(b.sym, 1, 0, nullptr);
    } else {
        s_free_symbol(b.sym);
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
void s_check_offset(int32_t off)
{
    if (off >= TMP_MAX_OFFSETS) {
        post_error(1511);
        throw compile_abort();
    }
}

// One instruction step: the temporary bytes it writes and reads.
struct step_t {
    ocode_t *node;
    std::vector<int32_t> writes;
    std::vector<int32_t> reads;
};

bool s_is_word2(const ocode_t *n)
{
    return n != nullptr && n->type == OC_INST && n->data.inst.ins != nullptr &&
           n->data.inst.ins->opcode == INST_WORD2;
}

// The moves and stores whose destination s_get_inst_dst names.
bool s_writes_destination(int op)
{
#ifndef KVCC_TRADITIONAL
    if (op == INST_MOVSF)
        return true;
#endif
    return op == INST_CLRF || op == INST_MOVWF || op == INST_SETF || op == INST_MOVFF;
}

bool s_has_word2(int opcode)
{
    return hasWord2(static_cast<InstType>(opcode), KD_FAMILY_RUSK) != 0;
}

void s_add_if_tmp(std::vector<int32_t> &v, const operand_t &op, const symbol_t *block)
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
    if (s_has_word2(op) && s_is_word2(n->next))
        next = n->next->next;
    return true;
}

struct pass_t {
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
    ocodeFree(n);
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

void s_region(pass_t &pass, ocode_t *from, ocode_t *end, byteset_t written);

// Replaces the pair P..Q; `written` is what precedes P; `end` ends the
// region after Q (null: the statement's end).
void s_pair(pass_t &pass, ocode_t *push, ocode_t *end, const byteset_t &written)
{
    ocode_t *pop = s_matching_pop(push);
    // Inner pairs first, each with what precedes its own push.
    s_region(pass, push->next, pop, written);

    // What is written up to the pop, for the later pairs.
    byteset_t later = written;
    step_t step;
    ocode_t *next;
    for (ocode_t *n = push->next; n != pop; n = next)
        if (s_step(n, pass.block, step, next))
            for (int32_t off : step.writes) {
                s_check_offset(off);
                later.add(off);
            }
    s_region(pass, pop->next, end, later);

    // Live after the pop: backwards from the region's end.
    std::vector<step_t> steps;
    for (ocode_t *n = pop->next; n != end && n != nullptr; n = next) {
        step_t s;
        if (s_step(n, pass.block, s, next))
            steps.push_back(s);
    }
    byteset_t live;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        for (int32_t off : it->writes) {
            s_check_offset(off);
            live.remove(off);
        }
        for (int32_t off : it->reads) {
            s_check_offset(off);
            live.add(off);
        }
    }

    for (int i = 0; i < 129; i++)
        tmp_live_set[i] = written.w[i] & live.w[i];
    ozx_list_t save(push->line, push->file);
    ozx_list_t restore(pop->line, pop->file);
    // The live offsets upwards, then downwards: word by word, bit by bit
    // of the words that have any.
    constexpr int32_t kWords = TMP_MAX_OFFSETS / 32;
    for (int32_t i = 0; i < kWords; i++) {
        for (uint32_t bits = tmp_live_set[i]; bits != 0; bits &= bits - 1) {
            const int32_t off = i * 32 + __builtin_ctz(bits);
            save.inst(izx_MOVFF(pass.block, off));
            save.inst(izx_MOVFF2(pass.block, off, POSTINC1sym, 0));
        }
    }
    for (int32_t i = kWords - 1; i >= 0; i--) {
        for (uint32_t bits = tmp_live_set[i]; bits != 0;) {
            const int bit = 31 - __builtin_clz(bits);
            bits &= ~(uint32_t{1} << bit);
            const int32_t off = i * 32 + bit;
            restore.inst(izx_opWF(INST_MOVF, POSTDEC1sym, 0, 1));
            restore.inst(izx_MOVFF(INDF1sym, 0));
            restore.inst(izx_MOVFF2(INDF1sym, 0, pass.block, off));
        }
    }
    ocode_t *new_push_oc = save.head;
    ocode_t *new_pop_oc = restore.head;
    KV_ASSERT((new_push_oc && new_pop_oc) || (!new_push_oc && !new_pop_oc));
    s_replace(pass, push, new_push_oc);
    s_replace(pass, pop, new_pop_oc);
}

// Scans [from, end) forwards; the first push marker met is replaced with
// all pairs after it (which its processing handles), so the scan stops.
void s_region(pass_t &pass, ocode_t *from, ocode_t *end, byteset_t written)
{
    step_t step;
    ocode_t *next;
    for (ocode_t *n = from; n != end && n != nullptr; n = next) {
        if (n->type == OC_PUSH_TEMPS) {
            s_pair(pass, n, end, written);
            return;
        }
        KV_ASSERT(n->type != OC_POP_TEMPS);
        if (s_step(n, pass.block, step, next))
            for (int32_t off : step.writes) {
                s_check_offset(off);
                written.add(off);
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

void tmp_enter_main()
{
    s_in_int = false;
    s_open(s_main);
}

void tmp_exit_main()
{
    KV_ASSERT(s_main.sym);
    if (s_main.scn_sz != 0) {
        s_close(s_main, ".tmpdata", 1);
    }
    // A default block of size 0 keeps its symbol (it is never referenced).
    s_main.sym = nullptr;
}

void tmp_enter_int()
{
    s_in_int = true;
    s_open(s_int);
}

void tmp_exit_int(const char *sname)
{
    KV_ASSERT(sname);
    KV_ASSERT(s_int.sym);
    s_close(s_int, sname, 0);
    s_in_int = false;
}

void tmp_enter_pragmatmp()
{
    s_in_pragmatmp = true;
    s_open(s_pragma);
}

void tmp_exit_pragmatmp(const char *sname)
{
    KV_ASSERT(sname);
    KV_ASSERT(s_pragma.sym);
    s_close(s_pragma, sname, 0);
    s_in_pragmatmp = false;
}

symbol_t *tmp_get_sym()
{
    return s_block().sym;
}

int32_t tmp_alloc(int32_t size)
{
    block_t &b = s_block();
    int32_t off = b.next_off;
    b.next_off += size;
    return off;
}

int32_t tmp_clear()
{
    block_t &b = s_block();
    if (b.next_off > b.scn_sz)
        b.scn_sz = b.next_off;
    b.next_off = 0;
    return b.scn_sz;
}

int tmp_non_default()
{
    return s_in_int || s_in_pragmatmp;
}

ocode_t *tmp_save_and_restore(ocode_t *list)
{
    if (list == nullptr)
        return nullptr;
    pass_t pass{list, tmp_get_sym()};
    s_region(pass, list, nullptr, byteset_t());
    return pass.head;
}
