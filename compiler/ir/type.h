// Type records of the compiler: basic types, struct/union/enum types,
// pointers, arrays and functions, chained through `next`; their byte sizes on
// the target, the compatibility test and the lookup of structure members.
// Records are allocated zero-filled from the compilation's pool and shared
// by reference; only type_free releases them.
#ifndef COMPILER_TYPE_H
#define COMPILER_TYPE_H

#include <cstdint>

#include "const.h"

struct tag_t;
struct symbol_t;
struct list_t;
struct type_t;
struct unit_t;

// Kinds (type_t::type).
enum {
    BASIC_TYPE = 0,
    SUE_TYPE = 1, // struct, union or enum
    POINTER_TYPE = 2,
    ARRAY_TYPE = 3,
    FUNCTION_TYPE = 4
};

// Memory an object lives in (type_t::location).
enum { NO_LOC = 0, RAM_LOC = 100, ROM_LOC = 101 };

// Address range (type_t::range): data memory near is the access bank,
// program memory near is a 16-bit address; far is banked data or a 24-bit
// program address.
enum { NO_RANGE = 0, FAR_RANGE = 100, NEAR_RANGE = 101 };

// Bases of basic types (data.basic.base).
enum { BT_VOID = 1, BT_CHAR = 2, BT_INT = 3, BT_FLOAT = 4, BT_DOUBLE = 5 };

// Kinds of tag definitions (tagdef_t::type).
enum { STRUCT_TAG = 0, UNION_TAG = 1, ENUM_TAG = 2 };

// One parameter of a function type's parameter list.
struct param_t {
    type_t *type;
    int32_t sclass;   // storage class, as in symbol_t
    symbol_t *alias;  // spare word: the alias symbol of a statically stored parameter
    param_t *next;
};

// One member of a structure or union definition.
struct member_t {
    char *name;          // null for an anonymous member
    type_t *type;
    int32_t offset;      // byte offset in the structure
    int32_t is_bitfield;
    int32_t bit_offset;  // position of the lowest bit in its byte
    int32_t bit_size;    // width in bits
    member_t *next;
};

// The definition of a struct, union or enum tag (tag_t::type).
struct tagdef_t {
    int32_t type; // STRUCT_TAG, UNION_TAG or ENUM_TAG
    int32_t size; // bytes
    union {
        struct {
            type_t *parent;            // struct or union searched after this one, or null
            type_t *first_member_type; // unions: the type of the member declared first
        } su;
        struct {
            list_t *enumerators;       // the enumeration constants' symbols
            type_t *base_type;         // the underlying integer type
        } en;
    } data;
    member_t *members;
};

// 32 bytes: the kind, memory and range (small enumerations) take 16 bits
// each and the qualifiers the next two bytes, so that the 16-byte union and
// the next pointer follow at 8 and 24.
struct type_t {
    int16_t type;     // kind
    int16_t location; // NO_LOC, RAM_LOC, ROM_LOC
    int16_t range;    // NO_RANGE, FAR_RANGE, NEAR_RANGE
    // Qualifier bits: bit 0 const, bit 1 volatile.
    uint16_t is_const : 1;
    uint16_t is_volatile : 1;
    union {
        struct {
            int32_t base;           // BT_VOID ... BT_DOUBLE
            uint8_t is_signed : 1;
            uint8_t is_short : 1;
            uint8_t is_long : 1;    // short and long together: the 24-bit short long
            uint8_t is_bitfield;    // 0 or 1
            int32_t bit_offset;
            int32_t bit_size;
        } basic;
        struct {
            tag_t *tag;
        } sue;
        struct {
            int32_t count;          // element count; 0 when not given
        } array;
        struct {
            param_t *params;        // first parameter record
            uint8_t has_prototype : 1;
            uint8_t has_ellipsis : 1;
        } func;
    } data;
    type_t *next; // pointed-to, element or return type
};
static_assert(sizeof(type_t) == 32 || sizeof(void *) != 8, "type records of 32 bytes");

// A new zero-filled record (diagnostic 101 when memory runs out).
type_t *type_create(unit_t &u);
// A copy of the whole chain; tags, parameters and other referenced records
// are shared. Null gives null.
type_t *type_copy(unit_t &u, const type_t *type);
// Frees every record of the chain, nothing they refer to.
void type_free(unit_t &u, type_t *type);
// A new const pointer in far data memory to `type` itself (not a copy).
type_t *type_reference(unit_t &u, type_t *type);
// A function type's return type (the record itself, not a copy).
const type_t *type_function_return_type(const type_t *type);

// Basic char, int, float or double, or a pointer.
int is_type_scalar(const type_t *type);

// Byte size on the target. An incomplete structure takes none, once it has
// been reported.
int32_t ll_sizeof_type(unit_t &u, const type_t *type);
// The most bytes of any type: the family's largest address space. The
// translator keeps every array and structure within it, so sizes and the
// sums of a few of them stay far inside 32 bits.
uint32_t type_size_limit(unit_t &u);
// The bytes of data memory (RAM_LOC) or program memory (ROM_LOC) that one
// object, or the objects of one section, can take on the device compiled
// for: its on-chip memory, or the family's address space when no device
// was named or the device has no program memory on chip.
uint32_t type_memory_limit(unit_t &u, int32_t location);
// 2 when the software stack may span banks, else 1.
int32_t ll_get_frame_pointer_size(unit_t &u);

// 1 when the two types are compatible; strict also compares the outer
// records' location, range and qualifiers.
int are_types_compatible(const type_t *a, const type_t *b, int strict);

// The member of that name, searching anonymous struct/union members and the
// parent definition; null when there is none.
member_t *type_lookup_su_member(const tagdef_t *def, const char *name);

// A new basic type for a constant type code (no location or range).
type_t *ll_get_constant_type(unit_t &u, int32_t code);
// The same, one record per code shared by every caller of the compilation:
// never written.
type_t *type_constant(unit_t &u, int32_t code);

// Small predicates used by the tree builders.
int type_is_basic(const type_t *type, int base);
int type_is_integer(const type_t *type); // basic char or int
int type_is_signed(const type_t *type);  // basic with is_signed
int type_is_float(const type_t *type);   // basic float (base 4)
int type_is_pointer(const type_t *type);

#endif
