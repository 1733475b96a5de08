// Merging the attributes of like-named sections of all inputs, and checking
// the SECTION directives against the merged kinds.
#include "Linker.h"

// The first part of a name records size, kind and flags, and later parts are compared with that
// record. Ordinary parts add up, so 10 and 6 bytes give 16; overlay parts share one place, so 10,
// 6 and 12 bytes give 12. The first mismatch ends the merge and leaves the maps partly filled, so
// they are of use only after success.
bool Linker::buildSectionAttribs(std::string &error)
{
    for (const Coff *c : cCoff) {
        for (const auto &num : c->cScnNum) {
            const std::string &n = num.second;
            auto hit = c->cScnHdr.find(n);
            if (hit == c->cScnHdr.end())
                continue;
            const scnhdr &h = hit->second;
            // An entry in cScnSize marks a name as already seen. It is written for a first part of
            // size 0 too.
            auto size = cScnSize.find(n);
            if (size == cScnSize.end()) {
                Coff::ScnType k = Coff::getScnType(h);
                if (k == Coff::none) {
                    error = "unknown section type for '" + n + "' in file '" + c->cName + "'.";
                    return false;
                }
                cScnSize[n] = h.s_size;
                cScnType[n] = k;
                cScnAbs[n] = Coff::isAbs(h);
                cScnShare[n] = Coff::isShared(h);
                cScnAccess[n] = Coff::isAccess(h);
                // Start and size are recorded for absolute sections alone, so the presence of a
                // key in these two maps also tells that the section is absolute.
                if (Coff::isAbs(h)) {
                    cScnAbsStart[n] = h.s_paddr;
                    cScnAbsSize[n] = h.s_size;
                }
                cScnOverlay[n] = Coff::isOverlay(h);
                continue;
            }

            const bool overlay = cScnOverlay[n];
            // This comparison comes first because the flag decides below whether sizes are added
            // or the largest is kept.
            if (Coff::isOverlay(h) != overlay) {
                error = "section overlay types for '" + n + "' do not match across input files.";
                return false;
            }
            if (!overlay) {
                size->second += h.s_size;
            } else {
                if (h.s_size > size->second)
                    size->second = h.s_size;
                if (Coff::isAbs(h) != cScnAbs[n]) {
                    error = "section absolute types for '" + n +
                            "' do not match across input files.";
                    return false;
                }
                if (Coff::isAbs(h)) {
                    // Absolute overlay parts must share one start address. Parts of 4 and 8 bytes
                    // at 0x20 merge into 8 bytes at 0x20, while 0x20 and 0x22 are refused.
                    if (h.s_paddr != cScnAbsStart[n]) {
                        error = "starting addresses for absolute overlay section '" + n +
                                "' do not match across all input files.";
                        return false;
                    }
                    cScnAbsSize[n] = size->second;
                }
            }
            if (Coff::getScnType(h) != cScnType[n]) {
                error = "section types for '" + n + "' do not match across input files.";
                return false;
            }
            if (Coff::isShared(h) != cScnShare[n]) {
                error = "section share types for '" + n + "' do not match across input files.";
                return false;
            }
            if (Coff::isAccess(h) != cScnAccess[n]) {
                error = "section access types for '" + n + "' do not match across input files.";
                return false;
            }
            // One absolute part on either side is enough to refuse, whichever module comes first.
            // The test stands last, so a mismatch of kind, share or access is reported in its
            // place.
            if (!overlay && (Coff::isAbs(h) || cScnAbs[n])) {
                error = "section '" + n +
                        "' type is non-overlay and absolute but occurs in more than one input "
                        "file.";
                return false;
            }
        }
    }
    // This has to wait for the whole merge: a name such as .data_i is refused only if .data is
    // initialised data, and .data may come from a later module than .data_i.
    return refuseLinkerSectionNames(error);
}

// The answer depends on the link: the stack's name is taken only when a stack is described, an
// image name only when its RAM section is initialised data, and a fill name only when some code
// page has a fill.
bool Linker::isLinkerSectionName(const std::string &name) const
{
    if (name == cInitScnName || (cHasStackDesc && name == cStackScnName))
        return true;
    const std::string ram = getInitRamName(name);
    auto t = cScnType.find(ram);
    // getInitRamName returns a name without the suffix unchanged. Without the first comparison
    // each initialised data section would match itself and be refused.
    if (ram != name && t != cScnType.end() && t->second == Coff::data)
        return true;
    const std::string fill = ".fill_";
    // At least one digit must follow the prefix, and nothing but digits: .fill_12 can be a linker
    // name, .fill_ and .fill_1a can not.
    if (name.compare(0, fill.size(), fill) != 0 || name.size() == fill.size() ||
        name.find_first_not_of("0123456789", fill.size()) != std::string::npos)
        return false;
    for (const Memory &m : cCodePage)
        if (m.hasFill())
            return true;
    return false;
}

bool Linker::refuseLinkerSectionNames(std::string &error)
{
    // Placement, loading and the output know these names as the linker's
    // own sections: an input's part under one of them would be placed twice.
    for (const Coff *c : cCoff)
        for (const auto &num : c->cScnNum)
            if (isLinkerSectionName(num.second)) {
                error = "section '" + num.second + "' in file '" + c->cName +
                        "' has the name of a section that the linker makes.";
                return false;
            }
    return true;
}

// A load memory counts as ROM and a run memory as RAM. Code and rom data may not name a RAM, data
// and bss may not name a ROM, and kinds without a case below, such as actrec, may name both. It
// reads cScnType, so it must follow the merge.
bool Linker::verifySectionDesc(std::string &error)
{
    for (const SectionDesc &d : cSectionDescs) {
        const std::string n = d.getName();
        auto t = cScnType.find(n);
        // A directive for a section that no input has is not an error.
        if (t == cScnType.end())
            continue;
        const bool rom = !d.getLoadMemory().empty();
        const bool ram = !d.getRunMemory().empty();
        // A null pointer here means that the directive is accepted; the cases set both strings
        // together.
        const char *what = nullptr;
        const char *attribute = nullptr;
        switch (t->second) {
        case Coff::text:
            if (ram)
                what = "code", attribute = "RAM";
            break;
        case Coff::data:
            if (rom)
                what = "initialized data", attribute = "ROM";
            break;
        case Coff::bss:
            if (rom)
                what = "uninitialized data", attribute = "ROM";
            break;
        case Coff::romdata:
            if (ram)
                what = "initialized rom data", attribute = "RAM";
            break;
        default:
            break;
        }
        if (what) {
            error = "section '" + n + "' contains " + what + " and can not have a '" + attribute +
                    "' memory attribute specified in the linker command file.";
            return false;
        }
    }
    return true;
}
