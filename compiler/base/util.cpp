#include "util.h"

#include "diag.h"
#include "platform.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

// Built with the address sanitizer (gcc names it one way, clang another),
// every pool record is an allocation of its own so that a use after free is
// still caught, and kept blocks are marked for the leak checker.
#if defined(__SANITIZE_ADDRESS__)
#define UTIL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UTIL_SANITIZED 1
#endif
#endif
#if defined(UTIL_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif
#if defined(__linux__) && defined(__GLIBC__) && !defined(UTIL_SANITIZED)
#define UTIL_HUGE_PAGES 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// ---------------------------------------------------------------- hash table

// A chain node: the next node, the pointer that points at this node (the
// bucket head or the previous node's next field), then the record. The
// header is padded so the record is aligned for any type.
struct alignas(alignof(std::max_align_t)) hash_node_t {
    hash_node_t *next;
    hash_node_t **link;
};

static void *s_node_record(hash_node_t *node)
{
    return reinterpret_cast<char *>(node) + sizeof(hash_node_t);
}

static hash_node_t *s_record_node(void *record)
{
    return reinterpret_cast<hash_node_t *>(static_cast<char *>(record) - sizeof(hash_node_t));
}

static int s_default_compare(const void *key, const void *record, unsigned key_size)
{
    return std::memcmp(key, record, key_size);
}

unsigned hashpjw(const void *bytes, unsigned length)
{
    const signed char *p = static_cast<const signed char *>(bytes);
    unsigned h = 0;
    for (unsigned i = 0; i < length; i++)
        h = (h * 4u + static_cast<unsigned>(static_cast<int>(p[i]))) & 0xFFFFu;
    return h;
}

unsigned hash_string_pjw(const char *s)
{
    return hashpjw(s, static_cast<unsigned>(std::strlen(s)));
}

hash_table_t *hash_create(unsigned record_size, unsigned key_size, unsigned bucket_count)
{
    if (bucket_count == 0)
        return nullptr;
    // The bucket array comes with the first record: most scope tables of a
    // compilation (one per block) stay empty.
    hash_table_t *table = static_cast<hash_table_t *>(std::calloc(1, sizeof(hash_table_t)));
    if (table == nullptr)
        return nullptr;
    table->record_size = record_size;
    table->key_size = key_size;
    table->bucket_count = bucket_count;
    table->compare = s_default_compare;
    table->hash = hashpjw;
    return table;
}

void hash_set_compare(hash_table_t *table, hash_compare_fn fn)
{
    table->compare = fn;
}

void hash_set_hash(hash_table_t *table, hash_hash_fn fn)
{
    table->hash = fn;
}

static hash_node_t **s_bucket(hash_table_t *table, const void *key)
{
    return &table->buckets[table->hash(key, table->key_size) % table->bucket_count];
}

void *hash_add(hash_table_t *table, const void *key)
{
    if (table->buckets == nullptr) {
        table->buckets = static_cast<hash_node_t **>(std::calloc(table->bucket_count, sizeof(hash_node_t *)));
        if (table->buckets == nullptr)
            return nullptr;
    }
    // The record must at least hold the key.
    size_t record_size = table->record_size > table->key_size ? table->record_size : table->key_size;
    hash_node_t *node = static_cast<hash_node_t *>(std::calloc(1, sizeof(hash_node_t) + record_size));
    if (node == nullptr)
        return nullptr;
    void *record = s_node_record(node);
    if (table->key_size != 0)
        std::memcpy(record, key, table->key_size);
    hash_node_t **head = s_bucket(table, key);
    node->next = *head;
    node->link = head;
    if (node->next != nullptr)
        node->next->link = &node->next;
    *head = node;
    table->count++;
    return record;
}

void *hash_find(hash_table_t *table, const void *key)
{
    if (table->buckets == nullptr)
        return nullptr;
    for (hash_node_t *node = *s_bucket(table, key); node != nullptr; node = node->next) {
        void *record = s_node_record(node);
        if (table->compare(key, record, table->key_size) == 0)
            return record;
    }
    return nullptr;
}

void hash_deletedirect(void *record)
{
    hash_node_t *node = s_record_node(record);
    *node->link = node->next;
    if (node->next != nullptr)
        node->next->link = node->link;
    node->next = nullptr;
    node->link = nullptr;
}

int hash_delete(hash_table_t *table, const void *key, util_free_fn free_fn)
{
    void *record = hash_find(table, key);
    if (record == nullptr)
        return -1;
    if (free_fn != nullptr)
        free_fn(record);
    hash_deletedirect(record);
    std::free(s_record_node(record));
    table->count--;
    return 0;
}

void hash_free(hash_table_t *table, util_free_fn free_fn)
{
    if (table == nullptr)
        return;
    for (unsigned b = 0; table->buckets != nullptr && b < table->bucket_count; b++) {
        hash_node_t *node = table->buckets[b];
        while (node != nullptr) {
            hash_node_t *next = node->next;
            if (free_fn != nullptr)
                free_fn(s_node_record(node));
            std::free(node);
            node = next;
        }
    }
    std::free(table->buckets);
    std::free(table);
}

// ---------------------------------------------------------------------- list

struct alignas(alignof(std::max_align_t)) list_item_t {
    list_item_t *next;
};

static void *s_item_data(list_item_t *item)
{
    return reinterpret_cast<char *>(item) + sizeof(list_item_t);
}

static list_item_t *s_data_item(const void *data)
{
    return reinterpret_cast<list_item_t *>(const_cast<char *>(static_cast<const char *>(data)) -
                                           sizeof(list_item_t));
}

list_t *list_create(unsigned item_size)
{
    list_t *list = static_cast<list_t *>(std::calloc(1, sizeof(list_t)));
    if (list != nullptr)
        list->item_size = item_size;
    return list;
}

static list_item_t *s_new_item(const list_t *list)
{
    return static_cast<list_item_t *>(std::calloc(1, sizeof(list_item_t) + list->item_size));
}

void *list_append(list_t *list)
{
    list_item_t *item = s_new_item(list);
    if (item == nullptr)
        return nullptr;
    if (list->tail != nullptr)
        list->tail->next = item;
    else
        list->head = item;
    list->tail = item;
    list->count++;
    return s_item_data(item);
}

void *list_insert(list_t *list)
{
    list_item_t *item = s_new_item(list);
    if (item == nullptr)
        return nullptr;
    item->next = list->head;
    list->head = item;
    if (list->tail == nullptr)
        list->tail = item;
    list->count++;
    return s_item_data(item);
}

void *list_first(const list_t *list)
{
    return list->head != nullptr ? s_item_data(list->head) : nullptr;
}

void *list_last(const list_t *list)
{
    return list->tail != nullptr ? s_item_data(list->tail) : nullptr;
}

void *list_next(const void *data)
{
    list_item_t *next = s_data_item(data)->next;
    return next != nullptr ? s_item_data(next) : nullptr;
}

void *list_find(const list_t *list, const void *key, list_match_fn match)
{
    for (list_item_t *item = list->head; item != nullptr; item = item->next) {
        void *data = s_item_data(item);
        if (match(data, key) == 0)
            return data;
    }
    return nullptr;
}

void list_pop(list_t *list)
{
    list_item_t *item = list->head;
    if (item == nullptr)
        return;
    list->head = item->next;
    if (list->head == nullptr)
        list->tail = nullptr;
    list->count--;
    std::free(item);
}

// Unlinks `item` whose predecessor is `prev` (null for the head).
static void s_unlink(list_t *list, list_item_t *prev, list_item_t *item)
{
    if (prev != nullptr)
        prev->next = item->next;
    else
        list->head = item->next;
    if (list->tail == item)
        list->tail = prev;
    item->next = nullptr;
    list->count--;
}

void list_delete(list_t *list, void *data)
{
    list_item_t *prev = nullptr;
    for (list_item_t *item = list->head; item != nullptr; prev = item, item = item->next) {
        if (s_item_data(item) == data) {
            s_unlink(list, prev, item);
            std::free(item);
            return;
        }
    }
}

void list_clear(list_t *list, util_free_fn free_fn)
{
    list_item_t *item = list->head;
    while (item != nullptr) {
        list_item_t *next = item->next;
        if (free_fn != nullptr)
            free_fn(s_item_data(item));
        std::free(item);
        item = next;
    }
    list->head = nullptr;
    list->tail = nullptr;
    list->count = 0;
}

void list_free(list_t *list, util_free_fn free_fn)
{
    if (list == nullptr)
        return;
    list_clear(list, free_fn);
    std::free(list);
}

void move_sym_to_end(list_t *list, const void *sym)
{
    KV_ASSERT(list != nullptr);
    KV_ASSERT(sym != nullptr);
    if (list->item_size < sizeof(void *))
        return;
    list_item_t *prev = nullptr;
    for (list_item_t *item = list->head; item != nullptr; prev = item, item = item->next) {
        const void *held = nullptr;
        std::memcpy(&held, s_item_data(item), sizeof held);
        if (held != sym)
            continue;
        if (item == list->tail)
            return;
        s_unlink(list, prev, item);
        list->tail->next = item;
        list->tail = item;
        list->count++;
        return;
    }
}

// -------------------------------------------------------------------- string

char *strcatdyn(char *s, const char *text)
{
    size_t len = 0;
    if (s == nullptr) {
        s = static_cast<char *>(std::malloc(512));
        KV_ASSERT(s != nullptr);
        s[0] = '\0';
    } else {
        len = std::strlen(s);
    }
    size_t tlen = std::strlen(text);
    size_t capacity = (len / 512 + 1) * 512;
    if (len + tlen + 1 > capacity) {
        while (len + tlen + 1 > capacity)
            capacity += 512;
        char *grown = static_cast<char *>(std::realloc(s, capacity));
        KV_ASSERT(grown != nullptr);
        s = grown;
    }
    std::memcpy(s + len, text, tlen + 1);
    return s;
}

void *util_kept(void *block)
{
#if defined(UTIL_SANITIZED)
    if (block != nullptr)
        __lsan_ignore_object(block);
#endif
    return block;
}

void *util_kept_alloc(size_t size)
{
    void *block = std::calloc(1, size);
    if (block == nullptr)
        diag_out_of_memory();
    return util_kept(block);
}

void util_heap_on_huge_pages()
{
#if defined(UTIL_HUGE_PAGES)
    // The heap is reserved in one step of this size (address space only:
    // a page takes memory when it is first written) and advised as a whole.
    const size_t reserve = size_t{256} << 20;
    const uintptr_t huge = uintptr_t{2} << 20; // the page size of the advice
    // Blocks of any size come from the heap, which grows by the reserve
    // and is not trimmed.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_TOP_PAD, static_cast<int>(reserve));
    void *start = sbrk(0);
    // A block that outgrows the heap's top makes the heap grow now (kept in
    // a volatile so that the pair is not optimised away).
    void *volatile grow = std::malloc(huge);
    std::free(grow);
    void *end = sbrk(0);
    if (start == reinterpret_cast<void *>(-1) || end == reinterpret_cast<void *>(-1))
        return;
    uintptr_t lo = (reinterpret_cast<uintptr_t>(start) + huge - 1) & ~(huge - 1);
    uintptr_t hi = reinterpret_cast<uintptr_t>(end) & ~(huge - 1);
    // Refused where huge pages are off: the heap keeps small pages.
    if (hi > lo)
        (void)madvise(reinterpret_cast<void *>(lo), hi - lo, MADV_HUGEPAGE);
#endif
}

void *util_pool_alloc(util_pool_t *pool)
{
#if defined(UTIL_SANITIZED)
    // Each record is an allocation of its own; like the slabs, it is kept.
    return util_kept_alloc(pool->size);
#else
    void *record = pool->free_list;
    if (record != nullptr) {
        std::memcpy(&pool->free_list, record, sizeof(void *));
    } else {
        if (pool->slab == nullptr || pool->used == pool->per_slab) {
            pool->slab = static_cast<char *>(std::malloc(pool->size * pool->per_slab));
            if (pool->slab == nullptr)
                diag_out_of_memory();
            pool->used = 0;
        }
        record = pool->slab + pool->size * pool->used++;
    }
    std::memset(record, 0, pool->size);
    return record;
#endif
}

void util_pool_free(util_pool_t *pool, void *record)
{
    if (record == nullptr)
        return;
#if defined(UTIL_SANITIZED)
    (void)pool;
    std::free(record);
#else
    std::memcpy(record, &pool->free_list, sizeof(void *));
    pool->free_list = record;
#endif
}

// A chunk's header; each block follows the chunk's address (a word), so
// that freeing a block finds its chunk. The chunk goes when its last block
// does, unless its group still cuts from it: then the group starts it over.
struct util_group_chunk_t {
    util_group_t *group; // null once the group has moved on to another chunk
    size_t live;         // blocks not yet freed
};

#if !defined(UTIL_SANITIZED)
namespace {
// A chunk and the heap's own header make 64 KB.
constexpr size_t kGroupChunk = (size_t{64} << 10) - 2 * sizeof(size_t);
constexpr size_t kGroupWord = sizeof(void *);
constexpr size_t kGroupFirst = sizeof(util_group_chunk_t);

size_t s_group_round(size_t size)
{
    return (size + kGroupWord - 1) & ~(kGroupWord - 1);
}

util_group_chunk_t *s_group_chunk(size_t bytes, util_group_t *group)
{
    auto *chunk = static_cast<util_group_chunk_t *>(std::malloc(bytes));
    if (chunk == nullptr)
        diag_out_of_memory();
    chunk->group = group;
    chunk->live = 0;
    return chunk;
}

// The group moves on from its chunk, which goes now if it holds no block.
void s_group_leave(util_group_t *group)
{
    util_group_chunk_t *chunk = group->chunk;
    group->chunk = nullptr;
    if (chunk == nullptr)
        return;
    chunk->group = nullptr;
    if (chunk->live == 0)
        std::free(chunk);
}
} // namespace
#endif

void util_group_release(util_group_t *group)
{
#if defined(UTIL_SANITIZED)
    (void)group;
#else
    s_group_leave(group);
#endif
}

void *util_group_alloc(util_group_t *group, size_t size)
{
#if defined(UTIL_SANITIZED)
    (void)group;
    return util_kept_alloc(size);
#else
    const size_t need = kGroupWord + s_group_round(size);
    char *at;
    util_group_chunk_t *chunk;
    if (kGroupFirst + need > kGroupChunk) {
        // A block larger than a chunk has one to itself.
        chunk = s_group_chunk(kGroupFirst + need, nullptr);
        at = reinterpret_cast<char *>(chunk) + kGroupFirst;
    } else {
        if (group->chunk == nullptr || group->used + need > kGroupChunk) {
            s_group_leave(group);
            group->chunk = s_group_chunk(kGroupChunk, group);
            group->used = kGroupFirst;
        }
        chunk = group->chunk;
        at = reinterpret_cast<char *>(chunk) + group->used;
        group->used += need;
    }
    chunk->live++;
    std::memcpy(at, &chunk, sizeof chunk);
    std::memset(at + kGroupWord, 0, size);
    return at + kGroupWord;
#endif
}

void util_group_free(void *block)
{
    if (block == nullptr)
        return;
#if defined(UTIL_SANITIZED)
    std::free(block);
#else
    util_group_chunk_t *chunk;
    std::memcpy(&chunk, static_cast<char *>(block) - kGroupWord, sizeof chunk);
    KV_ASSERT(chunk->live > 0);
    if (--chunk->live != 0)
        return;
    if (chunk->group != nullptr)
        chunk->group->used = kGroupFirst;
    else
        std::free(chunk);
#endif
}
