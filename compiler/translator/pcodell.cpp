// Intermediate-tree nodes and statement lists: creation, copies, freeing,
// classification, lvalue marking and the debugging dump.
#include "pcodell.h"

#include <utility>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "build_facts.h"
#include "diag.h"
#include "sym.h"
#include "trn_state.h"
#include "type.h"
#include "unit.h"
#include "util.h"

// Serves the intermediate trees from creation to release: nodes and statements come from the
// unit's pools, callers fill in what creation leaves out, and freeing a statement list also frees
// the trees it holds. Two tables generated from pcodell_ops.def, both indexed by opcode minus
// PCODELL_FIRST_OPCODE, give names and properties. The classification predicates instead test
// whether an opcode lies in a range, so the numeric order of the operators matters; lvalue marking
// and the dump build on them.
const opcodename_t opcodenames[] = {
#define PCODELL_OP(name, code, ...) {code, #name},
#include "pcodell_ops.def"
#undef PCODELL_OP
    {0, nullptr},
};

static const pcodell_op_info_t s_op_info[] = {
#define PCODELL_OP(name, code, width, space, sign, compound, from, kids, family)                           \
    {code, PCODELL_##width, PCODELL_##space, PCODELL_##sign, compound, PCODELL_##from},
#include "pcodell_ops.def"
#undef PCODELL_OP
};
static_assert(sizeof(s_op_info) / sizeof(s_op_info[0]) == PCODELL_LAST_OPCODE - PCODELL_FIRST_OPCODE + 1,
              "one row per operator code, without gaps");

const pcodell_op_info_t *pcodell_op_info(int opcode)
{
    if (opcode < PCODELL_FIRST_OPCODE || opcode > PCODELL_LAST_OPCODE)
        return nullptr;
    const pcodell_op_info_t *row = &s_op_info[opcode - PCODELL_FIRST_OPCODE];
    // The size check on the table cannot notice two swapped rows; this does, when one of them is
    // looked up.
    KV_ASSERT(row->code == opcode);
    return row;
}

static int s_width_bytes(int width)
{
    switch (width) {
    case PCODELL_W8: return 1;
    case PCODELL_W16: return 2;
    case PCODELL_W24: return 3;
    case PCODELL_W32: case PCODELL_WF: return 4;
    default: return 0;
    }
}

int pcodell_op_bytes(int opcode)
{
    const pcodell_op_info_t *row = pcodell_op_info(opcode);
    return row ? s_width_bytes(row->width) : 0;
}

int pcodell_op_width(int opcode)
{
    const pcodell_op_info_t *row = pcodell_op_info(opcode);
    return row ? row->width : int(PCODELL_W0);
}

int pcodell_op_space(int opcode)
{
    const pcodell_op_info_t *row = pcodell_op_info(opcode);
    return row ? row->space : int(PCODELL_NOSPACE);
}

int pcodell_op_sign(int opcode)
{
    const pcodell_op_info_t *row = pcodell_op_info(opcode);
    return row ? row->sign : int(PCODELL_NOSIGN);
}

int pcodell_op_is_compound(int opcode)
{
    const pcodell_op_info_t *row = pcodell_op_info(opcode);
    return row ? row->compound : 0;
}

int pcodell_op_from_bytes(int opcode)
{
    const pcodell_op_info_t *row = pcodell_op_info(opcode);
    return row ? s_width_bytes(row->from) : 0;
}

int pcodell_space_is_rom(int space)
{
    return space == PCODELL_ROM || space == PCODELL_ROM16 || space == PCODELL_ROM24 ? 1 : 0;
}

// Links the children without copying them, so the new node takes them over: freeing it later frees
// both subtrees. Only opcode, children, line and file are set here; type and operator fields are
// the caller's to fill in.
pcodell_t *pcodell_create(unit_t &u, int opcode, pcodell_t *left, pcodell_t *right, long line, const char *file)
{
    pcodell_t *p = static_cast<pcodell_t *>(util_group_alloc(&u.trn->trees.nodes, sizeof(pcodell_t)));
    p->opcode = opcode;
    p->left = left;
    p->right = right;
    p->line = static_cast<int32_t>(line);
    // Code generation and the object writer stamp the trees' names on what
    // they make: a copy that lasts as long as the unit's diagnostics.
    p->file = diag_shared_name(u.diag, file);
    return p;
}

// The tree walks below keep the nodes still to visit on a stack of their
// own, so a tree of any depth needs no more host stack.

pcodell_t *pcodell_copy(unit_t &u, const pcodell_t *node)
{
    util_group_t &nodes = u.trn->trees.nodes;
    pcodell_t *root = nullptr;
    // Each node is copied before its left subtree, that before its right.
    std::vector<std::pair<const pcodell_t *, pcodell_t **>> pending{{node, &root}};
    while (!pending.empty()) {
        const auto [from, slot] = pending.back();
        pending.pop_back();
        if (from == nullptr) {
            *slot = nullptr;
            continue;
        }
        pcodell_t *p = static_cast<pcodell_t *>(util_group_alloc(&nodes, sizeof(pcodell_t)));
        *p = *from;
        // Only an I_PRAGMA node owns a record: on any other node the same
        // place holds another operator's field.
        if (from->opcode == I_PRAGMA && from->pragma() != nullptr) {
            p->pragma() = static_cast<intptr_t *>(util_kept_alloc(PCODELL_PRAGMA_WORDS * sizeof(intptr_t)));
            std::memcpy(p->pragma(), from->pragma(), PCODELL_PRAGMA_WORDS * sizeof(intptr_t));
        }
        *slot = p;
        // Pushed right first so that the left subtree is popped first. The slots point into pool
        // nodes, not into the vector, so they stay valid when it grows.
        pending.emplace_back(from->right, &p->right);
        pending.emplace_back(from->left, &p->left);
    }
    return root;
}

void pcodellFreeTree(pcodell_t *node)
{
    // Turns the tree into a chain through the right children as it goes: a
    // node with a left child is rotated below it, one without is freed and
    // its right child follows. Each node is freed once, with no stack.
    while (node != nullptr) {
        pcodell_t *left = node->left;
        if (left != nullptr) {
            // For A with left child B and right child C, where B has only a right child D, this
            // hangs D left of A and A right of B; the nodes are then freed in the order B, D, A,
            // C.
            node->left = left->right;
            left->right = node;
            node = left;
            continue;
        }
        pcodell_t *right = node->right;
        std::free(node->state);
        if (node->opcode == I_PRAGMA)
            std::free(node->pragma());
        util_group_free(node);
        node = right;
    }
}

stmt_t *stmtCreate(unit_t &u, pcodell_t *tree)
{
    stmt_t *s = static_cast<stmt_t *>(util_group_alloc(&u.trn->trees.statements, sizeof(stmt_t)));
    s->tree = tree;
    return s;
}

stmt_t *stmtAppend(stmt_t *list, stmt_t *more)
{
    KV_ASSERT(list != nullptr);
    if (more == nullptr)
        return list;
    // Statements are only ever linked in behind a list's end, never cut
    // off, so the remembered tail is still in the chain; walking on from it
    // keeps a list built by appending linear in its length.
    stmt_t *last = list->tail ? list->tail : list;
    // The remembered tail may lag, since stmtInsertAfter can add behind it without updating it;
    // the loop covers those extra statements.
    while (last->next != nullptr)
        last = last->next;
    last->next = more;
    more->prev = last;
    // The tail is stored on the statement passed as list, so repeated appends are quick only when
    // they go through the same head. If more is itself a list, its own remembered tail is taken
    // over.
    list->tail = more->tail ? more->tail : more;
    return list;
}

void stmtInsertAfter(stmt_t *stmt, stmt_t *insert)
{
    KV_ASSERT(stmt != nullptr && insert != nullptr);
    stmt_t *after = stmt->next;
    stmt->next = insert;
    insert->prev = stmt;
    // The inserted statement must be a single one: its next link is overwritten here, so a chain
    // behind it would drop out of the list.
    insert->next = after;
    if (after != nullptr)
        after->prev = insert;
}

void stmtFreeList(stmt_t *list)
{
    while (list != nullptr) {
        stmt_t *next = list->next;
        pcodellFreeTree(list->tree);
        util_group_free(list);
        list = next;
    }
}

// Both bounds are inclusive and a null node gives 0, so the predicates built on this can be asked
// about a missing child.
static int s_in(const pcodell_t *p, int lo, int hi)
{
    return p != nullptr && p->opcode >= lo && p->opcode <= hi;
}

int isPcodellBitfield(const pcodell_t *p) { return s_in(p, I_BITFROM16, I_BITFRAM16); }
int is_pcodell_constant(const pcodell_t *p) { return s_in(p, I_CNST8, I_CNSTF); }
int isPcodellIdentifier(const pcodell_t *p) { return s_in(p, I_IDROM16, I_IDSTK); }
int is_identifier(const pcodell_t *p) { return isPcodellIdentifier(p); }
int isPcodellSimpleAssignment(const pcodell_t *p) { return s_in(p, I_MOV8, I_MOVX); }
int isPcodellNop(const pcodell_t *p) { return s_in(p, I_NOP, I_NOP); }
int isPcodellIndirection(const pcodell_t *p) { return s_in(p, I_IND8RAM8, I_INDXROM24); }
int isPcodellMember(const pcodell_t *p) { return s_in(p, I_MEMBERRAM8, I_MEMBERROM24); }
int isPcodellCall(const pcodell_t *p) { return s_in(p, I_CALL, I_CALLX); }

// The non-extended build counts floating-point addition among them.
int is_pcodell_commutativeOperator(const pcodell_t *p)
{
    // One range reaching to I_ADDFA takes in the floating-point additions; otherwise two ranges
    // leave out I_ADDFA and whatever lies between I_cop32 and I_cop8A.
    if (kBuild.translation.float_add_commutative)
        return s_in(p, I_cop8, I_ADDFA);
    return s_in(p, I_cop8, I_cop32) || s_in(p, I_cop8A, I_cop32A);
}

int is_opcode_cast(int opcode)
{
    return opcode >= I_C8TO16S && opcode <= I_C32TO24;
}

int isPcodellZero(const pcodell_t *p)
{
    if (!is_pcodell_constant(p) || p->type == nullptr || p->type->type != BASIC_TYPE)
        return 0;
    const constant_t &c = p->data.expr.cnst.value;
    switch (p->type->data.basic.base) {
    case BT_CHAR:
    case BT_INT:
        return get_unsigned_constant_value(c.type, c.value.word) == 0;
    case BT_FLOAT:
        // Compared as a float, so negative zero, whose bits are not all zero, also counts as zero.
        if (c.type == CT_FLOAT)
            return const_bits_float(c.value.word) == 0.0f;
        return get_unsigned_constant_value(c.type, c.value.word) == 0;
    default:
        return 0;
    }
}

// Sets or clears bit 0 of is_lvalue on an indirection and keeps the other bits. An access through
// a member or bitfield node depends on the object below it, so an inner indirection has to be
// marked before the outer one.
void set_pcodell_lvalue(pcodell_t *p)
{
    KV_ASSERT(isPcodellIndirection(p));
    const pcodell_t *a = p->left;
    if (!isPcodellBitfield(a) && !isPcodellMember(a)) {
        p->data.expr.is_lvalue |= 1u;
        return;
    }
    const pcodell_t *s = a->left;
    if (isPcodellCall(s) || isPcodellSimpleAssignment(s) || s_in(s, I_COND, I_CONDX) ||
        s_in(s, I_RIGHT, I_RIGHT)) {
        p->data.expr.is_lvalue &= ~1u;
        return;
    }
    KV_ASSERT(isPcodellIndirection(s));
    // A member of a member passes the answer up: with f().a.b the call clears the bit for a, and b
    // then copies that 0.
    p->data.expr.is_lvalue = (p->data.expr.is_lvalue & ~1u) | (s->data.expr.is_lvalue & 1u);
}

const char *pcodell_get_opcode_name(int opcode)
{
    if (opcode < PCODELL_FIRST_OPCODE || opcode > PCODELL_LAST_OPCODE)
        return nullptr;
    return opcodenames[opcode - PCODELL_FIRST_OPCODE].name;
}

static const char *s_label_name(const symbol_t *sym)
{
    return sym != nullptr && sym->name != nullptr ? sym->name : "";
}

// Prints a node, then its left and right subtrees, one line per node. A negative max_depth means
// no limit; with 1 the root is printed and each existing child shows as an ellipsis. The recursion
// goes as deep as the printed tree.
static void s_dump(const pcodell_t *p, int max_depth, int depth)
{
    if (p == nullptr)
        return;
    int indent = 4 * depth;
    std::printf("%4ld: ", static_cast<long>(p->line));
    std::printf("%*.*s", indent, indent, " ");
    if (max_depth >= 0 && depth >= max_depth) {
        std::printf("...\n");
        return;
    }
    const char *name = pcodell_get_opcode_name(p->opcode);
    std::printf("%s", name ? name : "--ERROR--");
    const type_t *t = p->type;
    if (p->opcode == I_JMP || p->opcode == I_IF) {
        std::printf("(%s)\n", s_label_name(p->jmp().label));
    } else if (p->opcode == I_LABEL) {
        std::printf("(%s)\n", s_label_name(p->label().sym));
    } else if (is_pcodell_constant(p) && (type_is_integer(t))) {
        const constant_t &c = p->data.expr.cnst.value;
        std::printf("(%ld)\n", static_cast<long>(get_signed_constant_value(c.type, c.value.word)));
    } else if (is_pcodell_constant(p) && type_is_float(t)) {
        const constant_t &c = p->data.expr.cnst.value;
        // A float node can still carry an integer constant, whose word is then converted as a
        // number instead of being read as float bits.
        float f = c.type == CT_FLOAT ? const_bits_float(c.value.word)
                                     : static_cast<float>(get_signed_constant_value(c.type, c.value.word));
        std::printf("(%f)\n", static_cast<double>(f));
    } else if (isPcodellIdentifier(p)) {
        std::printf("(%s)\n", s_label_name(p->data.expr.var.sym));
    } else if (is_pcodell_commutativeOperator(p)) {
        // Indexed by the operator value itself, so the order has to follow B_ADD to B_XOR; a value
        // outside that range prints an empty line ending.
        static const char *const cops[] = {"(B_ADD)", "(B_AND)", "(B_OR)", "(B_XOR)"};
        int cop = p->data.expr.cop;
        std::printf("%s\n", cop >= B_ADD && cop <= B_XOR ? cops[cop] : "");
    } else {
        std::printf("\n");
    }
    s_dump(p->left, max_depth, depth + 1);
    s_dump(p->right, max_depth, depth + 1);
}

void pcodell_dbg_dump_tree(const pcodell_t *p, int max_depth)
{
    s_dump(p, max_depth, 0);
}
