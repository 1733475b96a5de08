// Sections, ORG and RES, and the bank and page selections.
#include "SectionDirectives.h"

#include <algorithm>

#include "CoreOps.h"
#include "Emit.h"
#include "Messages.h"
#include "NewTypes.h"
#include "Parse.h"
#include "ObjectModule.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

struct SectionRow {
    const char *directive;
    const char *defaultName;
    uint32_t flags;
};

const SectionRow kSections[] = {
    {"CODE", ".code", SCN_CODE},
    {"CODE_PACK", ".code", SCN_CODE},
    {"IDATA", ".idata", SCN_IDATA},
    {"IDATA_ACS", ".idata_acs", SCN_ACCESS | SCN_IDATA},
    {"UDATA", ".udata", SCN_UDATA},
    {"UDATA_ACS", ".udata_acs", SCN_ACCESS | SCN_UDATA},
    {"UDATA_OVR", ".udata_ovr", SCN_OVERLAY | SCN_UDATA},
    {"UDATA_SHR", ".udata_shr", SCN_SHARED | SCN_UDATA},
    {"ACCESS_OVR", ".access_ovr", SCN_ACCESS | SCN_OVERLAY | SCN_UDATA},
};

}  // namespace

// A name unique in the run.
std::string SectionDirectives::uniqueOrgLabel()
{
    std::string name = ".org_" + std::to_string(orgLabels_++);
    return name.substr(0, kNameMax);
}

void SectionDirectives::sectionDirective(const std::string &name, const std::string &operand, uint32_t flags, bool packed)
{
    if (!g.ObjectMode) {
        ReportError(49, "");
        return;
    }
    sections_.EndSection();
    uint32_t address = 0;
    g.LocationCounter = 0;
    if (!operand.empty()) {
        int32_t v = eval_.EvaluateExpression(operand, kLineMax, false);
        address = static_cast<uint32_t>(v);
        g.LocationCounter = LocationOf(v, g.AddressUnit == 2 ? 1 : 2);
        flags |= SCN_ABSOLUTE;
    }
    sections_.BeginSection(name, address, flags, packed);
}

void SectionDirectives::Section(const DirectiveCall &c)
{
    for (const SectionRow &r : kSections) {
        if (c.name != r.directive)
            continue;
        std::string directive = r.directive;
        bool packed = directive == "CODE_PACK";
        if (packed && g.Family != KD_FAMILY_RUSK) {
            ReportError(60, "");
            packed = false;
        }
        if ((directive == "IDATA" || directive == "IDATA_ACS") && g.Family == KD_FAMILY_LORN) {
            ReportError(23, "IDATA");
            return;
        }
        std::string name = c.label.empty() ? r.defaultName : c.label.substr(0, kNameMax);
        sectionDirective(name, c.operand, r.flags, packed);
        return;
    }
}

// The operand of a selection: in object mode a relocatable one is left to
// the linker (true), with a relocation of `type` at the first word.
bool SectionDirectives::selectOperand(const std::string &operand, uint16_t type, int32_t &value)
{
    if (!g.ObjectMode) {
        value = eval_.EvaluateExpression(operand, kLineMax, false);
        return false;
    }
    eval_.RelocationType = type;
    value = eval_.EvaluateExpression(operand, kLineMax, true);
    return eval_.Relocatable;
}

// Placeholder words the linker fills.
void SectionDirectives::placeholders(int32_t word, bool second)
{
    emitter_.EmitWord(word);
    if (second)
        emitter_.EmitWord(word);
}

void SectionDirectives::Org(const DirectiveCall &c)
{
    if (c.operand.empty()) {
        ReportError(28, "");
        return;
    }
    if (g.ObjectMode) {
        // An absolute code section of a name unique in the run; pass 2
        // revisits the sections in order, so they keep pass 1's names.
        sectionDirective(uniqueOrgLabel(), c.operand, SCN_CODE, false);
        if (!c.label.empty())
            DefineLabel(c.label);
        return;
    }
    int32_t v = eval_.EvaluateExpression(c.operand, kLineMax, false);
    if (g.Family == KD_FAMILY_RUSK && (v & 1))
        ReportError(57, "");
    g.LocationCounter = LocationOf(v, g.AddressUnit == 1 ? 2 : 1);
    if (!c.label.empty())
        DefineLabel(c.label);
    MakeLocationText();
}

void SectionDirectives::Res(const DirectiveCall &c)
{
    const uint32_t start = g.LocationCounter;
    MakeLocationText();
    if (!c.label.empty())
        DefineLabel(c.label);
    if (c.operand.empty()) {
        ReportError(28, "");
        return;
    }
    int32_t count = eval_.EvaluateExpression(c.operand, kLineMax, false);
    if (count < 0) {
        ReportError(61, c.operand);
        return;
    }
    uint32_t flags = sections_.CurrentSectionFlags();
    if (g.ObjectMode && (flags & (SCN_CODE | SCN_IDATA))) {
        if ((flags & SCN_CODE) && g.Family == KD_FAMILY_RUSK) {
            if (g.LocationCounter & 1)
                ReportError(58, "");
            count /= 2;
        }
        if (count > emitter_.WordsLeft()) {
            ReportError(26, c.operand);
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            if (flags & SCN_CODE) {
                emitter_.EmitWord(g.Family == KD_FAMILY_LORN ? 0xFFF : g.Family == KD_FAMILY_MELL ? 0x3FFF : 0xFFFF);
            } else {
                emitter_.StoreDataByte(0);
                g.LocationCounter += g.Family == KD_FAMILY_RUSK ? 1 : 2;
            }
        }
        if (g.LocationCounter == start)
            ReportWarning(31, "");
        return;
    }
    int64_t advance = g.AddressUnit == 2 ? count : 2 * static_cast<int64_t>(count);
    // Reserving beyond program memory, or in a data section beyond the
    // addresses of data memory (every bank), is refused rather than wrapped.
    int64_t units = g.ObjectMode ? (static_cast<int64_t>(g.MaxRam) + 1) * std::max<int64_t>(g.BankCount, 1)
                                 : static_cast<int64_t>(g.MaxRom) + 1;
    int64_t end = units * (g.AddressUnit == 1 ? 2 : 1);
    if (g.ProcessorSelected() && (!g.ObjectMode || sections_.InSection()) && start + advance > end) {
        ReportError(26, c.operand);
        return;
    }
    RoomForBytes(static_cast<uint64_t>(advance));
    g.LocationCounter += static_cast<uint32_t>(advance);
    if (g.LocationCounter == start)
        ReportWarning(31, "");
}

void SectionDirectives::Banksel(const DirectiveCall &c)
{
    if (g.BankCount <= 1) {
        ReportMessage(12, "");
        return;
    }
    MakeLocationText();
    int32_t v = 0;
    if (!selectOperand(c.operand, RELOCT_BANKSEL, v))
        ops_.EmitBanksel(v, g.BankCount);
    else if (g.Family == KD_FAMILY_RUSK)
        placeholders(ops_.InstructionAt(ops_.FindInstruction("MOVLB")).opcode, false);   // MOVLB 0
    else
        placeholders(0, g.Family == KD_FAMILY_LORN || (g.Family == KD_FAMILY_MELL && g.BankCount > 2));
}

void SectionDirectives::Bankisel(const DirectiveCall &c)
{
    if (g.Family == KD_FAMILY_LORN || g.Family == KD_FAMILY_RUSK || (g.Family == KD_FAMILY_MELL && g.BankCount < 3)) {
        ReportMessage(12, "");
        return;
    }
    MakeLocationText();
    int32_t v = 0;
    if (!selectOperand(c.operand, RELOCT_IBANKSEL, v))
        ops_.EmitBankisel(v);
    else
        placeholders(0, false);
}

// Program pages of the processor (0 on the data-only parts).
int32_t SectionDirectives::pageCount() const
{
    switch (g.Family) {
    case KD_FAMILY_LORN: return (g.MaxRom + 1) / 512;
    case KD_FAMILY_MELL: return (g.MaxRom + 1) / 2048;
    case KD_FAMILY_NEDD: return (g.MaxRom + 1) / 8192;
    case KD_FAMILY_RUSK: return 1;
    default: return 0;
    }
}

void SectionDirectives::Pagesel(const DirectiveCall &c)
{
    eval_.RelocationType = RELOCT_PAGESEL_BITS;
    int32_t pages = pageCount();
    if (g.Family == KD_FAMILY_NEDD)
        eval_.RelocationType = RELOCT_PAGESEL_WREG;
    if (pages <= 1) {
        ReportMessage(12, "");
        return;
    }
    if (eval_.RelocationType == RELOCT_PAGESEL_WREG)
        ReportMessage(16, "");
    MakeLocationText();
    int32_t v = 0;
    if (!selectOperand(c.operand, eval_.RelocationType, v))
        ops_.EmitPagesel(v, pages, false);
    else
        placeholders(0, g.Family == KD_FAMILY_NEDD || pages > 2);
}

void SectionDirectives::Pageselw(const DirectiveCall &c)
{
    int32_t pages = 2;
    if (g.Family == KD_FAMILY_LORN) {
        eval_.RelocationType = RELOCT_PAGESEL_BITS;
        pages = pageCount();
        if (pages < 2) {
            ReportMessage(12, "");
            return;
        }
        ReportMessage(17, "");
    } else {
        eval_.RelocationType = RELOCT_PAGESEL_WREG;
    }
    MakeLocationText();
    int32_t v = 0;
    if (!selectOperand(c.operand, eval_.RelocationType, v))
        ops_.EmitPagesel(v, pages, true);
    else
        placeholders(0, !(g.Family == KD_FAMILY_LORN && pages <= 2));
}

}  // namespace kvasm
