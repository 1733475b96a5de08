// The extended build's generated labelers of moves, constants, tests,
// logical operators, comparisons, commutative operations and their compound
// assignments, indirections, members, conversions and statement operators.
// Each case labels one node whose kids derive exactly the nonterminals
// given, so that only the rules of the pattern under test compete, and reads
// back the rule and cost recorded for one nonterminal.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "genzx.h"
#include "genzx_label_testutil.h"
#include "pcodell.h"
#include "sym.h"
#include "type.h"

namespace {

// Pairs an opcode with its labeler. The operand of ## is pasted as written, so I_CNST8 gives
// brg::_label_I_CNST8 whatever value the opcode itself has.
#define LABELER(op) {op, brg::_label_##op}
// The opcodes that the cases below label. Others, such as I_CALLX, I_DIV16U and I_cop32, occur
// only as unlabelled kids that a larger pattern looks through, and have no entry. A case that
// labels a further opcode needs a line here.
const std::map<int, Labeler> kLabelers = {
    LABELER(I_CNST8), LABELER(I_CNST16), LABELER(I_CNSTF), LABELER(I_MOV8), LABELER(I_MOV16),
    LABELER(I_TST8), LABELER(I_TST16), LABELER(I_LNOT), LABELER(I_LOR), LABELER(I_EQ8),
    LABELER(I_EQ16), LABELER(I_LT16U), LABELER(I_LTF), LABELER(I_GTF), LABELER(I_EQF),
    LABELER(I_cop8), LABELER(I_cop16), LABELER(I_ADDF), LABELER(I_cop8A), LABELER(I_cop16A),
    LABELER(I_cop32A), LABELER(I_IND8RAM8), LABELER(I_IND8RAM16), LABELER(I_IND16RAM16),
    LABELER(I_INDXRAM16), LABELER(I_IND8ROM24), LABELER(I_IND32ROM24), LABELER(I_MEMBERRAM16),
    LABELER(I_IND8ROM16), LABELER(I_BITFROM16), LABELER(I_C16TO8), LABELER(I_C32TO8),
    LABELER(I_C8TO16U), LABELER(I_C8TO32S), LABELER(I_C24UTOF), LABELER(I_JMP), LABELER(I_LABEL),
    LABELER(I_ENUM_LABEL),
};
#undef LABELER

class Trees : public OpTrees {
public:
    Trees() : OpTrees(kLabelers) {}
};

using LabelCase = LabelCaseOf<Trees>;

class Label : public ::testing::TestWithParam<LabelCase> {};

// After the tree builder, a case gives the nonterminal to read, the expected rule and the expected
// cost. Rule 0 stands for a nonterminal that must not be derived, and the cost beside it is then
// written as 0.
TEST_P(Label, RecordsRuleAndCost)
{
    expect_recorded(GetParam());
}

// Kid costs are 0 unless a case says otherwise, so a cost is the rule's own.
constexpr int kBad = 10000;

// ---------------------------------------------------------------- constants, moves

pcodell_t *mov8_const(Trees &t, int v)
{
    // The destination costs 2, so 0x00 and 0xFF each end at 3, by rules 188 and 189. For 0x12 both
    // conditions fail at 2 + 10000; the second offer is no cheaper than the first, so rule 188
    // stays recorded.
    return t.label(t.op(I_MOV8, t.op(I_IND8RAM8, t.kid(brg_nt_pram8, 2)), t.c8(v)));
}

// The destination costs 2 and storing 0xFF00 adds 3, which gives icnst at 5. The same node fails
// for wregZE, at 2 + 10000: each nonterminal has its own rule and cost, so a failure in one leaves
// the others alone.
pcodell_t *mov16_pram16_const(Trees &t, int v)
{
    return t.label(t.op(I_MOV16, t.op(I_IND16RAM16, t.kid(brg_nt_pram16, 2)), t.c16(v)));
}

// The destination costs 0, so the result is the price of the two bytes: 1 for a byte of 0xFF and 2
// for one such as 0x12. That makes 2 for 0xFFFF, 1 + 2 = 3 for 0xFF12 and 4 for 0x1234.
pcodell_t *mov16_frame_const(Trees &t, int v)
{
    return t.label(t.op(I_MOV16, t.op(I_IND16RAM16, t.kid(brg_nt_pstk_i, 0)), t.c16(v)));
}

// A 16-bit member at offset off of a struct behind a banked pointer.
pcodell_t *member_dest(Trees &t, int width, int32_t off)
{
    // The pointer node is left unlabelled, like the member and the indirection above it: the
    // move's rule matches this whole shape and takes its kid cost from the v16ram16 at the bottom.
    // A width other than 8 gives the 16-bit indirection.
    pcodell_t *ptr = t.op(I_INDXRAM16, t.kid(brg_nt_v16ram16, 0));
    return t.op(width == 8 ? I_IND8RAM16 : I_IND16RAM16, t.member(I_MEMBERRAM16, off, ptr));
}

// Both bytes must lie at offsets 0 to 127. Offset 126 puts the second byte at 127 and costs 8;
// offset 127 would put it at 128, and offset -1 starts too low, so both of these fail.
pcodell_t *clear_member16(Trees &t, int32_t off)
{
    return t.label(t.op(I_MOV16, member_dest(t, 16, off), t.c16(0)));
}

// The offset limits are those of the clearing rule, but here the cost depends on the offset too: 8
// at offset 0 and 10 at 126.
pcodell_t *copy_member16(Trees &t, int32_t off)
{
    return t.label(t.op(I_MOV16, member_dest(t, 16, off), t.kid(brg_nt_v16ram16, 0)));
}

// A single byte has no second offset to fit in, so 127 is still accepted, at cost 7, where the
// 16-bit copy already fails.
pcodell_t *copy_member8(Trees &t, int32_t off)
{
    return t.label(t.op(I_MOV8, member_dest(t, 8, off), t.kid(brg_nt_v8ram16, 0)));
}

// A rule whose condition fails is still recorded, at 10000 plus its kids' costs, and gives way to
// any cheaper rule. For wregZE, rule 110 needs a zero high byte: 0x00FF costs 1, while 0x0100 and
// 0xFFFF cost 10000. The float constant reaches gcnst at 0, and from there the chain rules give
// rv32ram8 at 8 and rv32ram16 at 9.
INSTANTIATE_TEST_SUITE_P(
    MovesAndConstants, Label,
    ::testing::Values(
        LabelCase{"Cnst16HighByteZeroIsWregZE", [](Trees &t) { return t.label(t.c16(0x00FF)); },
                  brg_nt_wregZE, 110, 1},
        LabelCase{"Cnst16HighByteSetFailsWregZE", [](Trees &t) { return t.label(t.c16(0x0100)); },
                  brg_nt_wregZE, 110, kBad},
        LabelCase{"Cnst16MinusOneFailsWregZE", [](Trees &t) { return t.label(t.c16(0xFFFF)); },
                  brg_nt_wregZE, 110, kBad},
        LabelCase{"Cnst16IsIcnst", [](Trees &t) { return t.label(t.c16(0x1234)); }, brg_nt_icnst, 103, 0},
        LabelCase{"Cnst8IsGcnstByChain", [](Trees &t) { return t.label(t.c8(7)); }, brg_nt_gcnst, 107, 0},
        LabelCase{"CnstfIsGcnst", [](Trees &t) { return t.label(t.op(I_CNSTF)); }, brg_nt_gcnst, 106, 0},
        LabelCase{"CnstfRv32ram8ByChainNot108", [](Trees &t) { return t.label(t.op(I_CNSTF)); },
                  brg_nt_rv32ram8, 176, 8},
        LabelCase{"CnstfRv32ram16ByChainNot109", [](Trees &t) { return t.label(t.op(I_CNSTF)); },
                  brg_nt_rv32ram16, 177, 9},
        LabelCase{"Mov8Zero", [](Trees &t) { return mov8_const(t, 0x00); }, brg_nt_icnst, 188, 3},
        LabelCase{"Mov8MinusOne", [](Trees &t) { return mov8_const(t, 0xFF); }, brg_nt_icnst, 189, 3},
        LabelCase{"Mov8OtherKeepsFirstFailedRule", [](Trees &t) { return mov8_const(t, 0x12); },
                  brg_nt_icnst, 188, 2 + kBad},
        LabelCase{"Mov16HighByteOnesIsIcnst", [](Trees &t) { return mov16_pram16_const(t, 0xFF00); },
                  brg_nt_icnst, 258, 5},
        LabelCase{"Mov16HighByteOnesFailsWregZE", [](Trees &t) { return mov16_pram16_const(t, 0xFF00); },
                  brg_nt_wregZE, 255, 2 + kBad},
        LabelCase{"Mov16FrameZeroBytesClear", [](Trees &t) { return mov16_frame_const(t, 0xFFFF); },
                  brg_nt_v16stk_i, 261, 2},
        LabelCase{"Mov16FrameOneLiteralByte", [](Trees &t) { return mov16_frame_const(t, 0xFF12); },
                  brg_nt_v16stk_i, 261, 3},
        LabelCase{"Mov16FrameTwoLiteralBytes", [](Trees &t) { return mov16_frame_const(t, 0x1234); },
                  brg_nt_v16stk_i, 261, 4},
        LabelCase{"ClearMember16At126", [](Trees &t) { return clear_member16(t, 126); }, brg_nt_stmt, 272, 8},
        LabelCase{"ClearMember16At127Fails", [](Trees &t) { return clear_member16(t, 127); }, brg_nt_stmt,
                  272, kBad},
        LabelCase{"ClearMember16AtMinus1Fails", [](Trees &t) { return clear_member16(t, -1); },
                  brg_nt_stmt, 272, kBad},
        LabelCase{"CopyMember16At0", [](Trees &t) { return copy_member16(t, 0); }, brg_nt_stmt, 273, 8},
        LabelCase{"CopyMember16At126", [](Trees &t) { return copy_member16(t, 126); }, brg_nt_stmt, 273, 10},
        LabelCase{"CopyMember16At127Fails", [](Trees &t) { return copy_member16(t, 127); }, brg_nt_stmt,
                  273, kBad},
        LabelCase{"CopyMember8At127", [](Trees &t) { return copy_member8(t, 127); }, brg_nt_stmt, 274, 7},
        LabelCase{"CopyMember8AtMinus1Fails", [](Trees &t) { return copy_member8(t, -1); }, brg_nt_stmt,
                  274, kBad}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- tests and logic

// I_TST16 of x combined with the constant k, k on the right unless left.
pcodell_t *test_and16(Trees &t, int c, int k, bool left = false)
{
    // The mask must have its bits in one byte. 0x0080 takes the low-byte rule 1948 and 0x8000 the
    // high-byte rule 1949, both at 2. 0x0101 needs both bytes and fails. Mask 0 fits either rule
    // at the same cost, so the first one stays. With the constant on the left a separate rule
    // applies, 1959 for 0x8000.
    pcodell_t *x = t.kid(brg_nt_v16ram8, 0);
    pcodell_t *cop = left ? t.cop(I_cop16, c, t.c16(k), x) : t.cop(I_cop16, c, x, t.c16(k));
    return t.label(t.op(I_TST16, cop));
}

// A chain of ORs folded into W, its right side a byte test of a variable.
pcodell_t *or_into_w(Trees &t, bool is_volatile)
{
    pcodell_t *test = t.op(I_TST8, t.op(I_IND8RAM16, t.banked_id(is_volatile)));
    // The test node is not labelled, so its cost for logic is written in by hand. That lets two
    // rules compete at the OR: 1539 matches the byte test by its shape and gives lor_wreg at 3,
    // and 1535 takes any logic kid at 1 + 2 = 3. A volatile operand fails the first, at 1 + 10000,
    // and leaves the second as it was.
    test->state->cost[brg_nt_logic] = 2;
    return t.label(t.op(I_LOR, t.kid(Costs{{brg_nt_lor_wreg, 1}, {brg_nt_logic, 1}}), test));
}

// I_LNOT swaps bcarry and bncarry at no cost of its own, so a carry at 4 is still at 4 after one
// negation and after two. In the double case the inner node must be labelled first, since the
// outer one reads its costs.
INSTANTIATE_TEST_SUITE_P(
    TestsAndLogic, Label,
    ::testing::Values(
        LabelCase{"AndLowBit", [](Trees &t) { return test_and16(t, B_AND, 0x0080); }, brg_nt_bnzero, 1948, 2},
        LabelCase{"AndHighBit", [](Trees &t) { return test_and16(t, B_AND, 0x8000); }, brg_nt_bnzero, 1949, 2},
        LabelCase{"AndZeroFirstPairRule", [](Trees &t) { return test_and16(t, B_AND, 0); }, brg_nt_bnzero,
                  1948, 2},
        LabelCase{"AndBothBytesFails", [](Trees &t) { return test_and16(t, B_AND, 0x0101); }, brg_nt_bnzero,
                  1948, kBad},
        LabelCase{"OrFails", [](Trees &t) { return test_and16(t, B_OR, 0x0080); }, brg_nt_bnzero, 1948, kBad},
        LabelCase{"AndConstantLeft", [](Trees &t) { return test_and16(t, B_AND, 0x8000, true); },
                  brg_nt_bnzero, 1959, 2},
        LabelCase{"OrIntoW", [](Trees &t) { return or_into_w(t, false); }, brg_nt_lor_wreg, 1539, 3},
        LabelCase{"OrIntoWVolatileFails", [](Trees &t) { return or_into_w(t, true); }, brg_nt_lor_wreg, 1539,
                  1 + kBad},
        LabelCase{"OrOfLogicUnaffected", [](Trees &t) { return or_into_w(t, true); }, brg_nt_logic, 1535, 3},
        LabelCase{"NotCarry", [](Trees &t) { return t.label(t.op(I_LNOT, t.kid(brg_nt_bcarry, 4))); },
                  brg_nt_bncarry, 1489, 4},
        LabelCase{"NotNotCarry",
                  [](Trees &t) { return t.label(t.op(I_LNOT, t.label(t.op(I_LNOT, t.kid(brg_nt_bcarry, 4))))); },
                  brg_nt_bcarry, 1488, 4},
        LabelCase{"TestOfWregZ", [](Trees &t) { return t.label(t.op(I_TST8, t.kid(brg_nt_wreg_Z, 1))); },
                  brg_nt_bnzero, 465, 1}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- comparisons

pcodell_t *eq16(Trees &t, int x, int k)
{
    // The nonterminal x decides which rules compete. On the frame, 0xFFFF meets the condition of
    // rule 1943 and costs 3. Other constants fall to rule 1944, whose cost follows the value: 3
    // for 0, and 4 for 0x1200 with its one nonzero byte.
    return t.label(t.op(I_EQ16, t.kid(x, 0), t.c16(k)));
}

// The constant's cost for wreg is set by hand so that the rule that goes through W can compete.
// Comparing with 1 has its own rule, 1637, at cost 1. Comparing with 2 takes rule 1628 at 2, made
// up of the 1 set here and 1 for the comparison.
pcodell_t *eq8_byte(Trees &t, int k)
{
    pcodell_t *c = t.c8(k);
    c->state->cost[brg_nt_wreg] = 1;
    return t.label(t.op(I_EQ8, t.kid(brg_nt_v8ram8, 0), c));
}

// A float comparison of two math-library arguments.
template <int Op>
pcodell_t *float_cmp(Trees &t)
{
    // Each argument costs 1 and the comparison adds 2, hence 4. Every operator records one rule
    // for wregZE and another for wreg, both at that cost, so the result serves as a 16-bit value
    // or as a byte.
    return t.label(t.op(Op, t.kid(brg_nt_marg32, 1), t.kid(brg_nt_marg32, 1)));
}

// A case that expects 10000 or more still expects a derivation: a failed rule is dear, not absent.
// In the unsigned comparison with a frame variable, rule 1711 accepts the constant 0 at cost 1,
// while 5 fails it.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, Label,
    ::testing::Values(
        LabelCase{"Eq16FrameAllOnesGuarded", [](Trees &t) { return eq16(t, brg_nt_v16stk_i, 0xFFFF); },
                  brg_nt_bzero, 1943, 3},
        LabelCase{"Eq16FrameOtherDynamic", [](Trees &t) { return eq16(t, brg_nt_v16stk_i, 0x1200); },
                  brg_nt_bzero, 1944, 4},
        LabelCase{"Eq16FrameZeroDynamic", [](Trees &t) { return eq16(t, brg_nt_v16stk_i, 0); },
                  brg_nt_bzero, 1944, 3},
        LabelCase{"Eq16BankedAllOnesGuarded", [](Trees &t) { return eq16(t, brg_nt_v16ram16, 0xFFFF); },
                  brg_nt_bzero, 1893, 4},
        LabelCase{"Eq16BankedOneByteDynamic", [](Trees &t) { return eq16(t, brg_nt_v16ram16, 0x00FF); },
                  brg_nt_bzero, 1894, 5},
        LabelCase{"Eq16RepeatedPatternFirst",
                  [](Trees &t) {
                      // More than one rule fits this pair at the same cost. An equal offer does
                      // not replace an earlier one, so the first, 1891, is what the node keeps.
                      return t.label(t.op(I_EQ16, t.kid(brg_nt_v16ram8, 0), t.kid(brg_nt_v16stk_i, 0)));
                  },
                  brg_nt_bzero, 1891, 5},
        LabelCase{"Lt16uFrameBelowFiveFails",
                  [](Trees &t) { return t.label(t.op(I_LT16U, t.kid(brg_nt_v16stk_i, 0), t.c16(5))); },
                  brg_nt_bcarry, 1711, kBad},
        LabelCase{"Lt16uFrameBelowZero",
                  [](Trees &t) { return t.label(t.op(I_LT16U, t.kid(brg_nt_v16stk_i, 0), t.c16(0))); },
                  brg_nt_bcarry, 1711, 1},
        LabelCase{"Eq8ByteIsOne", [](Trees &t) { return eq8_byte(t, 1); }, brg_nt_bzero, 1637, 1},
        LabelCase{"Eq8ByteOtherThroughW", [](Trees &t) { return eq8_byte(t, 2); }, brg_nt_bzero, 1628, 2},
        LabelCase{"TwoFailurePricesStillDerive",
                  [](Trees &t) {
                      // Both kids already carry the price of a failure. The sum, 10000 + 10000 + 5
                      // = 20005, must still count as cheaper than no derivation at all.
                      return t.label(t.op(I_EQ16, t.kid(brg_nt_v16stk_i, kBad), t.kid(brg_nt_v16stk_i, kBad)));
                  },
                  brg_nt_bzero, 1900, 2 * kBad + 5},
        // Costs that add up beyond 16 bits keep their derivation.
        LabelCase{"LargeSumsStillDerive",
                  [](Trees &t) {
                      // The sum is 40005, above 32767, the largest signed 16-bit value, so costs
                      // have to be added and compared in a wider type.
                      return t.label(t.op(I_EQ16, t.kid(brg_nt_v16stk_i, 20000), t.kid(brg_nt_v16stk_i, 20000)));
                  },
                  brg_nt_bzero, 1900, 2 * 20000 + 5},
        LabelCase{"LtfWregZE", float_cmp<I_LTF>, brg_nt_wregZE, 4319, 4},
        LabelCase{"LtfWreg", float_cmp<I_LTF>, brg_nt_wreg, 4322, 4},
        LabelCase{"GtfWregZE", float_cmp<I_GTF>, brg_nt_wregZE, 4320, 4},
        LabelCase{"GtfWreg", float_cmp<I_GTF>, brg_nt_wreg, 4323, 4},
        LabelCase{"EqfWregZE", float_cmp<I_EQF>, brg_nt_wregZE, 4321, 4},
        LabelCase{"EqfWreg", float_cmp<I_EQF>, brg_nt_wreg, 4324, 4},
        LabelCase{"EqfWithoutArgument",
                  [](Trees &t) { return t.label(t.op(I_EQF, t.kid(brg_nt_marg32, 1), t.kid(brg_nt_wreg, 1))); },
                  brg_nt_wreg, 0, 0}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- commutative operations

// I_cop8 of x (the nonterminal kind) and the constant k.
pcodell_t *cop8(Trees &t, int c, int x, int k, bool left = false)
{
    pcodell_t *v = t.kid(x, 0);
    return t.label(left ? t.cop(I_cop8, c, t.c8(k), v) : t.cop(I_cop8, c, v, t.c8(k)));
}

pcodell_t *cop16(Trees &t, int c, pcodell_t *l, pcodell_t *r)
{
    return t.label(t.cop(I_cop16, c, l, r));
}

// The cost is 6 for every operation, but the rule differs: 951 for ADD, 953 for OR, and 954 for
// both AND and XOR. For OR, rule 951 is offered first and fails at a high price, and 953 then
// replaces it.
pcodell_t *frame_with_wregC(Trees &t, int c)
{
    return cop16(t, c, t.kid(brg_nt_v16stk_i, 0), t.kid(brg_nt_wregC, 0));
}

// Here one rule, 830, serves all four operations and its cost depends on the operation: 3 for AND,
// 4 for OR and XOR, 5 for ADD.
pcodell_t *frame_with_wregZE(Trees &t, int c)
{
    return cop16(t, c, t.kid(brg_nt_v16stk_i, 0), t.kid(brg_nt_wregZE, 0));
}

// AND with 0xFFFF leaves the value as it is, so rule 907 renames it at cost 0. ADD of 1 takes rule
// 909 at 3. ADD of 0xFFFF meets neither condition; both fail at the same price and the first, 907,
// stays recorded.
pcodell_t *rv16ram8_with(Trees &t, int c, int k)
{
    return cop16(t, c, t.kid(brg_nt_rv16ram8, 0), t.c16(k));
}

// The XOR cases read two nonterminals of one node: wreg_Z is derived at 1 while v8ram8 holds a
// failed rule. The mask cases count bits: 0x10 has one and gives a bitmask at no cost, 0x30 has
// two and fails. Constant address arithmetic is free for ADD and fails for OR.
INSTANTIATE_TEST_SUITE_P(
    CommutativeOperations, Label,
    ::testing::Values(
        LabelCase{"XorAllOnesComplementsIntoW", [](Trees &t) { return cop8(t, B_XOR, brg_nt_v8ram8, 0xFF); },
                  brg_nt_wreg_Z, 505, 1},
        LabelCase{"XorAllOnesGroupFirstFails", [](Trees &t) { return cop8(t, B_XOR, brg_nt_v8ram8, 0xFF); },
                  brg_nt_v8ram8, 479, kBad},
        LabelCase{"XorAllOnesConstantLeft",
                  [](Trees &t) { return cop8(t, B_XOR, brg_nt_v8ram8, 0xFF, true); }, brg_nt_wreg_Z, 506, 1},
        LabelCase{"XorAllOnesConstantLeftGroup",
                  [](Trees &t) { return cop8(t, B_XOR, brg_nt_v8ram8, 0xFF, true); }, brg_nt_v8ram8, 480, kBad},
        LabelCase{"OrZeroBankedFirstOfRepeats", [](Trees &t) { return cop8(t, B_OR, brg_nt_v8ram16, 0); },
                  brg_nt_v8ram16, 493, 0},
        LabelCase{"AndOneBitIsBitmask", [](Trees &t) { return cop8(t, B_AND, brg_nt_v8ram8, 0x10); },
                  brg_nt_bitmaskram8, 4089, 0},
        LabelCase{"AndTwoBitsFailsBitmask", [](Trees &t) { return cop8(t, B_AND, brg_nt_v8ram8, 0x30); },
                  brg_nt_bitmaskram8, 4089, kBad},
        LabelCase{"AndOneBitConstantLeftNoBitmask",
                  [](Trees &t) { return cop8(t, B_AND, brg_nt_v8ram8, 0x10, true); }, brg_nt_bitmaskram8, 0, 0},
        LabelCase{"AndZeroDontcareNeverDerived", [](Trees &t) { return cop8(t, B_AND, brg_nt_v8ram8, 0); },
                  brg_nt_icnst, 0, 0},
        LabelCase{"FrameWregZEAdd", [](Trees &t) { return frame_with_wregZE(t, B_ADD); }, brg_nt_rv16ram8, 830, 5},
        LabelCase{"FrameWregZEAnd", [](Trees &t) { return frame_with_wregZE(t, B_AND); }, brg_nt_rv16ram8, 830, 3},
        LabelCase{"FrameWregZEOr", [](Trees &t) { return frame_with_wregZE(t, B_OR); }, brg_nt_rv16ram8, 830, 4},
        LabelCase{"FrameWregZEXor", [](Trees &t) { return frame_with_wregZE(t, B_XOR); }, brg_nt_rv16ram8, 830, 4},
        LabelCase{"FrameWregCAdd", [](Trees &t) { return frame_with_wregC(t, B_ADD); }, brg_nt_rv16stk_i, 951, 6},
        LabelCase{"FrameWregCOrReplacesFailed", [](Trees &t) { return frame_with_wregC(t, B_OR); },
                  brg_nt_rv16stk_i, 953, 6},
        LabelCase{"FrameWregCAnd", [](Trees &t) { return frame_with_wregC(t, B_AND); }, brg_nt_rv16stk_i, 954, 6},
        LabelCase{"FrameWregCXor", [](Trees &t) { return frame_with_wregC(t, B_XOR); }, brg_nt_rv16stk_i, 954, 6},
        LabelCase{"BankedWregCRepeatNotRecorded",
                  [](Trees &t) { return cop16(t, B_ADD, t.kid(brg_nt_v16ram16, 0), t.kid(brg_nt_wregC, 0)); },
                  brg_nt_rv16ram8, 840, 7},
        LabelCase{"AndAllOnesRenames", [](Trees &t) { return rv16ram8_with(t, B_AND, 0xFFFF); }, brg_nt_rv16ram8,
                  907, 0},
        LabelCase{"AddOneIncrements", [](Trees &t) { return rv16ram8_with(t, B_ADD, 1); }, brg_nt_rv16ram8, 909, 3},
        LabelCase{"AddAllOnesBothFail", [](Trees &t) { return rv16ram8_with(t, B_ADD, 0xFFFF); },
                  brg_nt_rv16ram8, 907, kBad},
        LabelCase{"AddressPlusConstant",
                  [](Trees &t) { return cop16(t, B_ADD, t.kid(brg_nt_pram8, 0), t.kid(brg_nt_icnst, 0)); },
                  brg_nt_pram8, 2371, 0},
        LabelCase{"AddressOrConstantFails",
                  [](Trees &t) { return cop16(t, B_OR, t.kid(brg_nt_pram8, 0), t.kid(brg_nt_icnst, 0)); },
                  brg_nt_pram8, 2371, kBad},
        LabelCase{"FloatAddAnyOperation",
                  [](Trees &t) {
                      // The operation given here is XOR, yet the rule of I_ADDF matches: it goes
                      // by the opcode and does not test the operation. The cost is 1 + 1 for the
                      // arguments and 2 for the rule.
                      return t.label(t.cop(I_ADDF, B_XOR, t.kid(brg_nt_marg32, 1), t.kid(brg_nt_marg32, 1)));
                  },
                  brg_nt_marg32, 4315, 4}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- compound assignments

pcodell_t *assign_access(Trees &t, int c, int k)
{
    return t.label(t.cop(I_cop8A, c, t.op(I_IND8RAM8, t.kid(brg_nt_pram8, 0)), t.c8(k)));
}

// The price is one per changed bit: AND with 0x0F clears four bits and costs 4, OR with 0x81 sets
// two and costs 2. At 0xFF for OR and 0 for AND this would come to 8, so the whole-byte rules 2501
// and 2511 win at 1. For a single bit or none, later rules are no cheaper and rules 2459 and 2460
// stay.
pcodell_t *assign_frame(Trees &t, int c, int k)
{
    return t.label(t.cop(I_cop8A, c, t.op(I_IND8RAM16, t.kid(brg_nt_pstk_i, 0)), t.c8(k)));
}

// XOR with 0 changes nothing, so the object keeps its place at cost 0 by rule 2537. Having the
// value in tablat is a separate derivation, rule 2548, and costs 1 for the read.
pcodell_t *assign_rom(Trees &t, int c, int k)
{
    return t.label(t.cop(I_cop8A, c, t.kid(brg_nt_rv8tblptr, 0), t.c8(k)));
}

// The sign extension is left unlabelled, as part of the pattern, so the rules see the byte in W
// beneath it. ADD costs 6 by rule 2707 and OR costs 3 by rule 2708.
pcodell_t *assign_frame_widened(Trees &t, int c)
{
    return t.label(t.cop(I_cop16A, c, t.op(I_IND16RAM16, t.kid(brg_nt_pstk_i, 0)),
                         t.op(I_C8TO16S, t.kid(brg_nt_wreg, 0))));
}

// One node is read for three nonterminals, each with its own rule: access RAM at 15, banked RAM at
// 24 and the plain statement at 16. The reducer's choice among them depends on the goal asked for.
pcodell_t *assign_rom32(Trees &t)
{
    return t.label(t.cop(I_cop32A, B_ADD, t.kid(brg_nt_rv32tblptr, 0), t.kid(brg_nt_icnst, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    CompoundAssignments, Label,
    ::testing::Values(
        LabelCase{"OrOneBitSets", [](Trees &t) { return assign_access(t, B_OR, 0x08); }, brg_nt_v8ram8, 2472, 1},
        LabelCase{"OrTwoBitsGroupFirstFails", [](Trees &t) { return assign_access(t, B_OR, 0x0C); },
                  brg_nt_v8ram8, 2472, kBad},
        LabelCase{"OrTwoBitsIcnstGroupFails", [](Trees &t) { return assign_access(t, B_OR, 0x0C); },
                  brg_nt_icnst, 2474, kBad},
        LabelCase{"AndOneBitClearClears", [](Trees &t) { return assign_access(t, B_AND, 0xF7); }, brg_nt_v8ram8,
                  2482, 1},
        LabelCase{"AndZeroClearsObject", [](Trees &t) { return assign_access(t, B_AND, 0); }, brg_nt_v8ram8, 2483,
                  1},
        LabelCase{"AndZeroIsConstant", [](Trees &t) { return assign_access(t, B_AND, 0); }, brg_nt_icnst, 2484, 1},
        LabelCase{"FrameAndPerClearedBit", [](Trees &t) { return assign_frame(t, B_AND, 0x0F); }, brg_nt_v8stk_i,
                  2459, 4},
        LabelCase{"FrameOrPerSetBit", [](Trees &t) { return assign_frame(t, B_OR, 0x81); }, brg_nt_v8stk_i, 2460,
                  2},
        LabelCase{"FrameOrOneBitNot2500", [](Trees &t) { return assign_frame(t, B_OR, 0x10); }, brg_nt_v8stk_i,
                  2460, 1},
        LabelCase{"FrameOrZeroNot2503", [](Trees &t) { return assign_frame(t, B_OR, 0); }, brg_nt_v8stk_i, 2460, 0},
        LabelCase{"FrameAndOneClearNot2510", [](Trees &t) { return assign_frame(t, B_AND, 0xFE); },
                  brg_nt_v8stk_i, 2459, 1},
        LabelCase{"FrameAndAllOnesNot2520", [](Trees &t) { return assign_frame(t, B_AND, 0xFF); },
                  brg_nt_v8stk_i, 2459, 0},
        LabelCase{"FrameOrAllOnesSets", [](Trees &t) { return assign_frame(t, B_OR, 0xFF); }, brg_nt_v8stk_i, 2501,
                  1},
        LabelCase{"FrameAndZeroClears", [](Trees &t) { return assign_frame(t, B_AND, 0); }, brg_nt_v8stk_i, 2511,
                  1},
        LabelCase{"FrameAddFiveGroupFirstFails", [](Trees &t) { return assign_frame(t, B_ADD, 5); },
                  brg_nt_v8stk_i, 2459, kBad},
        LabelCase{"RomXorZeroRenames", [](Trees &t) { return assign_rom(t, B_XOR, 0); }, brg_nt_rv8tblptr, 2537,
                  0},
        LabelCase{"RomXorZeroReadsLatch", [](Trees &t) { return assign_rom(t, B_XOR, 0); }, brg_nt_tablat, 2548,
                  1},
        LabelCase{"FrameBitAnyConstant",
                  [](Trees &t) {
                      // The rule for a one-bit frame field puts no condition on the constant: 0x5A
                      // has four bits set and the cost is still 1.
                      return t.label(
                          t.cop(I_cop8A, B_XOR, t.op(I_IND8RAM16, t.kid(brg_nt_bitfonestk_i, 0)), t.c8(0x5A)));
                  },
                  brg_nt_stmt, 2512, 1},
        LabelCase{"FrameAddWidenedW", [](Trees &t) { return assign_frame_widened(t, B_ADD); }, brg_nt_v16stk_i,
                  2707, 6},
        LabelCase{"FrameOrWidenedW", [](Trees &t) { return assign_frame_widened(t, B_OR); }, brg_nt_v16stk_i,
                  2708, 3},
        LabelCase{"Rom32ToAccessRam", assign_rom32, brg_nt_rv32ram8, 2838, 15},
        LabelCase{"Rom32ToBankedRam", assign_rom32, brg_nt_rv32ram16, 2839, 24},
        LabelCase{"Rom32Statement", assign_rom32, brg_nt_stmt, 2840, 16}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- indirections and members

pcodell_t *member_into_w(Trees &t, int32_t off)
{
    pcodell_t *ptr = t.op(I_INDXRAM16, t.kid(brg_nt_v16ram16, 2));
    return t.label(t.op(I_IND8RAM16, t.member(I_MEMBERRAM16, off, ptr)));
}

// The struct costs 2 and each byte of offset adds 1, so a one-bit field costs 2 at offset 0 and 7
// at offset 5. The general field nonterminal then takes it over by chain rule 3933 at the same
// cost. A two-bit field makes the one-bit reading 2 + 1000, and rule 3955 derives the general
// field directly at 7.
pcodell_t *fsr0_field(Trees &t, int32_t off, int bits)
{
    return t.label(t.op(I_IND8RAM8, t.member(I_BITFRAM8, off, t.kid(brg_nt_rvstructfsr0, 2), bits)));
}

// The struct costs 2 and the read adds 3, giving 5 for one bit as well as for three. For three
// bits the one-bit nonterminal is still recorded, but at 2 + 1000, so rule 3958 wins for the
// general field.
pcodell_t *rom24_field(Trees &t, int bits)
{
    return t.label(t.op(I_IND8ROM24, t.member(I_BITFROM24, 0, t.kid(brg_nt_rvstructtblptr, 2), bits)));
}

// The member offset of 4 adds nothing on the frame: the result keeps the kid's cost of 2. The
// indirection opcode settles the result, v16stk_i for the 16-bit one and vXstk_i for the
// aggregate.
pcodell_t *frame_member(Trees &t, int opcode)
{
    return t.label(t.op(opcode, t.member(I_MEMBERRAM16, 4, t.kid(brg_nt_vstructstk_i, 2))));
}

// The 32-bit read through a 24-bit pointer costs no more than the pointer itself, 2. Given a
// 16-bit pointer nothing is derived, since no rule for this opcode takes rv16ram8.
INSTANTIATE_TEST_SUITE_P(
    IndirectionsAndMembers, Label,
    ::testing::Values(
        LabelCase{"MemberIntoWAt127", [](Trees &t) { return member_into_w(t, 127); }, brg_nt_wreg, 275, 8},
        LabelCase{"MemberIntoWAt128Fails", [](Trees &t) { return member_into_w(t, 128); }, brg_nt_wreg, 275,
                  2 + kBad},
        LabelCase{"OneBitFieldAt0", [](Trees &t) { return fsr0_field(t, 0, 1); }, brg_nt_rvbitfonefsr0, 3947, 2},
        LabelCase{"OneBitFieldWideByChain", [](Trees &t) { return fsr0_field(t, 0, 1); }, brg_nt_rvbitffsr0, 3933,
                  2},
        LabelCase{"OneBitFieldAt5", [](Trees &t) { return fsr0_field(t, 5, 1); }, brg_nt_rvbitfonefsr0, 3947, 7},
        LabelCase{"OneBitFieldAt5WideByChain", [](Trees &t) { return fsr0_field(t, 5, 1); }, brg_nt_rvbitffsr0,
                  3933, 7},
        LabelCase{"TwoBitFieldPenalised", [](Trees &t) { return fsr0_field(t, 5, 2); }, brg_nt_rvbitfonefsr0, 3947,
                  1002},
        LabelCase{"TwoBitFieldWide", [](Trees &t) { return fsr0_field(t, 5, 2); }, brg_nt_rvbitffsr0, 3955, 7},
        LabelCase{"RomOneBitField", [](Trees &t) { return rom24_field(t, 1); }, brg_nt_rvbitfonetblptr, 3950, 5},
        LabelCase{"RomOneBitFieldWideByChain", [](Trees &t) { return rom24_field(t, 1); }, brg_nt_rvbitftblptr,
                  3934, 5},
        LabelCase{"RomThreeBitFieldPenalised", [](Trees &t) { return rom24_field(t, 3); },
                  brg_nt_rvbitfonetblptr, 3950, 1002},
        LabelCase{"RomThreeBitFieldWide", [](Trees &t) { return rom24_field(t, 3); }, brg_nt_rvbitftblptr, 3958,
                  5},
        LabelCase{"FrameMember16", [](Trees &t) { return frame_member(t, I_IND16RAM16); }, brg_nt_v16stk_i, 3751,
                  2},
        LabelCase{"FrameMemberAggregate", [](Trees &t) { return frame_member(t, I_INDXRAM16); }, brg_nt_vXstk_i,
                  3754, 2},
        LabelCase{"Rom24Pointer32",
                  [](Trees &t) { return t.label(t.op(I_IND32ROM24, t.kid(brg_nt_rv24ram8, 2))); },
                  brg_nt_rv32tblptr, 2450, 2},
        LabelCase{"Rom24PointerTooNarrow",
                  [](Trees &t) { return t.label(t.op(I_IND32ROM24, t.kid(brg_nt_rv16ram8, 2))); },
                  brg_nt_rv32tblptr, 0, 0},
        // No rule derives bitfrom16, so rule 3941 over it is never recorded:
        // a wide field of a program-memory struct goes through its one-bit
        // reading at the penalty.
        LabelCase{"WideRomFieldNeverByBitfrom16",
                  [](Trees &t) {
                      // The field has to be labelled before the indirection is built on it,
                      // because the outer labeler reads the rule costs in the field's state.
                      pcodell_t *field = t.label(t.member(I_BITFROM16, 1, t.kid(brg_nt_vstructrom16, 0), 3));
                      return t.label(t.op(I_IND8ROM16, field));
                  },
                  brg_nt_rvbitftblptr, 3934, 1004},
        LabelCase{"MemberOfCallResult",
                  [](Trees &t) {
                      // The call is not labelled: rule 3809 matches it together with the member
                      // above. Its cost is 3 for the function address, 4 for the arguments and 23
                      // for the rule, 30 in all.
                      pcodell_t *call = t.op(I_CALLX, t.kid(brg_nt_v24ram16, 3), t.kid(brg_nt_args, 4));
                      return t.label(t.member(I_MEMBERRAM16, 0, call));
                  },
                  brg_nt_pram16, 3809, 30}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- conversions

pcodell_t *low_byte_of_sum(Trees &t, int c, int k)
{
    return t.label(t.op(I_C16TO8, t.cop(I_cop16, c, t.kid(brg_nt_v16stk_i, 2), t.c16(k))));
}

// Dividing an unsigned 16-bit value by 256 and keeping the low byte gives its high byte: 0x1234 /
// 256 = 0x12. The operand's cost of 2 is therefore all there is to pay. 512 is no whole-byte shift
// and fails.
pcodell_t *quotient_low(Trees &t, int k)
{
    return t.label(t.op(I_C16TO8, t.op(I_DIV16U, t.kid(brg_nt_v16ram8, 2), t.c16(k))));
}

// The low byte of the mask alone decides. 0xFF and 0x12FF both leave the low byte of the value
// unchanged, so the truncation costs 2 + 2 = 4. 0xFF00 would clear that byte, and ADD is no mask;
// both get 2 + 1000, a smaller penalty than the 10000 of a failed condition.
pcodell_t *masked_low(Trees &t, int c, int32_t k)
{
    return t.label(t.op(I_C32TO8, t.cop(I_cop32, c, t.kid(brg_nt_v32ram16, 2), t.c32(k))));
}

// Reading the low part of a value already in place is free, so truncation keeps the kid's cost: 2
// for banked RAM, 1 for wregZE. Extensions pay for the bytes they fill: sign-extending W from cost
// 2 to 32 bits comes to 11 in access RAM and 12 in banked RAM.
INSTANTIATE_TEST_SUITE_P(
    Conversions, Label,
    ::testing::Values(
        LabelCase{"TruncateBanked", [](Trees &t) { return t.label(t.op(I_C16TO8, t.kid(brg_nt_v16ram16, 2))); },
                  brg_nt_v8ram16, 386, 2},
        LabelCase{"TruncateWregZE", [](Trees &t) { return t.label(t.op(I_C16TO8, t.kid(brg_nt_wregZE, 1))); },
                  brg_nt_wreg, 383, 1},
        LabelCase{"LowByteOfPlusOne", [](Trees &t) { return low_byte_of_sum(t, B_ADD, 1); }, brg_nt_wreg_Z, 828,
                  3},
        LabelCase{"LowByteOfPlusTwoFails", [](Trees &t) { return low_byte_of_sum(t, B_ADD, 2); }, brg_nt_wreg_Z,
                  828, 2 + kBad},
        LabelCase{"LowByteOfOrOneFails", [](Trees &t) { return low_byte_of_sum(t, B_OR, 1); }, brg_nt_wreg_Z, 828,
                  2 + kBad},
        LabelCase{"QuotientBy256IsHighByte", [](Trees &t) { return quotient_low(t, 256); }, brg_nt_v8ram8, 1199, 2},
        LabelCase{"QuotientBy512Fails", [](Trees &t) { return quotient_low(t, 512); }, brg_nt_v8ram8, 1199,
                  2 + kBad},
        LabelCase{"LowByteMask", [](Trees &t) { return masked_low(t, B_AND, 0xFF); }, brg_nt_wreg, 1355, 4},
        LabelCase{"LowByteMaskHigherBitsToo", [](Trees &t) { return masked_low(t, B_AND, 0x12FF); }, brg_nt_wreg,
                  1355, 4},
        LabelCase{"MaskWithoutLowBytePenalised", [](Trees &t) { return masked_low(t, B_AND, 0xFF00); },
                  brg_nt_wreg, 1355, 1002},
        LabelCase{"AddNotMaskPenalised", [](Trees &t) { return masked_low(t, B_ADD, 0xFF); }, brg_nt_wreg, 1355,
                  1002},
        // The zero extension of a banked byte is a 24-bit result.
        LabelCase{"ZeroExtendBanked", [](Trees &t) { return t.label(t.op(I_C8TO16U, t.kid(brg_nt_rv8ram16, 2))); },
                  brg_nt_rv24ram16, 431, 4},
        LabelCase{"ZeroExtendW", [](Trees &t) { return t.label(t.op(I_C8TO16U, t.kid(brg_nt_wreg, 2))); },
                  brg_nt_wregZE, 429, 2},
        LabelCase{"SignExtendWToAccess", [](Trees &t) { return t.label(t.op(I_C8TO32S, t.kid(brg_nt_wreg, 2))); },
                  brg_nt_rv32ram8, 453, 11},
        LabelCase{"SignExtendWToBanked", [](Trees &t) { return t.label(t.op(I_C8TO32S, t.kid(brg_nt_wreg, 2))); },
                  brg_nt_rv32ram16, 454, 12},
        LabelCase{"IntegerToFloat", [](Trees &t) { return t.label(t.op(I_C24UTOF, t.kid(brg_nt_marg24, 2))); },
                  brg_nt_marg32, 4308, 4}),
    case_name<LabelCase>);

// ---------------------------------------------------------------- statement operators

INSTANTIATE_TEST_SUITE_P(
    Statements, Label,
    ::testing::Values(
        LabelCase{"Jump", [](Trees &t) { return t.label(t.op(I_JMP)); }, brg_nt_stmt, 1475, 1},
        LabelCase{"Label", [](Trees &t) { return t.label(t.op(I_LABEL)); }, brg_nt_label, 13, 0},
        LabelCase{"LabelIsStatement", [](Trees &t) { return t.label(t.op(I_LABEL)); }, brg_nt_stmt, 12, 0},
        LabelCase{"EnumLabelIsBuiltin", [](Trees &t) { return t.label(t.op(I_ENUM_LABEL, t.kid(brg_nt_stmt, 7))); },
                  brg_nt_builtin, 4111, 7},
        LabelCase{"EnumLabelIsStatement",
                  [](Trees &t) { return t.label(t.op(I_ENUM_LABEL, t.kid(brg_nt_stmt, 7))); }, brg_nt_stmt, 4110,
                  7},
        LabelCase{"EnumLabelOfNothing", [](Trees &t) { return t.label(t.op(I_ENUM_LABEL, t.kid(brg_nt_wreg, 0))); },
                  brg_nt_builtin, 0, 0}),
    case_name<LabelCase>);

// A jump derives nothing but the statement.
TEST(LabelJump, DerivesOnlyStmt)
{
    Trees t;
    pcodell_t *j = t.label(t.op(I_JMP));
    // Nonterminal numbers start at 1 and include brg_nt_count itself. Every one but stmt must
    // still hold BRG_NO_COST, which also shows that no chain rule leads from stmt to another
    // nonterminal.
    for (int n = 1; n <= brg_nt_count; n++) {
        if (n != brg_nt_stmt) {
            EXPECT_EQ(brg::brg_cost(j->state, n), BRG_NO_COST) << brg::_ntname[n];
        }
    }
}

} // namespace
