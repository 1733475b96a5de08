// Type records: sizes, compatibility, member lookup, copies and constant
// types.
#include <gtest/gtest.h>
#include "unit.h"

#include "driver.h"
#include "sym.h"
#include "type.h"
#include "type_testutil.h"
#include "unit_testutil.h"

namespace {

// A fresh unit for each test, bound as the run's unit for the tt_ helpers.
class TypeUnitTest : public testing::Test {
protected:
    // Must stay ahead of `u`: members are initialised in declaration order, and the reference
    // binds to the unit inside this object.
    unit_test::scoped_unit scoped_;
    unit_t &u = scoped_.u;
};
using TypeSize = TypeUnitTest;
using TypeRecords = TypeUnitTest;
using TypeCompatible = TypeUnitTest;
using TypeMember = TypeUnitTest;

// A signed char in program memory with a chosen range, used as a pointer target because the
// target's location and range decide the pointer's size.
type_t *rom_char(unit_t &u, int range)
{
    return tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, range);
}

TEST_F(TypeSize, EveryKind)
{
    // The two function types differ in their own range alone, which is what ll_sizeof_type reads
    // for a function; the return type plays no part.
    type_t *fn_near = tt_derived(u, FUNCTION_TYPE, tt_int(u), ROM_LOC, NEAR_RANGE);
    type_t *fn_far = tt_derived(u, FUNCTION_TYPE, tt_int(u), ROM_LOC, FAR_RANGE);
    struct Case {
        const char *what;
        type_t *type;
        int32_t size;
    };
    // The rows for data memory show that a near target leaves the pointer at 2 bytes, while in
    // program memory the range moves it from 2 to 3. The array of arrays is 4 * 3 = 12 for the
    // inner one, times 2 = 24.
    const Case cases[] = {
        {"char", tt_char(u), 1},
        {"unsigned char", tt_char(u, 0), 1},
        {"short", tt_basic(u, BT_INT, 1, 1, 0), 2},
        {"int", tt_int(u), 2},
        {"short long", tt_short_long(u), 3},
        {"long", tt_long(u), 4},
        {"float", tt_float(u), 4},
        {"double", tt_basic(u, BT_DOUBLE), 4},
        {"void", tt_basic(u, BT_VOID), 0},
        {"pointer to data memory", tt_pointer(u, tt_int(u)), 2},
        {"pointer to near data memory", tt_pointer(u, tt_basic(u, BT_INT, 1, 0, 0, RAM_LOC, NEAR_RANGE)), 2},
        {"pointer to near program memory", tt_pointer(u, rom_char(u, NEAR_RANGE)), 2},
        {"pointer to far program memory", tt_pointer(u, rom_char(u, FAR_RANGE)), 3},
        {"char array of count 0", tt_array(u, tt_char(u), 0), 1},
        {"int array of count 5", tt_array(u, tt_int(u), 5), 10},
        {"array of arrays", tt_array(u, tt_array(u, tt_long(u), 3), 2), 24},
        {"near function", fn_near, 2},
        {"far function", fn_far, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ll_sizeof_type(u, c.type), c.size) << c.what;
}

// The definition has no members at all, so the expected 7 can come from nowhere but its recorded
// size: ll_sizeof_type does not add up members.
TEST_F(TypeSize, StructTakesTheDefinitionSize)
{
    tagdef_t def{};
    def.type = STRUCT_TAG;
    def.size = 7;
    tag_t tag{};
    tag.kind = STRUCT_TAG;
    tag.type = &def;
    // Starts as a basic record and is turned into a struct type by hand. The tag shares storage
    // with the basic fields, so it overwrites the base.
    type_t *t = tt_basic(u, 0);
    t->type = SUE_TYPE;
    t->data.sue.tag = &tag;
    EXPECT_EQ(ll_sizeof_type(u, t), 7);
}

// Each malformed record must stop at an assertion instead of giving a size. A death test runs its
// statement in a child process, so one abort does not keep the later checks from running.
TEST_F(TypeSize, BrokenRecordsAreInternalErrors)
{
    type_t *no_loc = tt_basic(u, BT_CHAR, 1, 0, 0, NO_LOC, NO_RANGE);
    EXPECT_DEATH(ll_sizeof_type(u, tt_pointer(u, no_loc)), "Internal compiler error");
    type_t *rom_no_range = tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, NO_RANGE);
    EXPECT_DEATH(ll_sizeof_type(u, tt_pointer(u, rom_no_range)), "Internal compiler error");
    // A missing range is refused for data memory as well, although the size there would be 2 for
    // either range.
    type_t *ram_no_range = tt_basic(u, BT_CHAR, 1, 0, 0, RAM_LOC, NO_RANGE);
    EXPECT_DEATH(ll_sizeof_type(u, tt_pointer(u, ram_no_range)), "Internal compiler error");
    // The record comes zero-filled, so its tag is null and the check on the tag stops it.
    type_t *sue = type_create(u);
    sue->type = SUE_TYPE;
    EXPECT_DEATH(ll_sizeof_type(u, sue), "Internal compiler error");
    // 9 matches no BT_ base and reaches the default case of the inner switch.
    EXPECT_DEATH(ll_sizeof_type(u, tt_basic(u, 9)), "Internal compiler error");
}

TEST_F(TypeSize, IncompleteStructTakesNoRoomOnceReported)
{
    tag_t tag{};
    tag.kind = STRUCT_TAG;
    type_t *t = tt_basic(u, 0);
    t->type = SUE_TYPE;
    t->data.sue.tag = &tag;
    // The tag has no definition and no error has been counted yet, so the size request is an
    // internal error. The abort happens in the child process, which leaves this unit usable for
    // the second half.
    EXPECT_DEATH(ll_sizeof_type(u, t), "Internal compiler error");
    u.diag.errors = 1; // the compilation has reported it
    EXPECT_EQ(ll_sizeof_type(u, t), 0);
}

TEST_F(TypeSize, FramePointerFollowsTheStackOption)
{
    u.opt.stack_multi_bank_flag = 0;
    EXPECT_EQ(ll_get_frame_pointer_size(u), 1);
    u.opt.stack_multi_bank_flag = 1;
    EXPECT_EQ(ll_get_frame_pointer_size(u), 2);
    u.opt.stack_multi_bank_flag = 0;
}

// Checks which functions duplicate records and which hand out the originals: type_copy makes new
// records down the chain, while type_reference and type_function_return_type keep pointing to the
// ones given.
TEST_F(TypeRecords, CopyReferenceAndReturnType)
{
    type_t *p = tt_pointer(u, tt_int(u));
    p->is_volatile = 1;
    type_t *c = type_copy(u, p);
    ASSERT_NE(c, p);
    // The pointed-to record must be new as well, not just the outer one; otherwise freeing the
    // copy below would release part of `p`, which is still used afterwards.
    ASSERT_NE(c->next, p->next);
    EXPECT_EQ(c->type, POINTER_TYPE);
    EXPECT_EQ(c->is_volatile, 1u);
    EXPECT_EQ(c->next->data.basic.base, BT_INT);
    EXPECT_EQ(type_copy(u, nullptr), nullptr);
    type_free(u, c);

    type_t *r = type_reference(u, p);
    EXPECT_EQ(r->type, POINTER_TYPE);
    EXPECT_EQ(r->next, p); // the record itself, not a copy
    EXPECT_EQ(r->is_const, 1u);
    EXPECT_EQ(r->is_volatile, 0u);
    EXPECT_EQ(r->location, RAM_LOC);
    EXPECT_EQ(r->range, FAR_RANGE);

    type_t *fn = tt_derived(u, FUNCTION_TYPE, tt_long(u), ROM_LOC, NEAR_RANGE);
    const type_t *ret = type_function_return_type(fn);
    EXPECT_EQ(ret, fn->next); // the record itself, not a copy
    EXPECT_EQ(ll_sizeof_type(u, ret), 4);
    // Fails the check on the kind, since `p` is a pointer; the next line passes that check but has
    // no return type and fails the second one.
    EXPECT_DEATH(type_function_return_type(p), "Internal compiler error");
    EXPECT_DEATH(type_function_return_type(tt_derived(u, FUNCTION_TYPE, nullptr)), "Internal compiler error");
}

// Covers both ends of the range of bases: BT_DOUBLE is the last one accepted and BT_VOID lies just
// below the first. Arrays and functions are refused by kind, whatever their element or return
// type.
TEST_F(TypeRecords, Scalars)
{
    EXPECT_TRUE(is_type_scalar(tt_char(u)));
    EXPECT_TRUE(is_type_scalar(tt_basic(u, BT_DOUBLE)));
    EXPECT_TRUE(is_type_scalar(tt_pointer(u, tt_int(u))));
    EXPECT_FALSE(is_type_scalar(tt_basic(u, BT_VOID)));
    EXPECT_FALSE(is_type_scalar(tt_array(u, tt_int(u), 2)));
    EXPECT_FALSE(is_type_scalar(tt_derived(u, FUNCTION_TYPE, tt_int(u))));
}

TEST_F(TypeRecords, ConstantTypes)
{
    struct Case {
        int32_t code;
        int base, sign, s, l;
        int32_t size;
    };
    // The columns are code, base, signed, short, long and size. The flags lead to the size: short
    // alone gives 2, short with long 3, and long alone 4.
    const Case cases[] = {
        {CT_SCHAR, BT_CHAR, 1, 0, 0, 1},       {CT_UCHAR, BT_CHAR, 0, 0, 0, 1},
        {CT_SINT, BT_INT, 1, 1, 0, 2},         {CT_UINT, BT_INT, 0, 1, 0, 2},
        {CT_SSHORTLONG, BT_INT, 1, 1, 1, 3},   {CT_USHORTLONG, BT_INT, 0, 1, 1, 3},
        {CT_SLONG, BT_INT, 1, 0, 1, 4},        {CT_ULONG, BT_INT, 0, 0, 1, 4},
        {CT_FLOAT, BT_FLOAT, 0, 0, 0, 4},
    };
    for (const Case &c : cases) {
        type_t *t = ll_get_constant_type(u, c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(t->type, BASIC_TYPE);
        EXPECT_EQ(t->data.basic.base, c.base);
        EXPECT_EQ(t->data.basic.is_signed, c.sign);
        EXPECT_EQ(t->data.basic.is_short, c.s);
        EXPECT_EQ(t->data.basic.is_long, c.l);
        // No memory is assigned to a constant's type, so a pointer made directly to such a record
        // would fail the location check in ll_sizeof_type.
        EXPECT_EQ(t->location, NO_LOC);
        EXPECT_EQ(t->range, NO_RANGE);
        EXPECT_EQ(ll_sizeof_type(u, t), c.size);
    }
    // 9 matches no case of the switch, so the default branch reports it.
    EXPECT_DEATH(ll_get_constant_type(u, 9), "Internal compiler error");
}

// One record per code for the whole compilation; another compilation has
// records of its own.
TEST_F(TypeRecords, ConstantTypesAreSharedWithinTheCompilation)
{
    // The first request creates the record and the second must return the same address, while
    // another code has a slot of its own.
    type_t *sint = type_constant(u, CT_SINT);
    EXPECT_EQ(type_constant(u, CT_SINT), sint);
    EXPECT_NE(type_constant(u, CT_UINT), sint);
    EXPECT_EQ(ll_sizeof_type(u, sint), 2);
    EXPECT_TRUE(type_is_signed(sint));
    // Here the range check in type_constant stops the call before the table is indexed.
    EXPECT_DEATH(type_constant(u, 9), "Internal compiler error");

    // A second unit living alongside the first, so equal addresses would mean that the table is
    // shared between compilations.
    unit_test::scoped_unit other;
    type_t *other_sint = type_constant(other.u, CT_SINT);
    EXPECT_NE(other_sint, sint);
    // Separate records with the same contents: the comparison gets past the identity test and must
    // agree field by field, including location, range and qualifiers.
    EXPECT_TRUE(are_types_compatible(other_sint, sint, 1));
}

// ------------------------------------------------------------ compatibility

struct Aggregate {
    // Tag, definition and type record are kept together because they point at one another: the
    // type refers to the tag and the tag to the definition. Copying the struct would leave those
    // pointers aimed at the old object, so aggregate() hands out a pointer.
    tag_t tag{};
    tagdef_t def{};
    type_t *type = nullptr;
};

// Taking the following member as an argument lets nested calls spell out a list in declaration
// order. The name may be a string literal, so nothing may write through it. The offset stays 0, as
// neither the compatibility test nor the lookup reads it.
member_t *member(const char *name, type_t *type, member_t *next = nullptr)
{
    member_t *m = new member_t{};
    m->name = const_cast<char *>(name);
    m->type = type;
    m->next = next;
    return m;
}

// The kind goes into both the tag and the definition because different code reads each: the member
// lookup checks the tag, the compatibility test the definition. With `defined` false the tag has
// no definition, which makes the type incomplete.
Aggregate *aggregate(unit_t &u, int kind, member_t *members, bool defined = true)
{
    Aggregate *a = new Aggregate;
    a->tag.kind = kind;
    a->tag.name = const_cast<char *>("t");
    a->def.type = kind;
    a->def.members = members;
    a->tag.type = defined ? &a->def : nullptr;
    a->type = tt_basic(u, 0);
    a->type->type = SUE_TYPE;
    a->type->data.sue.tag = &a->tag;
    return a;
}

// A second type record for an existing tag, so that a comparison cannot end at the identity test
// and has to look at the tags.
type_t *sue_of(unit_t &u, tag_t *tag)
{
    type_t *t = tt_basic(u, 0);
    t->type = SUE_TYPE;
    t->data.sue.tag = tag;
    return t;
}

// Functions built here share location and range, so a strict comparison of two of them can differ
// in the signature alone.
type_t *function(unit_t &u, type_t *ret, bool prototype, param_t *params, bool ellipsis = false)
{
    type_t *f = tt_derived(u, FUNCTION_TYPE, ret, ROM_LOC, NEAR_RANGE);
    f->data.func.has_prototype = prototype;
    f->data.func.has_ellipsis = ellipsis;
    f->data.func.params = params;
    return f;
}

// The storage class is a required argument because it is part of the comparison: two parameters of
// the same type but different classes make the prototypes incompatible.
param_t *param(type_t *type, int sclass, param_t *next = nullptr)
{
    param_t *p = new param_t{};
    p->type = type;
    p->sclass = sclass;
    p->next = next;
    return p;
}

// Most pairs are built to differ in a single property, so that a wrong result points to the rule
// that failed.
TEST_F(TypeCompatible, Pairs)
{
    type_t *const_int = tt_int(u);
    const_int->is_const = 1;
    type_t *rom_int = tt_basic(u, BT_INT, 1, 0, 0, ROM_LOC, FAR_RANGE);
    type_t *near_int = tt_basic(u, BT_INT, 1, 0, 0, RAM_LOC, NEAR_RANGE);
    type_t *volatile_int = tt_int(u);
    volatile_int->is_volatile = 1;

    Aggregate *s_a = aggregate(u, STRUCT_TAG, member("a", tt_int(u)));
    Aggregate *s_ab = aggregate(u, STRUCT_TAG, member("a", tt_int(u), member("b", tt_int(u))));
    Aggregate *s_char_a = aggregate(u, STRUCT_TAG, member("a", tt_char(u)));
    Aggregate *s_other_name = aggregate(u, STRUCT_TAG, member("x", tt_int(u)));
    Aggregate *s_anon = aggregate(u, STRUCT_TAG, member(nullptr, tt_int(u)));
    Aggregate *s_anon2 = aggregate(u, STRUCT_TAG, member("", tt_int(u)));
    Aggregate *u_a = aggregate(u, UNION_TAG, member("a", tt_int(u)));
    Aggregate *inc1 = aggregate(u, STRUCT_TAG, nullptr, false);
    Aggregate *inc2 = aggregate(u, STRUCT_TAG, nullptr, false);
    // Both bit-field members share this one type and have the same name and width; they differ in
    // bit offset, 0 against 3, so the position alone must make the structs incompatible.
    type_t *bf1 = tt_char(u, 0);
    bf1->data.basic.is_bitfield = 1;
    member_t *bit_a = member("f", bf1);
    bit_a->is_bitfield = 1;
    bit_a->bit_offset = 0;
    bit_a->bit_size = 3;
    member_t *bit_b = member("f", bf1);
    bit_b->is_bitfield = 1;
    bit_b->bit_offset = 3;
    bit_b->bit_size = 3;
    Aggregate *s_bit_a = aggregate(u, STRUCT_TAG, bit_a);
    Aggregate *s_bit_b = aggregate(u, STRUCT_TAG, bit_b);
    Aggregate *e_char = aggregate(u, ENUM_TAG, nullptr);
    e_char->def.data.en.base_type = tt_char(u);
    Aggregate *e_char2 = aggregate(u, ENUM_TAG, nullptr);
    e_char2->def.data.en.base_type = tt_char(u);
    e_char2->def.data.en.base_type->is_const = 1; // enums compare loosely
    Aggregate *e_int = aggregate(u, ENUM_TAG, nullptr);
    e_int->def.data.en.base_type = tt_int(u);
    // Has the same member as s_a, so the expected mismatch between the two can come from the
    // parent alone.
    Aggregate *s_parent = aggregate(u, STRUCT_TAG, member("a", tt_int(u)));
    s_parent->def.data.su.parent = s_a->type;

    type_t *proto_int = function(u, tt_int(u), true, param(tt_int(u), SC_AUTO));
    type_t *proto_int2 = function(u, tt_int(u), true, param(tt_int(u), SC_AUTO));
    type_t *proto_char = function(u, tt_int(u), true, param(tt_char(u), SC_AUTO));
    type_t *proto_static = function(u, tt_int(u), true, param(tt_int(u), SC_STATIC));
    type_t *proto_two = function(u, tt_int(u), true, param(tt_int(u), SC_AUTO, param(tt_int(u), SC_AUTO)));
    type_t *proto_ellipsis = function(u, tt_int(u), true, param(tt_int(u), SC_AUTO), true);
    type_t *no_proto = function(u, tt_int(u), false, nullptr);
    type_t *no_proto_char = function(u, tt_char(u), false, nullptr);

    struct Case {
        const char *what;
        const type_t *a;
        const type_t *b;
        int loose;
        int strict;
    };
    // The last two columns are the results of the loose and the strict test. They part where the
    // outer records differ in qualifier, location or range. Pointers to int and to const int give
    // 0 in both, because what lies below the outer record is compared strictly either way.
    const Case cases[] = {
        {"same record", rom_int, rom_int, 1, 1},
        {"int and int", tt_int(u), tt_int(u), 1, 1},
        {"int and const int", tt_int(u), const_int, 1, 0},
        {"int and volatile int", tt_int(u), volatile_int, 1, 0},
        {"int in data and program memory", tt_int(u), rom_int, 1, 0},
        {"far and near int", tt_int(u), near_int, 1, 0},
        {"int and unsigned int", tt_int(u), tt_int(u, 0), 0, 0},
        {"int and long", tt_int(u), tt_long(u), 0, 0},
        {"long and short long", tt_long(u), tt_short_long(u), 0, 0},
        {"char and int", tt_char(u), tt_int(u), 0, 0},
        {"float and double", tt_float(u), tt_basic(u, BT_DOUBLE, 0), 0, 0},
        {"int and pointer", tt_int(u), tt_pointer(u, tt_int(u)), 0, 0},
        {"pointers to int", tt_pointer(u, tt_int(u)), tt_pointer(u, tt_int(u)), 1, 1},
        {"pointer to int and to unsigned", tt_pointer(u, tt_int(u)), tt_pointer(u, tt_int(u, 0)), 0, 0},
        {"pointer to int and to const int", tt_pointer(u, tt_int(u)), tt_pointer(u, const_int), 0, 0},
        {"pointers to arrays of 3 and 5", tt_pointer(u, tt_array(u, tt_int(u), 3)),
         tt_pointer(u, tt_array(u, tt_int(u), 5)), 1, 1},
        {"arrays of int and char", tt_array(u, tt_int(u), 3), tt_array(u, tt_char(u), 3), 0, 0},
        {"struct a and struct a,b", s_a->type, s_ab->type, 1, 1},
        {"struct int a and char a", s_a->type, s_char_a->type, 0, 0},
        {"members of other names", s_a->type, s_other_name->type, 0, 0},
        {"missing name as empty name", s_anon->type, s_anon2->type, 1, 1},
        {"struct and union", s_a->type, u_a->type, 0, 0},
        {"bit-fields at other positions", s_bit_a->type, s_bit_b->type, 0, 0},
        {"incomplete tags differ", inc1->type, inc2->type, 0, 0},
        {"incomplete tag with itself", inc1->type, sue_of(u, &inc1->tag), 1, 1},
        {"incomplete and complete", inc1->type, s_a->type, 0, 0},
        {"enums of char", e_char->type, e_char2->type, 1, 1},
        {"enums of char and int", e_char->type, e_int->type, 0, 0},
        {"enum and struct", e_char->type, s_a->type, 0, 0},
        {"parent against none", s_parent->type, s_a->type, 0, 0},
        {"prototypes (int)", proto_int, proto_int2, 1, 1},
        {"prototypes (int) and (char)", proto_int, proto_char, 0, 0},
        {"storage classes differ", proto_int, proto_static, 0, 0},
        {"parameter counts differ", proto_int, proto_two, 0, 0},
        {"ellipsis differs", proto_int, proto_ellipsis, 0, 0},
        {"prototype and none", proto_int, no_proto, 1, 1},
        {"return types differ", no_proto, no_proto_char, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(are_types_compatible(c.a, c.b, 0), c.loose) << c.what << " (loose)";
        EXPECT_EQ(are_types_compatible(c.a, c.b, 1), c.strict) << c.what << " (strict)";
        // The result must not depend on the order of the arguments. This matters for lists of
        // unequal length and for pairs where one side lacks a parent, prototype or definition.
        EXPECT_EQ(are_types_compatible(c.b, c.a, 0), c.loose) << c.what << " (loose, swapped)";
    }
    type_t *bad = tt_basic(u, 0);
    // Two separate records with the same unknown kind are needed: one record compared with itself
    // would return 1, and different kinds would return 0, both before the switch is reached.
    bad->type = 7;
    type_t *bad2 = tt_basic(u, 0);
    bad2->type = 7;
    EXPECT_DEATH(are_types_compatible(bad, bad2, 0), "Internal compiler error");
}

TEST_F(TypeMember, LookupThroughAnonymousMembersAndParents)
{
    // struct { int a; union { char u; long v; }; }  with parent struct { int p; }
    Aggregate *inner = aggregate(u, UNION_TAG, member("u", tt_char(u), member("v", tt_long(u))));
    // The member has no name of its own, so the lookup goes into the union's definition to search
    // it.
    member_t *anon = member(nullptr, inner->type);
    member_t *a = member("a", tt_int(u), anon);
    Aggregate *outer = aggregate(u, STRUCT_TAG, a);
    member_t *p = member("p", tt_int(u));
    Aggregate *parent = aggregate(u, STRUCT_TAG, p);
    outer->def.data.su.parent = parent->type;

    EXPECT_EQ(type_lookup_su_member(&outer->def, "a"), a);
    // The hit is the member record inside the union, not the anonymous member that led to it, so
    // its offset is relative to the union.
    EXPECT_EQ(type_lookup_su_member(&outer->def, "v"), inner->def.members->next);
    // Not found in the struct or its union, so the search moves on to the parent's definition.
    EXPECT_EQ(type_lookup_su_member(&outer->def, "p"), p);
    // Fails in the struct, the union and the parent in turn, and ends with null because the parent
    // has no parent of its own.
    EXPECT_EQ(type_lookup_su_member(&outer->def, "q"), nullptr);
    // An anonymous member of a basic type is not searched.
    Aggregate *plain = aggregate(u, STRUCT_TAG, member(nullptr, tt_int(u)));
    // Without a name there is nothing to match, and an int has no definition to descend into, so
    // the member is passed over.
    EXPECT_EQ(type_lookup_su_member(&plain->def, "x"), nullptr);
}

} // namespace
