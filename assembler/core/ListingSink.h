// What the rooms below the listing hand to it: a source line as it stands
// (the body of a WHILE loop that never ran), and a diagnostic's lines for
// the error file and for the listing. The listing implements it.
#ifndef KVASM_LISTINGSINK_H
#define KVASM_LISTINGSINK_H

#include <string>

namespace kvasm {

class ListingSink {
public:
    virtual ~ListingSink() = default;
    virtual void ListSourceLine(const std::string &source) = 0;
    virtual void WriteErrorLine(const std::string &line) = 0;
    virtual void ListDiagnostic(const std::string &text) = 0;
};

}  // namespace kvasm

#endif
