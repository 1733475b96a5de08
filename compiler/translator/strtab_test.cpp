/*
 * Checks when string literals share a symbol, by calling trnStringLiteral directly and comparing
 * the symbols behind the returned identifiers. The fixture empties the unit's table around each
 * test and restores the merge flag, which each test sets for itself.
 */
#include <gtest/gtest.h>
#include "unit.h"

#include <cstring>

#include "driver.h"
#include "pcodell.h"
#include "strtab.h"
#include "sym.h"
#include "trn_testutil.h"
#include "type.h"

namespace {

class StrtabTest : public TrnTest {
protected:
    void SetUp() override
    {
        TrnTest::SetUp();
        trnResetStringTable(u);
        saved_merge_ = u.opt.merge_duplicate_strings_flag;
    }
    void TearDown() override
    {
        u.opt.merge_duplicate_strings_flag = saved_merge_;
        trnResetStringTable(u);
        TrnTest::TearDown();
    }
    static symbol_t *sym_of(pcodell_t *id) { return id->data.expr.var.sym; }
    int saved_merge_ = 1;
};

// With merging, the same bytes give one symbol used twice; different bytes
// or lengths give another.
TEST_F(StrtabTest, DuplicatesMergeByBytesAndLength)
{
    u.opt.merge_duplicate_strings_flag = 1;
    pcodell_t *a = trnStringLiteral(u, "ab", 2, 1, "t.c");
    pcodell_t *b = trnStringLiteral(u, "ab", 2, 2, "t.c");
    // The given length decides, not the first zero byte: these 3 bytes differ from "ab" with
    // length 2, though both read as the same C string.
    pcodell_t *c = trnStringLiteral(u, "ab\0", 3, 3, "t.c");
    pcodell_t *d = trnStringLiteral(u, "ac", 2, 4, "t.c");
    EXPECT_EQ(sym_of(a), sym_of(b));
    EXPECT_NE(sym_of(a), sym_of(c));
    EXPECT_NE(sym_of(a), sym_of(d));
    EXPECT_EQ(sym_of(a)->data.var.count, 2);
    EXPECT_EQ(sym_of(a)->data.var.string_length, 2);
    // Comparing 3 bytes also covers the terminating zero, which string_length leaves out.
    EXPECT_EQ(std::memcmp(sym_of(a)->data.var.string_text, "ab", 3), 0);
    // An lvalue of array type: the bytes and the terminating zero.
    ASSERT_NE(a->type, nullptr);
    EXPECT_EQ(a->type->type, ARRAY_TYPE);
    EXPECT_EQ(a->type->data.array.count, 3);
    EXPECT_EQ(trnStringTableEntries(u)->sym, sym_of(d)); // newest first
}

TEST_F(StrtabTest, NoMergingGivesASymbolPerLiteral)
{
    // With the flag at 0 the search is skipped, so the second "x" gets its own symbol and the
    // first one's count stays 1.
    u.opt.merge_duplicate_strings_flag = 0;
    pcodell_t *a = trnStringLiteral(u, "x", 1, 1, "t.c");
    pcodell_t *b = trnStringLiteral(u, "x", 1, 1, "t.c");
    EXPECT_NE(sym_of(a), sym_of(b));
    EXPECT_EQ(sym_of(a)->data.var.count, 1);
}

} // namespace
