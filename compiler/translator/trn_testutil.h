// A translation setting for tests of the translator and the initializers: an
// open module with the basic types made, helpers that make types, variables
// and structures, and a capture of the diagnostics posted.
#ifndef COMPILER_TRN_TESTUTIL_H
#define COMPILER_TRN_TESTUTIL_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "diag.h"
#include "ll.h"
#include "sym.h"
#include "sym_testutil.h"
#include "trn_expr.h"
#include "trn_state.h"
#include "type.h"
#include "unit_testutil.h"

// Gives each test a running translator and short ways to build its input: types, declared names
// and expression trees. Rows of this struct go to aggregate, which turns them into a tagged type;
// variable then declares a name of some type, and id, rv and cnst build trees that refer to it.
// Standard output is captured from SetUp to TearDown, and diagnostics and posted read that capture
// while new_errors compares the error count with the one noted at the start. The type helpers link
// the records they are handed instead of copying them, so a record that will be altered should be
// the test's own.
struct member_def_t {
    const char *name;
    type_t *type;
    int bit_offset; // bit-fields: position, else -1
    int bit_size;
};

// Between SetUp and TearDown one capture is open, and capturing_ says so. Code that ends the
// capture has to start another or clear the flag, because googletest permits one stdout capturer
// at a time.
class TrnTest : public SymModuleTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        trnInitialize(u);
        // These are the translator's own type records, not copies. A test that wants other marks
        // on one of them should take a copy through basic.
        const trn_basic_types_t &T = u.trn->types;
        long_double_type = T.long_double_type;
        double_type = T.double_type;
        float_type = T.float_type;
        long_int_type = T.long_int_type;
        short_long_int_type = T.short_long_int_type;
        short_int_type = T.short_int_type;
        int_type = T.int_type;
        char_type = T.char_type;
        unsigned_char_type = T.unsigned_char_type;
        void_type = T.void_type;
        default_function_type = T.default_function_type;
        void_function_type = T.void_function_type;
        saved_level_ = u.diag.level;
        u.diag.level = 3; // messages too
        // The counts are noted after initialization, so new_errors reports what the test itself
        // caused.
        errors_ = get_error_count(u.diag);
        warnings_ = get_warning_count(u.diag);
        testing::internal::CaptureStdout();
        capturing_ = true;
    }

    void TearDown() override
    {
        // A capture left open would make the next test's CaptureStdout abort the run.
        if (capturing_)
            text_ += testing::internal::GetCapturedStdout();
        capturing_ = false;
        u.diag.level = saved_level_;
        SymModuleTest::TearDown();
    }

    // Everything posted since SetUp or the last call.
    std::string diagnostics()
    {
        // Ending the capture is the way to read it, so the text is moved to text_ and a new
        // capture starts at once. text_ is not cleared, so repeated calls return the whole text
        // since SetUp and a message can be looked for more than once.
        if (capturing_) {
            text_ += testing::internal::GetCapturedStdout();
            capturing_ = false;
        }
        testing::internal::CaptureStdout();
        capturing_ = true;
        return text_;
    }

    bool posted(int number, long line = 0)
    {
        std::string all = diagnostics();
        std::string tag = " [" + std::to_string(number) + "] ";
        std::string where = ":" + std::to_string(line) + ":";
        for (size_t at = all.find(tag); at != std::string::npos; at = all.find(tag, at + 1)) {
            // No newline before the tag means it stands on the first output line, which starts at
            // 0.
            size_t start = all.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            if (line == 0 || all.substr(start, at - start).find(where) != std::string::npos)
                return true;
        }
        return false;
    }

    unsigned new_errors() { return get_error_count(u.diag) - errors_; }

    // Works on a copy, so the marks set here do not reach the shared basic type.
    type_t *basic(const type_t *t, int location = RAM_LOC, int range = FAR_RANGE)
    {
        type_t *c = type_copy(u, t);
        c->location = location;
        c->range = range;
        return c;
    }

    // The location and range are those of the pointer itself; the target keeps the marks it came
    // with.
    type_t *pointer_to(type_t *to, int location = RAM_LOC, int range = FAR_RANGE)
    {
        type_t *p = type_create(u);
        p->type = POINTER_TYPE;
        p->location = location;
        p->range = range;
        p->next = to;
        return p;
    }

    // An array lies where its elements lie, the same rule trnResolveType applies.
    type_t *array_of(type_t *elem, int count)
    {
        type_t *a = type_create(u);
        a->type = ARRAY_TYPE;
        a->location = elem->location;
        a->range = elem->range;
        a->data.array.count = count;
        a->next = elem;
        return a;
    }

    // A struct or union laid out in declaration order without padding.
    type_t *aggregate(int kind, std::initializer_list<member_def_t> members)
    {
        // The counter outlives a single test, so tag names differ throughout the process: __t0,
        // __t1 and so on.
        static int count = 0;
        std::string name = "__t" + std::to_string(count++);
        tag_t *tag = sym_declare_tag(u, name.c_str(), kind);
        tagdef_t *def = static_cast<tagdef_t *>(calloc(1, sizeof(tagdef_t)));
        def->type = kind;
        // Points at the link to fill next, which keeps the members in the order given.
        member_t **link = &def->members;
        int32_t offset = 0;
        for (const member_def_t &s : members) {
            member_t *m = static_cast<member_t *>(calloc(1, sizeof(member_t)));
            m->name = s.name != nullptr ? strdup(s.name) : nullptr;
            m->type = s.type;
            m->offset = kind == UNION_TAG ? 0 : offset;
            if (s.bit_offset >= 0) {
                m->is_bitfield = 1;
                m->bit_offset = s.bit_offset;
                m->bit_size = s.bit_size;
                // The marks go into the type passed in, so a bit-field row needs a type of its
                // own, such as basic(char_type).
                m->type->data.basic.is_bitfield = 1;
                m->type->data.basic.bit_offset = s.bit_offset;
                m->type->data.basic.bit_size = s.bit_size;
                // Fields share a byte until one ends at bit 8: (0, 3) and (3, 5) both get the same
                // offset, then the next member moves on by one. The last field of a byte must
                // reach bit 8 for that byte to be counted.
                if (s.bit_offset + s.bit_size == 8)
                    offset += 1;
            } else {
                int32_t size = ll_sizeof_type(u, s.type);
                if (kind == UNION_TAG) {
                    if (def->data.su.first_member_type == nullptr)
                        def->data.su.first_member_type = s.type;
                    def->size = size > def->size ? size : def->size;
                } else {
                    offset += size;
                }
            }
            *link = m;
            link = &m->next;
        }
        if (kind == STRUCT_TAG)
            def->size = offset;
        // The tag is incomplete until this assignment.
        tag->type = def;
        type_t *t = type_create(u);
        t->type = SUE_TYPE;
        t->location = RAM_LOC;
        t->range = FAR_RANGE;
        t->data.sue.tag = tag;
        return t;
    }

    // A variable declared in the current scope.
    symbol_t *variable(const char *name, type_t *type, int sclass = SC_STATIC)
    {
        // SC_AUTO gets no linkage; other classes are declared with internal linkage.
        symbol_t *s = sym_create_symbol(u, name, type, sclass == SC_AUTO ? NO_LINKAGE : INTERNAL_LINKAGE, sclass);
        sym_declare_symbol(u, s, 0, 1, "main.c");
        return s;
    }

    pcodell_t *id(const char *name) { return trnIdent(u, name, 0, 1, "main.c"); }
    pcodell_t *rv(const char *name) { return trnLvalueToRvalue(u, id(name), 1, "main.c"); }
    pcodell_t *cnst(int32_t code, uint32_t value) { return trnConstant(u, code, value, 1, "main.c"); }

    // The fixture's unit, and its basic types.
    unit_t &u = u_;
    type_t *long_double_type = nullptr, *double_type = nullptr, *float_type = nullptr;
    type_t *long_int_type = nullptr, *short_long_int_type = nullptr, *short_int_type = nullptr,
           *int_type = nullptr;
    type_t *char_type = nullptr, *unsigned_char_type = nullptr, *void_type = nullptr;
    type_t *default_function_type = nullptr, *void_function_type = nullptr;

    int saved_level_ = 2;
    unsigned errors_ = 0;
    unsigned warnings_ = 0;
    bool capturing_ = false;
    std::string text_;
};

#endif
