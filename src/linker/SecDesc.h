// A SECTION directive of a linker command file, and the name lookup that the
// linker uses on its lists of section directives and of memory regions.
#ifndef LINKER_SECDESC_H
#define LINKER_SECDESC_H

#include <string>

class SectionDesc {
public:
    SectionDesc(const std::string &name, const std::string &loadMemory,
                const std::string &runMemory);
    SectionDesc(const SectionDesc &other) = default;
    SectionDesc &operator=(const SectionDesc &other) = default;

    std::string getName() const { return cName; }
    std::string getLoadMemory() const { return cLoadMemory; }
    std::string getRunMemory() const { return cRunMemory; }

    // Directives are equal when they name the same section.
    bool operator==(const SectionDesc &other) const { return cName == other.cName; }

private:
    std::string cName;
    std::string cLoadMemory; // CODEPAGE of ROM=, empty when none
    std::string cRunMemory;  // data region of RAM=, empty when none
};

// Points `it` at the first element of `list` whose getName() equals `name`
// and returns true; returns false with `it` at the end when there is none.
template <class List, class Iterator>
bool hasName(List &list, Iterator &it, const std::string &name)
{
    for (it = list.begin(); it != list.end(); ++it)
        if (it->getName() == name)
            return true;
    return false;
}

#endif
