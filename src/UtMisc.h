// Text helpers, little-endian field access and all-or-nothing output files
// shared by the object-file library and the programs around it.
#ifndef KV_UTMISC_H
#define KV_UTMISC_H

#include <cstdint>
#include <cstdio>
#include <istream>
#include <list>
#include <string>
#include <vector>

// Value of a decimal text, or of a hexadecimal one when the text has at
// least three characters and its second is 'x' or 'X' (the first two are
// then skipped). Leading blanks are skipped, a sign is accepted (minus
// negates modulo 2^32), reading stops at the first non-digit; no digits
// gives 0, overflow gives 0xFFFFFFFF.
uint32_t str2ul(const std::string &text);

// Pieces of `text` between separators. Every separator ends a piece, empty
// ones included; a last piece after the final separator is kept only when it
// is not empty.
std::list<std::string> split(const std::string &text, char separator);

// Reads the next blank-separated token; double quotes group blanks into the
// token and are not stored. True when something was stored and no quote was
// left open.
bool extractToken(std::istream &in, std::string &token);

// "0x" and the value masked to `bytes` bytes (1 to 4) in exactly 2*bytes
// lower-case hex digits; any other byte count gives "<NaN>".
std::string hexPrint(uint32_t value, int bytes);

// The value with its four bytes in reverse order.
uint32_t swapBytes(uint32_t value);

// The text with a double quote added at each end / with every double quote removed.
std::string quote(const std::string &text);
std::string unquote(const std::string &text);

// Little-endian fields in byte buffers.
inline uint16_t getLE16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getLE32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void putLE16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putLE32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// An output file that is written completely or not at all: open() creates a
// temporary file in the target's directory, commit() closes it and renames it
// over the target; anything else (a failed commit, destruction without
// commit) removes the temporary and leaves an existing target untouched. A
// target that is not a regular file (a directory, a device) is refused by
// open() and left as it is.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Returns the stream to write to, or null when no temporary could be made
    // or the target is no regular file.
    FILE *open(const std::string &path);
    FILE *stream() const { return cFile; }
    // Flushes, closes and renames; false (temporary removed) when any of it fails.
    bool commit();
    // Closes and removes the temporary.
    void discard();

private:
    FILE *cFile = nullptr;
    std::string cTarget;
    std::string cTemp;
};

// The message of an output that could not be opened: "Could not open KIND
// file 'PATH' for writing." or, when something that is no regular file stands
// at the path, the same ending in ": it is a directory." (or "...: it is not
// a regular file.").
std::string cannotWrite(const std::string &kind, const std::string &path);

// The clean-up of a failing run: removes every regular file named in
// `outputs` (for a symbolic link to one, the link; anything else stays), so
// that no file of an earlier run is left to look like this run's, but never
// the file `input` itself (an input named like one of the outputs).
void removeOutputs(const std::vector<std::string> &outputs, const std::string &input);
// The same for a run of several inputs: none of them is removed.
void removeOutputs(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs);

#endif
