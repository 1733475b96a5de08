// The bank and page selections BANKSEL, BANKISEL, PAGESEL and PAGESELW.
#include "SelectDirectives.h"

#include "CoreOps.h"
#include "Emit.h"
#include "Parse.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

// The operand of a selection: in object mode a relocatable one is left to
// the linker (true), with a relocation of `type` at the first word.
bool SelectDirectives::selectOperand(const std::string &operand, uint16_t type, int32_t &value)
{
    // Outside object mode no linker follows, so false sends the caller on to write the select
    // words itself.
    if (!options_.ObjectMode) {
        value = eval_.EvaluateExpression(operand, kLineMax, false);
        return false;
    }
    // Set before the evaluation, so that the type is in force while the operand is read;
    // eval_.Relocatable then tells which kind it was.
    eval_.RelocationType = type;
    value = eval_.EvaluateExpression(operand, kLineMax, true);
    return eval_.Relocatable;
}

// Placeholder words the linker fills.
void SelectDirectives::placeholders(int32_t word, bool second)
{
    emitter_.EmitWord(word);
    if (second)
        emitter_.EmitWord(word);
}

void SelectDirectives::Banksel(const DirectiveCall &c)
{
    // With a single bank there is nothing to select: message 12 and no words, in either mode.
    if (device_.BankCount <= 1) {
        diag_.ReportMessage(12, "");
        return;
    }
    MakeLocationText(run_, device_);
    int32_t v = 0;
    if (!selectOperand(c.operand, RELOCT_BANKSEL, v))
        ops_.EmitBanksel(v, device_.BankCount);
    else if (device_.Family == KD_FAMILY_RUSK)
        placeholders(ops_.InstructionAt(ops_.FindInstruction("MOVLB")).opcode, false);   // MOVLB 0
    else
        placeholders(0,
                     device_.Family == KD_FAMILY_LORN || (device_.Family == KD_FAMILY_MELL && device_.BankCount > 2));
}

void SelectDirectives::Bankisel(const DirectiveCall &c)
{
    // These parts get message 12 and no words; a MELL part needs at least 3 banks to go on.
    if (device_.Family == KD_FAMILY_LORN || device_.Family == KD_FAMILY_RUSK ||
        (device_.Family == KD_FAMILY_MELL && device_.BankCount < 3)) {
        diag_.ReportMessage(12, "");
        return;
    }
    MakeLocationText(run_, device_);
    int32_t v = 0;
    if (!selectOperand(c.operand, RELOCT_IBANKSEL, v))
        ops_.EmitBankisel(v);
    else
        placeholders(0, false);
}

// Program pages of the processor (0 on the data-only parts).
int32_t SelectDirectives::pageCount() const
{
    // MaxRom is the last address, hence the 1 added. With 0x7FF a LORN part has 2048 / 512 = 4
    // pages and a MELL part 1.
    switch (device_.Family) {
    case KD_FAMILY_LORN: return (device_.MaxRom + 1) / 512;
    case KD_FAMILY_MELL: return (device_.MaxRom + 1) / 2048;
    case KD_FAMILY_NEDD: return (device_.MaxRom + 1) / 8192;
    case KD_FAMILY_RUSK: return 1;
    default: return 0;
    }
}

void SelectDirectives::Pagesel(const DirectiveCall &c)
{
    eval_.RelocationType = RELOCT_PAGESEL_BITS;
    int32_t pages = pageCount();
    // Must come before the test for message 16 below, which reads the type chosen here.
    if (device_.Family == KD_FAMILY_NEDD)
        eval_.RelocationType = RELOCT_PAGESEL_WREG;
    if (pages <= 1) {
        diag_.ReportMessage(12, "");
        return;
    }
    if (eval_.RelocationType == RELOCT_PAGESEL_WREG)
        diag_.ReportMessage(16, "");
    MakeLocationText(run_, device_);
    int32_t v = 0;
    // For a relocatable operand a MELL part with 2 pages gets one placeholder and with 4 pages
    // two; NEDD gets two however many it has.
    if (!selectOperand(c.operand, eval_.RelocationType, v))
        ops_.EmitPagesel(v, pages, false);
    else
        placeholders(0, device_.Family == KD_FAMILY_NEDD || pages > 2);
}

void SelectDirectives::Pageselw(const DirectiveCall &c)
{
    // Stays 2 on families other than LORN: their real page count isn't looked up here.
    int32_t pages = 2;
    if (device_.Family == KD_FAMILY_LORN) {
        eval_.RelocationType = RELOCT_PAGESEL_BITS;
        pages = pageCount();
        if (pages < 2) {
            diag_.ReportMessage(12, "");
            return;
        }
        diag_.ReportMessage(17, "");
    } else {
        eval_.RelocationType = RELOCT_PAGESEL_WREG;
    }
    MakeLocationText(run_, device_);
    int32_t v = 0;
    // A relocatable operand takes two placeholders, except on a LORN part with 2 pages, which
    // takes one.
    if (!selectOperand(c.operand, eval_.RelocationType, v))
        ops_.EmitPagesel(v, pages, true);
    else
        placeholders(0, !(device_.Family == KD_FAMILY_LORN && pages <= 2));
}

}  // namespace kvasm
