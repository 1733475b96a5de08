// Builds Rusk instruction words through the device database, for tests that
// hand-assemble small programs: asmWords(type, operands) gives the one or two
// words of one instruction.
#ifndef E2E_RUSKASM_H
#define E2E_RUSKASM_H

#include "kdinst.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace e2e {

// Operands in the order the device database numbers them. Two-word
// instructions take their operands as written in assembly: CALL target
// byte address and fast bit, GOTO target byte address, LFSR FSR number and
// 12-bit literal, MOVFF source and destination, MOVSF source offset and
// destination, MOVSS source and destination offsets.
inline std::vector<uint16_t> asmWords(InstType type, std::initializer_list<unsigned> operands)
{
    const InstSet rusk = KD_FAMILY_RUSK;
    std::vector<unsigned> ops(operands);
    ops.resize(3, 0);
    uint16_t first = 0;
    setInstType(&first, type, rusk);
    if (!hasWord2(type, rusk)) {
        setOperandOne(&first, static_cast<uint16_t>(ops[0]), rusk);
        setOperandTwo(&first, static_cast<uint16_t>(ops[1]), rusk);
        setOperandThree(&first, static_cast<uint16_t>(ops[2]), rusk);
        return {first};
    }
    unsigned payload = 0;
    switch (type) {
    case INST_CALL:
    case INST_GOTO:
        setOperandOne(&first, static_cast<uint16_t>(ops[0] / 2 & 0xFF), rusk);
        if (type == INST_CALL)
            setOperandTwo(&first, static_cast<uint16_t>(ops[1]), rusk);
        payload = ops[0] / 2 >> 8;
        break;
    case INST_LFSR:
        setOperandOne(&first, static_cast<uint16_t>(ops[0]), rusk);
        setOperandTwo(&first, static_cast<uint16_t>(ops[1] >> 8), rusk);
        payload = ops[1] & 0xFF;
        break;
    default:  // MOVFF, MOVSF, MOVSS
        setOperandOne(&first, static_cast<uint16_t>(ops[0]), rusk);
        payload = ops[1];
        break;
    }
    uint16_t second = 0;
    setInstType(&second, INST_WORD2, rusk);
    setOperandOne(&second, static_cast<uint16_t>(payload & 0xFFF), rusk);
    return {first, second};
}

} // namespace e2e

#endif
