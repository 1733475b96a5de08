/*
 * Checks how declaration words and initializer trees become the storage classes and item chains
 * that callers receive. Small lists and constants are built by hand, passed to the functions under
 * test and compared with expected results. The storage-class tests also search the fixture's
 * diagnostics for 1160, so the complaint is checked along with the returned class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trn_decl.h"
#include "trn_testutil.h"
#include "ll.h"

namespace {

class TrnDeclTest : public TrnTest {
protected:
    typehl_t *words(std::initializer_list<int> kinds)
    {
        // The caller owns the returned list and frees it with typehl_free. Nodes keep the order of
        // kinds, which matters where the last storage class counts.
        typehl_t *list = new_typehl();
        for (int k : kinds)
            typehl_append(list, new_typenodehl(k));
        return list;
    }
};

TEST_F(TrnDeclTest, StorageClassFromTheTypeWords)
{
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
    // One search after the loop covers the diagnostics of all the rows.
    for (auto &c : cases) {
        typehl_t *w = words(c.kinds);
        EXPECT_EQ(trnResolveSclass(w), c.sclass);
        typehl_free(w);
    }
    EXPECT_EQ(diagnostics().find("1160"), std::string::npos);
}

// Two storage classes: 1160, and the last one counts.
TEST_F(TrnDeclTest, ConflictingStorageClassesKeepTheLast)
{
    typehl_t *w = words({HT_STATIC, HT_EXTERN, HT_INT});
    EXPECT_EQ(trnResolveSclass(w), SC_EXTERN);
    typehl_free(w);
    EXPECT_NE(diagnostics().find("[1160] conflicting storage classes specified"), std::string::npos);
}

// A braced list encloses the joined chains between an opening and a
// closing item; unbraced, the second chain follows the first.
TEST_F(TrnDeclTest, InitializerListsJoinAndBrace)
{
    pcodell_t *a = ll_new_unsigned_const(1, 3, "t.c");
    pcodell_t *b = ll_new_unsigned_const(2, 4, "t.c");
    init_item_t *ia = trnInitializerValue(a);
    init_item_t *ib = trnInitializerValue(b);
    EXPECT_EQ(ia->kind, INIT_VALUE);
    EXPECT_EQ(ia->line, 3);
    init_item_t *joined = trnInitializerList(ia, ib, 0);
    EXPECT_EQ(joined, ia);
    EXPECT_EQ(ia->next, ib);
    EXPECT_EQ(trnInitializerList(nullptr, ib, 0), ib);

    // joined already holds both values, so the braced chain has four items: 1 opening, 2 values
    // and 1 closing.
    init_item_t *braced = trnInitializerList(nullptr, joined, 1);
    std::vector<int> kinds;
    for (init_item_t *i = braced; i; i = i->next)
        kinds.push_back(i->kind);
    std::vector<int> want = {INIT_OPEN_BRACE, INIT_VALUE, INIT_VALUE, INIT_CLOSE_BRACE};
    EXPECT_EQ(kinds, want);
}

TEST_F(TrnDeclTest, StaticActivationRecordSwitch)
{
    // The argument is reduced to 0 or 1: 5 reads back as 1.
    EXPECT_EQ(trnSetStaticActivationRecords(5), 1);
    EXPECT_EQ(areActivationRecordsStatic(), 1);
    EXPECT_EQ(trnSetStaticActivationRecords(0), 0);
    EXPECT_EQ(areActivationRecordsStatic(), 0);
}

} // namespace
