#include "util.h"
#include "diag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

TEST(UtilHash, PjwOverBytesAndStrings)
{
    EXPECT_EQ(hash_string_pjw("abc"), 2043u);
    EXPECT_EQ(hashpjw("abc", 3), 2043u);
    EXPECT_EQ(hash_string_pjw(""), 0u);
    // Bytes from 0x80 up count as negative: 0 * 4 + (-128) kept to 16 bits.
    const unsigned char high[] = {0x80};
    EXPECT_EQ(hashpjw(high, 1), 0xFF80u);
    // Long input stays within 16 bits.
    std::string longname(100, 'z');
    EXPECT_LE(hash_string_pjw(longname.c_str()), 0xFFFFu);
}

TEST(UtilHash, DuplicateKeysShadowAndDeleteRestores)
{
    hash_table_t *t = hash_create(8, 4, 32);
    ASSERT_NE(t, nullptr);
    int32_t key = 1234;
    auto *first = static_cast<int32_t *>(hash_add(t, &key));
    auto *second = static_cast<int32_t *>(hash_add(t, &key));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first[0], 1234);
    EXPECT_EQ(first[1], 0); // the rest of the record is zero-filled
    first[1] = 1;
    second[1] = 2;
    EXPECT_EQ(t->count, 2u);
    EXPECT_EQ(hash_find(t, &key), second);

    EXPECT_EQ(hash_delete(t, &key, nullptr), 0);
    EXPECT_EQ(t->count, 1u);
    EXPECT_EQ(hash_find(t, &key), first);
    EXPECT_EQ(hash_delete(t, &key, nullptr), 0);
    EXPECT_EQ(hash_find(t, &key), nullptr);
    EXPECT_EQ(hash_delete(t, &key, nullptr), -1);
    EXPECT_EQ(t->count, 0u);
    hash_free(t, nullptr);
}

TEST(UtilHash, ManyKeysInFewBucketsAndMiddleOfChainDeletion)
{
    // 2 buckets force long chains; deleting from the middle must keep links.
    hash_table_t *t = hash_create(4, 4, 2);
    ASSERT_NE(t, nullptr);
    for (int32_t k = 0; k < 50; k++)
        ASSERT_NE(hash_add(t, &k), nullptr);
    for (int32_t k = 10; k < 40; k += 3)
        EXPECT_EQ(hash_delete(t, &k, nullptr), 0);
    for (int32_t k = 0; k < 50; k++) {
        bool deleted = k >= 10 && k < 40 && (k - 10) % 3 == 0;
        void *r = hash_find(t, &k);
        if (deleted)
            EXPECT_EQ(r, nullptr) << k;
        else
            ASSERT_NE(r, nullptr) << k;
    }
    EXPECT_EQ(t->count, 40u);
    hash_free(t, nullptr);
}

struct named_t {
    char *name;
    int value;
};

static unsigned s_named_hash(const void *key, unsigned)
{
    return hash_string_pjw(static_cast<const char *>(key)) & 0xFFFF;
}

static int s_named_compare(const void *key, const void *record, unsigned)
{
    return std::strcmp(static_cast<const char *>(key), static_cast<const named_t *>(record)->name);
}

static int s_freed;
static void s_free_named(void *record)
{
    std::free(static_cast<named_t *>(record)->name);
    s_freed++;
}

TEST(UtilHash, KeySizeZeroWithCallerFunctionsAndFreeCallbacks)
{
    hash_table_t *t = hash_create(sizeof(named_t), 0, 128);
    ASSERT_NE(t, nullptr);
    hash_set_hash(t, s_named_hash);
    hash_set_compare(t, s_named_compare);
    const char *names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; i++) {
        auto *r = static_cast<named_t *>(hash_add(t, names[i]));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name, nullptr); // nothing copied
        EXPECT_EQ(r->value, 0);
        r->name = strdup(names[i]);
        r->value = i + 1;
    }
    auto *b = static_cast<named_t *>(hash_find(t, "beta"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(hash_find(t, "delta"), nullptr);

    s_freed = 0;
    EXPECT_EQ(hash_delete(t, "beta", s_free_named), 0);
    EXPECT_EQ(s_freed, 1);
    EXPECT_EQ(hash_find(t, "beta"), nullptr);
    hash_free(t, s_free_named);
    EXPECT_EQ(s_freed, 3);
}

TEST(UtilHash, ZeroBucketsIsRefused)
{
    EXPECT_EQ(hash_create(4, 4, 0), nullptr);
}

static std::vector<int> s_values(const list_t *l)
{
    std::vector<int> v;
    for (void *d = list_first(l); d != nullptr; d = list_next(d))
        v.push_back(*static_cast<int *>(d));
    return v;
}

static void s_push(list_t *l, int v, bool at_head = false)
{
    int *d = static_cast<int *>(at_head ? list_insert(l) : list_append(l));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d, 0);
    *d = v;
}

TEST(UtilList, AppendInsertPopAndDelete)
{
    list_t *l = list_create(sizeof(int));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(list_first(l), nullptr);
    EXPECT_EQ(list_last(l), nullptr);
    list_pop(l); // empty: nothing happens
    EXPECT_EQ(l->count, 0u);

    s_push(l, 1);
    list_pop(l); // only item: tail cleared too
    EXPECT_EQ(list_last(l), nullptr);
    s_push(l, 2);
    s_push(l, 3);
    s_push(l, 1, true);
    EXPECT_EQ(s_values(l), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*static_cast<int *>(list_last(l)), 3);
    EXPECT_EQ(l->count, 3u);

    // Deleting the tail keeps the tail pointer right for the next append.
    list_delete(l, list_last(l));
    EXPECT_EQ(*static_cast<int *>(list_last(l)), 2);
    s_push(l, 4);
    EXPECT_EQ(s_values(l), (std::vector<int>{1, 2, 4}));
    list_delete(l, list_first(l));
    EXPECT_EQ(s_values(l), (std::vector<int>{2, 4}));
    int stranger = 0;
    list_delete(l, &stranger); // not in the list: nothing happens
    EXPECT_EQ(l->count, 2u);
    list_delete(l, list_first(l));
    list_delete(l, list_first(l));
    EXPECT_EQ(l->count, 0u);
    EXPECT_EQ(list_last(l), nullptr);
    s_push(l, 9);
    EXPECT_EQ(s_values(l), (std::vector<int>{9}));
    list_free(l, nullptr);
}

static int s_int_match(const void *data, const void *key)
{
    return *static_cast<const int *>(data) == *static_cast<const int *>(key) ? 0 : 1;
}

static int s_cleared;
static void s_count_clear(void *) { s_cleared++; }

TEST(UtilList, FindClearAndFree)
{
    list_t *l = list_create(sizeof(int));
    for (int v : {5, 6, 7, 6})
        s_push(l, v);
    int key = 6;
    int *found = static_cast<int *>(list_find(l, &key, s_int_match));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, list_next(list_first(l)));
    key = 8;
    EXPECT_EQ(list_find(l, &key, s_int_match), nullptr);
    s_cleared = 0;
    list_clear(l, s_count_clear);
    EXPECT_EQ(s_cleared, 4);
    EXPECT_EQ(l->count, 0u);
    EXPECT_EQ(list_first(l), nullptr);
    s_push(l, 1);
    list_free(l, s_count_clear);
    EXPECT_EQ(s_cleared, 5);
    list_free(nullptr, nullptr);
}

TEST(UtilList, MoveSymToEnd)
{
    int syms[3];
    struct entry_t {
        const void *sym;
        int tag;
    };
    auto order = [](const list_t *l) {
        std::vector<int> v;
        for (void *d = list_first(l); d != nullptr; d = list_next(d))
            v.push_back(static_cast<entry_t *>(d)->tag);
        return v;
    };
    list_t *l = list_create(sizeof(entry_t));
    for (int i = 0; i < 3; i++) {
        auto *e = static_cast<entry_t *>(list_append(l));
        e->sym = &syms[i];
        e->tag = i;
    }
    move_sym_to_end(l, &syms[0]); // head of three
    EXPECT_EQ(order(l), (std::vector<int>{1, 2, 0}));
    move_sym_to_end(l, &syms[2]); // middle
    EXPECT_EQ(order(l), (std::vector<int>{1, 0, 2}));
    move_sym_to_end(l, &syms[2]); // already last
    EXPECT_EQ(order(l), (std::vector<int>{1, 0, 2}));
    int other;
    move_sym_to_end(l, &other); // not held
    EXPECT_EQ(order(l), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(l->count, 3u);
    // The tail is right after the moves: an append lands last.
    auto *e = static_cast<entry_t *>(list_append(l));
    e->tag = 3;
    EXPECT_EQ(order(l), (std::vector<int>{1, 0, 2, 3}));
    list_free(l, nullptr);

    list_t *one = list_create(sizeof(entry_t));
    static_cast<entry_t *>(list_append(one))->sym = &syms[0];
    move_sym_to_end(one, &syms[0]);
    EXPECT_EQ(one->count, 1u);
    EXPECT_EQ(list_first(one), list_last(one));
    list_free(one, nullptr);
}

TEST(UtilListDeathTest, MoveSymToEndRefusesNulls)
{
    list_t *l = list_create(sizeof(void *));
    int sym;
    EXPECT_DEATH(move_sym_to_end(nullptr, &sym), "Internal compiler error");
    EXPECT_DEATH(move_sym_to_end(l, nullptr), "Internal compiler error");
    list_free(l, nullptr);
}

TEST(UtilString, StrcatdynGrowsAtTheBoundary)
{
    char *s = strcatdyn(nullptr, "");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    std::free(s);

    // 510 + 1 fits the first 512-byte block, 511 + 1 does not; either way
    // the text must come out whole and further appends must keep working.
    for (size_t start : {510u, 511u, 512u, 1023u}) {
        std::string expect(start, 'a');
        char *t = strcatdyn(nullptr, expect.c_str());
        t = strcatdyn(t, "b");
        expect += "b";
        EXPECT_EQ(std::string(t), expect) << start;
        std::string chunk(700, 'c');
        t = strcatdyn(t, chunk.c_str());
        expect += chunk;
        EXPECT_EQ(std::string(t), expect) << start;
        std::free(t);
    }

    char *u = nullptr;
    std::string expect;
    for (int i = 0; i < 300; i++) {
        u = strcatdyn(u, "--suppress-message=1200 ");
        expect += "--suppress-message=1200 ";
    }
    EXPECT_EQ(std::string(u), expect);
    std::free(u);
}

// A relative name is answered from the directory of the run that asks:
// the kept answer lives with the run's record.
TEST(DiagFullPath, KeptAnswerLivesWithTheRecord)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    {
        diag_t d;
        EXPECT_EQ(diag_fullpath(d, "a.c"), std::string(here) + "/a.c");
        EXPECT_EQ(diag_fullpath(d, nullptr), std::string(here) + "/");
    }
    ASSERT_EQ(chdir("/"), 0);
    diag_t d;
    EXPECT_EQ(diag_fullpath(d, "a.c"), "/a.c");
    EXPECT_EQ(diag_fullpath(d, "/x/./y/../a.c"), "/x/a.c");
    ASSERT_EQ(chdir(here), 0);
}

// Records from a pool are distinct across slab boundaries and zero-filled,
// a reused one too.
TEST(UtilPool, RecordsAreDistinctAndZeroFilled)
{
    struct record_t {
        void *p;
        int32_t values[5];
    };
    util_pool_t pool = {sizeof(record_t), 3, nullptr, 0, nullptr};
    std::vector<record_t *> made;
    for (int i = 0; i < 8; i++) {
        auto *r = static_cast<record_t *>(util_pool_alloc(&pool));
        for (record_t *o : made)
            EXPECT_NE(o, r);
        EXPECT_EQ(r->p, nullptr);
        EXPECT_EQ(r->values[4], 0);
        r->p = r;
        r->values[4] = i + 1;
        made.push_back(r);
    }
    util_pool_free(&pool, made[4]);
    util_pool_free(&pool, nullptr);
    auto *again = static_cast<record_t *>(util_pool_alloc(&pool));
    EXPECT_EQ(again->p, nullptr);
    EXPECT_EQ(again->values[4], 0);
    for (size_t i = 0; i < made.size(); i++) {
        if (i != 4) {
            EXPECT_EQ(made[i]->values[4], static_cast<int32_t>(i + 1));
        }
    }
    util_pool_free(&pool, again);
    for (size_t i = 0; i < made.size(); i++)
        if (i != 4)
            util_pool_free(&pool, made[i]);
    // The slabs themselves stay, as the compiler's do.
}

// Blocks of a group, of sizes within a chunk and beyond, over many chunks:
// each is zero-filled, aligned for a pointer and keeps its bytes while
// others come and go. Freeing half of them must not hand back a chunk that
// still holds a block: the blocks and heap allocations made next would then
// overwrite the survivors.
TEST(UtilGroup, BlocksKeepTheirBytesWhileOthersComeAndGo)
{
    const size_t sizes[] = {1, 7, 8, 24, 176, 4000, 70000};
    struct block_t {
        unsigned char *at;
        size_t size;
        unsigned char fill;
    };
    util_group_t group{};
    std::vector<block_t> live;
    auto make = [&](size_t i) {
        size_t size = sizes[i % (sizeof sizes / sizeof sizes[0])];
        auto *at = static_cast<unsigned char *>(util_group_alloc(&group, size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % alignof(void *), 0u) << size;
        for (size_t k = 0; k < size; k++)
            ASSERT_EQ(at[k], 0) << "block " << i << " of " << size << " bytes, byte " << k;
        unsigned char fill = static_cast<unsigned char>(i * 37 + 1);
        std::memset(at, fill, size);
        live.push_back({at, size, fill});
    };
    auto intact = [&]() {
        for (const block_t &b : live)
            for (size_t k = 0; k < b.size; k++)
                ASSERT_EQ(b.at[k], b.fill) << b.size << " bytes, byte " << k;
    };
    for (size_t i = 0; i < 700; i++)
        make(i);
    std::vector<block_t> kept;
    for (size_t i = 0; i < live.size(); i++) {
        if (i % 2 == 0)
            util_group_free(live[i].at);
        else
            kept.push_back(live[i]);
    }
    live = kept;
    util_group_free(nullptr);
    std::vector<void *> heap;
    for (size_t i = 700; i < 1400; i++) {
        make(i);
        heap.push_back(std::calloc(1, sizes[i % (sizeof sizes / sizeof sizes[0])]));
        std::memset(heap.back(), 0xA5, 1);
    }
    intact();
    for (void *p : heap)
        std::free(p);
    for (const block_t &b : live)
        util_group_free(b.at);
}

#if defined(__SANITIZE_ADDRESS__)
#define UTIL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UTIL_TEST_SANITIZED 1
#endif
#endif
#if !defined(UTIL_TEST_SANITIZED)
// Once every block it cut is freed, the chunk a group cuts from serves its
// next blocks from its start (a sanitized build has no chunks).
TEST(UtilGroup, ChunkInUseStartsOverWhenItsBlocksAreFreed)
{
    util_group_t group{};
    void *first = util_group_alloc(&group, 24);
    void *second = util_group_alloc(&group, 40);
    util_group_free(second);
    util_group_free(first);
    void *again = util_group_alloc(&group, 16);
    EXPECT_EQ(again, first);
    util_group_free(again);
}
#endif

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef UTIL_TEST_SANITIZED
