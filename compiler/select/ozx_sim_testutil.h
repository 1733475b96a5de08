// Test helper of the code-generation routines: runs an output-code list on
// a small model of the core, so that a test can check what a sequence
// computes as well as what it looks like.
//
// Data memory: every variable symbol has its own bytes (symbol + offset);
// FSR0 indexes `ram`, frame slots are `frame` (FSR2 at 0), FSR1 indexes
// `stack`, TBLPTR indexes `rom` through TABLAT. Flags: C, Z and N.
// Literal branches (bit tests among them) count code nodes; label branches
// go to their label, and a branch to a label outside the list ends the run.
// A CALL runs the test's model of the routine (`routines`); `aliases` lays
// registers over one another's bytes (symbol -> base symbol and offset).
#ifndef COMPILER_SELECT_OZX_SIM_TESTUTIL_H
#define COMPILER_SELECT_OZX_SIM_TESTUTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include "TextMatch_testutil.h"
#include <string>
#include <utility>
#include <vector>

#include "inst.h"
#include "kdinst.h"
#include "obj.h"
#include "ocode.h"
#include "ozx_testutil.h"
#include "regsym.h"

// Executes an output-code list in memory and leaves the registers, flags and data bytes for a test
// to compare. A test loads operands through an ozx_sim_place_t or directly, calls run, then reads
// the result back from the same place. run flattens the list to its code nodes and steps through
// them; file turns each operand into a pointer to a byte, the instruction reads or writes that
// byte, and done then applies the pointer step and any STATUS write. Models in routines receive
// the simulator itself and so work on the same state. ozx_expect_cases is the textual counterpart,
// comparing printed lines instead of results.
struct ozx_sim_t {
    // R is held by reference, so the unit's register symbols must outlive the simulator.
    explicit ozx_sim_t(const unit_t &u) : R(regsyms(u)) {}
    const regsyms_t &R; // the unit's registers
    // Entries appear on first access and start at zero, so a variable that was never set reads as
    // 0 rather than failing.
    std::map<std::pair<const symbol_t *, int32_t>, uint8_t> vars;
    // The arrays are reached through at(), so an address beyond the end throws instead of touching
    // other memory.
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x2000, 0);
    std::vector<uint8_t> frame = std::vector<uint8_t>(64, 0);
    std::vector<uint8_t> rom = std::vector<uint8_t>(64, 0);
    uint8_t w = 0, prodl = 0, prodh = 0, tablat = 0;
    // The software stack: FSR1 addresses its first free byte, INDF1.
    std::vector<uint8_t> stack = std::vector<uint8_t>(64, 0);
    // Starts above 0 so that code can step below its starting point as well as push above it.
    uint32_t fsr1 = 16;
    // The byte the next push through POSTINC1 would overwrite; it follows fsr1 as that moves.
    uint8_t &scratch() { return stack.at(fsr1); }
    bool c = false, z = false, n = false;
    // The pointers are kept as separate bytes because file must hand out a pointer to one byte of
    // them; fsr0 and tblptr assemble the full values.
    uint8_t fsr0_bytes[2] = {0, 0}, tblptr_bytes[3] = {0, 0, 0};
    uint32_t fsr0() const { return fsr0_bytes[0] | (fsr0_bytes[1] << 8); }
    uint32_t tblptr() const { return tblptr_bytes[0] | (tblptr_bytes[1] << 8) | (tblptr_bytes[2] << 16); }
    // Keeps the low 16 bits, so stepping back from 0 gives 0xFFFF, which is then outside ram.
    void set_fsr0(uint32_t v)
    {
        fsr0_bytes[0] = static_cast<uint8_t>(v);
        fsr0_bytes[1] = static_cast<uint8_t>(v >> 8);
    }
    // Keeps the low 24 bits, lowest byte first.
    void set_tblptr(uint32_t v)
    {
        for (int i = 0; i < 3; i++)
            tblptr_bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // TBLRD / TBLWT with the pointer step before (pre) or after (post).
    void table(bool write, int pre, int post)
    {
        // With the pointer at 8, a post-increment read takes rom[8] and leaves 9, while a
        // pre-increment read moves to 9 first and takes rom[9].
        set_tblptr(tblptr() + pre);
        if (write)
            rom.at(tblptr()) = tablat;
        else
            tablat = rom.at(tblptr());
        set_tblptr(tblptr() + post);
    }
    // Not reset by run, so the limit applies to the total over all runs on one object.
    long steps = 0;
    // The label outside the list that the run branched to, if any.
    const symbol_t *left_by = nullptr;

    // A model takes its arguments from the simulator and leaves its results there, as the real
    // routine would in registers and memory.
    std::map<const symbol_t *, std::function<void(ozx_sim_t &)>> routines;
    std::map<const symbol_t *, std::pair<const symbol_t *, int32_t>> aliases;

    // An alias is followed once, not through a chain. If B is laid over A at offset 2, var(B, 1)
    // is the byte (A, 3). The reference stays valid when other variables are added, since map
    // insertion moves no elements.
    uint8_t &var(const symbol_t *sym, int32_t offset = 0)
    {
        auto a = aliases.find(sym);
        if (a != aliases.end())
            return vars[{a->second.first, a->second.second + offset}];
        return vars[{sym, offset}];
    }
    // Stores the lowest byte first: 0x1234 in two bytes puts 0x34 at offset and 0x12 at offset +
    // 1. At most 4 bytes, as a wider shift of a 32-bit value is undefined.
    void set(const symbol_t *sym, int32_t offset, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; i++)
            var(sym, offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
    // The inverse of set, with the same byte order and the same limit of 4 bytes; bytes not read
    // are zero in the result.
    uint32_t get(const symbol_t *sym, int32_t offset, int bytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < bytes; i++)
            v |= static_cast<uint32_t>(var(sym, offset + i)) << (8 * i);
        return v;
    }
    // Same layout as set, for the plain arrays: frame, ram, rom and stack.
    static void put(std::vector<uint8_t> &mem, uint32_t at, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; i++)
            mem.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
    }
    static uint32_t take(const std::vector<uint8_t> &mem, uint32_t at, int bytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < bytes; i++)
            v |= static_cast<uint32_t>(mem.at(at + i)) << (8 * i);
        return v;
    }

    // A file operand resolved to its byte; the pointer step applies after
    // the instruction.
    struct ref_t {
        uint8_t *byte;
        // Held back until done, so that the instruction still works on the byte the pointer
        // addressed before the step.
        int fsr0_step;
        int fsr1_step = 0;
    };
    // A temporary image of the flags, valid only between file and done; c, z and n hold the real
    // state.
    uint8_t status_byte = 0;

    // Resolving can itself move a pointer (the pre-increment forms), so call it exactly once for
    // each operand executed, and call done after the byte has been used.
    ref_t file(const operand_t &op)
    {
        if (op.type == LITERAL_OP) // frame slot, indexed form
            return {&frame.at(static_cast<uint8_t>(op.data.literal)), 0};
        const symbol_t *s = op.data.symbol.sym;
        int32_t off = op.data.symbol.offset;
        if (s == R.WREGsym) return {&w, 0};
        if (s == R.PRODLsym && off == 0) return {&prodl, 0};
        // PRODH can be named directly or as PRODL with offset 1, as two-byte code does.
        if (s == R.PRODHsym || (s == R.PRODLsym && off == 1)) return {&prodh, 0};
        if (s == R.TABLATsym) return {&tablat, 0};
        if (s == R.INDF1sym) return {&stack.at(fsr1), 0};
        if (s == R.POSTINC1sym) return {&stack.at(fsr1), 0, 1};
        if (s == R.POSTDEC1sym) return {&stack.at(fsr1), 0, -1};
        if (s == R.PREINC1sym) return {&stack.at(++fsr1), 0};
        // C is bit 0, Z bit 2 and N bit 4, so C and N set with Z clear give 0x11. done uses the
        // same layout to put a written value back.
        if (s == R.STATUSsym) {
            status_byte = static_cast<uint8_t>((c ? 1 : 0) | (z ? 4 : 0) | (n ? 16 : 0));
            return {&status_byte, 0};
        }
        if (s == R.INDF0sym) return {&ram.at(fsr0()), 0};
        if (s == R.POSTINC0sym) return {&ram.at(fsr0()), 1};
        if (s == R.POSTDEC0sym) return {&ram.at(fsr0()), -1};
        if (s == R.PREINC0sym) {
            set_fsr0(fsr0() + 1);
            return {&ram.at(fsr0()), 0};
        }
        // W is a signed index here: 0xFF addresses the byte just below FSR0.
        if (s == R.PLUSW0sym) return {&ram.at(fsr0() + static_cast<int8_t>(w)), 0};
        if (s == R.INDF2sym) return {&frame.at(0), 0};
        // Unlike PLUSW0, W is an unsigned index, counted from the start of the frame.
        if (s == R.PLUSW2sym) return {&frame.at(w), 0};
        // Offset 1 from the low byte reaches the high byte; the table pointer below works the same
        // way.
        if (s == R.FSR0Lsym || s == R.FSR0Hsym) return {&fsr0_bytes[(s == R.FSR0Hsym ? 1 : 0) + off], 0};
        if (s == R.TBLPTRLsym) return {&tblptr_bytes[off], 0};
        if (s == R.TBLPTRHsym) return {&tblptr_bytes[1 + off], 0};
        if (s == R.TBLPTRUsym) return {&tblptr_bytes[2], 0};
        // Any symbol that is not one of the registers above is ordinary data, subject to aliases.
        return {&var(s, off), 0};
    }
    // Must follow the write to the byte: it copies a changed STATUS image back into the flags,
    // which would otherwise keep their old values.
    void done(const ref_t &r)
    {
        set_fsr0(fsr0() + r.fsr0_step);
        fsr1 += r.fsr1_step;
        if (r.byte == &status_byte) {
            c = status_byte & 1;
            z = status_byte & 4;
            n = status_byte & 16;
        }
    }
    void zn(uint8_t v)
    {
        z = v == 0;
        n = (v & 0x80) != 0;
    }
    // Adds in 32 bits so the carry can be seen: 0xFF + 1 gives 0x100, so C is set, the byte is 0
    // and Z is set.
    uint8_t add(uint32_t a, uint32_t b, uint32_t carry_in)
    {
        uint32_t r = a + b + carry_in;
        c = r > 0xFF;
        zn(static_cast<uint8_t>(r));
        return static_cast<uint8_t>(r);
    }
    // a - b - borrow; C set when there is no borrow.
    uint8_t sub(uint32_t a, uint32_t b, uint32_t borrow)
    {
        // Signed, so a borrow shows as a negative result: 5 - 7 gives -2, C clear, byte 0xFE and N
        // set; 7 - 7 gives 0 with C and Z set.
        int32_t r = static_cast<int32_t>(a) - static_cast<int32_t>(b) - static_cast<int32_t>(borrow);
        c = r >= 0;
        zn(static_cast<uint8_t>(r));
        return static_cast<uint8_t>(r);
    }

    // Runs the list to its end; false when it takes more than `limit`
    // steps or meets an instruction the model does not know.
    bool run(const ocode_t *list, long limit = 100000)
    {
        // Cleared so that a test does not see the exit label of an earlier run.
        left_by = nullptr;
        std::vector<const ocode_t *> code;
        std::map<const symbol_t *, size_t> labels;
        for (const ocode_t *p = list; p != nullptr; p = p->next) {
            // A label takes no place in code; it maps to the index of the code node after it. A
            // label at the end of the list maps to code.size(), so branching there finishes the
            // run.
            if (p->type == OC_LABEL && p->data.label.sym)
                labels[p->data.label.sym] = code.size();
            else if (p->type == OC_INST || (p->type >= OC_BRANCH && p->type <= OC_BNN) || p->type == OC_BTFBC ||
                     p->type == OC_BTFBS)
                code.push_back(p);
        }
        size_t pc = 0;
        while (pc < code.size()) {
            if (++steps > limit)
                return false;
            const ocode_t *node = code[pc];
            if (node->type != OC_INST) {
                bool take = false;
                // The flag branches only read flags, which the last flag-setting instruction left.
                switch (node->type) {
                case OC_BRANCH: take = true; break;
                case OC_BZ: take = z; break;
                case OC_BNZ: take = !z; break;
                case OC_BC: take = c; break;
                case OC_BNC: take = !c; break;
                case OC_BN: take = n; break;
                case OC_BNN: take = !n; break;
                case OC_BTFBC:
                case OC_BTFBS: {
                    const auto &t = node->data.branch.data;
                    // The tested byte is described as an operand so that file can resolve
                    // registers and aliases as it does for instructions. With bit 3 and a byte of
                    // 0x08, OC_BTFBS branches and OC_BTFBC falls through.
                    operand_t at{};
                    if (t.src_type == SRC_SYMBOL) {
                        at.type = SYMBOL_OP;
                        at.data.symbol.sym = t.file.sym;
                        at.data.symbol.offset = t.offset;
                    } else {
                        at.type = LITERAL_OP;
                        at.data.literal = t.file.slot;
                    }
                    bool set = ((*file(at).byte >> t.bit) & 1) != 0;
                    take = node->type == OC_BTFBS ? set : !set;
                    break;
                }
                // Reached by the overflow branches, since the model keeps no overflow flag; the
                // run fails without adding a test failure of its own.
                default: return false;
                }
                if (!take) {
                    pc++;
                } else if (node->data.branch.type == LABEL_BRANCH) {
                    auto it = labels.find(node->data.branch.label);
                    if (it == labels.end()) {
                        // A branch out of the list ends the run.
                        left_by = node->data.branch.label;
                        return true;
                    }
                    pc = it->second;
                } else {
                    // The distance counts from the branch itself: a literal of 2 at index 3 goes
                    // to index 5, skipping one node. The signed sum lets it go backwards.
                    pc = static_cast<size_t>(static_cast<long>(pc) + node->data.branch.literal);
                }
                continue;
            }
            const inst_t *ins = node->data.inst.ins;
            const operand_t &o0 = ins->operand[0];
            // Stays 0 for a symbol operand, so the literal cases expect an operand whose value is
            // already known.
            int32_t lit = o0.type == LITERAL_OP ? o0.data.literal & 0xFF : 0;
            // Advanced before the instruction runs, so the two-word moves find their second word
            // at code[pc].
            pc++;
            switch (ins->opcode) {
            // Second words do nothing when reached but still count as nodes, which keeps literal
            // distances right. Bank selection has no effect because variables are found by symbol,
            // not by address.
            case INST_WORD2:
            case INST_BANKSEL:
            case INST_MOVLB: break;
            case INST_MOVLW: w = static_cast<uint8_t>(lit); break;
            case INST_ADDLW: w = add(w, lit, 0); break;
            // The literal is the minuend: W becomes lit - W.
            case INST_SUBLW: w = sub(lit, w, 0); break;
            case INST_ANDLW: w &= lit; zn(w); break;
            case INST_IORLW: w |= lit; zn(w); break;
            case INST_XORLW: w ^= lit; zn(w); break;
            // The 16-bit product goes to PRODH:PRODL; W and the flags are unchanged.
            case INST_MULLW: {
                uint32_t p = static_cast<uint32_t>(w) * static_cast<uint32_t>(lit);
                prodl = static_cast<uint8_t>(p);
                prodh = static_cast<uint8_t>(p >> 8);
                break;
            }
            case INST_MOVSF:
            case INST_MOVSS: {
                // Frame-slot source; the second word's operand is the
                // destination (a symbol, or a slot for MOVSS).
                if (pc >= code.size() || code[pc]->type != OC_INST)
                    return false;
                uint8_t v = frame.at(static_cast<uint8_t>(o0.data.literal));
                ref_t dst = file(code[pc]->data.inst.ins->operand[0]);
                *dst.byte = v;
                done(dst);
                break;
            }
            case INST_MOVFF: {
                // A two-word move at the end of the list, or one followed by a branch, has no
                // destination, so the run fails.
                if (pc >= code.size() || code[pc]->type != OC_INST)
                    return false;
                ref_t src = file(o0);
                uint8_t v = *src.byte;
                // The source's pointer step is applied before the destination is resolved. With
                // FSR0 at 8, a move from POSTINC0 to INDF0 copies ram[8] to ram[9].
                done(src);
                ref_t dst = file(code[pc]->data.inst.ins->operand[0]);
                *dst.byte = v;
                done(dst);
                break;
            }
            case INST_MOVWF:
            case INST_CLRF:
            case INST_SETF:
            case INST_NEGF:
            case INST_MULWF: {
                ref_t f = file(o0);
                if (ins->opcode == INST_MOVWF) {
                    *f.byte = w;
                } else if (ins->opcode == INST_CLRF) {
                    *f.byte = 0;
                    // CLRF sets Z and leaves C and N; MOVWF, SETF and MULWF change no flags, and
                    // NEGF sets all three through sub.
                    z = true;
                } else if (ins->opcode == INST_SETF) {
                    *f.byte = 0xFF;
                } else if (ins->opcode == INST_NEGF) {
                    *f.byte = sub(0, *f.byte, 0);
                } else {
                    uint32_t p = static_cast<uint32_t>(w) * *f.byte;
                    prodl = static_cast<uint8_t>(p);
                    prodh = static_cast<uint8_t>(p >> 8);
                }
                done(f);
                break;
            }
            case INST_BCF:
            case INST_BSF:
            case INST_BTG: {
                ref_t f = file(o0);
                // The second operand is the bit number, 0 to 7.
                uint8_t mask = static_cast<uint8_t>(1u << ins->operand[1].data.literal);
                if (ins->opcode == INST_BCF)
                    *f.byte &= static_cast<uint8_t>(~mask);
                else if (ins->opcode == INST_BSF)
                    *f.byte |= mask;
                else
                    *f.byte ^= mask;
                done(f);
                break;
            }
            case INST_CALL: {
                // A called routine counts as one step, and the run goes on at the node after the
                // call. One without a model is reported as a test failure, since its results would
                // be unknown.
                auto r = o0.type == SYMBOL_OP ? routines.find(o0.data.symbol.sym) : routines.end();
                if (r == routines.end()) {
                    ADD_FAILURE() << "call " << inst_print(kvcc_unit(), ins) << " not modelled";
                    return false;
                }
                r->second(*this);
                break;
            }
            case INST_TBLRD: table(false, 0, 0); break;
            case INST_TBLRDPOSTINC: table(false, 0, 1); break;
            case INST_TBLRDPOSTDEC: table(false, 0, -1); break;
            case INST_TBLRDPREINC: table(false, 1, 0); break;
            case INST_TBLWT: table(true, 0, 0); break;
            case INST_TBLWTPOSTINC: table(true, 0, 1); break;
            case INST_TBLWTPOSTDEC: table(true, 0, -1); break;
            case INST_TBLWTPREINC: table(true, 1, 0); break;
            default: {
                // The file forms with a destination bit.
                ref_t f = file(o0);
                // The old value is copied first, so the result can go to W or back to the file
                // byte without disturbing the calculation.
                uint8_t v = *f.byte, r = 0;
                switch (ins->opcode) {
                case INST_MOVF: r = v; zn(r); break;
                case INST_COMF: r = static_cast<uint8_t>(~v); zn(r); break;
                case INST_INCF: r = add(v, 1, 0); break;
                case INST_DECF: r = sub(v, 1, 0); break;
                case INST_ADDWF: r = add(v, w, 0); break;
                case INST_ADDWFC: r = add(v, w, c); break;
                case INST_SUBWF: r = sub(v, w, 0); break;
                // C clear means a borrow from the lower byte. For 0x0100 - 0x0001, SUBWF on the
                // low bytes gives 0xFF with C clear, then SUBWFB on the high bytes computes 1 - 0
                // - 1 = 0 with C set.
                case INST_SUBWFB: r = sub(v, w, !c); break;
                // The operands are reversed: W minus the file byte minus the borrow.
                case INST_SUBFWB: r = sub(w, v, !c); break;
                case INST_ANDWF: r = v & w; zn(r); break;
                case INST_IORWF: r = v | w; zn(r); break;
                case INST_XORWF: r = v ^ w; zn(r); break;
                // Exchanges the nibbles, 0x12 to 0x21, and leaves the flags alone.
                case INST_SWAPF: r = static_cast<uint8_t>((v << 4) | (v >> 4)); break;
                // Rotates within the byte, so C is neither read nor written: 0x81 becomes 0x03.
                case INST_RLNCF: r = static_cast<uint8_t>((v << 1) | (v >> 7)); zn(r); break;
                case INST_RRNCF: r = static_cast<uint8_t>((v >> 1) | (v << 7)); zn(r); break;
                case INST_RLCF: {
                    // The outgoing bit is saved because the old C must be shifted in before C is
                    // replaced: 0x80 with C set gives 0x01 and C set.
                    bool out = v & 0x80;
                    r = static_cast<uint8_t>((v << 1) | (c ? 1 : 0));
                    c = out;
                    zn(r);
                    break;
                }
                case INST_RRCF: {
                    // The mirror case: 0x01 with C clear gives 0x00, with C and Z set.
                    bool out = v & 1;
                    r = static_cast<uint8_t>((v >> 1) | (c ? 0x80 : 0));
                    c = out;
                    zn(r);
                    break;
                }
                default: ADD_FAILURE() << "instruction " << inst_print(kvcc_unit(), ins) << " not modelled"; return false;
                }
                // A destination bit of 0 selects W; otherwise the result replaces the file byte.
                if (ins->operand[1].data.literal == 0)
                    w = r;
                else
                    *f.byte = r;
                // Done for either destination, because a pointer step happens even when the result
                // goes to W.
                done(f);
                break;
            }
            }
        }
        return true;
    }
};

// Where a test keeps an operand: a variable, frame slot 4, the value at
// FSR0 (ram 8) or in program memory (rom 8).
enum ozx_sim_where_t { SIM_VAR, SIM_SLOT, SIM_FSR0, SIM_ROM };

// Lets one test body run over every kind of operand place: put loads the value, sym and offset
// describe it to the routine under test, and get reads the result.
struct ozx_sim_place_t {
    ozx_sim_where_t where;
    // Not owned, and left unread for the other places.
    symbol_t *var; // SIM_VAR
    // The operand's symbol and offset as the wider routines take them.
    symbol_t *sym(const regsyms_t &R) const
    {
        switch (where) {
        case SIM_VAR: return var;
        // A null symbol stands for a frame slot, whose number then comes from offset.
        case SIM_SLOT: return nullptr;
        case SIM_FSR0: return R.INDF0sym;
        case SIM_ROM: return R.TBLPTRDEREFsym;
        }
        return nullptr;
    }
    // Must match the slot that put and get use. The pointer places need no offset, as put aims the
    // pointer at the value itself.
    int32_t offset() const { return where == SIM_SLOT ? 4 : 0; }
    void put(ozx_sim_t &s, uint32_t value, int bytes) const
    {
        switch (where) {
        case SIM_VAR: s.set(var, 0, value, bytes); break;
        case SIM_SLOT: ozx_sim_t::put(s.frame, 4, value, bytes); break;
        case SIM_FSR0:
            ozx_sim_t::put(s.ram, 8, value, bytes);
            // The code under test reaches the value through FSR0, so the pointer has to be set
            // along with the bytes.
            s.set_fsr0(8);
            break;
        case SIM_ROM:
            ozx_sim_t::put(s.rom, 8, value, bytes);
            s.set_tblptr(8);
            break;
        }
    }
    // Reads from the fixed address rather than through the pointer, so the result is found
    // wherever the code left FSR0 or TBLPTR.
    uint32_t get(ozx_sim_t &s, int bytes) const
    {
        switch (where) {
        case SIM_VAR: return s.get(var, 0, bytes);
        case SIM_SLOT: return ozx_sim_t::take(s.frame, 4, bytes);
        case SIM_FSR0: return ozx_sim_t::take(s.ram, 8, bytes);
        case SIM_ROM: return ozx_sim_t::take(s.rom, 8, bytes);
        }
        return 0;
    }
    const char *name() const
    {
        // Indexed by ozx_sim_where_t, so the order must follow the enum.
        static const char *const names[] = {"variable", "frame slot", "FSR0", "program memory"};
        return names[where];
    }
};

// The printed lines with the compiler's temporary label names as "L".
inline std::vector<std::string> ozx_lines_plain(const ocode_t *list)
{
    std::vector<std::string> lines = ozx_lines(list);
    // Generated label numbers would tie expectations to how many labels were made before. As all
    // of them become "L", the lines show that a branch goes to a temporary label but not which
    // one.
    for (std::string &l : lines)
        l = textmatch::replace(l, "__tmplbl_[0-9]+", "L");
    return lines;
}

// One table case of a routine test: the list a routine appended to an
// output list at line 7, and the lines it should print (temporary labels
// as "L").
struct ozx_case_t {
    const char *what;
    // Freed by ozx_expect_cases, so a case can be checked only once and its list must not be used
    // afterwards.
    ocode_t *code;
    std::vector<std::string> lines;
};

// The checks are non-fatal EXPECTs, so a mismatch in one case neither stops the later ones nor
// keeps its list from being freed.
inline void ozx_expect_cases(const std::vector<ozx_case_t> &cases)
{
    for (const ozx_case_t &c : cases) {
        // Adds the case's name to any failure reported in this pass of the loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ozx_lines_plain(c.code), c.lines);
        for (const ocode_t *n = c.code; n != nullptr; n = n->next)
            EXPECT_EQ(n->line, 7);
        objFree(kvcc_unit(), c.code);
    }
}

#endif
