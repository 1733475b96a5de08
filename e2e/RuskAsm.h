// Builds Rusk instruction words through the device database, for tests that
// hand-assemble small programs: asmWords(type, operands) gives the one or two
// words of one instruction.
#ifndef E2E_RUSKASM_H
#define E2E_RUSKASM_H

#include "kdinst.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace e2e {

// Operands in the order the device database numbers them, program
// addresses (CALL and GOTO targets) in bytes as written in assembly; the
// rows say which part of an operand goes into the second word of a
// two-word instruction: CALL target byte address and fast bit, GOTO target
// byte address, LFSR FSR number and 12-bit literal, MOVFF source and
// destination, MOVSF source offset and destination, MOVSS source and
// destination offsets.
inline std::vector<uint16_t> asmWords(InstType type, const std::vector<unsigned> &operands)
{
    const InstSet rusk = KD_FAMILY_RUSK;
    uint32_t ops[3] = {0, 0, 0};
    for (std::size_t i = 0; i < operands.size() && i < 3; ++i) {
        const int reloc = getOperandReloct(static_cast<uint16_t>(type), rusk, static_cast<int>(i));
        ops[i] = reloc == RELOCT_CALL || reloc == RELOCT_GOTO ? operands[i] / 2 : operands[i];
    }
    uint16_t words[2] = {0, 0};
    const int count = encodeInst(type, rusk, ops, words);
    return std::vector<uint16_t>(words, words + count);
}

inline std::vector<uint16_t> asmWords(InstType type, std::initializer_list<unsigned> operands)
{
    return asmWords(type, std::vector<unsigned>(operands));
}

} // namespace e2e

#endif
