// One line-number entry of a code section as the listing keeps it: the
// section's name and the entry itself.
#ifndef COD_LSTLINE_H
#define COD_LSTLINE_H

#include "CoffFile.h"

#include <string>

class LstLine {
public:
    LstLine();
    LstLine(const std::string &section, const coff_lineno &line);
    LstLine(const LstLine &other);
    LstLine &operator=(const LstLine &other);

    // Equal when section names and addresses are; ordered by section name,
    // then by address.
    bool operator==(const LstLine &other) const;
    bool operator<(const LstLine &other) const;

    std::string cSection;
    coff_lineno cLine;

private:
    void init(const LstLine &other);
};

#endif
