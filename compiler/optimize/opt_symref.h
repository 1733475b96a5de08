// Canonical register references. A special-function register may be named
// through another register symbol and an offset (FSR0H+0 is FSR0L+1,
// POSTDEC0+1 is POSTINC0+0); the optimiser gives every reference one name,
// so that its passes compare names. The rows are searched in order, the
// first that names a reference renames it, and the new name is not looked
// up again. When the register symbols do not exist yet (no FSR0H record)
// nothing is renamed.
#ifndef COMPILER_OPT_SYMREF_H
#define COMPILER_OPT_SYMREF_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ocode.h"
#include "ptr_map.h"
#include "regsym.h"

// One row: a register named through a register symbol and offset, and its
// canonical symbol and offset.
struct opt_symref_row_t {
    symbol_t *regsyms_t::*from;
    int32_t from_offset;
    symbol_t *regsyms_t::*to;
    int32_t to_offset;
};

// The rows the build adds after the table's, in the order they are
// searched: the math library's registers in the non-extended build
// (opt_symref_trad.cpp), none in the extended one (opt_symref_ext.cpp).
const opt_symref_row_t *opt_build_symref_rows(size_t *count);

// The canonical symbol and offset of a special-function-register reference.
void s_normalize_symref(const regsyms_t &R, symbol_t **sym, int32_t *offset);

// The rows by the register they rename, for a walk that renames every
// reference of a section: one lookup per reference instead of a pass over
// the rows. Made from the rows with the register records of the
// compilation when the walk begins; it renames what s_normalize_symref
// renames.
class opt_symref_index_t {
public:
    explicit opt_symref_index_t(const regsyms_t &R);

    void rename(symbol_t **sym, int32_t *offset) const
    {
        if (*sym == nullptr) {
            s_normalize_symref(R_, sym, offset); // a row of a register without record
            return;
        }
        const int32_t *group = m_group_of.find(*sym);
        if (group == nullptr)
            return;
        for (const opt_symref_row_t &row : m_groups[static_cast<size_t>(*group)]) {
            if (*offset == row.from_offset) {
                *sym = R_.*row.to;
                *offset = row.to_offset;
                return;
            }
        }
    }

    // Gives the node's register references their canonical names (operand
    // one, LFSR's address, the operand a second word carries where it names
    // a file register or an address, a bit test's register); returns the
    // last node it took: a two-word instruction's WORD2, which is not
    // looked at by itself, or the node.
    ocode_t *normalize_node(ocode_t *node) const;

private:
    void add(const opt_symref_row_t &row);

    const regsyms_t &R_;
    util_ptr_map_t<int32_t> m_group_of;                  // register -> its rows
    std::vector<std::vector<opt_symref_row_t>> m_groups; // in the rows' order
};

#endif
