// Initializers: walks a declaration's item list against the object's type,
// making byte records for static objects and statements for automatic ones.
#include "init.h"

#include <cstdarg>
#include <cstdlib>

#include "diag.h"
#include "ll.h"
#include "pcodell.h"
#include "position.h"
#include "sym.h"
#include "trn_expr.h"
#include "type.h"
#include "util.h"

namespace {

// A record list under construction.
struct records_t {
    // Null while the list is empty; s_append sets head and tail together, so neither is null
    // without the other.
    initializer_t *head = nullptr;
    initializer_t *tail = nullptr;
};

// The walk's position in the item list.
struct cursor_t {
    // Null once the list is used up. The readers below test for that before they look at a kind.
    init_item_t *item;
    // Line and file stay at the last item when the list runs out, so a message or a generated tree
    // still has a position.
    long line;
    const char *file;
};

} // namespace

// Initializer records are kept until the compiler exits.
static void *s_alloc(size_t size)
{
    return util_kept_alloc(size);
}

static void s_post(unit_t &u, const cursor_t *c, int number, ...)
{
    va_list ap;
    va_start(ap, number);
    vpost_error_at(u.diag, c->line, c->file, number, ap);
    va_end(ap);
}

init_item_t *ll_new_init_item(int kind, pcodell_t *value, long line, const char *file)
{
    init_item_t *item = static_cast<init_item_t *>(s_alloc(sizeof(init_item_t)));
    item->kind = kind;
    item->value = value;
    item->line = static_cast<int32_t>(line);
    item->file = file;
    return item;
}

static initializer_t *s_record(int type)
{
    // Only the kind is filled in here, yet s_append follows next on a fresh record, so the
    // allocation has to come back with that link null.
    initializer_t *r = static_cast<initializer_t *>(s_alloc(sizeof(initializer_t)));
    r->type = type;
    return r;
}

// Takes one record or a whole chain and links it in without copying. Null adds nothing, and the
// tail is walked to the chain's real end so that the next append doesn't cut records off.
static void s_append(records_t *list, initializer_t *more)
{
    if (more == nullptr)
        return;
    if (list->tail == nullptr)
        list->head = more;
    else
        list->tail->next = more;
    list->tail = more;
    while (list->tail->next != nullptr)
        list->tail = list->tail->next;
}

static void s_byte(records_t *list, uint32_t value)
{
    initializer_t *r = s_record(VALUE_INITIALIZER);
    // Only the low byte is kept, so callers can pass a shifted word as it is: 0x1234 gives 0x34,
    // and 0x1234 >> 8 gives 0x12.
    r->data.value = value & 0xFFu;
    s_append(list, r);
}

static void s_zeros(records_t *list, int32_t count)
{
    // A count of zero or less adds nothing, which lets callers pass a computed padding without
    // testing it.
    for (int32_t i = 0; i < count; i++)
        s_byte(list, 0);
}

static void s_expression(records_t *list, pcodell_t *tree)
{
    initializer_t *r = s_record(EXPRESSION_INITIALIZER);
    r->data.tree = tree;
    s_append(list, r);
}

// Needs a current item. The position is taken from the next item only if there is one.
static void s_advance(cursor_t *c)
{
    c->item = c->item->next;
    if (c->item != nullptr) {
        c->line = c->item->line;
        c->file = c->item->file;
    }
}

static bool s_at(const cursor_t *c, int kind) { return c->item != nullptr && c->item->kind == kind; }

// An opening brace is skipped; the kind's items follow it.
static bool s_open(cursor_t *c)
{
    // The result tells the caller whether it owes an s_close; on false the cursor hasn't moved.
    if (!s_at(c, INIT_OPEN_BRACE))
        return false;
    s_advance(c);
    return true;
}

// After a braced kind: anything before the closing brace is extraneous and
// skipped, nested lists included; the closing brace is consumed.
static void s_close(unit_t &u, cursor_t *c)
{
    // One message covers all the extra items. With "5 { 6 } }" left, 5 is skipped, the inner
    // braces take depth to 1 and back to 0, and the loop stops at the last brace, which belongs to
    // the kind being closed.
    if (c->item != nullptr && !s_at(c, INIT_CLOSE_BRACE)) {
        s_post(u, c, 1218);
        int depth = 0;
        while (c->item != nullptr && !(depth == 0 && s_at(c, INIT_CLOSE_BRACE))) {
            if (s_at(c, INIT_OPEN_BRACE))
                depth++;
            else if (s_at(c, INIT_CLOSE_BRACE))
                depth--;
            s_advance(c);
        }
    }
    // The list may have ended during the skip, and then there is no brace to consume.
    if (s_at(c, INIT_CLOSE_BRACE))
        s_advance(c);
}

// The bytes stored by one I_INITX statement at `address`.
static pcodell_t *s_initx(unit_t &u, pcodell_t *address, initializer_t *bytes, long line, const char *file)
{
    pcodell_t *p = pcodell_create(u, I_INITX, address, nullptr, line, file);
    p->type = type_copy(u, address->type);
    p->data.expr.init = bytes;
    return p;
}

// The string-literal symbol an item's value names, or null.
static symbol_t *s_string_literal(const pcodell_t *p)
{
    if (p == nullptr)
        return nullptr;
    // One indirection is looked through, since the literal's symbol can sit under it as well as at
    // the top of the tree.
    if (isPcodellIndirection(p))
        p = p->left;
    if (!isPcodellIdentifier(p))
        return nullptr;
    symbol_t *sym = p->data.expr.var.sym;
    return sym != nullptr && sym->data.var.string_text != nullptr ? sym : nullptr;
}

static bool s_item_is_string(const cursor_t *c)
{
    return s_at(c, INIT_VALUE) && s_string_literal(c->item->value) != nullptr;
}

// Tells a value that is itself a whole structure or union, to be assigned in one go, from a value
// meant for the first member. A value without a type counts as neither.
static bool s_item_is_kind(const cursor_t *c, int tag_kind)
{
    if (!s_at(c, INIT_VALUE) || c->item->value->type == nullptr)
        return false;
    const type_t *t = c->item->value->type;
    return t->type == SUE_TYPE && t->data.sue.tag != nullptr && t->data.sue.tag->kind == tag_kind;
}

// ------------------------------------------------------ address expressions

static bool s_is_address_expression(const pcodell_t *p)
{
    // Accepts an identifier, a constant added on either side, a constant subtracted on the right,
    // or a member. The shapes have to match those s_resolve_constant_address takes apart, because
    // that function asserts on others. A member's base isn't looked at here.
    if (p == nullptr)
        return false;
    if (isPcodellIdentifier(p))
        return true;
    if ((p->opcode == I_cop16 || p->opcode == I_cop24) && p->data.expr.cop == B_ADD)
        return (is_pcodell_constant(p->left) && s_is_address_expression(p->right)) ||
               (is_pcodell_constant(p->right) && s_is_address_expression(p->left));
    if (p->opcode == I_SUB16 || p->opcode == I_SUB24)
        return s_is_address_expression(p->left) && is_pcodell_constant(p->right);
    return isPcodellMember(p) != 0;
}

static int32_t s_signed_value(const pcodell_t *c)
{
    const constant_t &k = c->data.expr.cnst.value;
    return get_signed_constant_value(k.type, k.value.word);
}

// Walks down to the identifier and adds up offsets on the way, so the caller must start with a
// null symbol and offset 0. For (x + 4) - 1 the offset goes to -1, then to 3, and the symbol is x.
static void s_resolve_constant_address(unit_t &u, symbol_t **sym, int32_t *offset, const pcodell_t *p,
                                       const cursor_t *c)
{
    if (isPcodellIdentifier(p)) {
        *sym = p->data.expr.var.sym;
        return;
    }
    if (p->opcode == I_cop16 || p->opcode == I_cop24) {
        KV_ASSERT(p->data.expr.cop == B_ADD);
        bool left_const = is_pcodell_constant(p->left);
        *offset += s_signed_value(left_const ? p->left : p->right);
        s_resolve_constant_address(u, sym, offset, left_const ? p->right : p->left, c);
        return;
    }
    if (p->opcode == I_SUB16 || p->opcode == I_SUB24) {
        *offset -= s_signed_value(p->right);
        s_resolve_constant_address(u, sym, offset, p->left, c);
        return;
    }
    KV_ASSERT(isPcodellMember(p));
    *offset += p->data.expr.member.offset;
    // A member reached through a pointer goes on with the pointer's address expression, a direct
    // one with the identifier. Either way the member's own offset is already counted.
    const pcodell_t *s = p->left;
    if (isPcodellIndirection(s)) {
        s_resolve_constant_address(u, sym, offset, s->left, c);
    } else if (isPcodellIdentifier(s)) {
        s_resolve_constant_address(u, sym, offset, s, c);
    } else {
        // The symbol stays null after this message, and the scalar code then writes zero bytes in
        // place of address records.
        s_post(u, c, 1219);
    }
}

// ------------------------------------------------------------------ kinds

static initializer_t *s_initializer(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target);

static initializer_t *s_initialize_scalar(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target)
{
    bool braced = s_open(c);
    // There is no value to take, at the end of the list or at a brace. Null goes back without a
    // record, and the structure, union and array code stop on it.
    if (!s_at(c, INIT_VALUE)) {
        if (braced)
            s_close(u, c);
        return nullptr;
    }
    pcodell_t *value = c->item->value;
    // Keeps the value's own item and position, because the cursor moves on before the messages and
    // trees are made.
    cursor_t at = *c;
    s_advance(c);
    records_t out;
    // Assignability is judged against a stand-in for the object.
    pcodell_t probe{};
    probe.type = const_cast<type_t *>(type);
    diag_set_position(u.diag, at.line, nullptr);
    bool ok = true;
    // Failing the assignment test isn't final: a value that can be cast to the type is still
    // taken. Only when both tests fail is 1131 posted and no record made.
    if (!trn_can_assign(u, &probe, value, 0, at.line, at.file)) {
        if (ll_can_cast(u, value->type, type, 1)) {
            ok = true;
        } else {
            s_post(u, &at, 1131);
            ok = false;
        }
    }
    if (ok) {
        // The cast comes before the value is split, so the bytes are those of the object's type
        // and not of the type the value was written in.
        value = ll_cast(u, value, type, at.line, at.file);
        value->type = type_copy(u, type);
        if (automatic) {
            s_expression(&out, trnAssign(u, target, value, 0, at.line, at.file));
        } else if (is_pcodell_constant(value)) {
            int32_t size = ll_sizeof_type(u, type);
            const constant_t &k = value->data.expr.cnst.value;
            // A float's word is taken as it stands; any other constant is first read as unsigned
            // according to its own type.
            uint32_t word = type_is_float(type) || k.type == CT_FLOAT ? k.value.word
                                                                       : get_unsigned_constant_value(k.type, k.value.word);
            // Lowest byte first: 0x1234 in a two-byte object gives 0x34, 0x12. Bytes from the
            // fifth on are zero, and the test also keeps the shift of the 32-bit word below 32.
            for (int32_t i = 0; i < size; i++)
                s_byte(&out, i < 4 ? word >> (8 * i) : 0);
        } else {
            // Casts are peeled off to find the address below them. The size before the casts is
            // then read from that inner tree.
            const pcodell_t *p = value;
            while (p != nullptr && is_opcode_cast(p->opcode))
                p = p->left;
            if (s_is_address_expression(p)) {
                symbol_t *sym = nullptr;
                int32_t offset = 0;
                s_resolve_constant_address(u, &sym, &offset, p, &at);
                int32_t size = ll_sizeof_type(u, type);
                int32_t have = p->type != nullptr ? ll_sizeof_type(u, p->type) : size;
                // Each byte of the address gets its own record with the same symbol and offset. If
                // a two-byte address goes into a three-byte object, bytes 0 and 1 refer to the
                // symbol and byte 2 is zero.
                for (int32_t i = 0; i < size; i++) {
                    if (i < have && sym != nullptr) {
                        initializer_t *r = s_record(ADDRESS_INITIALIZER);
                        r->data.sym = sym;
                        r->offset = offset;
                        r->byte = i;
                        s_append(&out, r);
                    } else {
                        s_byte(&out, 0);
                    }
                }
            } else {
                s_post(u, &at, 1214);
            }
        }
        if (!automatic) {
            // The records hold what the value said: its tree goes.
            pcodellFreeTree(value);
            // The item outlives its tree, so its pointer is cleared. For an automatic object the
            // tree lives on inside the assignment and must not be freed here.
            at.item->value = nullptr;
        }
    }
    if (braced)
        s_close(u, c);
    return out.head;
}

// The lvalue of one member, from a copy of its structure's.
static pcodell_t *s_member_target(unit_t &u, pcodell_t *target, const member_t *m, const cursor_t *c)
{
    // A null target marks a static object and is passed on as null. Otherwise the structure's tree
    // is copied, as it is needed again for the next member.
    if (target == nullptr)
        return nullptr;
    return trnMemberAccess(u, pcodell_copy(u, target), m->name, 1, c->line, c->file);
}

// The bytes a member adds to a static structure's data: a bit-field its
// byte when it starts one (an empty field starts none).
static int32_t s_member_zero_bytes(unit_t &u, const member_t *m)
{
    // Fields of 3 bits at offset 0 and 5 bits at offset 3 share one byte: the first counts 1, the
    // second 0.
    if (m->is_bitfield)
        return m->bit_offset == 0 && m->bit_size != 0 ? 1 : 0;
    return ll_sizeof_type(u, m->type);
}

static initializer_t *s_initialize_struct(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target)
{
    const tag_t *tag = type->data.sue.tag;
    KV_ASSERT(tag->kind == STRUCT_TAG && tag->type != nullptr && tag->type->data.su.parent == nullptr);
    records_t out;
    bool braced = s_open(c);
    // Without a brace, a structure value fills the whole object with one assignment. Any other
    // unbraced item starts the members, which read on from the same cursor: {1, 2, 3} can fill an
    // inner structure of two and the member after it.
    if (!braced && automatic && s_item_is_kind(c, STRUCT_TAG)) {
        pcodell_t *value = c->item->value;
        cursor_t at = *c;
        s_advance(c);
        s_expression(&out, trnAssign(u, target, value, 0, at.line, at.file));
        return out.head;
    }
    const member_t *m = tag->type->members;
    for (; m != nullptr && c->item != nullptr && !s_at(c, INIT_CLOSE_BRACE); m = m->next) {
        // An unnamed field takes no item. In static data it still adds its byte if it starts one,
        // because later fields are merged into the last record.
        if (m->name == nullptr && m->is_bitfield) {
            if (!automatic)
                s_zeros(&out, s_member_zero_bytes(u, m));
            continue;
        }
        cursor_t at = *c;
        initializer_t *r = s_initializer(u, m->type, c, automatic, s_member_target(u, target, m, &at));
        if (r == nullptr)
            return nullptr;
        if (!automatic && m->is_bitfield) {
            KV_ASSERT(r->type == VALUE_INITIALIZER && r->next == nullptr);
            // With a 3-bit field of 5 at offset 0 and a 5-bit field of 2 at offset 3, the byte
            // starts as 5, then 2 << 3 = 16 is merged in, giving 21.
            uint32_t mask = (1u << m->bit_size) - 1;
            uint32_t bits = ((r->data.value & mask) << m->bit_offset) & 0xFFu;
            // A field at offset 0 starts a new byte; others go into the record at the tail, which
            // has to be the byte they share.
            if (m->bit_offset == 0 || out.tail == nullptr)
                s_byte(&out, 0);
            KV_ASSERT(out.tail->type == VALUE_INITIALIZER);
            out.tail->data.value |= bits;
            std::free(r);
        } else {
            s_append(&out, r);
        }
    }
    // Members the items left out are zero.
    if (m != nullptr) {
        if (!automatic) {
            // A bit-field whose byte is already there adds nothing, so a structure that stops in
            // the middle of a byte isn't padded twice.
            for (; m != nullptr; m = m->next)
                s_zeros(&out, s_member_zero_bytes(u, m));
        } else {
            // Leading bit-fields are cleared one at a time by assignment, since they may share a
            // byte with fields just set, which a store of whole bytes would wipe out.
            for (; m != nullptr && m->is_bitfield; m = m->next) {
                if (m->name == nullptr)
                    continue;
                init_item_t zero{};
                zero.kind = INIT_VALUE;
                zero.value = trnConstant(u, CT_UCHAR, 0, c->line, c->file);
                zero.line = static_cast<int32_t>(c->line);
                zero.file = c->file;
                // The made-up zero has a cursor of its own, so the real one doesn't move. Passing
                // true for automatic keeps its tree in the assignment.
                cursor_t one{&zero, c->line, c->file};
                s_append(&out, s_initializer(u, m->type, &one, true, s_member_target(u, target, m, c)));
            }
            if (m != nullptr) {
                // From the first ordinary member on, the rest is cleared by one statement starting
                // at that member's address. Bit-fields further on are covered by its bytes.
                records_t bytes;
                pcodell_t *address = trnReference(u, s_member_target(u, target, m, c), c->line, c->file);
                for (; m != nullptr; m = m->next)
                    s_zeros(&bytes, s_member_zero_bytes(u, m));
                s_expression(&out, s_initx(u, address, bytes.head, c->line, c->file));
            }
        }
    }
    if (braced)
        s_close(u, c);
    return out.head;
}

static initializer_t *s_initialize_union(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target)
{
    const tag_t *tag = type->data.sue.tag;
    KV_ASSERT(tag->kind == UNION_TAG && tag->type != nullptr);
    records_t out;
    if (automatic && s_item_is_kind(c, UNION_TAG)) {
        pcodell_t *value = c->item->value;
        cursor_t at = *c;
        s_advance(c);
        s_expression(&out, trnAssign(u, target, value, 0, at.line, at.file));
        return out.head;
    }
    // Items go to the first member alone.
    const type_t *first = tag->type->data.su.first_member_type;
    KV_ASSERT(first != nullptr);
    bool braced = s_open(c);
    pcodell_t *member_target = nullptr;
    if (target != nullptr) {
        // The union's place read at the first member's width: the
        // indirection of the whole union would store the member's value
        // with the union's size.
        KV_ASSERT(isPcodellIndirection(target));
        const int space = pcodell_op_space(target->opcode);
        const int location = pcodell_space_is_rom(space) ? ROM_LOC : RAM_LOC;
        // The new indirection keeps the memory space and reach of the union's own; only its width
        // changes.
        const int range = space == PCODELL_RAM8 || space == PCODELL_ROM16 ? NEAR_RANGE : FAR_RANGE;
        member_target = ll_indir(u, pcodell_copy(u, target->left), ll_sizeof_type(u, first), location, range, c->line,
                                 c->file);
        member_target->type = type_copy(u, first);
        member_target->type->location = target->type->location;
        member_target->type->range = target->type->range;
    }
    initializer_t *r = s_initializer(u, first, c, automatic, member_target);
    if (r == nullptr)
        return nullptr;
    s_append(&out, r);
    // Static data must fill the whole union: with size 4 and a first member of 2, two zero bytes
    // follow. For an automatic union nothing is stored past the first member.
    if (!automatic)
        s_zeros(&out, tag->type->size - ll_sizeof_type(u, first));
    if (braced)
        s_close(u, c);
    return out.head;
}

static initializer_t *s_initialize_enum(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target)
{
    // The enumeration is replaced by its underlying type and sent through the dispatcher again.
    type_t *base = trnStripEnum(u, type);
    return s_initializer(u, base, c, automatic, target);
}

// The lvalue of element i, from a copy of the array's.
static pcodell_t *s_element_target(unit_t &u, pcodell_t *target, int32_t i, const cursor_t *c)
{
    if (target == nullptr)
        return nullptr;
    return trnIndex(u, pcodell_copy(u, target), trnConstant(u, CT_UINT, static_cast<uint32_t>(i), c->line, c->file),
                    c->line, c->file);
}

static initializer_t *s_initialize_array(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target)
{
    // The constness is dropped because an array declared without a count gets it written into this
    // very type, where the object's symbol sees it.
    type_t *array = const_cast<type_t *>(type);
    const type_t *elem = type->next;
    int32_t esize = ll_sizeof_type(u, elem);
    int32_t n = type->data.array.count;
    records_t out;

    bool braced = false;
    if (esize == 1 && s_at(c, INIT_OPEN_BRACE)) {
        init_item_t *s = c->item->next;
        if (s != nullptr && s->kind == INIT_VALUE && s_string_literal(s->value) != nullptr && s->next != nullptr &&
            s->next->kind == INIT_CLOSE_BRACE) {
            s_advance(c);
            braced = true;
        }
    }
    if (!braced)
        braced = s_open(c);

    // Only arrays of one-byte elements take a literal's bytes. For wider elements, such as
    // pointers, the string is an ordinary value of one element.
    if (esize == 1 && s_item_is_string(c)) {
        symbol_t *lit = s_string_literal(c->item->value);
        cursor_t at = *c;
        s_advance(c);
        // The bytes are the literal's: the tree naming it goes.
        pcodellFreeTree(at.item->value);
        at.item->value = nullptr;
        int32_t len = lit->data.var.string_length;
        // The tree that named the literal is gone, so the symbol's count goes down with it.
        lit->data.var.count--;
        // "abc" has length 3: an open array becomes 4 long, with the final zero. A given count of
        // 3 is less than 4, so 2073 is posted and the loop below stores just the three letters.
        if (n == 0) {
            n = len + 1;
            array->data.array.count = n;
        } else if (n < len + 1) {
            s_post(u, &at, 2073);
        }
        records_t bytes;
        for (int32_t i = 0; i < n; i++)
            s_byte(&bytes, i < len ? static_cast<unsigned char>(lit->data.var.string_text[i]) : 0);
        if (automatic)
            s_expression(&out, s_initx(u, trnReference(u, pcodell_copy(u, target), at.line, at.file), bytes.head, at.line,
                                       at.file));
        else
            s_append(&out, bytes.head);
        if (braced)
            s_close(u, c);
        return out.head;
    }

    int32_t made = 0;
    // An open array reads until the brace or the end. A counted one stops when full, so an
    // unbraced inner array leaves the remaining items to the next: {1, 2, 3, 4} fills two rows of
    // two.
    while (c->item != nullptr && !s_at(c, INIT_CLOSE_BRACE) && (n == 0 || made < n)) {
        cursor_t at = *c;
        initializer_t *r = s_initializer(u, elem, c, automatic, s_element_target(u, target, made, &at));
        if (r == nullptr)
            return nullptr;
        s_append(&out, r);
        made++;
    }
    if (n == 0) {
        array->data.array.count = made;
    } else if (made < n) {
        if (!automatic) {
            // Five two-byte elements with two given leave 3 * 2 = 6 zero bytes.
            s_zeros(&out, (n - made) * esize);
        } else {
            records_t bytes;
            s_zeros(&bytes, (n - made) * esize);
            // One statement clears the rest from the first element not given, instead of an
            // assignment for each.
            pcodell_t *address = trnReference(u, s_element_target(u, target, made, c), c->line, c->file);
            s_expression(&out, s_initx(u, address, bytes.head, c->line, c->file));
        }
    }
    if (braced)
        s_close(u, c);
    return out.head;
}

// The kinds call back here for members and elements, sharing one cursor. The target is null for
// static objects; for automatic ones each record returned is an expression. Null means that
// nothing was made, and the callers inside structures, unions and arrays give up on it.
static initializer_t *s_initializer(unit_t &u, const type_t *type, cursor_t *c, bool automatic, pcodell_t *target)
{
    switch (type->type) {
    case SUE_TYPE:
        KV_ASSERT(type->data.sue.tag != nullptr);
        switch (type->data.sue.tag->kind) {
        case STRUCT_TAG: return s_initialize_struct(u, type, c, automatic, target);
        case UNION_TAG: return s_initialize_union(u, type, c, automatic, target);
        default: return s_initialize_enum(u, type, c, automatic, target);
        }
    case ARRAY_TYPE:
        return s_initialize_array(u, type, c, automatic, target);
    case BASIC_TYPE:
    case POINTER_TYPE:
        return s_initialize_scalar(u, type, c, automatic, target);
    default:
        KV_ASSERT(!"initializer of this type");
        return nullptr;
    }
}

// ------------------------------------------------------------- operations

stmt_t *ll_process_initializers(unit_t &u, symbol_t *sym, init_item_t *items)
{
    // The list starts with an empty statement, so there is something to append to and the result
    // is usable even when nothing is initialized.
    stmt_t *list = stmtCreate(u, ll_nop_statement(u, sym->line, sym->file));
    int sclass = sym->data.var.sclass;
    // These two classes are filled by statements at run time; objects of other classes get records
    // on the symbol.
    bool automatic = sclass == SC_OVERLAY || sclass == SC_AUTO;
    type_t *type = sym->data.var.type;
    cursor_t c{items, items != nullptr ? items->line : sym->line, items != nullptr ? items->file : sym->file};
    if (items == nullptr)
        return list;

    bool is_struct = type->type == SUE_TYPE && type->data.sue.tag != nullptr && type->data.sue.tag->kind == STRUCT_TAG;
    bool is_array = type->type == ARRAY_TYPE;
    // A structure or array needs a brace, except for a string given to an array or a structure
    // value given to an automatic structure. Otherwise 1213 is posted and the symbol's records are
    // left as they were.
    if ((is_struct || is_array) && items->kind != INIT_OPEN_BRACE &&
        !(is_array && s_item_is_string(&c)) && !(is_struct && automatic && s_item_is_kind(&c, STRUCT_TAG))) {
        s_post(u, &c, 1213);
        return list;
    }

    pcodell_t *target = automatic ? trnIdentLvalue(u, sym, sym->line, sym->file) : nullptr;
    initializer_t *records = s_initializer(u, type, &c, automatic, target);
    // Items still unread here are extraneous at the outermost level, or were left when a nested
    // kind gave up.
    if (c.item != nullptr)
        s_post(u, &c, 1218);

    if (automatic) {
        // Statements are appended in record order, so members and elements are stored in the order
        // of the items.
        for (initializer_t *r = records; r != nullptr; r = r->next) {
            KV_ASSERT(r->type == EXPRESSION_INITIALIZER);
            stmtAppend(list, stmtCreate(u, r->data.tree));
        }
    } else {
        sym->data.var.init = records;
    }
    return list;
}

initializer_t *ll_initialize_string_literal(symbol_t *sym)
{
    if (sym == nullptr || sym->data.var.string_text == nullptr)
        return nullptr;
    records_t out;
    // The stored length rules, not a zero in the text, so zeros inside a literal are kept. A
    // literal of length 2 makes three records, with the final zero.
    for (int32_t i = 0; i < sym->data.var.string_length; i++)
        s_byte(&out, static_cast<unsigned char>(sym->data.var.string_text[i]));
    s_byte(&out, 0);
    sym->data.var.init = out.head;
    return out.head;
}
