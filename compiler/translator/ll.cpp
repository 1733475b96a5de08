// Intermediate-tree builders with constant folding at the target's widths.
// All folding arithmetic is done on unsigned or 64-bit values and cut to the
// width afterwards, so no fold can overflow or trap on the host.
#include "ll.h"

#include "build_facts.h"
#include "diag.h"
#include "sym.h"
#include "type.h"

// ------------------------------------------------------------------ helpers

static int32_t s_size(unit_t &u, const pcodell_t *p)
{
    // The builders choose opcodes by operand size, so an operand must already carry its type when
    // it is passed in.
    KV_ASSERT(p != nullptr && p->type != nullptr);
    return ll_sizeof_type(u, p->type);
}

// 0 to 3 for sizes 1 to 4; any other size is an internal error.
static int s_width_index(int32_t size)
{
    // The index is added to the 8-bit opcode of a family, which works because the 8, 16, 24 and
    // 32-bit forms follow one another. A size of 0 or above 4 would land on an unrelated opcode.
    KV_ASSERT(size >= 1 && size <= 4);
    return size - 1;
}

// Like s_width_index, with 4 (the X form) for any other size.
static int s_width_index_x(int32_t size)
{
    return size >= 1 && size <= 4 ? size - 1 : 4;
}

// Ones in the low `bits` positions, for example 0xFFFFFF for 24. A width of 32 is handled apart
// because shifting a 32-bit value by 32 is undefined in C++.
static uint32_t s_mask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Sign extends the low `bits` of v, ignoring what lies above them. Flipping the sign bit and then
// subtracting its weight does it without a branch: for 8 bits, 0xFE becomes 0x7E, or 126, and 126
// - 128 = -2, while 5 becomes 133 and 133 - 128 = 5.
static int64_t s_sext(uint32_t v, int bits)
{
    if (bits >= 32)
        return static_cast<int32_t>(v);
    uint32_t m = 1u << (bits - 1);
    v &= s_mask(bits);
    return static_cast<int64_t>(v ^ m) - static_cast<int64_t>(m);
}

// A constant's value as a 32-bit pattern, extended by its own code.
static uint32_t s_bits_of(const pcodell_t *p)
{
    const constant_t &c = p->data.expr.cnst.value;
    // The cast to unsigned keeps the two's complement pattern, so sums, differences and products
    // of these words wrap and have the right low bits for signed operands too.
    return static_cast<uint32_t>(get_signed_constant_value(c.type, c.value.word));
}

// A constant's value as a float, converted by its own code.
static float s_float_of(const pcodell_t *p)
{
    // Works on a copy, since the conversion rewrites the constant in place and the operand's node
    // must keep its own code.
    constant_t c = p->data.expr.cnst.value;
    do_convert_constant_type(&c, CT_FLOAT);
    return const_bits_float(c.value.word);
}

// The left word with its low `bits` replaced by the result; a 24-bit result
// has its top byte cleared.
static uint32_t s_merge(uint32_t word, int bits, uint32_t result)
{
    // With the word 0x1234ABCD and an 8-bit result of 0x1FF the outcome is 0x1234ABFF. Bits above
    // a constant's width may therefore be leftovers, and a reader should take the value through
    // the constant's code and not from the raw word.
    switch (bits) {
    case 8: return (word & ~0xFFu) | (result & 0xFFu);
    case 16: return (word & ~0xFFFFu) | (result & 0xFFFFu);
    case 24: return result & 0xFFFFFFu;
    default: return result;
    }
}

// The gate for folding: one operand that is not constant is enough to get an operation node.
static int s_both_constant(const pcodell_t *l, const pcodell_t *r)
{
    return is_pcodell_constant(l) && is_pcodell_constant(r);
}

// True for basic types in the range from char to double, which relies on those BT_ codes being
// contiguous. A pointer or a null type gives false, and the callers use that to tell address
// arithmetic from plain arithmetic.
static int s_basic_arith(const type_t *t)
{
    return t != nullptr && t->type == BASIC_TYPE && t->data.basic.base >= BT_CHAR &&
           t->data.basic.base <= BT_DOUBLE;
}

// A folded integer result under the left operand's code.
static pcodell_t *s_fold_int(unit_t &u, const pcodell_t *left, int bits, uint32_t result, long line, const char *file)
{
    // The result takes the left operand's code, so the caller must have brought both operands to a
    // common type first. No type is assigned to the new node here.
    const constant_t &c = left->data.expr.cnst.value;
    return ll_constant(u, c.type, s_merge(c.value.word, bits, result), line, file);
}

// Stores the float's bit pattern in the constant's word; like s_fold_int it leaves the node's type
// to others.
static pcodell_t *s_fold_float(unit_t &u, const pcodell_t *left, float result, long line, const char *file)
{
    return ll_constant(u, left->data.expr.cnst.value.type, const_float_bits(result), line, file);
}

// The constant two constant operands fold into; the operands are freed.
static pcodell_t *s_folded(pcodell_t *result, pcodell_t *l, pcodell_t *r)
{
    // The result was built as an argument, before this body runs, so the operands' values have
    // already been read. After the call neither operand may be used again.
    pcodellFreeTree(l);
    pcodellFreeTree(r);
    return result;
}

static pcodell_t *s_binary(unit_t &u, int opcode, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return pcodell_create(u, opcode, l, r, line, file);
}

// Add, and, or and xor share one opcode per width, the I_cop forms; the cop field is what tells
// them apart and must be set on each such node.
static pcodell_t *s_cop(unit_t &u, int opcode, int cop, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, opcode, l, r, line, file);
    p->data.expr.cop = cop;
    return p;
}

// Floating-point addition: where the grammar takes it as one more
// commutative operation, its node carries B_ADD like the integer ones.
static pcodell_t *s_float_add(unit_t &u, int opcode, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    if (kBuild.translation.float_add_commutative)
        return s_cop(u, opcode, B_ADD, l, r, line, file);
    return s_binary(u, opcode, l, r, line, file);
}

// Offsets of the seven operations within one width of I_SUB8 ... I_MOD32U.
enum { OP_SUB = 0, OP_MULS = 1, OP_MULU = 2, OP_DIVS = 3, OP_DIVU = 4, OP_MODS = 5, OP_MODU = 6 };
// Distance from an operation to its compound-assignment form.
constexpr int ASSIGN_FORM = I_SUB8A - I_SUB8;

// The opcodes form rows of seven, one row per width, in the order of the OP_ enum. An unsigned
// 16-bit division is I_SUB8 + 7 * 1 + 4. Reordering either the opcodes or the enum breaks the sum.
static int s_arith_code(int op, int32_t size)
{
    return I_SUB8 + 7 * s_width_index(size) + op;
}

// ------------------------------------------------------ statements

pcodell_t *ll_nop_statement(unit_t &u, long line, const char *file)
{
    return pcodell_create(u, I_NOP, nullptr, nullptr, line, file);
}

// Places the label in the tree. Jumps to it carry the same symbol in their own nodes.
pcodell_t *ll_label(unit_t &u, symbol_t *label, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_LABEL, nullptr, nullptr, line, file);
    p->label().sym = label;
    return p;
}

// Unlike ll_label, this node has the labelled statement as its left child, so label and statement
// travel as one tree.
pcodell_t *ll_enum_label(unit_t &u, pcodell_t *stmt, symbol_t *label, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_ENUM_LABEL, stmt, nullptr, line, file);
    p->label().sym = label;
    return p;
}

pcodell_t *ll_jump_statement(unit_t &u, symbol_t *label, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_JMP, nullptr, nullptr, line, file);
    p->jmp().label = label;
    return p;
}

// Holds just the test and the symbol to jump to; the label itself has to be placed separately with
// ll_label.
pcodell_t *ll_if_statement(unit_t &u, pcodell_t *test, symbol_t *label, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_IF, test, nullptr, line, file);
    p->jmp().label = label;
    return p;
}

// The opcode follows the size of the switch value, so a 2-byte value gives I_SWITCH8 + 1. The
// value must be 1 to 4 bytes. The node keeps the pointer to the switch record, so the record must
// live as long as the tree.
pcodell_t *ll_switch_statement(unit_t &u, pcodell_t *value, switch_record_t *sw, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_SWITCH8 + s_width_index(s_size(u, value)), value, nullptr, line, file);
    p->sw() = sw;
    return p;
}

pcodell_t *ll_return_statement(unit_t &u, pcodell_t *value, int32_t frame_size, symbol_t *exit_label, long line,
                               const char *file)
{
    pcodell_t *p;
    // With no value an I_NOP node takes its place, so a return node has a left child in both
    // cases.
    if (value == nullptr) {
        p = pcodell_create(u, I_RET, ll_nop_statement(u, line, file), nullptr, line, file);
        p->jmp().size = 0;
    } else {
        int32_t size = s_size(u, value);
        // An expression of size 0 is kept as the child but returns nothing, so it gets I_RET.
        // Sizes 1 to 4 have their own opcodes, and anything larger, such as a 7-byte struct, uses
        // I_RETX with the size on the node.
        int opcode = size == 0 ? I_RET : size <= 4 ? I_RET8 + size - 1 : I_RETX;
        p = pcodell_create(u, opcode, value, nullptr, line, file);
        p->jmp().size = size;
    }
    p->jmp().label = exit_label;
    p->jmp().frame_size = frame_size;
    return p;
}

// Shared by the begin and end marks, which differ in opcode alone. The symbol must have a function
// type whose next link, the return type, is present, because the return size is taken from it.
static pcodell_t *s_function_mark(unit_t &u, int opcode, symbol_t *func, int32_t param_size, int32_t local_size,
                                  long line, const char *file)
{
    KV_ASSERT(func != nullptr);
    const type_t *ft = func->data.var.type;
    KV_ASSERT(ft != nullptr && ft->type == FUNCTION_TYPE && ft->next != nullptr);
    pcodell_t *p = pcodell_create(u, opcode, nullptr, nullptr, line, file);
    p->func().sym = func;
    p->func().param_size = param_size;
    p->func().stack_size = local_size;
    p->func().return_size = ll_sizeof_type(u, ft->next);
    return p;
}

pcodell_t *ll_function_begin(unit_t &u, symbol_t *func, int32_t param_size, int32_t local_size, long line,
                             const char *file)
{
    return s_function_mark(u, I_BFUNCT, func, param_size, local_size, line, file);
}

pcodell_t *ll_function_end(unit_t &u, symbol_t *func, int32_t param_size, int32_t local_size, long line,
                           const char *file)
{
    return s_function_mark(u, I_EFUNCT, func, param_size, local_size, line, file);
}

// Joins two trees in evaluation order. ll_conditional uses this form to put the else label ahead
// of the third operand, and ll_left to put the end label behind the whole choice.
pcodell_t *ll_right(unit_t &u, pcodell_t *first, pcodell_t *second, long line, const char *file)
{
    return pcodell_create(u, I_RIGHT, first, second, line, file);
}

pcodell_t *ll_left(unit_t &u, pcodell_t *first, pcodell_t *second, long line, const char *file)
{
    return pcodell_create(u, I_LEFT, first, second, line, file);
}

// Builds I_COND(test, I_LEFT(I_CONDSEP(second, I_RIGHT(else label, third)), end label)). Both
// label nodes are created here, so a caller passes the symbols and must not place them again. The
// opcode comes from the type of the second operand alone, so the two alternatives must already
// agree in type.
pcodell_t *ll_conditional(unit_t &u, pcodell_t *test, pcodell_t *second, pcodell_t *third, symbol_t *else_label,
                          symbol_t *end_label, long line, const char *file)
{
    KV_ASSERT(second != nullptr && second->type != nullptr);
    int opcode;
    if (type_is_basic(second->type, BT_VOID)) {
        opcode = I_COND;
    } else {
        int32_t size = ll_sizeof_type(u, second->type);
        opcode = size >= 1 && size <= 4 ? I_COND8 + size - 1 : I_CONDX;
    }
    pcodell_t *alt = ll_right(u, ll_label(u, else_label, line, file), third, line, file);
    pcodell_t *sep = pcodell_create(u, I_CONDSEP, second, alt, line, file);
    // The separator and the top node both carry the two labels, so each can be handled without
    // looking up the tree for the other.
    sep->data.expr.cond.else_label = else_label;
    sep->data.expr.cond.end_label = end_label;
    pcodell_t *seq = ll_left(u, sep, ll_label(u, end_label, line, file), line, file);
    pcodell_t *p = pcodell_create(u, opcode, test, seq, line, file);
    p->data.expr.cond.else_label = else_label;
    p->data.expr.cond.end_label = end_label;
    return p;
}

// The end label is only recorded on the node. In contrast to ll_conditional, no label node is
// built here, and the same holds for ll_logical_and.
pcodell_t *ll_logical_or(unit_t &u, pcodell_t *left, pcodell_t *right, symbol_t *end_label, long line,
                         const char *file)
{
    pcodell_t *p = pcodell_create(u, I_LOR, left, right, line, file);
    p->data.expr.logic.label = end_label;
    return p;
}

pcodell_t *ll_logical_and(unit_t &u, pcodell_t *left, pcodell_t *right, symbol_t *end_label, long line,
                          const char *file)
{
    pcodell_t *p = pcodell_create(u, I_LAND, left, right, line, file);
    p->data.expr.logic.label = end_label;
    return p;
}

// A constant operand is not folded; the result is an I_LNOT node in each case.
pcodell_t *ll_logical_not(unit_t &u, pcodell_t *operand, long line, const char *file)
{
    return pcodell_create(u, I_LNOT, operand, nullptr, line, file);
}

// Integers and pointers are tested at their own width. Whatever else comes in gets the
// floating-point test, so the caller must pass a scalar.
pcodell_t *ll_test(unit_t &u, pcodell_t *operand, long line, const char *file)
{
    KV_ASSERT(operand != nullptr && operand->type != nullptr);
    int opcode;
    if (type_is_integer(operand->type) || type_is_pointer(operand->type))
        opcode = I_TST8 + s_width_index(s_size(u, operand));
    else
        opcode = I_TSTF;
    return pcodell_create(u, opcode, operand, nullptr, line, file);
}

// ------------------------------------------------------ values and addresses

static int s_constant_opcode(int32_t code)
{
    // Signed and unsigned codes of one width share an opcode; the sign lives only in the
    // constant's type code. An opcode and a code changed separately would therefore disagree about
    // the width.
    switch (code) {
    case CT_SCHAR:
    case CT_UCHAR: return I_CNST8;
    case CT_SINT:
    case CT_UINT: return I_CNST16;
    case CT_SSHORTLONG:
    case CT_USHORTLONG: return I_CNST24;
    case CT_SLONG:
    case CT_ULONG: return I_CNST32;
    case CT_FLOAT: return I_CNSTF;
    default: KV_ASSERT(!"constant type code"); return I_NOP;
    }
}

// The word is stored as given, without cutting it to the code's width, and the node gets no type
// here. Use s_typed_constant where the type is needed.
pcodell_t *ll_constant(unit_t &u, int32_t code, uint32_t word, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, s_constant_opcode(code), nullptr, nullptr, line, file);
    p->data.expr.cnst.value.type = code;
    p->data.expr.cnst.value.value.word = word;
    return p;
}

static pcodell_t *s_typed_constant(unit_t &u, int32_t code, uint32_t word, long line, const char *file)
{
    pcodell_t *p = ll_constant(u, code, word, line, file);
    p->type = ll_get_constant_type(u, code);
    return p;
}

pcodell_t *ll_new_unsigned_const(unit_t &u, uint32_t value, long line, const char *file)
{
    // Each limit is one below the largest value the width can hold, so 255 already becomes
    // CT_UINT, 65535 CT_USHORTLONG and 16777215 CT_ULONG.
    if (value <= 254)
        return s_typed_constant(u, CT_UCHAR, value & 0xFFu, line, file);
    if (value <= 65534)
        return s_typed_constant(u, CT_UINT, value & 0xFFFFu, line, file);
    if (value <= 16777214)
        return s_typed_constant(u, CT_USHORTLONG, value, line, file);
    return s_typed_constant(u, CT_ULONG, value, line, file);
}

pcodell_t *ll_new_signed_const(unit_t &u, int32_t value, long line, const char *file)
{
    uint32_t word = static_cast<uint32_t>(value);
    // The ranges stop one short at both ends, so 127 and -128 are stored as CT_SINT. The two
    // narrow codes cut the word to their width: -2 is kept as 0xFE.
    if (value >= -127 && value <= 126)
        return s_typed_constant(u, CT_SCHAR, word & 0xFFu, line, file);
    if (value >= -32767 && value <= 32766)
        return s_typed_constant(u, CT_SINT, word & 0xFFFFu, line, file);
    // From here on the word keeps its full sign extension: -40000 is stored as 0xFFFF63C0 under a
    // 24-bit code.
    if (value >= -8388607 && value <= 8388606)
        return s_typed_constant(u, CT_SSHORTLONG, word, line, file);
    return s_typed_constant(u, CT_SLONG, word, line, file);
}

// Takes the float's bit pattern, not its numeric value; const_float_bits produces it.
pcodell_t *ll_new_float_const(unit_t &u, uint32_t float_bits, long line, const char *file)
{
    return s_typed_constant(u, CT_FLOAT, float_bits, line, file);
}

constant_t ll_get_constant_value(const pcodell_t *constant)
{
    KV_ASSERT(is_pcodell_constant(constant));
    return constant->data.expr.cnst.value;
}

// Selects the address form. An automatic object is reached through the stack whatever its type
// says; for other objects the type's location and range decide, with 16 or 24-bit addresses in ROM
// and 8 or 16-bit ones in RAM.
pcodell_t *ll_ident(unit_t &u, symbol_t *sym, long line, const char *file)
{
    KV_ASSERT(sym != nullptr);
    int opcode;
    if (sym->data.var.sclass == SC_AUTO) {
        opcode = I_IDSTK;
    } else {
        const type_t *t = sym->data.var.type;
        KV_ASSERT(t != nullptr);
        bool near_range = t->range == NEAR_RANGE;
        if (t->location == ROM_LOC)
            opcode = near_range ? I_IDROM16 : I_IDROM24;
        else
            opcode = near_range ? I_IDRAM8 : I_IDRAM16;
    }
    pcodell_t *p = pcodell_create(u, opcode, nullptr, nullptr, line, file);
    p->data.expr.var.sym = sym;
    return p;
}

// Accepts any ROM identifier, and ll_ident also makes such nodes for data in ROM, so a non-null
// result does not prove that the symbol is a function. A null node gives null.
symbol_t *ll_get_function_sym(const pcodell_t *node)
{
    if (node != nullptr && (node->opcode == I_IDROM16 || node->opcode == I_IDROM24))
        return node->data.expr.var.sym;
    return nullptr;
}

pcodell_t *ll_indir(unit_t &u, pcodell_t *address, int32_t size, int location, int range, long, const char *)
{
    KV_ASSERT(address != nullptr);
    bool near_range = range == NEAR_RANGE;
    int base;
    // Any location other than RAM_LOC is treated as ROM.
    if (location == RAM_LOC)
        base = near_range ? I_IND8RAM8 : I_IND8RAM16;
    else
        base = near_range ? I_IND8ROM16 : I_IND8ROM24;
    // The node takes its position from the address tree, and the line and file arguments are
    // ignored. A size outside 1 to 4 takes the X form, so the real size has to be stored on the
    // node as well.
    pcodell_t *p = pcodell_create(u, base + s_width_index_x(size), address, nullptr, address->line, address->file);
    p->data.expr.size = size;
    p->access_size = size;
    set_pcodell_lvalue(p);
    return p;
}

// Turns an object into its address by removing the indirection on top. A tree that has none is
// returned unchanged. The location and range are checked for valid values but do not affect the
// result.
pcodell_t *ll_reference(pcodell_t *tree, int location, int range, long, const char *)
{
    KV_ASSERT(location == RAM_LOC || location == ROM_LOC);
    KV_ASSERT(range == NEAR_RANGE || range == FAR_RANGE);
    if (!isPcodellIndirection(tree))
        return tree;
    // The address alone: the indirection node goes.
    pcodell_t *address = tree->left;
    // Detach the address first, or freeing the indirection node would free the returned subtree
    // with it.
    tree->left = nullptr;
    pcodellFreeTree(tree);
    return address;
}

pcodell_t *ll_member_access(unit_t &u, pcodell_t *s, const member_t *m, long line, const char *file)
{
    KV_ASSERT(s != nullptr && s->left != nullptr && m != nullptr);
    KV_ASSERT(s->type != nullptr);
    // Location and range come from the structure's type, not the member's, since a member lies in
    // the same memory as its structure.
    bool rom = s->type->location == ROM_LOC;
    bool near_range = s->type->range == NEAR_RANGE;
    int opcode;
    // Bit-fields are tested first, so one in a structure at a constant address still gets a node:
    // its bit position could not be expressed by a plain address.
    if (m->is_bitfield) {
        opcode = rom ? (near_range ? I_BITFROM16 : I_BITFROM24) : (near_range ? I_BITFRAM8 : I_BITFRAM16);
    } else if (is_pcodell_constant(s->left)) {
        // A structure at a constant address: its member's address is a
        // constant too.
        const pcodell_t *p = s;
        KV_ASSERT(isPcodellIndirection (p));
        pcodell_t *c = s->left;
        uint32_t w = c->data.expr.cnst.value.value.word;
        uint32_t off = static_cast<uint32_t>(m->offset);
        switch (s_size(u, c)) {
        // A 16-bit address wraps within its 16 bits: 0xFFFE plus an offset of 4 gives 0x0002. The
        // bits above are left as they were, while a 24-bit address has its top byte cleared.
        case 2: w = (w & ~0xFFFFu) | ((w + off) & 0xFFFFu); break;
        case 3: w = (w + off) & 0xFFFFFFu; break;
        default: KV_ASSERT(!"constant address size");
        }
        c->data.expr.cnst.value.value.word = w;
        // The constant is now the member's address, so its type becomes a pointer to a copy of the
        // member's type.
        c->type = type_reference(u, type_copy(u, m->type));
        // The constant is a child of s, so it must be copied before s is freed.
        pcodell_t *result = pcodell_copy(u, c);
        pcodellFreeTree(s);
        return result;
    } else {
        opcode = rom ? (near_range ? I_MEMBERROM16 : I_MEMBERROM24)
                     : (near_range ? I_MEMBERRAM8 : I_MEMBERRAM16);
    }
    pcodell_t *n = pcodell_create(u, opcode, s, nullptr, line, file);
    // Offset, bit position and signedness are recorded for plain members too; the opcode tells
    // whether the bit fields apply.
    n->data.expr.member.offset = m->offset;
    n->data.expr.member.bit_offset = m->bit_offset;
    n->data.expr.member.bit_size = m->bit_size;
    n->data.expr.member.is_signed = type_is_signed(m->type) ? 1 : 0;
    return n;
}

// The size is given by the caller and not derived from the destination. A structure of 7 bytes,
// for example, uses the X form, I_MOV8 + 4, and its length is then found only in the size fields.
pcodell_t *ll_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, int32_t size, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_MOV8 + s_width_index_x(size), dest, value, line, file);
    p->data.expr.size = size;
    p->access_size = size;
    return p;
}

pcodell_t *ll_call(unit_t &u, pcodell_t *function, pcodell_t *first_arg, long line, const char *file)
{
    KV_ASSERT(function != nullptr && function->type != nullptr);
    const type_t *ft = function->type;
    // A call through a function pointer uses the pointed-to function type; the return type is that
    // type's next link.
    if (ft->type == POINTER_TYPE)
        ft = ft->next;
    KV_ASSERT(ft != nullptr && ft->type == FUNCTION_TYPE && ft->next != nullptr);
    int32_t ret = ll_sizeof_type(u, ft->next);
    // The opcode follows the return size: none, 1 to 4 bytes, or the X form for larger results.
    int opcode = ret == 0 ? I_CALL : ret <= 4 ? I_CALL8 + ret - 1 : I_CALLX;
    int32_t bytes = 0;
    // Arguments are chained through their left links, and the chain ends at null or at an I_NOP
    // node. I_ARGNOP arguments pass no bytes and are not counted, so arguments of 1 and 2 bytes
    // with an I_ARGNOP between them give 3.
    for (const pcodell_t *a = first_arg; a != nullptr && a->opcode != I_NOP; a = a->left) {
        if (a->opcode != I_ARGNOP)
            bytes += a->access_size;
    }
    pcodell_t *p = pcodell_create(u, opcode, function, first_arg, line, file);
    p->call().arg_bytes = bytes;
    p->access_size = ret;
    return p;
}

// The value goes on the right because the left link is what ll_call follows to the next argument.
// With no_bytes set the value stays in the tree but adds nothing to the call's argument size.
pcodell_t *ll_arg(unit_t &u, pcodell_t *value, int no_bytes, long line, const char *file)
{
    if (no_bytes)
        return pcodell_create(u, I_ARGNOP, nullptr, value, line, file);
    int32_t size = s_size(u, value);
    KV_ASSERT(size > 0);
    pcodell_t *p = pcodell_create(u, size <= 4 ? I_ARG8 + size - 1 : I_ARGX, nullptr, value, line, file);
    p->access_size = size;
    return p;
}

static pcodell_t *s_step(unit_t &u, int ram_base, pcodell_t *operand, int32_t step, long line, const char *file)
{
    KV_ASSERT(operand != nullptr && operand->type != nullptr);
    const type_t *t = operand->type;
    // Index 4 is the form for operands that are neither integers nor pointers.
    int w = type_is_integer(t) || type_is_pointer(t) ? s_width_index(s_size(u, operand)) : 4;
    // The distance from the RAM to the ROM opcodes is measured on pre-increment and reused for the
    // other three operations, so all four groups must have the same layout.
    int rom = t->location == RAM_LOC ? 0 : I_PREINC8ROM - I_PREINC8RAM;
    pcodell_t *p = pcodell_create(u, ram_base + rom + w, operand, nullptr, line, file);
    // The step is stored as passed. Nothing is scaled here, so for a pointer the caller has to
    // supply the size of the object it points to.
    p->data.expr.step = step;
    return p;
}

pcodell_t *ll_pre_increment(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file)
{
    return s_step(u, I_PREINC8RAM, operand, step, line, file);
}

pcodell_t *ll_post_increment(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file)
{
    return s_step(u, I_PSTINC8RAM, operand, step, line, file);
}

// The direction is in the opcode; the step goes through with its sign unchanged.
pcodell_t *ll_pre_decrement(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file)
{
    return s_step(u, I_PREDEC8RAM, operand, step, line, file);
}

pcodell_t *ll_post_decrement(unit_t &u, pcodell_t *operand, int32_t step, long line, const char *file)
{
    return s_step(u, I_PSTDEC8RAM, operand, step, line, file);
}

// ---------------------------------------------------------------- casts

enum { K_OTHER, K_INT, K_PTR, K_FLOAT };

// Sorts a type into the classes that s_cast and ll_can_cast decide on. Types that are not integer,
// pointer or float, such as structures, fall into K_OTHER and cannot be cast.
static int s_cast_kind(const type_t *t)
{
    if (type_is_integer(t))
        return K_INT;
    if (type_is_pointer(t))
        return K_PTR;
    if (type_is_float(t))
        return K_FLOAT;
    return K_OTHER;
}

// Integer code of a size and signedness.
static int32_t s_int_code(int32_t size, bool is_signed)
{
    // Relies on the CT_ integer codes starting at 0 and running in signed and unsigned pairs by
    // width: an unsigned 2-byte type gives 2 * 1 + 1 = 3.
    return 2 * s_width_index(size) + (is_signed ? 0 : 1);
}

// What a cast's result takes as its type: a copy of the target, or with
// `share` the target's records themselves.
static type_t *s_cast_type(unit_t &u, const type_t *target, bool share)
{
    // With share set the node points at the caller's own type, so a later change to either is seen
    // by both.
    return share ? const_cast<type_t *>(target) : type_copy(u, target);
}

// Used where the bits stay the same and only their meaning changes: no conversion node is added,
// and the same tree is returned.
static pcodell_t *s_retype(unit_t &u, pcodell_t *tree, const type_t *target, bool share)
{
    tree->type = s_cast_type(u, target, share);
    return tree;
}

static pcodell_t *s_convert_constant(unit_t &u, pcodell_t *tree, int32_t code, const type_t *target, bool share)
{
    // Value, opcode and type must change together, since the opcode encodes the constant's width.
    // The node is updated in place.
    do_convert_constant_type(&tree->data.expr.cnst.value, code);
    tree->opcode = s_constant_opcode(code);
    return s_retype(u, tree, target, share);
}

static pcodell_t *s_convert_node(unit_t &u, int opcode, pcodell_t *tree, const type_t *target, bool share, long line,
                                 const char *file)
{
    pcodell_t *p = pcodell_create(u, opcode, tree, nullptr, line, file);
    p->type = s_cast_type(u, target, share);
    return p;
}

// The signed form comes first in each pair and the unsigned one right after it. The sign passed in
// must be the source's, because it decides how the new upper bits are filled.
static int s_widen_code(int32_t s, int32_t t, bool is_signed)
{
    int base;
    if (s == 1)
        base = t == 2 ? I_C8TO16S : t == 3 ? I_C8TO24S : I_C8TO32S;
    else if (s == 2)
        base = t == 3 ? I_C16TO24S : I_C16TO32S;
    else
        base = I_C24TO32S;
    KV_ASSERT(t > s && t <= 4);
    return base + (is_signed ? 0 : 1);
}

// No signedness is needed: narrowing keeps the low bytes, which are the same for signed and
// unsigned values.
static int s_narrow_code(int32_t s, int32_t t)
{
    if (t == 1) {
        KV_ASSERT(s >= 2 && s <= 4);
        return s == 2 ? I_C16TO8 : s == 3 ? I_C24TO8 : I_C32TO8;
    }
    if (t == 2) {
        KV_ASSERT(s == 3 || s == 4);
        return s == 3 ? I_C24TO16 : I_C32TO16;
    }
    KV_ASSERT(t == 3 && s == 4);
    return I_C32TO24;
}

// Dispatches on the classes of source and target. Constants are in most cases converted on the
// spot, equal sizes usually need just a new type, and other cases get a conversion node on top.
// The input tree is either changed or becomes part of the result, so callers must continue with
// the returned pointer.
static pcodell_t *s_cast(unit_t &u, pcodell_t *tree, const type_t *target, bool share, long line, const char *file)
{
    KV_ASSERT(tree != nullptr && tree->type != nullptr && target != nullptr);
    int from = s_cast_kind(tree->type);
    int to = s_cast_kind(target);
    int32_t s = ll_sizeof_type(u, tree->type);
    int32_t t = ll_sizeof_type(u, target);
    bool constant = is_pcodell_constant(tree);

    if (from == K_INT && to == K_INT) {
        // Constants come before the equal-size test so that a change of sign alone also updates
        // the constant's code.
        if (constant)
            return s_convert_constant(u, tree, s_int_code(t, type_is_signed(target)), target, share);
        if (t == s)
            return s_retype(u, tree, target, share);
        // Widening follows the source's sign, as C requires: a signed char of -2 becomes 0xFFFE
        // even when the target is unsigned int.
        if (t > s)
            return s_convert_node(u, s_widen_code(s, t, type_is_signed(tree->type)), tree, target, share, line, file);
        return s_convert_node(u, s_narrow_code(s, t), tree, target, share, line, file);
    }
    if (from == K_PTR && to == K_PTR) {
        if (t == s)
            return s_retype(u, tree, target, share);
        // Pointers are 2 or 3 bytes. For any other target size an error is posted and the tree
        // comes back unconverted, still with its old type.
        if (t != 2 && t != 3) {
            post_error(u.diag, 100, "invalid pointer size detected");
            return tree;
        }
        if (constant)
            return s_convert_constant(u, tree, t == 2 ? CT_UINT : CT_USHORTLONG, target, share);
        return s_convert_node(u, t == 2 ? I_C24TO16 : I_C16TO24U, tree, target, share, line, file);
    }
    if (from == K_PTR && to == K_INT) {
        // Here equal size is tested first, so even a constant keeps its old code and takes only
        // the new type.
        if (t == s)
            return s_retype(u, tree, target, share);
        KV_ASSERT(s == 2 || s == 3);
        if (constant)
            return s_convert_constant(u, tree, s_int_code(t, false), target, share);
        int opcode;
        // Addresses have no sign, so widening uses the unsigned forms. Equal sizes have already
        // returned, which leaves 1 and 4 bytes besides the other pointer width.
        if (s == 3)
            opcode = t == 2 ? I_C24TO16 : t == 1 ? I_C24TO8 : I_C24TO32U;
        else
            opcode = t == 3 ? I_C16TO24U : t == 1 ? I_C16TO8 : I_C16TO32U;
        KV_ASSERT(t >= 1 && t <= 4);
        return s_convert_node(u, opcode, tree, target, share, line, file);
    }
    if (from == K_PTR && to == K_FLOAT) {
        // The error is the only effect; the tree is returned as it was, with its pointer type.
        post_error(u.diag, 1514);
        return tree;
    }
    if (from == K_INT && to == K_PTR) {
        KV_ASSERT(t == 2 || t == 3);
        if (t == s)
            return s_retype(u, tree, target, share);
        if (constant)
            return s_convert_constant(u, tree, t == 2 ? CT_UINT : CT_USHORTLONG, target, share);
        int opcode;
        // The U forms are used for widening whatever the sign of the source type. In the 3-byte
        // case the target can only be a 2-byte pointer, because equal sizes returned above.
        switch (s) {
        case 1: opcode = t == 2 ? I_C8TO16U : I_C8TO24U; break;
        case 2: opcode = I_C16TO24U; break;
        case 3: opcode = I_C24TO16; break;
        case 4: opcode = t == 2 ? I_C32TO16 : I_C32TO24; break;
        default: KV_ASSERT(!"integer size"); return tree;
        }
        return s_convert_node(u, opcode, tree, target, share, line, file);
    }
    // Nothing is converted, and the tree also keeps its own type instead of taking the target's.
    if (from == K_FLOAT && to == K_FLOAT)
        return tree;
    if (from == K_FLOAT && to == K_INT) {
        if (constant)
            return s_convert_constant(u, tree, s_int_code(t, type_is_signed(target)), target, share);
        // The opcode depends on the target's width alone; its sign shows only in the node's type.
        return s_convert_node(u, I_CFTO8 + s_width_index(t), tree, target, share, line, file);
    }
    if (from == K_INT && to == K_FLOAT) {
        if (constant)
            return s_convert_constant(u, tree, CT_FLOAT, target, share);
        // Signed and unsigned sources alternate in the opcode order, hence the step of 2 per
        // width: an unsigned 16-bit source uses I_C8UTOF + 2.
        int base = type_is_signed(tree->type) ? I_C8STOF : I_C8UTOF;
        return s_convert_node(u, base + 2 * s_width_index(s), tree, target, share, line, file);
    }
    // Reached for types of class K_OTHER and for float to pointer. ll_can_cast returns 0 for
    // these, so calling it first keeps such casts away from here.
    KV_ASSERT(!"cast between these types");
    return tree;
}

pcodell_t *ll_cast(unit_t &u, pcodell_t *tree, const type_t *target, long line, const char *file)
{
    return s_cast(u, tree, target, false, line, file);
}

// Same conversion as ll_cast, but the result refers to the target's type records themselves, so
// these must outlive the tree.
pcodell_t *ll_cast_shared(unit_t &u, pcodell_t *tree, type_t *target, long line, const char *file)
{
    return s_cast(u, tree, target, true, line, file);
}

int ll_can_cast(unit_t &u, const type_t *source, const type_t *target, int report)
{
    int from = s_cast_kind(source);
    int to = s_cast_kind(target);
    if (from == K_OTHER || to == K_OTHER)
        return 0;
    if (from == K_PTR && to == K_FLOAT)
        return 0;
    if (from == K_FLOAT && to == K_PTR)
        return 0;
    // Reporting does not change the answer: a cast that draws 2054 is still allowed and returns 1.
    if (report) {
        if ((from == K_PTR && to == K_INT) || (from == K_INT && to == K_PTR)) {
            post_error(u.diag, 2054);
        } else if (from == K_PTR && to == K_PTR) {
            bool char_target = type_is_basic(target->next, BT_CHAR);
            bool char_source = type_is_basic(source->next, BT_CHAR);
            // The two types are not compared. With report set, any pointer pair other than char to
            // char draws 2054, even when both point to the same type, so the caller should ask for
            // a report only when the types differ.
            if (!(char_target && char_source))
                post_error(u.diag, 2054);
        }
    }
    return 1;
}

// ------------------------------------------------------------ arithmetic

pcodell_t *ll_add(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    if (s_both_constant(l, r)) {
        if (type_is_float(l->type))
            return s_folded(s_fold_float(u, l, s_float_of(l) + s_float_of(r), line, file), l, r);
        // The width is the left operand's, from 8 * 0 + 8 = 8 up to 32 bits, and the sum is cut to
        // it: the unsigned 8-bit sum 200 + 100 = 300 leaves 44.
        return s_folded(s_fold_int(u, l, 8 * s_width_index(size) + 8, s_bits_of(l) + s_bits_of(r), line, file), l, r);
    }
    if (s_basic_arith(l->type) && s_basic_arith(r->type)) {
        if (type_is_float(l->type))
            return s_float_add(u, I_ADDF, l, r, line, file);
        return s_cop(u, I_cop8 + s_width_index(size), B_ADD, l, r, line, file);
    }
    // At least one side is not arithmetic here, so this is address arithmetic, and an address has
    // at most 3 bytes. The offset must already be scaled to bytes.
    KV_ASSERT(size >= 1 && size <= 3);
    return s_cop(u, I_cop8 + s_width_index(size), B_ADD, l, r, line, file);
}

pcodell_t *ll_sub(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    if (s_both_constant(l, r)) {
        if (type_is_float(l->type))
            return s_folded(s_fold_float(u, l, s_float_of(l) - s_float_of(r), line, file), l, r);
        // The difference wraps and is then cut to the width: 5 - 7 in 8 bits gives 0xFE, which
        // reads as -2 under a signed code.
        return s_folded(s_fold_int(u, l, 8 * s_width_index(size) + 8, s_bits_of(l) - s_bits_of(r), line, file), l, r);
    }
    if (s_basic_arith(l->type) && s_basic_arith(r->type)) {
        if (type_is_float(l->type))
            return s_binary(u, I_SUBF, l, r, line, file);
        return s_binary(u, s_arith_code(OP_SUB, size), l, r, line, file);
    }
    KV_ASSERT(size >= 1 && size <= 3);
    return s_binary(u, s_arith_code(OP_SUB, size), l, r, line, file);
}

pcodell_t *ll_mul(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    if (s_both_constant(l, r)) {
        if (type_is_float(l->type))
            return s_folded(s_fold_float(u, l, s_float_of(l) * s_float_of(r), line, file), l, r);
        // One unsigned multiplication serves both signs, because the low bits of the product do
        // not depend on them. The node built below for operands that are not constant does
        // distinguish them.
        return s_folded(s_fold_int(u, l, 8 * s_width_index(size) + 8, s_bits_of(l) * s_bits_of(r), line, file), l, r);
    }
    if (!type_is_integer(l->type))
        return s_binary(u, I_MULF, l, r, line, file);
    return s_binary(u, s_arith_code(type_is_signed(l->type) ? OP_MULS : OP_MULU, size), l, r, line, file);
}

pcodell_t *ll_div(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    if (s_both_constant(l, r)) {
        if (type_is_float(l->type)) {
            // A zero divisor is not folded. Error 1104 is posted and control falls through to
            // build an ordinary division node, which still owns both operands.
            float divisor = s_float_of(r);
            if (divisor != 0.0f)
                return s_folded(s_fold_float(u, l, s_float_of(l) / divisor, line, file), l, r);
            post_error(u.diag, 1104);
        } else {
            int bits = 8 * s_width_index(size) + 8;
            uint32_t a = s_bits_of(l), b = s_bits_of(r);
            // A signed type on either side makes the folded division signed. Both values are
            // extended to 64 bits first, so the one overflowing case is harmless on the host: in 8
            // bits, -128 / -1 = 128 and is stored as 0x80.
            if (type_is_signed(l->type) || type_is_signed(r->type)) {
                int64_t d = s_sext(b, bits);
                if (d != 0)
                    return s_folded(s_fold_int(u, l, bits, static_cast<uint32_t>(s_sext(a, bits) / d), line, file), l,
                                    r);
            } else {
                // The operands are masked to the width, so leftover bits above it cannot disturb
                // the quotient or hide a zero divisor.
                uint32_t d = b & s_mask(bits);
                if (d != 0)
                    return s_folded(s_fold_int(u, l, bits, (a & s_mask(bits)) / d, line, file), l, r);
            }
            post_error(u.diag, 1104);
        }
    }
    if (!type_is_integer(l->type))
        return s_binary(u, I_DIVF, l, r, line, file);
    return s_binary(u, s_arith_code(type_is_signed(l->type) ? OP_DIVS : OP_DIVU, size), l, r, line, file);
}

pcodell_t *ll_mod(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    if (s_both_constant(l, r)) {
        // Signedness and width come from the left constant's code, not from its type as in ll_div.
        // The assertion admits integer codes only, so a float constant stops here.
        int32_t code = l->data.expr.cnst.value.type;
        KV_ASSERT(code >= CT_SCHAR && code <= CT_ULONG);
        uint32_t a = s_bits_of(l), b = s_bits_of(r);
        int bits = code == CT_USHORTLONG ? 24 : nbits_in_type(code);
        bool is_signed = code == CT_SCHAR || code == CT_SINT || code == CT_SSHORTLONG || code == CT_SLONG;
        uint32_t result = 0;
        bool zero;
        if (is_signed) {
            int64_t d = s_sext(b, bits);
            zero = d == 0;
            // The remainder takes the sign of the dividend: -7 % 3 gives -1, stored as 0xFF in 8
            // bits.
            if (!zero)
                result = static_cast<uint32_t>(s_sext(a, bits) % d);
        } else {
            uint32_t d = b & s_mask(bits);
            zero = d == 0;
            if (!zero)
                result = (a & s_mask(bits)) % d;
        }
        // As in ll_div, a zero divisor posts 1104 and leaves an unfolded node. The operands are
        // freed only on the folding path.
        if (!zero)
            return s_folded(s_fold_int(u, l, 8 * s_width_index(size) + 8, result, line, file), l, r);
        post_error(u.diag, 1104);
    }
    return s_binary(u, s_arith_code(type_is_signed(l->type) ? OP_MODS : OP_MODU, size), l, r, line, file);
}

static pcodell_t *s_shift(unit_t &u, bool left_shift, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    int w = s_width_index(size);
    if (s_both_constant(l, r)) {
        KV_ASSERT(!type_is_float(l->type));
        // The count must already be converted to one byte; only the left operand sets the width of
        // the shift.
        KV_ASSERT(s_size(u, r) == 1);
        int bits = 8 * w + 8;
        // The count is taken modulo 32, so 33 shifts by 1. A count from 8 to 31 is still larger
        // than an 8-bit operand and shifts out all of its bits.
        unsigned count = r->data.expr.cnst.value.value.word & 31u;
        // The value is masked to its width before shifting, so a right shift brings in zeros for
        // signed constants as well: 0x80 >> 1 in 8 bits gives 0x40. The 64-bit type gives a 32-bit
        // value room for a left shift of up to 31.
        uint64_t v = s_bits_of(l) & s_mask(bits);
        uint64_t result = left_shift ? v << count : v >> count;
        return s_folded(s_fold_int(u, l, bits, static_cast<uint32_t>(result), line, file), l, r);
    }
    return s_binary(u, (left_shift ? I_SHL8 : I_SHR8) + w, l, r, line, file);
}

pcodell_t *ll_shift_left(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_shift(u, true, l, r, line, file);
}

pcodell_t *ll_shift_right(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_shift(u, false, l, r, line, file);
}

// Any code other than B_AND and B_OR is taken as exclusive or.
static uint32_t s_bitop(int cop, uint32_t a, uint32_t b)
{
    switch (cop) {
    case B_AND: return a & b;
    case B_OR: return a | b;
    default: return a ^ b;
    }
}

static pcodell_t *s_bitwise(unit_t &u, int cop, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    int32_t size = s_size(u, l);
    int w = s_width_index(size);
    if (s_both_constant(l, r)) {
        // Sizes 1 and 2 change only their low bits, sizes 3 and 4 the whole
        // word.
        uint32_t word = l->data.expr.cnst.value.value.word;
        // Works on the raw words without extending them by their codes, so both constants should
        // already have the same code.
        uint32_t result = s_bitop(cop, word, r->data.expr.cnst.value.value.word);
        if (size <= 2)
            result = s_merge(word, 8 * size, result);
        return s_folded(ll_constant(u, l->data.expr.cnst.value.type, result, line, file), l, r);
    }
    // The same opcode family as integer addition in ll_add, told apart by cop.
    return s_cop(u, I_cop8 + w, cop, l, r, line, file);
}

pcodell_t *ll_bitwise_and(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_bitwise(u, B_AND, l, r, line, file);
}

pcodell_t *ll_bitwise_or(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_bitwise(u, B_OR, l, r, line, file);
}

pcodell_t *ll_bitwise_xor(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_bitwise(u, B_XOR, l, r, line, file);
}

pcodell_t *ll_bitwise_not(unit_t &u, pcodell_t *operand, long line, const char *file)
{
    int32_t size = s_size(u, operand);
    int w = s_width_index(size);
    if (is_pcodell_constant(operand)) {
        // A reference, so the constant is complemented in place and the operand itself is
        // returned, not a new node. For one byte, 0x0F becomes 0xF0 with the upper bits kept.
        uint32_t &word = operand->data.expr.cnst.value.value.word;
        word = s_merge(word, 8 * size, ~word);
        return operand;
    }
    return pcodell_create(u, I_COM8 + w, operand, nullptr, line, file);
}

// Folds a comparison of two constants; `less` chooses <, else >.
static int s_compare_constants(bool less, const pcodell_t *l, const pcodell_t *r)
{
    if (type_is_float(l->type)) {
        float a = s_float_of(l), b = s_float_of(r);
        return less ? a < b : a > b;
    }
    const constant_t &cl = l->data.expr.cnst.value;
    const constant_t &cr = r->data.expr.cnst.value;
    // The left operand's sign decides how both constants are read, which gives the right answer
    // only once both have a common type.
    if (type_is_signed(l->type)) {
        int32_t a = get_signed_constant_value(cl.type, cl.value.word);
        int32_t b = get_signed_constant_value(cr.type, cr.value.word);
        return less ? a < b : a > b;
    }
    uint32_t a = get_unsigned_constant_value(cl.type, cl.value.word);
    uint32_t b = get_unsigned_constant_value(cr.type, cr.value.word);
    return less ? a < b : a > b;
}

static pcodell_t *s_relational(unit_t &u, bool less, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    KV_ASSERT(l != nullptr && r != nullptr);
    bool arith = s_basic_arith(l->type) && s_basic_arith(r->type);
    // Only arithmetic constants fold here; constant pointers still get a comparison node, while
    // ll_equal folds them. The result is an unsigned char constant of 0 or 1.
    if (arith && s_both_constant(l, r))
        return s_folded(ll_constant(u, CT_UCHAR, s_compare_constants(less, l, r) ? 1 : 0, line, file), l, r);
    // Arithmetic but not integer means floating point, which has one opcode for each direction and
    // no width.
    if (arith && !type_is_integer(l->type))
        return s_binary(u, less ? I_LTF : I_GTF, l, r, line, file);
    // Width and sign both come from the left operand, so the operands must have been converted to
    // a common type. Pointers are compared here by their size.
    int w = s_width_index(s_size(u, l));
    int base = less ? (type_is_signed(l->type) ? I_LT8S : I_LT8U) : (type_is_signed(l->type) ? I_GT8S : I_GT8U);
    return s_binary(u, base + w, l, r, line, file);
}

pcodell_t *ll_less_than(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_relational(u, true, l, r, line, file);
}

pcodell_t *ll_greater_than(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_relational(u, false, l, r, line, file);
}

pcodell_t *ll_equal(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    KV_ASSERT(l != nullptr && r != nullptr);
    if (s_both_constant(l, r)) {
        int eq;
        if (type_is_float(l->type)) {
            // Compares as floats, not as patterns, so 0.0 equals -0.0 although their bits differ.
            eq = s_float_of(l) == s_float_of(r);
        } else {
            const constant_t &cl = l->data.expr.cnst.value;
            const constant_t &cr = r->data.expr.cnst.value;
            // Both constants are read through their own codes, so differing bits above the width
            // do not make equal values look unequal.
            if (type_is_signed(l->type))
                eq = get_signed_constant_value(cl.type, cl.value.word) ==
                     get_signed_constant_value(cr.type, cr.value.word);
            else
                eq = get_unsigned_constant_value(cl.type, cl.value.word) ==
                     get_unsigned_constant_value(cr.type, cr.value.word);
        }
        return s_folded(ll_constant(u, CT_UCHAR, eq ? 1 : 0, line, file), l, r);
    }
    if (type_is_basic(l->type, BT_FLOAT) || type_is_basic(l->type, BT_DOUBLE))
        return s_binary(u, I_EQF, l, r, line, file);
    return s_binary(u, I_EQ8 + s_width_index(s_size(u, l)), l, r, line, file);
}

// ---------------------------------------------------- compound assignments

static bool s_scalar_not_float(const pcodell_t *dest)
{
    // Pointers pass this test too, so compound addition and subtraction on them use the integer
    // opcodes at the pointer's width.
    return is_type_scalar(dest->type) && !type_is_float(dest->type);
}

pcodell_t *ll_add_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    KV_ASSERT(dest != nullptr && dest->type != nullptr);
    // The width is the destination's, as that is what gets stored. None of the compound builders
    // folds, since the destination is an object and not a constant.
    if (s_scalar_not_float(dest))
        return s_cop(u, I_cop8A + s_width_index(s_size(u, dest)), B_ADD, dest, value, line, file);
    return s_float_add(u, I_ADDFA, dest, value, line, file);
}

// dest op= value on an integer destination: op's assignment form at the
// destination's width.
static pcodell_t *s_int_assign(unit_t &u, int op, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    // The assignment forms repeat the layout of the plain ones, so a single distance turns any
    // operation at any width into its storing form.
    return s_binary(u, s_arith_code(op, s_size(u, dest)) + ASSIGN_FORM, dest, value, line, file);
}

pcodell_t *ll_sub_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    KV_ASSERT(dest != nullptr && dest->type != nullptr);
    if (s_scalar_not_float(dest))
        return s_int_assign(u, OP_SUB, dest, value, line, file);
    return s_binary(u, I_SUBFA, dest, value, line, file);
}

// The caller decides the signedness, because multiplication looks at the destination alone while
// division also looks at the value.
static pcodell_t *s_muldiv_assign(unit_t &u, bool is_signed, int op_signed, int op_unsigned, int float_code,
                                  pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    KV_ASSERT(dest != nullptr && dest->type != nullptr);
    if (s_scalar_not_float(dest))
        return s_int_assign(u, is_signed ? op_signed : op_unsigned, dest, value, line, file);
    return s_binary(u, float_code, dest, value, line, file);
}

// Compound division and remainder take the destination's signedness, but a
// signed destination with an unsigned value (the translator keeps the value
// unsigned when it is at least as wide) divides both as unsigned, as the
// usual conversions of the two would.
static bool s_divides_signed(const pcodell_t *dest, const pcodell_t *value)
{
    // Only basic integer types count as unsigned values here; a pointer or a value without a type
    // leaves the choice to the destination.
    const bool unsigned_value =
        value != nullptr && value->type != nullptr && value->type->type == BASIC_TYPE &&
        !type_is_float(value->type) && !type_is_signed(value->type);
    // For a 16-bit signed destination holding -6 and the unsigned value 4, both are divided as
    // unsigned: 65530 / 4 = 16382. A signed division would give -1.
    return type_is_signed(dest->type) && !unsigned_value;
}

pcodell_t *ll_mul_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    return s_muldiv_assign(u, type_is_signed(dest->type), OP_MULS, OP_MULU, I_MULFA, dest, value, line, file);
}

pcodell_t *ll_div_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    // Checked before s_divides_signed, which reads the destination's type.
    KV_ASSERT(dest != nullptr && dest->type != nullptr);
    return s_muldiv_assign(u, s_divides_signed(dest, value), OP_DIVS, OP_DIVU, I_DIVFA, dest, value, line, file);
}

pcodell_t *ll_mod_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    KV_ASSERT(dest != nullptr && dest->type != nullptr);
    // There is no floating-point form: remainder goes directly to the integer opcodes, so the
    // destination must be 1 to 4 bytes wide.
    return s_int_assign(u, s_divides_signed(dest, value) ? OP_MODS : OP_MODU, dest, value, line, file);
}

pcodell_t *ll_shift_left_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    // The value's size is not checked or converted here; the opcode describes the destination
    // only.
    return s_binary(u, I_SHL8A + s_width_index(s_size(u, dest)), dest, value, line, file);
}

pcodell_t *ll_shift_right_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    return s_binary(u, I_SHR8A + s_width_index(s_size(u, dest)), dest, value, line, file);
}

pcodell_t *ll_and_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    // Shares the I_cop8A family with ll_add_assign, as do the or and xor forms below; without the
    // cop field they could not be told apart.
    return s_cop(u, I_cop8A + s_width_index(s_size(u, dest)), B_AND, dest, value, line, file);
}

pcodell_t *ll_or_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    return s_cop(u, I_cop8A + s_width_index(s_size(u, dest)), B_OR, dest, value, line, file);
}

pcodell_t *ll_xor_assign(unit_t &u, pcodell_t *dest, pcodell_t *value, long line, const char *file)
{
    return s_cop(u, I_cop8A + s_width_index(s_size(u, dest)), B_XOR, dest, value, line, file);
}
