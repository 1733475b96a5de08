// The non-extended build end to end: small sources through kvcc-traditional,
// its object read back (code words, external symbols).
#include "Coff.h"
#include "program_testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class TradGenerated : public programtest::ScratchProgram {
protected:
    // Compiles `text` as t.c without optimisation; the object, or null.
    std::unique_ptr<Coff> compile(const std::string &text, const std::string &options = "")
    {
        if (run_on(text, "kvcc-traditional", "-p 9R6416 -O- " + options + " -fo=t.o", "run.txt") != 0 ||
            access((dir + "/t.o").c_str(), R_OK) != 0)
            return nullptr;
        return std::unique_ptr<Coff>(Coff::make(dir + "/t.o"));
    }
    // The 16-bit words of the code section.
    static std::vector<uint16_t> words(const Coff &obj, const std::string &section)
    {
        std::vector<uint16_t> out;
        auto it = obj.cRawData.find(section);
        if (it == obj.cRawData.end())
            return out;
        const Data &d = it->second;
        for (uint32_t i = 0; i + 1 < d.size(); i += 2)
            out.push_back(static_cast<uint16_t>(d.bytes()[i] | (d.bytes()[i + 1] << 8)));
        return out;
    }
    static std::set<std::string> names(const Coff &obj)
    {
        std::set<std::string> out;
        for (size_t i = 0; i < obj.cSymTab.size(); i += 1 + obj.cSymTab[i].n_numaux)
            out.insert(Coff::getName(obj.cSymTab[i], obj.cStrTab));
        return out;
    }
};

} // namespace

TEST_F(TradGenerated, LowPriorityInterruptWithoutLocals)
{
    std::unique_ptr<Coff> obj = compile("#pragma interruptlow isr\nvoid isr(void)\n{\n}\n");
    ASSERT_TRUE(obj);
    std::vector<uint16_t> code;
    for (const auto &s : obj->cRawData)
        for (uint16_t w : words(*obj, s.first))
            code.push_back(w);
    // The instruction words before relocation: twelve instructions, the
    // MOVFFs two words each.
    const uint16_t movff = 0xC000, word2 = 0xF000;
    const std::vector<uint16_t> expected = {
        movff, word2,  // MOVFF STATUS, PREINC1
        movff, word2,  // MOVFF BSR, PREINC1
        0x6E00,        // MOVWF PREINC1
        movff, word2,  // MOVFF FSR2H, PREINC1
        movff, word2,  // MOVFF FSR1H, FSR2H
        0x5200,        // MOVF POSTINC1, F
        0x5200,        // MOVF POSTDEC1, F
        movff, word2,  // MOVFF POSTDEC1, FSR2H
        0x5000,        // MOVF POSTDEC1, W
        movff, word2,  // MOVFF POSTDEC1, BSR
        movff, word2,  // MOVFF POSTDEC1, STATUS
        0x0010,        // RETFIE 0
    };
    EXPECT_EQ(code, expected);
    // Code that names no math register or routine leaves them all out.
    for (const std::string &n : names(*obj)) {
        EXPECT_NE(n.rfind("__", 0), 0u) << n;
        for (const char *routine : {"FX", "FP", "INT", "FLO", "TA", "pow2x16"})
            EXPECT_NE(n.rfind(routine, 0), 0u) << n;
    }
}
