/*
 * Converts numbers and text, and writes output files so that a failed run does not leave a
 * half-written one under the target name. OutputFile works on a temporary file: open() creates it,
 * the caller writes through the returned FILE, and commit() renames it to the target, while
 * discard() or the destructor removes one that was not committed. removeOutputs() deletes outputs
 * but spares any that is also an input.
 */
#include "UtMisc.h"

#include "platform.h"

#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Maps digits and letters of either case to 0 to 35, then rejects what the base does not have: 'f'
// is 15 in base 16 but -1 in base 10.
int digitValue(char c, int base)
{
    int d;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'z')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        d = c - 'A' + 10;
    else
        return -1;
    return d < base ? d : -1;
}

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Reads digits up to the first character that is none and ignores the rest; without any digit the
// result is 0. A minus sign negates modulo 2^32, so "-1" gives 0xFFFFFFFF, and a number too large
// gives 0xFFFFFFFF with either sign.
uint32_t str2ul(const std::string &text)
{
    int base = 10;
    size_t i = 0;
    if (text.size() >= 3 && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    while (i < text.size() && isBlank(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Like the standard conversion, base 16 accepts its own "0x" prefix.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2], 16) >= 0)
        i += 2;
    uint64_t value = 0;
    bool any = false;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i], base);
        if (d < 0)
            break;
        any = true;
        // After an overflow the value is left alone, so the 64-bit arithmetic cannot wrap round to
        // a small number.
        if (!overflow) {
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            if (value > 0xFFFFFFFFull)
                overflow = true;
        }
    }
    if (!any)
        return 0;
    if (overflow)
        return 0xFFFFFFFFu;
    uint32_t v = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

// Empty pieces between separators are kept, a last empty one is not: "a,,b," gives "a", "" and
// "b", and an empty text gives an empty list.
std::list<std::string> split(const std::string &text, char separator)
{
    std::list<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            pieces.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        pieces.push_back(current);
    return pieces;
}

// Reads one token up to a blank; quotes are dropped and protect blanks between them, so a"b c"d
// gives ab cd. The result is false for an empty token, even a quoted one, and for a quote still
// open at the end of input.
bool extractToken(std::istream &in, std::string &token)
{
    token.clear();
    while (in.good()) {
        // Only looked at, so the token's first character is left for the loop below.
        int c = in.peek();
        if (c == std::char_traits<char>::eof() || !isBlank(c))
            break;
        in.get();
    }
    bool quoted = false;
    char c;
    while (in.get(c)) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && isBlank(static_cast<unsigned char>(c))) {
            break;
        } else {
            token += c;
        }
    }
    return !token.empty() && !quoted;
}

std::string hexPrint(uint32_t value, int bytes)
{
    static const uint32_t masks[] = {0xFFu, 0xFFFFu, 0xFFFFFFu, 0xFFFFFFFFu};
    if (bytes < 1 || bytes > 4)
        return "<NaN>";
    char buf[16];
    // The width given to printf is only a minimum, so the mask does the cutting: 0x1234 with 1
    // byte gives "0x34".
    std::snprintf(buf, sizeof buf, "0x%0*lx", bytes * 2,
                  static_cast<unsigned long>(value & masks[bytes - 1]));
    return buf;
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t swapBytes(uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) |
           (value >> 24);
}

std::string quote(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string unquote(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != '"')
            out += c;
    return out;
}

OutputFile::~OutputFile()
{
    discard();
}

FILE *OutputFile::open(const std::string &path)
{
    // Drops an uncommitted file of an earlier open(), so an object has at most one temporary file.
    discard();
    if (path.empty())
        return nullptr;
    cTarget = plat_native_path(path);
    if (plat_output_obstacle(cTarget))
        return nullptr;
    std::string dir = plat_dirname(cTarget);
    // The temporary file takes its directory from the target, because rename() does not work
    // across file systems.
    std::string pattern = dir + "." + plat_basename(cTarget) + ".XXXXXX";
    std::string buf = pattern;
    int fd = mkstemp(&buf[0]);
    if (fd < 0)
        return nullptr;
    // Give the new file the mode a plain create would give it.
    mode_t mask = umask(0);
    // umask() tells the old mask only by replacing it, so it is put back at once.
    umask(mask);
    // mkstemp() creates the file for its owner alone; with a mask of 022 this makes it 0644.
    fchmod(fd, 0666 & ~mask);
    cFile = fdopen(fd, "wb");
    if (!cFile) {
        ::close(fd);
        unlink(buf.c_str());
        return nullptr;
    }
    cTemp = buf;
    return cFile;
}

bool OutputFile::commit()
{
    if (!cFile)
        return false;
    bool ok = std::fflush(cFile) == 0 && !std::ferror(cFile);
    // fclose() stands first so that it runs even after a failed flush, and its own failure counts
    // too.
    ok = (std::fclose(cFile) == 0) && ok;
    cFile = nullptr;
    // rename() replaces an existing target in one step, so an earlier output stays whole until the
    // new one is complete.
    if (ok)
        ok = std::rename(cTemp.c_str(), cTarget.c_str()) == 0;
    if (!ok)
        unlink(cTemp.c_str());
    // Cleared on success and failure alike, so that a later discard() has nothing to unlink.
    cTemp.clear();
    return ok;
}

void OutputFile::discard()
{
    if (cFile) {
        std::fclose(cFile);
        cFile = nullptr;
    }
    if (!cTemp.empty()) {
        unlink(cTemp.c_str());
        cTemp.clear();
    }
}

std::string cannotWrite(const std::string &kind, const std::string &path)
{
    const std::string text = "Could not open " + kind + " file '" + path + "' for writing";
    const char *obstacle = plat_output_obstacle(plat_native_path(path));
    return obstacle ? text + ": it is " + obstacle + "." : text + ".";
}

void removeOutputs(const std::vector<std::string> &outputs, const std::string &input)
{
    removeOutputs(outputs, std::vector<std::string>{input});
}

void removeOutputs(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs)
{
    // Inputs are known by device and inode, not by name, so an output that reaches an input by
    // another path or a link is spared. All are looked up before the first removal; an input that
    // stat() cannot find protects nothing.
    std::vector<struct stat> kept;
    for (const std::string &input : inputs) {
        struct stat in;
        if (stat(plat_native_path(input).c_str(), &in) == 0)
            kept.push_back(in);
    }
    for (const std::string &name : outputs) {
        const std::string path = plat_native_path(name);
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            continue;
        bool isInput = false;
        for (const struct stat &in : kept)
            isInput = isInput || (st.st_dev == in.st_dev && st.st_ino == in.st_ino);
        if (!isInput)
            plat_remove_file(path);
    }
}
