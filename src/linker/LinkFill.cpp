// Fill of unused program memory: every hole of a CODEPAGE with a fill
// pattern becomes a code section ".fill_<n>" repeating the pattern.
#include "Linker.h"

#include <cassert>
#include <cstdlib>
#include <vector>

#include "UtError.h"
#include "UtMisc.h"

namespace {

// The 16-bit words of a fill text: groups of four hex digits after "0x",
// or the low 16 bits of a decimal number.
std::vector<uint16_t> fillWords(const std::string &fill, bool &isHex)
{
    std::vector<uint16_t> words;
    isHex = fill.size() >= 3 && (fill[1] == 'x' || fill[1] == 'X');
    if (!isHex) {
        words.push_back(static_cast<uint16_t>(std::strtoul(fill.c_str(), nullptr, 10)));
        return words;
    }
    assert(((fill.length() - 2) % 4) == 0);
    for (size_t i = 2; i + 4 <= fill.size(); i += 4)
        words.push_back(
            static_cast<uint16_t>(std::strtoul(fill.substr(i, 4).c_str(), nullptr, 16)));
    return words;
}

} // namespace

void Linker::buildOutputHoles()
{
    for (const Memory &m : cCodePage)
        m.fillHoles(&Linker::buildOutputHole, this);
}

void Linker::buildOutputHole(void *linker, const std::string &region, uint32_t first,
                             uint32_t last, const std::string &fill)
{
    static_cast<Linker *>(linker)->addFillSection(region, first, last, fill);
}

void Linker::addFillSection(const std::string &region, uint32_t first, uint32_t last,
                            const std::string &fill)
{
    ++cFillCount;
    const std::string name = ".fill_" + std::to_string(cFillCount);
    cOutput.cScnNum[static_cast<int>(cOutput.cScnNum.size()) + 1] = name;

    const uint64_t bytes = (static_cast<uint64_t>(last) - first + 1) * bytesPerLocation(rom);
    Data data(static_cast<uint32_t>(bytes));
    uint8_t *out = data.bytes();

    bool isHex = false;
    const std::vector<uint16_t> words = fillWords(fill, isHex);
    size_t next = 0; // index of the pattern word to write next
    uint64_t pos = 0;
    for (; pos + 2 <= bytes; pos += 2) {
        putLE16(out + pos, words[next]);
        next = (next + 1) % words.size();
    }
    if (pos < bytes)
        out[pos] = static_cast<uint8_t>(words[next]);
    // The hole is filled evenly only when it ends on the pattern's last word.
    if (pos < bytes || next != 0)
        Error::report(Error::warning, "Linker::buildOutputHole()",
                      "Fill pattern for memory '" + region +
                          "' doesn't divide evenly into\n"
                          "          unused program locations.  Last value was truncated.",
                      false);
    cOutput.cRawData[name] = data;

    addLongString(name);
    scnhdr &h = cOutput.cScnHdr[name];
    Coff::setName(h, cOutStrIndex, name);
    h.s_paddr = first;
    h.s_vaddr = 0;
    Coff::setScnFlags(h, Coff::text, false, false, false);
}
