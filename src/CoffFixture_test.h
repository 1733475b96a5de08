// Test helpers: sample modules built in memory, module comparison, and
// files in a scratch directory.
#ifndef KV_COFFFIXTURE_TEST_H
#define KV_COFFFIXTURE_TEST_H

#include "Coff.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

// A file that cannot be opened gives the same empty vector as a file with no bytes, so a caller
// cannot tell the two apart by the result.
inline std::vector<uint8_t> readFile(const std::string &path)
{
    std::vector<uint8_t> bytes;
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return bytes;
    // Held as int so that the byte 0xFF, returned as 255, stays distinct from EOF, which is
    // negative.
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(fp);
    return bytes;
}

// Opening with "wb" truncates, so an empty vector still leaves an empty file in place of any
// earlier contents. A path that cannot be opened is passed over silently.
inline void writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
    std::fclose(fp);
}

// A scratch directory removed with its files at the end of the test.
class ScratchDir {
public:
    ScratchDir()
    {
        // mkdtemp writes the generated name over the six X characters, so the template has to be a
        // writable array.
        char t[] = "/tmp/kvcoff_XXXXXX";
        cDir = mkdtemp(t) ? t : "/tmp";
    }
    ~ScratchDir()
    {
        DIR *d = opendir(cDir.c_str());
        if (d) {
            while (dirent *e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..")
                    unlink((cDir + "/" + n).c_str());
            }
            closedir(d);
        }
        // rmdir removes nothing but an empty directory, hence the files are unlinked first.
        rmdir(cDir.c_str());
    }
    // Joins the names without creating anything.
    std::string path(const std::string &name) const { return cDir + "/" + name; }
    const std::string &dir() const { return cDir; }

private:
    std::string cDir;
};

// The string table goes to setName along with the name, and c is const here, so sampleModule fills
// cStrTab before it makes its first symbol.
inline syment makeSym(const Coff &c, const std::string &name, int16_t scnum, int sclass,
                      uint32_t type, uint8_t numaux, uint32_t value = 0)
{
    syment s;
    Coff::setName(s, c.cStrTab, name);
    s.n_scnum = scnum;
    s.n_sclass = static_cast<int8_t>(sclass);
    s.n_type = type;
    s.n_numaux = numaux;
    s.n_value = value;
    return s;
}

// Ties the section together by name: the number maps to the name, and the name is the key of both
// header and raw data. Reusing a name would replace the earlier header. Empty contents get a
// header of size 0 but no raw-data entry.
inline void addSection(Coff &c, int number, const std::string &name, uint32_t flags,
                       const Data &raw)
{
    scnhdr h;
    Coff::setName(h, c.cStrTab, name);
    h.s_flags = flags;
    h.s_size = raw.size();
    c.cScnNum[number] = name;
    c.cScnHdr[name] = h;
    if (raw.size() > 0)
        c.cRawData[name] = raw;
}

// A relocatable module with a code section of long name, data, bss and an
// activation record, relocations, line numbers, a file symbol, a function
// with its auxiliary and call entries, and an external definition.
inline Coff sampleModule(const std::string &name, const std::string &extName = "_main")
{
    Coff c;
    c.cName = name;
    c.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    c.cFileHdr.f_flags = F_EXTENDED;
    c.cOptHdr.magic = 0x5678;
    c.cOptHdr.vstamp = 31000;
    c.cOptHdr.proc_type = 0x4520;
    c.cOptHdr.rom_width_bits = 8;
    c.cOptHdr.ram_width_bits = 8;
    // The keys are byte offsets, starting at 4 behind the table's size word. Each next key adds
    // the length and one terminator: 4 + 14 + 1 = 19, then 19 + 13 + 1 = 33. Changing a string
    // means moving the keys after it.
    c.cStrTab[4] = ".text_longname";   // 14 characters
    c.cStrTab[19] = "source_file.c";   // 13 characters
    // An external name of more than 8 characters does not fit inline and needs this entry; for a
    // shorter one a filler keeps the table at three strings.
    c.cStrTab[33] = extName.size() > 8 ? extName : "unused_padding";

    // The byte count is given because the literal contains zero bytes. The section numbers 1 to 4
    // are used again by the symbols below and by x_actscnum.
    addSection(c, 1, ".text_longname", STYP_TEXT, Data(6, "\x12\x00\x34\x00\x56\xEF"));
    addSection(c, 2, ".idata", STYP_DATA, Data(3, "abc"));
    addSection(c, 3, ".udata", STYP_BSS, Data(16));
    addSection(c, 4, ".a_main", STYP_ACTREC, Data(12));

    // cSymTab and cSymKind run in parallel, so every slot pushed needs its kind pushed too. The
    // resulting indices are 0 .file, 1 its auxiliary entry, 2 the function, 3 and 4 its auxiliary
    // and call entries, 5 counter and 6 _ext; relocations and lines refer to these numbers.
    c.cSymTab.push_back(makeSym(c, ".file", N_DEBUG, C_FILE, 0, 1));
    c.cSymKind.push_back(AUX_NONE);
    aux_file af;
    af.x_offset = 19;
    c.cSymTab.push_back(makeAux(af));
    c.cSymKind.push_back(AUX_FILE);
    // DT_FCN << 5 is 0x40, a function in the outermost derivation. The count of 2 must match the
    // two auxiliary slots that follow.
    c.cSymTab.push_back(makeSym(c, extName, 1, C_EXT, DT_FCN << 5, 2));
    c.cSymKind.push_back(AUX_NONE);
    aux_fcn fa;
    // Index 5 is the first entry after the function's own slots, and section 4 is its activation
    // record .a_main.
    fa.x_endndx = 5;
    fa.x_actscnum = 4;
    c.cSymTab.push_back(makeAux(fa));
    c.cSymKind.push_back(AUX_FCN);
    aux_fcn_calls call;
    call.x_calleendx = 0xFFFFFFFF;
    c.cSymTab.push_back(makeAux(call));
    c.cSymKind.push_back(AUX_FCN_CALLS);
    c.cSymTab.push_back(makeSym(c, "counter", 2, C_STAT, T_INT, 0, 1));
    c.cSymKind.push_back(AUX_NONE);
    c.cSymTab.push_back(makeSym(c, "_ext", 0, C_EXT, T_INT, 0));
    c.cSymKind.push_back(AUX_NONE);

    reloc r;
    r.r_vaddr = 2;
    // The first relocation refers to counter, defined in section 2, and the second to _ext, which
    // has section number 0 and is undefined, so both cases are present.
    r.r_symndx = 5;
    r.r_offset = -1;
    r.r_type = 4;
    c.cRelocs[".text_longname"].push_back(r);
    r.r_vaddr = 4;
    r.r_symndx = 6;
    r.r_offset = 2;
    r.r_type = 1;
    c.cRelocs[".text_longname"].push_back(r);
    for (uint16_t k = 0; k < 4; ++k) {
        coff_lineno l;
        l.l_srcndx = 0;
        l.l_lnno = static_cast<uint16_t>(10 + k);
        l.l_paddr = 2u * k;
        l.l_flags = k == 3 ? LINENO_HASFCN : 0;
        l.l_fcnndx = 2;
        c.cLines[".text_longname"].push_back(l);
    }
    return c;
}

// Comparing images takes in every field of the record, including r_offset and l_flags, which the
// operators == of reloc and coff_lineno leave out, and avoids any padding of the host structures.
template <class R> std::vector<uint8_t> recordBytes(const R &r)
{
    std::vector<uint8_t> b(R::SIZE);
    r.toBytes(b.data());
    return b;
}

// Empty string when both modules hold the same contents, else what differs.
inline std::string moduleDifference(const Coff &a, const Coff &b)
{
    if (a.cName != b.cName)
        return "name";
    if (recordBytes(a.cFileHdr) != recordBytes(b.cFileHdr))
        return "file header";
    if (recordBytes(a.cOptHdr) != recordBytes(b.cOptHdr))
        return "optional header";
    if (a.cScnNum != b.cScnNum)
        return "section numbers";
    // With equal counts, finding each key of a in b is enough to show that both have the same
    // sections.
    if (a.cScnHdr.size() != b.cScnHdr.size())
        return "section header count";
    for (const auto &h : a.cScnHdr) {
        auto o = b.cScnHdr.find(h.first);
        if (o == b.cScnHdr.end() || recordBytes(h.second) != recordBytes(o->second))
            return "section header " + h.first;
    }
    if (a.cRawData != b.cRawData)
        return "raw data";
    auto relocsEqual = [](const std::vector<reloc> &x, const std::vector<reloc> &y) {
        if (x.size() != y.size())
            return false;
        // The second iterator advances in step with the loop, which relies on the sizes having
        // been compared first.
        auto i = y.begin();
        for (const reloc &r : x)
            if (recordBytes(r) != recordBytes(*i++))
                return false;
        return true;
    };
    if (a.cRelocs.size() != b.cRelocs.size())
        return "relocation sections";
    for (const auto &r : a.cRelocs) {
        auto o = b.cRelocs.find(r.first);
        if (o == b.cRelocs.end() || !relocsEqual(r.second, o->second))
            return "relocations " + r.first;
    }
    if (a.cLines.size() != b.cLines.size())
        return "line sections";
    for (const auto &l : a.cLines) {
        auto o = b.cLines.find(l.first);
        if (o == b.cLines.end() || l.second.size() != o->second.size())
            return "lines " + l.first;
        auto i = o->second.begin();
        for (const coff_lineno &x : l.second)
            if (recordBytes(x) != recordBytes(*i++))
                return "lines " + l.first;
    }
    if (a.cSymTab.size() != b.cSymTab.size())
        return "symbol count";
    for (size_t i = 0; i < a.cSymTab.size(); ++i)
        if (recordBytes(a.cSymTab[i]) != recordBytes(b.cSymTab[i]))
            return "symbol " + std::to_string(i);
    // The kinds are compared apart from the slots, since a slot's 20 bytes do not record which
    // auxiliary view applies.
    if (a.cSymKind != b.cSymKind)
        return "symbol kinds";
    if (a.cStrTab != b.cStrTab)
        return "string table";
    return "";
}

#endif
