// The assembler's one process-wide state record. Every module reads and
// writes the fields it needs; each field's comment names what it holds and
// when it is reset. The record is filled with its start-up values by
// ResetAssemblerState, completed from the command line by InitAssembly and
// partly reset at the start of each pass (ResetPassState).
#ifndef KVASM_NEWTYPES_H
#define KVASM_NEWTYPES_H

#include <cstdint>
#include <string>
#include <vector>

#include "ProcTable.h"

namespace kvasm {

// Lengths of the assembler's texts.
constexpr size_t kLineMax = 200;      // source and expanded lines
constexpr size_t kNameMax = 32;       // symbol and macro names
constexpr size_t kCodPathMax = 62;    // source paths kept in the COD file

// Symbol kinds; also the COD symbol types.
enum SymbolKind : uint8_t {
    SYM_LABEL = 46,
    SYM_CONSTANT = 47,
    SYM_DEFINE_PARAMS = 62,
    SYM_MACRO = 63,
    SYM_DEFINE = 64,
    SYM_LOCAL = 137,
    SYM_UNDEFINED = 138,
    SYM_VARIABLE = 139,
    SYM_EXTERNAL = 140,
    SYM_GLOBAL = 141,
    SYM_SECTION = 142,
};

// Kinds of the block stack: what supplies the next source line.
enum BlockKind : uint8_t { BLOCK_INCLUDE = 0, BLOCK_MACRO = 1, BLOCK_WHILE = 2, BLOCK_IF = 3 };

struct CommandDefine {
    std::string name;
    std::string value;
};

struct AssemblerState {
    // Run and pass control.
    bool Pass1 = true;
    bool Aborted = false;
    bool UserAbort = false;
    // Byte address of the next program or data byte (two per word in the
    // word families); it runs from 0 to 0xFFFFFFFF and never wraps silently.
    uint32_t LocationCounter = 0;
    int32_t ErrorCount = 0;
    int32_t WarningCount = 0;
    int32_t MessageCount = 0;
    int32_t WarningsSuppressed = 0;
    int32_t MessagesSuppressed = 0;
    int32_t Failed = 0;
    bool WindowMode = false;

    // Current line.
    uint16_t LineNumber = 0;
    uint8_t LineFile = 0;
    int32_t LineFileSymbol = 0;
    int16_t ListAddress = 0;
    std::string ListCodeText;

    // Options and file names.
    bool CaseSensitive = true;
    bool ErrorFileWanted = true;
    bool ListFileWanted = true;
    bool ObjectMode = false;
    bool XrefWanted = false;
    bool MacroExpansion = true;
    bool MacroExpansionFromCommandLine = false;
    bool QuietMode = false;
    int32_t CommandTabSize = 8;   // 8 or the /T value; each pass starts from it
    int32_t WarningLevel = 0;
    int32_t CommandWarningLevel = 0;
    bool WarningLevelFromCommandLine = false;
    uint8_t DefaultRadix = 1;
    uint8_t Radix = 1;
    bool RadixFromCommandLine = false;
    bool ProcessorFromCommandLine = false;
    bool HexFormatFromCommandLine = false;
    uint8_t HexFormat = 1;   // 1 INHX32 from start-up
    uint8_t ExtendedRequest = 0;
    bool ExtendedConflict = false;
    bool ExtendedSetBySource = false;   // LIST PE= asked for the extended set in this pass
    bool ExtendedRefused = false;       // a LIST P= or PE= found no extended set
    std::string IncludeFirst;
    std::string CommandProcessor;            // the /P name
    std::vector<CommandDefine> CommandDefines;  // at most five
    std::string SourcePath;
    std::string SourceDirectory, SourceBaseName, SourceExtension;
    std::string DefaultExtension = ".ASM";
    std::string ErrorFileName, ListFileName, XrefFileName, ObjectFileName, HexFileName;
    std::string ProgramDirectory;   // directory of the running program, with separator

    // Processor state: the family (0 with no processor or a data-only one)
    // and its flags; both 0 while no processor is selected.
    InstSet Family = 0;
    uint8_t FamilyFlags = 0;
    std::string ProcessorName;
    uint16_t DeviceType = 0;
    bool Generic = false;
    bool GenericRusk = false;
    int32_t MaxRom = 0;
    int32_t ProcessorMaxRom = 0;
    int32_t MaxRam = 0;
    uint8_t BankCount = 0;
    int32_t MaxEeprom = 0;
    int32_t EepromBase = 0;
    int32_t AccessSplit = 127;
    int32_t AccessRamTop = 3968;
    bool ExtendedAvailable = false;
    bool ConfigWithAddress = false;
    bool ConfigDirectiveOnly = false;
    bool LfsrErrata = false;
    uint8_t AddressUnit = 1;

    // Driver.
    uint8_t StatementKind = 0;
    bool ColumnWarnings = true;
    bool SectionOperandMode = false;   // the evaluator takes a section name (SCNSTART_LFSR, SCNEND_LFSR)
    bool ConfigSeen = false, ConfigInterrupted = false;
    bool IdlocsSeen = false, IdlocsInterrupted = false;

    bool ProcessorSelected() const { return Family != 0 || FamilyFlags != 0; }
    bool DataOnly() const { return (FamilyFlags & (FAMILY_DATA8 | FAMILY_DATA16)) != 0; }
    bool Data8() const { return (FamilyFlags & FAMILY_DATA8) != 0; }
    bool Data16() const { return (FamilyFlags & FAMILY_DATA16) != 0; }
    bool Multiply() const { return (FamilyFlags & FAMILY_MULTIPLY) != 0; }
    void ClearFamily() { Family = 0, FamilyFlags = 0; }
};

extern AssemblerState g;

// Puts every field back to its start-up value (program start; tests).
void ResetAssemblerState();

}  // namespace kvasm

#endif
