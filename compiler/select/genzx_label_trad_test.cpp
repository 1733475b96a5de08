// The non-extended build's generated labelers: frame operands at offset 0
// and at an offset, the math registers, and the costs that differ from the
// extended build. Each case labels one node whose kids derive exactly the
// nonterminals given (or what a closure gives them), and reads back the
// rule and cost recorded for one nonterminal.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "brg_costs.h"
#include "genzx.h"
#include "genzx_label_testutil.h"
#include "pcodell.h"
#include "sym.h"
#include "type.h"

namespace {

// One operator name gives both the table key and the pasted function name, so the two can't drift
// apart: LABELER(I_IF) becomes {I_IF, brg::_label_I_IF}.
#define LABELER(op) {op, brg::_label_##op}
// OpTrees::label looks up the root's opcode here with at, which throws std::out_of_range for a
// missing one, so a case with a new root operator needs an entry first. Operators used just inside
// a pattern, such as I_TST8 or I_DIV16U, need none because their labelers are not run.
const std::map<int, Labeler> kLabelers = {
    LABELER(I_SHL16), LABELER(I_SHR16), LABELER(I_SHL8A), LABELER(I_SHR8A), LABELER(I_BITFRAM16),
    LABELER(I_SWITCH24), LABELER(I_CALL32), LABELER(I_RET32), LABELER(I_RETX), LABELER(I_ARG16),
    LABELER(I_RIGHT), LABELER(I_IF), LABELER(I_IDSTK), LABELER(I_SUB8), LABELER(I_SUB8A),
    LABELER(I_SUB32A), LABELER(I_SUBF), LABELER(I_PREINC16RAM), LABELER(I_PSTINC8RAM),
    LABELER(I_PSTDEC8RAM), LABELER(I_PSTINCFRAM), LABELER(I_MUL16S), LABELER(I_MUL8AS),
    LABELER(I_MUL8AU), LABELER(I_MUL8S), LABELER(I_DIVFA), LABELER(I_MULFA), LABELER(I_CNST16),
    LABELER(I_TST16), LABELER(I_LOR), LABELER(I_ENUM_LABEL), LABELER(I_C8TO16U), LABELER(I_C16TO8),
    LABELER(I_C32TO8), LABELER(I_IND8RAM16), LABELER(I_MEMBERRAM16), LABELER(I_IND8RAM8),
    LABELER(I_DIV8U), LABELER(I_DIV8S), LABELER(I_MOD8S), LABELER(I_MOD8U), LABELER(I_DIV32U),
    LABELER(I_MOV8), LABELER(I_MOVX), LABELER(I_LT8S), LABELER(I_EQ8), LABELER(I_EQ16),
    LABELER(I_LT16S), LABELER(I_EQF), LABELER(I_cop8), LABELER(I_cop16), LABELER(I_DIV8AU),
    LABELER(I_MOD8AS), LABELER(I_cop8A), LABELER(I_cop16A),
};
#undef LABELER

// The closures that the cases let a kid's value run through.
const std::map<int, void (*)(pcodell_t *, int32_t)> kClosures = {
    {brg_nt_v16ram16, brg::_closure_v16ram16},
    {brg_nt_v32ram16, brg::_closure_v32ram16},
};

// Adds kids that went through a closure, steps and frame objects to the shared tree builders. A
// tree is freed through its root, and a root is recorded by label, so a builder must finish with
// label or its nodes are left behind.
class Trees : public OpTrees {
public:
    // The base keeps a reference to the table, not a copy, so the table has to outlive the trees;
    // at namespace scope it does.
    Trees() : OpTrees(kLabelers) {}
    // A kid that derives nt at cost and what nt's closure derives from it.
    pcodell_t *value(int nt, int cost)
    {
        // The cost goes into the state before the closure runs, because the closure is handed the
        // node and works from a nonterminal that is already recorded there.
        pcodell_t *p = kid(nt, cost);
        // at throws for a nonterminal missing from kClosures, so a case that uses value with
        // another one must add its closure to that table.
        kClosures.at(nt)(p, cost);
        return p;
    }
    // Stores the step and returns the same node so that calls can nest. It has to wrap the node
    // before label does, since the labeler runs inside label and would otherwise not see this
    // step.
    pcodell_t *step(pcodell_t *p, int32_t s)
    {
        p->data.expr.step = s;
        return p;
    }
    // An automatic object at the given frame offset.
    pcodell_t *frame_id(int32_t offset)
    {
        // Zeroed memory leaves the rest of the symbol, its type pointer included, at zero; just
        // the offset is set here.
        auto *sym = static_cast<symbol_t *>(std::calloc(1, sizeof(symbol_t)));
        // The node merely points at the symbol. extra owns it, and the destructor frees extra
        // after the trees, so the pointer stays valid for as long as the node exists.
        extra.push_back(sym);
        sym->data.var.offset = offset;
        // The node derives nothing yet. The caller labels it, and that also hands it over for
        // freeing.
        pcodell_t *id = op(I_IDSTK);
        id->data.expr.var.sym = sym;
        return id;
    }
};

using LabelCase = LabelCaseOf<Trees>;

// The suites below share this one test and differ in their prefix, so a case name must be unique
// within its own suite. Names become test names and may hold letters, digits and underscores
// alone.
class Label : public ::testing::TestWithParam<LabelCase> {};

// expect_recorded makes a new Trees for each case, so no node or cost carries over from one case
// to the next. Two cases that read different nonterminals of the same shape therefore build and
// label it twice.
TEST_P(Label, RecordsRuleAndCost)
{
    expect_recorded(GetParam());
}

// The penalty expected when a rule's pattern matches but its condition does not hold. The rule is
// still recorded, so such a case names the rule together with this cost, not rule 0. Costs of kids
// add to it: a kid at 3 gives 3 + kBad, or 10003.
constexpr int kBad = 10000;

// A frame object's address at offset 0 derives pstk as well (pstk: pstk0).
const Costs kFrame0 = {{brg_nt_pstk0, 0}, {brg_nt_pstk, 0}};
// Without pstk0 the rules for offset 0 cannot match, which leaves the rules for a general offset
// to supply the result.
const Costs kFrame = {{brg_nt_pstk, 0}};
// An I_CNST8 leaf labeled on its own.
const Costs kConst8 = {{brg_nt_icnst, 0}, {brg_nt_gcnst, 0}, {brg_nt_wreg, 1}};

// ------------------------------------------- complement, bit-fields, switch, shifts

pcodell_t *shl16_access(Trees &t, int count)
{
    // label runs the root's labeler alone, so the count must bring the costs it would have had if
    // labeled itself. The count picks the rule: 1 gives 3208 at cost 3, while 3, 5 and 7 give 3214
    // at 8.
    return t.label(t.op(I_SHL16, t.kid(brg_nt_rv16ram8, 0), t.c8(count, kConst8)));
}

// Kid selects the frame operand: 0 takes kFrame0, any other value takes kFrame.
template <int Op, int Kid>
pcodell_t *shift8a(Trees &t, int count)
{
    // The indirection and the count derive nothing, so a rule can use them just by matching their
    // operators and the count's value; the one derived operand is the frame address below the
    // indirection.
    return t.label(
        t.op(Op, t.op(I_IND8RAM16, t.kid(Kid == 0 ? kFrame0 : kFrame)), t.c8(count)));
}

// The left shifts in place show how the two frame forms relate. Counts 1, 4 and 8 cost 2, 3 and 0
// by rule 3150 at offset 0, and 8, 9 and 6 by rule 3152 at an offset, which is 6 more each time.
// Count 2 at an offset goes to 3153 at 6 instead.
INSTANTIATE_TEST_SUITE_P(
    ShiftsBitFieldsSwitch, Label,
    ::testing::Values(
        LabelCase{"Shl16By1CountRule", [](Trees &t) { return shl16_access(t, 1); }, brg_nt_rv16ram8, 3208, 3},
        LabelCase{"Shl16By3AnyCountRuleReplaces", [](Trees &t) { return shl16_access(t, 3); }, brg_nt_rv16ram8,
                  3214, 8},
        LabelCase{"Shl16By5AnyCountRule", [](Trees &t) { return shl16_access(t, 5); }, brg_nt_rv16ram8, 3214, 8},
        LabelCase{"Shl16By7AnyCountRule", [](Trees &t) { return shl16_access(t, 7); }, brg_nt_rv16ram8, 3214, 8},
        LabelCase{"Shr16By7HasNoCountRule",
                  [](Trees &t) { return t.label(t.op(I_SHR16, t.kid(brg_nt_rv16ram8, 0), t.c8(7, kConst8))); },
                  brg_nt_rv16ram8, 3269, 10},
        LabelCase{"Shl8AFrame0By1", [](Trees &t) { return shift8a<I_SHL8A, 0>(t, 1); }, brg_nt_v8stk0, 3150, 2},
        LabelCase{"Shl8AFrame0By4", [](Trees &t) { return shift8a<I_SHL8A, 0>(t, 4); }, brg_nt_v8stk0, 3150, 3},
        LabelCase{"Shl8AFrame0By8", [](Trees &t) { return shift8a<I_SHL8A, 0>(t, 8); }, brg_nt_v8stk0, 3150, 0},
        LabelCase{"Shl8AFrameBy1", [](Trees &t) { return shift8a<I_SHL8A, 1>(t, 1); }, brg_nt_v8stk, 3152, 8},
        LabelCase{"Shl8AFrameBy4", [](Trees &t) { return shift8a<I_SHL8A, 1>(t, 4); }, brg_nt_v8stk, 3152, 9},
        LabelCase{"Shl8AFrameBy8", [](Trees &t) { return shift8a<I_SHL8A, 1>(t, 8); }, brg_nt_v8stk, 3152, 6},
        LabelCase{"Shl8AFrameBy2ReplacedBy3153", [](Trees &t) { return shift8a<I_SHL8A, 1>(t, 2); },
                  brg_nt_v8stk, 3153, 6},
        LabelCase{"Shr8AFrameBy5PenaltyReplaced", [](Trees &t) { return shift8a<I_SHR8A, 1>(t, 5); },
                  brg_nt_v8stk, 3176, 10},
        LabelCase{"Shr8AFrameBy3", [](Trees &t) { return shift8a<I_SHR8A, 1>(t, 3); }, brg_nt_v8stk, 3174, 5},
        LabelCase{"Shr8AFrameBy4", [](Trees &t) { return shift8a<I_SHR8A, 1>(t, 4); }, brg_nt_v8stk, 3175, 4},
        LabelCase{"OneBitOfBankedStructTwoBitsWide",
                  [](Trees &t) {
                      // Width 2 breaks the one-bit condition, so rule 3803 is recorded at kBad;
                      // the next case differs in width alone and gets 0.
                      return t.label(t.member(I_BITFRAM16, 0, t.kid(brg_nt_vstructram16, 0), 2));
                  },
                  brg_nt_bitfoneram16, 3803, kBad},
        LabelCase{"OneBitOfBankedStruct",
                  [](Trees &t) {
                      return t.label(t.member(I_BITFRAM16, 0, t.kid(brg_nt_vstructram16, 0), 1));
                  },
                  brg_nt_bitfoneram16, 3803, 0},
        LabelCase{"FrameFieldAtByte1NotOffsetZero",
                  [](Trees &t) {
                      // The kid derives both struct forms at 0, so both rules match and the byte
                      // offset decides. At offset 1 the offset-0 rule 3813 is penalised, and the
                      // next case reads 3812 at 0 from the same shape.
                      return t.label(t.member(I_BITFRAM16, 1,
                                              t.kid({{brg_nt_vstructstk0, 0}, {brg_nt_vstructstk, 0}}), 3));
                  },
                  brg_nt_bitfstk0, 3813, kBad},
        LabelCase{"FrameFieldAtByte1",
                  [](Trees &t) {
                      return t.label(t.member(I_BITFRAM16, 1,
                                              t.kid({{brg_nt_vstructstk0, 0}, {brg_nt_vstructstk, 0}}), 3));
                  },
                  brg_nt_bitfstk, 3812, 0},
        LabelCase{"Switch24InRegisterGroup",
                  [](Trees &t) {
                      pcodell_t *s = t.op(I_SWITCH24, t.kid(brg_nt_s24ram8, 0));
                      // Attached before label, as the labeler may read the record. cases puts each
                      // new case in front, so the list holds the values 1, 0; t frees the record
                      // and its cases after the tree.
                      s->data.sw = t.cases(2);
                      return t.label(s);
                  },
                  brg_nt_stmt, 3940, 9}),
    case_name<LabelCase>);

// ------------------------------------------- returns, calls, arguments, conditions

pcodell_t *call32(Trees &t)
{
    // The kids cost 1 and 3, so 4 of the expected 6 comes from them and 2 from what is derived
    // above. Unequal costs above zero make the total wrong if either kid is left out. The three
    // cases read three nonterminals of this one shape.
    return t.label(t.op(I_CALL32, t.kid(brg_nt_prom24, 1), t.kid(brg_nt_args, 3)));
}

pcodell_t *arg16(Trees &t, const Costs &value)
{
    // The argument list costs 0, so the result shows the price of passing the value alone: 4 for a
    // frame address at offset 0 and 6 at an offset.
    return t.label(t.op(I_ARG16, t.kid(brg_nt_args, 0), t.kid(value)));
}

// Several cases here set two ways of deriving one thing against each other. Returning an aggregate
// costs 18 from vXram16 but 100 from rvXram16, and returning 32 bits from aarg32 adds 1 to the
// kid's 6.
INSTANTIATE_TEST_SUITE_P(
    ReturnsCallsArguments, Label,
    ::testing::Values(
        LabelCase{"Call32InARegisters", call32, brg_nt_retaarg32, 3739, 6},
        LabelCase{"Call32AsAarg32", call32, brg_nt_aarg32, 3738, 6},
        LabelCase{"Call32AsVcallram8", call32, brg_nt_vcallram8, 3666, 6},
        LabelCase{"Return32FromARegisters",
                  [](Trees &t) { return t.label(t.op(I_RET32, t.kid(brg_nt_aarg32, 6))); }, brg_nt_stmt, 3762, 7},
        LabelCase{"ReturnComputedAggregate",
                  [](Trees &t) { return t.label(t.op(I_RETX, t.kid(brg_nt_rvXram16, 0))); }, brg_nt_stmt, 3766,
                  100},
        LabelCase{"ReturnAggregateVariable",
                  [](Trees &t) { return t.label(t.op(I_RETX, t.kid(brg_nt_vXram16, 0))); }, brg_nt_stmt, 3765,
                  18},
        LabelCase{"ArgumentFrameAddressAtZero", [](Trees &t) { return arg16(t, kFrame0); }, brg_nt_args, 3694, 4},
        LabelCase{"ArgumentFrameAddress", [](Trees &t) { return arg16(t, kFrame); }, brg_nt_args, 3695, 6},
        LabelCase{"ArgumentWidenedFrameByte",
                  [](Trees &t) {
                      // arg16 can't build this one, since its value is a plain kid. The rule has
                      // to see the I_C8TO16U node itself, which is left unlabeled and derives
                      // nothing, and take the byte below it.
                      return t.label(t.op(I_ARG16, t.kid(brg_nt_args, 0),
                                          t.op(I_C8TO16U, t.kid({{brg_nt_v8stk0, 0}, {brg_nt_v8stk, 0}}))));
                  },
                  brg_nt_args, 3698, 3},
        LabelCase{"StatementThenFrameValue",
                  [](Trees &t) {
                      // The value's cost of 5 comes through unchanged: the statement costs 0 and
                      // rule 44 adds nothing.
                      return t.label(t.op(I_RIGHT, t.kid(brg_nt_stmt, 0), t.kid(brg_nt_v16stk, 5)));
                  },
                  brg_nt_v16stk, 44, 5},
        LabelCase{"IfMaskedFrameByteAtZeroWins",
                  [](Trees &t) {
                      // With both mask forms present both rules match and the cheaper is kept:
                      // 3975 at 1 against 3973 at 2, the cost the next case gets when the offset-0
                      // form is absent.
                      return t.label(t.op(I_IF, t.kid({{brg_nt_bitmaskstk0, 0}, {brg_nt_bitmaskstk, 0}})));
                  },
                  brg_nt_stmt, 3975, 1},
        LabelCase{"IfMaskedFrameByte", [](Trees &t) { return t.label(t.op(I_IF, t.kid(brg_nt_bitmaskstk, 0))); },
                  brg_nt_stmt, 3973, 2}),
    case_name<LabelCase>);

// ------------------------------------------- frame indirection, subtraction

pcodell_t *sub8_frame0(Trees &t, int k)
{
    // The constant decides the rule for wreg_Z: 1 gives 710 and 0xFF gives 720, each at 1, while 2
    // gives 703 at 2. Subtracting 0 also leaves the byte where it is, as v8stk0 by rule 731 at
    // cost 0.
    return t.label(t.op(I_SUB8, t.kid(brg_nt_v8stk0, 0), t.c8(k, kConst8)));
}

pcodell_t *sub8a_bit(Trees &t, int k)
{
    // Only the lowest bit of k can change a one-bit field. So 3 and 0xFF, both odd, cost 2, and
    // 0x80, which is even, is penalised.
    return t.label(t.op(I_SUB8A, t.op(I_IND8RAM16, t.kid(brg_nt_bitfonestk, 0)), t.c8(k)));
}

// The first cases label a frame object directly. At offset 0 pstk0 comes from rule 2063 and pstk
// from 2077; at offset 1 rule 2063 is penalised and pstk comes from 2064. Offset -3 is refused for
// pstk0 just as 1 is.
INSTANTIATE_TEST_SUITE_P(
    FrameAndSubtraction, Label,
    ::testing::Values(
        LabelCase{"FrameOffsetZero", [](Trees &t) { return t.label(t.frame_id(0)); }, brg_nt_pstk0, 2063, 0},
        LabelCase{"FrameOffsetZeroPstkByChainRule", [](Trees &t) { return t.label(t.frame_id(0)); }, brg_nt_pstk,
                  2077, 0},
        LabelCase{"FrameOffsetOneNotZero", [](Trees &t) { return t.label(t.frame_id(1)); }, brg_nt_pstk0, 2063,
                  kBad},
        LabelCase{"FrameOffsetOne", [](Trees &t) { return t.label(t.frame_id(1)); }, brg_nt_pstk, 2064, 0},
        LabelCase{"FrameOffsetNegative", [](Trees &t) { return t.label(t.frame_id(-3)); }, brg_nt_pstk0, 2063,
                  kBad},
        LabelCase{"FrameByteMinusOne", [](Trees &t) { return sub8_frame0(t, 1); }, brg_nt_wreg_Z, 710, 1},
        LabelCase{"FrameByteMinusFF", [](Trees &t) { return sub8_frame0(t, 0xFF); }, brg_nt_wreg_Z, 720, 1},
        LabelCase{"FrameByteMinusZero", [](Trees &t) { return sub8_frame0(t, 0); }, brg_nt_v8stk0, 731, 0},
        LabelCase{"FrameByteMinusZeroInW", [](Trees &t) { return sub8_frame0(t, 0); }, brg_nt_wreg_Z, 134, 1},
        LabelCase{"FrameByteMinusTwoThroughW", [](Trees &t) { return sub8_frame0(t, 2); }, brg_nt_wreg_Z, 703, 2},
        LabelCase{"OneBitFieldMinusOdd", [](Trees &t) { return sub8a_bit(t, 3); }, brg_nt_stmt, 2251, 2},
        LabelCase{"OneBitFieldMinusFF", [](Trees &t) { return sub8a_bit(t, 0xFF); }, brg_nt_stmt, 2251, 2},
        LabelCase{"OneBitFieldMinusEven", [](Trees &t) { return sub8a_bit(t, 0x80); }, brg_nt_stmt, 2251, kBad},
        LabelCase{"Sub32AssignBankedCheaper",
                  [](Trees &t) {
                      // The target is matched as an I_IND32RAM16 over an address. The value uses
                      // kid, not value, so it derives v32ram16 and nothing that a closure would
                      // add.
                      return t.label(t.op(I_SUB32A, t.op(I_IND32RAM16, t.kid(brg_nt_pram16, 0)),
                                          t.kid(brg_nt_v32ram16, 0)));
                  },
                  brg_nt_v32ram16, 2927, 8},
        LabelCase{"FloatSubtractThroughBRegisters",
                  [](Trees &t) {
                      // Both operands go through value, so rules that take a nonterminal chained
                      // from v32ram16 can compete too. With operands at 0, the 18 is the cost of
                      // the subtraction and of bringing the operands into place.
                      return t.label(
                          t.op(I_SUBF, t.value(brg_nt_v32ram16, 0), t.value(brg_nt_v32ram16, 0)));
                  },
                  brg_nt_aargF, 1593, 18}),
    case_name<LabelCase>);

// ------------------------------------------- increment, decrement

pcodell_t *preinc16_frame(Trees &t, int s)
{
    // step wraps the node inside label so that the step is set in time. A step of 1 costs 5 as a
    // statement and 9 when the value is wanted; a step of 2 fails the condition of rule 1198.
    return t.label(t.step(t.op(I_PREINC16RAM, t.op(I_IND16RAM16, t.kid(kFrame))), s));
}

template <int Op>
pcodell_t *post8(Trees &t, const Costs &frame)
{
    // kFrame0 also holds pstk, so the general rule matches there as well and loses: the increment
    // takes 906 at 2 over 908 at 3, and the decrement 918 at 2 over 920 at 5.
    return t.label(t.op(Op, t.op(I_IND8RAM16, t.kid(frame))));
}

// The last cases read one shape under two nonterminals to show what a result costs where it is
// wanted. The field increment is 14 in aarg8 and 15 in wreg, and the float increment is 43 as a
// value but 28 as a statement.
INSTANTIATE_TEST_SUITE_P(
    IncrementDecrement, Label,
    ::testing::Values(
        LabelCase{"PreInc16FrameStatement", [](Trees &t) { return preinc16_frame(t, 1); }, brg_nt_stmt_Z, 1198, 5},
        LabelCase{"PreInc16FrameValue", [](Trees &t) { return preinc16_frame(t, 1); }, brg_nt_rv16ram16, 1199, 9},
        LabelCase{"PreInc16FrameStepTwo", [](Trees &t) { return preinc16_frame(t, 2); }, brg_nt_stmt_Z, 1198,
                  kBad},
        LabelCase{"PostInc8Frame0IntoW", [](Trees &t) { return post8<I_PSTINC8RAM>(t, kFrame0); }, brg_nt_wreg,
                  906, 2},
        LabelCase{"PostInc8FrameIntoW", [](Trees &t) { return post8<I_PSTINC8RAM>(t, kFrame); }, brg_nt_wreg, 908,
                  3},
        LabelCase{"PostDec8Frame0IntoW", [](Trees &t) { return post8<I_PSTDEC8RAM>(t, kFrame0); }, brg_nt_wreg,
                  918, 2},
        LabelCase{"PostDec8FrameIntoW", [](Trees &t) { return post8<I_PSTDEC8RAM>(t, kFrame); }, brg_nt_wreg, 920,
                  5},
        LabelCase{"PostIncFieldIntoARegister",
                  [](Trees &t) { return t.label(t.op(I_PSTINC8RAM, t.kid(brg_nt_rvbitffsr0, 0))); }, brg_nt_aarg8,
                  3922, 14},
        LabelCase{"PostIncFieldIntoWThroughChains",
                  [](Trees &t) { return t.label(t.op(I_PSTINC8RAM, t.kid(brg_nt_rvbitffsr0, 0))); }, brg_nt_wreg,
                  583, 15},
        LabelCase{"PostIncFloatValue",
                  [](Trees &t) { return t.label(t.op(I_PSTINCFRAM, t.kid(brg_nt_rv32fsr0, 0))); },
                  brg_nt_rv32ram16, 1569, 43},
        LabelCase{"PostIncFloatStatement",
                  [](Trees &t) { return t.label(t.op(I_PSTINCFRAM, t.kid(brg_nt_rv32fsr0, 0))); }, brg_nt_stmt,
                  1576, 28}),
    case_name<LabelCase>);

// ------------------------------------------- multiplication, float compound operations

pcodell_t *mul16s_banked(Trees &t)
{
    // Going through value gives both operands the nonterminals chained from v16ram16 as well. The
    // product is then read in three places: aarg32 and s16ram8 at 10, and rv16ram16 at 8.
    return t.label(t.op(I_MUL16S, t.value(brg_nt_v16ram16, 0), t.value(brg_nt_v16ram16, 0)));
}

// Op tells the signed from the unsigned operator, whose rules have their own numbers: for 0x80
// these are 2376 and 2424, both at cost 3.
template <int Op>
pcodell_t *mul8a_frame0(Trees &t, int k)
{
    // The address derives pstk0 without pstk, so a rule for a general offset can't supply the
    // result. A power of two is accepted, as with 16 at 3, and 3 is refused. 0xFF is -1 as a byte
    // and costs 1 by rule 2382; 0xFE is -2 and costs 2 more.
    return t.label(t.op(Op, t.op(I_IND8RAM16, t.kid(brg_nt_pstk0, 0)), t.c8(k)));
}

// Constants are stored as written, so 0xFFFF is held as 65535, not -1, and a rule for minus one
// must recognise it in that form. It costs 4 here, and 0x8000 fails the same rule.
INSTANTIATE_TEST_SUITE_P(
    Multiplication, Label,
    ::testing::Values(
        LabelCase{"Mul16ProductInARegisters", mul16s_banked, brg_nt_aarg32, 1093, 10},
        LabelCase{"Mul16ProductAsRegisterPair", mul16s_banked, brg_nt_s16ram8, 172, 10},
        LabelCase{"Mul16Banked", mul16s_banked, brg_nt_rv16ram16, 1105, 8},
        LabelCase{"Mul8AFrameByOne", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 1); }, brg_nt_v8stk0, 2376, 0},
        LabelCase{"Mul8AFrameBy8", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 8); }, brg_nt_v8stk0, 2376, 4},
        LabelCase{"Mul8AFrameBy16", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 16); }, brg_nt_v8stk0, 2376,
                  3},
        LabelCase{"Mul8AFrameBy80", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 0x80); }, brg_nt_v8stk0, 2376,
                  3},
        LabelCase{"Mul8AFrameByFFNegated", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 0xFF); }, brg_nt_v8stk0,
                  2382, 1},
        LabelCase{"Mul8AFrameByFENegated", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 0xFE); }, brg_nt_v8stk0,
                  2382, 3},
        LabelCase{"Mul8AFrameByThreeFails", [](Trees &t) { return mul8a_frame0<I_MUL8AS>(t, 3); }, brg_nt_v8stk0,
                  2376, kBad},
        LabelCase{"Mul8AUnsignedBy80", [](Trees &t) { return mul8a_frame0<I_MUL8AU>(t, 0x80); }, brg_nt_v8stk0,
                  2424, 3},
        LabelCase{"Mul8FrameByOne",
                  [](Trees &t) { return t.label(t.op(I_MUL8S, t.kid(brg_nt_v8stk, 0), t.c8(1))); }, brg_nt_v8stk,
                  753, 0},
        LabelCase{"Mul8FrameByTwoFails",
                  [](Trees &t) { return t.label(t.op(I_MUL8S, t.kid(brg_nt_v8stk, 0), t.c8(2))); }, brg_nt_v8stk,
                  753, kBad},
        LabelCase{"Mul16FrameByMinusOne",
                  [](Trees &t) { return t.label(t.op(I_MUL16S, t.kid(brg_nt_v16stk0, 0), t.c16(0xFFFF))); },
                  brg_nt_rv16ram8, 1114, 4},
        LabelCase{"Mul16FrameBy8000Fails",
                  [](Trees &t) { return t.label(t.op(I_MUL16S, t.kid(brg_nt_v16stk0, 0), t.c16(0x8000))); },
                  brg_nt_rv16ram8, 1114, kBad},
        LabelCase{"FloatDivideAssignThroughTblptr",
                  [](Trees &t) {
                      // The constant has no costs, so the rule can use it just by its operator,
                      // I_CNSTF. The multiplication below has the same shape and costs 32 against
                      // 47.
                      return t.label(t.op(I_DIVFA, t.kid(brg_nt_rv32tblptr, 0), t.cnst(I_CNSTF, 0)));
                  },
                  brg_nt_rv32tblptr, 3499, 47},
        LabelCase{"FloatMultiplyAssignThroughTblptr",
                  [](Trees &t) {
                      return t.label(t.op(I_MULFA, t.kid(brg_nt_rv32tblptr, 0), t.cnst(I_CNSTF, 0)));
                  },
                  brg_nt_rv32tblptr, 3494, 32}),
    case_name<LabelCase>);

// ------------------------------------------- constants, tests, logic, conversions, members

pcodell_t *tst16_and(Trees &t, int c, bool const_left)
{
    // The constant is a zero mask that derives nothing, so it is matched by its operator and
    // value. The operation comes from c, and one case passes B_OR to see the rule penalised.
    pcodell_t *v = t.kid(brg_nt_v16ram8, 0), *k = t.c16(0);
    // Swapping the operands tests that each order has its own rule: constant on the right gives
    // 1777, on the left 1789, both at 2.
    return t.label(t.op(I_TST16, t.cop(I_cop16, c, const_left ? k : v, const_left ? v : k)));
}

pcodell_t *lor_volatile(Trees &t, bool is_volatile)
{
    // The right side is matched as one pattern from the test down to the identifier, whose type
    // holds the volatile flag. The left side costs 3, so a plain byte gives 3 + 2 = 5 and a
    // volatile one 3 + kBad.
    return t.label(t.op(I_LOR, t.kid(brg_nt_lor_wreg, 3),
                        t.op(I_TST8, t.op(I_IND8RAM16, t.banked_id(is_volatile)))));
}

pcodell_t *quotient_low_byte(Trees &t, int divisor)
{
    // The low byte of x / 256 is the high byte of x, as 0x1234 / 256 = 0x12, so no division is
    // needed and the operand's cost of 3 stays. With 255 this no longer holds, and the penalty is
    // added.
    return t.label(t.op(I_C16TO8, t.op(I_DIV16U, t.kid(brg_nt_v16ram8, 3), t.c16(divisor))));
}

pcodell_t *masked_low(Trees &t, int c)
{
    // Masking with 255 does not alter the low byte that the conversion keeps, so B_AND costs 1.
    // B_OR would turn that byte into 255; its penalty is 1000 here, not kBad.
    return t.label(t.op(I_C32TO8, t.cop(I_cop32, c, t.kid(brg_nt_v32ram8, 0), t.c32(255))));
}

pcodell_t *member_read(Trees &t, int off)
{
    // The address costs 2, so offset 127 at 8 adds 6 to it. Offset 128 is one past what the rule
    // accepts and gives 2 + kBad.
    return t.label(
        t.op(I_IND8RAM16, t.member(I_MEMBERRAM16, off, t.op(I_INDXRAM16, t.kid(brg_nt_v16ram16, 2)))));
}

pcodell_t *frame_member(Trees &t, int off)
{
    // The member node is itself the root, so its address is tested without a read around it.
    // Offset 0 keeps pstk0 by rule 3510 and also gives pstk by 3505, both at 0; offset 2 is
    // penalised for pstk0.
    return t.label(t.member(I_MEMBERRAM16, off, t.op(I_INDXRAM16, t.kid(kFrame0))));
}

pcodell_t *fsr0_field(Trees &t, int bits)
{
    // The byte offset stays at 3, so the width alone decides: 1 bit satisfies rule 3806 at cost 3,
    // and 2 bits fail it but give rvbitffsr0 by 3817 at 3.
    return t.label(t.op(I_IND8RAM8, t.member(I_BITFRAM8, 3, t.kid(brg_nt_rvstructfsr0, 0), bits)));
}

// LabelOverNoStatement expects no derivation at all. Its rule is 0, so expect_recorded compares
// with BRG_NO_COST and the 0 in the cost column is not used. This differs from the penalised
// cases, where a rule is recorded.
INSTANTIATE_TEST_SUITE_P(
    ConstantsTestsConversionsMembers, Label,
    ::testing::Values(
        LabelCase{"Const00FFIsZeroExtendedW", [](Trees &t) { return t.label(t.c16(0x00FF)); }, brg_nt_wregZE, 118,
                  1},
        LabelCase{"Const0100Penalised", [](Trees &t) { return t.label(t.c16(0x0100)); }, brg_nt_wregZE, 118, kBad},
        LabelCase{"TestMaskZeroFirstRuleStays", [](Trees &t) { return tst16_and(t, B_AND, false); }, brg_nt_bnzero,
                  1777, 2},
        LabelCase{"TestOrBothPenalised", [](Trees &t) { return tst16_and(t, B_OR, false); }, brg_nt_bnzero, 1777,
                  kBad},
        LabelCase{"TestMaskConstantOnTheLeft", [](Trees &t) { return tst16_and(t, B_AND, true); }, brg_nt_bnzero,
                  1789, 2},
        LabelCase{"OrOfVolatileBytePenalised", [](Trees &t) { return lor_volatile(t, true); }, brg_nt_lor_wreg,
                  1672, 3 + kBad},
        LabelCase{"OrOfByte", [](Trees &t) { return lor_volatile(t, false); }, brg_nt_lor_wreg, 1672, 5},
        LabelCase{"LabelOverNoStatement",
                  [](Trees &t) { return t.label(t.op(I_ENUM_LABEL, t.kid(brg_nt_wreg, 0))); }, brg_nt_builtin, 0,
                  0},
        LabelCase{"ZeroExtendW", [](Trees &t) { return t.label(t.op(I_C8TO16U, t.kid(brg_nt_wreg, 2))); },
                  brg_nt_wregZE, 537, 2},
        LabelCase{"QuotientBy256IsHighByte", [](Trees &t) { return quotient_low_byte(t, 256); }, brg_nt_v8ram8,
                  1165, 3},
        LabelCase{"QuotientBy255Penalised", [](Trees &t) { return quotient_low_byte(t, 255); }, brg_nt_v8ram8,
                  1165, 3 + kBad},
        LabelCase{"LowByteMask", [](Trees &t) { return masked_low(t, B_AND); }, brg_nt_wreg, 1381, 1},
        LabelCase{"LowByteOrPenalisedBy1000", [](Trees &t) { return masked_low(t, B_OR); }, brg_nt_wreg, 1381,
                  1000},
        LabelCase{"MemberAtOffset127", [](Trees &t) { return member_read(t, 127); }, brg_nt_wreg, 366, 8},
        LabelCase{"MemberAtOffset128", [](Trees &t) { return member_read(t, 128); }, brg_nt_wreg, 366, 2 + kBad},
        LabelCase{"FrameMemberAtZero", [](Trees &t) { return frame_member(t, 0); }, brg_nt_pstk0, 3510, 0},
        LabelCase{"FrameMemberAtZeroAnyOffsetForm", [](Trees &t) { return frame_member(t, 0); }, brg_nt_pstk, 3505,
                  0},
        LabelCase{"FrameMemberAtTwoNotZero", [](Trees &t) { return frame_member(t, 2); }, brg_nt_pstk0, 3510, kBad},
        LabelCase{"OneBitFieldThroughFsr0", [](Trees &t) { return fsr0_field(t, 1); }, brg_nt_rvbitfonefsr0, 3806,
                  3},
        LabelCase{"TwoBitFieldIsNoOneBitField", [](Trees &t) { return fsr0_field(t, 2); }, brg_nt_rvbitfonefsr0,
                  3806, kBad},
        LabelCase{"TwoBitFieldThroughFsr0", [](Trees &t) { return fsr0_field(t, 2); }, brg_nt_rvbitffsr0, 3817,
                  3}),
    case_name<LabelCase>);

// ------------------------------------------- division, modulo, moves, comparisons

template <int Op>
pcodell_t *by_const(Trees &t, int nt, int k)
{
    // The operand costs 0, so the expected cost is that of the operation. Negative divisors are
    // given as unsigned bytes: 255 is -1 and 200 is 200 - 256 = -56, which moves the signed
    // remainder from rule 884 at 4 to 885 at 5.
    return t.label(t.op(Op, t.kid(nt, 0), t.c8(k)));
}

pcodell_t *div32_256(Trees &t, int32_t k)
{
    // k is a full 32-bit value so that the upper word can be tested: 0x10100 has 256 in its lower
    // word but 1 in the upper, and must not pass for 256.
    return t.label(t.op(I_DIV32U, t.kid(brg_nt_v32ram16, 0), t.c32(k)));
}

pcodell_t *mov8_access(Trees &t, int k)
{
    // The address costs 2 and the store 1 more, giving 3 for both 0 and 255, by rules 223 and 224.
    // For 5 neither value fits, and the lower rule is recorded at 2 + kBad.
    return t.label(t.op(I_MOV8, t.op(I_IND8RAM8, t.kid(brg_nt_pram8, 2)), t.c8(k)));
}

pcodell_t *eq16_banked(Trees &t, int k)
{
    // By rule 1768 the cost is 4 plus one for each byte of k that isn't zero: 0 gives 4, 0x0100
    // gives 5 and 0x1234 gives 6. For 0xFFFF that would be 6, so rule 1767 wins at 4.
    return t.label(t.op(I_EQ16, t.kid(brg_nt_v16ram16, 0), t.c16(k)));
}

// Most kids here cost 0. FloatEquals gives its kids 1 and 8 instead, so 9 of its 20 comes from the
// operands and 11 from the comparison.
INSTANTIATE_TEST_SUITE_P(
    DivisionMovesComparisons, Label,
    ::testing::Values(
        LabelCase{"FrameByteDividedByOne", [](Trees &t) { return by_const<I_DIV8U>(t, brg_nt_v8stk, 1); },
                  brg_nt_v8stk, 861, 0},
        LabelCase{"SignedByMinusOne", [](Trees &t) { return by_const<I_DIV8S>(t, brg_nt_wreg, 255); },
                  brg_nt_wreg_Z, 850, 1},
        LabelCase{"UnsignedBy16", [](Trees &t) { return by_const<I_DIV8U>(t, brg_nt_wreg, 16); }, brg_nt_wreg, 867,
                  2},
        LabelCase{"SignedRemainderPositiveDivisor", [](Trees &t) { return by_const<I_MOD8S>(t, brg_nt_aarg8, 7); },
                  brg_nt_rem8, 884, 4},
        LabelCase{"SignedRemainderNegativeDivisor",
                  [](Trees &t) { return by_const<I_MOD8S>(t, brg_nt_aarg8, 200); }, brg_nt_rem8, 885, 5},
        LabelCase{"UnsignedRemainderByOneFailsPowerGuard",
                  [](Trees &t) { return by_const<I_MOD8U>(t, brg_nt_wreg, 1); }, brg_nt_wreg_Z, 900, kBad},
        LabelCase{"UnsignedRemainderByFour", [](Trees &t) { return by_const<I_MOD8U>(t, brg_nt_wreg, 4); },
                  brg_nt_wreg_Z, 900, 1},
        LabelCase{"Div32By256", [](Trees &t) { return div32_256(t, 256); }, brg_nt_rv32ram16, 1487, 8},
        LabelCase{"Div32HighWordNotZero", [](Trees &t) { return div32_256(t, 0x10100); }, brg_nt_rv32ram16, 1487,
                  kBad},
        LabelCase{"StoreZero", [](Trees &t) { return mov8_access(t, 0); }, brg_nt_icnst, 223, 3},
        LabelCase{"StoreFF", [](Trees &t) { return mov8_access(t, 255); }, brg_nt_icnst, 224, 3},
        LabelCase{"StoreOtherConstantPenalised", [](Trees &t) { return mov8_access(t, 5); }, brg_nt_icnst, 223,
                  2 + kBad},
        LabelCase{"TieKeepsLowerRule",
                  [](Trees &t) {
                      // The address derives pstk0 alone and the source rv8fsr0 alone, which keeps
                      // the set of competing rules small; 239 must remain recorded at 2 when
                      // another rule only equals its cost.
                      return t.label(t.op(I_MOV8, t.op(I_IND8RAM16, t.kid(brg_nt_pstk0, 0)), t.kid(brg_nt_rv8fsr0, 0)));
                  },
                  brg_nt_v8stk0, 239, 2},
        LabelCase{"AggregateIntoFrameFromAccessResult",
                  [](Trees &t) {
                      // The target is an aggregate in the frame, but the result is read as vXram8,
                      // the nonterminal that stands for the stored aggregate here.
                      return t.label(t.op(I_MOVX, t.op(I_INDXRAM16, t.kid(kFrame)), t.kid(brg_nt_rvXram8, 0)));
                  },
                  brg_nt_vXram8, 472, 100},
        LabelCase{"NegativeTest", [](Trees &t) { return by_const<I_LT8S>(t, brg_nt_v8ram8, 0); }, brg_nt_bcarry,
                  1674, 1},
        LabelCase{"LessThanOnePenalised", [](Trees &t) { return by_const<I_LT8S>(t, brg_nt_v8ram8, 1); },
                  brg_nt_bcarry, 1674, kBad},
        LabelCase{"EqualsOne", [](Trees &t) { return by_const<I_EQ8>(t, brg_nt_v8ram8, 1); }, brg_nt_bzero, 1701, 1},
        LabelCase{"EqualsTwoPenalised", [](Trees &t) { return by_const<I_EQ8>(t, brg_nt_v8ram8, 2); },
                  brg_nt_bzero, 1701, kBad},
        LabelCase{"Equals16Zero", [](Trees &t) { return eq16_banked(t, 0); }, brg_nt_bzero, 1768, 4},
        LabelCase{"Equals16OneByte", [](Trees &t) { return eq16_banked(t, 0x0100); }, brg_nt_bzero, 1768, 5},
        LabelCase{"Equals16TwoBytes", [](Trees &t) { return eq16_banked(t, 0x1234); }, brg_nt_bzero, 1768, 6},
        LabelCase{"Equals16AllOnes", [](Trees &t) { return eq16_banked(t, 0xFFFF); }, brg_nt_bzero, 1767, 4},
        LabelCase{"Negative16", [](Trees &t) { return t.label(t.op(I_LT16S, t.kid(brg_nt_v16ram16, 0), t.c16(0))); },
                  brg_nt_bnzero, 1736, 2},
        LabelCase{"FloatEquals",
                  [](Trees &t) { return t.label(t.op(I_EQF, t.kid(brg_nt_v32ram16, 1), t.kid(brg_nt_bargF, 8))); },
                  brg_nt_bzero, 1605, 20}),
    case_name<LabelCase>);

// ------------------------------------------- commutative operators and compound assignments

template <int Op>
pcodell_t *cop8_with(Trees &t, int c, pcodell_t *l, int k)
{
    // l becomes the left kid and is freed with the root, so each call needs a node that belongs to
    // no other tree. The opcode gives the width and form, and c the operation performed.
    return t.label(t.cop(Op, c, l, t.c8(k)));
}

pcodell_t *cop8a_access(Trees &t, int c, int k)
{
    // A single bit can be set or cleared in place at cost 1: OR with 8 uses rule 2191, and AND
    // with 0xF7, the complement of 8, uses 2201. OR with 12 has two bits and is penalised. OR with
    // 255 and AND with 0 give a result that does not depend on the operand, so they also derive
    // icnst.
    return cop8_with<I_cop8A>(t, c, t.op(I_IND8RAM8, t.kid(brg_nt_pram8, 0)), k);
}

pcodell_t *cop8a_frame(Trees &t, int c, int k)
{
    // kFrame keeps this to the rules for a general offset. OR with 1 is recorded by 2159 at 1, and
    // OR with 0x80 by the single-bit rule 2233 at 2.
    return cop8_with<I_cop8A>(t, c, t.op(I_IND8RAM16, t.kid(kFrame)), k);
}

pcodell_t *cop16_frame(Trees &t, int c)
{
    // One rule, 993, serves the three operations and its cost depends on c: 11 for B_ADD, 10 for
    // B_AND and 9 for B_XOR.
    return t.label(t.cop(I_cop16, c, t.kid(brg_nt_v16stk, 0), t.kid(brg_nt_wregZE, 0)));
}

pcodell_t *div8a(Trees &t, bool frame, int k)
{
    // The place stays unlabeled because the compound rule matches the indirection as part of its
    // own pattern and needs just the address below it.
    pcodell_t *place = frame ? t.op(I_IND8RAM16, t.kid(kFrame)) : t.op(I_IND8RAM8, t.kid(brg_nt_pram8, 0));
    // In place through pram8, the divisors 1, 4 and 128 cost 0, 4 and 3 by rule 2490, and 3, no
    // power of two, is penalised. In the frame, 2 and 16 cost 8 and 9 by rule 2493.
    return t.label(t.op(I_DIV8AU, place, t.c8(k)));
}

pcodell_t *mod8a(Trees &t, int k)
{
    // The operator is signed, so 249 means 249 - 256 = -7 and takes rule 2525 at 9, where 7 takes
    // 2524 at 8. Any remainder by 1 is 0, so that case can be read as icnst.
    return t.label(t.op(I_MOD8AS, t.op(I_IND8RAM8, t.kid(brg_nt_pram8, 0)), t.c8(k)));
}

// Cases with the same rule and different costs check that the cost is worked out from the
// operation or constant on the node, so a change to a rule's cost can affect several of them
// together.
INSTANTIATE_TEST_SUITE_P(
    CommutativeAndCompound, Label,
    ::testing::Values(
        LabelCase{"AddZero", [](Trees &t) { return cop8_with<I_cop8>(t, B_ADD, t.kid(brg_nt_v8ram8, 3), 0); },
                  brg_nt_v8ram8, 686, 3},
        LabelCase{"AndSingleBitMask", [](Trees &t) { return cop8_with<I_cop8>(t, B_AND, t.kid(brg_nt_v8ram8, 0), 8); },
                  brg_nt_bitmaskram8, 3953, 0},
        LabelCase{"AndTwoBitsNoMask",
                  [](Trees &t) { return cop8_with<I_cop8>(t, B_AND, t.kid(brg_nt_v8ram8, 0), 12); },
                  brg_nt_bitmaskram8, 3953, kBad},
        LabelCase{"XorAllOnesIntoW",
                  [](Trees &t) { return cop8_with<I_cop8>(t, B_XOR, t.kid(brg_nt_v8ram8, 0), 255); }, brg_nt_wreg_Z,
                  630, 1},
        LabelCase{"FrameWordPlusW", [](Trees &t) { return cop16_frame(t, B_ADD); }, brg_nt_rv16ram8, 993, 11},
        LabelCase{"FrameWordAndW", [](Trees &t) { return cop16_frame(t, B_AND); }, brg_nt_rv16ram8, 993, 10},
        LabelCase{"FrameWordXorW", [](Trees &t) { return cop16_frame(t, B_XOR); }, brg_nt_rv16ram8, 993, 9},
        LabelCase{"OrSingleBitInPlace", [](Trees &t) { return cop8a_access(t, B_OR, 8); }, brg_nt_v8ram8, 2191, 1},
        LabelCase{"OrTwoBitsInPlacePenalised", [](Trees &t) { return cop8a_access(t, B_OR, 12); }, brg_nt_v8ram8,
                  2191, kBad},
        LabelCase{"AndOneBitClearInPlace", [](Trees &t) { return cop8a_access(t, B_AND, 0xF7); }, brg_nt_v8ram8,
                  2201, 1},
        LabelCase{"OrAllOnesIsConstant", [](Trees &t) { return cop8a_access(t, B_OR, 255); }, brg_nt_icnst, 2193, 1},
        LabelCase{"AndZeroIsConstant", [](Trees &t) { return cop8a_access(t, B_AND, 0); }, brg_nt_icnst, 2203, 1},
        LabelCase{"FrameAndLog2OfNonPower", [](Trees &t) { return cop8a_frame(t, B_AND, 0x0F); }, brg_nt_v8stk,
                  2158, 0},
        LabelCase{"FrameAnd80", [](Trees &t) { return cop8a_frame(t, B_AND, 0x80); }, brg_nt_v8stk, 2158, 8},
        LabelCase{"FrameOrOne", [](Trees &t) { return cop8a_frame(t, B_OR, 1); }, brg_nt_v8stk, 2159, 1},
        LabelCase{"FrameOr80SingleBitRuleWins", [](Trees &t) { return cop8a_frame(t, B_OR, 0x80); }, brg_nt_v8stk,
                  2233, 2},
        LabelCase{"FrameWordAndAssign",
                  [](Trees &t) {
                      // The left operand is given as a v16stk0 value, with no indirection around
                      // it. Rule 2605 costs 2 for B_AND here and 1 for B_ADD in the next case.
                      return t.label(t.cop(I_cop16A, B_AND, t.kid(brg_nt_v16stk0, 0), t.kid(brg_nt_wregZE, 0)));
                  },
                  brg_nt_v16stk0, 2605, 2},
        LabelCase{"FrameWordAddAssign",
                  [](Trees &t) {
                      return t.label(t.cop(I_cop16A, B_ADD, t.kid(brg_nt_v16stk0, 0), t.kid(brg_nt_wregZE, 0)));
                  },
                  brg_nt_v16stk0, 2605, 1},
        LabelCase{"DivideInPlaceByOne", [](Trees &t) { return div8a(t, false, 1); }, brg_nt_v8ram8, 2490, 0},
        LabelCase{"DivideInPlaceByFour", [](Trees &t) { return div8a(t, false, 4); }, brg_nt_v8ram8, 2490, 4},
        LabelCase{"DivideInPlaceBy128", [](Trees &t) { return div8a(t, false, 128); }, brg_nt_v8ram8, 2490, 3},
        LabelCase{"DivideInPlaceByThree", [](Trees &t) { return div8a(t, false, 3); }, brg_nt_v8ram8, 2490, kBad},
        LabelCase{"DivideFrameByteBy16", [](Trees &t) { return div8a(t, true, 16); }, brg_nt_v8stk, 2493, 9},
        LabelCase{"DivideFrameByteByTwo", [](Trees &t) { return div8a(t, true, 2); }, brg_nt_v8stk, 2493, 8},
        LabelCase{"ModuloSevenInPlace", [](Trees &t) { return mod8a(t, 7); }, brg_nt_v8ram8, 2524, 8},
        LabelCase{"ModuloMinusSevenInPlace", [](Trees &t) { return mod8a(t, 249); }, brg_nt_v8ram8, 2525, 9},
        LabelCase{"ModuloOneIsZero", [](Trees &t) { return mod8a(t, 1); }, brg_nt_icnst, 2548, 1}),
    case_name<LabelCase>);

} // namespace
