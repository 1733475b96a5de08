// Data-flow analysis: the definitions and uses of every instruction of a
// function, and the definitions that may reach a use.
#include "opt_dfa.h"

#include <algorithm>
#include <cstdint>

#include "build_facts.h"
#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"

static_assert(KD_LOC_C == 1u << DFA_FLAG_C && KD_LOC_DC == 1u << DFA_FLAG_DC &&
                  KD_LOC_Z == 1u << DFA_FLAG_Z && KD_LOC_OV == 1u << DFA_FLAG_OV &&
                  KD_LOC_N == 1u << DFA_FLAG_N,
              "the rows' flag bits are the analysis's flag units");

namespace {

// The flag a bit instruction (BCF, BSF, BTG, BTFSC, BTFSS) names when its
// file is STATUS, else -1: a flag is a unit of its own, not a file byte.
int s_status_flag(const regsyms_t &R, const inst_t *ins)
{
    if (ins->operand[0].type != SYMBOL_OP || ins->operand[0].data.symbol.sym != R.STATUSsym)
        return -1;
    KV_ASSERT(ins->operand[0].data.symbol.offset == 0);
    KV_ASSERT(ins->operand[1].type == LITERAL_OP && ins->operand[1].data.literal >= 0 &&
              ins->operand[1].data.literal <= DFA_FLAG_N);
    return static_cast<int>(ins->operand[1].data.literal);
}

// Builds the records of one function.
struct s_builder_t {
    dfa_t &dfa;
    const regsyms_t &R;
    bool uses = false;  // recording uses, else definitions
    int32_t pos = 0;    // of the node being recorded in its block
    uint8_t traits = 0; // of the node being recorded
    bool wide = false;  // the node defines through a pointer or calls

    s_builder_t(dfa_t &d, const regsyms_t &regs) : dfa(d), R(regs) {}

    // The rows of the opcodes met so far.
    const KdInstFacts *rows[INST_PAGESEL + 1] = {};
    const KdInstFacts &facts(int32_t opcode)
    {
        if (opcode < 0 || opcode > INST_PAGESEL)
            return getInstFacts(opcode, KD_FAMILY_RUSK);
        const KdInstFacts *&row = rows[opcode];
        if (row == nullptr)
            row = &getInstFacts(opcode, KD_FAMILY_RUSK);
        return *row;
    }

    // An empty entry matches no byte.
    struct recent_t {
        symbol_t *sym = nullptr;
        int32_t offset = INT32_MIN;
        int32_t unit = -1;
    };
    static constexpr size_t kRecent = 64;
    recent_t recent[kRecent];

    // The unit of a byte.
    int32_t unit(symbol_t *sym, int32_t offset)
    {
        // The bytes of a function are named over and over (W, FSR2, a few
        // variables): the last units asked for are at hand.
        recent_t &r = slot(sym, offset);
        if (r.sym == sym && r.offset == offset)
            return r.unit;
        return find_unit(sym, offset, r);
    }
    recent_t &slot(const symbol_t *sym, int32_t offset)
    {
        return recent[(reinterpret_cast<uintptr_t>(sym) >> 4 ^ static_cast<uint32_t>(offset)) % kRecent];
    }
    const recent_t &slot(const symbol_t *sym, int32_t offset) const
    {
        return recent[(reinterpret_cast<uintptr_t>(sym) >> 4 ^ static_cast<uint32_t>(offset)) % kRecent];
    }
    // The unit of a byte among the recent ones, else -1. Only symbols that
    // are no indirect register and not STATUS have units: such a byte is
    // read or written as itself.
    int32_t recent_unit(const symbol_t *sym, int32_t offset) const
    {
        const recent_t &r = slot(sym, offset);
        return r.sym == sym && r.offset == offset ? r.unit : -1;
    }
    bool recent_byte(const symbol_t *sym, int32_t offset)
    {
        const int32_t u = recent_unit(sym, offset);
        if (u < 0)
            return false;
        add(u);
        return true;
    }
    __attribute__((noinline)) int32_t find_unit(symbol_t *sym, int32_t offset, recent_t &r)
    {
        uint64_t a = reinterpret_cast<uintptr_t>(sym);
        uint64_t b = static_cast<uint32_t>(offset);
        int32_t id = static_cast<int32_t>(dfa.units.size());
        int32_t *found;
        if (!dfa.unit_ids.insert(a, b, id, &found)) {
            KV_ASSERT(*found < id);
            r = {sym, offset, *found};
            return *found;
        }
        dfa.units.push_back({DFA_SYMBOL, sym, offset, s_pointer_visible(sym, offset),
                             opt_is_volatile(sym), 0});
        dfa.last_def.push_back(-1);
        r = {sym, offset, id};
        return id;
    }
    // The temporaries and the registers that code generation keeps to
    // itself are never read through a pointer.
    bool s_pointer_visible(const symbol_t *sym, int32_t offset) const
    {
        if (sym->data.var.is_temp)
            return !(offset >= 0 && offset < 256);
        struct range_t {
            symbol_t *sym;
            int32_t bytes;
        };
        const range_t ranges[] = {{R.BSRsym, 1},     {R.WREGsym, 1},    {R.PRODLsym, 2},
                                  {R.FSR0Lsym, 2},   {R.FSR1Lsym, 2},   {R.FSR2Lsym, 2},
                                  {R.TBLPTRLsym, 3}, {R.PCLATHsym, 1},  {R.PCLATUsym, 1},
                                  {R.PCLsym, 1}};
        for (const range_t &r : ranges)
            if (sym == r.sym && offset >= 0 && offset < r.bytes)
                return false;
        return true;
    }

    // A use sees the last definition of its unit in the block before its
    // node: a node's uses are recorded before its definitions.
    void add(int32_t unit)
    {
        if (uses) {
            dfa.uses.push_back({unit, unit >= 0 ? dfa.last_def[unit] : -1});
            return;
        }
        dfa.def_units.push_back(unit);
        if (unit < 0) {
            if (!wide)
                dfa.wide_defs.push_back(pos);
            wide = true;
            return;
        }
        dfa_unit_t &u = dfa.units[unit];
        u.defs++;
        if (u.is_volatile)
            traits |= DFA_NODE_EFFECT;
        int32_t &last = dfa.last_def[unit];
        if (last < 0)
            dfa.defined.push_back(unit);
        last = pos;
    }
    void byte(symbol_t *sym, int32_t offset) { add(unit(sym, offset)); }
    void flag(int f) { add(f); }
    void pointer() { add(DFA_REF_POINTER); }
    void call() { add(DFA_REF_CALL); }
    void all_flags()
    {
        for (int f = DFA_FLAG_C; f <= DFA_FLAG_N; f++)
            flag(f);
    }
    void fsr(int n)
    {
        byte(opt_fsr_low(R, n), 0);
        byte(opt_fsr_low(R, n), 1);
    }
    void wreg() { byte(R.WREGsym, 0); }

    // ---------------------------------------------------------- definitions

    // A written symbol.
    void write(symbol_t *sym, int32_t offset)
    {
        if (recent_byte(sym, offset))
            return;
        if (sym == R.STATUSsym) {
            KV_ASSERT(offset == 0);
            all_flags();
            return;
        }
        int moving = opt_moving_fsr(R, sym);
        if (moving >= 0) {
            fsr(moving);
            pointer();
            return;
        }
        if (opt_is_indirect(R, sym)) {
            pointer();
            return;
        }
        byte(sym, offset);
    }
    // Reading or writing through POSTINCn, POSTDECn or PREINCn steps FSRn.
    void auto_modify(const operand_t &op)
    {
        if (op.type != SYMBOL_OP)
            return;
        int moving = opt_moving_fsr(R, op.data.symbol.sym);
        if (moving >= 0 && op.data.symbol.offset == 0)
            fsr(moving);
    }
    static bool s_frame_slot(const inst_t *ins, int access)
    {
        if (ins->operand[0].type != LITERAL_OP)
            return false;
        KV_ASSERT(ins->operand[access].type == LITERAL_OP &&
                  ins->operand[access].data.literal == 0);
        return true;
    }
    static int s_fsr_number(const operand_t &op)
    {
        KV_ASSERT(op.type == LITERAL_OP && op.data.literal >= 0 && op.data.literal <= 2);
        return op.data.literal;
    }
    static bool s_to_file(const inst_t *ins)
    {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        return ins->operand[1].data.literal != 0;
    }
    // The file operand f of a form with a destination.
    void destination(const inst_t *ins)
    {
        const operand_t &f = ins->operand[0];
        bool frame = s_frame_slot(ins, 2);
        if (s_to_file(ins)) {
            if (frame)
                pointer();
            else
                write(f.data.symbol.sym, f.data.symbol.offset);
        } else {
            auto_modify(f);
            wreg();
        }
    }
    // A file operand written without destination choice.
    void written_file(const inst_t *ins, int access)
    {
        if (s_frame_slot(ins, access))
            pointer();
        else
            write(ins->operand[0].data.symbol.sym, ins->operand[0].data.symbol.offset);
    }

    // The units of the implicit locations of a row: W, the flags C ... N,
    // BSR, PRODL+0 and +1, TBLPTRL+0 to +2, TABLAT, TOS+0 to +2, STKPTR;
    // FSR2 apart (its readers and writers differ in what goes with it).
    void implicit(uint32_t locs)
    {
        if (locs & KD_LOC_W)
            wreg();
        for (uint32_t flags = locs & KD_LOC_FLAGS; flags != 0; flags &= flags - 1)
            flag(__builtin_ctz(flags));
        if (!(locs & (KD_LOC_BSR | KD_LOC_PROD | KD_LOC_TBLPTR | KD_LOC_TABLAT | KD_LOC_TOS |
                      KD_LOC_STKPTR)))
            return;
        if (locs & KD_LOC_BSR)
            byte(R.BSRsym, 0);
        if (locs & KD_LOC_PROD) {
            byte(R.PRODLsym, 0);
            byte(R.PRODLsym, 1);
        }
        if (locs & KD_LOC_TBLPTR)
            tblptr();
        if (locs & KD_LOC_TABLAT)
            byte(R.TABLATsym, 0);
        if (locs & KD_LOC_TOS) {
            byte(R.TOSsym, 0);
            byte(R.TOSsym, 1);
            byte(R.TOSsym, 2);
        }
        if (locs & KD_LOC_STKPTR)
            byte(R.STKPTRsym, 0);
    }
    // The operand with the access bit, which says whether operand one is a
    // frame slot; -1 where there is none.
    static int s_access_index(const KdInstFacts &f)
    {
        for (int i = 0; i < 3; i++)
            if (f.role[i] == KD_ROLE_ACCESS)
                return i;
        return -1;
    }

    void definitions(const inst_t *ins, const inst_t *word2, const KdInstFacts &f)
    {
        // The FSR an FSR instruction names is in its operand, not its row.
        // A build that follows none of the extended instructions follows
        // neither ADDFSR nor SUBFSR.
        if (ins->opcode == INST_LFSR ||
            (kBuild.extended_instructions && (ins->opcode == INST_ADDFSR || ins->opcode == INST_SUBFSR))) {
            fsr(s_fsr_number(ins->operand[0]));
            pointer();
            return;
        }
        if (f.extended && !kBuild.extended_instructions)
            return;
        if (f.flow == KD_FLOW_CALL) {
            call();
            return;
        }
        // Branches and returns define nothing the analysis follows (RETLW
        // its W aside); nor does CLRWDT (which inline assembly may bring) or
        // any instruction without a row.
        const int access = s_access_index(f);
        const uint8_t one = f.access[0];
        if (one & KD_WRITE_BY_DEST) {
            if (ins->opcode == INST_MOVF) {
                // MOVF x, F writes x with what it holds: only its FSR steps.
                bool frame = s_frame_slot(ins, access);
                auto_modify(ins->operand[0]);
                if (!s_to_file(ins))
                    wreg();
                else if (frame)
                    pointer();
            } else {
                destination(ins);
            }
        } else if (one & KD_WRITE) {
            if (f.role[1] == KD_ROLE_BIT && s_status_flag(R, ins) >= 0)
                flag(s_status_flag(R, ins));
            else
                written_file(ins, access);
        } else if (f.access[1] & KD_WRITE) {
            // A two-word move: the destination on the second word, a frame
            // slot or a file register.
            const operand_t &dst = word2->operand[0];
            if (f.role[1] == KD_ROLE_SLOT)
                pointer();
            else if (dst.type == SYMBOL_OP)
                write(dst.data.symbol.sym, dst.data.symbol.offset);
            // MOVFF's source read through a moving FSR steps it.
            if (f.role[0] == KD_ROLE_FILE)
                auto_modify(ins->operand[0]);
        }
        if ((f.wreg & KD_WRITE) && !(one & KD_WRITE_BY_DEST))
            wreg();
        implicit(f.writes);
        if (f.writes & KD_LOC_FSR2) {
            fsr(2);
            pointer();
        }
    }

    // ----------------------------------------------------------------- uses

    // A read symbol.
    void read(symbol_t *sym, int32_t offset)
    {
        if (recent_byte(sym, offset))
            return;
        if (sym == R.STATUSsym) {
            KV_ASSERT(offset == 0);
            all_flags();
            return;
        }
        if (!address_side(sym))
            byte(sym, offset);
        else
            pointer();
    }
    // The registers an access through an indirect register reads to find
    // its address; false for any other symbol.
    bool address_side(const symbol_t *sym)
    {
        int n = opt_indirect_fsr(R, sym);
        if (n < 0)
            return false;
        if (n == 2)
            fsr(1); // frame accesses follow the stack pointer too
        fsr(n);
        if (opt_is_plusw(R, sym))
            wreg();
        return true;
    }
    void banked(const inst_t *ins, int access)
    {
        const operand_t &a = ins->operand[access];
        if (a.type == LITERAL_OP && a.data.literal == 1)
            byte(R.BSRsym, 0);
    }
    void frame()
    {
        byte(R.FSR2Lsym, 0);
        byte(R.FSR2Lsym, 1);
        pointer();
    }
    // The file operand read, with its bank selection.
    void read_file(const inst_t *ins, int access, bool skip_wreg = false)
    {
        if (s_frame_slot(ins, access)) {
            frame();
            return;
        }
        const operand_t &f = ins->operand[0];
        banked(ins, access);
        if (!(skip_wreg && f.data.symbol.sym == R.WREGsym))
            read(f.data.symbol.sym, f.data.symbol.offset);
    }
    // The file operand written: only what finds its address.
    void written_address(const inst_t *ins, int access)
    {
        if (s_frame_slot(ins, access)) {
            frame();
            return;
        }
        banked(ins, access);
        address_side(ins->operand[0].data.symbol.sym);
    }
    void tblptr()
    {
        byte(R.TBLPTRLsym, 0);
        byte(R.TBLPTRLsym, 1);
        byte(R.TBLPTRLsym, 2);
    }
    void stack_copy()
    {
        fsr(1);
        fsr(2);
        pointer();
    }

    void inst_uses(const inst_t *ins, const inst_t *word2, const KdInstFacts &f)
    {
        // The FSR an FSR step names is in its operand, not its row.
        if (ins->opcode == INST_ADDFSR || ins->opcode == INST_SUBFSR) {
            fsr(s_fsr_number(ins->operand[0]));
            return;
        }
        // A flag branch reads its flag as a branch node.
        if (f.flow == KD_FLOW_BRANCH)
            return;
        const int access = s_access_index(f);
        const uint8_t one = f.access[0];
        // The compare skips record their file operand, not W.
        const bool w = (f.wreg & KD_READ) && f.flow != KD_FLOW_SKIP;
        if (f.role[0] == KD_ROLE_SLOT) {
            // a frame slot: read with the frame below
        } else if (one & KD_READ) {
            // W first where it meets the file operand in an operation.
            if (w)
                wreg();
            if (access < 0) {
                // MOVFF's source: a file register named in full.
                if (ins->operand[0].type == SYMBOL_OP)
                    read(ins->operand[0].data.symbol.sym, ins->operand[0].data.symbol.offset);
            } else if (!(one & KD_WRITE) && f.role[1] == KD_ROLE_BIT && s_status_flag(R, ins) >= 0) {
                flag(s_status_flag(R, ins));
            } else {
                read_file(ins, access, w);
            }
        } else if (one & KD_WRITE) {
            written_address(ins, access);
            if (w)
                wreg();
        } else if (w) {
            wreg();
        }
        // A two-word move's destination register, on its second word.
        if ((f.access[1] & KD_WRITE) && f.role[1] == KD_ROLE_FILE &&
            word2->operand[0].type == SYMBOL_OP)
            address_side(word2->operand[0].data.symbol.sym);
        implicit(f.reads);
        if (f.reads & KD_LOC_FSR2) {
            if (f.role[0] == KD_ROLE_SLOT)
                stack_copy();
            else {
                byte(R.FSR2Lsym, 0);
                byte(R.FSR2Lsym, 1);
            }
        }
        if (f.flow == KD_FLOW_CALL)
            call();
    }

    void branch_uses(const ocode_t *n)
    {
        switch (n->type) {
        case OC_BC:
        case OC_BNC:
            flag(DFA_FLAG_C);
            break;
        case OC_BZ:
        case OC_BNZ:
            flag(DFA_FLAG_Z);
            break;
        case OC_BOV:
        case OC_BNOV:
            flag(DFA_FLAG_OV);
            break;
        case OC_BN:
        case OC_BNN:
            flag(DFA_FLAG_N);
            break;
        case OC_BTFBS:
        case OC_BTFBC: {
            const auto &bit = n->data.branch.data;
            if (bit.src_type != SRC_SYMBOL) {
                frame();
            } else if (bit.file.sym == R.STATUSsym) {
                KV_ASSERT(bit.bit >= 0 && bit.bit <= DFA_FLAG_N);
                flag(bit.bit);
            } else {
                read(bit.file.sym, bit.offset);
                if (bit.access == 1)
                    byte(R.BSRsym, 0);
            }
            break;
        }
        default:
            break;
        }
    }
};

// An instruction that acts by itself beyond the definitions the analysis
// follows: a call, a table write, an instruction without definitions
// (CLRWDT, SLEEP), a read of a volatile byte as its file operand, or one
// through FSR0, which may address one.
bool s_acts_by_itself(const inst_t *ins, const KdInstFacts &f, bool defines, const s_builder_t &b)
{
    if (f.flow == KD_FLOW_CALL || (f.writes & KD_LOC_PROGRAM))
        return true;
    if (ins->opcode == INST_NOP || ins->opcode == WORD2)
        return false;
    if (!defines)
        return true;
    const operand_t &op = ins->operand[0];
    if (!(f.access[0] & KD_READ) || f.role[0] != KD_ROLE_FILE || op.type != SYMBOL_OP)
        return false;
    const symbol_t *sym = op.data.symbol.sym;
    const int32_t unit = b.recent_unit(sym, op.data.symbol.offset);
    if (unit >= 0)
        return b.dfa.units[unit].is_volatile;
    const int n = opt_indirect_fsr(b.R, sym);
    return n == 0 || (n < 0 && opt_is_volatile(sym));
}

// Forgets the analysis, keeping every array's storage.
void s_clear(dfa_t &dfa)
{
    dfa.blocks.clear();
    dfa.units.clear();
    dfa.exit = -1;
    dfa.nodes.clear();
    dfa.block_nodes.clear();
    dfa.block_preds.clear();
    dfa.last_defs.clear();
    dfa.wide_defs.clear();
    dfa.def_units.clear();
    dfa.uses.clear();
    dfa.unit_ids.clear();
    dfa.last_def.clear();
    dfa.defined.clear();
}

int32_t s_size(size_t n)
{
    return static_cast<int32_t>(n);
}

} // namespace

void opt_data_flow(const unit_t &u, dfa_t &dfa, basic_block_t *entry)
{
    s_clear(dfa);
    s_builder_t b(dfa, regsyms(u));
    for (int f = DFA_FLAG_C; f <= DFA_FLAG_N; f++) {
        dfa.units.push_back({DFA_FLAG, nullptr, f, true, false, 0});
        dfa.last_def.push_back(-1);
    }
    // Per block, in one walk: each node's uses and definitions; for each
    // use of a byte or flag, the last earlier definition in its block;
    // where the block defines each unit last, and its pointer and call
    // definitions. The units the block defined are forgotten before the
    // next block.
    std::vector<int32_t> &last = dfa.last_def;
    std::vector<int32_t> &defined = dfa.defined;
    for (basic_block_t *blk = entry; blk != nullptr; blk = blk->next) {
        const int32_t index = s_size(dfa.blocks.size());
        const int32_t first = s_size(dfa.nodes.size());
        const int32_t first_last_def = s_size(dfa.last_defs.size());
        const int32_t first_wide = s_size(dfa.wide_defs.size());
        int32_t k = 0;
        for (ocode_t *n = blk->bblock; n != nullptr; n = n == blk->eblock ? nullptr : n->next, k++) {
            n->seq = s_size(dfa.nodes.size());
            dfa.block_nodes.push_back(n);
            const int32_t defs = s_size(dfa.def_units.size());
            const int32_t uses = s_size(dfa.uses.size());
            b.pos = k;
            b.traits = 0;
            b.wide = false;
            if (n->type == OC_INST) {
                const inst_t *ins = n->data.inst.ins;
                const KdInstFacts &f = b.facts(ins->opcode);
                const inst_t *word2 = nullptr;
                if (f.member ? f.word2 : hasWord2(ins->opcode, KD_FAMILY_RUSK) != 0) {
                    KV_ASSERT(n != blk->eblock && n->next != nullptr && n->next->type == OC_INST &&
                              n->next->data.inst.ins->opcode == WORD2);
                    word2 = n->next->data.inst.ins;
                    b.traits |= DFA_NODE_WORD2;
                }
                b.uses = true;
                b.inst_uses(ins, word2, f);
                b.uses = false;
                b.definitions(ins, word2, f);
                if (s_acts_by_itself(ins, f, s_size(dfa.def_units.size()) > defs, b))
                    b.traits |= DFA_NODE_EFFECT;
            } else {
                b.uses = true;
                b.branch_uses(n);
            }
            const int32_t def_count = s_size(dfa.def_units.size()) - defs;
            const int32_t use_count = s_size(dfa.uses.size()) - uses;
            KV_ASSERT(def_count <= UINT8_MAX && use_count <= UINT8_MAX);
            // Field by field into its place: a record put together on the
            // stack from byte stores and then copied as words waits for
            // the stores to drain.
            dfa.nodes.emplace_back();
            dfa_node_t &info = dfa.nodes.back();
            info.block = index;
            info.pos = k;
            info.defs = defs;
            info.uses = uses;
            info.def_count = static_cast<uint8_t>(def_count);
            info.use_count = static_cast<uint8_t>(use_count);
            info.traits = b.traits;
        }
        for (int32_t unit : defined) {
            dfa.last_defs.emplace_back(unit, last[unit]);
            last[unit] = -1;
        }
        defined.clear();
        dfa.blocks.push_back({blk, first, k, 0, 0, first_last_def,
                              s_size(dfa.last_defs.size()) - first_last_def, first_wide,
                              s_size(dfa.wide_defs.size()) - first_wide});
        if (blk->next == nullptr)
            dfa.exit = index;
    }
    for (dfa_block_t &db : dfa.blocks) {
        db.preds = s_size(dfa.block_preds.size());
        // A predecessor's index is that of its first node's block.
        for (blockset_t *p = db.block->pred; p != nullptr; p = p->next) {
            const ocode_t *first = p->node->bblock;
            KV_ASSERT(first != nullptr && first->seq >= 0 &&
                      first->seq < s_size(dfa.block_nodes.size()) &&
                      dfa.block_nodes[first->seq] == first);
            dfa.block_preds.push_back(dfa.nodes[first->seq].block);
        }
        db.pred_count = s_size(dfa.block_preds.size()) - db.preds;
    }
}

void opt_free_data_flow(dfa_t &dfa)
{
    s_clear(dfa);
}

void dfa_key_map_t::clear()
{
    cCount = 0;
    if (++cGen != 0)
        return;
    // The generations went round: every entry is free again.
    for (entry_t &e : cTable)
        e.gen = 0;
    cGen = 1;
}

void dfa_key_map_t::grow()
{
    std::vector<entry_t> old;
    old.swap(cTable);
    cTable.assign(old.empty() ? 64 : old.size() * 2, entry_t{0, 0, 0, 0});
    for (const entry_t &e : old) {
        if (e.gen != cGen)
            continue;
        for (size_t i = s_slot(e.a, e.b, cTable.size());; i = (i + 1) & (cTable.size() - 1)) {
            if (cTable[i].gen != cGen) {
                cTable[i] = e;
                break;
            }
        }
    }
}

namespace {

// The definitions of `unit` in a block at positions before `pos`: the
// last one's position, or -1.
int32_t s_last_def_before(const dfa_t &dfa, int32_t block, int32_t unit, int32_t pos)
{
    for (int32_t k = pos - 1; k >= 0; k--)
        for (int32_t d : dfa.defs_of(dfa.blocks[block].nodes + k))
            if (d == unit)
                return k;
    return -1;
}

// Collects the definitions of one unit (or of every pointer and call
// definition, unit -1) that reach the entry of a block.
void s_reaching_entry(const dfa_t &dfa, int32_t unit, int32_t block,
                      std::vector<std::pair<int32_t, int32_t>> &nodes)
{
    std::vector<bool> seen(dfa.blocks.size());
    std::vector<int32_t> work{block};
    while (!work.empty()) {
        int32_t b = work.back();
        work.pop_back();
        for (int32_t p : dfa.preds_of(b)) {
            if (seen[p])
                continue;
            seen[p] = true;
            if (unit < 0) {
                for (int32_t pos : dfa.wide_defs_of(p))
                    nodes.emplace_back(p, pos);
                work.push_back(p);
                continue;
            }
            int32_t pos = s_last_def_before(dfa, p, unit, dfa.blocks[p].node_count);
            if (pos >= 0)
                nodes.emplace_back(p, pos);
            else
                work.push_back(p);
        }
    }
}

void s_unit_chain(const dfa_t &dfa, int32_t unit, int32_t block, int32_t pos,
                  std::vector<std::pair<int32_t, int32_t>> &nodes)
{
    int32_t local = s_last_def_before(dfa, block, unit, pos);
    if (local >= 0)
        nodes.emplace_back(block, local);
    else
        s_reaching_entry(dfa, unit, block, nodes);
}

} // namespace

std::vector<dfa_def_t> opt_use_chain(const dfa_t &dfa, const ocode_t *node, const dfa_use_t &use)
{
    const dfa_node_t &info = dfa.nodes[node->seq];
    std::vector<std::pair<int32_t, int32_t>> nodes;
    if (use.unit >= 0) {
        s_unit_chain(dfa, use.unit, info.block, info.pos, nodes);
    } else {
        for (int32_t u = 0; u < static_cast<int32_t>(dfa.units.size()); u++)
            if (dfa.units[u].defs > 0 && (use.unit == DFA_REF_CALL || dfa.units[u].pointer_visible))
                s_unit_chain(dfa, u, info.block, info.pos, nodes);
        for (int32_t pos : dfa.wide_defs_of(info.block))
            if (pos < info.pos)
                nodes.emplace_back(info.block, pos);
        s_reaching_entry(dfa, -1, info.block, nodes);
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    std::vector<dfa_def_t> chain;
    for (const auto &bn : nodes) {
        const int32_t seq = dfa.blocks[bn.first].nodes + bn.second;
        for (int32_t d : dfa.defs_of(seq)) {
            bool match = use.unit >= 0 ? d == use.unit
                         : d < 0 ? true
                         : use.unit == DFA_REF_CALL || dfa.units[d].pointer_visible;
            if (match)
                chain.push_back({dfa.block_nodes[seq], d});
        }
    }
    return chain;
}

std::string opt_refs_text(const dfa_t &dfa, const ocode_t *node, bool uses)
{
    std::vector<int32_t> refs;
    if (uses) {
        for (const dfa_use_t &u : dfa.uses_of(node))
            refs.push_back(u.unit);
    } else {
        refs.assign(dfa.defs_of(node).begin(), dfa.defs_of(node).end());
    }
    static const char *const flags[] = {"C", "DC", "Z", "OV", "N"};
    std::string out;
    for (int32_t r : refs) {
        out += out.empty() ? "" : " ";
        switch (dfa.kind_of(r)) {
        case DFA_SYMBOL:
            out += dfa.units[r].sym->name;
            if (dfa.units[r].offset != 0)
                out += "+" + std::to_string(dfa.units[r].offset);
            break;
        case DFA_FLAG: out += flags[dfa.units[r].offset]; break;
        case DFA_POINTER: out += "ptr"; break;
        default: out += "call"; break;
        }
    }
    return out;
}
