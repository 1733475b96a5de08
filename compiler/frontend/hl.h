// The syntax tree that the C parser builds: nodes, type-word lists and the
// records hanging from them, their constructors, copying, freeing and the
// debugging dumps.
//
// Every record is allocated zero-filled; running out of memory is
// diagnostic 101. The constructors take the unit, whose record says which
// group a node comes from (front_state.h) and shares the file names.
#ifndef COMPILER_HL_H
#define COMPILER_HL_H

#include <cstddef>
#include <cstdint>

#include "obj_asm.h"
#include "tokens.h"
#include "unit.h"

// Node kinds.
enum hl_opcode_t : int32_t {
    H_NOP = 1000,
    H_ADD, H_SUB, H_MUL, H_DIV, H_MOD,
    H_PREINC, H_PSTINC, H_MINUS, H_PLUS, H_PREDEC, H_PSTDEC,
    H_INDIR, H_REF, H_INDEX,
    H_EQ, H_NE, H_LT, H_GT, H_LTE, H_GTE,
    H_LNOT, H_LAND, H_LOR,
    H_BNOT, H_BAND, H_BOR, H_BXOR, H_SHR, H_SHL,
    H_IF, H_IFE, H_JMP, H_CALL, H_SWITCH, H_CASE, H_WHILE, H_DO,
    H_FORPRE, H_FORCOND, H_FORPOST, H_BREAK, H_CONTINUE, H_ELSE, H_RETURN, H_DEFAULT,
    H_ASSIGN,
    H_MULA, H_DIVA, H_MODA, H_ADDA, H_SUBA, H_SHLA, H_SHRA, H_ANDA, H_ORA, H_XORA,
    H_COMMA, H_MEMBER, H_COND, H_CONDSEP,
    H_IDENT, H_CNST, H_STRING, H_ASM,
    H_SIZEOFEXPR, H_SIZEOFTYPE, H_CAST,
    H_STMTLST, H_LABEL, H_CSTMT, H_DECL, H_DECLLST, H_FUNCT, H_DEF, H_DEFLST,
    H_ARG, H_ILIST, H_PRAGMA, H_ENUM_LABEL, H_ITTYPE,
};
static_assert(H_ITTYPE == 1080, "81 node kinds");

// Data words of a node: no kind uses more than three.
constexpr int HL_NODE_WORDS = 3;

// One syntax-tree node. A pragma's value record is far larger than what
// any other node holds, so it is kept out of line, in `pragma`, rather than
// in every node of the tree.
struct pcodehl_t {
    int32_t opcode;
    int32_t line;
    pcodehl_t *child1;
    pcodehl_t *child2;
    pcodehl_t *thread; // pre-order successor, set by the translator
    const char *file;  // shared copy (diag_shared_name)
    hl_word_t data[HL_NODE_WORDS];
    hl_value_t *pragma; // H_PRAGMA: the pragma token's whole value record, owned
};

// Kinds of type words.
enum hl_typekind_t : int32_t {
    HT_CHAR = 0, HT_INT, HT_FLOAT, HT_DOUBLE, HT_VOID, HT_UNSIGNED, HT_SIGNED, HT_SHORT,
    HT_LONG, HT_CONST, HT_VOLATILE, HT_ROM, HT_RAM, HT_NEAR, HT_FAR, HT_EXTERN, HT_STATIC,
    HT_REGISTER, HT_TYPEDEF, HT_AUTO, HT_OVERLAY, HT_POINTER, HT_ARRAY, HT_FUNCTION,
    HT_STRUCT, HT_UNION, HT_ENUM, HT_MEMBER,
};

// One type word; the use of `data` depends on the kind:
//   array:    data[0] element-count expression node or null
//   function: data[0] first hl_param_t or null; data[1] bit 0 set when the
//             parentheses held a parameter list
//   struct, union: data[0] tag name, data[1] base-type list or null,
//             data[2] member list or null
//   enum:     data[0] tag name, data[1] first hl_enumerator_t or null
//   member:   data[0] name or null, data[1] complete type-word list,
//             data[2] bit-field width node or null
struct typenodehl_t {
    int32_t kind;
    hl_word_t data[3];
    typenodehl_t *next;
    typenodehl_t *prev;
};

// A type-word list, read from the declared name outward.
struct typehl_t {
    typenodehl_t *head;
    typenodehl_t *tail;
};

// One parameter of a function word.
struct hl_param_t {
    pcodehl_t *ident; // H_IDENT of the name, or null
    typehl_t *type;
    int32_t is_ellipsis;
    hl_param_t *next;
};

// One enumeration constant.
struct hl_enumerator_t {
    char *name;
    pcodehl_t *value; // expression after "=", or null
    hl_enumerator_t *next;
};

// Zero-filled heap block; diagnostic 101 when memory is exhausted.
void *hl_alloc(size_t size);
// Heap copy of a string (null stays null).
char *hl_strdup(const char *text);

// ------------------------------------------------------------- primitives

pcodehl_t *new_pcodehl(unit_t &u, int32_t kind, pcodehl_t *child1, pcodehl_t *child2, long line,
                       const char *file);
typenodehl_t *new_typenodehl(unit_t &u, int32_t kind);
typehl_t *new_typehl(unit_t &u);
// A new list holding the one word.
typehl_t *typehl_single(unit_t &u, typenodehl_t *word);
typenodehl_t *typehl_append(typehl_t *list, typenodehl_t *word);
typenodehl_t *typehl_insert(typehl_t *list, typenodehl_t *word);
typehl_t *typehl_copy(unit_t &u, const typehl_t *list);
void typehl_free(typehl_t *list);
// Frees the list record alone, its words having been linked elsewhere.
void typehl_free_record(typehl_t *list);
void typenodehl_free(typenodehl_t *word);
void hl_free_ast(pcodehl_t *node);
// Frees the node's subtrees and leaves the node itself, without children.
void hl_free_children(pcodehl_t *node);
// Between 1 and 0 the nodes and words made are those of a function's body,
// which go a function at a time; they are kept apart from the rest of the
// tree so that the heap gets their memory back whole. Where a node is kept
// changes nothing else.
void hl_function_body(unit_t &u, int inside);

// Debugging dumps to standard output.
void hl_print_ast(const pcodehl_t *node);
void hl_print_type(const typehl_t *list);
// Name of a node kind, or null when the table has none.
const char *hl_opcode_name(int32_t kind);

// ----------------------------------------------------------- constructors

pcodehl_t *identifier(unit_t &u, char *name, long line, const char *file);
pcodehl_t *constant_primary_expression(unit_t &u, intptr_t code, intptr_t value, long line,
                                       const char *file);
pcodehl_t *string_literal_expression(unit_t &u, char *text, intptr_t length, long line,
                                     const char *file);
pcodehl_t *index_expression(unit_t &u, pcodehl_t *array, pcodehl_t *index, long line,
                            const char *file);
pcodehl_t *call_expression(unit_t &u, pcodehl_t *callee, pcodehl_t *args, long line,
                           const char *file);
pcodehl_t *pre_increment_expression(unit_t &u, pcodehl_t *operand, long line, const char *file);
pcodehl_t *post_increment_expression(unit_t &u, pcodehl_t *operand, long line, const char *file);
pcodehl_t *pre_decrement_expression(unit_t &u, pcodehl_t *operand, long line, const char *file);
pcodehl_t *post_decrement_expression(unit_t &u, pcodehl_t *operand, long line, const char *file);
pcodehl_t *member_access_expression(unit_t &u, pcodehl_t *object, char *name, int direct, long line,
                                    const char *file);
pcodehl_t *argument_expression(unit_t &u, pcodehl_t *list, pcodehl_t *arg, long line,
                               const char *file);
pcodehl_t *unary_expression(unit_t &u, pcodehl_t *operand, int op, long line, const char *file);
pcodehl_t *builtin_ittype_expression(unit_t &u, pcodehl_t *operand, long line, const char *file);
pcodehl_t *sizeof_expression_expression(unit_t &u, pcodehl_t *operand, long line, const char *file);
pcodehl_t *sizeof_type_expression(unit_t &u, typehl_t *type, long line, const char *file);
pcodehl_t *explicit_cast_expression(unit_t &u, pcodehl_t *operand, typehl_t *type, long line,
                                    const char *file);
pcodehl_t *multiplicative_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                                     const char *file);
pcodehl_t *additive_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                               const char *file);
pcodehl_t *shift_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                            const char *file);
pcodehl_t *comparison_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                                 const char *file);
pcodehl_t *binary_bitwise_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                                     const char *file);
pcodehl_t *logical_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                              const char *file);
pcodehl_t *conditional_expression(unit_t &u, pcodehl_t *cond, pcodehl_t *t, pcodehl_t *f, long line,
                                  const char *file);
pcodehl_t *assignment_expression(unit_t &u, pcodehl_t *dest, pcodehl_t *value, int op, long line,
                                 const char *file);
pcodehl_t *comma_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, long line, const char *file);
pcodehl_t *constant_expression(pcodehl_t *expr);

pcodehl_t *enumerated_label_statement(unit_t &u, pcodehl_t *stmt, char *text, long line,
                                      const char *file);
pcodehl_t *label_statement(unit_t &u, pcodehl_t *stmt, char *name, long line, const char *file);
pcodehl_t *case_label_statement(unit_t &u, pcodehl_t *stmt, pcodehl_t *expr, long line,
                                const char *file);
pcodehl_t *default_label_statement(unit_t &u, pcodehl_t *stmt, long line, const char *file);
pcodehl_t *if_statement(unit_t &u, pcodehl_t *cond, pcodehl_t *stmt, long line, const char *file);
pcodehl_t *if_else_statement(unit_t &u, pcodehl_t *cond, pcodehl_t *t, pcodehl_t *f, long if_line,
                             const char *if_file, long else_line, const char *else_file);
pcodehl_t *switch_statement(unit_t &u, pcodehl_t *expr, pcodehl_t *stmt, long line,
                            const char *file);
pcodehl_t *while_statement(unit_t &u, pcodehl_t *expr, pcodehl_t *stmt, long line,
                           const char *file);
pcodehl_t *do_statement(unit_t &u, pcodehl_t *expr, pcodehl_t *stmt, long line, const char *file);
pcodehl_t *for_statement(unit_t &u, pcodehl_t *init, pcodehl_t *cond, pcodehl_t *step,
                         pcodehl_t *body, long line, const char *file);
pcodehl_t *goto_statement(unit_t &u, char *label, long line, const char *file);
pcodehl_t *continue_statement(unit_t &u, long line, const char *file);
pcodehl_t *break_statement(unit_t &u, long line, const char *file);
pcodehl_t *return_statement(unit_t &u, pcodehl_t *expr, long line, const char *file);
pcodehl_t *compound_statement(unit_t &u, pcodehl_t *decls, pcodehl_t *stmts, long open_line,
                              const char *open_file, long close_line, const char *close_file);
pcodehl_t *declaration_list(unit_t &u, pcodehl_t *list, pcodehl_t *decl);
pcodehl_t *initializer_list(unit_t &u, pcodehl_t *list, pcodehl_t *init, long line,
                            const char *file);
pcodehl_t *pcodehl_head_list(unit_t &u, int32_t kind, pcodehl_t *item, pcodehl_t *list, long line,
                             const char *file);
asm_item_t *asmInstruction(unit_t &u, const char *mnemonic, asm_operand_t *operands, long line,
                           const char *file);
asm_item_t *asmLabel(unit_t &u, const char *name, long line, const char *file);

#endif
