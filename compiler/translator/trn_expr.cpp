// Translator expression operations: type rules, conversions and trees.
#include "trn_expr.h"
#include "unit.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "build_facts.h"
#include "diag.h"
#include "options.h"
#include "ll.h"
#include "trn_driver.h"
#include "pcodell.h"
#include "position.h"
#include "sym.h"
#include "sym_env.h"
#include "trn_decl.h"
#include "trn_state.h"
#include "type.h"

// Builds typed expression trees for the translation parser. A typical operation checks its operand
// types, posts a numbered diagnostic and hands an operand back when they do not fit; otherwise it
// converts the operands, folds trivial constants, calls the matching ll_ builder and sets the
// result's type. The basic type records in u.trn->types are shared by many nodes, so trnInitialize
// must run first and a record has to be copied before it is changed. trnLvalueToRvalue marks a
// node with its type before conversion, and the sizeof code reads that mark, so operations that
// yield a new value clear it. Operands belong to the tree built from them, and one that is folded
// away is freed.
static type_t *s_basic(unit_t &u, int base, bool is_signed, bool is_short, bool is_long)
{
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = base;
    t->data.basic.is_signed = is_signed;
    t->data.basic.is_short = is_short;
    t->data.basic.is_long = is_long;
    return t;
}

// Wraps ret as the return type of a function in ROM. It writes the default RAM place into ret
// itself, so callers pass a copy and never one of the shared basic records. The range is near only
// when the default ROM range is near; otherwise it is far.
static type_t *s_function(unit_t &u, bool prototype, type_t *ret)
{
    type_t *f = type_create(u);
    f->type = FUNCTION_TYPE;
    f->location = ROM_LOC;
    f->range = get_default_rom_range(u) == NEAR_RANGE ? NEAR_RANGE : FAR_RANGE;
    f->data.func.has_prototype = prototype;
    ret->location = RAM_LOC;
    ret->range = trnGetDefaultRange(u, RAM_LOC);
    f->next = ret;
    return f;
}

// Fills the shared type records that the rest of the translator points at. The signedness of plain
// char is read from the options once, here, so the option must be settled before this runs;
// trnBeginModule calls it right after the symbol table's module is opened.
void trnInitialize(unit_t &u)
{
    trn_basic_types_t &T = u.trn->types;
    T.float_type = s_basic(u, BT_FLOAT, false, false, false);
    // The records for double and long double have the float base as well, so values typed by them
    // take the BT_FLOAT path of trnUsualArithmeticConversions.
    T.double_type = s_basic(u, BT_FLOAT, false, false, false);
    T.long_double_type = s_basic(u, BT_FLOAT, false, false, false);
    T.long_int_type = s_basic(u, BT_INT, true, false, true);
    T.short_long_int_type = s_basic(u, BT_INT, true, true, true);
    T.short_int_type = s_basic(u, BT_INT, true, true, false);
    T.int_type = s_basic(u, BT_INT, true, false, false);
    T.char_type = s_basic(u, BT_CHAR, u.opt.plain_char_signed_flag != 0, false, false);
    T.unsigned_char_type = s_basic(u, BT_CHAR, false, false, false);
    T.void_type = s_basic(u, BT_VOID, false, false, false);
    T.default_function_type = s_function(u, false, type_copy(u, T.int_type));
    T.void_function_type = s_function(u, true, type_copy(u, T.void_type));
    // A far char in RAM is the type of the symbol that trnIdent puts in place of an undeclared
    // name, so translation can go on after the error with a node that has a usable type.
    type_t *vt = type_copy(u, T.char_type);
    vt->location = RAM_LOC;
    vt->range = FAR_RANGE;
    T.void_sym = sym_create_symbol(u, "__VoidSym", vt, EXTERNAL_LINKAGE, SC_EXTERN);
}

type_t *trnDefaultFunctionType(const unit_t &u)
{
    return u.trn->types.default_function_type;
}

// ------------------------------------------------------------ categories

int trnIsArithmetic(const type_t *t)
{
    // Null is allowed and counts as not arithmetic. An enumeration is a SUE_TYPE and so fails here
    // too: callers that must accept one go through trnStripEnum first.
    if (t == nullptr || t->type != BASIC_TYPE)
        return 0;
    int b = t->data.basic.base;
    return b == BT_CHAR || b == BT_INT || b == BT_FLOAT || b == BT_DOUBLE;
}

static bool s_is_int(const type_t *t) { return type_is_integer(t) != 0; }
static bool s_is_ptr(const type_t *t) { return t != nullptr && t->type == POINTER_TYPE; }
// An enumeration is not scalar until trnStripEnum has turned it into its base type.
static bool s_is_scalar(const type_t *t) { return trnIsArithmetic(t) || s_is_ptr(t); }
static bool s_is_void(const type_t *t) { return type_is_basic(t, BT_VOID) != 0; }
static bool s_is_float(const type_t *t)
{
    return t != nullptr && t->type == BASIC_TYPE &&
           (t->data.basic.base == BT_FLOAT || t->data.basic.base == BT_DOUBLE);
}
// Structures, unions and enumerations share SUE_TYPE, so only the kind of the tag tells them
// apart.
static bool s_is_enum(const type_t *t)
{
    return t != nullptr && t->type == SUE_TYPE && t->data.sue.tag != nullptr &&
           t->data.sue.tag->kind == ENUM_TAG;
}

int trnIsSu(const type_t *t)
{
    return t != nullptr && t->type == SUE_TYPE && t->data.sue.tag != nullptr &&
           (t->data.sue.tag->kind == STRUCT_TAG || t->data.sue.tag->kind == UNION_TAG);
}

// A tag that was named but not yet defined has no type. This is checked before a size or a member
// is taken from it.
static bool s_incomplete_su(const type_t *t)
{
    return trnIsSu(t) && t->data.sue.tag->type == nullptr;
}

// Gives the base integer type for an enumeration and a copy for any other type, so the caller
// always owns the top record and may write to it. An enumeration without a definition or a base
// type counts as int.
type_t *trnStripEnum(unit_t &u, const type_t *t)
{
    if (s_is_enum(t)) {
        const tagdef_t *d = t->data.sue.tag->type;
        type_t *b =
            type_copy(u, d != nullptr && d->data.en.base_type != nullptr ? d->data.en.base_type : u.trn->types.int_type);
        // The base type describes only the integer. The object's memory, range and qualifiers come
        // from the enumeration's own record and would be lost without these four lines.
        b->location = t->location;
        b->range = t->range;
        b->is_const = t->is_const;
        b->is_volatile = t->is_volatile;
        return b;
    }
    return type_copy(u, t);
}

// Returns `kept`, freeing `dropped`: a part that the built tree leaves out
// (an operand that changes nothing, a constant tested or counted).
static pcodell_t *s_keep(pcodell_t *kept, pcodell_t *dropped)
{
    // The arguments are evaluated before this body runs, so a caller may compute the kept tree
    // from the dropped one in the same call. The two trees must not share nodes.
    pcodellFreeTree(dropped);
    return kept;
}

// A constant without a type is never a match. A float constant is compared as a value, since its
// word holds the bits of the float and not an integer.
static bool s_const_is(const pcodell_t *p, int32_t v)
{
    if (!is_pcodell_constant(p) || p->type == nullptr)
        return false;
    const constant_t &c = p->data.expr.cnst.value;
    if (c.type == CT_FLOAT)
        return get_float_constant_value(c.type, c.value.word) == static_cast<float>(v);
    return get_signed_constant_value(c.type, c.value.word) == v;
}

static bool s_volatile(const pcodell_t *p) { return p->type != nullptr && p->type->is_volatile; }

// A record's memory and range, or the default where it names none.
static int s_location_or(const type_t *t, int location)
{
    if (t->location != NO_LOC)
        location = t->location;
    return location;
}
static int s_range_or_far(const type_t *t)
{
    if (t->range != NO_RANGE)
        return t->range;
    return FAR_RANGE;
}

// ------------------------------------------------------------ conversions

pcodell_t *s_do_integer_promotion(unit_t &u, pcodell_t *p, long line, const char *file)
{
    // Only char is widened; other types come back untouched. Unlike trn_integer_promotion this
    // ignores the option that suppresses promotion, which trnArg needs for printf arguments.
    if (type_is_basic(p->type, BT_CHAR)) {
        pcodell_t *r = ll_cast_shared(u, p, u.trn->types.int_type, line, file);
        // The cast may hand back the same node, which would still be typed char, or an untyped
        // one. In both cases the type is set to the shared int record, which must not be written
        // through this node.
        if (r->type == nullptr || r == p)
            r->type = u.trn->types.int_type;
        return r;
    }
    return p;
}

pcodell_t *trn_integer_promotion(unit_t &u, pcodell_t *p, long line, const char *file)
{
    // With the option set a char stays a char, so char arithmetic is computed in char. trnTestType
    // follows the same option for the results of comparisons.
    if (u.opt.suppress_integer_promotion_flag)
        return p;
    return s_do_integer_promotion(u, p, line, file);
}

// Converts to t and types the result with the record t itself, whatever node the cast hands back.
// The record is shared from then on, so the caller must not change it afterwards.
static pcodell_t *s_convert(unit_t &u, pcodell_t *p, const type_t *t, long line, const char *file)
{
    pcodell_t *r = ll_cast_shared(u, p, const_cast<type_t *>(t), line, file);
    r->type = const_cast<type_t *>(t);
    return r;
}

// Brings both operands to one common type, replacing them through the pointers; callers then read
// the result type from the left operand. Both must already be arithmetic, because the basic part
// of their types is read without a check. The tests go from the strongest type down: long double,
// double, float, then the integers after promotion.
void trnUsualArithmeticConversions(unit_t &u, pcodell_t **l, pcodell_t **r, long line, const char *file)
{
    trn_basic_types_t &T = u.trn->types;
    const type_t *a = (*l)->type, *b = (*r)->type;
    auto is_base = [](const type_t *t, int base) { return t->data.basic.base == base; };
    if ((is_base(a, BT_DOUBLE) && a->data.basic.is_long) || (is_base(b, BT_DOUBLE) && b->data.basic.is_long)) {
        *l = s_convert(u, *l, T.long_double_type, line, file);
        *r = s_convert(u, *r, T.long_double_type, line, file);
        return;
    }
    if (is_base(a, BT_DOUBLE) || is_base(b, BT_DOUBLE)) {
        *l = s_convert(u, *l, T.double_type, line, file);
        *r = s_convert(u, *r, T.double_type, line, file);
        return;
    }
    if (is_base(a, BT_FLOAT) || is_base(b, BT_FLOAT)) {
        *l = s_convert(u, *l, T.float_type, line, file);
        *r = s_convert(u, *r, T.float_type, line, file);
        return;
    }
    *l = trn_integer_promotion(u, *l, line, file);
    *r = trn_integer_promotion(u, *r, line, file);
    a = (*l)->type;
    b = (*r)->type;
    // Promotion may already have made the types equal, as for two chars that both became int; then
    // no cast is added.
    if (are_types_compatible(a, b, 0))
        return;
    int32_t sa = ll_sizeof_type(u, a), sb = ll_sizeof_type(u, b);
    bool ua = !type_is_signed(a), ub = !type_is_signed(b);
    // With equal signedness the narrower operand takes the wider one's type: for sizes 4 and 2 the
    // right operand is converted to the left's type. On equal sizes the left operand takes the
    // right's type.
    if (ua == ub) {
        if (sa <= sb)
            *l = s_convert(u, *l, b, line, file);
        else
            *r = s_convert(u, *r, a, line, file);
        return;
    }
    // Mixed signedness.
    pcodell_t **us = ua ? l : r, **s = ua ? r : l;
    // us points to the unsigned operand and s to the signed one. The unsigned type wins when it is
    // at least as wide: sizes 2 and 2 convert the signed operand to unsigned. Unsigned of size 2
    // with signed of size 4 converts the unsigned operand to the signed type, which can hold all
    // its values.
    int32_t su = ua ? sa : sb, ss = ua ? sb : sa;
    if (su >= ss)
        *s = s_convert(u, *s, (*us)->type, line, file);
    else
        *us = s_convert(u, *us, (*s)->type, line, file);
}

// Picks the integer type as wide as a pointer of the given size; any size other than 1, 2 or 3
// gives long.
type_t *sGetPtrdiff_t(unit_t &u, int32_t size)
{
    const trn_basic_types_t &T = u.trn->types;
    const type_t *t = size == 1   ? T.char_type
                      : size == 2 ? T.int_type
                      : size == 3 ? T.short_long_int_type
                                  : T.long_int_type;
    type_t *c = type_copy(u, t);
    // Offsets and differences may be negative. The char record can be unsigned by option, so the
    // sign is forced, and on the copy, to leave the shared record alone.
    c->data.basic.is_signed = 1;
    return c;
}

// An array becomes a pointer to its first element: the node takes the array's address, in the
// array's own memory and range, and the type points to the element record rather than to the
// array.
static pcodell_t *s_array_to_rvalue(unit_t &u, pcodell_t *p, long line, const char *file)
{
    type_t *at = p->type;
    pcodell_t *r = ll_reference(p, at->location, at->range, line, file);
    r->type = type_reference(u, at->next);
    return r;
}

// The pointer is to the function type itself. A function record that names no place is taken as
// ROM and far.
static pcodell_t *s_function_to_rvalue(unit_t &u, pcodell_t *p, long line, const char *file)
{
    type_t *ft = p->type;
    pcodell_t *r = ll_reference(p, s_location_or(ft, ROM_LOC), s_range_or_far(ft), line, file);
    r->type = type_reference(u, ft);
    return r;
}

// Applies the implicit conversions of an operand whose value is used: function and array to
// pointer, char to int. The node also remembers the type it had, so that sizeof of a 10-element
// array still sees the array and not a pointer. Constants pass through unmarked.
pcodell_t *trnLvalueToRvalue(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (is_pcodell_constant(p))
        return p;
    // Taken before the conversion, because promotion may write a new type into p itself.
    type_t *unconverted = p->type;
    pcodell_t *r = p;
    if (p->type->type == FUNCTION_TYPE)
        r = s_function_to_rvalue(u, p, line, file);
    else if (p->type->type == ARRAY_TYPE)
        r = s_array_to_rvalue(u, p, line, file);
    else if (s_is_int(p->type))
        r = trn_integer_promotion(u, p, line, file);
    r->unconverted_type = unconverted;
    r->rvalue_converted = 1;
    return r;
}

// The value of p, a structure conditional or a sequence ending in one, has
// no place to go: the conditional becomes one of no value, as if its arms
// were cast to void, and so does a structure conditional ending an arm.
static void s_drop_structure_value(unit_t &u, pcodell_t *p)
{
    // Each sequence node on the way down the right side becomes void, and so does the value it
    // ends in, so no node above the conditional still claims a structure.
    for (;; p = p->right) {
        p->type = type_copy(u, u.trn->types.void_type);
        if (p->opcode != I_RIGHT)
            break;
    }
    if (p->opcode != I_CONDX)
        return;
    p->opcode = I_COND;
    // The conditional's right child is a sequence whose left child is the separator node. The
    // first arm hangs on the separator's left, the second on the right of the separator's right
    // child. s_member_of_conditional takes the same shape apart.
    pcodell_t *sep = p->right->left;
    s_drop_structure_value(u, sep->left);
    s_drop_structure_value(u, sep->right->right);
}

// Prepares an expression whose value is thrown away: the left side of a comma or the operand of a
// cast to void. Only a structure conditional, also behind sequences, is changed, and it is changed
// in place; the same pointer comes back in every case, null included.
pcodell_t *trnUnusedValue(unit_t &u, pcodell_t *p)
{
    const pcodell_t *v = p;
    while (v != nullptr && v->opcode == I_RIGHT)
        v = v->right;
    if (v != nullptr && v->opcode == I_CONDX)
        s_drop_structure_value(u, p);
    return p;
}

// An explicit cast. The target is copied by trnStripEnum, so an enumeration casts to its base
// integer and the node gets a record of its own. To void, the operand's code stays and only its
// value is dropped; otherwise both sides must be scalar, or 1152 is posted and the operand comes
// back unconverted.
pcodell_t *trnCast(unit_t &u, pcodell_t *p, const type_t *target, long line, const char *file)
{
    type_t *t = trnStripEnum(u, target);
    if (s_is_void(t))
        p = trnUnusedValue(u, p);
    else {
        if (!s_is_scalar(p->type) || !s_is_scalar(t)) {
            post_error_at(u.diag, line, file, 1152);
            return p;
        }
        p = ll_cast_shared(u, p, t, line, file);
    }
    // A value of T: sizeof takes T, also where no conversion was needed
    // (a char already promoted to int, an array already a pointer).
    p->type = t;
    p->rvalue_converted = 0;
    return p;
}

// ------------------------------------------------------ primary expressions

pcodell_t *trnConstant(unit_t &u, int32_t code, uint32_t value, long line, const char *file)
{
    // The type follows from the constant's code, not from the value. That record is shared, so
    // code that needs to alter it, as in trnIdent and trnUnaryMinus, first takes one from
    // ll_get_constant_type.
    pcodell_t *p = ll_constant(u, code, value, line, file);
    p->type = type_constant(u, code);
    return p;
}

// Far range on every array level whose innermost element is in data memory.
static void s_far_arrays(type_t *t)
{
    // Writes into the chain it is given, so s_ident_lvalue passes the result of trnStripEnum and
    // not the symbol's own type. For a two-level array in data memory, both array records and the
    // element end up far.
    for (type_t *a = t; a != nullptr && a->type == ARRAY_TYPE; a = a->next) {
        type_t *e = a->next;
        while (e != nullptr && e->type == ARRAY_TYPE)
            e = e->next;
        if (e != nullptr && e->location == RAM_LOC) {
            a->range = FAR_RANGE;
            e->range = FAR_RANGE;
        }
    }
}

// Whether s_far_arrays would change a record of t.
static bool s_needs_far_arrays(const type_t *t)
{
    // The read-only twin of s_far_arrays; the two conditions must stay in step. A case missed here
    // would let s_ident_lvalue share the symbol's records with a range that was never made far.
    for (const type_t *a = t; a != nullptr && a->type == ARRAY_TYPE; a = a->next) {
        const type_t *e = a->next;
        while (e != nullptr && e->type == ARRAY_TYPE)
            e = e->next;
        if (e != nullptr && e->location == RAM_LOC && (a->range != FAR_RANGE || e->range != FAR_RANGE))
            return true;
    }
    return false;
}

// Whether a use of a symbol of type t can take the symbol's records as its
// own. Nothing writes a node's type once the node is made; a symbol's type
// is written after its declaration only where it is completed: an array of
// no count takes one (a later declaration, an initializer, also of an inner
// array), a function without a prototype takes one. A chain holding neither
// stays as it is, as does an enumeration (its use takes the base type).
static bool s_symbol_type_is_final(const type_t *t)
{
    if (s_is_enum(t))
        return false;
    // The walk also goes through pointers and return types, so an array of no count behind a
    // pointer makes the type unfinished as well.
    for (; t != nullptr; t = t->next) {
        if (t->type == ARRAY_TYPE && t->data.array.count == 0)
            return false;
        if (t->type == FUNCTION_TYPE && !t->data.func.has_prototype)
            return false;
    }
    return true;
}

static pcodell_t *s_ident_lvalue(unit_t &u, symbol_t *sym, long line, const char *file)
{
    // The place's type and the pointer to it share their records.
    type_t *t = sym->data.var.type;
    // The tree for a variable is an identifier node holding its address, under an indirection that
    // stands for the place. Array and function decay and the address operator work on that
    // indirection's type.
    pcodell_t *id = ll_ident(u, sym, line, file);
    if (!s_symbol_type_is_final(t) || (kBuild.ram_always_far && s_needs_far_arrays(t))) {
        // This use gets its own records, since the symbol's chain may still be completed or needs
        // far ranges that the declaration did not have.
        t = trnStripEnum(u, t);
        if (kBuild.ram_always_far)
            s_far_arrays(t); // otherwise an array keeps its range
        id->type = type_reference(u, t);
    } else {
        // One pointer record per symbol and type chain, shared by its uses.
        type_t *&ptr = sym->data.var.use_pointer;
        // The cached pointer is good only while it still points at the symbol's present type; when
        // a declaration has replaced the type, a new pointer record is made.
        if (ptr == nullptr || ptr->next != t)
            ptr = type_reference(u, t);
        id->type = ptr;
    }
    pcodell_t *r = ll_indir(u, id, ll_sizeof_type(u, t), s_location_or(t, RAM_LOC), s_range_or_far(t), line, file);
    r->type = t;
    return r;
}

// Turns a name into a tree. An unknown name that is being called is declared on the spot as an
// external function returning int without a prototype, so later uses find it; any other unknown
// name posts 1105. An enumeration constant becomes a plain constant, and a variable or function
// becomes a place.
pcodell_t *trnIdent(unit_t &u, const char *name, int implicit, long line, const char *file)
{
    trn_basic_types_t &T = u.trn->types;
    symbol_t *sym = sym_lookup_sym(u, name, 0);
    if (sym == nullptr) {
        if (implicit) {
            sym = sym_create_symbol(u, name, type_copy(u, T.default_function_type), EXTERNAL_LINKAGE, SC_EXTERN);
            sym_declare_symbol(u, sym, 1, line, file);
            pcodell_t *id = ll_ident(u, sym, line, file);
            // The node has its own copy because the symbol's function type has no prototype yet
            // and may be given one by a later declaration.
            id->type = type_copy(u, T.default_function_type);
            return id;
        }
        post_error_at(u.diag, line, file, 1105, name);
        // The far char symbol from trnInitialize keeps the tree well formed after the error, so
        // the operations around it need no special case.
        pcodell_t *id = ll_ident(u, T.void_sym, line, file);
        id->type = type_copy(u, T.void_sym->data.var.type);
        return id;
    }
    if (sym->type == VARIABLE && sym->data.var.is_enum_constant) {
        const constant_t &c = sym->data.var.enum_value;
        pcodell_t *p = trnConstant(u, c.type, c.value.word, line, file);
        const type_t *et = sym->data.var.type;
        // The constant's code alone would give the type of its value; the declared base type of
        // the enumeration constant overrides it, so that conversions and sizeof follow the
        // declaration.
        if (et != nullptr && et->type == BASIC_TYPE) {
            // A record of its own: the constant's is shared.
            type_t *t = ll_get_constant_type(u, c.type);
            t->data.basic.base = et->data.basic.base;
            t->data.basic.is_signed = et->data.basic.is_signed;
            t->data.basic.is_short = et->data.basic.is_short;
            t->data.basic.is_long = et->data.basic.is_long;
            p->type = t;
        }
        return p;
    }
    if (sym->type != VARIABLE) {
        diag_set_position(u.diag, line, nullptr);
        yywarning(u.diag, "-internal- non-variable identifier");
        return ll_ident(u, sym, line, file);
    }
    return trnIdentLvalue(u, sym, line, file);
}

pcodell_t *trnIdentLvalue(unit_t &u, symbol_t *sym, long line, const char *file)
{
    // Counts the uses of the symbol. Places the translator makes itself, such as argument
    // temporaries and parameter aliases, come through here too, so they are counted like named
    // uses.
    sym->data.var.count++;
    return s_ident_lvalue(u, sym, line, file);
}

// Tells whether p may be assigned to or have its address taken, and posts 1101 itself when not.
// Being an indirection is not enough: the low bit of is_lvalue must be set as well.
int trnConfirmLval(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (isPcodellIndirection(p) && (p->data.expr.is_lvalue & 1))
        return 1;
    post_error_at(u.diag, line, file, 1101);
    return 0;
}

static const char *s_tag_name(unit_t &u, const type_t *t)
{
    return sym_tag_display_name(t->data.sue.tag);
}

// Follows a pointer. A target that is an undefined structure or void has no size to load, so those
// are refused before ll_sizeof_type is asked. On an error the pointer itself comes back, still
// typed as a pointer; on success the result shares the pointed-to record.
pcodell_t *trnIndir(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (!s_is_ptr(p->type)) {
        post_error_at(u.diag, line, file, 1130);
        return p;
    }
    type_t *to = p->type->next;
    if (s_incomplete_su(to)) {
        post_error_at(u.diag, line, file, 1207, s_tag_name(u, to));
        return p;
    }
    if (s_is_void(to)) {
        post_error_at(u.diag, line, file, 1201);
        return p;
    }
    pcodell_t *r = ll_indir(u, p, ll_sizeof_type(u, to), s_location_or(to, RAM_LOC), s_range_or_far(to), line, file);
    r->type = to;
    return r;
}

// The address operator. A bit field is refused, since it has no address of its own.
pcodell_t *trnReference(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (s_is_int(p->type) && p->type->data.basic.is_bitfield) {
        post_error_at(u.diag, line, file, 1200);
        return p;
    }
    // The missing place is filled in on a copy, because the operand's record may be the symbol's
    // own. The memory is settled first, as the far rule below depends on its being RAM.
    type_t *t = type_copy(u, p->type);
    if (t->location == NO_LOC)
        t->location = RAM_LOC;
    if (kBuild.ram_always_far && t->location == RAM_LOC)
        t->range = FAR_RANGE;
    if (t->range == NO_RANGE)
        t->range = FAR_RANGE;
    pcodell_t *r = ll_reference(p, t->location, t->range, line, file);
    type_t *ptr = type_reference(u, t);
    // The pointer record repeats the object's place and qualifiers next to those of the type it
    // points to.
    ptr->location = t->location;
    ptr->range = t->range;
    ptr->is_const = t->is_const;
    ptr->is_volatile = t->is_volatile;
    r->type = ptr;
    return r;
}

// a[b] is *(a + b), and either operand may be the pointer. Arrays are turned into pointers here,
// so operands may come unconverted. The addition scales the index: with 2-byte elements, index 3
// adds 6 bytes, and index 0 leaves the pointer alone.
pcodell_t *trnIndex(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file)
{
    if (a->type->type == ARRAY_TYPE)
        a = s_array_to_rvalue(u, a, line, file);
    if (b->type->type == ARRAY_TYPE)
        b = s_array_to_rvalue(u, b, line, file);
    if ((s_is_ptr(a->type) && s_is_int(b->type)) || (s_is_int(a->type) && s_is_ptr(b->type)))
        return trnIndir(u, trnAdd(u, a, b, 1, line, file), line, file);
    post_error_at(u.diag, line, file, 1129);
    return a;
}

static void s_set_place(type_t *t, int location, int range)
{
    // Goes down the array levels and ends with the element, which is set as well. A pointer gets
    // its own place changed but not that of its target.
    for (type_t *x = t; x != nullptr; x = x->type == ARRAY_TYPE ? x->next : nullptr) {
        x->location = location;
        x->range = range;
    }
}

// A structure a call returns, taken whole as its member at offset 0: the
// call rules copy it into a temporary, and the result is that temporary.
static pcodell_t *s_returned_whole(unit_t &u, pcodell_t *call, int location, int range, long line, const char *file)
{
    member_t whole{};
    whole.type = call->type;
    type_t *st = type_copy(u, call->type);
    pcodell_t *at = ll_member_access(u, call, &whole, line, file);
    at->type = type_reference(u, st);
    pcodell_t *r = ll_indir(u, at, ll_sizeof_type(u, st), location, range, line, file);
    r->type = st;
    return r;
}

// (c ? s : t).m is c ? s.m : t.m: the conditional structure has no place
// of its own, so the member is taken in each arm, and the result is a
// value, not an lvalue. The conditional's test and labels are kept.
static pcodell_t *s_member_of_conditional(unit_t &u, pcodell_t *cond, const char *name, long line, const char *file)
{
    // Takes the conditional's shape apart: the separator under the right-hand sequence holds the
    // first arm, and its right child the second.
    pcodell_t *seq = cond->right;
    pcodell_t *sep = seq->left;
    pcodell_t *alt = sep->right;
    pcodell_t *test = cond->left, *x = sep->left, *y = alt->right;
    symbol_t *else_label = cond->data.expr.cond.else_label, *end_label = cond->data.expr.cond.end_label;
    // The test and the arms are unhooked first, so that freeing the conditional takes only its
    // skeleton and not the parts that are used again.
    cond->left = nullptr;
    sep->left = nullptr;
    alt->right = nullptr;
    pcodellFreeTree(cond);
    pcodell_t *mx = trnLvalueToRvalue(u, trnMemberAccess(u, x, name, 1, line, file), line, file);
    pcodell_t *my = trnLvalueToRvalue(u, trnMemberAccess(u, y, name, 1, line, file), line, file);
    pcodell_t *r = ll_conditional(u, test, mx, my, else_label, end_label, line, file);
    r->type = mx->type;
    return r;
}

// Builds obj.name and obj->name. Which one applies is decided by the operand's type and not by the
// operator: the wrong operator posts 2062 or 2063, and translation goes on as if the right one had
// been written. Other errors return the object itself.
pcodell_t *trnMemberAccess(unit_t &u, pcodell_t *obj, const char *name, int dot, long line, const char *file)
{
    const type_t *t = obj->type;
    bool ptr = s_is_ptr(t) && trnIsSu(t->next);
    if (!ptr && !trnIsSu(t)) {
        post_error_at(u.diag, line, file, 1151);
        return obj;
    }
    const type_t *st = ptr ? t->next : t;
    if (st->data.sue.tag->type == nullptr) {
        post_error_at(u.diag, line, file, 1207, s_tag_name(u, st));
        return obj;
    }
    member_t *m = type_lookup_su_member(st->data.sue.tag->type, name);
    if (m == nullptr) {
        if (st->data.sue.tag->name != nullptr)
            post_error_at(u.diag, line, file, 1205, name, s_tag_name(u, st));
        else
            post_error_at(u.diag, line, file, 1206, name);
        return obj;
    }
    if (ptr && dot)
        post_error_at(u.diag, line, file, 2062);
    else if (!ptr && !dot)
        post_error_at(u.diag, line, file, 2063);
    // A structure value that is computed has to be rearranged before a member can be taken: (e,
    // s).m becomes (e, s.m), and a conditional gets the member in each arm. A pointer needs none
    // of this, since it already names a place in memory.
    if (!ptr) {
        pcodell_t *before = nullptr;
        pcodell_t *inner = trnSplitAggregateSequence(u, obj, &before);
        if (before != nullptr)
            return trnRight(u, before, trnMemberAccess(u, inner, name, 1, line, file), line, file);
        // Relies on the conditional opcodes lying next to each other, from I_COND8 to I_CONDX.
        if (obj->opcode >= I_COND8 && obj->opcode <= I_CONDX)
            return s_member_of_conditional(u, obj, name, line, file);
    }
    if (ptr)
        obj = trnIndir(u, obj, line, file);
    int location = s_location_or(obj->type, RAM_LOC);
    int range = s_range_or_far(obj->type);
    // The member's declared type does not know where this object lives, so a copy takes the memory
    // and range of the structure. The declared record serves every object of the type and must not
    // be written.
    type_t *mt = type_copy(u, m->type);
    s_set_place(mt, location, range);
    if (m->is_bitfield && obj->opcode == I_CALLX) {
        // The code reads a field in memory: the structure is taken whole
        // first and the field is read there.
        obj = s_returned_whole(u, obj, location, range, line, file);
    }
    pcodell_t *node = ll_member_access(u, obj, m, line, file);
    node->type = type_reference(u, mt);
    pcodell_t *r = ll_indir(u, node, ll_sizeof_type(u, mt), location, range, line, file);
    r->type = mt;
    return r;
}

// ------------------------------------------------------------ arithmetic

static pcodell_t *s_scale(unit_t &u, pcodell_t *ptr, pcodell_t *n, bool scale, bool via_cast, long line,
                          const char *file)
{
    // Prepares the integer n for adding to or subtracting from ptr. It is first brought to a
    // signed integer as wide as the pointer: always through trnCast when via_cast is set,
    // otherwise only when the widths differ. Then it is multiplied by the element size, so n = 3
    // on 2-byte elements becomes 6. Without scale n counts bytes already.
    int32_t ps = ll_sizeof_type(u, ptr->type);
    if (via_cast) {
        type_t *d = sGetPtrdiff_t(u, ps);
        n = trnCast(u, n, d, line, file);
    } else if (ll_sizeof_type(u, n->type) != ps) {
        type_t *d = sGetPtrdiff_t(u, ps);
        n = s_convert(u, n, d, line, file);
    }
    int32_t es = ll_sizeof_type(u, ptr->type->next);
    if (scale && es > 1)
        n = trnMul(u, n, trnConstant(u, CT_UINT, static_cast<uint32_t>(es), line, file), line, file);
    return n;
}

// Adds numbers or a pointer and an integer, in either order. With scale 0 the integer is taken as
// a byte count. Two pointers, or a pointer and something that is no integer, post 1141; other
// operands that are not arithmetic post 1142.
pcodell_t *trnAdd(unit_t &u, pcodell_t *l, pcodell_t *r, int scale, long line, const char *file)
{
    bool lp = s_is_ptr(l->type), rp = s_is_ptr(r->type);
    if (lp || rp) {
        if (lp && rp ? true : lp ? !s_is_int(r->type) : !s_is_int(l->type)) {
            post_error_at(u.diag, line, file, 1141);
            return l;
        }
        // From here on p is the pointer and n the integer. The builder below still gets them in
        // source order.
        pcodell_t *p = lp ? l : r, *n = lp ? r : l;
        if (s_incomplete_su(p->type->next)) {
            post_error_at(u.diag, line, file, 1207, s_tag_name(u, p->type->next));
            return p;
        }
        n = s_scale(u, p, n, scale != 0, false, line, file);
        type_t *pt = p->type;
        // Adding nothing leaves the pointer node itself. Its mark is cleared because a + 0 is a
        // pointer even when a was an array: sizeof must not see the array.
        if (isPcodellZero(n)) {
            p->rvalue_converted = 0;
            return s_keep(p, n);
        }
        pcodell_t *res = lp ? ll_add(u, p, n, line, file) : ll_add(u, n, p, line, file);
        res->type = pt;
        return res;
    }
    if (!trnIsArithmetic(l->type) || !trnIsArithmetic(r->type)) {
        post_error_at(u.diag, line, file, 1142);
        return l;
    }
    // The conversions come before the folding, so that c + 0 with a char c still gives the common
    // type and, without its mark, the size of that type.
    trnUsualArithmeticConversions(u, &l, &r, line, file);
    if (isPcodellZero(r)) {
        l->rvalue_converted = 0;
        return s_keep(l, r);
    }
    if (isPcodellZero(l)) {
        r->rvalue_converted = 0;
        return s_keep(r, l);
    }
    type_t *t = l->type;
    pcodell_t *res = ll_add(u, l, r, line, file);
    res->type = t;
    return res;
}

pcodell_t *trnSub(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    bool lp = s_is_ptr(l->type), rp = s_is_ptr(r->type);
    if (lp && rp) {
        // Two pointers can be subtracted only when their targets are compatible and lie in the
        // same memory and range; anything else gets both messages.
        if (!are_types_compatible(l->type->next, r->type->next, 0) ||
            l->type->next->location != r->type->next->location || l->type->next->range != r->type->next->range) {
            post_error_at(u.diag, line, file, 1143);
            post_error_at(u.diag, line, file, 1144);
            return l;
        }
        if (s_incomplete_su(l->type->next)) {
            post_error_at(u.diag, line, file, 1207, s_tag_name(u, l->type->next));
            return l;
        }
        // The byte difference is computed in a signed type as wide as the pointer and then divided
        // by the element size: addresses 10 and 4 with 2-byte elements give 6 / 2 = 3. The divisor
        // is a signed constant to suit differences below zero.
        int32_t es = ll_sizeof_type(u, l->type->next);
        type_t *d = sGetPtrdiff_t(u, ll_sizeof_type(u, l->type));
        pcodell_t *res = ll_sub(u, l, r, line, file);
        res->type = d;
        if (es >= 2)
            res = trnDiv(u, res, trnConstant(u, CT_SINT, static_cast<uint32_t>(es), line, file), line, file);
        return res;
    }
    if (lp) {
        if (!s_is_int(r->type)) {
            post_error_at(u.diag, line, file, 1144);
            return l;
        }
        if (s_incomplete_su(l->type->next)) {
            post_error_at(u.diag, line, file, 1207, s_tag_name(u, l->type->next));
            return l;
        }
        // Here the integer is always scaled and always cast to the signed offset type, unlike in
        // trnAdd, which leaves an integer of the right width as it is.
        pcodell_t *n = s_scale(u, l, r, true, true, line, file);
        if (isPcodellZero(n))
            return s_keep(l, n);
        type_t *pt = l->type;
        pcodell_t *res = ll_sub(u, l, n, line, file);
        res->type = pt;
        return res;
    }
    if (!trnIsArithmetic(l->type) || !trnIsArithmetic(r->type)) {
        post_error_at(u.diag, line, file, 1145);
        return l;
    }
    trnUsualArithmeticConversions(u, &l, &r, line, file);
    if (isPcodellZero(r))
        return s_keep(l, r);
    // 0 - r is built as r times -1, the form trnUnaryMinus uses too; 0xFF in a signed char is -1.
    if (isPcodellZero(l))
        return trnMul(u, s_keep(r, l), trnConstant(u, CT_SCHAR, 0xFFu, line, file), line, file);
    type_t *t = l->type;
    pcodell_t *res = ll_sub(u, l, r, line, file);
    res->type = t;
    return res;
}

// True for an operand that does nothing but read a named variable. trnMul and trnMulAssign ask
// this before they drop the variable in favour of a zero, because a larger operand may hold a call
// or an assignment that has to run.
static bool s_plain_variable(const pcodell_t *p)
{
    return isPcodellIndirection(p) && isPcodellIdentifier(p->left);
}

using builder_t = pcodell_t *(*)(unit_t &, pcodell_t *, pcodell_t *, long, const char *);

// Usual conversions and the builder, the result typed as the converted left.
static pcodell_t *s_arith(unit_t &u, builder_t b, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    // The operands must have been checked as arithmetic. The result type is read off before the
    // builder gets them, so nothing is taken from l afterwards; the other operations follow the
    // same order.
    trnUsualArithmeticConversions(u, &l, &r, line, file);
    type_t *t = l->type;
    pcodell_t *res = b(u, l, r, line, file);
    res->type = t;
    return res;
}

pcodell_t *trnMul(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    if (!trnIsArithmetic(l->type) || !trnIsArithmetic(r->type)) {
        post_error_at(u.diag, line, file, 1134);
        return l;
    }
    // Conversion first, so that 1 * c yields c already in the common type. A zero swallows the
    // other operand only when that is a plain variable; for 0 * f() the product is built and the
    // call stays in the tree.
    trnUsualArithmeticConversions(u, &l, &r, line, file);
    if (s_const_is(l, 1))
        return s_keep(r, l);
    if (s_const_is(r, 1))
        return s_keep(l, r);
    if (isPcodellZero(l) && s_plain_variable(r))
        return s_keep(l, r);
    if (isPcodellZero(r) && s_plain_variable(l))
        return s_keep(r, l);
    type_t *t = l->type;
    pcodell_t *res = ll_mul(u, l, r, line, file);
    res->type = t;
    return res;
}

pcodell_t *trnDiv(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    if (!trnIsArithmetic(l->type) || !trnIsArithmetic(r->type)) {
        post_error_at(u.diag, line, file, 1158);
        return l;
    }
    trnUsualArithmeticConversions(u, &l, &r, line, file);
    // Division by 1 returns the converted left operand, so the result still has the common type.
    if (s_const_is(r, 1))
        return s_keep(l, r);
    type_t *t = l->type;
    diag_set_position(u.diag, line, nullptr);
    pcodell_t *res = ll_div(u, l, r, line, file);
    res->type = t;
    return res;
}

// Shared by %, | and ^, which take integers only; diag is the operator's own message number. & has
// its own function because it folds a mask of all ones.
static pcodell_t *s_int_op(unit_t &u, builder_t b, int diag, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    if (!s_is_int(l->type) || !s_is_int(r->type)) {
        post_error_at(u.diag, line, file, diag);
        return l;
    }
    diag_set_position(u.diag, line, nullptr);
    return s_arith(u, b, l, r, line, file);
}

pcodell_t *trnMod(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_int_op(u, ll_mod, 1135, l, r, line, file);
}

pcodell_t *trnBitwiseAnd(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    if (!s_is_int(l->type) || !s_is_int(r->type)) {
        post_error_at(u.diag, line, file, 1137);
        return l;
    }
    trnUsualArithmeticConversions(u, &l, &r, line, file);
    int32_t size = ll_sizeof_type(u, l->type);
    // All ones for the common width: 2 bytes give (1 << 16) - 1 = 0xFFFF. Four bytes are written
    // out, since shifting a 32-bit value by 32 is undefined in C++.
    uint32_t all = size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    // Tested after the conversions, so the mask must fill the common type: with a 2-byte int, x &
    // 0xFFFF is x, while c & 0xFF on a promoted char stays an operation. A float constant is ruled
    // out because its word is not an integer.
    auto all_set = [&](const pcodell_t *p) {
        return is_pcodell_constant(p) && p->data.expr.cnst.value.type != CT_FLOAT &&
               get_unsigned_constant_value(p->data.expr.cnst.value.type, p->data.expr.cnst.value.value.word) == all;
    };
    if (all_set(l))
        return s_keep(r, l);
    if (all_set(r))
        return s_keep(l, r);
    type_t *t = l->type;
    pcodell_t *res = ll_bitwise_and(u, l, r, line, file);
    res->type = t;
    return res;
}

pcodell_t *trnBitwiseOr(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_int_op(u, ll_bitwise_or, 1138, l, r, line, file);
}

pcodell_t *trnBitwiseXor(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_int_op(u, ll_bitwise_xor, 1139, l, r, line, file);
}

// Unlike other binary operators, a shift does not bring its operands to a common type: each is
// promoted alone, and the result has the type of the left one.
static pcodell_t *s_shift(unit_t &u, builder_t b, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    if (!s_is_int(l->type) || !s_is_int(r->type)) {
        post_error_at(u.diag, line, file, 1136);
        return l;
    }
    l = trn_integer_promotion(u, l, line, file);
    r = trn_integer_promotion(u, r, line, file);
    // A count of zero posts 2060 and leaves the left operand. For a volatile operand the shift is
    // built without the message.
    if (isPcodellZero(r) && !s_volatile(l)) {
        post_error_at(u.diag, line, file, 2060);
        l->rvalue_converted = 0;
        return s_keep(l, r);
    }
    // Whatever type the count had, the builders receive it as an unsigned char.
    r = s_convert(u, r, u.trn->types.unsigned_char_type, line, file);
    type_t *t = l->type;
    pcodell_t *res = b(u, l, r, line, file);
    res->type = t;
    return res;
}

pcodell_t *trnShiftLeft(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_shift(u, ll_shift_left, l, r, line, file);
}

pcodell_t *trnShiftRight(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_shift(u, ll_shift_right, l, r, line, file);
}

// Promoted before the inversion, so the complement of a char is computed in int: with a 2-byte
// int, ~0 is 0xFFFF and not 0xFF.
pcodell_t *trnBitwiseNot(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (!s_is_int(p->type)) {
        post_error_at(u.diag, line, file, 1140);
        return p;
    }
    p = trn_integer_promotion(u, p, line, file);
    type_t *t = p->type;
    pcodell_t *res = ll_bitwise_not(u, p, line, file);
    res->type = t;
    return res;
}

pcodell_t *trnUnaryPlus(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (!trnIsArithmetic(p->type)) {
        post_error_at(u.diag, line, file, 1149);
        return p;
    }
    p = trn_integer_promotion(u, p, line, file);
    // +c has the promoted type, and without this sizeof would still find the type c had before.
    p->rvalue_converted = 0;
    return p;
}

// Negates constants on the spot and builds x times -1 for other operands. An unsigned integer
// variable posts 2059 and is negated all the same.
pcodell_t *trnUnaryMinus(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (!trnIsArithmetic(p->type)) {
        post_error_at(u.diag, line, file, 1150);
        return p;
    }
    if (is_pcodell_constant(p)) {
        constant_t &c = p->data.expr.cnst.value;
        if (c.type == CT_FLOAT) {
            // Only the sign bit of the float's stored word is flipped, in place, so the constant
            // keeps its node and type.
            c.value.word ^= 0x80000000u;
            return p;
        }
        p = trn_integer_promotion(u, p, line, file);
        // Read anew, because promotion may have given back another node with another code.
        // Negation wraps at that code's width: for 16 bits, 5 becomes 0xFFFB.
        constant_t &k = p->data.expr.cnst.value;
        int32_t bits = nbits_in_type(k.type);
        uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        k.value.word = (0u - k.value.word) & mask;
        // The base is written next, so the node needs a constant type record that is not shared.
        type_t *t = ll_get_constant_type(u, k.type);
        t->data.basic.base = p->type->data.basic.base;
        p->type = t;
        return p;
    }
    if (s_is_int(p->type) && !type_is_signed(p->type))
        post_error_at(u.diag, line, file, 2059);
    p = trn_integer_promotion(u, p, line, file);
    return trnMul(u, p, trnConstant(u, CT_SCHAR, 0xFFu, line, file), line, file);
}

// ------------------------------------------------------ comparisons, logic

type_t *trnTestType(unit_t &u)
{
    // Truth values are int as in C, or char when promotion is suppressed. s_test_const chooses its
    // constant code by the same option, and the two have to agree.
    return u.opt.suppress_integer_promotion_flag ? u.trn->types.char_type : u.trn->types.int_type;
}

// p must be a constant. A float is compared as a value and not by its word: negating 0.0 sets the
// sign bit and leaves the word nonzero, yet the value still counts as false.
static bool s_const_nonzero(const pcodell_t *p)
{
    const constant_t &c = p->data.expr.cnst.value;
    if (c.type == CT_FLOAT)
        return get_float_constant_value(c.type, c.value.word) != 0.0f;
    return get_unsigned_constant_value(c.type, c.value.word) != 0;
}

static pcodell_t *s_test_const(unit_t &u, bool v, long line, const char *file)
{
    pcodell_t *c = ll_constant(u, u.opt.suppress_integer_promotion_flag ? CT_SCHAR : CT_SINT, v ? 1u : 0u, line, file);
    c->type = trnTestType(u);
    return c;
}

// A comparison of two constants folds into a constant of code 1
// (unsigned char): it becomes a constant of the test type's code, so that
// what folds it further (~, unary minus, a shift, a conversion) computes
// in the test type, as the code of a comparison of variables does.
static pcodell_t *s_test_typed(unit_t &u, pcodell_t *p)
{
    if (is_pcodell_constant(p)) {
        const bool v = s_const_nonzero(p);
        // Copied out because p is freed before the new constant is built.
        const long line = p->line;
        const char *file = p->file;
        pcodellFreeTree(p);
        return s_test_const(u, v, line, file);
    }
    p->type = trnTestType(u);
    return p;
}

// Reduces a scalar to the truth value 0 or 1 in the test type; the constant 5 becomes 1. Other
// types, structures for example, post 1128 and come back as they are. The logical operators and
// trnEqual build on it.
pcodell_t *trnTest(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (!s_is_scalar(p->type)) {
        post_error_at(u.diag, line, file, 1128);
        return p;
    }
    if (is_pcodell_constant(p))
        return s_keep(s_test_const(u, s_const_nonzero(p), line, file), p);
    return s_test_typed(u, ll_test(u, p, line, file));
}

// Non-constant operands are reduced to 0 or 1 by trnTest first, and the builder then inverts that.
// Constants fold directly.
pcodell_t *trnLogicalNot(unit_t &u, pcodell_t *p, long line, const char *file)
{
    if (!s_is_scalar(p->type)) {
        post_error_at(u.diag, line, file, 1122);
        return p;
    }
    if (is_pcodell_constant(p))
        return s_keep(s_test_const(u, !s_const_nonzero(p), line, file), p);
    return s_test_typed(u, ll_logical_not(u, trnTest(u, p, line, file), line, file));
}

static bool s_mixed_sign(const type_t *a, const type_t *b)
{
    return s_is_int(a) && s_is_int(b) && (type_is_signed(a) != 0) != (type_is_signed(b) != 0);
}

// The common body of < and >. Two pointers must have compatible targets; there is no allowance for
// void pointers or a constant zero, as there is in trnEqual.
static pcodell_t *s_relation(unit_t &u, builder_t b, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    bool arith = trnIsArithmetic(l->type) && trnIsArithmetic(r->type);
    bool ptrs = s_is_ptr(l->type) && s_is_ptr(r->type) && are_types_compatible(l->type->next, r->type->next, 0);
    if (!arith && !ptrs) {
        post_error_at(u.diag, line, file, 1128);
        return l;
    }
    // Asked before the conversions, which give both operands one type and would hide the
    // difference in sign.
    if (s_mixed_sign(l->type, r->type))
        post_error_at(u.diag, line, file, 3002);
    if (arith)
        trnUsualArithmeticConversions(u, &l, &r, line, file);
    return s_test_typed(u, b(u, l, r, line, file));
}

pcodell_t *trnLessThan(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_relation(u, ll_less_than, l, r, line, file);
}

pcodell_t *trnGreaterThan(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_relation(u, ll_greater_than, l, r, line, file);
}

// Only < and > have builders of their own. a <= b is made as !(a > b): for 3 and 3 the comparison
// gives 0 and the negation 1.
pcodell_t *trnLessThanEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return trnLogicalNot(u, trnGreaterThan(u, l, r, line, file), line, file);
}

pcodell_t *trnGreaterThanEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return trnLogicalNot(u, trnLessThan(u, l, r, line, file), line, file);
}

static bool s_void_ptr_pair(const type_t *a, const type_t *b)
{
    // The targets must lie in the same memory and range; only a null pointer constant is let
    // through without that, by s_is_null_pointer.
    return s_is_ptr(a) && s_is_ptr(b) && (s_is_void(a->next) || s_is_void(b->next)) &&
           a->next->location == b->next->location && a->next->range == b->next->range;
}

// The constant zero cast to a pointer to void: a null pointer like the
// constant zero, whatever memory the other pointer points into.
static bool s_is_null_pointer(const pcodell_t *x)
{
    return is_pcodell_constant(x) && s_is_ptr(x->type) && s_is_void(x->type->next) &&
           get_unsigned_constant_value(x->data.expr.cnst.value.type, x->data.expr.cnst.value.value.word) == 0;
}

// Checks the pairs that C allows to compare and then prefers a cheaper form: a comparison with
// zero becomes a negated test of the other operand. trnNotEqual is the negation of this, so both
// share all these rules.
pcodell_t *trnEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    const type_t *a = l->type, *b = r->type;
    // p == (void *)0 tests p as p == 0 does.
    if (s_is_ptr(a) && s_is_null_pointer(r) && !s_is_null_pointer(l))
        return trnLogicalNot(u, trnTest(u, s_keep(l, r), line, file), line, file);
    if (s_is_ptr(b) && s_is_null_pointer(l) && !s_is_null_pointer(r))
        return trnLogicalNot(u, trnTest(u, s_keep(r, l), line, file), line, file);
    bool arith = trnIsArithmetic(a) && trnIsArithmetic(b);
    // Accepted are two numbers, two pointers with compatible targets, a pointer and a pointer to
    // void in the same memory, and a pointer with a constant zero.
    bool ok = arith || (s_is_ptr(a) && s_is_ptr(b) && are_types_compatible(a->next, b->next, 0)) ||
              s_void_ptr_pair(a, b) || (s_is_ptr(a) && isPcodellZero(r)) || (s_is_ptr(b) && isPcodellZero(l));
    if (!ok) {
        post_error_at(u.diag, line, file, 1128);
        return l;
    }
    // When just one side is a pointer the other is a constant zero, and it is widened to an
    // integer as wide as the pointer, so that both sides have one size.
    if (s_is_ptr(a)) {
        if (!s_is_ptr(b))
            r = s_convert(u, r, sGetPtrdiff_t(u, ll_sizeof_type(u, a)), line, file);
    } else if (s_is_ptr(b)) {
        l = s_convert(u, l, sGetPtrdiff_t(u, ll_sizeof_type(u, b)), line, file);
    } else {
        // A comparison with a float in it posts 3000, one of signed with unsigned integers 3002;
        // both are still translated.
        if (!(s_is_int(a) && s_is_int(b)))
            post_error_at(u.diag, line, file, 3000);
        else if (s_mixed_sign(a, b))
            post_error_at(u.diag, line, file, 3002);
        trnUsualArithmeticConversions(u, &l, &r, line, file);
    }
    if (isPcodellZero(l))
        return trnLogicalNot(u, trnTest(u, s_keep(r, l), line, file), line, file);
    if (isPcodellZero(r))
        return trnLogicalNot(u, trnTest(u, s_keep(l, r), line, file), line, file);
    // A one-bit field equals 1 exactly when it is set, so the field itself is the answer and the
    // comparison drops out. This applies only where the operand is still a bare field after the
    // conversions.
    if (s_const_is(l, 1) && isPcodellBitfield(r) && r->type->data.basic.bit_size == 1)
        return s_keep(r, l);
    if (s_const_is(r, 1) && isPcodellBitfield(l) && l->type->data.basic.bit_size == 1)
        return s_keep(l, r);
    return s_test_typed(u, ll_equal(u, l, r, line, file));
}

pcodell_t *trnNotEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return trnLogicalNot(u, trnEqual(u, l, r, line, file), line, file);
}

// A constant left operand decides at once: nonzero gives 1 and the right side is dropped, as C
// never evaluates it; zero leaves the test of the right side. A constant zero on the right leaves
// the test of the left.
pcodell_t *trn_logical_or(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file)
{
    if (!s_is_scalar(a->type) || !s_is_scalar(b->type)) {
        post_error_at(u.diag, line, file, 1123);
        return a;
    }
    if (is_pcodell_constant(a)) {
        if (s_const_nonzero(a)) {
            pcodellFreeTree(b);
            return s_keep(s_test_const(u, true, line, file), a);
        }
        return trnTest(u, s_keep(b, a), line, file);
    }
    if (is_pcodell_constant(b)) {
        if (!s_const_nonzero(b))
            return trnTest(u, s_keep(a, b), line, file);
        // a || 1 is always 1, but a must still run for its effects, so it becomes the sequence (a,
        // 1).
        return s_test_typed(u, ll_right(u, s_keep(a, b), s_test_const(u, true, line, file), line, file));
    }
    // The builder gets a fresh label for leaving early, past the right operand.
    symbol_t *label = sym_temp_label(u, line, file);
    return s_test_typed(u, ll_logical_or(u, trnTest(u, a, line, file), trnTest(u, b, line, file), label, line, file));
}

// The mirror of trn_logical_or: a zero on the left gives 0 and drops the right side, and a && 0
// becomes the sequence (a, 0), so that a still runs.
pcodell_t *trnLogicalAnd(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file)
{
    if (!s_is_scalar(a->type) || !s_is_scalar(b->type)) {
        post_error_at(u.diag, line, file, 1124);
        return a;
    }
    if (is_pcodell_constant(a)) {
        if (s_const_nonzero(a))
            return trnTest(u, s_keep(b, a), line, file);
        pcodellFreeTree(b);
        return s_keep(s_test_const(u, false, line, file), a);
    }
    if (is_pcodell_constant(b)) {
        if (s_const_nonzero(b))
            return trnTest(u, s_keep(a, b), line, file);
        return s_test_typed(u, ll_right(u, s_keep(a, b), s_test_const(u, false, line, file), line, file));
    }
    symbol_t *label = sym_temp_label(u, line, file);
    return s_test_typed(u, ll_logical_and(u, trnTest(u, a, line, file), trnTest(u, b, line, file), label, line, file));
}

// A sequence that runs a and yields b, with b's type. It does no checks and sets no sizeof mark;
// trnCommaExpression adds those for a comma in the source.
pcodell_t *trnRight(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file)
{
    type_t *t = b->type;
    pcodell_t *r = ll_right(u, a, b, line, file);
    r->type = t;
    return r;
}

// A structure that a call or a conditional computes goes straight into the
// place its consumer gives it, and a sequence hands no place on, so the
// consumer runs the sequence's statements first and then works on the
// value itself.
pcodell_t *trnSplitAggregateSequence(unit_t &u, pcodell_t *value, pcodell_t **before)
{
    *before = nullptr;
    // Peels the sequences off from the outside: (e1, (e2, s)) leaves s as the value and (e1, e2)
    // in before. A null in before tells the caller that nothing was split. Sequences of other than
    // structure type are left whole.
    while (value != nullptr && value->opcode == I_RIGHT && value->type != nullptr && trnIsSu(value->type)) {
        *before = *before == nullptr ? value->left : trnRight(u, *before, value->left, value->line, value->file);
        // The sequence node itself goes.
        pcodell_t *rest = value->right;
        // Both children live on elsewhere, so they are unhooked before the node is freed.
        value->left = nullptr;
        value->right = nullptr;
        pcodellFreeTree(value);
        value = rest;
    }
    return value;
}

pcodell_t *trnCommaExpression(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file)
{
    // An array on the right has become a pointer, and that is the comma's type. Without clearing
    // the mark, sizeof would give the size of the array.
    if (b->rvalue_converted && b->unconverted_type != nullptr && b->unconverted_type->type == ARRAY_TYPE)
        b->rvalue_converted = 0;
    // A constant on the left has no effect to keep, so the right operand alone remains.
    if (is_pcodell_constant(a))
        return s_keep(b, a);
    a = trnUnusedValue(u, a);
    // sizeof takes the right operand's type before its promotion, as it
    // does when the left operand is a constant and drops out.
    pcodell_t *r = trnRight(u, a, b, line, file);
    if (r != b && b->rvalue_converted) {
        // The mark moves up to the sequence node, since sizeof looks only at the top of the tree:
        // for (f(), c) with a char c it finds char.
        r->rvalue_converted = 1;
        r->unconverted_type = b->unconverted_type;
    }
    return r;
}

// A structure arm of a conditional goes straight into the conditional's
// place, and a sequence (e, v) hands no place on. Where v is a call, its
// result is taken whole into a temporary, a place the arm then reads
// after e; where v is a conditional, e runs first in v's test. Either
// way e stays inside the arm and runs only when the arm is taken.
static pcodell_t *s_structure_arm(unit_t &u, pcodell_t *arm, long line, const char *file)
{
    const pcodell_t *v = arm;
    while (v->opcode == I_RIGHT && v->type != nullptr && trnIsSu(v->type))
        v = v->right;
    // An arm that is no sequence, or whose sequence ends in something other than a call or a
    // conditional, is left as it is.
    if (v == arm || (v->opcode != I_CALLX && v->opcode != I_CONDX))
        return arm;
    pcodell_t *before = nullptr;
    pcodell_t *value = trnSplitAggregateSequence(u, arm, &before);
    if (value->opcode == I_CALLX)
        return trnRight(u, before, s_returned_whole(u, value, RAM_LOC, FAR_RANGE, line, file), line, file);
    pcodell_t *test = value->left;
    // (e, c ? s : t) becomes (e, c) ? s : t. If the condition is already a test node, e goes
    // beneath it, so the test stays on top; otherwise the new sequence is wrapped in a test. This
    // relies on the test opcodes being neighbours.
    if (test->opcode >= I_TST8 && test->opcode <= I_TSTF)
        test->left = trnRight(u, before, test->left, line, file);
    else
        value->left = trnTest(u, trnRight(u, before, test, line, file), line, file);
    return value;
}

// Finds the type both arms share: the usual conversions for numbers, compatible structures or two
// voids, and pointers to the same kind of target, one of which may be void or a constant zero.
// Anything else posts 1127 and returns the first arm.
pcodell_t *trnConditional(unit_t &u, pcodell_t *c, pcodell_t *x, pcodell_t *y, long line, const char *file)
{
    if (!s_is_scalar(c->type)) {
        post_error_at(u.diag, line, file, 1121);
        return x;
    }
    const type_t *a = x->type, *b = y->type;
    type_t *t = nullptr;
    if (trnIsArithmetic(a) && trnIsArithmetic(b)) {
        trnUsualArithmeticConversions(u, &x, &y, line, file);
        t = x->type;
    } else if ((trnIsSu(a) && trnIsSu(b) && a->data.sue.tag->kind == b->data.sue.tag->kind &&
                are_types_compatible(a, b, 0)) ||
               (s_is_void(a) && s_is_void(b))) {
        t = type_copy(u, a);
        // The result is a value and no longer the object, so the arm's qualifiers do not carry
        // over.
        t->is_const = 0;
        t->is_volatile = 0;
    } else if ((s_is_ptr(a) && s_is_ptr(b) &&
                ((are_types_compatible(a->next, b->next, 0) && a->next->location == b->next->location &&
                  a->next->range == b->next->range) ||
                 s_void_ptr_pair(a, b))) ||
               (s_is_ptr(a) && isPcodellZero(y)) || (s_is_ptr(b) && isPcodellZero(x))) {
        // When one arm is a constant zero, the type comes from the other arm, the real pointer.
        // The qualifiers of both arms are joined on the copy.
        t = type_copy(u, s_is_ptr(a) && !isPcodellZero(x) ? a : b);
        t->is_const = a->is_const | b->is_const;
        t->is_volatile = a->is_volatile | b->is_volatile;
        x = s_convert(u, x, t, line, file);
        y = s_convert(u, y, t, line, file);
    } else {
        post_error_at(u.diag, line, file, 1127);
        return x;
    }
    // Done after the type rules, so a constant condition changes neither the errors nor the type
    // of the result; the arm not chosen is freed with the condition.
    if (is_pcodell_constant(c)) {
        // The conditional's value: sizeof takes its type after the usual
        // conversions, not the operand's before its promotion.
        const bool first = s_const_nonzero(c);
        pcodell_t *chosen = first ? x : y;
        chosen->rvalue_converted = 0;
        pcodellFreeTree(first ? y : x);
        return s_keep(chosen, c);
    }
    if (trnIsSu(t)) {
        x = s_structure_arm(u, x, line, file);
        y = s_structure_arm(u, y, line, file);
    }
    symbol_t *end_label = sym_temp_label(u, line, file);
    symbol_t *else_label = sym_temp_label(u, line, file);
    pcodell_t *r = ll_conditional(u, trnTest(u, c, line, file), x, y, else_label, end_label, line, file);
    r->type = t;
    return r;
}

// ------------------------------------------------------------ assignments

// The value's pointed-to type has a qualifier (const, volatile) that the
// target's lacks: 2066 for assignments, initialisations and arguments.
// Adding a qualifier is silent.
static bool s_drops_qualifier(const type_t *target, const type_t *value)
{
    return (value->is_const && !target->is_const) || (value->is_volatile && !target->is_volatile);
}

// A pointer to void and a pointer to an object meet when their pointed-to
// types agree in volatile, location and range and, where const counts, the
// target keeps the value's const: a void * goes into a const long *, a
// const void * does not go into a long *.
static bool s_void_pointer_suits(const type_t *target, const type_t *value, bool const_counts)
{
    return (s_is_void(target) || s_is_void(value)) && target->is_volatile == value->is_volatile &&
           target->location == value->location && target->range == value->range &&
           (!const_counts || target->is_const || !value->is_const);
}

// Says whether value may be stored in lvalue. It posts 1102 for a const target and 2066 for a lost
// qualifier without refusing the assignment; for a 0 the caller posts the error. With const_check
// 0 the translator can fill const places itself, such as the alias of a const parameter.
int trn_can_assign(unit_t &u, pcodell_t *lvalue, pcodell_t *value, int const_check, long line, const char *file)
{
    const type_t *l = lvalue->type, *v = value->type;
    if (const_check && l->is_const)
        post_error_at(u.diag, line, file, 1102);
    if (trnIsArithmetic(l) && trnIsArithmetic(v))
        return 1;
    if (trnIsSu(l) && trnIsSu(v))
        return are_types_compatible(l, v, 0);
    if (s_is_ptr(l) && isPcodellZero(value))
        return 1;
    if (s_is_ptr(l) && s_is_ptr(v)) {
        const type_t *lt = l->next, *vt = v->next;
        // Closely compatible targets with equal qualifiers pass without a word; a looser match is
        // accepted as well but is checked for a lost const or volatile.
        if (are_types_compatible(lt, vt, 1) && lt->is_const == vt->is_const && lt->is_volatile == vt->is_volatile)
            return 1;
        if (are_types_compatible(lt, vt, 0)) {
            if (s_drops_qualifier(lt, vt))
                post_error_at(u.diag, line, file, 2066);
            return 1;
        }
        if (s_void_pointer_suits(lt, vt, const_check != 0))
            return 1;
    }
    return 0;
}

// The statements of a structure sequence are moved in front, s = (e, v) becoming (e, s = v), so
// that v can be built straight into s. Errors return the value instead of an assignment.
pcodell_t *trnAssign(unit_t &u, pcodell_t *lvalue, pcodell_t *value, int const_check, long line, const char *file)
{
    pcodell_t *before = nullptr;
    pcodell_t *inner = trnSplitAggregateSequence(u, value, &before);
    if (before != nullptr)
        return trnRight(u, before, trnAssign(u, lvalue, inner, const_check, line, file), line, file);
    if (lvalue->type->type == ARRAY_TYPE) {
        post_error_at(u.diag, line, file, 1153);
        return value;
    }
    if (!trn_can_assign(u, lvalue, value, const_check, line, file)) {
        post_error_at(u.diag, line, file, 1131);
        return value;
    }
    // Scalars are converted to the target's type. Structures are copied whole by size and have
    // already been found compatible.
    if (!trnIsSu(value->type))
        value = s_convert(u, value, lvalue->type, line, file);
    type_t *t = lvalue->type;
    pcodell_t *r = ll_assign(u, lvalue, value, ll_sizeof_type(u, t), line, file);
    r->type = t;
    return r;
}

// Only reports the const target; the compound assignment is still built.
static void s_const_lvalue(unit_t &u, const pcodell_t *l, long line, const char *file)
{
    if (l->type->is_const)
        post_error_at(u.diag, line, file, 1102);
}

// Unlike s_arith this converts nothing: the right operand must already be in the form the builder
// needs. The result has the type of the assigned place.
static pcodell_t *s_compound(unit_t &u, builder_t b, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    type_t *t = l->type;
    pcodell_t *res = b(u, l, r, line, file);
    res->type = t;
    return res;
}

// Common to += and -=. For a pointer the right side is scaled by the element size as in trnAdd and
// trnSub, so p += 2 on 4-byte elements adds 8; for numbers it is converted to the type of the left
// side, and the builder works in that type.
static pcodell_t *s_add_sub_assign(unit_t &u, bool add, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    s_const_lvalue(u, l, line, file);
    if (s_is_ptr(l->type)) {
        if (!s_is_int(r->type)) {
            post_error_at(u.diag, line, file, add ? 1131 : 1132);
            return l;
        }
        if (s_incomplete_su(l->type->next)) {
            post_error_at(u.diag, line, file, 1207, s_tag_name(u, l->type->next));
            return l;
        }
        r = s_scale(u, l, r, true, !add, line, file);
    } else if (trnIsArithmetic(l->type) && trnIsArithmetic(r->type)) {
        r = s_convert(u, r, l->type, line, file);
    } else {
        post_error_at(u.diag, line, file, add ? 1131 : 1133);
        return l;
    }
    if (isPcodellZero(r) && (!add || !s_volatile(l)))
        return s_keep(l, r);
    return s_compound(u, add ? ll_add_assign : ll_sub_assign, l, r, line, file);
}

pcodell_t *trnAddAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_add_sub_assign(u, true, l, r, line, file);
}

pcodell_t *trnSubAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_add_sub_assign(u, false, l, r, line, file);
}

pcodell_t *trnMulAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    s_const_lvalue(u, l, line, file);
    if (!trnIsArithmetic(l->type) || !trnIsArithmetic(r->type)) {
        post_error_at(u.diag, line, file, 1134);
        return l;
    }
    r = s_convert(u, r, l->type, line, file);
    if (s_const_is(r, 1)) {
        // x *= 1 leaves x, but sizeof has to take the type the node has now and not one from
        // before a conversion.
        l->rvalue_converted = 0;
        return s_keep(l, r);
    }
    // x *= 0 on a plain variable is just x = 0. The const check is off because s_const_lvalue
    // above has already reported it.
    if (isPcodellZero(r) && s_plain_variable(l))
        return trnAssign(u, l, r, 0, line, file);
    return s_compound(u, ll_mul_assign, l, r, line, file);
}

// Common to /= and %=; integer is set for %, which takes integers only, and diag is the operator's
// own message number.
static pcodell_t *s_div_mod_assign(unit_t &u, builder_t b, bool integer, int diag, pcodell_t *l, pcodell_t *r,
                                   long line, const char *file)
{
    s_const_lvalue(u, l, line, file);
    bool ok = integer ? s_is_int(l->type) && s_is_int(r->type)
                      : trnIsArithmetic(l->type) && trnIsArithmetic(r->type);
    if (!ok) {
        post_error_at(u.diag, line, file, diag);
        return l;
    }
    // x /= 1 leaves x; x %= 1 makes it 0 and goes on to the code.
    if (!integer && s_const_is(r, 1))
        return s_keep(l, r);
    // When the right side is unsigned and at least as wide as a signed left side, C divides
    // unsigned. With 2-byte operands, x = -1 and x /= 2u takes x as 65535 and gives 32767.
    if (s_is_int(l->type) && type_is_signed(l->type) && s_is_int(r->type) && !type_is_signed(r->type) &&
        ll_sizeof_type(u, r->type) >= ll_sizeof_type(u, l->type)) {
        // Both taken as unsigned.
        type_t *t = type_copy(u, l->type);
        // The sign is changed on a copy; the left side's record may be the variable's own type.
        t->data.basic.is_signed = 0;
        r = s_convert(u, r, t, line, file);
    } else {
        r = s_convert(u, r, l->type, line, file);
    }
    return s_compound(u, b, l, r, line, file);
}

pcodell_t *trnDivAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_div_mod_assign(u, ll_div_assign, false, 1158, l, r, line, file);
}

pcodell_t *trnModAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_div_mod_assign(u, ll_mod_assign, true, 1135, l, r, line, file);
}

static pcodell_t *s_bitwise_assign(unit_t &u, builder_t b, int diag, bool xor_op, pcodell_t *l, pcodell_t *r, long line,
                                   const char *file)
{
    s_const_lvalue(u, l, line, file);
    if (!s_is_int(l->type) || !s_is_int(r->type)) {
        post_error_at(u.diag, line, file, diag);
        return l;
    }
    // Only ^= folds a zero: x ^ 0 is x. A zero in &= or |= goes on to the builder.
    if (xor_op && isPcodellZero(r) && !s_volatile(l))
        return s_keep(l, r);
    r = s_convert(u, r, l->type, line, file);
    return s_compound(u, b, l, r, line, file);
}

pcodell_t *trnAndAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_bitwise_assign(u, ll_and_assign, 1137, false, l, r, line, file);
}

pcodell_t *trnOrAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_bitwise_assign(u, ll_or_assign, 1138, false, l, r, line, file);
}

pcodell_t *trnXorAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_bitwise_assign(u, ll_xor_assign, 1139, true, l, r, line, file);
}

// The compound shift works in the type of its left side: unlike s_shift it promotes neither
// operand. A zero count is treated as it is there, with 2060 and no code unless the place is
// volatile.
static pcodell_t *s_shift_assign(unit_t &u, builder_t b, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    s_const_lvalue(u, l, line, file);
    if (!s_is_int(l->type) || !s_is_int(r->type)) {
        post_error_at(u.diag, line, file, 1136);
        return l;
    }
    if (isPcodellZero(r) && !s_volatile(l)) {
        post_error_at(u.diag, line, file, 2060);
        return s_keep(l, r);
    }
    r = s_convert(u, r, u.trn->types.unsigned_char_type, line, file);
    return s_compound(u, b, l, r, line, file);
}

pcodell_t *trnShiftLeft_assign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_shift_assign(u, ll_shift_left_assign, l, r, line, file);
}

pcodell_t *trnShiftRight_assign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return s_shift_assign(u, ll_shift_right_assign, l, r, line, file);
}

using step_builder_t = pcodell_t *(*)(unit_t &, pcodell_t *, int32_t, long, const char *);

// The four increment and decrement operators differ only in builder and message number. The step
// is 1 for numbers and the element size for pointers, so p++ on 2-byte elements adds 2. A pointer
// to an undefined structure has no step and posts 1207.
static pcodell_t *s_step(unit_t &u, step_builder_t b, int diag, pcodell_t *p, long line, const char *file)
{
    if (!s_is_scalar(p->type)) {
        post_error_at(u.diag, line, file, diag);
        return p;
    }
    s_const_lvalue(u, p, line, file);
    int32_t step = 1;
    if (s_is_ptr(p->type)) {
        if (s_incomplete_su(p->type->next)) {
            post_error_at(u.diag, line, file, 1207, s_tag_name(u, p->type->next));
            return p;
        }
        step = ll_sizeof_type(u, p->type->next);
    }
    type_t *t = p->type;
    pcodell_t *r = b(u, p, step, line, file);
    r->type = t;
    return r;
}

pcodell_t *trnPreIncrement(unit_t &u, pcodell_t *p, long line, const char *file)
{
    return s_step(u, ll_pre_increment, 1147, p, line, file);
}

pcodell_t *trnPostIncrement(unit_t &u, pcodell_t *p, long line, const char *file)
{
    return s_step(u, ll_post_increment, 1147, p, line, file);
}

pcodell_t *trnPreDecrement(unit_t &u, pcodell_t *p, long line, const char *file)
{
    return s_step(u, ll_pre_decrement, 1148, p, line, file);
}

pcodell_t *trnPostDecrement(unit_t &u, pcodell_t *p, long line, const char *file)
{
    return s_step(u, ll_post_decrement, 1148, p, line, file);
}

// ------------------------------------------------------------------ calls

static const type_t *s_function_of(const pcodell_t *callee)
{
    // Accepts a function or a pointer to one, and gives null for anything else, a null callee
    // included.
    const type_t *t = callee != nullptr ? callee->type : nullptr;
    if (s_is_ptr(t))
        t = t->next;
    return t != nullptr && t->type == FUNCTION_TYPE ? t : nullptr;
}

static bool s_is_printf_family(const pcodell_t *callee)
{
    symbol_t *sym = ll_get_function_sym(callee);
    // The function's identifier may sit one level down, so when the callee yields no symbol its
    // left child is asked.
    if (sym == nullptr && callee != nullptr && !isPcodellIdentifier(callee) && callee->left != nullptr)
        sym = ll_get_function_sym(callee->left);
    if (sym == nullptr || sym->name == nullptr)
        return false;
    static const char *const names[] = {"printf", "fprintf", "sprintf", "vprintf", "vfprintf", "vsprintf"};
    for (const char *n : names)
        if (std::strcmp(sym->name, n) == 0)
            return true;
    return false;
}

// Parameter and argument types suit each other; 2066 for loosely
// compatible pointer targets when the argument's loses a qualifier.
static bool s_argument_suits(unit_t &u, const type_t *p, const type_t *a, const pcodell_t *arg, long line,
                             const char *file)
{
    // Much like trn_can_assign, but for a parameter and its argument, and a mismatch is only
    // reported back: trnArg decides whether it is an error or can be mended by a cast.
    if (trnIsArithmetic(p) && trnIsArithmetic(a))
        return true;
    if (trnIsSu(p) && trnIsSu(a))
        return p->data.sue.tag->kind == a->data.sue.tag->kind && are_types_compatible(p, a, 0);
    if (s_is_ptr(p) && isPcodellZero(arg))
        return true;
    if (s_is_ptr(p) && s_is_ptr(a)) {
        const type_t *pt = p->next, *at = a->next;
        if (are_types_compatible(pt, at, 1))
            return true;
        if (are_types_compatible(pt, at, 0)) {
            if (s_drops_qualifier(pt, at))
                post_error_at(u.diag, line, file, 2066);
            return true;
        }
        if (s_void_pointer_suits(pt, at, true))
            return true;
    }
    return false;
}

// Builds one link of the argument chain. The flag 1 to ll_arg makes a link that runs its
// expression but pushes nothing; it serves for stores into aliases and after errors. If the callee
// is no function the argument is not checked here, as trn_call reports that itself.
pcodell_t *trnArg(unit_t &u, pcodell_t *arg, const param_t *param, pcodell_t *callee, int number, int extra_allowed,
                  long line, const char *file)
{
    if (s_function_of(callee) == nullptr)
        return ll_arg(u, arg, 1, line, file);
    if (s_is_enum(arg->type))
        arg->type = trnStripEnum(u, arg->type);
    if (param != nullptr) {
        type_t *p = trnStripEnum(u, param->type);
        const type_t *a = arg->type;
        if (!s_argument_suits(u, p, a, arg, line, file)) {
            // A mismatch is an error, 1146, when a structure or a float is involved. Between
            // integers and pointers it only posts 2054, and the cast below brings the argument to
            // the parameter's type.
            if (!s_is_scalar(p) || !s_is_scalar(a) || s_is_float(p) || s_is_float(a)) {
                post_error_at(u.diag, line, file, 1146, number);
                return ll_arg(u, arg, 1, line, file);
            }
            post_error_at(u.diag, line, file, 2054);
        }
        // The argument takes the parameter's own type, so an argument already promoted to int goes
        // back to char for a char parameter.
        if (s_is_scalar(p))
            arg = trnCast(u, arg, p, line, file);
        if (kBuild.translation.static_parameters && (param->sclass == SC_STATIC || param->sclass == SC_OVERLAY)) {
            // A statically stored parameter: the caller stores the argument
            // into the parameter's alias and pushes nothing.
            KV_ASSERT(param->alias != nullptr);
            // The const check is off because this store initialises the parameter, which may
            // itself be declared const.
            pcodell_t *store = trnAssign(u, trnIdent(u, param->alias->name, 0, line, file), arg, 0, line, file);
            return ll_arg(u, store, 1, line, file);
        }
    } else {
        if (!extra_allowed) {
            post_error_at(u.diag, line, file, 1204);
            return ll_arg(u, arg, 1, line, file);
        }
        arg = trn_integer_promotion(u, arg, line, file);
        // With promotion suppressed a char argument would still be a char here, while a format
        // such as %d makes printf fetch an int. So these functions get the promotion regardless of
        // the option.
        if (type_is_basic(arg->type, BT_CHAR) && s_is_printf_family(callee) &&
            s_function_of(callee)->location == ROM_LOC)
            arg = s_do_integer_promotion(u, arg, line, file);
    }
    pcodell_t *r = ll_arg(u, arg, 0, line, file);
    r->type = arg->type;
    return r;
}

// Whether the tree holds a call; the nodes still to look at wait on a
// stack of the walk's own.
static bool s_has_call(const pcodell_t *tree)
{
    std::vector<const pcodell_t *> pending{tree};
    while (!pending.empty()) {
        const pcodell_t *p = pending.back();
        pending.pop_back();
        if (p == nullptr)
            continue;
        if (isPcodellCall(p))
            return true;
        pending.push_back(p->right);
        pending.push_back(p->left);
    }
    return false;
}

// The store of an argument link into a statically stored parameter's
// alias (made by trnArg), or null.
static pcodell_t *s_alias_store(pcodell_t *link)
{
    // Recognises the store by its shape: a link that pushes nothing, holding an assignment whose
    // target is an indirection straight on an alias symbol. The check relies on the assignment
    // opcodes from I_MOV8 to I_MOVX being neighbours.
    pcodell_t *store = link->opcode == I_ARGNOP ? link->right : nullptr;
    if (store == nullptr || store->opcode < I_MOV8 || store->opcode > I_MOVX || store->left == nullptr)
        return nullptr;
    const pcodell_t *id = store->left->left;
    return id != nullptr && isPcodellIdentifier(id) && id->data.expr.var.sym->data.var.is_alias ? store : nullptr;
}

// The argument chain runs its innermost link, the last argument, first. A
// call in an argument that runs after a store into an alias may store into
// the same alias (a call of the same function, or of one that calls it), so
// every alias store goes behind the last argument that holds a call: a
// store of a plain value moves there, and one whose value holds a call keeps
// its place but stores into a temporary, which is copied into the alias
// there. A chain without such a call stays as it is, and so does one
// outside a function body (in a sizeof, whose code never runs).
static pcodell_t *s_alias_stores_after_calls(unit_t &u, pcodell_t *args)
{
    if (!u.trn->fn.in_body)
        return args;
    std::vector<pcodell_t *> links;
    pcodell_t *end = args;
    // Walks from the head inwards and inserts at the front, so links ends up in the order of
    // running. The node that ends the chain is kept and put back below the new innermost link.
    for (; end != nullptr && end->opcode != I_NOP; end = end->left)
        links.insert(links.begin(), end);
    // The length of the list stands for no call found. Otherwise the index of the last call to run
    // is left here.
    size_t last_call = links.size();
    for (size_t i = 0; i < links.size(); ++i)
        if (s_has_call(links[i]->right))
            last_call = i;
    if (last_call == links.size())
        return args;
    std::vector<pcodell_t *> order, behind;
    for (size_t i = 0; i < links.size(); ++i) {
        pcodell_t *link = links[i];
        // The link with the last call, and those after it, may stay: that call is finished before
        // its own store happens, and no other call follows.
        pcodell_t *store = i < last_call ? s_alias_store(link) : nullptr;
        if (store == nullptr) {
            order.push_back(link);
            continue;
        }
        // For f(7, g(), 5) with static parameters the links run 5, g(), 7. The last call has index
        // 1, so the store of 5 moves behind and the order becomes g(), 7, 5.
        if (!s_has_call(store->right)) {
            behind.push_back(link);
            continue;
        }
        const long line = link->line;
        const char *file = link->file;
        symbol_t *alias = store->left->left->data.expr.var.sym;
        symbol_t *temp = trnDeclareArgTemp(u, alias->data.var.type, line, file);
        // The value is still computed in its old place, call and all, but goes to a temporary. The
        // copy into the alias is a new link that runs after the last call.
        link->right = trnAssign(u, trnIdentLvalue(u, temp, line, file), store->right, 0, line, file);
        order.push_back(link);
        pcodell_t *copy = trnAssign(u, trnIdentLvalue(u, alias, line, file),
                                    trnLvalueToRvalue(u, trnIdentLvalue(u, temp, line, file), line, file), 0,
                                    line, file);
        behind.push_back(ll_arg(u, copy, 1, line, file));
    }
    order.insert(order.end(), behind.begin(), behind.end());
    // The list is in running order and the innermost link runs first, so the chain is built from
    // the end node outwards, and the last link to run becomes its head.
    pcodell_t *chain = end;
    for (pcodell_t *link : order) {
        link->left = chain;
        chain = link;
    }
    return chain;
}

// A structure argument that is a sequence (a, b): the a's become a link of
// their own that runs just before b is computed and pushed.
static pcodell_t *s_split_argument_sequences(unit_t &u, pcodell_t *args)
{
    for (pcodell_t *link = args; link != nullptr && link->opcode != I_NOP; link = link->left) {
        if (link->opcode != I_ARGX)
            continue;
        pcodell_t *before = nullptr;
        link->right = trnSplitAggregateSequence(u, link->right, &before);
        if (before == nullptr)
            continue;
        pcodell_t *run = ll_arg(u, before, 1, before->line, before->file);
        // Links further in run earlier, so placing the new link to the left puts the statements
        // directly ahead of the structure's own link. The loop then steps over it.
        run->left = link->left;
        link->left = run;
        link = run;
    }
    return args;
}

// The callee must already be a pointer to a function, as trnLvalueToRvalue makes it, or 1202 is
// posted. A missing prototype posts 2058 and the call is still built; an undefined structure as
// return type posts 1165 and stops it. The result shares the function's return type record.
pcodell_t *trn_call(unit_t &u, pcodell_t *callee, pcodell_t *args, long line, const char *file)
{
    if (!s_is_ptr(callee->type) || callee->type->next->type != FUNCTION_TYPE) {
        post_error_at(u.diag, line, file, 1202);
        return callee;
    }
    const type_t *f = callee->type->next;
    if (!f->data.func.has_prototype)
        post_error_at(u.diag, line, file, 2058);
    if (s_incomplete_su(f->next)) {
        post_error_at(u.diag, line, file, 1165, s_tag_name(u, f->next));
        return callee;
    }
    type_t *ret = callee->type->next->next;
    // The sequences are split off first, so that calls in the links they form are seen when the
    // alias stores are moved behind the last call.
    args = s_split_argument_sequences(u, args);
    if (kBuild.translation.static_parameters)
        args = s_alias_stores_after_calls(u, args);
    pcodell_t *r = ll_call(u, callee, args, line, file);
    r->type = ret;
    // The call graph of the object file: a named callee, or a pointer.
    if (kBuild.translation.object_call_graph)
        sym_add_call(u.trn->fn.sym, isPcodellIdentifier(callee) ? callee->data.expr.var.sym : nullptr);
    return r;
}

// ------------------------------------------------------- sizes, type codes

static const type_t *s_sizeof_subject(const pcodell_t *p)
{
    // Undoes the implicit conversion for sizeof: a marked node answers with the type it had
    // before, an array or a char for example, and an unmarked one with its present type.
    return p->rvalue_converted && p->unconverted_type != nullptr ? p->unconverted_type : p->type;
}

pcodell_t *trnSizeofExpression(unit_t &u, pcodell_t *p, long line, const char *file)
{
    // Only the type of the operand matters. The size is computed first, then the tree is freed, so
    // the operand never becomes code.
    return s_keep(trnConstant(u, CT_UINT, static_cast<uint32_t>(ll_sizeof_type(u, s_sizeof_subject(p))), line, file), p);
}

// Encodes the type of an expression in one byte: its size less one, plus 8 for a float, 0x20 for a
// pointer or 0x10 for an unsigned integer. A 2-byte int gives 1, a 2-byte unsigned int 0x11, a
// 4-byte float 0x0B and a 3-byte pointer 0x22.
pcodell_t *trnITTYPEExpression(unit_t &u, pcodell_t *p, long line, const char *file)
{
    const type_t *t = s_sizeof_subject(p);
    int32_t n = ll_sizeof_type(u, t);
    // A size above 7 is reported, but a code is still produced. A size of 0 with no flag added
    // ends as -1, which the mask below turns into 0xFF.
    if (n > 7)
        post_error_at(u.diag, line, file, 1519);
    int32_t v = n;
    if (s_is_float(t))
        v += 8;
    else if (s_is_ptr(t))
        v += 0x20;
    else if (s_is_int(t) && !type_is_signed(t))
        v += 0x10;
    v -= 1;
    return s_keep(trnConstant(u, CT_UCHAR, static_cast<uint32_t>(v) & 0xFFu, line, file), p);
}
