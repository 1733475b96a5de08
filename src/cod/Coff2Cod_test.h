// Test helpers: object modules built in memory, devices of two families and
// temporary directories.
#ifndef COD_COFF2COD_TEST_H
#define COD_COFF2COD_TEST_H

#include "Coff.h"
#include "kdinst.h"
#include "kdproc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Returns the lowest matching id. Ids start at 1, which leaves 0 free to mean that no device
// belongs to the family.
inline int deviceOfFamily(int family)
{
    for (int id = 1; id <= KD_NUM_DEVICES; ++id)
        if (getInstSet(id) == family)
            return id;
    return 0;
}
inline int ruskDevice() { return deviceOfFamily(KD_FAMILY_RUSK); }
inline int mellDevice() { return deviceOfFamily(KD_FAMILY_MELL); }

inline std::string hexWord(uint16_t w)
{
    // Four hex digits and the terminating zero take five bytes, so no uint16_t value is cut.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", w);
    return buf;
}

// Rusk words: a one-word instruction, an invalid word, and a two-word
// instruction with a valid second word.
inline bool findRuskWords(uint16_t &one, uint16_t &illegal, uint16_t &two, uint16_t &second)
{
    bool haveOne = false, haveIllegal = false, haveTwo = false;
    // The counter is wider than a word: a uint16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        uint16_t word = uint16_t(w);
        if (!isOpcodeValid(word, KD_FAMILY_RUSK, 0)) {
            if (!haveIllegal)
                illegal = word, haveIllegal = true;
            continue;
        }
        unsigned char count = 0;
        disasm(0, word, 0, &count, KD_FAMILY_RUSK, 0);
        if (count == 1 && !haveOne)
            one = word, haveOne = true;
        for (uint16_t s : {0xF000, 0xF123, 0xFFFF}) {
            if (haveTwo)
                break;
            disasm(0, word, s, &count, KD_FAMILY_RUSK, 0);
            if (count == 2)
                two = word, second = s, haveTwo = true;
        }
        if (haveOne && haveIllegal && haveTwo)
            return true;
    }
    return false;
}

// An absolute object module assembled in memory.
struct ObjBuilder {
    Coff coff;
    // A COFF string table starts with its own four-byte length, so the first string lies at offset
    // 4.
    int nextStr = 4;

    ObjBuilder(int device, bool extended)
    {
        coff.cName = "prog.o";
        coff.cFileHdr.f_magic = COFF_MAGIC;
        coff.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
        coff.cFileHdr.f_flags = F_EXEC | (extended ? F_EXTENDED : 0);
        coff.cOptHdr.proc_type = getQelProcType(device);
    }

    // Returns the string's offset, reusing the entry of an equal string. Each new one advances the
    // offset by its length plus a terminating zero: an 11-character name at 4 puts the next at 16.
    int str(const std::string &s)
    {
        for (const auto &e : coff.cStrTab)
            if (e.second == s)
                return e.first;
        int at = nextStr;
        coff.cStrTab[at] = s;
        nextStr += int(s.size()) + 1;
        return at;
    }

    // Returns the section's number, counted from 1 as COFF does. Names must differ between calls,
    // because header and raw data are keyed by name.
    int section(const std::string &name, uint32_t flags, uint32_t paddr,
                const std::vector<uint8_t> &bytes)
    {
        int n = int(coff.cScnNum.size()) + 1;
        scnhdr h;
        // A COFF name field holds eight bytes; a longer name must be in the string table before
        // setName is handed that table.
        if (name.size() > 8)
            str(name);
        Coff::setName(h, coff.cStrTab, name);
        h.s_paddr = h.s_vaddr = paddr;
        h.s_flags = flags;
        h.s_size = uint32_t(bytes.size());
        coff.cScnHdr[name] = h;
        coff.cScnNum[n] = name;
        if (!bytes.empty())
            coff.cRawData[name] = Data(uint32_t(bytes.size()), bytes.data());
        return n;
    }

    // Returns the symbol's index. numaux is only recorded here: the caller must append that many
    // auxiliary slots right after, and cSymKind must grow in step with cSymTab.
    size_t symbol(const std::string &name, uint32_t value, int16_t scnum, int sclass,
                  uint8_t numaux = 0)
    {
        syment s;
        if (name.size() > 8)
            str(name);
        Coff::setName(s, coff.cStrTab, name);
        s.n_value = value;
        s.n_scnum = scnum;
        s.n_sclass = int8_t(sclass);
        s.n_numaux = numaux;
        coff.cSymTab.push_back(s);
        coff.cSymKind.push_back(AUX_NONE);
        return coff.cSymTab.size() - 1;
    }

    // A `.file` symbol with its file entry; returns the symbol's index.
    size_t file(const std::string &name, uint32_t incline, uint8_t flags)
    {
        // The index is taken before the auxiliary slot is added. On an empty table this returns 0,
        // the slot is 1 and the next symbol gets 2.
        size_t at = symbol(".file", 0, N_DEBUG, C_FILE, 1);
        aux_file a;
        a.x_offset = uint32_t(str(name));
        a.x_incline = incline;
        a.x_flags = flags;
        syment slot;
        setAux(slot, a);
        coff.cSymTab.push_back(slot);
        coff.cSymKind.push_back(AUX_FILE);
        return at;
    }

    void eof() { symbol(".eof", 0, N_DEBUG, C_EOF); }

    // Line-number entries (file symbol index, line, address) of a section.
    void lines(const std::string &section,
               const std::vector<std::tuple<size_t, uint16_t, uint32_t>> &entries)
    {
        for (const auto &e : entries) {
            coff_lineno l;
            l.l_srcndx = uint32_t(std::get<0>(e));
            l.l_lnno = std::get<1>(e);
            l.l_paddr = std::get<2>(e);
            coff.cLines[section].push_back(l);
        }
    }
};

// A file that can't be opened reads as an empty string, just like an empty one.
inline std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

inline std::string makeTempDir()
{
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/kv2cod_test_XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

inline void removeTree(const std::string &dir)
{
    // With an error code passed, a failed removal is ignored instead of thrown out of a test's
    // tear-down.
    std::error_code ec;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ec);
}

#endif
