// Library files: archives of object modules with 280-byte member headers
// and an index of the external symbols the members define.
#ifndef KV_ARFILE_H
#define KV_ARFILE_H

#include "Coff.h"

#include <cstdint>
#include <list>
#include <map>
#include <ostream>
#include <string>

// Magic at the start of a library file.
constexpr char ARMAG[] = "!<arch>\n";
constexpr size_t SARMAG = 8;

// Member header: every field is text.
struct ar_hdr {
    static constexpr size_t SIZE = 280;
    char ar_name[256] = {};  // member name, "/", blanks
    char ar_date[12] = {};   // time stamp in decimal and "l", zero-filled
    char ar_size[10] = {};   // image length in decimal and "l", zero-filled
    char ar_fmag[2] = {};    // "`\n"

    void toBytes(uint8_t *out) const;
    static ar_hdr fromBytes(const uint8_t *in);
};

class Archive {
public:
    Archive();
    Archive(const Archive &other);
    Archive &operator=(const Archive &other);
    ~Archive();

    // Reads a library file; null after reporting the error. With
    // `reportIndex` false, members that define a name twice are not reported
    // (for a caller that checks the index again after changing the members).
    static Archive *make(const std::string &path, bool reportIndex = true);
    // Writes the library to cName, completely or not at all.
    bool write();
    // Rebuilds cIndex from the members; false when a symbol is defined twice
    // (each such definition reported, unless `report` is false).
    bool makeSymbols(bool report = true);
    bool hasExtDefinition(const std::string &symbol) const;
    // A copy of the member that defines `symbol` (the caller owns it), or null.
    Coff *getCoff(const std::string &symbol) const;
    void print(std::ostream &out);

    // Member-header fields.
    static void setName(ar_hdr &h, const std::string &name);
    static void setDate(ar_hdr &h, int32_t date);
    static void setSize(ar_hdr &h, uint32_t size);
    static void setMagic(ar_hdr &h);
    static std::string getName(const ar_hdr &h);
    static uint32_t getDate(const ar_hdr &h);
    static uint32_t getSize(const ar_hdr &h);

    std::string cName;                     // path of the library file
    std::list<Coff *> cMembers;            // member modules in file order, owned
    std::map<std::string, Coff *> cIndex;  // external symbol to defining member

private:
    void clear();
};

#endif
