// The listing and the error file. The listing is a paged text file written
// in pass 2: source lines with their location and object code, diagnostics,
// and the final symbol table, memory map and summary; every physical line
// gets a listing-line record in the COD file. The error file holds one line
// per diagnostic.
#ifndef KVASM_LISTER_H
#define KVASM_LISTER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "Directiv.h"
#include "ListingSink.h"
#include "RunContext.h"

namespace kvasm {

class CodFile;
class Evaluator;
class Macros;
class ObjectSymbols;

// Listing state.
struct ListingState {
    std::string fileName;
    FILE *file = nullptr;
    bool toFile = true;
    bool on = true;
    int linesPerPage = 60;
    int32_t linesOnPage = 0;
    int32_t columns = 132;
    bool wrap = true;
    int32_t pageNumber = 0;
    std::string title, subtitle;
    std::string heading1 = "LOC  OBJECT CODE     LINE SOURCE TEXT";
    std::string heading2 = "  VALUE";
    bool memoryMapOn = true;
    bool symbolTableOn = true;
};

class Lister : public ListingSink {
public:
    Lister(RunContext &ctx, CodFile &cod, const Macros &macros, Evaluator &eval, ObjectSymbols &objectSymbols)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), cod_(cod), macros_(macros),
          eval_(eval), objectSymbols_(objectSymbols)
    {
    }
    ~Lister();
    Lister(const Lister &) = delete;
    Lister &operator=(const Lister &) = delete;

    ListingState &Listing() { return listing_; }

    void OpenErrorFile(const std::string &name);
    bool CloseErrorFile();   // false when writing it failed
    void WriteErrorLine(const std::string &line) override;

    void OpenListFile(const std::string &name);
    bool CloseListFile();    // false when writing it failed
    void ListLine(const std::string &text);
    void ListBlankLine();
    // A diagnostic's line, recorded as one.
    void ListDiagnostic(const std::string &text) override;
    void WriteListRaw(const std::string &text);
    bool StartPageIfNeeded(int n);
    void SetColumnHeadings(const std::string &line1, const std::string &line2);
    void ListSourceLine(const std::string &source) override;
    void ListMemoryMap();
    void ListSummary();

    // The listing directives.
    void Expand(const DirectiveCall &c);
    void Noexpand(const DirectiveCall &c);
    void Nolist(const DirectiveCall &c);
    void Page(const DirectiveCall &c);
    void Space(const DirectiveCall &c);
    void Title(const DirectiveCall &c);
    void Subtitle(const DirectiveCall &c);

private:
    bool listingActive() const;
    void writeListLine(const std::string &text);

    Diagnostics &diag_;
    Options &options_;
    RunState &run_;
    const Device &device_;
    CodFile &cod_;
    const Macros &macros_;
    Evaluator &eval_;
    ObjectSymbols &objectSymbols_;
    ListingState listing_;
    std::string errorFileName_;
    FILE *errorFile_ = nullptr;
};

}  // namespace kvasm

#endif
