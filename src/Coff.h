// One COFF object module in memory: headers, sections keyed by name with
// their raw data, relocation and line-number entries, the symbol table with
// the kind of every entry, and the string table. Read by Coff::make, checked
// by verify, laid out by preWrite and written by write.
#ifndef KV_COFF_H
#define KV_COFF_H

#include "CoffFile.h"
#include "Data.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

class Coff {
public:
    // Kind of a section, from the first kind bit set in s_flags; of a fixed
    // width, so that the words of the map file can be asked of any value.
    enum ScnType : int { none = 0, text = 1, data = 2, bss = 3, romdata = 4, actrec = 5 };

    // String-table offset (counting the 4-byte length word) to string.
    typedef std::map<int, std::string> StringTable;
    // String to the first offset that holds it, to find names in time
    // independent of the table's size.
    typedef std::unordered_map<std::string, int> StringIndex;

    Coff();
    Coff(const Coff &other);
    Coff &operator=(const Coff &other);
    ~Coff();

    // Reads one module from a file; null after reporting the error.
    static Coff *make(const std::string &fileName);
    // The same, null also for a module the reader complained of while it
    // read it (an error reported, the module made all the same): for the
    // programs that refuse such a module.
    static Coff *makeFlawless(const std::string &fileName);
    // Reads one module that starts at `offset` of an open file (an archive
    // member); every file pointer of the module is relative to that offset.
    static Coff *make(FILE *fp, uint32_t offset, const std::string &name);

    // Consistency check of indexes, section numbers and string offsets;
    // reports every fault and returns false when there was any.
    bool verify();
    // Whether no section has relocation entries left for the linker; when
    // one has, reports it as an error. An object whose relocations were
    // never applied holds code at the wrong addresses, so the converters
    // refuse it rather than convert it as it stands.
    bool isLinked() const;
    // Debug dump of the whole module.
    void print(std::ostream &out);
    // Removes a section's number, header, raw data, relocations and line
    // numbers; the other sections keep their numbers.
    void eraseSection(const std::string &name);

    // Name helpers. A name of more than 8 characters lives in the string
    // table; getName of a missing string and setName of a long name that is
    // not in the table are fatal errors.
    static bool needsString(const scnhdr &h);
    static bool needsString(const syment &s);
    static std::string getName(const scnhdr &h, const StringTable &strTab);
    static std::string getName(const syment &s, const StringTable &strTab);
    static std::string getName(const aux_file &a, const StringTable &strTab);
    static void setName(scnhdr &h, const StringTable &strTab, const std::string &name);
    static void setName(syment &s, const StringTable &strTab, const std::string &name);
    static void setName(scnhdr &h, const StringIndex &index, const std::string &name);
    static void setName(syment &s, const StringIndex &index, const std::string &name);

    // Section kinds and flags.
    static ScnType getScnType(const scnhdr &h);
    static bool isAbs(const scnhdr &h);
    static bool isShared(const scnhdr &h);
    static bool isOverlay(const scnhdr &h);
    static bool isAccess(const scnhdr &h);
    // Replaces s_flags: the attribute bits asked for plus the kind's bit
    // (never the overlay bit).
    static void setScnFlags(scnhdr &h, ScnType type, bool absolute, bool shared, bool access);

    // External definition (class 2, section above 0) / reference (class 2, section 0).
    static bool isExtDefinition(const syment &s);
    static bool isExtReference(const syment &s);

    // Byte length of the image that write emits.
    uint32_t size() const;
    // Recomputes counts, file pointers, time stamp and magic from the
    // contents, and the line-number pointers of function auxiliary entries.
    void preWrite();
    // Sets x_lnnoptr of every function auxiliary entry from the line numbers
    // of its section (called by preWrite).
    void fixupAuxFcns();
    // Whether the counts and file positions the headers hold are those of
    // the image that write emits, so that the image reads back as this
    // module: true after preWrite, and for a module read from an image in
    // write's order (every object of this toolchain). Otherwise `part` names
    // the first part the headers place elsewhere ("the raw data of section
    // '.code'"); such a module, written as it stands, would read back with
    // other contents.
    bool holdsImageLayout(std::string &part) const;
    // Emits the image at `offset` of an open stream; false after reporting
    // the first failure, or without writing anything for a module whose
    // headers do not describe its image (holdsImageLayout). Does not call
    // preWrite.
    bool write(FILE *fp, uint32_t offset);
    // Writes the image to the file named cName (completely or not at all).
    bool write();

    std::string cName;
    filehdr cFileHdr;
    opthdr cOptHdr;
    std::map<int, std::string> cScnNum;                  // section number (from 1) to name
    std::map<std::string, scnhdr> cScnHdr;               // name to header
    std::map<std::string, Data> cRawData;                // name to contents
    std::map<std::string, std::vector<reloc>> cRelocs;     // name to relocations, file order
    std::map<std::string, std::vector<coff_lineno>> cLines;  // name to line numbers, file order
    std::vector<syment> cSymTab;  // every symbol-table slot, auxiliary entries included
    std::vector<int> cSymKind;    // AUX_... kind of each slot of cSymTab
    StringTable cStrTab;
    // Whether activation-record sections carry their contents in the image.
    // A linked image's do; a compiler's object gives only their size, as
    // for uninitialised data (a reader holds such a section as zeros).
    bool cActRecContents = true;

private:
    void init(const Coff &other);
};

#endif
