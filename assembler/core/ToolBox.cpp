// Shared utilities of the assembler.
#include "ToolBox.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "Diagnostics.h"
#include "Types.h"
#include "platform.h"

namespace kvasm {

// Provides the text, number and file helpers of the assembler, none of which keeps state between
// calls. MatchQuote and MatchParen are the base of the scanners, letting NextField and
// UpperCaseOutsideQuotes step over quoted or bracketed text. The number parsers share one digit
// loop, and both open routines go through s_open, which checks an output name before touching the
// file. Errors are reported to the Diagnostics passed in and a fallback value is returned, so the
// caller can carry on.
static const char kHexDigits[] = "0123456789ABCDEF";

std::string HexByte(uint32_t b)
{
    return std::string{kHexDigits[(b >> 4) & 15], kHexDigits[b & 15]};
}

// HexByte uses just the low 8 bits, so the shifted value needs no mask: 0x12345 gives "23" and
// "45".
std::string HexWord(uint32_t w) { return HexByte(w >> 8) + HexByte(w); }

std::string HexLong(uint32_t v) { return HexWord(v >> 16) + HexWord(v); }

std::string DecimalText(int32_t v) { return std::to_string(v); }

// Five digits (bits 14-0) up to 0xFFFF, ten digits (bits 29-0) above.
std::string OctalText(int32_t v)
{
    // As an unsigned number a negative value is above 0xFFFF and takes ten digits: -1 gives
    // "7777777777".
    uint32_t u = static_cast<uint32_t>(v);
    int digits = u <= 0xFFFF ? 5 : 10;
    std::string s;
    for (int i = digits - 1; i >= 0; --i)
        s += static_cast<char>('0' + ((u >> (3 * i)) & 7));
    return s;
}

std::string RadixText(int32_t v, uint8_t radix)
{
    switch (radix) {
    case 1: return HexWord(static_cast<uint32_t>(v));
    case 2: return OctalText(v);
    default: return DecimalText(v);
    }
}

std::string FillText(char c, int n) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

std::string RightAligned(const std::string &s, size_t width)
{
    // Text wider than the field is returned whole, not cut.
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string UpperCase(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string UpperCaseOutsideQuotes(std::string s, size_t n)
{
    if (n > s.size())
        n = s.size();
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            // i lands on the closing quote and the loop steps past it. Without a closing quote it
            // becomes the text's length and the loop ends.
            i = MatchQuote(s, i);
            continue;
        }
        s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    }
    return s;
}

static bool s_isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && s_isBlankOrTab(s[b]))
        ++b;
    // The bound b stops the scan in text made up of blanks, so the length below cannot go negative
    // and the result is empty.
    while (e > b && s_isBlankOrTab(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string TrimTrailing(const std::string &s)
{
    size_t e = s.size();
    while (e > 0 && s_isBlankOrTab(s[e - 1]))
        --e;
    return s.substr(0, e);
}

void SkipBlanks(const std::string &s, size_t &pos)
{
    // Spaces alone are skipped here; a tab stops the scan, unlike in TrimBlanks.
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

size_t MatchQuote(const std::string &s, size_t pos)
{
    char q = s[pos];
    for (size_t i = pos + 1; i < s.size(); ++i) {
        if (s[i] != q)
            continue;
        // A quote escaped by one backslash does not end the string; after two
        // backslashes it does.
        bool escaped = s[i - 1] == '\\' && !(i >= pos + 3 && s[i - 2] == '\\');
        if (!escaped)
            return i;
    }
    return s.size();
}

size_t MatchParen(const std::string &s, size_t pos)
{
    int depth = 0;
    for (size_t i = pos; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            // Parentheses inside quotes do not count toward the depth.
            i = MatchQuote(s, i);
            if (i >= s.size())
                return s.size();
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // The depth returns to zero only if the scan began at an opening parenthesis, so pos
            // must stand on one.
            if (--depth == 0)
                return i;
        }
    }
    return s.size();
}

std::string NextField(const std::string &s, size_t &pos, const std::string &delimiters, FieldMode mode)
{
    SkipBlanks(s, pos);
    size_t start = pos;
    while (pos < s.size() && delimiters.find(s[pos]) == std::string::npos) {
        // A delimiter inside the parentheses or quotes does not end the field: the scan jumps to
        // the closing character, and the increment below moves past it.
        if (mode == FIELD_PARENS && s[pos] == '(')
            pos = MatchParen(s, pos);
        else if (mode == FIELD_QUOTES && (s[pos] == '"' || s[pos] == '\''))
            pos = MatchQuote(s, pos);
        if (pos < s.size())
            ++pos;
    }
    std::string field = TrimBlanks(s.substr(start, std::min(pos, s.size()) - start));
    if (field.size() > kLineMax)
        field.resize(kLineMax);
    // Ending at length + 1 tells the caller that no delimiter was found. "a," leaves pos at 2, its
    // length, so an empty field may follow; "a" leaves it at 2, one past its length.
    if (pos < s.size())
        ++pos;   // past the delimiter
    else
        pos = s.size() + 1;
    return field;
}

void SplitOperands(const std::string &s, std::string &first, size_t firstMax, std::string &rest,
                   size_t restMax)
{
    size_t pos = 0;
    first = NextField(s, pos, ",");
    if (first.size() > firstMax)
        first.resize(firstMax);
    // NextField may leave pos one past the length, where substr would throw.
    if (pos > s.size())
        pos = s.size();
    SkipBlanks(s, pos);
    rest = s.substr(pos);
    if (rest.size() > restMax)
        rest.resize(restMax);
}

bool IsSymbolStart(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    // The range 63 to 90 covers "?", "@" and the capital letters. Byte 255 is not accepted.
    return c == '#' || c == '.' || (c >= 63 && c <= 90) || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 128 && c <= 254);
}

bool IsSymbolChar(char c) { return IsSymbolStart(c) || (c >= '0' && c <= '9'); }

bool IsValidSymbolName(const std::string &name, int mode)
{
    // The name is cut before it is tested, so characters past kNameMax are not checked.
    // Upper-casing makes the reserved words match in either case.
    std::string n = UpperCase(name.substr(0, kNameMax));
    static const char *const kReserved[] = {
        "UPPER", "HIGH", "SCNSZ_LOW", "SCNSZ_HIGH", "SCNSZ_UPPER", "SCNEND_LOW", "SCNEND_HIGH",
        "SCNEND_UPPER", "SCNSTART_LOW", "SCNSTART_HIGH", "SCNSTART_UPPER", "PAGE", "BANK"};
    if (n.empty() || (mode == 1 && n == "LOW"))
        return false;
    for (const char *r : kReserved)
        if (n == r)
            return false;
    if (!IsSymbolStart(n[0]))
        return false;
    for (size_t i = 1; i < n.size(); ++i)
        if (!IsSymbolChar(n[i]))
            return false;
    return true;
}

bool IsAssignmentOp(const std::string &op)
{
    static const std::string kOps = " = += ++ -= -- *= /= %= &= |= ^= <<= >>= ";
    // The blanks on both sides force a whole-operator match; without them "<" would be found
    // inside "<<=".
    return !op.empty() && kOps.find(" " + op + " ") != std::string::npos;
}

int OperatorPrecedence(const std::string &op)
{
    static const char *const kGroups[] = {" || ", " && ", " ^ | ", " & ", " >= > < <= == != ",
                                          " << >> ", " + - ", " * / % "};
    std::string key = " " + op + " ";
    // The index of the group is the precedence, from 0 for "||" to 7 for "*"; -1 means the text is
    // no binary operator listed here.
    for (int p = 7; p >= 0; --p)
        if (std::strstr(kGroups[p], key.c_str()))
            return p;
    return -1;
}

static int32_t s_digitsValue(Diagnostics &diag, const std::string &digits, uint32_t base, const char *radixName)
{
    // Unsigned arithmetic makes the wrap at 32 bits well defined: hexadecimal 1FFFFFFFF ends as
    // 0xFFFFFFFF and is returned as -1.
    uint32_t v = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        if (d < 0 || static_cast<uint32_t>(d) >= base) {
            diag.ReportError(7, std::string(1, c) + radixName);
            // The bad character adds no digit position, so binary "1021" reports the 2 and yields
            // 5.
            continue;
        }
        v = v * base + static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(v);
}

int32_t BinaryValue(Diagnostics &diag, const std::string &digits)
{
    return s_digitsValue(diag, digits, 2, " in binary");
}
int32_t DecimalValue(Diagnostics &diag, const std::string &digits)
{
    return s_digitsValue(diag, digits, 10, " in decimal");
}
int32_t HexValue(Diagnostics &diag, const std::string &digits)
{
    return s_digitsValue(diag, digits, 16, " in hexidecimal");
}
int32_t OctalValue(Diagnostics &diag, const std::string &digits) { return s_digitsValue(diag, digits, 8, " in octal"); }

int32_t EscapeChar(Diagnostics &diag, char ch)
{
    // Upper and lower case escapes are equal, so n and N both give 10. The error text below uses
    // the character as it was written.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    switch (c) {
    case '"': case '\'': case '?': case '\\': return static_cast<unsigned char>(c);
    case '0': return 0;
    case 'A': return 7;
    case 'B': return 8;
    case 'F': return 12;
    case 'N': return 10;
    case 'R': return 13;
    case 'T': return 9;
    case 'V': return 11;
    default:
        diag.ReportError(7, std::string(1, ch));
        return 0;
    }
}

int32_t NextPowerOfTwo(int32_t n)
{
    // The result is a mask of ones at least as large as n, not a power of two: 100 gives 127, 128
    // gives 255, and anything up to 1 gives 1.
    uint32_t m = 1;
    while (static_cast<int64_t>(m) < n && m != 0xFFFFFFFFu)
        m = (m << 1) | 1;
    return static_cast<int32_t>(m);
}

bool InRangeOrMask(int32_t &v, int32_t low, int32_t high)
{
    if (low <= v && v <= high)
        return true;
    // With a range of 0 to 255 the value 300 is changed to 44 in the caller's variable, and false
    // tells the caller that it was altered.
    v = static_cast<int32_t>(static_cast<uint32_t>(v) & static_cast<uint32_t>(NextPowerOfTwo(high)));
    return false;
}

uint32_t LocationOf(Diagnostics &diag, int32_t address, uint32_t unitBytes)
{
    // The address is taken as unsigned and multiplied in 64 bits, so the overflow can be seen:
    // 0x80000000 with 2 bytes per unit gives 0x100000000, which is refused.
    uint64_t location = static_cast<uint64_t>(static_cast<uint32_t>(address)) * unitBytes;
    if (location > kLastLocation) {
        diag.ReportError(17, "");
        return 0;
    }
    return static_cast<uint32_t>(location);
}

bool ParseOnOff(Diagnostics &diag, const std::string &text)
{
    std::string t = UpperCase(TrimBlanks(text));
    if (t == "ON")
        return true;
    if (t == "OFF")
        return false;
    diag.ReportError(29, "\"ON\" or \"OFF\", got \"" + text + "\"");
    return true;
}

bool OutputRefused(Diagnostics &diag, const std::string &name, const std::string &kind)
{
    const char *obstacle = plat_output_obstacle(name);
    if (obstacle)
        diag.ReportError(5, kind + " \"" + name + "\" is " + obstacle);
    return obstacle != nullptr;
}

static FILE *s_open(Diagnostics &diag, const std::string &name, const std::string &kind, const char *mode)
{
    // This test must come before fopen, since opening with "w" would already empty an existing
    // file. Inputs are not tested.
    if (mode[0] == 'w' && OutputRefused(diag, name, kind))
        return nullptr;
    FILE *f = name.empty() ? nullptr : std::fopen(name.c_str(), mode);
    if (!f)
        diag.ReportError(5, kind + " \"" + name + "\"");
    return f;
}

FILE *OpenTextFile(Diagnostics &diag, const std::string &name, const std::string &kind, bool rewrite)
{
    return s_open(diag, name, kind, rewrite ? "w" : "r");
}

FILE *OpenBinaryFile(Diagnostics &diag, const std::string &name, const std::string &kind, bool rewrite)
{
    // The "+" lets an output be read back through the same handle, and "b" keeps its bytes
    // untranslated.
    return s_open(diag, name, kind, rewrite ? "w+b" : "rb");
}

bool CloseOutputFile(FILE *&file, const std::string &name)
{
    if (!file)
        return true;
    // Flushing first brings out write errors still hidden in the buffer.
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands before "&& ok" so that the handle is released even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    // The caller's handle is cleared, so a second call returns true without closing again.
    file = nullptr;
    if (!ok)
        plat_remove_file(name);
    return ok;
}

bool IsConsoleName(const std::string &name)
{
    std::string u = UpperCase(name);
    return u == "CON" || u == "CON:";
}

bool FileExists(const std::string &name)
{
    struct stat st;
    // A directory or device of that name does not count as a file.
    return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectorySeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

void SplitFileName(const std::string &path, std::string &directory, std::string &base, std::string &extension)
{
    size_t cut = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsDirectorySeparator(path[i]))
            cut = i + 1;
    directory = path.substr(0, cut);
    std::string file = path.substr(cut);
    // The search covers the file part only, so the full stop in "a.b/c" starts no extension. A
    // file named ".asm" has an empty base and the extension ".asm".
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        base = file;
        extension.clear();
    } else {
        base = file.substr(0, dot);
        extension = file.substr(dot);
    }
}

std::string FileNamePart(const std::string &path)
{
    size_t cut = 0;
    // The colon is no separator here, unlike in SplitFileName: "c:x.asm" is returned whole.
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\')
            cut = i + 1;
    return path.substr(cut);
}

bool HasNoExtension(const std::string &path)
{
    std::string d, b, e;
    // "prog." splits with the extension ".", so it counts as having one.
    SplitFileName(path, d, b, e);
    return e.empty() && (path.empty() || path.back() != '.');
}

std::string CurrentDirectory()
{
    std::string dir;
    char buf[4096];
    if (getcwd(buf, sizeof buf))
        dir = buf;
    // If getcwd fails, dir is empty and the result is "/".
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

StartTime TakeStartTime()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts months from 0 and years from 1900, hence the two additions.
    return StartTime{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, now};
}

std::string DateText(const StartTime &t)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[16];
    // Day 5, month 3 of 2024 gives "05Mar24".
    std::snprintf(buf, sizeof buf, "%02d%s%02d", t.day, kMonths[(t.month - 1) % 12], t.year % 100);
    return buf;
}

// Five past nine gives 905; a leading zero is left to whoever prints it.
int TimeHHMM(const StartTime &t) { return t.hour * 100 + t.minute; }

}  // namespace kvasm
