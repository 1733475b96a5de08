// Intermediate trees: the node record that the translator builds and the
// instruction selector labels and reduces, the operator codes, statement
// lists, and the operations that copy, free, classify and dump trees.
#ifndef COMPILER_PCODELL_H
#define COMPILER_PCODELL_H

#include <cstdint>

#include "const.h"
#include "diag.h"
#include "unit.h"

struct type_t;
struct symbol_t;
struct section_t;
struct initializer_t;
struct switch_record_t;
struct asm_item_t;

// The labeler's state of one node. The labeler allocates it with malloc or
// calloc as one block that owns nothing else; pcodellFreeTree releases it
// with free().
struct brg_state_t;

// Operator codes 100 to 378.
enum pcodell_opcode {
#define PCODELL_OP(name, code, ...) name = code,
#include "pcodell_ops.def"
#undef PCODELL_OP
};

// What an operator's row in pcodell_ops.def says beyond its code.
enum pcodell_width {
    PCODELL_W0,
    PCODELL_W8,
    PCODELL_W16,
    PCODELL_W24,
    PCODELL_W32,
    PCODELL_WF,
    PCODELL_WX
};
enum pcodell_space {
    PCODELL_NOSPACE,
    PCODELL_RAM,
    PCODELL_ROM,
    PCODELL_RAM8,
    PCODELL_RAM16,
    PCODELL_ROM16,
    PCODELL_ROM24,
    PCODELL_STK
};
enum pcodell_sign { PCODELL_NOSIGN, PCODELL_SIGNED, PCODELL_UNSIGNED };

struct pcodell_op_info_t {
    int16_t code;
    uint8_t width;    // pcodell_width
    uint8_t space;    // pcodell_space
    uint8_t sign;     // pcodell_sign
    uint8_t compound; // 1: the assigning form
    uint8_t from;     // pcodell_width of a conversion's source
};

// The row of an operator code; null outside 100 to 378.
const pcodell_op_info_t *pcodell_op_info(int opcode);
// Bytes of the operator's value: 1 to 4 for W8 to W32, 4 for a float, 0 for
// an aggregate, no value or a code outside the table.
int pcodell_op_bytes(int opcode);
// The operator's width, space and sign (W0, NOSPACE, NOSIGN outside the
// table); 1 for an assigning form.
int pcodell_op_width(int opcode);
int pcodell_op_space(int opcode);
int pcodell_op_sign(int opcode);
int pcodell_op_is_compound(int opcode);
// Bytes of a conversion's source (as pcodell_op_bytes), 0 for any other
// operator.
int pcodell_op_from_bytes(int opcode);
// 1 for the program-memory spaces (ROM, ROM16, ROM24).
int pcodell_space_is_rom(int space);

constexpr int PCODELL_FIRST_OPCODE = I_NOP;
constexpr int PCODELL_LAST_OPCODE = I_SECTION;

// Operator families, the family column of pcodell_ops.def: an operator
// without its width, space, sign and assigning form. NONE: outside the table.
enum pcodell_family {
    PCODELL_FAM_NONE, PCODELL_FAM_NOP, PCODELL_FAM_PREINC, PCODELL_FAM_PSTINC, PCODELL_FAM_PREDEC,
    PCODELL_FAM_PSTDEC, PCODELL_FAM_COP, PCODELL_FAM_SUB, PCODELL_FAM_MUL, PCODELL_FAM_DIV,
    PCODELL_FAM_MOD, PCODELL_FAM_MOV, PCODELL_FAM_COND, PCODELL_FAM_CONDSEP, PCODELL_FAM_ID,
    PCODELL_FAM_IND, PCODELL_FAM_BITF, PCODELL_FAM_MEMBER, PCODELL_FAM_SHR, PCODELL_FAM_SHL,
    PCODELL_FAM_COM, PCODELL_FAM_EQ, PCODELL_FAM_GT, PCODELL_FAM_LT, PCODELL_FAM_TST,
    PCODELL_FAM_LOR, PCODELL_FAM_LAND, PCODELL_FAM_LNOT, PCODELL_FAM_JMP, PCODELL_FAM_CALL,
    PCODELL_FAM_SWITCH, PCODELL_FAM_ARG, PCODELL_FAM_CONV, PCODELL_FAM_CNST, PCODELL_FAM_INITX,
    PCODELL_FAM_RIGHT, PCODELL_FAM_LEFT, PCODELL_FAM_PRAGMA, PCODELL_FAM_IF, PCODELL_FAM_LABEL,
    PCODELL_FAM_GOTO, PCODELL_FAM_RET, PCODELL_FAM_ASM, PCODELL_FAM_ENUM_LABEL, PCODELL_FAM_BFUNCT,
    PCODELL_FAM_EFUNCT, PCODELL_FAM_SECTION,
};

namespace pcodell_table {
constexpr uint8_t kFamily[] = {
#define PCODELL_OP(name, code, width, space, sign, compound, from, kids, family) PCODELL_FAM_##family,
#include "pcodell_ops.def"
#undef PCODELL_OP
};
static_assert(sizeof(kFamily) == PCODELL_LAST_OPCODE - PCODELL_FIRST_OPCODE + 1,
              "one family per operator code");
} // namespace pcodell_table

// The operator's family; PCODELL_FAM_NONE outside the table.
constexpr int pcodell_op_family(int opcode)
{
    return opcode < PCODELL_FIRST_OPCODE || opcode > PCODELL_LAST_OPCODE
               ? static_cast<int>(PCODELL_FAM_NONE)
               : static_cast<int>(pcodell_table::kFamily[opcode - PCODELL_FIRST_OPCODE]);
}

// Which of the statement and call fields, which share one place in a
// node, an operator's nodes use; NONE for the other operators.
enum pcodell_member {
    PCODELL_MEMBER_NONE,
    PCODELL_MEMBER_FUNC,   // I_BFUNCT, I_EFUNCT
    PCODELL_MEMBER_JMP,    // I_JMP, I_IF, I_RET ... I_RETX
    PCODELL_MEMBER_LABEL,  // I_LABEL, I_ENUM_LABEL
    PCODELL_MEMBER_ASM,    // I_ASM
    PCODELL_MEMBER_SWITCH, // I_SWITCH8 ... I_SWITCH32
    PCODELL_MEMBER_PRAGMA, // I_PRAGMA
    PCODELL_MEMBER_CALL,   // I_CALL ... I_CALLX
};

namespace pcodell_table {
constexpr uint8_t member_of_family(int family)
{
    switch (family) {
    case PCODELL_FAM_BFUNCT:
    case PCODELL_FAM_EFUNCT: return PCODELL_MEMBER_FUNC;
    case PCODELL_FAM_JMP:
    case PCODELL_FAM_IF:
    case PCODELL_FAM_RET: return PCODELL_MEMBER_JMP;
    case PCODELL_FAM_LABEL:
    case PCODELL_FAM_ENUM_LABEL: return PCODELL_MEMBER_LABEL;
    case PCODELL_FAM_ASM: return PCODELL_MEMBER_ASM;
    case PCODELL_FAM_SWITCH: return PCODELL_MEMBER_SWITCH;
    case PCODELL_FAM_PRAGMA: return PCODELL_MEMBER_PRAGMA;
    case PCODELL_FAM_CALL: return PCODELL_MEMBER_CALL;
    default: return PCODELL_MEMBER_NONE;
    }
}
constexpr uint8_t kMember[] = {
#define PCODELL_OP(name, code, width, space, sign, compound, from, kids, family) \
    member_of_family(PCODELL_FAM_##family),
#include "pcodell_ops.def"
#undef PCODELL_OP
};
} // namespace pcodell_table

// The statement or call field the operator's nodes use.
constexpr int pcodell_op_member(int opcode)
{
    return opcode < PCODELL_FIRST_OPCODE || opcode > PCODELL_LAST_OPCODE
               ? static_cast<int>(PCODELL_MEMBER_NONE)
               : static_cast<int>(pcodell_table::kMember[opcode - PCODELL_FIRST_OPCODE]);
}

// Commutative operations of the I_cop nodes (data.expr.cop).
enum { B_ADD = 0, B_AND = 1, B_OR = 2, B_XOR = 3 };

// Words of a pragma record carried by an I_PRAGMA node.
constexpr int PCODELL_PRAGMA_WORDS = 35;

struct pcodell_t {
    // The fields are ordered for size (a unit's trees are all built before
    // code is generated for them), the ones selection reads most first.
    int32_t line;
    int32_t opcode;
    int32_t rvalue_converted;
    int32_t access_size;
    pcodell_t *left;    // LEFT_CHILD
    pcodell_t *right;   // RIGHT_CHILD
    brg_state_t *state; // owned; null until labeled
    type_t *type;       // not freed with the node
    type_t *unconverted_type;
    const char *file; // a lasting copy kept for the compilation, never freed through the node
    // Operator-specific fields. Those of expr never overlap one another;
    // the statement and call fields below them share one place, as each
    // belongs to operators of its own (pcodell_op_member). They are reached
    // through func(), jmp(), label(), asm_items(), sw(), pragma() and
    // call(), which stop with an internal error on a node of other
    // operators.
    struct {
        struct {
            struct {
                constant_t value; // I_CNST8 ... I_CNSTF
            } cnst;
            struct {
                symbol_t *sym; // I_IDROM16 ... I_IDSTK
            } var;
            struct {
                symbol_t *else_label;
                symbol_t *end_label;
            } cond;
            struct {
                symbol_t *label; // I_LOR, I_LAND
            } logic;
            initializer_t *init; // I_INITX
            int32_t step;     // increments and decrements
            int32_t size;     // assignments and indirections: bytes moved or read
            uint32_t is_lvalue; // indirections: bit 0
            int32_t cop;         // B_ADD ... B_XOR
            struct {
                int32_t offset;
                int32_t bit_offset;
                int32_t bit_size;
                int32_t is_signed;
            } member;
        } expr;
        // The largest comes first, so that a node made with {} has all of
        // the place cleared.
        union {
            struct {
                symbol_t *sym; // I_BFUNCT, I_EFUNCT
                int32_t stack_size;
                int32_t param_size;
                int32_t return_size;
            } func;
            struct {
                symbol_t *label;    // I_JMP, I_IF, returns
                int32_t size;       // returns: bytes returned
                int32_t frame_size; // returns: parameter frame size
            } jmp;
            struct {
                symbol_t *sym; // I_LABEL, I_ENUM_LABEL
            } label;
            asm_item_t *asm_items; // I_ASM: the block's first item
            switch_record_t *sw;   // I_SWITCH8 ... I_SWITCH32
            // I_PRAGMA: a copy of the pragma record, PCODELL_PRAGMA_WORDS
            // words owned by the node. Kept out of line: the record is
            // larger than all other fields together.
            intptr_t *pragma;
            struct {
                int32_t arg_bytes; // I_CALL ... I_CALLX
            } call;
        };
    } data;
    section_t *section; // I_SECTION

    auto &func() { return member(PCODELL_MEMBER_FUNC).func; }
    const auto &func() const { return member(PCODELL_MEMBER_FUNC).func; }
    auto &jmp() { return member(PCODELL_MEMBER_JMP).jmp; }
    const auto &jmp() const { return member(PCODELL_MEMBER_JMP).jmp; }
    auto &label() { return member(PCODELL_MEMBER_LABEL).label; }
    const auto &label() const { return member(PCODELL_MEMBER_LABEL).label; }
    asm_item_t *&asm_items() { return member(PCODELL_MEMBER_ASM).asm_items; }
    asm_item_t *asm_items() const { return member(PCODELL_MEMBER_ASM).asm_items; }
    switch_record_t *&sw() { return member(PCODELL_MEMBER_SWITCH).sw; }
    switch_record_t *sw() const { return member(PCODELL_MEMBER_SWITCH).sw; }
    intptr_t *&pragma() { return member(PCODELL_MEMBER_PRAGMA).pragma; }
    const intptr_t *pragma() const { return member(PCODELL_MEMBER_PRAGMA).pragma; }
    auto &call() { return member(PCODELL_MEMBER_CALL).call; }
    const auto &call() const { return member(PCODELL_MEMBER_CALL).call; }

private:
    // The node's data, once its operator is known to use `kind`.
    decltype(data) &member(int kind)
    {
        KV_ASSERT(pcodell_op_member(opcode) == kind);
        return data;
    }
    const decltype(data) &member(int kind) const
    {
        KV_ASSERT(pcodell_op_member(opcode) == kind);
        return data;
    }
};

// One statement of a statement list, linked both ways. On a statement that
// stmtAppend has appended to, tail remembers a statement at or before the
// end of the chain behind it, so that the next append to the same list walks
// on from there instead of from the start; null until then.
struct stmt_t {
    pcodell_t *tree;
    stmt_t *next;
    stmt_t *prev;
    stmt_t *tail;
};

struct opcodename_t {
    int code;
    const char *name;
};

// {code, name} for every operator code, ended by a null name.
extern const opcodename_t opcodenames[];

// A node of the operator with its children and position; the file name
// is the unit's lasting copy (the caller's may go).
pcodell_t *pcodell_create(unit_t &u, int opcode, pcodell_t *left, pcodell_t *right, long line, const char *file);
pcodell_t *pcodell_copy(unit_t &u, const pcodell_t *node);
void pcodellFreeTree(pcodell_t *node);

stmt_t *stmtCreate(unit_t &u, pcodell_t *tree);
stmt_t *stmtAppend(stmt_t *list, stmt_t *more);
void stmtInsertAfter(stmt_t *stmt, stmt_t *insert);
void stmtFreeList(stmt_t *list);

int isPcodellBitfield(const pcodell_t *p);
int is_pcodell_constant(const pcodell_t *p);
int isPcodellIdentifier(const pcodell_t *p);
int is_identifier(const pcodell_t *p);
int is_pcodell_commutativeOperator(const pcodell_t *p);
int isPcodellSimpleAssignment(const pcodell_t *p);
int isPcodellNop(const pcodell_t *p);
int isPcodellIndirection(const pcodell_t *p);
int is_opcode_cast(int opcode);
int isPcodellZero(const pcodell_t *p);
int isPcodellMember(const pcodell_t *p);
int isPcodellCall(const pcodell_t *p);

void set_pcodell_lvalue(pcodell_t *p);
const char *pcodell_get_opcode_name(int opcode);
// Prints the tree, one node a line indented by its depth; below
// `max_depth` levels (when not negative) a subtree shows as "...".
void pcodell_dbg_dump_tree(const pcodell_t *p, int max_depth = -1);

#endif
