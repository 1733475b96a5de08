// Settings file reading, editing and atomic rewriting.
#include "IniFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace kvasm {

namespace {

// Keeps a settings file in memory as a list of lines and finds sections and keys by scanning that
// list anew on each call. Lookups go from the section header to the key line within it; a change
// replaces or inserts lines and reaches the disk only through save(). Line indexes are therefore
// good only until the next insertion. Names and values are trimmed of blanks, tabs and carriage
// returns before use, and a line of nothing else counts as empty.
std::string s_trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Folds only the letters a to z, so the result does not depend on the locale and other bytes must
// match exactly.
bool s_sameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The section name of a "[name]" line; false for any other line.
bool s_sectionName(const std::string &line, std::string &name)
{
    std::string t = s_trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // The first "]" ends the name and the text after it is ignored. For "[ab]" it is at index 3,
    // so the name is 2 characters from index 1.
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = s_trim(t.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; false for other lines (blank
// lines, comments, lines without "=").
bool s_keyValue(const std::string &line, std::string &key, std::string &value)
{
    std::string t = s_trim(line);
    if (t.empty() || t[0] == ';')
        return false;
    // Splits at the first "=", so a value may contain more of them: "a=b=c" gives key "a" and
    // value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = s_trim(t.substr(0, eq));
    value = s_trim(t.substr(eq + 1));
    return true;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(line);
    }
}

// The first header that matches wins; keys under a later section of the same name are not found.
size_t IniFile::findSection(const std::string &section) const
{
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (s_sectionName(lines_[i], name) && s_sameName(name, section))
            return i;
    return std::string::npos;
}

// The result is one past the section's last line, and equals lines_.size() for the last section.
size_t IniFile::sectionEnd(size_t header) const
{
    std::string name;
    size_t i = header + 1;
    while (i < lines_.size() && !s_sectionName(lines_[i], name))
        ++i;
    return i;
}

size_t IniFile::findKey(size_t header, const std::string &key) const
{
    std::string k, v;
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (s_keyValue(lines_[i], k, v) && s_sameName(k, key))
            return i;
    return std::string::npos;
}

// The fallback stands for a missing key only; a key with nothing after "=" gives an empty string.
std::string IniFile::get(const std::string &section, const std::string &key,
                         const std::string &fallback) const
{
    size_t header = findSection(section);
    if (header == std::string::npos)
        return fallback;
    size_t at = findKey(header, key);
    if (at == std::string::npos)
        return fallback;
    std::string k, v;
    s_keyValue(lines_[at], k, v);
    return v;
}

bool IniFile::has(const std::string &section, const std::string &key) const
{
    size_t header = findSection(section);
    // The header must be tested first: npos + 1 would wrap to 0 and search from the top of the
    // file.
    return header != std::string::npos && findKey(header, key) != std::string::npos;
}

void IniFile::set(const std::string &section, const std::string &key, const std::string &value)
{
    std::string line = key + "=" + value;
    size_t header = findSection(section);
    if (header == std::string::npos) {
        if (!lines_.empty() && !s_trim(lines_.back()).empty())
            lines_.push_back("");
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
        return;
    }
    size_t at = findKey(header, key);
    if (at != std::string::npos) {
        // The whole line is replaced, so the key takes the caller's spelling: "radix=3" becomes
        // "Radix=1".
        lines_[at] = line;
        return;
    }
    // After the section's last non-blank line, so a blank line that
    // separates it from the next section stays where it is.
    size_t end = sectionEnd(header);
    // Stops just below the header, so a section of blank lines only still gets its key inside it.
    while (end > header + 1 && s_trim(lines_[end - 1]).empty())
        --end;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), line);
}

bool IniFile::save() const
{
    // Being in the same directory keeps the rename within one file system, and the process number
    // keeps two running programs off each other's temporary.
    std::string temp = path_ + ".tmp" + std::to_string(static_cast<long>(getpid()));
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (const std::string &line : lines_)
        ok = ok && std::fprintf(f, "%s\n", line.c_str()) >= 0;
    // Flushing hands the buffered text to the system before fsync forces it to disk, and the
    // rename comes last. Each call stands left of "&&" so that it runs, and the file is closed,
    // even after a failed write.
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        // Removing the temporary may change errno, which the caller reads for the cause.
        int cause = errno;
        std::remove(temp.c_str());
        errno = cause;
        return false;
    }
    return true;
}

}  // namespace kvasm
