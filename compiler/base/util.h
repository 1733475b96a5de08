// Containers shared by the compiler proper and the preprocessor: a chained
// hash table of fixed-size records, a singly linked list of fixed-size items
// and a heap string that grows in 512-byte steps.
//
// Records and items are zero-filled, owned by their container and keep their
// address for their whole life. What a record points to is owned by whoever
// put it there and is released through the free function given when an entry
// or the container is destroyed.
#ifndef COMPILER_UTIL_H
#define COMPILER_UTIL_H

#include <cstddef>
#include <string>

// ---------------------------------------------------------------- hash table

// Returns 0 when `key` matches the stored `record`.
typedef int (*hash_compare_fn)(const void *key, const void *record, unsigned key_size);
// Returns a value of 0 to 65535.
typedef unsigned (*hash_hash_fn)(const void *key, unsigned key_size);
// Releases what a record (or list item) points to; the container frees the
// record itself.
typedef void (*util_free_fn)(void *record);

struct hash_node_t;

struct hash_table_t {
    unsigned count;          // records stored
    unsigned record_size;    // bytes allocated per record
    unsigned key_size;       // bytes copied from the key into a new record
    unsigned bucket_count;   // fixed at creation
    hash_compare_fn compare; // default: byte comparison of key_size bytes
    hash_hash_fn hash;       // default: hashpjw over key_size bytes
    hash_node_t **buckets;   // chain heads, allocated with the first record
};

// A new empty table with the default functions; null when memory is
// exhausted (or when bucket_count is 0).
hash_table_t *hash_create(unsigned record_size, unsigned key_size, unsigned bucket_count);
void hash_set_compare(hash_table_t *table, hash_compare_fn fn);
void hash_set_hash(hash_table_t *table, hash_hash_fn fn);

// A new zero-filled record whose first key_size bytes are copied from `key`,
// put at the head of the key's bucket. Equal keys are not looked for: the
// latest record of a key is found first. Null when memory is exhausted.
// With key_size 0 nothing is copied and the caller fills the record.
void *hash_add(hash_table_t *table, const void *key);

// The most recent record of the key's bucket that the comparison accepts,
// or null.
void *hash_find(hash_table_t *table, const void *key);

// Finds as hash_find; -1 when there is none. Otherwise calls `free_fn` (when
// given) with the record, unlinks and frees it, lowers the count and
// returns 0.
int hash_delete(hash_table_t *table, const void *key, util_free_fn free_fn);

// Unlinks the record from its chain without freeing it or changing the
// table's count.
void hash_deletedirect(void *record);

// Calls `free_fn` (when given) with every record, bucket by bucket, then
// frees every record and the table. A null table is accepted.
void hash_free(hash_table_t *table, util_free_fn free_fn);

// The default hash: h = h * 4 + byte (taken as signed), kept to 16 bits.
unsigned hashpjw(const void *bytes, unsigned length);
// The same over the bytes of a null-terminated string.
unsigned hash_string_pjw(const char *s);

// ---------------------------------------------------------------------- list

struct list_item_t;

struct list_t {
    unsigned count;     // items in the list
    unsigned item_size; // bytes of data per item
    list_item_t *head;
    list_item_t *tail;
};

// Returns 0 when the item's `data` matches `key`.
typedef int (*list_match_fn)(const void *data, const void *key);

// A new empty list, or null when memory is exhausted.
list_t *list_create(unsigned item_size);
// A new zero-filled item at the tail (append) or head (insert); returns its
// data address, or null with the list unchanged when memory is exhausted.
void *list_append(list_t *list);
void *list_insert(list_t *list);
// Data address of the head, tail or following item; null when there is none.
void *list_first(const list_t *list);
void *list_last(const list_t *list);
void *list_next(const void *data);
// The first item from the head for which `match(data, key)` returns 0.
void *list_find(const list_t *list, const void *key, list_match_fn match);
// Removes and frees the head item; nothing happens on an empty list.
void list_pop(list_t *list);
// Removes and frees the item holding `data`; nothing happens when it is not
// in the list.
void list_delete(list_t *list, void *data);
// Calls `free_fn` (when given) with every item's data from the head on and
// frees every item, leaving the list empty.
void list_clear(list_t *list, util_free_fn free_fn);
// list_clear, then frees the list. A null list is accepted.
void list_free(list_t *list, util_free_fn free_fn);
// Moves the item whose data begins with the pointer `sym` to the tail,
// keeping the order of the others. A null list or symbol is an internal
// error.
void move_sym_to_end(list_t *list, const void *sym);

// -------------------------------------------------------------------- string

// Appends `text` to the heap string `s` (null starts a new 512-byte empty
// string) and returns the string, which may have moved. The block's capacity
// is the smallest multiple of 512 above the string's length; it grows in
// 512-byte steps. Running out of memory is an internal error. Free the
// result with free().
char *strcatdyn(char *s, const char *text);


// Records of one size taken from slabs of many: a freed record serves the
// next new one, and the slabs are kept for the program's life. For records
// made by the hundred thousand that mostly live as long as the compilation:
// kept together, they leave the rest of the heap to blocks that come and go.
// Built with the address sanitizer, each record is an allocation of its own
// so that a use after free is still caught.
struct util_pool_t {
    size_t size;     // of a record, at least a pointer's
    size_t per_slab; // records per slab
    char *slab;      // the slab records are cut from
    size_t used;     // records cut from it
    void *free_list; // freed records, each holding the next
};
// A zero-filled record; running out of memory is diagnostic 101.
void *util_pool_alloc(util_pool_t *pool);
void util_pool_free(util_pool_t *pool, void *record);

// Blocks made together that mostly die together, such as the nodes of a
// function's trees: a group cuts its blocks one after the other from chunks
// of its own (64 KB), and a chunk goes back to the heap when the last of
// its blocks is freed. What a phase frees is then whole chunks, which the
// records made next reuse, rather than holes spread between records that
// live on. A block that is never freed keeps its chunk. Built with the
// address sanitizer, each block is an allocation of its own, kept like
// util_kept_alloc's.
struct util_group_chunk_t;
struct util_group_t {
    util_group_chunk_t *chunk; // the chunk blocks are cut from; null at first
    size_t used;               // bytes of it taken
};
// A zero-filled block of `size` bytes, aligned for pointers and 64-bit
// numbers; running out of memory is diagnostic 101.
void *util_group_alloc(util_group_t *group, size_t size);
// Frees a block of any group; null is accepted.
void util_group_free(void *block);
// The group lets go of its chunk, which goes now if it holds no block and
// otherwise when its last block is freed: for a group that goes itself
// (with the record that holds it) while blocks of its chunk live on.
void util_group_release(util_group_t *group);

// Blocks the compiler keeps until it exits: later passes share them, and they
// are never freed one by one (a whole tree of them may be). In a sanitized
// build the leak checker is told that such a block is no leak, so that it
// has nothing to look up at exit. util_kept marks a block and returns it;
// util_kept_alloc is a zero-filled kept block, running out of memory being
// diagnostic 101.
void *util_kept(void *block);
void *util_kept_alloc(size_t size);

// Backs the heap that follows with huge pages where the system offers them
// (Linux with transparent huge pages on request). A compilation fills tens
// of megabytes of fresh memory, and with 4 KB pages a third of its time went
// to the page faults of their first use. The heap then grows in large steps
// and keeps what is freed for the next blocks rather than returning it.
// Nothing changes in a sanitized build or where huge pages are not offered.
void util_heap_on_huge_pages();

#endif
