// Converts one absolute object file into the COD model and writes its
// listing, whose rows also make the COD line records.
#ifndef COD_COFF2COD_H
#define COD_COFF2COD_H

#include "Cod.h"
#include "CoffFile.h"
#include "LstLine.h"
#include "UtMisc.h"

#include <ctime>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Coff;

class Coff2Cod : public Cod {
public:
    Coff2Cod();
    ~Coff2Cod();
    Coff2Cod(const Coff2Cod &) = delete;
    Coff2Cod &operator=(const Coff2Cod &) = delete;

    // Runs the whole conversion and, unless `noListing`, the listing.
    // Returns this model, or null when a step failed (reported). An object
    // with relocation entries left for the linker is refused.
    Cod *transform(Coff &coff, int pageLength, bool noListing);
    // The listing is written to a temporary file; this puts it in place
    // (true when there is none). Called once the COD file is written, so
    // that a failing run leaves neither file.
    bool commitListing();

    // Name of the COD file (the object file's directory and base name with
    // ".cod"), whole; the directory's Source field holds it cut to 63.
    const std::string &codFileName() const { return cCodName; }
    static std::string codFileNameFor(const std::string &objectName);
    // Name of the listing file beside it.
    static std::string listFileName(const std::string &objectName);

    // Conversion steps, in the order transform calls them.
    void createDirectory(Coff &coff);
    bool createRawDataAndMemoryMap(Coff &coff);
    bool createSourceFileInfo(Coff &coff);
    bool createSymbolTables(Coff &coff);

    // Listing.
    void buildLineMap(Coff &coff);
    bool createListFile(Coff &coff);
    void lstBanner(bool first);
    void doBanner();
    bool doNextFile(Coff &coff, unsigned long &cursor);
    bool getNextFileIndex(Coff &coff, unsigned long &cursor);
    bool getEofIndex(Coff &coff, unsigned long &cursor);
    bool hasInclude(Coff &coff, unsigned long cursor, unsigned long line);
    void updateListOn(Coff &coff, unsigned long cursor, unsigned long line);

    static const unsigned MAX_SOURCE_NAME = 62;

    // The file entry of the `.file` symbol at index i, when it has one.
    static bool fileEntry(const Coff &coff, size_t i, aux_file &aux);

private:
    struct Device {
        int family = 0;
        unsigned unitSize = 1;
        int extended = 0;
    };
    Device deviceOf(const Coff &coff) const;
    int symClass(const Coff &coff, size_t i) const;
    bool isListableFile(const Coff &coff, size_t i, aux_file *entry = nullptr) const;
    void addLine(size_t region, const LineInfo &record);
    void writeRow(const std::string &address, const std::string &value,
                  const std::string &disassembly, const std::string &source,
                  const std::string &file);
    void codeRows(Coff &coff, const Device &dev, const std::list<LstLine> &entries,
                  uint8_t fileNumber, unsigned long line, unsigned char &skip,
                  const std::string &source, const std::string &file);

    bool cListOn;
    int cPageLength;
    int cLineCount;
    OutputFile cListing;   // the listing's temporary until commitListing
    std::string cListingName;
    std::map<int, int> cFileNumber;
    std::map<uint32_t, std::map<uint32_t, std::list<LstLine>>> cLine;

    // While the listing is written, for the scans of the symbol table that
    // run once per source line: the class of each slot, the first `.file`
    // or `.eof` at or after each slot, and the `.list` and `.nolist`
    // symbols as (line, slot), sorted.
    std::vector<uint8_t> cSymClass;
    std::vector<size_t> cNextStop;
    std::vector<std::pair<uint32_t, size_t>> cListSwitches;
    std::string cCodName;
    bool cHaveBannerTime;
    std::time_t cBannerTime;
};

#endif
