// Sections the linker makes itself (the stack, the program-memory images of
// initialised data and the initialised-data table), the loading of every
// input's parts into the placed sections, and the table's contents.
#include "Linker.h"

#include "UtMisc.h"
#include "kdassert.h"
#include "kdproc.h"

#define LS_ASSERT(cond) KD_ASSERT("LinkStack.cpp", cond)

// ---------------------------------------------------------------- stack

bool Linker::isStackAssigned() const
{
    // A stack described without a memory name counts as unassigned, and allocateStack then looks
    // for room in the data banks.
    return cHasStackDesc && !cStackDesc.getRunMemory().empty();
}

// Having no stack description is a success with nothing placed. An unnamed stack may go to the
// data banks only, while a named one may also lie in a shared or access bank.
bool Linker::allocateStack(std::string &error)
{
    if (!cHasStackDesc)
        return true;
    const std::string memName = cStackDesc.getRunMemory();
    if (memName.empty())
        return allocateRelUnassigned(cDataBanks, cStackScnName, cStackDesc.getSize(), false,
                                     error);
    std::list<Memory>::iterator m;
    // The lists are searched in this order and the first one holding the name decides, even if the
    // allocation there fails. m is only filled in by hasName; the allocation gets the name again.
    for (std::list<Memory> *list : {&cDataBanks, &cShareBanks, &cAccessBanks})
        if (hasName(*list, m, memName))
            return allocateRelAssigned(*list, memName, cStackScnName, cStackDesc.getSize(),
                                       false, error);
    error = "undefined DATABANK/SHAREBANK '" + memName + "' for STACK. ";
    return false;
}

// ---------------------------------------------------------------- images

std::string Linker::getInitImageName(const std::string &name)
{
    return name + "_i";
}

// Drops one suffix: .data_i gives .data and x_i_i gives x_i. The length test keeps a bare _i
// whole, as it would otherwise become an empty name. A name without the suffix comes back
// unchanged, which callers can use to tell the two apart.
std::string Linker::getInitRamName(const std::string &name)
{
    if (name.size() >= 3 && name.compare(name.size() - 2, 2, "_i") == 0)
        return name.substr(0, name.size() - 2);
    return name;
}

uint32_t Linker::getInitImageSize(uint32_t size) const
{
    // 12- and 14-bit program words hold one byte each.
    return cRomWidthBits % 8 == 0 ? size : 2 * size;
}

bool Linker::allocateInitSection(const std::string &imageName, std::string &error)
{
    const std::string ramName = getInitRamName(imageName);
    const std::string image = getInitImageName(ramName);
    auto sz = cScnSize.find(ramName);
    const uint32_t size = getInitImageSize(sz == cScnSize.end() ? 0 : sz->second);
    if (!allocateInCodePage(image, size,
                            "section '" + image +
                                "' can not have a 'RAM' memory attribute specified in the "
                                "linker command file.",
                            error))
        return false;
    // The image is entered as rom data, so initSectionCount, which counts initialised data alone,
    // does not take it for another table entry.
    cScnType[imageName] = Coff::romdata;
    return true;
}

// Without a directive the section may go to a code page of the allocator's choice; with one it
// must go to the load memory named there. A run memory is refused with the caller's text, since
// the wording differs between images and the table.
bool Linker::allocateInCodePage(const std::string &name, uint32_t size,
                                const std::string &ramRefusal, std::string &error)
{
    std::list<SectionDesc>::iterator desc;
    if (!hasName(cSectionDescs, desc, name))
        return allocateRelUnassigned(cCodePage, name, size, false, error);
    if (!desc->getRunMemory().empty()) {
        error = ramRefusal;
        return false;
    }
    return allocateRelAssigned(cCodePage, desc->getLoadMemory(), name, size, false, error);
}

// ---------------------------------------------------------------- table

bool Linker::isInitTableAssigned() const
{
    std::list<SectionDesc>::const_iterator desc;
    return hasName(cSectionDescs, desc, cInitScnName);
}

// One address above 0xFFFF in either memory widens all fields of all entries. The table's size and
// its contents both ask here, so they agree on the width.
bool Linker::wideInitEntries() const
{
    return getMaxROMAddr(static_cast<int32_t>(cProcessor)) > 0xFFFF ||
           getMaxRAMAddr(static_cast<int32_t>(cProcessor)) > 0xFFFF;
}

// Empty sections are left out, as buildInitTable does too. Both must follow the same rule, or the
// space reserved would not fit the entries written.
uint16_t Linker::initSectionCount() const
{
    uint16_t k = 0;
    for (const auto &t : cScnType) {
        auto sz = cScnSize.find(t.first);
        if (t.second == Coff::data && sz != cScnSize.end() && sz->second != 0)
            ++k;
    }
    return k;
}

// Two bytes of count plus three fields per section. Three sections take 2 + 6 * 3 = 20 bytes, or
// 40 with 14-bit words, and 2 + 12 * 3 = 38 with wide fields. With no sections the count still
// takes its room, unless the table is stripped.
uint32_t Linker::getInitTableSize() const
{
    const uint32_t k = initSectionCount();
    if (k == 0 && sectionTobeStripped(cInitScnName))
        return 0;
    return getInitImageSize(2 + (wideInitEntries() ? 12 : 6) * k);
}

// Only the size is needed here. The contents hold addresses of other sections, so buildInitTable
// fills them in after everything is placed.
bool Linker::allocateInitTable(std::string &error)
{
    // Stripping a table that has entries would lose the initial values.
    if (sectionTobeStripped(cInitScnName) && initSectionCount() > 0) {
        error = "Section " + cInitScnName + " may not be stripped because it is not empty";
        return false;
    }
    if (!allocateInCodePage(cInitScnName, getInitTableSize(),
                            "section '" + cInitScnName +
                                "' contains initialized rom data and can not have a 'RAM' "
                                "memory attribute specified in the linker command file.",
                            error))
        return false;
    // The lookup relies on the placement that has just succeeded; without it there would be no
    // memory to ask.
    cCinitSym.n_value = cScnMem[cInitScnName]->getAllocatedStart(cInitScnName);
    return true;
}

// ---------------------------------------------------------------- loading

bool Linker::loadSections(std::string &error)
{
    // Refuse, before anything is loaded, what the memory and the output
    // could not record: two parts of one section from modules of one name,
    // and parts whose rounding to whole locations moves one past the
    // section's length (each part starts at a whole location).
    std::map<std::string, std::set<std::string>> partsOf;
    std::map<std::string, uint64_t> startOf; // next part's start in bytes
    for (const Coff *c : cCoff)
        for (const auto &num : c->cScnNum) {
            const std::string &name = num.second;
            auto mem = cScnMem.find(name);
            LS_ASSERT(mem != cScnMem.end() && mem->second->isAllocated(name));
            // insert reports false when this module name was already seen for the section.
            if (!partsOf[name].insert(c->cName).second) {
                error = "section '" + name + "' has more than one part from modules named '" +
                        c->cName + "'.";
                return false;
            }
            // Overlay parts share one start and absolute parts bring their own address, so neither
            // moves a running start.
            if (cScnAbs[name] || cScnOverlay[name])
                continue;
            const uint64_t per = bytesPerLocation(mem->second->type());
            const uint64_t size = c->cScnHdr.at(name).s_size;
            uint64_t &start = startOf[name];
            auto length = cScnSize.find(name);
            // The check uses the part's true size and only the start is rounded. With two bytes
            // per location, 3 + 3 bytes fail because the second part runs from 4 to 7 in a section
            // of 6, while 2 + 3 bytes end exactly at 5. An odd last part therefore passes.
            if (length == cScnSize.end() || start + size > length->second) {
                error = "section '" + name + "' can not be loaded: its parts of odd size need " +
                        "more locations than the section's length.";
                return false;
            }
            // Rounds up to whole locations, so 3 bytes advance the start by 4 when a location
            // holds two. The 64-bit type keeps sums of 32-bit sizes from wrapping.
            start += (size + per - 1) / per * per;
        }

    // A second pass, so that a part refused above leaves no memory half loaded.
    for (const Coff *c : cCoff)
        for (const auto &num : c->cScnNum) {
            const std::string &name = num.second;
            const scnhdr &h = c->cScnHdr.at(name);
            Memory *m = cScnMem[name];
            // Every part of an absolute section keeps its own size, so an
            // overlay part smaller than the section is never read past.
            if (cScnAbs[name])
                m->loadAbsSection(c->cName, name, h.s_paddr, h.s_size);
            else
                m->loadSection(c->cName, name, h.s_size);
        }
    return true;
}

// ---------------------------------------------------------------- table contents

bool Linker::buildInitTable(std::string &)
{
    // The table is a 16-bit count followed, for each section, by the image's start, the RAM start
    // and the size, all little-endian. It must run after placement, because it reads the allocated
    // addresses.
    const bool wide = wideInitEntries();
    std::vector<uint8_t> entries;
    uint16_t count = 0;
    for (const auto &t : cScnType) {
        if (t.second != Coff::data)
            continue;
        const std::string &name = t.first;
        const std::string image = getInitImageName(name);
        auto dataMem = cScnMem.find(name);
        auto imageMem = cScnMem.find(image);
        // This comes before the test for size 0, so an empty data section must have been placed
        // too, along with its image.
        LS_ASSERT(dataMem != cScnMem.end() && imageMem != cScnMem.end());
        uint32_t fields[3] = {imageMem->second->getAllocatedStart(image),
                              dataMem->second->getAllocatedStart(name),
                              dataMem->second->getAllocatedSize(name)};
        // An empty section gets no entry, in step with initSectionCount.
        if (fields[2] == 0)
            continue;
        for (uint32_t f : fields) {
            uint8_t b[4];
            if (wide) {
                putLE32(b, f);
                entries.insert(entries.end(), b, b + 4);
            } else {
                // Nothing of an address is lost in the cast: narrow fields are used only when
                // neither memory reaches above 0xFFFF.
                putLE16(b, static_cast<uint16_t>(f));
                entries.insert(entries.end(), b, b + 2);
            }
        }
        ++count;
    }
    // The count is known only after the loop, so the head is made last and the entries are
    // appended to it. These are plain bytes: the doubling for 12- and 14-bit words is part of the
    // allocated size and not of this data, so an empty table is 2 bytes here but 4 in such a
    // memory.
    uint8_t head[2];
    putLE16(head, count);
    cInitTable = Data(2, head);
    cInitTable.append(Data(static_cast<uint32_t>(entries.size()), entries.data()));
    return true;
}
