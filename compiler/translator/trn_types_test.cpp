/*
 * Builds chains of declaration words and small expression trees by hand, passes them to the type
 * resolver, and checks the resulting type records, layouts, constants and diagnostics. The
 * fixture's helpers produce the node shapes the resolver reads, and its unit u collects what a
 * call posts. Tests pass different line numbers to successive calls, so a posted code can be tied
 * to the call that caused it. The later tests translate short source texts instead and compare the
 * diagnostics with an expected string.
 */
#include <cstring>
#include "unit.h"
#include <initializer_list>
#include <string>

#include "hl.h"
#include "trn_testutil.h"
#include "trn_source_testutil.h"
#include "trn_types.h"

namespace {

// Builders for type words, members, enumerators and constants, plus the plain-char option, which
// is saved and restored because one test changes it.
class TrnTypesTest : public TrnTest {
protected:
    void SetUp() override
    {
        // The base setup runs before the flag is read, so the saved value is the one in force when
        // the test body starts.
        TrnTest::SetUp();
        saved_char_ = u.opt.plain_char_signed_flag;
    }
    void TearDown() override
    {
        u.opt.plain_char_signed_flag = saved_char_;
        TrnTest::TearDown();
    }

    // The order of kinds matters: outer types come before what they apply to, so {HT_POINTER,
    // HT_NEAR, HT_INT} is a pointer whose target is a near int.
    typehl_t *words(std::initializer_list<int> kinds)
    {
        typehl_t *list = new_typehl(u);
        for (int k : kinds)
            typehl_append(list, new_typenodehl(u, k));
        return list;
    }
    // A negative value becomes a unary minus over its magnitude: -200 is the constant 200 under
    // '-', and 40000 is built as CT_SLONG because it exceeds 32767. The value must be above
    // INT32_MIN, whose magnitude does not fit int32_t.
    pcodehl_t *number(int32_t v)
    {
        int32_t m = v < 0 ? -v : v;
        pcodehl_t *c = constant_primary_expression(u, m > 32767 ? CT_SLONG : CT_SINT, m, 3, "main.c");
        return v < 0 ? unary_expression(u, c, '-', 3, "main.c") : c;
    }
    // The slots hold the name, the type words and the bit-field width expression, in that order; a
    // null width makes an ordinary member.
    typenodehl_t *member(const char *name, typehl_t *type, pcodehl_t *width = nullptr)
    {
        typenodehl_t *m = new_typenodehl(u, HT_MEMBER);
        m->data[0].s = hl_strdup(name);
        m->data[1].p = type;
        m->data[2].p = width;
        return m;
    }
    // Unlike an enumeration, which keeps its enumerators in data[1], a structure or union has its
    // member list in data[2].
    typehl_t *aggregate_words(int kind, const char *tag, std::initializer_list<typenodehl_t *> members)
    {
        typehl_t *list = new_typehl(u);
        for (typenodehl_t *m : members)
            typehl_append(list, m);
        typenodehl_t *w = new_typenodehl(u, kind);
        w->data[0].s = hl_strdup(tag);
        w->data[2].p = list;
        return typehl_single(u, w);
    }
    // Links the enumerators in the order given, which matters because an enumerator with a null
    // value counts on from the one before it.
    typehl_t *enum_words(const char *tag, std::initializer_list<std::pair<const char *, pcodehl_t *>> list)
    {
        hl_enumerator_t *head = nullptr, **link = &head;
        for (auto &e : list) {
            hl_enumerator_t *n = static_cast<hl_enumerator_t *>(hl_alloc(sizeof(hl_enumerator_t)));
            n->name = hl_strdup(e.first);
            n->value = e.second;
            *link = n;
            link = &n->next;
        }
        typenodehl_t *w = new_typenodehl(u, HT_ENUM);
        w->data[0].s = hl_strdup(tag);
        w->data[1].p = head;
        return typehl_single(u, w);
    }
    type_t *resolve(typehl_t *w, long line = 3) { return trnResolveType(u, w, line, "main.c"); }

    int saved_char_ = 1;
};

TEST_F(TrnTypesTest, BasicTypeWords)
{
    // HT_SHORT with HT_LONG is a type of its own, three bytes wide, between the two-byte short and
    // the four-byte long. HT_DOUBLE gives the four-byte BT_FLOAT, which type_is_signed does not
    // report as signed.
    struct {
        std::initializer_list<int> w;
        int base, size;
        bool is_signed;
    } cases[] = {
        {{HT_UNSIGNED, HT_CHAR}, BT_CHAR, 1, false},
        {{HT_CHAR}, BT_CHAR, 1, true},
        {{HT_SHORT}, BT_INT, 2, true},
        {{HT_SHORT, HT_LONG}, BT_INT, 3, true},
        {{HT_LONG}, BT_INT, 4, true},
        {{HT_UNSIGNED, HT_LONG, HT_INT}, BT_INT, 4, false},
        {{HT_DOUBLE}, BT_FLOAT, 4, false},
        {{HT_SIGNED, HT_CHAR}, BT_CHAR, 1, true},
    };
    for (auto &c : cases) {
        type_t *t = resolve(words(c.w));
        ASSERT_EQ(t->type, BASIC_TYPE);
        EXPECT_EQ(t->data.basic.base, c.base);
        EXPECT_EQ(ll_sizeof_type(u, t), c.size);
        EXPECT_EQ(type_is_signed(t) != 0, c.is_signed);
        // Without a location or range word the type defaults to far data memory.
        EXPECT_EQ(t->location, RAM_LOC);
        EXPECT_EQ(t->range, FAR_RANGE);
    }
    // The option decides only plain char; an explicit HT_SIGNED still wins.
    u.opt.plain_char_signed_flag = 0;
    EXPECT_FALSE(type_is_signed(resolve(words({HT_CHAR}))));
    EXPECT_TRUE(type_is_signed(resolve(words({HT_SIGNED, HT_CHAR}))));
    EXPECT_EQ(new_errors(), 0u);
    EXPECT_FALSE(posted(2068));
}

TEST_F(TrnTypesTest, ImplicitIntAndConflicts)
{
    // With a storage class alone, int is assumed and 2068 tells so. A lone HT_UNSIGNED also means
    // int, but without the message.
    type_t *t = resolve(words({HT_STATIC}), 4);
    EXPECT_TRUE(posted(2068, 4));
    EXPECT_EQ(t->data.basic.base, BT_INT);
    resolve(words({HT_UNSIGNED}), 5);
    EXPECT_FALSE(posted(2068, 5));

    // Both orders of the location words are tried, since the conflict must be found whichever
    // comes first.
    resolve(words({HT_RAM, HT_ROM, HT_INT}), 6);
    EXPECT_TRUE(posted(1517, 6));
    resolve(words({HT_ROM, HT_RAM, HT_INT}), 7);
    EXPECT_TRUE(posted(1517, 7));
    resolve(words({HT_NEAR, HT_FAR, HT_INT}), 8);
    EXPECT_TRUE(posted(1518, 8));
    resolve(words({HT_INT, HT_CHAR}), 9);
    EXPECT_TRUE(posted(1161, 9));
    resolve(words({HT_SIGNED, HT_UNSIGNED, HT_INT}), 10);
    EXPECT_TRUE(posted(1162, 10));
    // HT_INT has already completed the type, so the pointer word that follows has nothing to
    // attach to and gives 1166.
    resolve(words({HT_INT, HT_POINTER}), 11);
    EXPECT_TRUE(posted(1166, 11));

    type_t *rom = resolve(words({HT_ROM, HT_CHAR}));
    EXPECT_EQ(rom->location, ROM_LOC);
}

TEST_F(TrnTypesTest, FunctionsLiveInProgramMemory)
{
    typehl_t *w = words({HT_FUNCTION, HT_ROM, HT_INT});
    type_t *f = resolve(w, 4);
    ASSERT_EQ(f->type, FUNCTION_TYPE);
    EXPECT_EQ(f->location, ROM_LOC);
    EXPECT_FALSE(posted(1163, 4));
    // A ROM word on a function is redundant and accepted quietly, while a RAM word contradicts
    // where functions live and gives 1163.
    resolve(words({HT_FUNCTION, HT_RAM, HT_INT}), 5);
    EXPECT_TRUE(posted(1163, 5));

    // A pointer's data-memory target is far.
    type_t *p = resolve(words({HT_POINTER, HT_NEAR, HT_INT}));
    ASSERT_EQ(p->type, POINTER_TYPE);
    EXPECT_EQ(p->next->range, FAR_RANGE);
}

TEST_F(TrnTypesTest, ArraySizes)
{
    // A size of zero or below is reported and replaced by 1, so later size arithmetic still has a
    // positive count. A missing size is different: it stays 0 and marks an unsized array. A
    // diagnostic of 0 here only skips the check for a posted code.
    struct {
        pcodehl_t *size;
        int count;
        int diagnostic;
    } cases[] = {{number(5), 5, 0}, {number(0), 1, 1516}, {number(-1), 1, 1516}, {nullptr, 0, 0}};
    long line = 20;
    for (auto &c : cases) {
        typenodehl_t *a = new_typenodehl(u, HT_ARRAY);
        a->data[0].p = c.size;
        typehl_t *w = typehl_single(u, a);
        typehl_append(w, new_typenodehl(u, HT_CHAR));
        type_t *t = resolve(w, line);
        ASSERT_EQ(t->type, ARRAY_TYPE);
        EXPECT_EQ(t->data.array.count, c.count);
        EXPECT_TRUE(t->is_const);
        if (c.diagnostic) {
            EXPECT_TRUE(posted(c.diagnostic, line));
        }
        line++;
    }
    // An array of void is reported and its element becomes int, so the chain remains usable.
    typenodehl_t *a = new_typenodehl(u, HT_ARRAY);
    typehl_t *w = typehl_single(u, a);
    typehl_append(w, new_typenodehl(u, HT_VOID));
    type_t *t = resolve(w, 30);
    EXPECT_TRUE(posted(1177, 30));
    EXPECT_EQ(t->next->data.basic.base, BT_INT);
}

TEST_F(TrnTypesTest, StructLayoutWithBitFields)
{
    // Field a takes bits 0 to 2 of byte 0. Field b needs 6 bits and 3 + 6 = 9 exceeds 8, so it
    // starts at bit 0 of byte 1 rather than straddling. The plain char c then takes byte 2, giving
    // a size of 3.
    typehl_t *w = aggregate_words(HT_STRUCT, "s",
                                  {member("a", words({HT_CHAR}), number(3)), member("b", words({HT_CHAR}), number(6)),
                                   member("c", words({HT_CHAR}))});
    type_t *t = resolve(w);
    ASSERT_TRUE(trnIsSu(t));
    const tagdef_t *d = t->data.sue.tag->type;
    ASSERT_NE(d, nullptr);
    const member_t *a = d->members, *b = a->next, *c = b->next;
    EXPECT_EQ(a->offset, 0);
    EXPECT_EQ(a->bit_offset, 0);
    EXPECT_TRUE(a->is_bitfield);
    EXPECT_EQ(b->offset, 1);
    EXPECT_EQ(b->bit_offset, 0);
    EXPECT_EQ(c->offset, 2);
    EXPECT_FALSE(c->is_bitfield);
    EXPECT_EQ(d->size, 3);
    EXPECT_EQ(ll_sizeof_type(u, t), 3);

    // A named 8-bit field is a byte; a width of 9 becomes 8; a repeated
    // name is skipped.
    w = aggregate_words(HT_STRUCT, "t",
                        {member("x", words({HT_CHAR}), number(1)), member("y", words({HT_INT}), number(8)),
                         member("z", words({HT_CHAR}), number(9)), member("x", words({HT_INT}))});
    t = resolve(w, 8);
    d = t->data.sue.tag->type;
    // Field x occupies byte 0 with one bit, y byte 1 and z byte 2. The int declared for y shrinks
    // to char, since its eight bits fill exactly one byte.
    const member_t *y = d->members->next, *z = y->next;
    EXPECT_FALSE(y->is_bitfield);
    EXPECT_EQ(y->offset, 1);
    EXPECT_EQ(y->type->data.basic.base, BT_CHAR);
    EXPECT_TRUE(posted(1171, 8));
    EXPECT_FALSE(z->is_bitfield); // clamped to 8: an ordinary byte
    EXPECT_EQ(z->offset, 2);
    // Nothing follows z, which shows that the second x was neither linked nor given space.
    EXPECT_EQ(z->next, nullptr);
    EXPECT_TRUE(posted(1513, 8));
    EXPECT_EQ(d->size, 3);

    // An anonymous struct member outside a union.
    w = aggregate_words(HT_STRUCT, "u", {member(nullptr, words({HT_INT}))});
    resolve(w, 9);
    EXPECT_TRUE(posted(1169, 9));
}

TEST_F(TrnTypesTest, UnionSizeAndMemberOrder)
{
    // Member z is declared first, yet a comes first in the list because members are kept sorted by
    // name. The size is that of the largest member, max(1, 4) = 4.
    typehl_t *w = aggregate_words(HT_UNION, "v", {member("z", words({HT_CHAR})), member("a", words({HT_LONG}))});
    type_t *t = resolve(w);
    const tagdef_t *d = t->data.sue.tag->type;
    EXPECT_EQ(d->size, 4);
    EXPECT_STREQ(d->members->name, "a");
    EXPECT_STREQ(d->members->next->name, "z");
    // The sorted list no longer tells which member was declared first, so its type is recorded
    // separately: the char of z, not the long of a.
    EXPECT_EQ(d->data.su.first_member_type->data.basic.base, BT_CHAR);
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(TrnTypesTest, IncompleteTags)
{
    // A structure tag without members resolves to a type, and 1165 comes from the separate check.
    // An unknown enumeration tag is reported during resolution itself, with 1168.
    typenodehl_t *w = new_typenodehl(u, HT_STRUCT);
    w->data[0].s = strdup("later");
    type_t *t = resolve(typehl_single(u, w));
    EXPECT_EQ(trn_check_illegal_tag_reference(u, t, 12, "main.c"), 1);
    EXPECT_TRUE(posted(1165, 12));
    typenodehl_t *e = new_typenodehl(u, HT_ENUM);
    e->data[0].s = strdup("nothing");
    resolve(typehl_single(u, e), 13);
    EXPECT_TRUE(posted(1168, 13));
}

TEST_F(TrnTypesTest, EnumerationSizes)
{
    // Both ends of the range choose the code. In e1, 200 is too large for a signed char and -1
    // rules out an unsigned one, so CT_SINT results. In e3, 255 just fits CT_UCHAR. In e4, -200
    // lies below -128, and in e5, 40000 together with a negative value needs the three-byte signed
    // code.
    struct {
        const char *tag, *first, *second;
        int32_t v1, v2;
        int code;
    } cases[] = {
        {"e1", "A1", "B1", -1, 200, CT_SINT},
        {"e2", "A2", "B2", 0, 1, CT_SCHAR},
        {"e3", "A3", "B3", 0, 255, CT_UCHAR},
        {"e4", "A4", "B4", -200, 100, CT_SINT},
        {"e5", "A5", "B5", -1, 40000, CT_SSHORTLONG},
    };
    for (auto &c : cases) {
        type_t *t = resolve(enum_words(c.tag, {{c.first, number(c.v1)}, {c.second, number(c.v2)}}));
        EXPECT_EQ(t->type, BASIC_TYPE) << c.tag;
        // An enumeration resolves to a plain basic type, so the chosen code is read from the
        // symbol of an enumerator.
        symbol_t *s = sym_lookup_sym(u, c.second, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->data.var.enum_value.type, c.code) << c.tag;
        EXPECT_EQ(ll_sizeof_type(u, t), ll_sizeof_type(u, ll_get_constant_type(u, c.code))) << c.tag;
    }
    // Implicit values count on from the last one.
    resolve(enum_words("e6", {{"P", number(5)}, {"Q", nullptr}}));
    pcodell_t *q = trnIdent(u, "Q", 0, 3, "main.c");
    ASSERT_TRUE(is_pcodell_constant(q));
    EXPECT_EQ(get_signed_constant_value(q->data.expr.cnst.value.type, q->data.expr.cnst.value.value.word), 6);

    // The value 0x80000000 fits only an unsigned long, while -1 needs a signed code, so no code
    // holds both. CT_ULONG is returned with 2069, which does not count as an error, as the next
    // check on new_errors shows.
    EXPECT_EQ(trnEnumCode(u, 0x80000000u, 1, -1, 40, "main.c"), CT_ULONG);
    EXPECT_TRUE(posted(2069, 40));
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(TrnTypesTest, ConstantExpressions)
{
    // The tree is (2 + 3) * 4, so the inner sum must be folded before the product can give 20.
    pcodehl_t *sum = new_pcodehl(u, H_ADD, number(2), number(3), 3, "main.c");
    pcodehl_t *product = new_pcodehl(u, H_MUL, sum, number(4), 3, "main.c");
    pcodell_t *c = s_constant_expression(u, product, 3, "main.c");
    ASSERT_TRUE(is_pcodell_constant(c));
    EXPECT_EQ(get_signed_constant_value(c->data.expr.cnst.value.type, c->data.expr.cnst.value.value.word), 20);

    // H_COND holds the condition and an H_CONDSEP node that pairs the alternatives; the zero
    // condition selects the second, 9.
    pcodehl_t *cond =
        new_pcodehl(u, H_COND, number(0), new_pcodehl(u, H_CONDSEP, number(7), number(9), 3, "main.c"), 3, "main.c");
    c = s_constant_expression(u, cond, 3, "main.c");
    EXPECT_EQ(get_signed_constant_value(c->data.expr.cnst.value.type, c->data.expr.cnst.value.value.word), 9);

    // The sizeof and cast nodes carry their type words in data[0]. The size of the short long is
    // 3, and the cast keeps that value while narrowing the constant's type to one byte.
    pcodehl_t *size = new_pcodehl(u, H_SIZEOFTYPE, nullptr, nullptr, 3, "main.c");
    size->data[0].p = words({HT_SHORT, HT_LONG});
    pcodehl_t *cast = new_pcodehl(u, H_CAST, size, nullptr, 3, "main.c");
    cast->data[0].p = words({HT_CHAR});
    c = s_constant_expression(u, cast, 3, "main.c");
    ASSERT_TRUE(is_pcodell_constant(c));
    EXPECT_EQ(ll_sizeof_type(u, c->type), 1);
    EXPECT_EQ(get_signed_constant_value(c->data.expr.cnst.value.type, c->data.expr.cnst.value.value.word), 3);

    // A variable's value is unknown during translation, so 1219 is posted at the expression's line
    // and the constant 1 stands in, leaving the caller with a constant to work with.
    variable("v", basic(int_type));
    pcodehl_t *id = new_pcodehl(u, H_IDENT, nullptr, nullptr, 14, "main.c");
    id->data[0].s = strdup("v");
    c = s_constant_expression(u, id, 14, "main.c");
    EXPECT_TRUE(posted(1219, 14));
    EXPECT_EQ(get_signed_constant_value(c->data.expr.cnst.value.type, c->data.expr.cnst.value.value.word), 1);
}

// Prototype parameters are declared like a definition's: arrays and
// functions become pointers, so prototypes compare and arguments match.
TEST(TrnTypesUnits, PrototypeParametersAreAdjusted)
{
    // Each row gives a title, a source text and the expected outcome: the diagnostic codes in
    // brackets, then the error count after the equals sign. Thus " [2058] =0" expects a message
    // that is not counted as an error.
    trntest::expect_units({
        {"array parameter takes an array argument",
         "int f5(int a[]) { return a[0]; } int b[3]; int k(void) { return f5(b); }\n", " =0"},
        {"array prototype against pointer prototype", "int f4(int a[]); int f4(int *a);\n", " =0"},
        {"function parameter takes a function",
         "int f3(int g(int)) { return g(1); } int h(int); int k(void) { return f3(h); }\n", " =0"},
        {"unnamed function parameter against a pointer",
         "int f1(int (), int); int f1(int (*fp)(), int i) { return fp(i); }\n", " [2058] =0"},
        {"the element type still counts", "int f4(int a[]); int f4(char *a);\n", " [1109] =1"},
    });
}

// String literals in the constant expressions of declarations.
TEST(TrnTypesUnits, StringLiteralsInConstantExpressions)
{
    // A typedef of an array sized 1 or -1 turns a comparison into a diagnostic: a false one yields
    // -1 and so 1516. The terminator counts, so "abc" has size 4 and "ab" has size 3.
    trntest::expect_units({
        {"array size", "char c[sizeof(\"abc\")]; typedef char ok[sizeof c == 4u ? 1 : -1];\n", " =0"},
        {"enumerator", "enum { E = sizeof(\"ab\") }; typedef char ok[E == 3 ? 1 : -1];\n", " =0"},
        {"element of a literal", "typedef char k2[sizeof(\"abc\"[0]) == 1u ? 1 : -1];\n", " =0"},
        {"a wrong size still shows", "typedef char k3[sizeof(\"abc\") == 3u ? 1 : -1];\n", " [1516] =1"},
    });
}

// ?: in a declaration's constant expression takes the usual arithmetic
// conversions of both alternatives, as it does in a function body.
TEST(TrnTypesUnits, ConditionalConvertsBothAlternatives)
{
    // The one-byte c and the four-byte l make the size of the conditional 4, whichever alternative
    // is chosen. The case label row proves this through a collision: the sizeof label equals case
    // 4, so 1515 reports a duplicate.
    const std::string decls = "char c; long l; int x;\n";
    trntest::expect_units({
        {"chosen char, other long",
         (decls + "typedef char k[sizeof(1 ? c : l) == 4u ? 1 : -1];\n").c_str(), " =0"},
        {"chosen long, other char",
         (decls + "typedef char k[sizeof(0 ? c : l) == 4u ? 1 : -1];\n").c_str(), " =0"},
        {"enumerator", (decls + "enum { E = sizeof(1 ? c : l) }; typedef char k[E == 4 ? 1 : -1];\n").c_str(),
         " =0"},
        {"case label in a body",
         (decls + "int f(void) { switch (x) { case sizeof(1 ? c : l): case 4: return 1; } return 0; }\n").c_str(),
         " [1515] =1"},
        {"a variable condition is no constant", (decls + "char a[x ? 1 : 2];\n").c_str(), " [1219] =1"},
    });
}

} // namespace
