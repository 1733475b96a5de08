// Placement of sections into the memory regions of the linker command files:
// the four allocators and the fixed order in which every section is placed.
#include "Linker.h"

#include <algorithm>
#include <set>
#include <vector>

#include "UtMisc.h"

// Gives the list a section may be placed in, or null for an unknown name and for types without a
// list, such as activation records. Callers turn null into the "unknown section type" error.
std::list<Memory> *Linker::memoryList(const std::string &name)
{
    auto t = cScnType.find(name);
    if (t == cScnType.end())
        return nullptr;
    switch (t->second) {
    case Coff::text:
    case Coff::romdata:
        return &cCodePage;
    case Coff::data:
    case Coff::bss:
        // Shared is tested before access, so a section with both flags goes to the share banks.
        if (cScnShare[name])
            return &cShareBanks;
        if (cScnAccess[name])
            return &cAccessBanks;
        return &cDataBanks;
    default:
        return nullptr;
    }
}

// Picks which of the directive's two names applies: the load memory for code and ROM data, the run
// memory for everything else.
std::string Linker::directiveMemory(const std::string &name, const SectionDesc &desc) const
{
    auto t = cScnType.find(name);
    bool program = t != cScnType.end() && (t->second == Coff::text || t->second == Coff::romdata);
    return program ? desc.getLoadMemory() : desc.getRunMemory();
}

// Only code in 8-bit wide program memory needs an even start; ROM data there may start at an odd
// address. A code section in a page that begins at 0x101 therefore goes to 0x102.
uint16_t Linker::sectionAlignment(const std::string &name) const
{
    auto t = cScnType.find(name);
    return cRomWidthBits == 8 && t != cScnType.end() && t->second == Coff::text ? 2 : 1;
}

// The counterpart of sectionAlignment() for absolute code. Its address is fixed and cannot be
// rounded up, so an odd start such as 0x41 is an error.
static bool oddCodeStart(uint16_t romWidthBits, const std::map<std::string, Coff::ScnType> &types,
                         const std::string &name, uint32_t start)
{
    auto t = types.find(name);
    return romWidthBits == 8 && t != types.end() && t->second == Coff::text && (start & 1);
}

// Takes the first memory in list order that has the whole range free. Protection is not checked
// here: an absolute section may land in a protected memory without a directive.
bool Linker::allocateAbsUnassigned(std::list<Memory> &memories, const std::string &name,
                                   uint32_t start, uint32_t size, bool isOverlay,
                                   std::string &error)
{
    if (oddCodeStart(cRomWidthBits, cScnType, name, start)) {
        error = "Absolute code section '" + name + "' must start at a word-aligned address.";
        return false;
    }
    for (Memory &m : memories)
        if (m.canFit(start, size)) {
            m.allocateAbsSection(name, start, size, isOverlay);
            // Points at the list element itself. Adding memories to a std::list leaves it valid;
            // removing this one would not. The entry is made only on success, so a section that
            // failed has none.
            cScnMem[name] = &m;
            return true;
        }
    error = "section '" + name + "' can not fit the absolute section. Section '" + name +
            "' start=" + hexPrint(start, 4) + ", length=" + hexPrint(size, 4);
    return false;
}

// Looks for the name only in the list that suits the section's type, so a data bank named for a
// code section is reported as not defined.
bool Linker::allocateAbsAssigned(std::list<Memory> &memories, const std::string &memName,
                                 const std::string &name, uint32_t start, uint32_t size,
                                 bool isOverlay, std::string &error)
{
    if (oddCodeStart(cRomWidthBits, cScnType, name, start)) {
        error = "Absolute code section '" + name + "' must start at a word-aligned address.";
        return false;
    }
    std::list<Memory>::iterator m;
    if (!hasName(memories, m, memName)) {
        error = "section '" + name + "' has a memory '" + memName +
                "' which is not defined in the linker command file.";
        return false;
    }
    if (!m->canFit(start, size)) {
        error = "section '" + name + "' has a memory '" + memName +
                "' which can not fit the absolute section. Section '" + name +
                "' start=" + hexPrint(start, 4) + ", length=" + hexPrint(size, 4) + ".";
        return false;
    }
    m->allocateAbsSection(name, start, size, isOverlay);
    cScnMem[name] = &*m;
    return true;
}

// Best fit: the memory whose largest hole is smallest, yet still takes the section, wins. This
// keeps the big holes for big sections.
bool Linker::allocateRelUnassigned(std::list<Memory> &memories, const std::string &name,
                                   uint32_t size, bool isOverlay, std::string &error)
{
    // Candidates by largest hole ascending; equal holes keep the list order.
    std::vector<std::pair<Memory *, uint32_t>> candidates;
    // Protected memories are left out, so a relocatable section gets into one only through
    // allocateRelAssigned().
    for (Memory &m : memories)
        if (!m.isProtected() && m.largestHole() != 0)
            candidates.push_back(std::make_pair(&m, m.largestHole()));
    std::stable_sort(candidates.begin(), candidates.end(), memsize_less);
    const uint16_t alignment = sectionAlignment(name);
    // A hole that is long enough may still fail once the start is aligned: 4 bytes of aligned code
    // do not fit 0x101 to 0x104. The search then goes on to the next larger candidate.
    for (const auto &c : candidates)
        if (c.first->canFit(size, alignment)) {
            c.first->allocateSection(name, size, isOverlay, alignment);
            cScnMem[name] = c.first;
            return true;
        }
    error = "section '" + name + "' can not fit the section. Section '" + name +
            "' length=" + hexPrint(size, 4);
    return false;
}

// Uses the named memory or fails; there is no fallback to another one, even if that has room. A
// protected memory is accepted because the directive asks for it.
bool Linker::allocateRelAssigned(std::list<Memory> &memories, const std::string &memName,
                                 const std::string &name, uint32_t size, bool isOverlay,
                                 std::string &error)
{
    std::list<Memory>::iterator m;
    if (!hasName(memories, m, memName)) {
        error = "section '" + name + "' has a memory '" + memName +
                "' which is not defined in the linker command file.";
        return false;
    }
    const uint16_t alignment = sectionAlignment(name);
    if (!m->canFit(size, alignment)) {
        error = "section '" + name + "' has a memory '" + memName +
                "' which can not fit the section. Section '" + name +
                "' length=" + hexPrint(size, 4) + ".";
        return false;
    }
    m->allocateSection(name, size, isOverlay, alignment);
    cScnMem[name] = &*m;
    return true;
}

static std::string unknownType(const std::string &name)
{
    return "unknown section type for section '" + name + "'.";
}

// Runs the steps in a fixed order, from the least movable sections to the most flexible, and stops
// at the first failure with the reason in `error`. Nothing is rolled back: whatever was placed
// before stays in the memories and in cScnMem, which is what the partial map shows.
bool Linker::mapSections(std::string &error)
{
    // Scratch iterator that hasName() sets; it is meaningful only right after a call that found
    // the name.
    std::list<SectionDesc>::iterator desc;

    // 1. Absolute sections, in name order.
    for (const auto &abs : cScnAbs) {
        // The map holds relocatable sections too, with the value false.
        if (!abs.second)
            continue;
        const std::string &name = abs.first;
        std::list<Memory> *list = memoryList(name);
        if (!list) {
            error = unknownType(name);
            return false;
        }
        uint32_t start = cScnAbsStart[name];
        uint32_t size = cScnAbsSize[name];
        bool overlay = cScnOverlay[name];
        // The condition runs first and sets `desc`, which the assigned branch then reads.
        bool ok = hasName(cSectionDescs, desc, name)
                      ? allocateAbsAssigned(*list, directiveMemory(name, *desc), name, start,
                                            size, overlay, error)
                      : allocateAbsUnassigned(*list, name, start, size, overlay, error);
        if (!ok)
            return false;
    }

    // 2. Stack and initialised-data table whose memories are named.
    if (isStackAssigned() && !allocateStack(error))
        return false;
    if (isInitTableAssigned() && !allocateInitTable(error))
        return false;

    // 3. Images of every initialised-data section.
    std::set<std::string> images;
    // Absolute initialised sections count too: only their RAM address is fixed, and their image
    // still has to be placed. The names are needed before the directives are read, since a
    // directive may name an image.
    for (const auto &t : cScnType)
        if (t.second == Coff::data)
            images.insert(getInitImageName(t.first));

    // 4.-5. Sections and images that SECTION directives assign, in directive order.
    std::list<std::string> assigned;
    for (const SectionDesc &d : cSectionDescs) {
        auto abs = cScnAbs.find(d.getName());
        // Directives for absolute sections were used in step 1, and a name that matches neither a
        // relocatable section nor an image is passed over without an error.
        if ((abs != cScnAbs.end() && !abs->second) || images.count(d.getName()))
            assigned.push_back(d.getName());
    }
    // Places one relocatable section or image, into the memory its directive
    // names when `assign` is set.
    auto placeRelocatable = [&](const std::string &name, uint32_t size, bool assign) {
        // Images take this way in both passes; `size` and `assign` play no part for them.
        if (images.count(name))
            return allocateInitSection(name, error);
        // An activation record named in a directive ends here, because it has no memory list.
        std::list<Memory> *list = memoryList(name);
        if (!list) {
            error = unknownType(name);
            return false;
        }
        if (!assign)
            return allocateRelUnassigned(*list, name, size, cScnOverlay[name], error);
        // The result needs no check: `assign` is set only for names taken from cSectionDescs.
        hasName(cSectionDescs, desc, name);
        return allocateRelAssigned(*list, directiveMemory(name, *desc), name, size,
                                   cScnOverlay[name], error);
    };
    for (const std::string &name : assigned)
        if (!placeRelocatable(name, cScnSize[name], true))
            return false;

    // 6. Stack and table without a named memory.
    if (!isStackAssigned() && !allocateStack(error))
        return false;
    // Steps 2 and 6 test opposite conditions, so the table is handled in one of them and not in
    // both.
    if (!isInitTableAssigned() && !allocateInitTable(error))
        return false;

    // 7.-8. The remaining relocatable sections and images, largest first;
    // among equal sizes the one collected last goes first.
    ActRecSet bySize;
    for (const auto &abs : cScnAbs) {
        const std::string &name = abs.first;
        Coff::ScnType kind = cScnType[name];
        // Activation records wait for step 9, where they can share bytes.
        if (!abs.second && !hasName(cSectionDescs, desc, name) && kind != Coff::actrec)
            bySize.insert(std::make_pair(name, cScnSize[name]));
        const std::string image = getInitImageName(name);
        // Decided apart from the section itself: an image is collected here even when its section
        // is absolute or assigned, unless a directive names the image. If its size is not recorded
        // yet it counts as 0, which puts it behind every section of non-zero size.
        if (kind == Coff::data && !hasName(cSectionDescs, desc, image))
            bySize.insert(std::make_pair(image, cScnSize[image]));
    }
    for (auto it = bySize.rbegin(); it != bySize.rend(); ++it)
        if (!placeRelocatable(it->first, it->second, false))
            return false;

    // 9. Static activation records, in data banks only. They are placed for
    // the functions that own them: one that no function owns would have no
    // place (an absolute one was refused in step 1).
    for (const Coff *c : cCoff)
        for (const auto &num : c->cScnNum)
            if (cScnType[num.second] == Coff::actrec && !cScnFunction.count(num.second)) {
                // The walk goes through the files, not through cScnType, so that the message can
                // name the file.
                error = "activation-record section '" + num.second + "' in file '" + c->cName +
                        "' belongs to no function.";
                return false;
            }
    ActRecSet records;
    // Sizes are read by record name; allocateActUnassigned() starts from the largest.
    for (const auto &rec : cScnFunction)
        records.insert(std::make_pair(rec.first, cScnSize[rec.first]));
    return allocateActUnassigned(records, cDataBanks, error);
}
