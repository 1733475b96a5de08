// Expected results whose shape several bench programs share: a result of
// every kind of programs/widths.h holding one of the kind's values, and
// the relations of a pair of values or of a value with a constant.
#pragma once

#include "BenchProgram_testutil.h"
#include "programs/widths.h"

#include <initializer_list>
#include <string>

namespace e2e {

// Which of a kind's values (programs/widths.h) a result holds.
enum class Held { Lo, Hi, Pat };

struct KindResult {
    const char *name;  // '%' stands for the kind's name (s8, u8, ...)
    Held value;
};

// Each of `results` for every kind of programs/widths.h, kind by kind.
inline void expectEveryKind(Expectations &e, std::initializer_list<KindResult> results)
{
    struct Row {
        const char *name;
        Kind kind;
        int64_t values[3];  // lowest, highest, byte pattern
    };
#define BENCH_KIND_ROW(n, K, lo, hi, pat) {#n, Kind::K, {lo, hi, pat}},
    static const Row rows[] = {BENCH_KINDS(BENCH_KIND_ROW)};
#undef BENCH_KIND_ROW
    for (const Row &row : rows)
        for (const KindResult &r : results) {
            std::string name = r.name;
            const size_t at = name.find('%');
            if (at == std::string::npos) {
                ADD_FAILURE() << "no '%' in " << name;
                return;
            }
            name.replace(at, 1, row.name);
            e.add(name, row.kind, row.values[static_cast<int>(r.value)]);
        }
}

// The relations the comparison programs compute, by their results' names.
struct Relation {
    const char *name;
    bool (*holds)(int64_t, int64_t);
};
inline const Relation (&relations())[6]
{
    static const Relation table[6] = {{"lt", [](int64_t a, int64_t b) { return a < b; }},
                                      {"le", [](int64_t a, int64_t b) { return a <= b; }},
                                      {"gt", [](int64_t a, int64_t b) { return a > b; }},
                                      {"ge", [](int64_t a, int64_t b) { return a >= b; }},
                                      {"eq", [](int64_t a, int64_t b) { return a == b; }},
                                      {"ne", [](int64_t a, int64_t b) { return a != b; }}};
    return table;
}

// a op b for each relation of a pair, a and b the values the operands hold
// in their kind: as a value (r_PLACES_REL_pair, 0 or 1) for each of
// `values`, as a condition choosing 0x11 or 0x22 (c_PLACES_REL_pair) for
// each of `conditions`.
inline void expectPairComparisons(Expectations &e, const std::string &pair, int64_t a, int64_t b,
                                  std::initializer_list<const char *> values,
                                  std::initializer_list<const char *> conditions)
{
    for (const Relation &rel : relations()) {
        const bool holds = rel.holds(a, b);
        for (const char *places : values)
            e.add(std::string("r_") + places + "_" + rel.name + "_" + pair, Kind::U8, holds);
        for (const char *places : conditions)
            e.add(std::string("c_") + places + "_" + rel.name + "_" + pair, Kind::U8, holds ? 0x11 : 0x22);
    }
}

// x op k (k_...) and k op x (j_...) for each relation, the value in a frame
// slot (L), the access bank (N) and banked RAM (B):
// k_WHERE_REL_constant_value. x and k are the values the operands hold in
// their kind.
inline void expectConstantComparisons(Expectations &e, const char *constant, const char *value, int64_t x,
                                      int64_t k)
{
    for (const Relation &rel : relations())
        for (const char *where : {"L", "N", "B"}) {
            const std::string tail = std::string(where) + "_" + rel.name + "_" + constant + "_" + value;
            e.add("k_" + tail, Kind::U8, rel.holds(x, k));
            e.add("j_" + tail, Kind::U8, rel.holds(k, x));
        }
}

} // namespace e2e
