// Small routines every module of the assembler uses: number texts in the
// listing's radixes, text scanning for statement fields and operands, number
// parsing per radix with its diagnostics, file opening with a uniform
// failure report, file-name splitting, and date and time texts. Positions
// are 0-based; "not found" is the text's length.
#ifndef KVASM_TOOLBOX_H
#define KVASM_TOOLBOX_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace kvasm {

class Diagnostics;

// Number to text (upper-case hexadecimal digits).
std::string HexByte(uint32_t b);
std::string HexWord(uint32_t w);
std::string HexLong(uint32_t v);
std::string DecimalText(int32_t v);
std::string OctalText(int32_t v);
// In the radix 0 decimal, 1 hexadecimal, 2 octal.
std::string RadixText(int32_t v, uint8_t radix);
std::string FillText(char c, int n);
// n right-aligned in a field of `width` characters.
std::string RightAligned(const std::string &s, size_t width);

// Text scanning.
std::string UpperCase(std::string s);
// Upper-cases s[0 .. n-1] except quoted strings.
std::string UpperCaseOutsideQuotes(std::string s, size_t n);
std::string TrimBlanks(const std::string &s);
std::string TrimTrailing(const std::string &s);
void SkipBlanks(const std::string &s, size_t &pos);
// From the quote at pos: position of the closing equal quote not preceded by
// a single backslash; s.size() when there is none.
size_t MatchQuote(const std::string &s, size_t pos);
// From "(" at pos: position of the matching ")"; s.size() when unbalanced.
size_t MatchParen(const std::string &s, size_t pos);
enum FieldMode { FIELD_PLAIN, FIELD_PARENS, FIELD_QUOTES };
// Skips blanks, takes the text up to the first delimiter (trimmed, cut to
// 200 characters); pos ends after the delimiter.
std::string NextField(const std::string &s, size_t &pos, const std::string &delimiters,
                      FieldMode mode = FIELD_PLAIN);
void SplitOperands(const std::string &s, std::string &first, size_t firstMax, std::string &rest,
                   size_t restMax);

bool IsSymbolStart(char c);
bool IsSymbolChar(char c);
// mode 1: a name being defined (refuses "LOW" too; the symbol table refuses
// the mnemonics and directives besides).
bool IsValidSymbolName(const std::string &name, int mode);
bool IsAssignmentOp(const std::string &op);
int OperatorPrecedence(const std::string &op);

// Digit strings (without prefix or suffix); a bad character reports error
// 107 and is skipped. Values wrap at 32 bits.
int32_t BinaryValue(Diagnostics &diag, const std::string &digits);
int32_t DecimalValue(Diagnostics &diag, const std::string &digits);
int32_t HexValue(Diagnostics &diag, const std::string &digits);
int32_t OctalValue(Diagnostics &diag, const std::string &digits);
int32_t EscapeChar(Diagnostics &diag, char c);

// Out of range masks v to the width of `high`.
int32_t NextPowerOfTwo(int32_t n);
bool InRangeOrMask(int32_t &v, int32_t low, int32_t high);
// "ON" or "OFF" (error 129 and true for anything else).
bool ParseOnOff(Diagnostics &diag, const std::string &text);

// The location counter runs from 0 to 0xFFFFFFFF. LocationOf gives the
// counter for an address of `unitBytes` bytes per unit; where it would pass
// the top of the 32-bit range, error 117 and 0.
constexpr uint64_t kLastLocation = 0xFFFFFFFF;
uint32_t LocationOf(Diagnostics &diag, int32_t address, uint32_t unitBytes);

// Files. On failure error 105 with the kind and the name; null result.
FILE *OpenTextFile(Diagnostics &diag, const std::string &name, const std::string &kind, bool rewrite);
FILE *OpenBinaryFile(Diagnostics &diag, const std::string &name, const std::string &kind, bool rewrite);
// True, with error 105 saying what stands there, when an output may not be
// written under `name`: a directory, a device or a pipe (which would wait
// for a reader) is refused by name and stays as it is.
bool OutputRefused(Diagnostics &diag, const std::string &name, const std::string &kind);
bool FileExists(const std::string &name);
// "CON" or "CON:": the console, never a file.
bool IsConsoleName(const std::string &name);
// Closes an output file; when anything written to it failed, the file is
// removed (an output is complete or absent) and the result is false.
bool CloseOutputFile(FILE *&file, const std::string &name);

// "/", "\" and ":" end a directory. Base name: the file name up to its last
// full stop; extension: from that full stop on (empty when none).
bool IsDirectorySeparator(char c);
void SplitFileName(const std::string &path, std::string &directory, std::string &base,
                   std::string &extension);
std::string FileNamePart(const std::string &path);   // after the last separator
bool HasNoExtension(const std::string &path);
std::string CurrentDirectory();   // ends with "/"

// The run's start-up time: the local calendar fields and the calendar time
// (seconds since 1970-01-01 00:00 UTC) they were taken from.
struct StartTime {
    int month, day, year, hour, minute, second;
    std::time_t stamp;
};
StartTime TakeStartTime();
std::string DateText(const StartTime &t);   // "ddmmmyy"
int TimeHHMM(const StartTime &t);           // hhnn as a decimal number

}  // namespace kvasm

#endif
