/*
 * Tests that run small hand-built initializer lists through ll_process_initializers and compare
 * what comes out. A test builds types and symbols with the fixture, chains items with the helpers
 * below, then reads the result from the symbol's data.var.init records for static objects or from
 * the returned statement list for automatic ones. Expected bytes are in memory order, lowest byte
 * first. Diagnostics are checked by number, and text_ is cleared between cases where an earlier
 * message could satisfy a later check. Tests with automatic objects open a function with
 * sym_begin_function before declaring them and close it at the end.
 */
#include <cstring>
#include <vector>

#include "init.h"
#include "pcodell.h"
#include "trn_testutil.h"

namespace {

class InitTest : public TrnTest {
protected:
    // Chains the items in argument order by keeping a pointer to the slot to fill next, first the
    // head and then each item's next field. An empty list gives null. The items are linked in
    // place, so one item must not appear in two lists.
    static init_item_t *items(std::initializer_list<init_item_t *> list)
    {
        init_item_t *head = nullptr, **link = &head;
        for (init_item_t *i : list) {
            *link = i;
            link = &i->next;
        }
        return head;
    }
    static init_item_t *open() { return ll_new_init_item(INIT_OPEN_BRACE, nullptr, 5, "main.c"); }
    static init_item_t *close() { return ll_new_init_item(INIT_CLOSE_BRACE, nullptr, 5, "main.c"); }
    static init_item_t *val(pcodell_t *v) { return ll_new_init_item(INIT_VALUE, v, 5, "main.c"); }
    // The constant gets the narrowest signed code that ll_new_signed_const allows, not the
    // object's type, so num(2) is a one-byte value even when it initializes a float or a long.
    init_item_t *num(int32_t v) { return val(ll_new_signed_const(u, v, 5, "main.c")); }

    // VALUE_INITIALIZER bytes; -1 for any other record.
    static std::vector<int> bytes(const initializer_t *r)
    {
        std::vector<int> out;
        for (; r != nullptr; r = r->next)
            out.push_back(r->type == VALUE_INITIALIZER ? static_cast<int>(r->data.value) : -1);
        return out;
    }

    // Checks the leading I_NOP statement and returns the trees after it, so an index in a test
    // counts real initializing statements. The check is EXPECT_TRUE because the fatal ASSERT forms
    // need a function returning void.
    static std::vector<const pcodell_t *> statements(stmt_t *list)
    {
        EXPECT_TRUE(list != nullptr && isPcodellNop(list->tree));
        std::vector<const pcodell_t *> out;
        for (stmt_t *s = list->next; s != nullptr; s = s->next)
            out.push_back(s->tree);
        return out;
    }

    // The length leaves out the terminating zero. The use count starts at 1 so that a test can see
    // whether processing the initializer changes it.
    symbol_t *literal(const char *text)
    {
        symbol_t *s = sym_string_symbol(u, static_cast<int>(std::strlen(text)));
        s->data.var.string_text = strdup(text);
        s->data.var.string_length = static_cast<int32_t>(std::strlen(text));
        s->data.var.count = 1;
        return s;
    }
};

// Covers values whose own width differs from the object's. The float 1.0 has the pattern
// 0x3F800000, which gives 00 00 80 3F from the lowest byte up.
TEST_F(InitTest, StaticScalarsAreBytesLowestFirst)
{
    symbol_t *x = variable("x", basic(int_type));
    ll_process_initializers(u, x, items({num(0x1234)}));
    EXPECT_EQ(bytes(x->data.var.init), (std::vector<int>{0x34, 0x12}));

    symbol_t *f = variable("f", basic(float_type));
    ll_process_initializers(u, f, items({val(cnst(CT_FLOAT, const_float_bits(1.0f)))}));
    EXPECT_EQ(bytes(f->data.var.init), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));

    // An int value for a float object is converted first; a braced scalar
    // takes its braces.
    symbol_t *g = variable("g", basic(float_type));
    // The int 2 becomes 2.0, pattern 0x40000000, so only the last of the four bytes is nonzero.
    ll_process_initializers(u, g, items({open(), num(2), close()}));
    EXPECT_EQ(bytes(g->data.var.init), (std::vector<int>{0x00, 0x00, 0x00, 0x40}));

    symbol_t *l = variable("l", basic(long_int_type));
    // The constant -2 is built as one byte, 0xFE, and has to be sign extended to fill the long as
    // 0xFFFFFFFE.
    ll_process_initializers(u, l, items({num(-2)}));
    EXPECT_EQ(bytes(l->data.var.init), (std::vector<int>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(new_errors(), 0u);
}

// An address is not known as a number here, so each byte of the pointer gets its own record naming
// the symbol, the offset and which byte of the final sum to take.
TEST_F(InitTest, StaticPointersGetAddressBytes)
{
    variable("tbl", array_of(basic(char_type, ROM_LOC, FAR_RANGE), 8));
    variable("buf", array_of(basic(char_type), 8));
    type_t *far_rom_ptr = pointer_to(basic(char_type, ROM_LOC, FAR_RANGE));
    ASSERT_EQ(ll_sizeof_type(u, far_rom_ptr), 3);

    symbol_t *p = variable("p", far_rom_ptr);
    // The element size passed is 1, so adding 2 to the table moves the address by two bytes, the
    // offset expected in each record.
    pcodell_t *addr = trnAdd(u, rv("tbl"), cnst(CT_SCHAR, 2), 1, 5, "main.c");
    ll_process_initializers(u, p, items({val(addr)}));
    const initializer_t *r = p->data.var.init;
    for (int i = 0; i < 3; i++, r = r->next) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->type, ADDRESS_INITIALIZER);
        EXPECT_STREQ(r->data.sym->name, "tbl");
        EXPECT_EQ(r->offset, 2);
        EXPECT_EQ(r->byte, i);
    }
    // The list must end after the third record, matching the pointer's size of 3.
    EXPECT_EQ(r, nullptr);

    // A 2-byte address in a 3-byte pointer: two address bytes and a zero.
    symbol_t *q = variable("q", pointer_to(basic(char_type, ROM_LOC, FAR_RANGE)));
    // Subtracting 1 has to stay as a signed offset of -1 on the record instead of being lost in an
    // unsigned byte value.
    pcodell_t *small = trnSub(u, rv("buf"), cnst(CT_SCHAR, 1), 5, "main.c");
    ll_process_initializers(u, q, items({val(small)}));
    std::vector<int> b = bytes(q->data.var.init);
    EXPECT_EQ(b, (std::vector<int>{-1, -1, 0}));
    EXPECT_EQ(q->data.var.init->offset, -1);
    EXPECT_STREQ(q->data.var.init->data.sym->name, "buf");
}

// Runs one literal against arrays that are longer than it, of open size, too short for the
// terminating zero, and of open size with braces around the literal.
TEST_F(InitTest, CharArraysFromStringLiterals)
{
    struct {
        int count;
        // A count of 0 leaves the array's size open. The initializer then sets it, to 4 for "abc"
        // with its terminating zero; a given count must stay as it was.
        int expect_count;
        std::vector<int> expect;
        // Set for the three-element array, where the characters fit but the zero does not: the
        // zero is dropped and 2073 is posted.
        bool warns;
        bool braced;
    } cases[] = {
        {6, 6, {'a', 'b', 'c', 0, 0, 0}, false, false},
        {0, 4, {'a', 'b', 'c', 0}, false, false},
        {3, 3, {'a', 'b', 'c'}, true, false},
        {0, 4, {'a', 'b', 'c', 0}, false, true},
    };
    int k = 0;
    for (auto &c : cases) {
        std::string name = "s" + std::to_string(k++);
        symbol_t *lit = literal("abc");
        symbol_t *s = variable(name.c_str(), array_of(basic(char_type), c.count));
        pcodell_t *v = trnIdentLvalue(u, lit, 5, "main.c");
        ll_process_initializers(u, s, c.braced ? items({open(), val(v), close()}) : items({val(v)}));
        EXPECT_EQ(bytes(s->data.var.init), c.expect) << name;
        EXPECT_EQ(s->data.var.type->data.array.count, c.expect_count) << name;
        EXPECT_EQ(posted(2073, 5), c.warns) << name;
        EXPECT_EQ(lit->data.var.count, 1) << name; // the use made here is given back
        // Without this, the 2073 posted for the third case would still be found when the fourth
        // case expects none.
        text_.clear();
    }
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(InitTest, StringLiteralRecords)
{
    symbol_t *lit = literal("hi");
    EXPECT_EQ(bytes(ll_initialize_string_literal(lit)), (std::vector<int>{'h', 'i', 0}));
    EXPECT_EQ(lit->data.var.init, ll_initialize_string_literal(lit) ? lit->data.var.init : nullptr);
    symbol_t *empty = sym_string_symbol(u, 0);
    EXPECT_EQ(ll_initialize_string_literal(empty), nullptr);
}

// Fields that share a byte must be merged into one record, and members without a value must still
// give zero bytes.
TEST_F(InitTest, StaticStructsPackBitFieldsAndPad)
{
    type_t *s = aggregate(STRUCT_TAG, {{"a", basic(char_type), 0, 3}, {"b", basic(char_type), 3, 4},
                                       {"c", basic(int_type), -1, 0}, {"d", basic(char_type), -1, 0}});
    symbol_t *x = variable("x", s);
    ll_process_initializers(u, x, items({open(), num(5), num(9), close()}));
    // Field a puts 5 in bits 0 to 2 and b puts 9 in bits 3 to 6: 5 + 9 * 8 = 77, or 0x4D. The int
    // c and the char d then add three zero bytes.
    EXPECT_EQ(bytes(x->data.var.init), (std::vector<int>{0x4D, 0, 0, 0}));

    // Values wider than their fields are masked; nested braces may be left out.
    type_t *inner = aggregate(STRUCT_TAG, {{"u", basic(char_type), -1, 0}, {"v", basic(char_type), -1, 0}});
    type_t *outer = aggregate(STRUCT_TAG, {{"f", basic(char_type), 0, 2}, {"in", inner, -1, 0},
                                           {"w", basic(char_type), -1, 0}});
    symbol_t *y = variable("y", outer);
    // The 7 is cut to the two bits of f, giving 3. The next two values go into the inner struct
    // without braces of their own, and the last one reaches w.
    ll_process_initializers(u, y, items({open(), num(7), num(1), num(2), num(3), close()}));
    EXPECT_EQ(bytes(y->data.var.init), (std::vector<int>{3, 1, 2, 3}));
    symbol_t *z = variable("z", outer);
    // Here the inner braces close after one value, so v is filled with zero and 6 goes to w
    // instead of v.
    ll_process_initializers(u, z, items({open(), num(1), open(), num(4), close(), num(6), close()}));
    EXPECT_EQ(bytes(z->data.var.init), (std::vector<int>{1, 4, 0, 6}));
    EXPECT_EQ(new_errors(), 0u);
}

// The value goes to the char member, yet the records must cover the union's full four bytes, so
// three zeros follow.
TEST_F(InitTest, StaticUnionInitializesFirstMemberAndPads)
{
    type_t *un = aggregate(UNION_TAG, {{"c", basic(char_type), -1, 0}, {"l", basic(long_int_type), -1, 0}});
    symbol_t *x = variable("x", un);
    ll_process_initializers(u, x, items({open(), num(0x41), close()}));
    EXPECT_EQ(bytes(x->data.var.init), (std::vector<int>{0x41, 0, 0, 0}));
}

// Checks element order, zero filling of missing elements and the sizing of an open array: 0x203 is
// stored as 3, 2 and the absent third int as 0, 0.
TEST_F(InitTest, StaticArraysOfElements)
{
    symbol_t *a = variable("a", array_of(basic(int_type), 3));
    ll_process_initializers(u, a, items({open(), num(1), num(0x203), close()}));
    EXPECT_EQ(bytes(a->data.var.init), (std::vector<int>{1, 0, 3, 2, 0, 0}));

    symbol_t *b = variable("b", array_of(basic(char_type), 0));
    ll_process_initializers(u, b, items({open(), num(1), num(2), num(3), close()}));
    EXPECT_EQ(b->data.var.type->data.array.count, 3);

    // Two-dimensional, inner braces left out.
    symbol_t *m = variable("m", array_of(array_of(basic(char_type), 2), 2));
    // The first row takes 1 and 2, the second takes 3 and is completed with a zero.
    ll_process_initializers(u, m, items({open(), num(1), num(2), num(3), close()}));
    EXPECT_EQ(bytes(m->data.var.init), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(InitTest, UserErrorsCarryTheirNumbersAndLines)
{
    // Too many values: 1218, the extra values skipped.
    symbol_t *a = variable("a", array_of(basic(char_type), 2));
    ll_process_initializers(u, a, items({open(), num(1), num(2), num(3), close()}));
    EXPECT_TRUE(posted(1218, 5));
    EXPECT_EQ(bytes(a->data.var.init), (std::vector<int>{1, 2}));

    // A braced struct with extra values inside a nested list.
    type_t *s = aggregate(STRUCT_TAG, {{"c", basic(char_type), -1, 0}});
    symbol_t *t = variable("t", array_of(s, 2));
    text_.clear();
    // The extra item in the first struct is itself a braced list. It must be skipped with its
    // closing brace, or the 2 would not land in the second element.
    ll_process_initializers(u, t, items({open(), open(), num(1), open(), num(9), close(), close(), num(2), close()}));
    EXPECT_TRUE(posted(1218));
    EXPECT_EQ(bytes(t->data.var.init), (std::vector<int>{1, 2}));

    // A non-constant value for a static object.
    variable("v", basic(int_type));
    symbol_t *x = variable("x", basic(int_type));
    text_.clear();
    // The value of v is known only at run time, so a static object cannot take it: 1214 is posted
    // and no records are left on the symbol.
    ll_process_initializers(u, x, items({val(rv("v"))}));
    EXPECT_TRUE(posted(1214, 5));
    EXPECT_EQ(x->data.var.init, nullptr);

    // A struct without braces.
    symbol_t *y = variable("y", s);
    text_.clear();
    ll_process_initializers(u, y, items({num(1)}));
    EXPECT_TRUE(posted(1213, 5));
    EXPECT_EQ(y->data.var.init, nullptr);

    // A value that cannot become the object's type.
    symbol_t *z = variable("z", basic(int_type));
    text_.clear();
    // The symbol y is a struct, which has no conversion to int.
    ll_process_initializers(u, z, items({val(id("y"))}));
    EXPECT_TRUE(posted(1131, 5));
}

// The struct is 2 + 1 + 4 = 7 bytes. One assignment covers the int, and a single I_INITX clears
// the other five bytes across both remaining members.
TEST_F(InitTest, AutomaticStructGetsAssignmentAndZeroFill)
{
    symbol_t *fn = variable("fn", type_copy(u, void_function_type), SC_EXTERN);
    sym_begin_function(u, fn, 2, "main.c");
    type_t *s = aggregate(STRUCT_TAG, {{"a", basic(int_type), -1, 0}, {"b", basic(char_type), -1, 0},
                                       {"c", basic(long_int_type), -1, 0}});
    symbol_t *x = variable("x", s, SC_AUTO);
    std::vector<const pcodell_t *> st = statements(ll_process_initializers(u, x, items({open(), num(7), close()})));
    ASSERT_EQ(st.size(), 2u);
    EXPECT_TRUE(isPcodellSimpleAssignment(st[0]));
    EXPECT_EQ(st[0]->data.expr.size, 2);
    EXPECT_EQ(st[1]->opcode, I_INITX);
    EXPECT_EQ(bytes(st[1]->data.expr.init), (std::vector<int>{0, 0, 0, 0, 0}));
    // An automatic object is set by statements, so no static records may be hung on its symbol.
    EXPECT_EQ(x->data.var.init, nullptr);

    // A whole struct value is one assignment.
    symbol_t *y = variable("y", type_copy(u, s), SC_AUTO);
    st = statements(ll_process_initializers(u, y, items({val(id("x"))})));
    ASSERT_EQ(st.size(), 1u);
    EXPECT_TRUE(isPcodellSimpleAssignment(st[0]));
    EXPECT_EQ(st[0]->data.expr.size, 7);
    EXPECT_EQ(new_errors(), 0u);
    sym_end_function(u, fn, 9, "main.c");
}

// Four ints take eight bytes: two assignments write the first four and one I_INITX clears the
// rest.
TEST_F(InitTest, AutomaticArrayGetsAssignmentsAndZeroFill)
{
    symbol_t *fn = variable("fn", type_copy(u, void_function_type), SC_EXTERN);
    sym_begin_function(u, fn, 2, "main.c");
    symbol_t *a = variable("a", array_of(basic(int_type), 4), SC_AUTO);
    std::vector<const pcodell_t *> st =
        statements(ll_process_initializers(u, a, items({open(), num(1), num(2), close()})));
    ASSERT_EQ(st.size(), 3u);
    EXPECT_TRUE(isPcodellSimpleAssignment(st[0]));
    EXPECT_TRUE(isPcodellSimpleAssignment(st[1]));
    EXPECT_EQ(st[2]->opcode, I_INITX);
    EXPECT_EQ(bytes(st[2]->data.expr.init), (std::vector<int>(4, 0)));

    // A string literal is one I_INITX of the literal's bytes.
    symbol_t *s = variable("s", array_of(basic(char_type), 5), SC_AUTO);
    // Two characters, the terminating zero and two padding zeros make up the five bytes.
    st = statements(ll_process_initializers(u, s, items({val(trnIdentLvalue(u, literal("ab"), 5, "main.c"))})));
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0]->opcode, I_INITX);
    EXPECT_EQ(bytes(st[0]->data.expr.init), (std::vector<int>{'a', 'b', 0, 0, 0}));
    EXPECT_EQ(new_errors(), 0u);
    sym_end_function(u, fn, 9, "main.c");
}

} // namespace
