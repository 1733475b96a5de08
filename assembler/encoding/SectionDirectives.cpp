// Sections, ORG and RES.
#include "SectionDirectives.h"

#include <algorithm>

#include "Device.h"
#include "Diagnostics.h"
#include "Emit.h"
#include "ObjectModule.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Sets where the words and bytes that follow are placed, by moving run_.LocationCounter and, in
// object mode, by opening sections. Section looks its directive up in kSections and Org makes up a
// section name; in object mode both end in sectionDirective, which closes the open section before
// it starts the next. Outside object mode Org just moves the counter. Res then reserves room from
// the counter on, either by emitting filler or by advancing the counter past the space.
struct SectionRow {
    const char *directive;
    const char *defaultName;
    uint32_t flags;
};

// CODE and CODE_PACK have the same default name and flags; Section tells them apart by the
// directive and passes the packing on separately.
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
    // The counter rises after use, giving .org_0, .org_1 and so on.
    std::string name = ".org_" + std::to_string(orgLabels_++);
    return name.substr(0, kNameMax);
}

void SectionDirectives::sectionDirective(const std::string &name, const std::string &operand, uint32_t flags,
                                         bool packed)
{
    if (!options_.ObjectMode) {
        diag_.ReportError(49, "");
        return;
    }
    // Ended while the counter still holds the old section's last address; the reset to 0 comes
    // after.
    sections_.EndSection();
    uint32_t address = 0;
    run_.LocationCounter = 0;
    if (!operand.empty()) {
        int32_t v = eval_.EvaluateExpression(operand, kLineMax, false);
        address = static_cast<uint32_t>(v);
        run_.LocationCounter = LocationOf(diag_, v, device_.AddressUnit == 2 ? 1 : 2);
        // Any operand, even 0, makes the section absolute; with none the address stays 0 and the
        // flag isn't added.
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
        // On other families CODE_PACK is reported but still goes on, as an unpacked section.
        if (packed && device_.Family != KD_FAMILY_RUSK) {
            diag_.ReportError(60, "");
            packed = false;
        }
        // Refused before sectionDirective runs, so a section already open stays open.
        if ((directive == "IDATA" || directive == "IDATA_ACS") && device_.Family == KD_FAMILY_LORN) {
            diag_.ReportError(23, "IDATA");
            return;
        }
        std::string name = c.label.empty() ? r.defaultName : c.label.substr(0, kNameMax);
        sectionDirective(name, c.operand, r.flags, packed);
        return;
    }
}

void SectionDirectives::Org(const DirectiveCall &c)
{
    if (c.operand.empty()) {
        diag_.ReportError(28, "");
        return;
    }
    if (options_.ObjectMode) {
        // An absolute code section of a name unique in the run; pass 2
        // revisits the sections in order, so they keep pass 1's names.
        sectionDirective(uniqueOrgLabel(), c.operand, SCN_CODE, false);
        // Defined after the new section is open, so the label belongs to it and not to the one
        // before.
        if (!c.label.empty())
            symbols_.DefineLabel(c.label);
        return;
    }
    int32_t v = eval_.EvaluateExpression(c.operand, kLineMax, false);
    // An odd RUSK address is reported but still used.
    if (device_.Family == KD_FAMILY_RUSK && (v & 1))
        diag_.ReportError(57, "");
    run_.LocationCounter = LocationOf(diag_, v, device_.AddressUnit == 1 ? 2 : 1);
    if (!c.label.empty())
        symbols_.DefineLabel(c.label);
    MakeLocationText(run_, device_);
}

void SectionDirectives::Res(const DirectiveCall &c)
{
    const uint32_t start = run_.LocationCounter;
    // Text and label are made before the reservation, so both give its first address.
    MakeLocationText(run_, device_);
    if (!c.label.empty())
        symbols_.DefineLabel(c.label);
    if (c.operand.empty()) {
        diag_.ReportError(28, "");
        return;
    }
    int32_t count = eval_.EvaluateExpression(c.operand, kLineMax, false);
    if (count < 0) {
        diag_.ReportError(61, c.operand);
        return;
    }
    uint32_t flags = sections_.CurrentSectionFlags();
    if (options_.ObjectMode && (flags & (SCN_CODE | SCN_IDATA))) {
        // The RUSK operand counts bytes: 6 becomes 3 words, and 1 becomes none, which ends in
        // warning 31.
        if ((flags & SCN_CODE) && device_.Family == KD_FAMILY_RUSK) {
            if (run_.LocationCounter & 1)
                diag_.ReportError(58, "");
            count /= 2;
        }
        if (count > emitter_.WordsLeft()) {
            diag_.ReportError(26, c.operand);
            return;
        }
        // Code is reserved as erased words: every bit of the word set.
        int32_t erased = device_.Family == KD_FAMILY_LORN ? 0xFFF : device_.Family == KD_FAMILY_MELL ? 0x3FFF : 0xFFFF;
        for (int32_t i = 0; i < count; ++i) {
            if (flags & SCN_CODE) {
                emitter_.EmitWord(erased);
            } else {
                // For data bytes the counter is stepped here, by 1 on RUSK and by 2 elsewhere.
                emitter_.StoreDataByte(0);
                run_.LocationCounter += device_.Family == KD_FAMILY_RUSK ? 1 : 2;
            }
        }
        if (run_.LocationCounter == start)
            diag_.ReportWarning(31, "");
        return;
    }
    // Widened to 64 bits first, so doubling a large count can't overflow before the limit check.
    int64_t advance = device_.AddressUnit == 2 ? count : 2 * static_cast<int64_t>(count);
    // Reserving beyond program memory, or in a data section beyond the
    // addresses of data memory (every bank), is refused rather than wrapped.
    int64_t units = options_.ObjectMode
                        ? (static_cast<int64_t>(device_.MaxRam) + 1) * std::max<int64_t>(device_.BankCount, 1)
                        : static_cast<int64_t>(device_.MaxRom) + 1;
    // The limit in counter steps: outside object mode, AddressUnit 1 and MaxRom 0x7FF give 2048
    // addresses or 4096 steps. A reservation ending exactly there is accepted.
    int64_t end = units * (device_.AddressUnit == 1 ? 2 : 1);
    if (device_.ProcessorSelected() && (!options_.ObjectMode || sections_.InSection()) && start + advance > end) {
        diag_.ReportError(26, c.operand);
        return;
    }
    emitter_.RoomForBytes(static_cast<uint64_t>(advance));
    run_.LocationCounter += static_cast<uint32_t>(advance);
    if (run_.LocationCounter == start)
        diag_.ReportWarning(31, "");
}

}  // namespace kvasm
