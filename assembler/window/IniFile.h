// A settings file of sections and "key=value" lines, shared with other
// programs: names of sections and keys compare without regard to case, and
// every line this program does not change (other sections, other keys,
// comments) is written back as it was read. Saving replaces the file as a
// whole through a temporary file beside it, so a reader never sees half a
// file.
#ifndef KVASM_INIFILE_H
#define KVASM_INIFILE_H

#include <string>
#include <vector>

namespace kvasm {

class IniFile {
public:
    // Reads the file; a missing or unreadable file gives an empty one.
    explicit IniFile(std::string path);

    // The value of key in section (blanks around it removed), or `fallback`
    // when the section or key is missing.
    std::string get(const std::string &section, const std::string &key,
                    const std::string &fallback = "") const;
    bool has(const std::string &section, const std::string &key) const;
    // Changes the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file.
    void set(const std::string &section, const std::string &key, const std::string &value);

    // Writes the file; false, with errno telling why, when it could not be
    // written (the old file is then left as it was).
    bool save() const;

    const std::string &path() const { return path_; }

private:
    // Index of the section header line, or npos.
    size_t findSection(const std::string &section) const;
    // Index of the key's line within the section starting after `header`.
    size_t findKey(size_t header, const std::string &key) const;
    size_t sectionEnd(size_t header) const;

    std::string path_;
    std::vector<std::string> lines_;
};

}  // namespace kvasm

#endif
