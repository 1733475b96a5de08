#include "Linker.h"

#include "ArFile.h"
#include "MapFile.h"
#include "UtError.h"
#include "UtMisc.h"

#include <set>
#include <string>
#include <vector>

Linker::Linker()
    : cHasMinHeapSize(false), cHasStackDesc(false), cMinHeapSize(32), cStackDesc(0, ""),
      cStackScnName(".stack"), cStrip(false), cRomWidthBits(0), cRamWidthBits(0),
      cProcessor(0), cInstSet(0), cExtended(false), cInitScnName(".cinit"), cFillCount(0)
{
}

Linker::~Linker()
{
    for (Coff *c : cCoff)
        delete c;
    for (Archive *a : cArchives)
        delete a;
}

// ------------------------------------------------------------ region checks

bool Linker::verifyUnique(const Memory &region, bool skipShareBanks, std::string &error) const
{
    const std::list<Memory> *lists[] = {&cCodePage, &cDataBanks, &cAccessBanks, &cShareBanks};
    for (const std::list<Memory> *list : lists) {
        if (list == &cShareBanks && skipShareBanks)
            continue;
        for (const Memory &m : *list)
            if (m.getName() == region.getName()) {
                error = "duplicate definition of memory '" + region.getName() + "' ";
                return false;
            }
    }
    return true;
}

static bool firstOverlap(const std::list<Memory> &list, const Memory &region, std::string &error)
{
    for (const Memory &m : list)
        if (m.overlap(region)) {
            error = "memory '" + region.getName() + "' overlaps memory '" + m.getName() + "' ";
            return false;
        }
    return true;
}

bool Linker::verifyCodeNonoverlap(const Memory &region, std::string &error) const
{
    return firstOverlap(cCodePage, region, error);
}

bool Linker::verifyDataNonoverlap(const Memory &region, std::string &error) const
{
    return firstOverlap(cDataBanks, region, error) && firstOverlap(cShareBanks, region, error) &&
           firstOverlap(cAccessBanks, region, error);
}

// ------------------------------------------------------------ settings

bool Linker::AddMinHeapSize(uint32_t size, std::string &error)
{
    if (cHasMinHeapSize) {
        error = "multiple min heap sizes declared: '" + std::to_string(cMinHeapSize) + "', '" +
                std::to_string(size) + "'";
        return false;
    }
    cMinHeapSize = size;
    cHasMinHeapSize = true;
    return true;
}

bool Linker::AddMapFile(const std::string &name, std::string &error)
{
    if (!cMapFile.empty()) {
        error = "multiple map files declared: '" + cMapFile + "', '" + name + "'";
        return false;
    }
    cMapFile = name;
    return true;
}

bool Linker::AddOutputFile(const std::string &name, std::string &error)
{
    if (!cOutputFile.empty()) {
        error = "multiple output files declared: '" + cOutputFile + "', '" + name + "'";
        return false;
    }
    cOutputFile = name;
    return true;
}

static bool contains(const std::list<std::string> &list, const std::string &name)
{
    for (const std::string &s : list)
        if (s == name)
            return true;
    return false;
}

bool Linker::AddObjectFile(const std::string &name, std::string &error)
{
    if (contains(cObjectFile, name)) {
        error = "mutliple inclusion of object file '" + name + "' ";
        return false;
    }
    cObjectFile.push_back(name);
    return true;
}

bool Linker::AddLibraryFile(const std::string &name, std::string &error)
{
    if (contains(cLibraryFile, name)) {
        error = "mutliple inclusion of library file '" + name + "' ";
        return false;
    }
    cLibraryFile.push_back(name);
    return true;
}

bool Linker::AddCodePage(const Memory &region, std::string &error)
{
    if (!verifyUnique(region, false, error) || !verifyCodeNonoverlap(region, error))
        return false;
    cCodePage.push_back(region);
    return true;
}

bool Linker::AddDataBank(const Memory &region, std::string &error)
{
    if (!verifyUnique(region, false, error) || !verifyDataNonoverlap(region, error))
        return false;
    cDataBanks.push_back(region);
    return true;
}

bool Linker::AddShareBank(const Memory &region, std::string &error)
{
    if (!verifyUnique(region, true, error) || !verifyDataNonoverlap(region, error))
        return false;
    for (const Memory &m : cShareBanks)
        if (m.getName() == region.getName() && m.size() != region.size()) {
            error = "inconsistent length definitions of SHAREBANK '" + region.getName() + "' ";
            return false;
        }
    cShareBanks.push_back(region);
    return true;
}

bool Linker::AddAccessBank(const Memory &region, std::string &error)
{
    if (!verifyUnique(region, false, error) || !verifyDataNonoverlap(region, error))
        return false;
    cAccessBanks.push_back(region);
    return true;
}

// A DATABANK, SHAREBANK or ACCESSBANK of that name exists.
static bool hasDataRegion(std::list<Memory> &data, std::list<Memory> &share,
                          std::list<Memory> &access, const std::string &name)
{
    std::list<Memory>::iterator it;
    return hasName(data, it, name) || hasName(share, it, name) || hasName(access, it, name);
}

bool Linker::AddSectionDesc(const SectionDesc &desc, std::string &error)
{
    for (const SectionDesc &d : cSectionDescs)
        if (d == desc) {
            error = "duplicate definitions of SECTION '" + desc.getName() + "' ";
            return false;
        }
    std::list<Memory>::iterator it;
    if (!desc.getLoadMemory().empty() && !hasName(cCodePage, it, desc.getLoadMemory())) {
        error = "undefined CODEPAGE '" + desc.getLoadMemory() + "' for SECTION '" +
                desc.getName() + "' ";
        return false;
    }
    if (!desc.getRunMemory().empty() &&
        !hasDataRegion(cDataBanks, cShareBanks, cAccessBanks, desc.getRunMemory())) {
        error = "undefined DATABANK/SHAREBANK '" + desc.getRunMemory() + "' for SECTION '" +
                desc.getName() + "' ";
        return false;
    }
    cSectionDescs.push_back(desc);
    return true;
}

bool Linker::AddStackDesc(const StackDesc &desc, std::string &error)
{
    if (cHasStackDesc) {
        error = "multiple STACK definitions ";
        return false;
    }
    if (!desc.getRunMemory().empty() &&
        !hasDataRegion(cDataBanks, cShareBanks, cAccessBanks, desc.getRunMemory())) {
        error = "undefined DATABANK/SHAREBANK '" + desc.getRunMemory() + "' for STACK. ";
        return false;
    }
    cStackDesc = desc;
    cHasStackDesc = true;
    return true;
}

bool Linker::AddLibPath(const std::string &dir, std::string &)
{
    cLibPath.push_back(dir);
    return true;
}

bool Linker::AddStrip(bool strip, std::string &)
{
    cStrip = strip;
    return true;
}

void Linker::SymbolToBeAddedToSymbolTable(std::string name, int32_t value)
{
    cSymbolsToAdd[name] = value;
}

void Linker::AddStripSection(std::string name)
{
    cStripSections.push_back(name);
}

bool Linker::sectionTobeStripped(const std::string &name) const
{
    return contains(cStripSections, name);
}

// ------------------------------------------------------------ zero-length sections

void Linker::eraseZeroLengthSections()
{
    std::set<std::string> gone;
    for (auto it = cScnSize.begin(); it != cScnSize.end();) {
        const std::string name = it->first;
        bool keep = it->second != 0 ||
                    (!sectionTobeStripped(name) && (name == "MATH_DATA" || name == ".tmpdata"));
        if (keep) {
            ++it;
            continue;
        }
        cScnType.erase(name);
        cScnAbs.erase(name);
        cScnShare.erase(name);
        cScnOverlay.erase(name);
        cScnAccess.erase(name);
        cScnAbsStart.erase(name);
        cScnAbsSize.erase(name);
        cScnFunction.erase(name);
        cScnMem.erase(name);
        gone.insert(name);
        it = cScnSize.erase(it);
    }
    if (gone.empty())
        return;
    // One pass over the directives and over each module's own sections.
    cSectionDescs.remove_if([&](const SectionDesc &d) { return gone.count(d.getName()) != 0; });
    for (Coff *c : cCoff) {
        std::vector<std::string> own;
        for (const auto &h : c->cScnHdr)
            if (gone.count(h.first) != 0)
                own.push_back(h.first);
        for (const auto &num : c->cScnNum)
            if (gone.count(num.second) != 0)
                cDroppedScns[c][num.first] = num.second;
        for (const std::string &name : own)
            c->eraseSection(name);
    }
}

// ------------------------------------------------------------ phase driver

bool Linker::run(std::string &error)
{
    const int errorsBefore = Error::errors();
    if (cOutputFile.empty())
        cOutputFile = "a.out";

    // Inputs and what they say of the device and their sections.
    const bool inputs =
        buildCoffs(error) &&                  // every object file named, read into cCoff
        buildLibs(error) &&                   // every library named, read into cArchives
        importLibraryMembers(error) &&        // members defining unresolved references, added
        verifyProcessor(error) &&             // one processor and one mode for every module
        verifyConfigurationSettings(error) && // each configuration address set once
        buildSectionAttribs(error);           // merged size, kind and flags of every section
    if (!inputs)
        return false;
    eraseZeroLengthSections();                // empty sections dropped from every map
    if (!verifySectionDesc(error))            // SECTION directives fit their sections' kinds
        return false;

    // Symbols: one string table, every definition and reference matched.
    mergeStringTbls();                        // one output string table, inputs rewritten to it
    const bool symbols = buildExtSymDef(error) && // every external definition, once
                         buildExtRefDef(error);   // every reference with its definition
    if (!symbols) {
        writeErrorMapFile();                  // the partial map of what was read
        return false;
    }

    // Placement: activation records share storage by the call graph.
    if (actRecScnExists()) {
        buildCallGraph();                     // who calls whom among the functions
        buildInterferenceGraph();             // which functions' records may not overlap
        buildScnActivationRecordMap();        // record section to its function
    }
    const bool mapped = mapSections(error);   // every section placed, cScnMem filled
    // Access data of extended-mode modules placed where their code reaches
    // the frame: the link file is the other mode's; refused, like the
    // inputs' checks, without a map.
    if (mapped && !verifyExtendedAccessData(error))
        return false;
    writeErrorMapFile();                      // in both outcomes: the map of what was placed
    if (!mapped)
        return false;

    // Contents: loaded, relocated, patched, then the output module built.
    const bool output =
        loadSections(error) &&                // every module's part at its place in memory
        buildInitTable(error) &&              // the initialised-data table's entries
        relocateSymbols(error) &&             // every symbol at its final address
        relocateLineInfo(error) &&            // line records at the final addresses
        resolveExternals(error) &&            // references take their definitions' addresses
        verifyRelocations(error) &&           // family rules on relocation targets
        patchSections(error) &&               // every relocation written into the contents
        buildOutputScnNum(error) &&           // output section numbers, stripped ones left out
        buildOutputSymbolTbl(error) &&        // the output symbol table
        buildOutputRawData(error) &&          // output contents, images and the table
        buildOutputLineInfo(error) &&         // output line records
        addInitScnNames(error) &&             // names of the initialised-data images
        buildOutputScnHdrs(error) &&          // output section headers
        buildOutputHdrs(error);               // file and optional headers, output name
    if (!output)
        return false;
    buildOutputHoles();                       // fill sections for the FILL directives
    warnExtendedModeOff();                    // extended-mode modules, the extended set left off

    // Writing: the module checked, written, then the map file. An error
    // reported on the way and gone on from (the module's own fix-ups while it
    // is prepared, a partial map that could not be written) fails the link
    // before anything is written.
    cOutput.preWrite();
    if (!cOutput.verify()) {
        error = "Internal Coff output file is corrupt.";
        return false;
    }
    if (Error::errors() != errorsBefore)
        return false;
    if (!cOutput.write())
        return false;
    // A map that cannot be written fails the link, and the object written
    // goes with the rest of its outputs (removeFailedOutputs).
    return cMapFile.empty() || MapFile::write(cMapFile, cOutput, calcProgMemSize());
}

void Linker::removeFailedOutputs(const std::list<std::string> &keep) const
{
    std::vector<std::string> outputs{cOutputFile.empty() ? "a.out" : cOutputFile};
    // The partial map is this run's account of a link that stopped.
    if (!cMapFile.empty() && !cErrorMapWritten)
        outputs.push_back(cMapFile);
    std::vector<std::string> inputs(cObjectFile.begin(), cObjectFile.end());
    inputs.insert(inputs.end(), cLibraryFile.begin(), cLibraryFile.end());
    inputs.insert(inputs.end(), keep.begin(), keep.end());
    removeOutputs(outputs, inputs);
}
