/*
 * Copies line-number entries and orders them by section name, then address; source index and line
 * number take no part, so entries for two lines at one address compare equal and neither sorts
 * before the other.
 */
#include "LstLine.h"

LstLine::LstLine() {}

LstLine::LstLine(const std::string &section, const coff_lineno &line)
    : cSection(section), cLine(line)
{
}

LstLine::LstLine(const LstLine &other) { init(other); }

LstLine &LstLine::operator=(const LstLine &other)
{
    if (this != &other)
        init(other);
    return *this;
}

void LstLine::init(const LstLine &other)
{
    cSection = other.cSection;
    cLine = other.cLine;
}

bool LstLine::operator==(const LstLine &other) const
{
    return cSection == other.cSection && cLine.l_paddr == other.cLine.l_paddr;
}

bool LstLine::operator<(const LstLine &other) const
{
    if (cSection != other.cSection)
        return cSection < other.cSection;
    return cLine.l_paddr < other.cLine.l_paddr;
}
