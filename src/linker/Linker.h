// The one object of a link: it takes every setting from the parser through
// ParserClient, holds the inputs, memory regions, section attributes, symbol
// tables and the output module, and runs the link phases in a fixed order.
#ifndef LINKER_LINKER_H
#define LINKER_LINKER_H

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Coff.h"
#include "Data.h"
#include "MemTarg.h"
#include "ParserClient.h"
#include "SecDesc.h"
#include "StkDesc.h"

class Archive;

class Linker : public ParserClient {
public:
    // A node of the call graph (defined with the call-graph phase).
    struct Func;

    Linker();
    ~Linker();
    Linker(const Linker &) = delete;
    Linker &operator=(const Linker &) = delete;

    // ---- settings from the parser; false leaves the linker unchanged
    bool AddMinHeapSize(uint32_t size, std::string &error) override;
    bool AddMapFile(const std::string &name, std::string &error) override;
    bool AddOutputFile(const std::string &name, std::string &error) override;
    bool AddObjectFile(const std::string &name, std::string &error) override;
    bool AddLibraryFile(const std::string &name, std::string &error) override;
    bool AddCodePage(const Memory &region, std::string &error) override;
    bool AddDataBank(const Memory &region, std::string &error) override;
    bool AddShareBank(const Memory &region, std::string &error) override;
    bool AddAccessBank(const Memory &region, std::string &error) override;
    bool AddSectionDesc(const SectionDesc &desc, std::string &error) override;
    bool AddStackDesc(const StackDesc &desc, std::string &error) override;
    bool AddLibPath(const std::string &dir, std::string &error) override;
    bool AddStrip(bool strip, std::string &error) override;
    void SymbolToBeAddedToSymbolTable(std::string name, int32_t value) override;
    void AddStripSection(std::string name) override;

    // Region checks behind AddCodePage .. AddAccessBank.
    bool verifyUnique(const Memory &region, bool skipShareBanks, std::string &error) const;
    bool verifyCodeNonoverlap(const Memory &region, std::string &error) const;
    bool verifyDataNonoverlap(const Memory &region, std::string &error) const;

    // Runs the whole link; true when the output (and the map file, when
    // one was named) has been written. On false `error` holds the failing
    // phase's message, or is empty when that step reported its own error.
    bool run(std::string &error);

    // The clean-up of a link that failed, wherever it stopped: the object
    // file and, unless this run wrote its partial map into it, the map file
    // are removed when they are regular files, so that no output of an
    // earlier run is left looking like this run's. A file that is one of
    // the inputs (the object files, the libraries and `keep`) stays.
    void removeFailedOutputs(const std::list<std::string> &keep) const;

    // Removes every zero-length section (except MATH_DATA and .tmpdata that
    // are not to be stripped) from the section maps, directives and inputs.
    void eraseZeroLengthSections();
    bool sectionTobeStripped(const std::string &name) const;

    // ---- allocation phases
    bool buildCoffs(std::string &error);
    bool buildLibs(std::string &error);
    bool importLibraryMembers(std::string &error);
    bool verifyProcessor(std::string &error);
    bool regionsFitDevice(std::string &error) const;
    bool verifyConfigurationSettings(std::string &error);
    bool buildSectionAttribs(std::string &error);
    // Whether an input section would bear the name of a section the linker
    // makes (the initialised-data table, the stack, an image, a fill), and
    // the refusal of inputs that have one.
    bool isLinkerSectionName(const std::string &name) const;
    bool refuseLinkerSectionNames(std::string &error);
    bool verifySectionDesc(std::string &error);
    bool mapSections(std::string &error);
    // Links of extended-mode modules: access-bank data placed below 0x60 of
    // bank 0, which extended-mode code reaches as offsets from FSR2, is
    // refused with the link file that fits; configuration bits that leave
    // the extended instruction set off get a warning shown without verbose
    // mode (extendedRuskLink: the link is one of extended-mode Rusk modules).
    bool extendedRuskLink() const;
    std::string extendedLinkFileAdvice() const;
    bool verifyExtendedAccessData(std::string &error);
    void warnExtendedModeOff();
    bool loadSections(std::string &error);
    bool buildInitTable(std::string &error);
    void buildCallGraph();
    void buildInterferenceGraph();
    void buildScnActivationRecordMap();
    // Adds the interrupt function `isr` as a callee of `from` and of every
    // function reachable from it in `snapshot` that `visited` does not hold.
    void propagateInterruptCalls(std::set<const syment *> &visited,
                                 std::map<const syment *, std::set<const syment *>> &snapshot,
                                 const syment *from, const syment *isr);

    // ---- helpers of the allocation phases
    // Resolves every name of `names` to the path under which it exists.
    bool resolveFiles(std::list<std::string> &names, bool searchCurrentDir, std::string &error);
    // Section placement into one memory of a list (true, or false with `error` set).
    bool allocateAbsUnassigned(std::list<Memory> &memories, const std::string &name,
                               uint32_t start, uint32_t size, bool isOverlay, std::string &error);
    bool allocateAbsAssigned(std::list<Memory> &memories, const std::string &memName,
                             const std::string &name, uint32_t start, uint32_t size,
                             bool isOverlay, std::string &error);
    bool allocateRelUnassigned(std::list<Memory> &memories, const std::string &name,
                               uint32_t size, bool isOverlay, std::string &error);
    bool allocateRelAssigned(std::list<Memory> &memories, const std::string &memName,
                             const std::string &name, uint32_t size, bool isOverlay,
                             std::string &error);
    // Places the activation records (name, size) into data banks, letting
    // records of functions that never run together share storage.
    bool allocateActUnassigned(ActRecSet &records, std::list<Memory> &memories,
                               std::string &error);
    // Memory list of a section's kind (null for a kind without one), and the
    // SECTION directive attribute that names its memory.
    std::list<Memory> *memoryList(const std::string &name);
    std::string directiveMemory(const std::string &name, const SectionDesc &desc) const;
    // Alignment in locations of a relocatable section: 2 for code in
    // byte-addressed program memory, else 1.
    uint16_t sectionAlignment(const std::string &name) const;
    // The stack, the images of initialised data and the initialised-data table.
    bool isStackAssigned() const;
    bool allocateStack(std::string &error);
    bool allocateInitSection(const std::string &imageName, std::string &error);
    // Places a section of program-memory data made by the linker: into the
    // ROM= memory of its SECTION directive (refused with `ramRefusal` when the
    // directive gives RAM=), or into the best code page.
    bool allocateInCodePage(const std::string &name, uint32_t size, const std::string &ramRefusal,
                            std::string &error);
    bool isInitTableAssigned() const;
    uint32_t getInitTableSize() const;
    bool allocateInitTable(std::string &error);
    static std::string getInitImageName(const std::string &name);
    static std::string getInitRamName(const std::string &name);
    uint32_t getInitImageSize(uint32_t size) const;
    // Table entries with 32-bit fields (the device has addresses above 0xFFFF).
    bool wideInitEntries() const;
    // Number of non-empty initialised-data sections.
    uint16_t initSectionCount() const;
    // Rewrites one module's name offsets to the merged string table; the
    // module keeps its own strings, at their merged offsets (a copy of the
    // whole table in every module would grow with the square of the input).
    static void replaceStringTbl(Coff &coff, const std::map<std::string, int> &offsets);

    // ---- relocation, output and map phases
    void mergeStringTbls();
    bool buildExtSymDef(std::string &error);
    bool buildExtRefDef(std::string &error);
    // Refuses a reference (an external one, or a relocation of the module's
    // own) to a symbol defined in a section that was dropped for being
    // empty: it would take the symbol's unrelocated value.
    bool referencesHaveAddresses(std::string &error);
    bool actRecScnExists();
    void writeErrorMapFile();
    bool relocateSymbols(std::string &error);
    bool relocateLineInfo(std::string &error);
    bool resolveExternals(std::string &error);
    bool verifyRelocations(std::string &error);
    bool patchSections(std::string &error);
    // One relocation applied to a module's contents of a section, through
    // the patcher of the link's family; false with `error` set.
    bool doPatch(uint32_t start, Data &data, const reloc &r, const std::vector<syment> &symbols,
                 const Coff::StringTable &strings, std::string &error);
    bool doPatchRusk(uint32_t start, Data &data, const reloc &r,
                     const std::vector<syment> &symbols, const Coff::StringTable &strings,
                     std::string &error);
    bool doPatchMell(Data &data, const reloc &r, const std::vector<syment> &symbols,
                     std::string &error);
    bool doPatchNedd(Data &data, const reloc &r, const std::vector<syment> &symbols,
                     std::string &error);
    bool doPatchLorn(Data &data, const reloc &r, const std::vector<syment> &symbols,
                     std::string &error);
    // Copies bits srcBegin .. srcBegin+width-1 of `value` into bits dstBegin ..
    // of the little-endian word at byte `rawOffset` of `d`.
    static void patch(Data &d, uint32_t rawOffset, uint32_t value, uint16_t srcBegin,
                      uint16_t dstBegin, uint16_t width);
    static void bitToggle(Data &d, uint32_t bitPos, bool value);
    bool buildOutputScnNum(std::string &error);
    bool buildOutputSymbolTbl(std::string &error);
    bool buildOutputRawData(std::string &error);
    bool buildOutputLineInfo(std::string &error);
    bool addInitScnNames(std::string &error);
    bool buildOutputScnHdrs(std::string &error);
    bool buildOutputHdrs(std::string &error);
    void buildOutputHoles();
    static void buildOutputHole(void *linker, const std::string &region, uint32_t first,
                                uint32_t last, const std::string &fill);
    uint32_t calcProgMemSize();
    // Bytes held by one location of program (rom) or data (ram) memory.
    uint16_t bytesPerLocation(MemType memType) const;
    // Helpers of the output phases: a name longer than 8 characters into the
    // output string table (after its last string); the program-memory image
    // of initialised data; one output section header; one fill section.
    void addLongString(const std::string &name);
    void addOutputString(int offset, const std::string &s);
    Data romImage(const Data &data) const;
    void makeOutputScnHdr(const std::string &name, Coff::ScnType type, bool absolute,
                          bool shared, bool access);
    void addFillSection(const std::string &region, uint32_t first, uint32_t last,
                        const std::string &fill);

    // ---- state shared by the phases
    bool cHasMinHeapSize;
    bool cHasStackDesc;
    uint32_t cMinHeapSize;
    StackDesc cStackDesc;
    std::string cStackScnName;
    std::string cMapFile;
    bool cErrorMapWritten = false; // this run's partial map is in cMapFile
    std::string cOutputFile;
    std::list<std::string> cObjectFile;
    std::list<std::string> cLibraryFile;
    std::list<Memory> cCodePage;
    std::list<Memory> cDataBanks;
    std::list<Memory> cShareBanks;
    std::list<Memory> cAccessBanks;
    std::list<SectionDesc> cSectionDescs;
    std::list<std::string> cLibPath;
    bool cStrip;
    std::list<Archive *> cArchives; // owned
    std::list<Coff *> cCoff;        // owned: objects, then pulled library members
    Coff cOutput;
    Coff::StringIndex cOutStrIndex;  // cOutput.cStrTab by name
    uint16_t cRomWidthBits;
    uint16_t cRamWidthBits;
    unsigned cProcessor;
    unsigned cInstSet;
    bool cExtended;
    std::map<std::string, uint32_t> cScnSize;
    std::map<std::string, Coff::ScnType> cScnType;
    std::map<std::string, bool> cScnAbs;
    std::map<std::string, bool> cScnShare;
    std::map<std::string, bool> cScnOverlay;
    std::map<std::string, bool> cScnAccess;
    std::map<std::string, uint32_t> cScnAbsStart;
    std::map<std::string, uint32_t> cScnAbsSize;
    std::map<std::string, const syment *> cScnFunction;
    std::map<std::string, Memory *> cScnMem;
    // The sections eraseZeroLengthSections took from each module, by the
    // module's section number: a symbol defined in one has no address.
    std::map<const Coff *, std::map<int, std::string>> cDroppedScns;
    std::map<std::string, syment *> cExtSymDef;
    std::map<syment *, syment *> cExtRefDef;
    // In the order the inputs define them, so that the root (the last of
    // several "main"s) and the recursive function an error names (the first)
    // do not depend on where the allocator put the records.
    std::vector<Func *> cFuncs;
    std::map<const syment *, std::set<const syment *>> cCallGraph;
    std::map<const syment *, std::set<const syment *>> cInterferenceGraph;
    std::map<std::string, int> cSymIndexBase;
    std::string cInitScnName;
    Data cInitTable;
    int cFillCount;
    std::map<std::string, int32_t> cSymbolsToAdd;
    std::list<std::string> cStripSections;
    // Linker-defined symbols "_cinit", "_stack" and "_stksize".
    syment cCinitSym;
    syment cStackSym;
    syment cStksizeSym;
};

#endif
