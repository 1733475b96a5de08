#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trn_decl.h"
#include "trn_source_testutil.h"
#include "trn_testutil.h"
#include "ll.h"
#include "strtab.h"
#include "trn_stmt.h"
#include "type.h"
#include "gen_interrupt.h"
#include "pragma.h"
#include "pragma_config.h"

#include <cstdlib>
#include <cstring>

namespace {

// The declaration state hangs off the unit that the base fixture supplies. It is therefore reset
// after the base's SetUp and before its TearDown, and no function list or open definition passes
// from one test to the next.
class TrnDeclTest : public TrnTest {
protected:
    void SetUp() override
    {
        TrnTest::SetUp();
        trnResetDeclarations(u);
    }
    void TearDown() override
    {
        trnResetDeclarations(u);
        TrnTest::TearDown();
    }
    // Builds the type words in the order given, which matters where two storage classes conflict
    // and the last one counts. The caller releases the list with typehl_free.
    typehl_t *words(std::initializer_list<int> kinds)
    {
        typehl_t *list = new_typehl(u);
        for (int k : kinds)
            typehl_append(list, new_typenodehl(u, k));
        return list;
    }
};

TEST_F(TrnDeclTest, StorageClassFromTheTypeWords)
{
    // Each row has at most one storage-class word, so 1160 must stay absent after the loop. A
    // register word has no class of its own in the result: it gives SC_AUTO, the same as auto.
    struct {
        std::initializer_list<int> kinds;
        int32_t sclass;
    } cases[] = {
        {{HT_INT}, SC_NONE},
        {{HT_EXTERN, HT_INT}, SC_EXTERN},
        {{HT_STATIC, HT_CHAR}, SC_STATIC},
        {{HT_OVERLAY, HT_INT}, SC_OVERLAY},
        {{HT_AUTO, HT_INT}, SC_AUTO},
        {{HT_REGISTER, HT_INT}, SC_AUTO},
    };
    for (auto &c : cases) {
        typehl_t *w = words(c.kinds);
        EXPECT_EQ(trnResolveSclass(u, w), c.sclass);
        typehl_free(w);
    }
    EXPECT_EQ(diagnostics().find("1160"), std::string::npos);
}

// Two storage classes: 1160, and the last one counts.
TEST_F(TrnDeclTest, ConflictingStorageClassesKeepTheLast)
{
    typehl_t *w = words({HT_STATIC, HT_EXTERN, HT_INT});
    EXPECT_EQ(trnResolveSclass(u, w), SC_EXTERN);
    typehl_free(w);
    EXPECT_NE(diagnostics().find("[1160] conflicting storage classes specified"), std::string::npos);
}

// A braced list encloses the joined chains between an opening and a
// closing item; unbraced, the second chain follows the first.
TEST_F(TrnDeclTest, InitializerListsJoinAndBrace)
{
    // The two constants carry different lines, 3 and 4, so that the check of ia->line shows that
    // an item takes its line from its tree.
    pcodell_t *a = ll_new_unsigned_const(u, 1, 3, "t.c");
    pcodell_t *b = ll_new_unsigned_const(u, 2, 4, "t.c");
    init_item_t *ia = trnInitializerValue(u, a);
    init_item_t *ib = trnInitializerValue(u, b);
    EXPECT_EQ(ia->kind, INIT_VALUE);
    EXPECT_EQ(ia->line, 3);
    init_item_t *joined = trnInitializerList(u, ia, ib, 0);
    EXPECT_EQ(joined, ia);
    EXPECT_EQ(ia->next, ib);
    // An empty first chain is allowed: the result is then the second chain itself, with no item
    // added.
    EXPECT_EQ(trnInitializerList(u, nullptr, ib, 0), ib);

    // With braces the result is the new opening item, not the first value, so a caller must go on
    // with the returned pointer. The chain becomes open, 1, 2, close, even though the first
    // argument is null.
    init_item_t *braced = trnInitializerList(u, nullptr, joined, 1);
    std::vector<int> kinds;
    for (init_item_t *i = braced; i; i = i->next)
        kinds.push_back(i->kind);
    std::vector<int> want = {INIT_OPEN_BRACE, INIT_VALUE, INIT_VALUE, INIT_CLOSE_BRACE};
    EXPECT_EQ(kinds, want);
}

// Lists are built as the parser reduces them: item by item at the end of
// the chain, with braced sublists between. Every item stays in order.
TEST_F(TrnDeclTest, LongListsKeepTheirOrder)
{
    auto value = [&](uint32_t v) { return trnInitializerValue(u, ll_new_unsigned_const(u, v, 1, "t.c")); };
    // The value 0 is placed before the loop, because 0 % 3 == 0 would otherwise make it a braced
    // pair. A null second chain leaves a list of one item.
    init_item_t *list = trnInitializerList(u, value(0), nullptr, 0);
    std::vector<std::string> want = {"0"};
    for (uint32_t n = 1; n < 3000; ++n) {
        if (n % 3 == 0) { // { n, n+1000 }
            // The sublist is joined unbraced first, then braced, then appended as one chain of
            // four items. For n = 3 the items are an opening brace, 3, 1003 and a closing brace;
            // the next plain value, 4, must come after the closing brace and not inside the pair.
            init_item_t *inner = trnInitializerList(u, trnInitializerList(u, value(n), nullptr, 0), value(n + 1000), 0);
            list = trnInitializerList(u, list, trnInitializerList(u, inner, nullptr, 1), 0);
            want.insert(want.end(), {"{", std::to_string(n), std::to_string(n + 1000), "}"});
        } else {
            list = trnInitializerList(u, list, value(n), 0);
            want.push_back(std::to_string(n));
        }
    }
    list = trnInitializerList(u, list, nullptr, 1);
    want.insert(want.begin(), "{");
    want.push_back("}");
    std::vector<std::string> got;
    // The walk follows only the next links, so a lost or misplaced item shows as a difference from
    // want. The largest value is 2997 + 1000 = 3997, so keeping the low 16 bits loses nothing.
    for (init_item_t *i = list; i; i = i->next)
        got.push_back(i->kind == INIT_OPEN_BRACE    ? "{"
                      : i->kind == INIT_CLOSE_BRACE ? "}"
                                                    : std::to_string(i->value->data.expr.cnst.value.value.word & 0xFFFF));
    EXPECT_EQ(got, want);
}

// A table as long as program memory holds translates: the tree gives the
// list one node per item, however long.
TEST(TrnDeclUnits, LongInitializerLists)
{
    std::string flat = "rom const unsigned char t[40000] = {", rows = "rom const int r[20000][2] = {";
    // The elements are reduced modulo 256 to fit an unsigned char. The row values run from -19999
    // to 19999, within a 16-bit int, so neither table can draw a diagnostic for its values. Both
    // end in a trailing comma, which the grammar has to accept.
    for (int i = 0; i < 40000; ++i)
        flat += std::to_string(i % 256) + ",";
    for (int i = 0; i < 20000; ++i)
        rows += "{" + std::to_string(i) + "," + std::to_string(-i) + "},";
    // The last string of a row lists the expected diagnostics in brackets, followed by the number
    // of errors after the equals sign. A warning appears in brackets without being counted, as the
    // row with [2101] and =0 further down shows.
    trntest::expect_units({
        {"flat", (flat + "};\n").c_str(), " =0"},
        {"braced rows", (rows + "};\n").c_str(), " =0"},
    });
}

// A function's syntax tree is freed as soon as the function is translated:
// what its body declared or named must still be sound for the definitions
// after it (under the address sanitizer a read of the freed tree fails).
TEST(TrnDeclUnits, LaterDefinitionsAfterAnEarlierBodyIsFreed)
{
    // Every row has a later definition that can reach something an earlier body or return type
    // introduced: an extern symbol, an implicitly declared function, a string, a label or a
    // structure tag. The label row also shows that labels belong to one function: the label out
    // defined in f does not satisfy the goto in g, which gives the single 1111.
    trntest::expect_units({
        {"block-scope extern, then the file-scope definition",
         "void f(void) { extern int x; x = 1; }\nint x;\nvoid g(void) { x = 2; }\n", " =0"},
        {"implicit declaration, then a conflicting definition",
         "void f(void) { h(1); }\nvoid h(long v, char c) { }\n", " [2058] [1109] =1"},
        {"string literals and static locals in both",
         "const char *p;\nvoid f(void) { static char s[] = \"abc\"; p = \"de\"; }\n"
         "void g(void) { static char t[] = \"abc\"; p = \"de\"; f(); }\n",
         " =0"},
        {"labels of the same name in two functions, one missing",
         "void f(void) { goto out; out: ; }\nvoid g(void) { goto out; }\n", " [1111] =1"},
        {"structure tag declared in a function's return type, used after it",
         "struct r { char a; int b; } f(void) { struct r v; v.a = 1; return v; }\n"
         "void g(void) { struct r w; w = f(); w.b = 2; }\n",
         " =0"},
        {"structure tag in a body, the same tag at file scope after",
         "void f(void) { struct s { char a; } v; v.a = 1; }\nstruct s { int b; } w;\n"
         "void g(void) { w.b = 2; }\n",
         " =0"},
    });
}

// The switch is stored as 0 or 1, so 5 reads back as 1. The setter returns the new setting and not
// the previous one: the second call gives 0 although the switch was on.
TEST_F(TrnDeclTest, StaticActivationRecordSwitch)
{
    EXPECT_EQ(trnSetStaticActivationRecords(u, 5), 1);
    EXPECT_EQ(areActivationRecordsStatic(u), 1);
    EXPECT_EQ(trnSetStaticActivationRecords(u, 0), 0);
    EXPECT_EQ(areActivationRecordsStatic(u), 0);
}

} // namespace

namespace {

using TrnFunctionTest = TrnDeclTest;

// Begin mark, parameters, body, the return label at the end position, end
// mark; two int parameters get offsets newest first.
TEST_F(TrnFunctionTest, BracketAndParameterOffsets)
{
    // A function type holds its return type in next. The symbol must be declared before
    // trn_begin_function is called, because that call looks the name up and returns the existing
    // symbol.
    type_t *ft = type_create(u);
    ft->type = FUNCTION_TYPE;
    ft->next = type_copy(u, int_type);
    symbol_t *g = variable("g", ft, SC_EXTERN);
    ASSERT_EQ(trn_begin_function(u, "g"), g);
    EXPECT_TRUE(trnInFunction(u));
    sym_begin_function(u, g, 1, "main.c");
    symbol_t *a = variable("a", type_copy(u, int_type), SC_AUTO);
    symbol_t *b = variable("b", type_copy(u, int_type), SC_AUTO);
    // Queueing only records the parameter; the offsets are given by trn_begin_function_body. It
    // starts with the parameter declared last, so b gets 0, a follows b's two bytes at 2, and the
    // parameter frame comes to 4 bytes.
    trnQueueParameter(u, a);
    trnQueueParameter(u, b);
    trn_begin_function_body(u);
    EXPECT_TRUE(trnInFunctionBody(u));
    EXPECT_EQ(b->data.var.offset, 0);
    EXPECT_EQ(a->data.var.offset, 2);
    EXPECT_EQ(u.trn->fn.param_frame_size, 4);

    // The jump names a label that is never defined, so it is still waiting when trnFunction closes
    // the function, and that is where 1111 is posted.
    stmt_t *body = trnJumpStatement(u, "nowhere", 3, "main.c");
    // The return label is fetched before trnFunction, which ends the definition and clears the
    // function state. Kept this way, the pointer can still be compared with the statement that was
    // placed for it.
    symbol_t *ret = u.trn->fn.return_label;
    stmt_t *list = trnFunction(u, g, stmtCreate(u, trnNop(u, 1, "main.c")), body, 1, "main.c", 9, "main.c");
    std::vector<int> ops;
    for (stmt_t *s = list; s; s = s->next)
        ops.push_back(s->tree->opcode);
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[1], I_NOP);
    EXPECT_EQ(ops[2], I_JMP);
    EXPECT_EQ(ops[3], I_LABEL);
    EXPECT_EQ(list->next->next->next->tree->line, 9);
    EXPECT_EQ(ret->data.var.label_stmt, list->next->next->next);
    EXPECT_TRUE(posted(1111));
    EXPECT_NE(diagnostics().find("undefined label 'nowhere' in 'g'"), std::string::npos);
    EXPECT_FALSE(trnInFunction(u));
    EXPECT_FALSE(trnInFunctionBody(u));
    sym_end_function(u, g, 9, "main.c");

    // A second definition.
    trn_begin_function(u, "g");
    // The refused definition has still been opened, so trnFunction is called to close it. It
    // accepts null for both the parameters' statements and the body.
    EXPECT_TRUE(posted(1504));
    trnFunction(u, g, nullptr, nullptr, 10, "main.c", 11, "main.c");
}

// 97 bytes of parameters exceed the parameter frame.
TEST_F(TrnFunctionTest, FrameLimit)
{
    type_t *ft = type_create(u);
    ft->type = FUNCTION_TYPE;
    ft->next = type_copy(u, void_type);
    symbol_t *h = variable("h", ft, SC_EXTERN);
    trn_begin_function(u, "h");
    sym_begin_function(u, h, 1, "main.c");
    // An array of 96 char fills the parameter frame exactly and is accepted; one byte more, for k
    // below, is the first size to be refused.
    trnQueueParameter(u, variable("big", array_of(basic(char_type), 96), SC_AUTO));
    trn_begin_function_body(u);
    EXPECT_FALSE(posted(1300));
    trnFunction(u, h, nullptr, nullptr, 1, "main.c", 2, "main.c");
    sym_end_function(u, h, 2, "main.c");

    // The second function gets a copy of the type instead of the node that was passed for h. Each
    // definition is also closed completely, by trnFunction and then sym_end_function, before the
    // next one is opened.
    ft = type_copy(u, ft);
    symbol_t *k = variable("k", ft, SC_EXTERN);
    trn_begin_function(u, "k");
    sym_begin_function(u, k, 3, "main.c");
    trnQueueParameter(u, variable("big2", array_of(basic(char_type), 97), SC_AUTO));
    trn_begin_function_body(u);
    // Parameters that exceed the frame post 1301. The check that 1300 is absent keeps the two
    // apart, as 1300 is the report for locals.
    EXPECT_TRUE(posted(1301));
    EXPECT_FALSE(posted(1300));
    trnFunction(u, k, nullptr, nullptr, 3, "main.c", 4, "main.c");
    sym_end_function(u, k, 4, "main.c");
}

} // namespace

namespace {

// Adds function types, a type in program memory and an optional open function body. Tests that do
// not call in_body declare at file scope.
class TrnDeclareTest : public TrnDeclTest {
protected:
    type_t *function_of(type_t *ret)
    {
        type_t *f = type_create(u);
        f->type = FUNCTION_TYPE;
        f->data.func.has_prototype = 1;
        f->next = ret;
        return f;
    }
    type_t *rom_int()
    {
        return basic(int_type, ROM_LOC, FAR_RANGE);
    }
    // Declares in a block of a function body.
    void in_body()
    {
        // The scopes are opened directly and the flags set by hand, without trn_begin_function, so
        // the tests start inside a block with an otherwise untouched function state. A non-null
        // fn_ tells TearDown that there are scopes to close.
        fn_ = variable("fn", function_of(type_copy(u, void_type)), SC_EXTERN);
        sym_begin_function(u, fn_, 1, "main.c");
        sym_begin_block(u, 1, "main.c");
        u.trn->fn.in_function = u.trn->fn.in_body = 1;
    }
    void TearDown() override
    {
        if (fn_) {
            // Undoes in_body in reverse: the flags go first, then the block, then the function,
            // and only then does the base reset the declarations. Closing the function before its
            // block would break the nesting of the scopes.
            u.trn->fn.in_function = u.trn->fn.in_body = 0;
            sym_end_block(u, 2, "main.c");
            sym_end_function(u, fn_, 2, "main.c");
        }
        TrnDeclTest::TearDown();
    }
    symbol_t *fn_ = nullptr;
};

// A main that returns int draws 2103 but is still entered: the result is a symbol and the error
// count stays 0. With no class given, s_process_sclass makes a function SC_EXTERN.
TEST_F(TrnDeclareTest, MainShouldBeVoidOfVoid)
{
    ASSERT_NE(trn_declare_sym(u, "main", function_of(type_copy(u, int_type)), SC_NONE, 0, 0, 1, "main.c"), nullptr);
    EXPECT_TRUE(posted(2103));
    EXPECT_EQ(new_errors(), 0u); // a warning
}

// Follows one name through several declarations. The result tells a merge from a refusal: the same
// pointer means that the declaration was merged, null that it was in error. A refused declaration
// leaves the earlier symbol in place, so the later step with a char type is still compared with
// the int x.
TEST_F(TrnDeclareTest, FileScopeLinkageAndRedeclaration)
{
    symbol_t *x = trn_declare_sym(u, "x", basic(int_type), SC_NONE, 0, 0, 1, "main.c");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->data.var.linkage, EXTERNAL_LINKAGE);
    // extern after a definition merges into the same symbol.
    EXPECT_EQ(trn_declare_sym(u, "x", basic(int_type), SC_EXTERN, 0, 0, 2, "main.c"), x);
    EXPECT_EQ(new_errors(), 0u);
    // static after external linkage: 1508.
    EXPECT_EQ(trn_declare_sym(u, "x", basic(int_type), SC_STATIC, 0, 0, 3, "main.c"), nullptr);
    EXPECT_TRUE(posted(1508));
    // A different type: 1109.
    trn_declare_sym(u, "x", basic(char_type), SC_EXTERN, 0, 0, 4, "main.c");
    EXPECT_TRUE(posted(1109));

    symbol_t *s = trn_declare_sym(u, "s", basic(int_type), SC_STATIC, 0, 0, 5, "main.c");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data.var.linkage, INTERNAL_LINKAGE);
    // extern takes the earlier internal linkage.
    EXPECT_EQ(trn_declare_sym(u, "s", basic(int_type), SC_EXTERN, 0, 0, 6, "main.c"), s);
    EXPECT_EQ(s->data.var.linkage, INTERNAL_LINKAGE);
}

// An object in program memory cannot be automatic: r has no class, becomes SC_AUTO by the local
// default and is refused with 1174, while the static q is accepted. A second a in the same block
// has no linkage to merge through, so it is 1505 and null. The void object is also an error but
// keeps its symbol, with the type changed to int.
TEST_F(TrnDeclareTest, LocalsInProgramMemoryAndRedeclaration)
{
    in_body();
    EXPECT_EQ(trn_declare_sym(u, "r", rom_int(), SC_NONE, 0, 0, 2, "main.c"), nullptr);
    EXPECT_TRUE(posted(1174));
    EXPECT_NE(trn_declare_sym(u, "q", rom_int(), SC_STATIC, 0, 0, 3, "main.c"), nullptr);
    symbol_t *a = trn_declare_sym(u, "a", basic(int_type), SC_NONE, 0, 0, 4, "main.c");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->data.var.sclass, SC_AUTO);
    EXPECT_EQ(a->data.var.linkage, NO_LINKAGE);
    EXPECT_EQ(trn_declare_sym(u, "a", basic(int_type), SC_NONE, 0, 0, 5, "main.c"), nullptr);
    EXPECT_TRUE(posted(1505));
    // void objects become int.
    symbol_t *v = trn_declare_sym(u, "vv", basic(void_type), SC_NONE, 0, 0, 6, "main.c");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(posted(1178));
    EXPECT_EQ(v->data.var.type->data.basic.base, BT_INT);
}

// In a prototype a static parameter is 2101 and auto; an array parameter is
// a pointer; an extern parameter is 1509.
TEST_F(TrnDeclareTest, PrototypeParameters)
{
    // The argument 1 after the class is in_prototype, which alone is enough to mark the symbol
    // is_param. The static class has to be turned into SC_AUTO by s_process_sclass, because
    // s_process_parameter asserts that class.
    symbol_t *p = trn_declare_sym(u, "p", basic(int_type), SC_STATIC, 1, 0, 1, "main.c");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(posted(2101));
    EXPECT_EQ(p->data.var.sclass, SC_AUTO);
    EXPECT_EQ(p->data.var.is_param, 1);
    symbol_t *arr = trn_declare_sym(u, "arr", array_of(basic(char_type), 4), SC_NONE, 1, 0, 1, "main.c");
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->data.var.type->type, POINTER_TYPE);
    // For an object s_process_sclass returns SC_EXTERN unchanged, so this refusal with 1509 is not
    // one of its corrections but a separate rule, and unlike the static case it gives no symbol.
    EXPECT_EQ(trn_declare_sym(u, "e", basic(int_type), SC_EXTERN, 1, 0, 1, "main.c"), nullptr);
    EXPECT_TRUE(posted(1509));
}

} // namespace

namespace {

// Declaring a name and defining it are separate steps: trn_declare_sym enters it, and
// trnProcessInitializers marks what kind of definition it is. Without an initializer x is only
// tentative, yet it already has a section. Declaring y again is allowed; it is the second
// initializer that makes 1504.
TEST_F(TrnDeclareTest, FileScopeDefinitionsAndSections)
{
    symbol_t *x = trn_declare_sym(u, "x", basic(int_type), SC_NONE, 0, 0, 1, "main.c");
    ASSERT_NE(x, nullptr);
    trnProcessInitializers(u, x, nullptr);
    EXPECT_EQ(x->data.var.is_tentative, 1);
    EXPECT_EQ(x->data.var.has_section, 1);
    ASSERT_NE(x->data.var.section_name, nullptr);

    symbol_t *y = trn_declare_sym(u, "y", basic(int_type), SC_NONE, 0, 0, 2, "main.c");
    trnProcessInitializers(u, y, trnInitializerValue(u, cnst(0, 5)));
    EXPECT_EQ(y->data.var.is_initialized, 1);
    EXPECT_EQ(new_errors(), 0u);
    trn_declare_sym(u, "y", basic(int_type), SC_NONE, 0, 0, 3, "main.c");
    trnProcessInitializers(u, y, trnInitializerValue(u, cnst(0, 6)));
    EXPECT_TRUE(posted(1504));
}

// Automatic locals follow the parameters and the frame pointer.
TEST_F(TrnDeclareTest, LocalFrameOffsets)
{
    in_body();
    // The 2 stands for one int parameter already placed. Local a therefore starts at 2 plus the
    // saved frame pointer, and b two bytes later at 4 plus it. stack_frame_size counts the locals
    // alone: 2 + 1 = 3.
    u.trn->fn.param_frame_size = 2;
    u.trn->fn.stack_frame_size = 0;
    symbol_t *a = trn_declare_sym(u, "a", basic(int_type), SC_NONE, 0, 0, 2, "main.c");
    trnProcessInitializers(u, a, nullptr);
    symbol_t *b = trn_declare_sym(u, "b", basic(char_type), SC_NONE, 0, 0, 3, "main.c");
    trnProcessInitializers(u, b, nullptr);
    int32_t fp = ll_get_frame_pointer_size(u);
    EXPECT_EQ(a->data.var.offset, 2 + fp);
    EXPECT_EQ(b->data.var.offset, 4 + fp);
    EXPECT_EQ(u.trn->fn.stack_frame_size, 3);
    EXPECT_FALSE(posted(1300));
    // 96 bytes of locals come on top of the 3 already placed, the 2 of parameters and the frame
    // pointer, so the frame is exceeded at this local and 1300 is posted.
    symbol_t *big = trn_declare_sym(u, "big", array_of(basic(char_type), 96), SC_NONE, 0, 0, 4, "main.c");
    trnProcessInitializers(u, big, nullptr);
    EXPECT_TRUE(posted(1300));

    // The extern declaration itself is valid in a block and gives a symbol. Only the initializer
    // makes it wrong, so 1510 comes from trnProcessInitializers.
    symbol_t *e = trn_declare_sym(u, "e", basic(int_type), SC_EXTERN, 0, 0, 5, "main.c");
    ASSERT_NE(e, nullptr);
    trnProcessInitializers(u, e, trnInitializerValue(u, cnst(0, 1)));
    EXPECT_TRUE(posted(1510));
}

} // namespace

namespace {

// Static functions are checked at the end of the unit; used strings get
// their bytes behind a selection of the string-table section.
TEST_F(TrnDeclareTest, EndOfUnit)
{
    trnResetStringTable(u);
    symbol_t *sf = trn_declare_sym(u, "sf", function_of(type_copy(u, void_type)), SC_STATIC, 0, 0, 1, "main.c");
    ASSERT_NE(sf, nullptr);
    // The literal's expression names the symbol that holds the string. Its init is filled only by
    // trnPostProcess, and since the list passed there is null, the section selection becomes the
    // head of the result.
    pcodell_t *str = trnStringLiteral(u, "hi", 2, 2, "main.c");
    symbol_t *s = str->data.expr.var.sym;
    stmt_t *list = trnPostProcess(u, nullptr);
    EXPECT_TRUE(posted(2064));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->tree->opcode, I_SECTION);
    EXPECT_NE(s->data.var.init, nullptr);
    trnResetStringTable(u);
}

// Interrupt pragmas: records for valid functions, diagnostics for the rest.
class TrnPragmaTest : public TrnDeclareTest {
protected:
    static pragma_t interrupt(const char *function, int high = 1)
    {
        pragma_t p{};
        p.kind = PRAGMA_INTERRUPT;
        p.line = 1;
        p.file = strdup("main.c");
        p.interrupt.function = strdup(function);
        p.interrupt.high = high;
        return p;
    }
    static void add_save(pragma_t &p, int kind, const char *name)
    {
        save_entry_t *e = static_cast<save_entry_t *>(calloc(1, sizeof(save_entry_t)));
        e->kind = kind;
        e->name = strdup(name);
        // Entries go in at the head, so the list ends up newest first, the reverse of the written
        // order.
        e->next = p.interrupt.save_list;
        p.interrupt.save_list = e;
        if (kind == 1)
            p.interrupt.has_section_save = 1;
    }
};

TEST_F(TrnPragmaTest, InterruptFunctionChecks)
{
    type_t *with_param = function_of(type_copy(u, void_type));
    param_t *param = static_cast<param_t *>(calloc(1, sizeof(param_t)));
    param->type = basic(int_type);
    param->sclass = SC_AUTO;
    with_param->data.func.params = param;
    variable("ret", function_of(type_copy(u, int_type)), SC_EXTERN);
    variable("par", with_param, SC_EXTERN);
    variable("obj", basic(int_type), SC_NONE);
    struct {
        const char *name;
        int diag;
    } cases[] = {{"ret", 1108}, {"par", 1107}, {"obj", 1106}};
    for (auto &c : cases) {
        pragma_t p = interrupt(c.name);
        pcodell_t *node = trnPragma(u, &p, 1, "main.c");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->opcode, ll_nop_statement(u, 1, "main.c")->opcode);
        EXPECT_TRUE(posted(c.diag)) << c.name;
        EXPECT_EQ(sym_lookup_sym(u, c.name, 0)->data.var.interrupt, nullptr) << c.name;
        pragma_free(&p);
    }
}

// A name not yet declared becomes an extern void function; never defined,
// it reports 1211 at the end of the unit.
TEST_F(TrnPragmaTest, UndeclaredInterruptFunctionNeverDefined)
{
    pragma_t p = interrupt("isr", 0);
    trnPragma(u, &p, 1, "main.c");
    pragma_free(&p);
    EXPECT_EQ(new_errors(), 0u);
    symbol_t *isr = sym_lookup_sym(u, "isr", 0);
    ASSERT_NE(isr, nullptr);
    EXPECT_EQ(isr->data.var.type->type, FUNCTION_TYPE);
    EXPECT_EQ(isr->data.var.sclass, SC_EXTERN);
    EXPECT_EQ(isr->data.var.linkage, EXTERNAL_LINKAGE);
    ASSERT_NE(isr->data.var.interrupt, nullptr);
    EXPECT_STREQ(isr->data.var.interrupt->tmp_section_name, "isr_tmp");
    EXPECT_EQ(isr->data.var.interrupt->high_priority, 0);
    trnPostProcess(u, nullptr);
    EXPECT_TRUE(posted(1211));
    EXPECT_NE(diagnostics().find("missing definition for interrupt function 'isr'"), std::string::npos);
}

// The save list: symbols keep their size, sections become "." symbols,
// unknown names report 1210 and are dropped; the record's list is reversed.
TEST_F(TrnPragmaTest, SaveListAndDefinedFunction)
{
    variable("counter", basic(int_type), SC_NONE);
    symbol_t *isr = variable("isr", function_of(type_copy(u, void_type)), SC_EXTERN);
    pragma_t p = interrupt("isr");
    p.interrupt.tmpdata = strdup("mytmp");
    p.interrupt.nosave[NOSAVE_TABLAT] = 1;
    p.interrupt.save[SAVE_PROD] = 1;
    // Written order: counter, nosuch, section("shared").
    add_save(p, 0, "counter");
    add_save(p, 0, "nosuch");
    add_save(p, 1, "shared");
    trnPragma(u, &p, 1, "main.c");
    pragma_free(&p);
    EXPECT_TRUE(posted(1210));
    EXPECT_NE(diagnostics().find("unknown symbol 'nosuch' in interrupt save list"), std::string::npos);
    interrupt_record_t *rec = isr->data.var.interrupt;
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->function, isr);
    EXPECT_STREQ(rec->tmp_section_name, "mytmp");
    EXPECT_EQ(rec->high_priority, 1);
    EXPECT_EQ(rec->has_section_save, 1);
    EXPECT_EQ(rec->nosave[NOSAVE_TABLAT], 1);
    EXPECT_EQ(rec->save[SAVE_PROD], 1);
    EXPECT_EQ(rec->save[SAVE_WREG], 0);
    interrupt_save_t *first = rec->save_list;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, IRQ_SAVE_VARIABLE);
    EXPECT_STREQ(first->sym->name, "counter");
    EXPECT_EQ(first->size, 2);
    ASSERT_NE(first->next, nullptr);
    interrupt_save_t *second = first->next;
    EXPECT_EQ(second->kind, IRQ_SAVE_SECTION);
    EXPECT_STREQ(second->sym->name, ".shared");
    EXPECT_EQ(second->sym->data.var.type->location, RAM_LOC);
    EXPECT_EQ(second->sym->data.var.type->range, FAR_RANGE);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(sym_lookup_sym(u, ".shared", 0), second->sym);
    // No body is translated here, so the definition mark is set by hand; without it the end of the
    // unit would report 1211. The error count is compared with the one taken just before, as 1210
    // was posted earlier in the test.
    isr->data.var.is_defined = 1;
    unsigned before = new_errors();
    trnPostProcess(u, nullptr);
    EXPECT_EQ(new_errors(), before);
    EXPECT_FALSE(posted(1211));
    EXPECT_EQ(isr->data.var.interrupt, rec);
}

TEST_F(TrnPragmaTest, InterruptPragmaInsideFunction)
{
    in_body();
    pragma_t p = interrupt("late");
    trnPragma(u, &p, 1, "main.c");
    pragma_free(&p);
    EXPECT_TRUE(posted(1208));
    EXPECT_EQ(sym_lookup_sym(u, "late", 0), nullptr);
}

// Config settings: the value's bits go under the mask; a setting given
// twice reports 1223 and keeps the first value.
TEST_F(TrnPragmaTest, ConfigSettings)
{
    config_value_t values[] = {{"ON", "", 0x04}, {"OFF", "", 0x00}, {nullptr, nullptr, 0}};
    config_setting_t settings[] = {{"WDT", "", 0x04, values}, {nullptr, nullptr, 0, nullptr}};
    config_byte_t byte{0x300001, 0, 0xFB, settings};
    auto choose = [&](config_value_t *v) {
        config_choice_t *c = static_cast<config_choice_t *>(calloc(1, sizeof(config_choice_t)));
        c->byte = &byte;
        c->setting = &settings[0];
        c->value = v;
        pragma_t p{};
        p.kind = PRAGMA_CONFIG;
        p.config.settings = c;
        trnPragma(u, &p, 1, "main.c");
        free(c);
    };
    // The mask is 0x04 and the byte starts as 0xFB. ON gives (0xFB without 0x04) + 0x04 = 0xFF and
    // marks the mask's bit in specified. OFF then finds that bit set, so it posts 1223 and the
    // value stays 0xFF.
    choose(&values[0]);
    EXPECT_EQ(byte.value, 0xFF);
    EXPECT_EQ(byte.specified, 0x04);
    EXPECT_EQ(new_errors(), 0u);
    choose(&values[1]);
    EXPECT_TRUE(posted(1223));
    EXPECT_NE(diagnostics().find("configuration setting 'WDT' has already been specified"), std::string::npos);
    EXPECT_EQ(byte.value, 0xFF);

    // Both in one pragma ("WDT=OFF, WDT=ON"): the parser lists the pairs
    // newest first, and the first written is the one kept.
    byte.value = 0xFB;
    byte.specified = 0;
    // The head of the list is second, which chooses ON, and it links to first, which chooses OFF.
    // Taken from the oldest, OFF leaves 0xFB and ON is refused; taken from the head, the value
    // would end as 0xFF.
    config_choice_t first{&byte, &settings[0], &values[1], nullptr};
    config_choice_t second{&byte, &settings[0], &values[0], &first};
    pragma_t p{};
    p.kind = PRAGMA_CONFIG;
    p.config.settings = &second;
    trnPragma(u, &p, 2, "main.c");
    EXPECT_TRUE(posted(1223));
    EXPECT_EQ(byte.value, 0xFB);
    EXPECT_EQ(byte.specified, 0x04);
}

// An extern declaration in a block hides a local of an enclosing block
// (a struct local shows which one a use names: returning it is 1116).
TEST(TrnDeclUnits, BlockExternHidesAnOuterLocal)
{
    // Hiding works only across blocks: in the last row the extern meets a local of its own block
    // and is 1505. The hiding also ends with the block, which the third row shows by getting 1116
    // for the struct again.
    trntest::expect_units({
        {"names the file-scope object",
         "int g; int f(void) { struct { int a; } g; g.a = 1; { extern int g; return g; } }\n", " =0"},
        {"with nothing at file scope",
         "int f(void) { struct { int a; } q; q.a = 1; { extern int q; return q; } }\n", " =0"},
        {"the local is seen again after the block",
         "int g; int f(void) { struct { int a; } g; { extern int g; } return g; }\n", " [1116] =1"},
        {"a later block declares the name afresh",
         "int g; void f(void) { int g; { extern int g; } } void k(void) { { int g; } }\n", " =0"},
        {"against a local of the same block", "void f(void) { int g; extern int g; }\n", " [1505] =1"},
    });
}

// A frame over the limit is reported once per function: 1301 when the
// parameters pass it, else 1300 at the local that does.
TEST(TrnDeclUnits, FrameLimitReportedOnce)
{
    const std::string big = "struct B { char b[60]; };\n";
    // Two parameters of 60 bytes make 120, over the 96 that fit, so 1301 is posted and the locals
    // c and d add nothing. With locals only, a[90] fits and b[10] brings the sum to 100, which
    // posts 1300 once; c and d stay silent. The row with two functions shows that the report is
    // armed again for the next one.
    trntest::expect_units({
        {"parameters", (big + "void f(struct B a, struct B b, struct B c) { }\n").c_str(), " [1301] =1"},
        {"parameters, then locals", (big + "void f(struct B a, struct B b) { char c; char d; }\n").c_str(),
         " [1301] =1"},
        {"locals", "void f(void) { char a[90]; char b[10]; char c; char d; }\n", " [1300] =1"},
        {"each function afresh", "void f(void) { char a[97]; } void g(void) { char a[97]; }\n",
         " [1300] [1300] =2"},
        {"95 bytes and the frame pointer fit", "void f(void) { char a[95]; }\n", " =0"},
    });
}

// A definition's parameters are declared with the function's type and
// again for its body: what is wrong with one is reported once.
TEST(TrnDeclUnits, DefinitionParametersReportOnce)
{
    // A definition goes through both passes, a prototype only through the first, yet extern gives
    // the same single 1509 in both rows. The void parameter is taken as an int after 1178, so b is
    // still declared and usable.
    trntest::expect_units({
        {"extern parameter", "int f(extern int a) { return 0; }\n", " [1509] =1"},
        {"extern parameter of a prototype", "int f(extern int a);\n", " [1509] =1"},
        {"parameter in program memory", "int f(rom int a) { return a; }\n", " [2102] [1174] =1"},
        {"void parameter", "int f(void a, int b) { return b; }\n", " [1178] =1"},
        {"static parameter", "int f(static int a) { return a; }\n", " [2101] =0"},
        {"a name used twice", "void f(int a, int a) { }\n", " [1505] =1"},
        // This build keeps a prototype's parameters out of every scope.
        {"a name used twice in a prototype", "int f(int a, char a);\n", " =0"},
    });
}

} // namespace
