// Type records: creation, copies, target sizes, compatibility and member
// lookup.
#include "type.h"
#include "unit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "ir_state.h"
#include "kdproc.h"
#include "options.h"
#include "sym.h"
#include "util.h"

// Allocates type records from the unit's pool and answers questions about them: how many bytes a
// type takes, whether two types are compatible, which member has a given name. A derived type is a
// chain through `next`, so copying, freeing, sizing arrays and comparing work from the outer
// record inward. The comparison is mutually recursive: are_types_compatible picks a rule by kind,
// and the tag and function helpers call back into it for members, parents, parameters and return
// types. Unknown kinds or bases end in KV_ASSERT. Constant types are made on first request and
// kept in a table in the unit's ir.
type_t *type_create(unit_t &u)
{
    return static_cast<type_t *>(util_pool_alloc(&u.ir->types.pool));
}

type_t *type_copy(unit_t &u, const type_t *type)
{
    if (type == nullptr)
        return nullptr;
    type_t *t = type_create(u);
    *t = *type;
    // The assignment above copied the original's `next` pointer as well; replacing it with a
    // copied tail keeps type_free on the copy from releasing records of the original. The
    // recursion goes one level deep per record.
    t->next = type_copy(u, type->next);
    return t;
}

void type_free(unit_t &u, type_t *type)
{
    util_pool_t &pool = u.ir->types.pool;
    while (type != nullptr) {
        // Read before the record goes back to the pool, since its contents cannot be relied on
        // afterwards.
        type_t *next = type->next;
        util_pool_free(&pool, type);
        type = next;
    }
}

type_t *type_reference(unit_t &u, type_t *type)
{
    type_t *t = type_create(u);
    t->type = POINTER_TYPE;
    t->next = type;
    t->is_const = 1;
    t->is_volatile = 0;
    // Location and range describe the pointer object itself; what it points to keeps its own in
    // `next`, and those decide the pointer's size.
    t->location = RAM_LOC;
    t->range = FAR_RANGE;
    return t;
}

const type_t *type_function_return_type(const type_t *type)
{
    KV_ASSERT(type != nullptr && type->type == FUNCTION_TYPE);
    KV_ASSERT(type->next != nullptr);
    return type->next;
}

int type_is_basic(const type_t *type, int base)
{
    return type != nullptr && type->type == BASIC_TYPE && type->data.basic.base == base;
}

int type_is_integer(const type_t *type)
{
    return type_is_basic(type, BT_CHAR) || type_is_basic(type, BT_INT);
}

int type_is_signed(const type_t *type)
{
    return type != nullptr && type->type == BASIC_TYPE && type->data.basic.is_signed;
}

int type_is_float(const type_t *type)
{
    return type_is_basic(type, BT_FLOAT);
}

int type_is_pointer(const type_t *type)
{
    return type != nullptr && type->type == POINTER_TYPE;
}

int is_type_scalar(const type_t *type)
{
    if (type == nullptr)
        return 0;
    if (type->type == POINTER_TYPE)
        return 1;
    // Relies on the bases from BT_CHAR (2) to BT_DOUBLE (5) being consecutive; BT_VOID (1) and an
    // unset base of 0 fall below the range.
    return type->type == BASIC_TYPE && type->data.basic.base >= BT_CHAR &&
           type->data.basic.base <= BT_DOUBLE;
}

int32_t ll_sizeof_type(unit_t &u, const type_t *type)
{
    KV_ASSERT(type != nullptr);
    switch (type->type) {
    case BASIC_TYPE:
        switch (type->data.basic.base) {
        case BT_CHAR: return 1;
        case BT_INT:
            // Has to precede the test of is_long alone, which would give a short long 4 bytes
            // instead of 3. With neither flag, or with is_short alone, the size is 2.
            if (type->data.basic.is_short && type->data.basic.is_long)
                return 3;
            return type->data.basic.is_long ? 4 : 2;
        case BT_FLOAT:
        case BT_DOUBLE: return 4;
        case BT_VOID: return 0;
        default: KV_ASSERT(!"basic type base"); return 0;
        }
    case SUE_TYPE:
        KV_ASSERT(type->data.sue.tag != nullptr);
        if (type->data.sue.tag->type == nullptr) {
            // An incomplete structure or union has been reported (1165);
            // what is translated after it takes no room.
            KV_ASSERT(get_error_count(u.diag) != 0);
            return 0;
        }
        return type->data.sue.tag->type->size;
    case POINTER_TYPE: {
        const type_t *to = type->next;
        // The range is required even for a target in data memory, where it does not affect the
        // result.
        KV_ASSERT(to != nullptr && to->location != NO_LOC && to->range != NO_RANGE);
        // The size follows from where the target lives, not the pointer: 2 bytes into data memory,
        // and 2 (near) or 3 (far) into program memory.
        if (to->location == RAM_LOC)
            return 2;
        return to->range == NEAR_RANGE ? 2 : 3;
    }
    case ARRAY_TYPE: {
        int32_t elem = ll_sizeof_type(u, type->next);
        // An array without a count is sized as one element, so a char array of count 0 takes 1
        // byte. Nested arrays multiply outward: 2 arrays of 3 longs give 4 * 3 * 2 = 24.
        if (type->data.array.count == 0)
            return elem;
        return elem * type->data.array.count;
    }
    case FUNCTION_TYPE:
        return type->range == NEAR_RANGE ? 2 : 3;
    default:
        KV_ASSERT(!"type kind");
        return 0;
    }
}

uint32_t type_size_limit(unit_t &u)
{
    const int processor = u.opt.processor;
    // The getters give the highest address, so one is added to turn it into a number of bytes: a
    // highest address of 0xFFFF means 65536.
    return std::max(getMaxROMAddr(processor), getMaxRAMAddr(processor)) + 1;
}

uint32_t type_memory_limit(unit_t &u, int32_t location)
{
    const int processor = u.opt.processor;
    const bool rom = location == ROM_LOC;
    const uint32_t space = (rom ? getMaxROMAddr(processor) : getMaxRAMAddr(processor)) + 1;
    if (u.opt.generic_processor_flag)
        return space;
    const uint32_t width = rom ? getRomWidth(processor) : getRamWidth(processor);
    // Widened to 64 bits before the multiplication so that locations times bits cannot wrap. For
    // example, 16384 locations of 16 bits make 32768 bytes.
    const uint64_t on_chip =
        static_cast<uint64_t>(rom ? getProgramLocations(processor) : getDataLocations(processor)) * width / 8;
    // Zero on-chip memory, or an amount not below the address space, falls back to the address
    // space; the narrowing cast therefore sees a value that fits.
    return on_chip != 0 && on_chip < space ? static_cast<uint32_t>(on_chip) : space;
}

int32_t ll_get_frame_pointer_size(unit_t &u)
{
    return u.opt.stack_multi_bank_flag ? 2 : 1;
}

static int s_is_struct_or_union(const type_t *t)
{
    // Accepts null, so a missing parent can be passed directly. The kind comes from the tag rather
    // than its definition, so an incomplete tag qualifies too.
    return t != nullptr && t->type == SUE_TYPE && t->data.sue.tag != nullptr &&
           (t->data.sue.tag->kind == STRUCT_TAG || t->data.sue.tag->kind == UNION_TAG);
}

static int s_same_name(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

static int s_sue_compatible(const type_t *a, const type_t *b)
{
    const tag_t *ta = a->data.sue.tag;
    const tag_t *tb = b->data.sue.tag;
    KV_ASSERT(ta != nullptr && tb != nullptr);
    // Without both definitions there is nothing to compare, so an incomplete type matches just its
    // own tag.
    if (ta->type == nullptr || tb->type == nullptr)
        return ta == tb;
    const tagdef_t *da = ta->type;
    const tagdef_t *db = tb->type;
    if (da == db)
        return 1;
    if (da->type != db->type)
        return 0;
    // Decided before data.su is read, because an enum keeps its enumerators and base type in the
    // same storage. Qualifiers on the base type itself are ignored by the loose comparison.
    if (da->type == ENUM_TAG)
        return are_types_compatible(da->data.en.base_type, db->data.en.base_type, 0);
    const type_t *pa = da->data.su.parent;
    const type_t *pb = db->data.su.parent;
    if ((pa == nullptr) != (pb == nullptr))
        return 0;
    if (pa != nullptr && !are_types_compatible(pa, pb, 0))
        return 0;
    // Walks both lists in step and ends with the shorter one, so { int a; } and { int a; int b; }
    // are compatible.
    for (const member_t *ma = da->members, *mb = db->members; ma && mb; ma = ma->next, mb = mb->next) {
        if (!s_same_name(ma->name, mb->name))
            return 0;
        if (!are_types_compatible(ma->type, mb->type, 1))
            return 0;
        if (ma->is_bitfield != mb->is_bitfield)
            return 0;
        if (ma->is_bitfield && (ma->bit_offset != mb->bit_offset || ma->bit_size != mb->bit_size))
            return 0;
    }
    return 1;
}

static int s_function_compatible(const type_t *a, const type_t *b)
{
    if (!are_types_compatible(a->next, b->next, 1))
        return 0;
    // Parameters count when both sides have a prototype; otherwise the return type alone decides.
    if (a->data.func.has_prototype && b->data.func.has_prototype) {
        const param_t *pa = a->data.func.params;
        const param_t *pb = b->data.func.params;
        for (; pa && pb; pa = pa->next, pb = pb->next) {
            if (!are_types_compatible(pa->type, pb->type, 1) || pa->sclass != pb->sclass)
                return 0;
        }
        // The loop ended at the shorter list, so a parameter left on either side means the counts
        // differ.
        if (pa != nullptr || pb != nullptr)
            return 0;
        if (a->data.func.has_ellipsis != b->data.func.has_ellipsis)
            return 0;
    }
    return 1;
}

int are_types_compatible(const type_t *a, const type_t *b, int strict)
{
    // Also makes two null types compatible; one null against a record gives 0 below.
    if (a == b)
        return 1;
    if (a == nullptr || b == nullptr)
        return 0;
    if (a->type != b->type)
        return 0;
    int ok;
    switch (a->type) {
    case BASIC_TYPE:
        ok = a->data.basic.base == b->data.basic.base &&
             a->data.basic.is_signed == b->data.basic.is_signed &&
             a->data.basic.is_short == b->data.basic.is_short &&
             a->data.basic.is_long == b->data.basic.is_long;
        break;
    case SUE_TYPE: ok = s_sue_compatible(a, b); break;
    case POINTER_TYPE:
    // Inner records are compared strictly even in a loose call, so pointers to int and to const
    // int differ. The element count is not compared: arrays of 3 and 5 ints match.
    case ARRAY_TYPE: ok = are_types_compatible(a->next, b->next, 1); break;
    case FUNCTION_TYPE: ok = s_function_compatible(a, b); break;
    default: KV_ASSERT(!"type kind"); return 0;
    }
    if (ok && strict) {
        ok = a->location == b->location && a->range == b->range && a->is_const == b->is_const &&
             a->is_volatile == b->is_volatile;
    }
    return ok;
}

member_t *type_lookup_su_member(const tagdef_t *def, const char *name)
{
    while (def != nullptr) {
        for (member_t *m = def->members; m != nullptr; m = m->next) {
            if (m->name != nullptr) {
                if (name != nullptr && std::strcmp(m->name, name) == 0)
                    return m;
            } else if (s_is_struct_or_union(m->type)) {
                // The definition passed is null for an incomplete tag, and the loop then ends at
                // once with null.
                member_t *hit = type_lookup_su_member(m->type->data.sue.tag->type, name);
                if (hit != nullptr)
                    return hit;
            }
        }
        const type_t *parent = def->data.su.parent;
        // The enum test comes first because the word read as parent belongs to the enumerators
        // there and must not be followed.
        if (def->type == ENUM_TAG || !s_is_struct_or_union(parent))
            return nullptr;
        def = parent->data.sue.tag->type;
    }
    return nullptr;
}

type_t *type_constant(unit_t &u, int32_t code)
{
    // The code indexes the table below, so it is checked before the slot is formed.
    KV_ASSERT(code >= 0 && code <= CT_FLOAT);
    // A reference to the slot, so that the assignment below stores the new record in the table for
    // later calls.
    type_t *&made = u.ir->types.constants[code];
    if (made == nullptr)
        made = ll_get_constant_type(u, code);
    return made;
}

type_t *ll_get_constant_type(unit_t &u, int32_t code)
{
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    switch (code) {
    case CT_SCHAR: t->data.basic.base = BT_CHAR; t->data.basic.is_signed = 1; break;
    case CT_UCHAR: t->data.basic.base = BT_CHAR; break;
    // Sets is_short, which leaves the size at 2 but makes the record incompatible with an int
    // record that has the flag clear.
    case CT_SINT: t->data.basic.base = BT_INT; t->data.basic.is_signed = 1; t->data.basic.is_short = 1; break;
    case CT_UINT: t->data.basic.base = BT_INT; t->data.basic.is_short = 1; break;
    case CT_SSHORTLONG:
        t->data.basic.base = BT_INT;
        t->data.basic.is_signed = 1;
        t->data.basic.is_short = 1;
        t->data.basic.is_long = 1;
        break;
    case CT_USHORTLONG:
        t->data.basic.base = BT_INT;
        t->data.basic.is_short = 1;
        t->data.basic.is_long = 1;
        break;
    case CT_SLONG: t->data.basic.base = BT_INT; t->data.basic.is_signed = 1; t->data.basic.is_long = 1; break;
    case CT_ULONG: t->data.basic.base = BT_INT; t->data.basic.is_long = 1; break;
    case CT_FLOAT: t->data.basic.base = BT_FLOAT; break;
    default:
        type_free(u, t);
        KV_ASSERT(!"constant type code");
    }
    return t;
}
