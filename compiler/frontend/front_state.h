// The frontend layer's state of one compilation: one record, made with the
// unit (unit_t::front) and reached only through the layer's functions. It
// holds one part per room: the scanner's input and position, the look-ahead
// of the directive lines, the typedef scopes of the declarations and the
// allocation of the syntax tree. The tree itself, once parsed, is the
// unit's (unit_t::tree).
#ifndef COMPILER_FRONT_STATE_H
#define COMPILER_FRONT_STATE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tokens.h"
#include "util.h"

struct unit_t;
struct typedef_scope_t;
struct decl_kept_scope_t;

// The scanner (scan.cpp): the whole input, read at the first token, and
// where the scan stands in it. The parser's look-up of typedef names and
// the table of the files named by line markers are here too, since the
// scanner asks the one and fills the other.
struct scan_state_t {
    FILE *in = nullptr;     // the input, set by yyrestart
    std::string input;      // its whole text, once loaded
    bool loaded = false;    // `input` holds the contents of `in`
    size_t pos = 0;         // start of the next match
    bool bol = true;        // the previous match ended with a line end
    bool directive = false; // inside a "#pragma" or "#line" line
    // Line ends of the directive line being read, counted into the
    // position when the directive is done, so that its diagnostics name
    // the directive's own line.
    long directive_line_ends = 0;
    bool in_asm = false;    // between "_asm" and "_endasm"
    std::string text;       // the text of the token just scanned
    // The type-word list of the typedef visible under a name, or null;
    // while the hook is null no name is a typedef name.
    void *(*lookup_typedef)(unit_t &u, const char *name) = nullptr;
    // Full paths of the files named by line markers (records hold one
    // char *), so that each goes to the unit's dependent files once.
    hash_table_t *dependent_file_hash = nullptr;
};

// The directive lines (pragma.cpp): the current token of a directive line
// and its value, read through the scanner.
struct pragma_state_t {
    int lookahead = -1; // -1 when none has been read
    hl_value_t value{};
};

// The declarations' typedef scopes (decl.cpp).
struct decl_scopes_t {
    typedef_scope_t *innermost = nullptr; // null before the file scope opens
    // Scopes in which a member list is being read, innermost last.
    std::vector<typedef_scope_t *> member_scopes;
    // Parameter scopes kept with their function words, newest first.
    decl_kept_scope_t *kept = nullptr;
};

// Where the syntax tree's nodes and type words come from (hl.cpp): those of
// the functions' bodies, freed a function at a time as the unit is
// translated, from one group, the rest, freed with the whole tree, from the
// other. A chunk of a group points back to it: the record lets go of its
// chunks when it goes, so that a block that outlives it keeps its own.
struct hl_tree_state_t {
    util_group_t tree{};
    util_group_t bodies{};
    util_group_t *group = &tree; // the group new nodes come from

    hl_tree_state_t() = default;
    hl_tree_state_t(const hl_tree_state_t &) = delete;
    hl_tree_state_t &operator=(const hl_tree_state_t &) = delete;
};

struct front_state_t {
    scan_state_t scan;
    pragma_state_t pragmas;
    decl_scopes_t scopes;
    hl_tree_state_t tree;

    front_state_t() = default;
    front_state_t(const front_state_t &) = delete;
    front_state_t &operator=(const front_state_t &) = delete;
    // Frees what the scanner, the look-ahead and the scopes still hold
    // (as yyuninitparse does); the tree's blocks are not the record's.
    ~front_state_t();
};

#endif
