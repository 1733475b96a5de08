// Test helpers of the optimiser: output-code lists built node by node and
// read back as one line of text.
//
// In the text, nodes are separated by "; ": instructions as inst_print
// shows them (runs of NOP as "nop*N"), labels as "name:" (a label node
// without symbol as "L1:", "L2:" ... in list order), function brackets as
// "{f" and "}f", branch pseudo-instructions as their kind and target
// ("BZ L1", "BRA done", "BTFBS x.3 L2", "BRA #4" for a block target).
#ifndef COMPILER_OPT_TESTUTIL_H
#define COMPILER_OPT_TESTUTIL_H

#include <functional>
#include <map>
#include <string>

#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "obj_testutil.h"
#include "opt.h"
#include "sym.h"
#include "sym_testutil.h"
#include "unit_testutil.h"

namespace opttest {

inline const char *const FILE_NAME = "t.c";

inline symbol_t *label_symbol(unit_t &u, const char *name)
{
    return objtest::make_symbol(u, name, NO_RANGE, SYM_LABEL);
}

// A function symbol placed in the code section `section` (none: external).
inline symbol_t *function_symbol(unit_t &u, const char *name, const char *section = ".code")
{
    symbol_t *f = objtest::make_symbol(u, name, NO_RANGE, VARIABLE);
    if (section != nullptr) {
        f->data.var.has_section = 1;
        f->data.var.section_name = strdup(section);
    }
    return f;
}

struct code_t {
    ocode_t *head = nullptr;

    ocode_t *add(ocode_t *node)
    {
        head = objAppend(head, node);
        return node;
    }
    ocode_t *inst(inst_t *ins) { return add(objInst(ins, 1, FILE_NAME)); }
    void nops(int count)
    {
        for (int k = 0; k < count; k++)
            inst(izx_NOP());
    }
    ocode_t *label(symbol_t *sym) { return add(objLabel(sym, 1, FILE_NAME)); }
    ocode_t *begin(symbol_t *f) { return add(objBeginFunct(f, 1, FILE_NAME)); }
    ocode_t *end(symbol_t *f) { return add(objEndFunct(f, 1, FILE_NAME)); }
    ocode_t *bra(symbol_t *target) { return add(objBranchSymbol(target, 1, FILE_NAME)); }
    ocode_t *bz(symbol_t *target) { return add(objBZSymbol(target, 1, FILE_NAME)); }
    ocode_t *call(symbol_t *f)
    {
        ocode_t *first = inst(izx_CALL(f, 0, 0));
        inst(izx_CALL2(f, 0));
        return first;
    }
    ocode_t *ret(int fast = 0) { return inst(izx_RETURN(fast)); }
    // {f, the body, RETURN 0, }f.
    ocode_t *function(symbol_t *f, const std::function<void(code_t &)> &body)
    {
        ocode_t *first = begin(f);
        body(*this);
        ret();
        end(f);
        return first;
    }
};

inline const char *kind_name(int kind)
{
    static const char *const names[] = {"BRA", "BZ",  "BNZ", "BC",    "BNC",   "BOV",
                                        "BNOV", "BN", "BNN", "BTFBS", "BTFBC"};
    return names[kind - OC_BRANCH];
}

inline std::string text(unit_t &u, const ocode_t *list)
{
    std::map<const ocode_t *, std::string> names;
    int unnamed = 0;
    for (const ocode_t *n = list; n; n = n->next)
        if (n->type == OC_LABEL)
            names[n] = n->data.label.sym ? n->data.label.sym->name : "L" + std::to_string(++unnamed);
    auto label_name = [&](const ocode_t *label) {
        auto it = names.find(label);
        return it != names.end() ? it->second : std::string("?");
    };
    std::string out;
    int nop_run = 0;
    auto flush_nops = [&] {
        if (nop_run > 0) {
            out += out.empty() ? "" : "; ";
            out += nop_run == 1 ? "nop" : "nop*" + std::to_string(nop_run);
        }
        nop_run = 0;
    };
    for (const ocode_t *n = list; n; n = n->next) {
        if (n->type == OC_INST && n->data.inst.ins->opcode == INST_NOP) {
            nop_run++;
            continue;
        }
        flush_nops();
        std::string item;
        if (n->type == OC_INST) {
            item = inst_print(u, n->data.inst.ins);
        } else if (n->type == OC_LABEL) {
            item = label_name(n) + ":";
        } else if (n->type == OC_BFUNCT || n->type == OC_EFUNCT) {
            item = (n->type == OC_BFUNCT ? "{" : "}") + std::string(n->data.function.sym->name);
        } else if (n->type >= OC_BRANCH && n->type <= OC_BTFBC) {
            item = kind_name(n->type);
            const auto &bit = n->data.branch.data;
            if (n->type >= OC_BTFBS)
                item += bit.src_type == SRC_IDX
                            ? " [" + std::to_string(bit.file.slot) + "]." + std::to_string(bit.bit)
                            : " " + std::string(bit.file.sym->name) + "." + std::to_string(bit.bit);
            switch (n->data.branch.type) {
            case LABEL_BRANCH: item += std::string(" ") + n->data.branch.label->name; break;
            case LABEL_NODE_BRANCH: item += " " + label_name(n->data.branch.label_node); break;
            case BLOCK_BRANCH: item += " #" + std::to_string(n->data.branch.block->id); break;
            default: item += " " + std::to_string(n->data.branch.literal); break;
            }
        } else {
            item = "kind" + std::to_string(n->type);
        }
        out += out.empty() ? "" : "; ";
        out += item;
    }
    flush_nops();
    return out;
}

// Splits the function that begins at `bfunct` into blocks, runs `pass`
// on them and joins them again; what the pass returned.
inline int on_blocks(unit_t &u, ocode_t *bfunct, const std::function<int(basic_block_t *)> &pass)
{
    int counter = 1;
    basic_block_t *entry = s_calculate_basic_blocks(u, bfunct, &counter);
    int result = pass(entry);
    s_convert_block_branches(entry);
    s_free_basic_blocks(u, entry);
    return result;
}

// The same for a row of the pass loop: its entry is given the blocks as
// the loop's first round over the function gives them; what it reported.
inline int on_blocks(unit_t &u, ocode_t *bfunct, opt_pass_entry_t entry)
{
    ocode_t *efunct = bfunct;
    while (efunct->type != OC_EFUNCT)
        efunct = efunct->next;
    function_list_t func{bfunct->data.function.sym, bfunct, efunct, nullptr, nullptr};
    opt_function_t f{&func, nullptr, 1, 0};
    return on_blocks(u, bfunct, [&](basic_block_t *entry_block) {
        f.entry = entry_block;
        return entry(u, f);
    });
}

// A test of the optimiser with an open module, in a unit of its own.
class OptTest : public SymModuleTest {
protected:
    unit_t &u = u_;
};

} // namespace opttest

#endif
