// The code notation: every text in the grammar files reads, faults are
// named, and frame-slot operands wrap only in their encoding.
#include "seq.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#ifndef KVCC_GRAMMAR_DIR
#define KVCC_GRAMMAR_DIR "compiler/grammar"
#endif

namespace {

TEST(SeqNotation, EveryRuleTextReads)
{
    const std::regex call(R"re((seq|mov)\("([^"]*)"\))re");
    int texts = 0;
    for (const char *name : {"genzx-main", "genzx-assign", "genzx-arith", "genzx-control", "genzx-shift",
                             "genzx-aggregate"}) {
        std::ifstream in(std::string(KVCC_GRAMMAR_DIR) + "/" + name);
        ASSERT_TRUE(in.good()) << name;
        std::string line;
        while (std::getline(in, line))
            for (std::sregex_iterator m(line.begin(), line.end(), call), e; m != e; ++m) {
                texts++;
                EXPECT_EQ(seq_check((*m)[2].str().c_str()), "") << name << ": " << line;
            }
    }
    EXPECT_GT(texts, 0);
}

TEST(SeqNotation, FaultsAreNamed)
{
    struct {
        const char *text, *fault;
    } cases[] = {
        {"FOO d", "unknown instruction 'FOO'"},
        {"MOVFF s", "',' expected"},
        {"MOVSF s,d", "MOVSF takes a frame slot"},
        {"MOVFF [s],d", "MOVFF takes no frame slot"},
        {"MOVF d,X", "destination W or F expected"},
        {"BNC there", "label else or end expected"},
        {"if m=0 { CLRF d", "'}' expected"},
        {"CLRF d => q", "bad result 'q'"},
        {"MOVWF nowhere", "operand expected, not 'nowhere'"},
    };
    for (const auto &c : cases)
        EXPECT_NE(seq_check(c.text).find(c.fault), std::string::npos) << c.text << ": " << seq_check(c.text);
    EXPECT_EQ(seq_check("k1; k0; if [s]!=[d] { for k<n { MOVSS [s+k],[d+k] } } => [s], size n"), "");
}

TEST(SeqNotation, SlotOperandsWrapToTheirWindow)
{
    EXPECT_EQ(seq_slot(0), 0);
    EXPECT_EQ(seq_slot(95), 95);
    EXPECT_EQ(seq_slot(96), 0);
    EXPECT_EQ(seq_slot(100), 4);
}

} // namespace
