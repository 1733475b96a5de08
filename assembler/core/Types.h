// The assembler's common types: the lengths of its texts, the symbol kinds,
// the kinds of the block stack, and its version.
#ifndef KVASM_TYPES_H
#define KVASM_TYPES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvasm {

// Lengths of the assembler's texts.
constexpr size_t kLineMax = 200;      // source and expanded lines
constexpr size_t kNameMax = 32;       // symbol and macro names
constexpr size_t kCodPathMax = 62;    // source paths kept in the COD file

// Symbol kinds; also the COD symbol types.
enum SymbolKind : uint8_t {
    SYM_LABEL = 46,
    SYM_CONSTANT = 47,
    SYM_DEFINE_PARAMS = 62,
    SYM_MACRO = 63,
    SYM_DEFINE = 64,
    SYM_LOCAL = 137,
    SYM_UNDEFINED = 138,
    SYM_VARIABLE = 139,
    SYM_EXTERNAL = 140,
    SYM_GLOBAL = 141,
    SYM_SECTION = 142,
};

// Kinds of the block stack: what supplies the next source line.
enum BlockKind : uint8_t { BLOCK_INCLUDE = 0, BLOCK_MACRO = 1, BLOCK_WHILE = 2, BLOCK_IF = 3 };

// The version text and its banner form (" 5.1").
inline std::string VersionText() { return "5.1"; }
inline std::string VersionBanner() { return " " + VersionText(); }

}  // namespace kvasm

#endif
