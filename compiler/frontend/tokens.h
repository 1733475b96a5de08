// Token codes of the C scanner and the value record that every token (and
// every grammar symbol of the parser) carries.
#ifndef COMPILER_TOKENS_H
#define COMPILER_TOKENS_H

#include <cstdint>

// One word of a value record: an integer, a pointer or a string. The value
// word of a constant is its 32-bit pattern; read it as (uint32_t)i.
union hl_word_t {
    intptr_t i;
    void *p;
    char *s;
};

constexpr int HL_VALUE_WORDS = 35;

// The value of one token or grammar symbol. For a pragma token the whole
// record is the pragma record (pragma.h).
struct hl_value_t {
    hl_word_t w[HL_VALUE_WORDS];
};

// The parser's value of a grammar symbol: the first words of a token's
// value record, all that any symbol carries. The parser copies a value at
// every shift and three times at every reduction, so it stays small; a
// pragma token's whole record is kept on the heap and word 0 points to it.
struct parse_value_t {
    hl_word_t w[3];
};

// Token codes. Single characters (";" "{" "}" "," ":" "=" "(" ")" "[" "]"
// "." "&" "!" "~" "-" "+" "*" "/" "%" "<" ">" "^" "|" "?" "$") are their
// own character codes with word 0 = the character; the line end is 10, in
// the directive state only; 0 is the end of the input.
enum token_code_t : int {
    TOK_EOF = 0,
    TOK_NEWLINE = 10,

    INTEGER_CONSTANT = 257,  // word 0 constant type code 0-7, word 1 value
    FLOATING_CONSTANT = 258, // word 0 = 8, word 1 float bits
    IDENTIFIER = 259,        // word 0 name (heap copy)
    STRING_LITERAL = 260,    // word 0 text (heap, zero-terminated), word 1 length
    SIZEOF = 261,

    PTR_OP = 262,     // ->
    INC_OP = 263,     // ++
    DEC_OP = 264,     // --
    LEFT_OP = 265,    // <<
    RIGHT_OP = 266,   // >>
    LE_OP = 267,      // <=
    GE_OP = 268,      // >=
    EQ_OP = 269,      // ==
    NE_OP = 270,      // !=
    AND_OP = 271,     // &&
    OR_OP = 272,      // ||
    MUL_ASSIGN = 273, // *=
    DIV_ASSIGN = 274, // /=
    MOD_ASSIGN = 275, // %=
    ADD_ASSIGN = 276, // +=
    SUB_ASSIGN = 277, // -=
    LEFT_ASSIGN = 278,  // <<=
    RIGHT_ASSIGN = 279, // >>=
    AND_ASSIGN = 280, // &=
    XOR_ASSIGN = 281, // ^=
    OR_ASSIGN = 282,  // |=

    // Keywords: word 0 is a heap copy of the spelling.
    KW_TYPEDEF = 284,
    KW_EXTERN = 285,
    KW_STATIC = 286,
    KW_AUTO = 287,
    REGISTER = 288,
    CHAR = 289,
    SHORT = 290,
    INT = 291,
    LONG = 292,
    SIGNED = 293,
    UNSIGNED = 294,
    FLOAT = 295,
    DOUBLE = 296,
    CONST = 297,
    VOLATILE = 298,
    VOID = 299,
    STRUCT = 300,
    UNION = 301,
    ENUM = 302,
    ELLIPSIS = 303, // ...
    CASE = 304,
    DEFAULT = 305,
    IF = 306,
    SWITCH = 307,
    WHILE = 308,
    DO = 309,
    FOR = 310,
    GOTO = 311,
    CONTINUE = 312,
    BREAK = 313,
    RETURN = 314,
    ELSE = 315,
    KW_OVERLAY = 316,

    TYPEDEF_NAME = 700, // word 0 name (heap copy), word 1 the typedef's type-word list
    COLONCOLON = 701,   // ::

    NEAR = 806,
    FAR = 807,
    RAM = 808,
    ROM = 809,

    ASM_BEGIN = 900,    // _asm
    ASM_END = 901,      // _endasm
    ASM_MNEMONIC = 902, // word 0 text (heap), word 1 line, word 2 file name (heap)
    ASM_LABEL = 903,    // word 0 name without the colon (heap)

    PRAGMA = 1000, // the whole record is the pragma record

    BUILTIN_ENUM_LABEL = 2001,
    BUILTIN_ITTYPE = 2002,
};

#endif
