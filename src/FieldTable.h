// Field tables: a record of a file format described once, as the table of
// its fields (name, offset, width in bytes), from which writing and reading
// both follow. A field's put stores its member into the record's byte image
// at the field's offset and its take reads it back; numbers go byte by byte
// in the byte order the format gives, so no host structure is ever copied
// to or from a file. The COFF records (CoffFile.cpp) and the COD records
// (cod/CodRecords.cpp) are described this way.
#ifndef KV_FIELDTABLE_H
#define KV_FIELDTABLE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fieldtable {

template <class R> struct Field {
    const char *name;
    size_t offset;
    size_t width;
    void (*put)(const R &, uint8_t *at);
    void (*take)(R &, const uint8_t *at);
};

inline uint32_t getLE(const uint8_t *at, size_t width)
{
    uint32_t v = 0;
    for (size_t k = width; k-- > 0;)
        v = (v << 8) | at[k];
    return v;
}

inline void putLE(uint8_t *at, size_t width, uint32_t v)
{
    for (size_t k = 0; k < width; ++k)
        at[k] = static_cast<uint8_t>(v >> (8 * k));
}

inline uint32_t getBE(const uint8_t *at, size_t width)
{
    uint32_t v = 0;
    for (size_t k = 0; k < width; ++k)
        v = (v << 8) | at[k];
    return v;
}

inline void putBE(uint8_t *at, size_t width, uint32_t v)
{
    for (size_t k = 0; k < width; ++k)
        at[width - 1 - k] = static_cast<uint8_t>(v >> (8 * k));
}

// The width of a numeric field, checked when the table is built.
template <size_t W> constexpr size_t numberWidth()
{
    static_assert(W >= 1 && W <= 4, "a numeric field takes 1 to 4 bytes");
    return W;
}

template <class R, size_t N> void write(const Field<R> (&fields)[N], const R &r, uint8_t *out)
{
    for (const Field<R> &f : fields)
        f.put(r, out + f.offset);
}

template <class R, size_t N> void read(const Field<R> (&fields)[N], const uint8_t *in, R &r)
{
    for (const Field<R> &f : fields)
        f.take(r, in + f.offset);
}

// True when the fields lie in order within `size` bytes without overlap;
// with `tile`, when they also cover every byte.
template <class R, size_t N> constexpr bool laidOut(const Field<R> (&fields)[N], size_t size, bool tile)
{
    size_t end = 0;
    for (const Field<R> &f : fields) {
        if (f.offset < end || (tile && f.offset != end) || f.width == 0)
            return false;
        end = f.offset + f.width;
    }
    return end <= size && (!tile || end == size);
}

} // namespace fieldtable

// A numeric field of `width` bytes in byte order LE or BE: the member's
// bits, signed members through their unsigned counterpart.
#define KV_NUMBER_FIELD(R, member, offset, width, order)                                           \
    fieldtable::Field<R>                                                                           \
    {                                                                                              \
        #member, offset, fieldtable::numberWidth<width>(),                                         \
            [](const R &r, uint8_t *at) {                                                          \
                using T = std::decay_t<decltype(r.member)>;                                        \
                fieldtable::put##order(                                                            \
                    at, width, static_cast<uint32_t>(static_cast<std::make_unsigned_t<T>>(r.member))); \
            },                                                                                     \
            [](R &r, const uint8_t *at) {                                                          \
                using T = std::decay_t<decltype(r.member)>;                                        \
                r.member =                                                                         \
                    static_cast<T>(static_cast<std::make_unsigned_t<T>>(fieldtable::get##order(at, width))); \
            }                                                                                      \
    }

// A character field: the member, an array of exactly `width` characters,
// byte for byte.
#define KV_CHARS_FIELD(R, member, offset, width)                                                   \
    fieldtable::Field<R>                                                                           \
    {                                                                                              \
        #member, offset, width,                                                                    \
            [](const R &r, uint8_t *at) {                                                          \
                static_assert(sizeof r.member == width, #member " is not " #width " characters");  \
                std::memcpy(at, r.member, width);                                                  \
            },                                                                                     \
            [](R &r, const uint8_t *at) { std::memcpy(r.member, at, width); }                      \
    }

// A field of `count` numbers of `width` bytes each, one after another: the
// member, an array of exactly `count` numbers.
#define KV_NUMBERS_FIELD(R, member, offset, count, width, order)                                   \
    fieldtable::Field<R>                                                                           \
    {                                                                                              \
        #member, offset, (count) * fieldtable::numberWidth<width>(),                               \
            [](const R &r, uint8_t *at) {                                                          \
                static_assert(sizeof r.member / sizeof r.member[0] == (count), #member " is not " #count " numbers"); \
                for (size_t k = 0; k < (count); ++k)                                               \
                    fieldtable::put##order(at + k * (width), width, static_cast<uint32_t>(r.member[k])); \
            },                                                                                     \
            [](R &r, const uint8_t *at) {                                                          \
                using T = std::decay_t<decltype(r.member[0])>;                                     \
                for (size_t k = 0; k < (count); ++k)                                               \
                    r.member[k] = static_cast<T>(fieldtable::get##order(at + k * (width), width)); \
            }                                                                                      \
    }

// The table `table` of record R, checked to lie within `size` bytes (and,
// with `tile`, to cover them all) when the program is built.
#define KV_FIELD_TABLE(R, table, size, tile, ...)                                                  \
    constexpr fieldtable::Field<R> table[] = {__VA_ARGS__};                                        \
    static_assert(fieldtable::laidOut(table, size, tile), #R " fields overlap or leave gaps")

#endif
