// What the local passes know about bytes inside a basic block, and the one
// list of what every instruction makes them forget and learn. Copy
// propagation keeps copies only (the byte holds what another byte holds);
// redundant-store elimination keeps constants and addresses as well. Both
// walk a block instruction by instruction: first their own use of what is
// known (a read redirected, a store found redundant), then `update`.
#ifndef COMPILER_OPT_FACTS_H
#define COMPILER_OPT_FACTS_H

#include <cstdint>
#include <vector>

#include "opt.h"
#include "regsym.h"

enum opt_fact_kind_t { OPT_FACT_CONSTANT, OPT_FACT_ADDRESS, OPT_FACT_COPY };

// The byte (dst_sym, dst_offset) holds a constant, a byte of an address or
// the value of another byte.
struct opt_fact_t {
    symbol_t *dst_sym;
    int32_t dst_offset;
    opt_fact_kind_t kind;
    symbol_t *src;      // address and copy facts
    int32_t src_offset;
    uint8_t value;      // constant facts
    int16_t reloc;      // address facts
};

class opt_byte_facts_t {
public:
    // `values`: constants and addresses are kept too, not copies only.
    explicit opt_byte_facts_t(bool values) : values_(values) {}

    // Takes the register records of the compilation: a pass calls it
    // before its first block.
    void take_registers(const regsyms_t &R)
    {
        R_ = &R;
        regs_ = opt_indirect_regs_t(R);
    }

    const regsyms_t &registers() const { return *R_; }

    // Oldest first.
    const std::vector<opt_fact_t> &list() const { return facts_; }
    void clear() { facts_.clear(); }
    // Frees the storage kept from one function to the next.
    void release();

    // Every fact whose destination is the byte goes, and every copy of it.
    void forget(const symbol_t *sym, int32_t offset);
    // dst now holds src: the copy, then dst's share of every fact about
    // src, newest first. Only bytes that hold still take part.
    void add_copy(symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset);
    void add_constant(symbol_t *dst, int32_t dst_offset, uint8_t value);
    void add_address(symbol_t *dst, int32_t dst_offset, const operand_t &op);

    bool holds_copy(const symbol_t *dst, int32_t dst_offset, const symbol_t *src,
                    int32_t src_offset) const;
    bool holds_constant(const symbol_t *dst, int32_t dst_offset, uint8_t value) const;
    bool holds_address(const symbol_t *dst, int32_t dst_offset, const symbol_t *sym,
                       int32_t offset, int reloc) const;

    // What the instruction at `node` (its second word after it) changes and
    // makes known: the facts about every byte it may write go, and the
    // copies (with `values`, the constants and addresses) it makes come.
    void update(const ocode_t *node);

private:
    void forget_fsr(int n);
    void forget_read_through(const symbol_t *sym);
    void forget_write_through(const symbol_t *sym);
    void forget_table_pointer();
    void forget_implicit(uint32_t locs);
    void read_modify_write(const operand_t &f, bool writes_file);
    void register_load(symbol_t *reg, const operand_t &op);
    bool can_hold_fact(const symbol_t *sym) const;

    bool values_;
    const regsyms_t *R_ = nullptr;
    opt_indirect_regs_t regs_;
    std::vector<opt_fact_t> facts_;
    std::vector<opt_fact_t> derived_; // scratch of add_copy
};

#endif
