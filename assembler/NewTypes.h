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

namespace kvasm {

// Lengths of the assembler's texts.
constexpr size_t kLineMax = 200;      // source and expanded lines
constexpr size_t kNameMax = 32;       // symbol and macro names
constexpr size_t kCodPathMax = 62;    // source paths kept in the COD file

// Family codes of the assembler's own numbering.
enum Family : uint8_t {
    FAMILY_NONE = 0,
    FAMILY_LORN = 1,
    FAMILY_MELL = 2,
    FAMILY_NEDD = 3,
    FAMILY_NEDD_MUL = 4,
    FAMILY_DATA8 = 5,
    FAMILY_DATA16 = 6,
    FAMILY_RUSK = 7,
};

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
    bool EndSeen = false;
    bool SourceEnded = false;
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
    int32_t TabSize = 8;
    int32_t CommandTabSize = 8;   // 8 or the /T value; TabSize starts each pass from it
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

    // Processor state.
    uint8_t Family = FAMILY_NONE;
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
    bool MacroCallLine = false;
    bool ExitmDone = false;
    uint16_t RelocationType = 0;
    bool Relocatable = false;
    // While a data directive packs bytes into the words of a code section:
    // the address of the byte being evaluated, and which bytes of the word
    // being emitted were relocatable (bit 0 the first, bit 1 the second).
    bool PackingData = false;
    uint32_t DataByteAddress = 0;
    uint8_t PackedRelocatable = 0;
    bool SectionOperandMode = false;   // the evaluator takes a section name (SCNSTART_LFSR, SCNEND_LFSR)
    bool StoringConfigWords = false;   // __CONFIG and __IDLOCS words: no range warning, no wrap
    bool ConfigSeen = false, ConfigInterrupted = false;
    bool IdlocsSeen = false, IdlocsInterrupted = false;

    // Nesting.
    int32_t IncludeDepth = 0;
    int32_t FileCounter = 0;
    int32_t MacroDepth = 0;
    int32_t MacroCallCounter = 0;
    int32_t IfDepth = 0;
    int32_t WhileDepth = 0;
    bool RecordingMacro = false;
    bool CollectingWhile = false;                     // a WHILE body is being read in
    std::vector<uint8_t> BlockStack{BLOCK_INCLUDE};   // entry 0: the main source
    std::vector<bool> IfValues;                       // one per open IF level
    std::vector<bool> IfElseAllowed;                  // one per open IF level

    // Constant blocks.
    int32_t CblockCounter = 0;
    bool InsideCblock = false;
    bool CblockNeverStarted = true;
};

extern AssemblerState g;

// Puts every field back to its start-up value (program start; tests).
void ResetAssemblerState();

}  // namespace kvasm

#endif
