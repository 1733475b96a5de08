// Output-code lists: the generated code of a function or section as a
// doubly linked list of nodes. A node is an instruction (owning its inst_t),
// a label, a function bracket, a branch pseudo-instruction whose machine form
// branch resolution chooses after optimisation, or a marker where the live
// temporaries are saved and restored. A list is named by its first node.
#ifndef COMPILER_OCODE_H
#define COMPILER_OCODE_H

#include <cstdint>

#include "inst.h"

struct symbol_t;
struct basic_block_t; // the optimiser's basic block; its first field is its number
struct unit_t;

// Node kinds (ocode_t::type). Kinds 5-15 are the branch pseudo-instructions,
// 6-15 the conditional ones.
enum {
    OC_NOP = 0,
    OC_LABEL = 1,
    OC_BFUNCT = 2,
    OC_EFUNCT = 3,
    OC_INST = 4,
    OC_BRANCH = 5,
    OC_BZ = 6,
    OC_BNZ = 7,
    OC_BC = 8,
    OC_BNC = 9,
    OC_BOV = 10,
    OC_BNOV = 11,
    OC_BN = 12,
    OC_BNN = 13,
    OC_BTFBS = 14,
    OC_BTFBC = 15,
    OC_FUNCTION = 16,
    OC_PUSH_TEMPS = 17,
    OC_POP_TEMPS = 18
};

// Target kinds of a branch (data.branch.type).
enum { LITERAL_BRANCH = 0, LABEL_BRANCH = 1, LABEL_NODE_BRANCH = 2, BLOCK_BRANCH = 3 };

// Where the bit of a bit-test branch lives (data.branch.data.src_type).
enum { SRC_IDX = 0, SRC_SYMBOL = 1 };

// Form chosen by branch resolution (data.branch.resolved).
enum {
    NOT_RESOLVED = 0,
    RESOLVED_BRA = 1,
    RESOLVED_SHORT = 2,          // short conditional branch or bit-test skip
    RESOLVED_INVERTED_BRA = 3,   // inverted conditional branch over BRA
    RESOLVED_GOTO = 4,
    RESOLVED_INVERTED_GOTO = 5   // inverted conditional branch over GOTO
};

// A program's code is mostly these records, all alive while the optimiser
// runs: the fields are packed to 88 bytes.
struct ocode_t {
    uint8_t type;         // OC_NOP ... OC_POP_TEMPS
    uint8_t is_immutable; // 1 on OC_BFUNCT and OC_EFUNCT
    uint8_t dead_flags;   // dead-code pass: bit 0 essential, bit 1 queued
    int32_t seq;          // position, set by ocode_enumerate
    int32_t pa_key;       // procedural abstraction: equal instructions, equal keys
    int32_t line;
    // The links and the kind-specific fields' first words share the first
    // cache line: the passes walk whole lists looking at little else.
    ocode_t *prev;
    ocode_t *next;
    union {
        struct {
            inst_t *ins; // owned
        } inst;
        struct {
            symbol_t *sym;              // null for a label made by objInsertLabel
            uint8_t used_in_relocation; // the label must reach the object file
        } label;
        struct {
            symbol_t *sym;
        } function;
        struct {
            symbol_t *label;      // target label symbol
            ocode_t *label_node;  // target OC_LABEL node
            basic_block_t *block; // target block of the optimiser
            // Distance to the target in code nodes (instructions, WORD2
            // records, branches): 0 the branch itself, 1 the next one.
            int32_t literal;
            int8_t type;          // LITERAL_BRANCH ... BLOCK_BRANCH
            int8_t resolved;      // NOT_RESOLVED or the form chosen
            struct {              // OC_BTFBS, OC_BTFBC: the tested bit
                union {
                    symbol_t *sym; // SRC_SYMBOL
                    int32_t slot;  // SRC_IDX: frame-slot offset
                } file;
                int32_t offset;   // byte offset added to the symbol
                int8_t access;    // 1: through the bank register
                int8_t bit;       // 0-7
                int8_t src_type;  // SRC_SYMBOL or SRC_IDX
            } data;
        } branch;
    } data;
    const char *file; // shared copy (util_shared_name)
};

// The last node of a list (null for none). Walks from the end noted for
// the list's head when there is one: a list built up by appending the
// lists of its parts is then never walked again from its start. The notes
// are the unit's (its machine record).
ocode_t *ocodeLast(unit_t &u, ocode_t *list);
// Notes that the list starting at `head` ends at `end` now; nodes appended
// later are found from there. Freeing either node drops the note.
void ocodeNoteEnd(unit_t &u, ocode_t *head, ocode_t *end);
// Drops every note.
void ocodeForgetEnds(unit_t &u);

// Node constructors: each allocates one zero-filled node (running out of
// memory is diagnostic 101) and stores the line and file. A label symbol
// records its OC_LABEL node, a function symbol its OC_BFUNCT node.
ocode_t *ocodeCreate();
ocode_t *ocodeNop(long line, const char *file);
ocode_t *ocodeLabel(symbol_t *label, long line, const char *file);
ocode_t *ocodeFunction(symbol_t *sym, long line, const char *file);
ocode_t *ocodeBFunct(symbol_t *func, long line, const char *file);
ocode_t *ocodeEFunct(symbol_t *func, long line, const char *file);
ocode_t *ocodeInst(inst_t *ins, long line, const char *file);
ocode_t *ocodeBranchLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBranchSymbol(symbol_t *label, long line, const char *file);
ocode_t *ocodeBranchBlock(basic_block_t *block, long line, const char *file);
ocode_t *ocodeBLabel(int kind, ocode_t *label_node, long line, const char *file);

ocode_t *ocodeBZLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBNZLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBCLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBNCLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBVLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBNVLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBNLiteral(int32_t count, long line, const char *file);
ocode_t *ocodeBNNLiteral(int32_t count, long line, const char *file);

ocode_t *ocodeBZSymbol(symbol_t *label, long line, const char *file);
ocode_t *ocodeBNZSymbol(symbol_t *label, long line, const char *file);
ocode_t *ocodeBCSymbol(symbol_t *label, long line, const char *file);
ocode_t *ocodeBNCSymbol(symbol_t *label, long line, const char *file);
ocode_t *ocodeBNSymbol(symbol_t *label, long line, const char *file);

ocode_t *ocodeBTFBSLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                           long line, const char *file);
ocode_t *ocodeBTFBCLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                           long line, const char *file);
ocode_t *ocodeBTFBSSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                          long line, const char *file);
ocode_t *ocodeBTFBCSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                          long line, const char *file);
ocode_t *ocodeBTFBSLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file);
ocode_t *ocodeBTFBCLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file);
ocode_t *ocodeBTFBSSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file);
ocode_t *ocodeBTFBCSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file);

ocode_t *ocodePushTemps(long line, const char *file);
ocode_t *ocodePopTemps(long line, const char *file);

// Frees the node and, for OC_INST, its instruction record; nothing else it
// points to. The unit's notes of list ends that name the node go with it.
void ocodeFree(unit_t &u, ocode_t *node);

// Sets seq of every node to 0, 1, 2 ... in list order and returns the
// count. Links that do not point back are an internal error.
int ocode_enumerate(ocode_t *list);

// Classification; an OC_INST node is judged by its opcode. A null node is
// none of these. The optimiser asks these of every node many times: they
// read a constant table of what the instruction table says of each opcode.
struct ocode_opcode_classes_t {
    static constexpr int kOpcodes = 128; // more than there are opcodes
    enum : uint8_t {
        SKIP = 1,              // skips the next instruction
        RETURN = 2,            // a return or RESET: control does not come back
        CONDITIONAL = 4,       // a conditional branch
        BRANCH = 8,            // skips, branches and RESET
        UNCONDITIONAL = 16,    // BRA and GOTO
        CALL = 32,
        RCALL = 64,
        CALLW = 128
    };
    uint8_t of[kOpcodes]; // the classes of each opcode
};
extern const ocode_opcode_classes_t ocode_opcode_classes;

// The node's opcode; 0 when it is no instruction.
inline int ocodeOpcode(const ocode_t *node)
{
    return (node && node->type == OC_INST && node->data.inst.ins) ? node->data.inst.ins->opcode : 0;
}
// The classes of the opcode (from the instruction table itself when the
// opcode is out of the table's range).
int ocodeOpcodeClassesOutside(int opcode);
inline int ocodeClassesOf(int opcode)
{
    if (opcode >= 0 && opcode < ocode_opcode_classes_t::kOpcodes)
        return ocode_opcode_classes.of[opcode];
    return ocodeOpcodeClassesOutside(opcode);
}

inline int is_skip_conditional(const ocode_t *node)
{
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::SKIP) != 0;
}
inline int is_return(const ocode_t *node)
{
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::RETURN) != 0;
}
inline int is_call(const ocode_t *node)
{
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::CALL) != 0;
}
inline int is_rcall(const ocode_t *node)
{
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::RCALL) != 0;
}
inline int is_callw(const ocode_t *node)
{
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::CALLW) != 0;
}
inline int is_unconditional_branch(const ocode_t *node)
{
    if (!node)
        return 0;
    if (node->type == OC_BRANCH)
        return 1;
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::UNCONDITIONAL) != 0;
}
inline int is_conditional_branch(const ocode_t *node)
{
    if (!node)
        return 0;
    if (node->type >= OC_BZ && node->type <= OC_BTFBC)
        return 1;
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::CONDITIONAL) != 0;
}
// Branch pseudo-instructions, and instructions that skip, branch or reset.
inline int is_branch(const ocode_t *node)
{
    if (!node)
        return 0;
    if (node->type >= OC_BRANCH && node->type <= OC_BTFBC)
        return 1;
    return (ocodeClassesOf(ocodeOpcode(node)) & ocode_opcode_classes_t::BRANCH) != 0;
}

// Prints one line of the debugging listing to standard output (a line break
// after it when `newline` is not 0); returns 1 for a node that occupies
// program memory (instruction or branch), 0 for the others.
int printOcode(unit_t &u, const ocode_t *node, int newline);

#endif
