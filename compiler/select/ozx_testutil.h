// Test helpers of the code-generation routines: a unit of the test's own
// with an open module and the register symbols declared, and the printed
// lines of an output-code list.
#ifndef COMPILER_OZX_TESTUTIL_H
#define COMPILER_OZX_TESTUTIL_H

#include <gtest/gtest.h>
#include "unit.h"

#include <deque>
#include <string>
#include <vector>

#include "kdreloc.h"
#include "obj.h"
#include "ocode.h"
#include "ozx_list.h"
#include "obj_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

// One line per node: instructions as inst_print prints them, literal
// branches as "bra N" / "bz N" / "bnc L" (literal distance or label name),
// labels as "<label>", markers as "<push>" / "<pop>".
inline std::vector<std::string> ozx_lines(const ocode_t *list)
{
    std::vector<std::string> out;
    for (const ocode_t *n = list; n != nullptr; n = n->next) {
        switch (n->type) {
        case OC_INST: out.push_back(inst_print(kvcc_unit(), n->data.inst.ins)); break;
        case OC_PUSH_TEMPS: out.push_back("<push>"); break;
        case OC_POP_TEMPS: out.push_back("<pop>"); break;
        case OC_LABEL: out.push_back("<label>"); break;
        default:
            if (n->type >= OC_BRANCH && n->type <= OC_BNN) {
                static const char *const names[] = {"bra", "bz", "bnz", "bc", "bnc", "bov", "bnov", "bn", "bnn"};
                std::string text = names[n->type - OC_BRANCH];
                if (n->data.branch.type == LABEL_BRANCH)
                    text += std::string(" ") + n->data.branch.label->name;
                else
                    text += " " + std::to_string(n->data.branch.literal);
                out.push_back(text);
            } else {
                out.push_back("<node " + std::to_string(n->type) + ">");
            }
            break;
        }
    }
    return out;
}

// As ozx_lines, but an instruction whose operand the linker fills from a
// section (its size or last address) says so, as inst_print does not:
// "movlw .s {size-low}", "lfsr 0, .s {end}".
inline std::vector<std::string> ozx_section_lines(const ocode_t *list)
{
    std::vector<std::string> out = ozx_lines(list);
    size_t i = 0;
    for (const ocode_t *n = list; n != nullptr; n = n->next, ++i) {
        if (n->type != OC_INST || n->data.inst.ins == nullptr)
            continue;
        for (const operand_t &op : n->data.inst.ins->operand) {
            if (op.type != SYMBOL_OP)
                continue;
            switch (op.reloc) {
            case RELOCT_SCNSZ_LOW: out[i] += " {size-low}"; break;
            case RELOCT_SCNSZ_HIGH: out[i] += " {size-high}"; break;
            case RELOCT_SCNEND_LOW: out[i] += " {end-low}"; break;
            case RELOCT_SCNEND_HIGH: out[i] += " {end-high}"; break;
            case RELOCT_SCNEND_LFSR1: case RELOCT_SCNEND_LFSR2: out[i] += " {end}"; break;
            default: break;
            }
        }
    }
    return out;
}

// A fresh output list for one routine's code, at line 1 of "a.c" unless
// given; the lists live until the test program ends.
inline ozx_list_t &ozx_out(long line = 1, const char *file = "a.c")
{
    static std::deque<ozx_list_t> lists;
    lists.emplace_back(kvcc_unit(), line, file);
    return lists.back();
}

// The test's own unit (its options, diagnostics and select record go
// with the test) with a module of the register and math-library symbols;
// LFSR allowed, the stack in one bank, the small model.
class OzxTest : public SymModuleTest {
protected:
    unit_t &u() { return u_; }
    void SetUp() override
    {
        SymModuleTest::SetUp();
        u().opt.lfsr_valid = 1;
        u().opt.stack_multi_bank_flag = 0;
        u().opt.memory_model = 0;
        genInitSymbols(u());
    }
};

// The routine tests' variables: x and y in the access bank, f banked.
class OzxVarsTest : public OzxTest {
protected:
    void SetUp() override
    {
        OzxTest::SetUp();
        x = objtest::make_symbol(u_, "x", NEAR_RANGE);
        y = objtest::make_symbol(u_, "y", NEAR_RANGE);
        f = objtest::make_symbol(u_, "f", FAR_RANGE);
    }
    void TearDown() override
    {
        objtest::free_symbol(u_, x);
        objtest::free_symbol(u_, y);
        objtest::free_symbol(u_, f);
        OzxTest::TearDown();
    }
    symbol_t *x = nullptr, *y = nullptr, *f = nullptr;
};

using Lines = std::vector<std::string>;

#endif
