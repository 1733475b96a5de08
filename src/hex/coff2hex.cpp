/*
 * Collects the program-memory bytes of a linked COFF module as byte ranges for the HEX writer.
 * transform walks the text and romdata sections, turns word addresses into byte addresses, keeps
 * what isValidAddr admits when ranges are given, and names the output through outputBaseName.
 */
#include "coff2hex.h"

#include "FileInfo.h"

#include <vector>

void AddrRange::print(std::ostream &out) const
{
    out << "AddrRange:  cStart=" << hexPrint(cStart, 4) << " cEnd=" << hexPrint(cEnd, 4) << "\n";
}

bool coff2hex::isSupportedRomWidth(uint32_t bits)
{
    return bits == 8 || bits == 12 || bits == 14 || bits == 16;
}

// The address counts program words. An empty list admits nothing, so transform treats "no ranges
// given" separately.
bool coff2hex::isValidAddr(uint32_t address, const std::list<AddrRange> &ranges)
{
    for (const AddrRange &r : ranges)
        if (r.contains(address))
            return true;
    return false;
}

std::string coff2hex::outputBaseName(const std::string &objectName)
{
    // The directory is kept as written, with the separator that ends it.
    FileInfo info(objectName);
    // Either kind of separator counts, whichever comes last.
    size_t sep = objectName.find_last_of("/\\");
    if (sep == std::string::npos)
        return info.basename();
    return objectName.substr(0, sep + 1) + info.basename();
}

// Returns a pointer to cHex, not a copy, and appends to its ranges without clearing them first.
Hex *coff2hex::transform(const Coff &module, const std::list<AddrRange> &ranges)
{
    if (!module.isLinked())
        return nullptr;
    uint32_t bits = module.cOptHdr.rom_width_bits;
    if (!isSupportedRomWidth(bits))
        return nullptr;
    uint32_t w = bytesPerWord(bits);
    bool found = false;
    for (const auto &entry : module.cScnHdr) {
        const scnhdr &h = entry.second;
        Coff::ScnType kind = Coff::getScnType(h);
        if (kind != Coff::text && kind != Coff::romdata)
            continue;
        Data bytes;
        auto raw = module.cRawData.find(entry.first);
        if (raw != module.cRawData.end())
            bytes = raw->second;
        // Complete the last program word.
        if (w != 1 && bytes.size() % 2 != 0)
            bytes.append(Data(1));
        // With two bytes per word, word address 0x100 becomes byte address 0x200.
        uint32_t base = w * h.s_paddr;
        if (ranges.empty()) {
            if (bytes.size() > 0)
                cHex.cRanges.push_back(HexRange(base, bytes));
            continue;
        }
        const uint8_t *p = bytes.bytes();
        uint32_t size = bytes.size();
        uint32_t i = 0;
        while (i < size) {
            // Dividing by w gives both bytes of a word the same address, so a run never splits a
            // word: bytes 0x202 and 0x203 both test word 0x101.
            if (!isValidAddr((base + i) / w, ranges)) {
                ++i;
                continue;
            }
            uint32_t runStart = i;
            while (i < size && isValidAddr((base + i) / w, ranges))
                ++i;
            cHex.cRanges.push_back(HexRange(base + runStart, Data(i - runStart, p + runStart)));
            found = true;
        }
    }
    cHex.cFileBaseName = outputBaseName(module.cName);
    // Ranges that match nothing give null, while a module without bytes and without ranges still
    // gives cHex.
    if (!ranges.empty() && !found)
        return nullptr;
    return &cHex;
}
