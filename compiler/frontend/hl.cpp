// Syntax-tree nodes, type-word lists, constructors and dumps.
#include "hl.h"
#include "front_state.h"
#include "unit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag.h"
#include "util.h"

// The syntax tree is freed whole after a clean translation; what the
// translator takes over from it, and the trees of units with errors, stay
// until the compiler exits.
void *hl_alloc(size_t size)
{
    // These blocks go back with std::free, whereas nodes, type words and lists come from a group
    // and go back with util_group_free. The two must not be mixed.
    return util_kept_alloc(size);
}

char *hl_strdup(const char *text)
{
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(hl_alloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

// ------------------------------------------------------------- primitives

// The nodes and type words of the unit's tree come from the groups of the
// unit's record (hl_tree_state_t): those of the functions' bodies from one,
// the rest from the other. The chunks of the first go back to the heap as
// the bodies go.
void hl_function_body(unit_t &u, int inside)
{
    // Affects only what is allocated from now on; nodes already made stay in their group. The
    // parser has to switch back after a body, or later declarations would land among the bodies'
    // blocks.
    hl_tree_state_t &T = u.front->tree;
    T.group = inside != 0 ? &T.bodies : &T.tree;
}

pcodehl_t *new_pcodehl(unit_t &u, int32_t kind, pcodehl_t *child1, pcodehl_t *child2, long line,
                       const char *file)
{
    pcodehl_t *n =
        static_cast<pcodehl_t *>(util_group_alloc(u.front->tree.group, sizeof(pcodehl_t)));
    n->opcode = kind;
    n->child1 = child1;
    n->child2 = child2;
    n->line = static_cast<int32_t>(line);
    // The file name is shared through the diagnostics record and not owned by the node, so
    // hl_free_ast leaves it alone. A null name becomes the empty one.
    n->file = diag_shared_name(u.diag, file != nullptr ? file : "");
    return n;
}

typenodehl_t *new_typenodehl(unit_t &u, int32_t kind)
{
    typenodehl_t *w =
        static_cast<typenodehl_t *>(util_group_alloc(u.front->tree.group, sizeof(typenodehl_t)));
    w->kind = kind;
    return w;
}

// Sets no field: typehl_append relies on head and tail being null in a new list.
typehl_t *new_typehl(unit_t &u)
{
    return static_cast<typehl_t *>(util_group_alloc(u.front->tree.group, sizeof(typehl_t)));
}

// The word may head a chain, which then goes in whole; a null word gives an empty list.
typehl_t *typehl_single(unit_t &u, typenodehl_t *word)
{
    typehl_t *list = new_typehl(u);
    typehl_append(list, word);
    return list;
}

// The word must not be null.
static typenodehl_t *s_last_of_chain(typenodehl_t *word)
{
    while (word->next != nullptr)
        word = word->next;
    return word;
}

// Links word and everything chained behind it to the end of the list, without copying. The words
// then belong to this list, so a list they came from may be released only with typehl_free_record.
// Returns the first word added, or null if there was none.
typenodehl_t *typehl_append(typehl_t *list, typenodehl_t *word)
{
    if (word == nullptr)
        return nullptr;
    KV_ASSERT(list != nullptr);
    word->prev = list->tail;
    if (list->tail != nullptr)
        list->tail->next = word;
    else
        list->head = word;
    // The tail is the end of the added chain, not word: appending "const int" to "*" gives "*
    // const int" with int as tail.
    list->tail = s_last_of_chain(word);
    return word;
}

// The counterpart of typehl_append for the front: the chain goes in whole and keeps its order, so
// inserting "* const" before "int" gives "* const int".
typenodehl_t *typehl_insert(typehl_t *list, typenodehl_t *word)
{
    if (word == nullptr)
        return nullptr;
    KV_ASSERT(list != nullptr);
    typenodehl_t *last = s_last_of_chain(word);
    word->prev = nullptr;
    last->next = list->head;
    // An empty list has no old head to link back, and the end of the chain becomes its tail.
    if (list->head != nullptr)
        list->head->prev = last;
    else
        list->tail = last;
    list->head = word;
    return word;
}

// Copies the words but not what their data points to: tags, members and parameters are shared by
// both lists. A change to the data words of one list does not show in the other, but a change to
// the shared objects does. A null list gives null.
typehl_t *typehl_copy(unit_t &u, const typehl_t *list)
{
    if (list == nullptr)
        return nullptr;
    typehl_t *copy = new_typehl(u);
    for (const typenodehl_t *w = list->head; w != nullptr; w = w->next) {
        typenodehl_t *c = new_typenodehl(u, w->kind);
        std::memcpy(c->data, w->data, sizeof(c->data));
        typehl_append(copy, c);
    }
    return copy;
}

// Frees this word and all after it, but not those before it. To free a single word, clear its next
// link first. What the data words point to is not freed, since copies made by typehl_copy may
// share it.
void typenodehl_free(typenodehl_t *word)
{
    while (word != nullptr) {
        typenodehl_t *next = word->next;
        util_group_free(word);
        word = next;
    }
}

// Frees the list's record and leaves its words, for use once typehl_append has moved them to
// another list.
void typehl_free_record(typehl_t *list)
{
    util_group_free(list);
}

void typehl_free(typehl_t *list)
{
    if (list == nullptr)
        return;
    typenodehl_free(list->head);
    typehl_free_record(list);
}

// Frees the node with its whole subtree. Each node may be reachable only once, since a shared one
// would be freed twice.
void hl_free_ast(pcodehl_t *node)
{
    // A stack of its own: lists nest as deep as they are long.
    std::vector<pcodehl_t *> todo;
    if (node != nullptr)
        todo.push_back(node);
    while (!todo.empty()) {
        pcodehl_t *n = todo.back();
        todo.pop_back();
        // The children are noted before the node is released, as its links cannot be read
        // afterwards.
        if (n->child1 != nullptr)
            todo.push_back(n->child1);
        if (n->child2 != nullptr)
            todo.push_back(n->child2);
        // The opcode tells what data[0] holds. In the first group it is heap text; in the second
        // it is a type-word list. An H_CNST keeps plain numbers there and must not reach either
        // call.
        switch (n->opcode) {
        case H_IDENT:
        case H_STRING:
        case H_FUNCT:
            std::free(n->data[0].p);
            break;
        case H_DECL:
        case H_CAST:
        case H_SIZEOFTYPE:
            typehl_free(static_cast<typehl_t *>(n->data[0].p));
            break;
        default:
            break;
        }
        std::free(n->pragma);
        util_group_free(n);
    }
}

// Frees the subtrees but keeps the node. Clearing the links stops a later hl_free_ast of the node
// from freeing them again.
void hl_free_children(pcodehl_t *node)
{
    hl_free_ast(node->child1);
    hl_free_ast(node->child2);
    node->child1 = nullptr;
    node->child2 = nullptr;
}

// ------------------------------------------------------------------ dumps

struct opcodename_t {
    int32_t value;
    const char *name;
};

// N pairs each opcode with its own spelling. A null name ends the table, not the value 0, which
// may be an opcode itself.
static const opcodename_t opcodenames[] = {
#define N(x) {x, #x}
    N(H_NOP), N(H_ADD), N(H_SUB), N(H_MUL), N(H_DIV), N(H_MOD), N(H_PREINC), N(H_PSTINC),
    N(H_MINUS), N(H_PLUS), N(H_PREDEC), N(H_PSTDEC), N(H_INDIR), N(H_REF), N(H_INDEX),
    N(H_EQ), N(H_NE), N(H_LT), N(H_GT), N(H_LTE), N(H_GTE), N(H_LNOT), N(H_LAND), N(H_LOR),
    N(H_BNOT), N(H_BAND), N(H_BOR), N(H_BXOR), N(H_SHR), N(H_SHL), N(H_IF), N(H_IFE),
    N(H_JMP), N(H_CALL), N(H_SWITCH), N(H_CASE), N(H_WHILE), N(H_DO), N(H_FORPRE),
    N(H_FORCOND), N(H_FORPOST), N(H_BREAK), N(H_CONTINUE), N(H_ELSE), N(H_RETURN),
    N(H_DEFAULT), N(H_ASSIGN), N(H_MULA), N(H_DIVA), N(H_MODA), N(H_ADDA), N(H_SUBA),
    N(H_SHLA), N(H_SHRA), N(H_ANDA), N(H_ORA), N(H_XORA), N(H_COMMA), N(H_MEMBER),
    N(H_COND), N(H_CONDSEP), N(H_IDENT), N(H_CNST), N(H_STRING), N(H_ASM),
    N(H_SIZEOFEXPR), N(H_SIZEOFTYPE), N(H_CAST), N(H_STMTLST), N(H_LABEL), N(H_CSTMT),
    N(H_DECL), N(H_DECLLST), N(H_FUNCT), N(H_DEF), N(H_DEFLST), N(H_ARG), N(H_ILIST),
    N(H_PRAGMA), N(H_ENUM_LABEL), N(H_ITTYPE),
#undef N
    {0, nullptr},
};

// Returns null for a value that is not in the table; callers must be ready for it, as s_print_ast
// is.
const char *hl_opcode_name(int32_t kind)
{
    for (const opcodename_t *e = opcodenames; e->name != nullptr; e++)
        if (e->value == kind)
            return e->name;
    return nullptr;
}

// The dump of a node and its subtrees at a nesting level.
static void s_print_ast(const pcodehl_t *node, int level)
{
    if (node == nullptr)
        return;
    // Four blanks per level: the empty string padded to a width of 8 indents a node at level 2.
    int fill = 4 * level;
    const char *name = hl_opcode_name(node->opcode);
    std::printf("%10s:%4ld: %*.*s%s\n", node->file != nullptr ? node->file : "",
                static_cast<long>(node->line), fill, fill, "",
                name != nullptr ? name : "--ERRROR--");
    s_print_ast(node->child1, level + 1);
    s_print_ast(node->child2, level + 1);
}

void hl_print_ast(const pcodehl_t *node)
{
    s_print_ast(node, 0);
}

void hl_print_type(const typehl_t *list)
{
    static const char *const words[] = {
        "char ",   "int ",   "float ",  "double ",   "void ",    "unsigned ", "signed ",
        "short ",  "long ",  "const ",  "volatile ", "rom ",     "ram ",      "near ",
        "far ",    "extern ", "static ", "register ", "typedef ", "auto ",    "overlay ",
        "* ",      "[] ",    "() ",
    };
    // A null list prints just the line end.
    if (list != nullptr)
        for (const typenodehl_t *w = list->head; w != nullptr; w = w->next) {
            if (w->kind >= 0 && w->kind <= HT_FUNCTION)
                std::fputs(words[w->kind], stdout);
            else
                std::fputs("??? ", stdout);
        }
    std::fputs("\n", stdout);
}

// ----------------------------------------------------------- constructors

[[noreturn]] static void s_bad_operator()
{
    _assert("unknown operator", __FILE__, __LINE__);
}

// Takes over name without copying it. hl_free_ast frees it with std::free, so it must be a heap
// block that no other node owns.
pcodehl_t *identifier(unit_t &u, char *name, long line, const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_IDENT, nullptr, nullptr, line, file);
    n->data[0].s = name;
    return n;
}

pcodehl_t *constant_primary_expression(unit_t &u, intptr_t code, intptr_t value, long line,
                                       const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_CNST, nullptr, nullptr, line, file);
    n->data[0].i = code;
    n->data[1].i = value;
    return n;
}

// The length is kept beside the text because a literal may contain zero bytes, at which strlen
// would stop. The text is taken over as in identifier.
pcodehl_t *string_literal_expression(unit_t &u, char *text, intptr_t length, long line,
                                     const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_STRING, nullptr, nullptr, line, file);
    n->data[0].s = text;
    n->data[1].i = length;
    return n;
}

pcodehl_t *index_expression(unit_t &u, pcodehl_t *array, pcodehl_t *index, long line,
                            const char *file)
{
    return new_pcodehl(u, H_INDEX, array, index, line, file);
}

pcodehl_t *call_expression(unit_t &u, pcodehl_t *callee, pcodehl_t *args, long line,
                           const char *file)
{
    // Marks an identifier that is called by name: f in "f(x)" gets data[1] = 1, while the callee
    // in "(*p)(x)" is no H_IDENT and stays unmarked.
    if (callee != nullptr && callee->opcode == H_IDENT)
        callee->data[1].i = 1;
    return new_pcodehl(u, H_CALL, callee, args, line, file);
}

pcodehl_t *pre_increment_expression(unit_t &u, pcodehl_t *operand, long line, const char *file)
{
    return new_pcodehl(u, H_PREINC, operand, nullptr, line, file);
}

pcodehl_t *post_increment_expression(unit_t &u, pcodehl_t *operand, long line, const char *file)
{
    return new_pcodehl(u, H_PSTINC, operand, nullptr, line, file);
}

pcodehl_t *pre_decrement_expression(unit_t &u, pcodehl_t *operand, long line, const char *file)
{
    return new_pcodehl(u, H_PREDEC, operand, nullptr, line, file);
}

pcodehl_t *post_decrement_expression(unit_t &u, pcodehl_t *operand, long line, const char *file)
{
    return new_pcodehl(u, H_PSTDEC, operand, nullptr, line, file);
}

// The member's name is kept in data[0] and not as an H_IDENT child, so it does not look like a use
// of an ordinary identifier.
pcodehl_t *member_access_expression(unit_t &u, pcodehl_t *object, char *name, int direct, long line,
                                    const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_MEMBER, object, nullptr, line, file);
    n->data[0].s = name;
    n->data[1].i = direct;
    return n;
}

// Arguments nest to the right and end in H_NOP, unlike the left-nested declaration lists: "f(a, b,
// c)" gives H_ARG(a, H_ARG(b, H_ARG(c, H_NOP))). The returned head stays the same once the list
// has begun.
pcodehl_t *argument_expression(unit_t &u, pcodehl_t *list, pcodehl_t *arg, long line,
                               const char *file)
{
    if (list == nullptr)
        return new_pcodehl(u, H_ARG, arg, new_pcodehl(u, H_NOP, nullptr, nullptr, line, file), line,
                           file);
    pcodehl_t *p = list;
    // Stops at the last H_ARG; the new one goes in behind it and takes over the closing H_NOP.
    while (p->child2 != nullptr && p->child2->opcode == H_ARG)
        p = p->child2;
    p->child2 = new_pcodehl(u, H_ARG, arg, p->child2, line, file);
    return list;
}

// op is the operator's character. "&", "*", "+" and "-" also exist as binary operators, which have
// opcodes of their own.
pcodehl_t *unary_expression(unit_t &u, pcodehl_t *operand, int op, long line, const char *file)
{
    int32_t kind;
    switch (op) {
    case '!': kind = H_LNOT; break;
    case '&': kind = H_REF; break;
    case '*': kind = H_INDIR; break;
    case '+': kind = H_PLUS; break;
    case '-': kind = H_MINUS; break;
    case '~': kind = H_BNOT; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, operand, nullptr, line, file);
}

pcodehl_t *builtin_ittype_expression(unit_t &u, pcodehl_t *operand, long line, const char *file)
{
    return new_pcodehl(u, H_ITTYPE, operand, nullptr, line, file);
}

pcodehl_t *sizeof_expression_expression(unit_t &u, pcodehl_t *operand, long line, const char *file)
{
    return new_pcodehl(u, H_SIZEOFEXPR, operand, nullptr, line, file);
}

// The operand is a type and no expression, so it goes in data[0] and the node has no children. The
// node owns the list.
pcodehl_t *sizeof_type_expression(unit_t &u, typehl_t *type, long line, const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_SIZEOFTYPE, nullptr, nullptr, line, file);
    n->data[0].p = type;
    return n;
}

// The node owns the type list in data[0] as well as its operand.
pcodehl_t *explicit_cast_expression(unit_t &u, pcodehl_t *operand, typehl_t *type, long line,
                                    const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_CAST, operand, nullptr, line, file);
    n->data[0].p = type;
    return n;
}

pcodehl_t *multiplicative_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                                     const char *file)
{
    int32_t kind;
    switch (op) {
    case '*': kind = H_MUL; break;
    case '/': kind = H_DIV; break;
    case '%': kind = H_MOD; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, l, r, line, file);
}

pcodehl_t *additive_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                               const char *file)
{
    int32_t kind;
    switch (op) {
    case '+': kind = H_ADD; break;
    case '-': kind = H_SUB; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, l, r, line, file);
}

// Operators of more than one character arrive as token codes from tokens.h, those of one character
// as the character itself.
pcodehl_t *shift_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                            const char *file)
{
    int32_t kind;
    switch (op) {
    case LEFT_OP: kind = H_SHL; break;
    case RIGHT_OP: kind = H_SHR; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, l, r, line, file);
}

pcodehl_t *comparison_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                                 const char *file)
{
    int32_t kind;
    switch (op) {
    case '<': kind = H_LT; break;
    case '>': kind = H_GT; break;
    case LE_OP: kind = H_LTE; break;
    case GE_OP: kind = H_GTE; break;
    case EQ_OP: kind = H_EQ; break;
    case NE_OP: kind = H_NE; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, l, r, line, file);
}

// Here "&" is the binary operator; unary_expression maps the same character to H_REF.
pcodehl_t *binary_bitwise_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                                     const char *file)
{
    int32_t kind;
    switch (op) {
    case '&': kind = H_BAND; break;
    case '^': kind = H_BXOR; break;
    case '|': kind = H_BOR; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, l, r, line, file);
}

// Kept apart from the bitwise operators because "&&" and "||" evaluate the right operand only if
// the left one has not settled the result.
pcodehl_t *logical_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, int op, long line,
                              const char *file)
{
    int32_t kind;
    switch (op) {
    case AND_OP: kind = H_LAND; break;
    case OR_OP: kind = H_LOR; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, l, r, line, file);
}

// A node has two children, so the two results hang on a node of their own: "c ? x : y" becomes
// H_COND(c, H_CONDSEP(x, y)).
pcodehl_t *conditional_expression(unit_t &u, pcodehl_t *cond, pcodehl_t *t, pcodehl_t *f, long line,
                                  const char *file)
{
    return new_pcodehl(u, H_COND, cond, new_pcodehl(u, H_CONDSEP, t, f, line, file), line, file);
}

// A compound assignment keeps an opcode of its own and is not rewritten as "dest = dest op value".
// The destination is thus in the tree once, and in "a[i++] += 2" so is the increment.
pcodehl_t *assignment_expression(unit_t &u, pcodehl_t *dest, pcodehl_t *value, int op, long line,
                                 const char *file)
{
    int32_t kind;
    switch (op) {
    case '=': kind = H_ASSIGN; break;
    case MUL_ASSIGN: kind = H_MULA; break;
    case DIV_ASSIGN: kind = H_DIVA; break;
    case MOD_ASSIGN: kind = H_MODA; break;
    case ADD_ASSIGN: kind = H_ADDA; break;
    case SUB_ASSIGN: kind = H_SUBA; break;
    case LEFT_ASSIGN: kind = H_SHLA; break;
    case RIGHT_ASSIGN: kind = H_SHRA; break;
    case AND_ASSIGN: kind = H_ANDA; break;
    case OR_ASSIGN: kind = H_ORA; break;
    case XOR_ASSIGN: kind = H_XORA; break;
    default: s_bad_operator();
    }
    return new_pcodehl(u, kind, dest, value, line, file);
}

pcodehl_t *comma_expression(unit_t &u, pcodehl_t *l, pcodehl_t *r, long line, const char *file)
{
    return new_pcodehl(u, H_COMMA, l, r, line, file);
}

// Adds no node and does not check that the expression is constant.
pcodehl_t *constant_expression(pcodehl_t *expr)
{
    return expr;
}

pcodehl_t *enumerated_label_statement(unit_t &u, pcodehl_t *stmt, char *text, long line,
                                      const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_ENUM_LABEL, stmt, nullptr, line, file);
    n->data[0].s = text;
    return n;
}

pcodehl_t *label_statement(unit_t &u, pcodehl_t *stmt, char *name, long line, const char *file)
{
    pcodehl_t *n = new_pcodehl(u, H_LABEL, stmt, nullptr, line, file);
    n->data[0].s = name;
    return n;
}

// The expression is child1 and the statement child2, whereas default_label_statement has its
// statement in child1.
pcodehl_t *case_label_statement(unit_t &u, pcodehl_t *stmt, pcodehl_t *expr, long line,
                                const char *file)
{
    return new_pcodehl(u, H_CASE, expr, stmt, line, file);
}

pcodehl_t *default_label_statement(unit_t &u, pcodehl_t *stmt, long line, const char *file)
{
    return new_pcodehl(u, H_DEFAULT, stmt, nullptr, line, file);
}

pcodehl_t *if_statement(unit_t &u, pcodehl_t *cond, pcodehl_t *stmt, long line, const char *file)
{
    return new_pcodehl(u, H_IF, cond, stmt, line, file);
}

// H_IFE(cond, H_ELSE(t, f)): the inner node carries the position of the else, so both lines are
// kept.
pcodehl_t *if_else_statement(unit_t &u, pcodehl_t *cond, pcodehl_t *t, pcodehl_t *f, long if_line,
                             const char *if_file, long else_line, const char *else_file)
{
    return new_pcodehl(u, H_IFE, cond, new_pcodehl(u, H_ELSE, t, f, else_line, else_file), if_line,
                       if_file);
}

// The case labels are not collected here; they stay where they stand inside stmt.
pcodehl_t *switch_statement(unit_t &u, pcodehl_t *expr, pcodehl_t *stmt, long line,
                            const char *file)
{
    return new_pcodehl(u, H_SWITCH, expr, stmt, line, file);
}

pcodehl_t *while_statement(unit_t &u, pcodehl_t *expr, pcodehl_t *stmt, long line, const char *file)
{
    return new_pcodehl(u, H_WHILE, expr, stmt, line, file);
}

// The children are in the same order as in while_statement, although the body comes first in the
// source; the opcode alone tells the two loops apart.
pcodehl_t *do_statement(unit_t &u, pcodehl_t *expr, pcodehl_t *stmt, long line, const char *file)
{
    return new_pcodehl(u, H_DO, expr, stmt, line, file);
}

// The four parts become a chain of three nodes: "for (a; b; c) s" gives H_FORPRE(a, H_FORCOND(b,
// H_FORPOST(c, s))). It is built from the inside out, and all three nodes carry the position
// passed in.
pcodehl_t *for_statement(unit_t &u, pcodehl_t *init, pcodehl_t *cond, pcodehl_t *step,
                         pcodehl_t *body, long line, const char *file)
{
    pcodehl_t *post = new_pcodehl(u, H_FORPOST, step, body, line, file);
    pcodehl_t *test = new_pcodehl(u, H_FORCOND, cond, post, line, file);
    return new_pcodehl(u, H_FORPRE, init, test, line, file);
}

// The label goes in as an H_IDENT child, so hl_free_ast frees its text with that node.
pcodehl_t *goto_statement(unit_t &u, char *label, long line, const char *file)
{
    return new_pcodehl(u, H_JMP, identifier(u, label, line, file), nullptr, line, file);
}

pcodehl_t *continue_statement(unit_t &u, long line, const char *file)
{
    return new_pcodehl(u, H_CONTINUE, nullptr, nullptr, line, file);
}

pcodehl_t *break_statement(unit_t &u, long line, const char *file)
{
    return new_pcodehl(u, H_BREAK, nullptr, nullptr, line, file);
}

pcodehl_t *return_statement(unit_t &u, pcodehl_t *expr, long line, const char *file)
{
    return new_pcodehl(u, H_RETURN, expr, nullptr, line, file);
}

pcodehl_t *compound_statement(unit_t &u, pcodehl_t *decls, pcodehl_t *stmts, long open_line,
                              const char *open_file, long close_line, const char *close_file)
{
    // A missing part becomes H_NOP at the opening brace, so both children of an H_CSTMT are
    // non-null.
    if (decls == nullptr)
        decls = new_pcodehl(u, H_NOP, nullptr, nullptr, open_line, open_file);
    if (stmts == nullptr)
        stmts = new_pcodehl(u, H_NOP, nullptr, nullptr, open_line, open_file);
    pcodehl_t *n = new_pcodehl(u, H_CSTMT, decls, stmts, open_line, open_file);
    // The node's own position is the opening brace; the closing one goes in the data words. The
    // file name there is the shared one and is not the node's to free.
    n->data[0].i = close_line;
    n->data[1].s =
        const_cast<char *>(diag_shared_name(u.diag, close_file != nullptr ? close_file : ""));
    return n;
}

// Nests to the left like declaring_list and takes its position from the newest declaration, which
// must not be null.
pcodehl_t *declaration_list(unit_t &u, pcodehl_t *list, pcodehl_t *decl)
{
    return new_pcodehl(u, H_DECLLST, list, decl, decl->line, decl->file);
}

pcodehl_t *initializer_list(unit_t &u, pcodehl_t *list, pcodehl_t *init, long line,
                            const char *file)
{
    return new_pcodehl(u, H_ILIST, list, init, line, file);
}

// The item comes before the list in the parameters, but the list becomes child1 and the item
// child2, as in the other left-nested lists.
pcodehl_t *pcodehl_head_list(unit_t &u, int32_t kind, pcodehl_t *item, pcodehl_t *list, long line,
                             const char *file)
{
    return new_pcodehl(u, kind, list, item, line, file);
}

// Assembler items are heap blocks from hl_alloc and not part of a tree group, so freeing the
// bodies' nodes does not release them. The mnemonic is stored as a pointer and must live as long
// as the item.
asm_item_t *asmInstruction(unit_t &u, const char *mnemonic, asm_operand_t *operands, long line,
                           const char *file)
{
    asm_item_t *item = static_cast<asm_item_t *>(hl_alloc(sizeof(asm_item_t)));
    item->kind = INST_HINST;
    item->name = mnemonic;
    item->operands = operands;
    item->line = static_cast<int32_t>(line);
    item->file = diag_shared_name(u.diag, file != nullptr ? file : "");
    return item;
}

// Like asmInstruction, but marked LABEL_HINST and without operands; the name is again stored and
// not copied.
asm_item_t *asmLabel(unit_t &u, const char *name, long line, const char *file)
{
    asm_item_t *item = static_cast<asm_item_t *>(hl_alloc(sizeof(asm_item_t)));
    item->kind = LABEL_HINST;
    item->name = name;
    item->line = static_cast<int32_t>(line);
    item->file = diag_shared_name(u.diag, file != nullptr ? file : "");
    return item;
}
