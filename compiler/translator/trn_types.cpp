// Translator: type resolution, aggregate layout, enumerations and the
// constant expressions of declarations.
#include "trn_types.h"
#include "unit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "build_facts.h"
#include "diag.h"
#include "options.h"
#include "hl.h"
#include "ll.h"
#include "trn_driver.h"
#include "pcodell.h"
#include "sym.h"
#include "sym_env.h"
#include "strtab.h"
#include "trn_decl.h"
#include "trn_expr.h"
#include "trn_state.h"
#include "type.h"
#include "util.h"

// Turns the parser's lists of type words into chains of type records, and lays out the structures,
// unions and enumerations defined on the way. trnResolveType walks the words with a small state
// machine and links the records outermost first; it is entered again for parameters, members,
// casts and sizeof. Array sizes, bit-field widths and enumerator values go through
// s_constant_expression, whose result the caller reads and then frees. Tags and enumerators are
// declared in the unit's symbol tables as soon as they are met, so later parts of the same
// declaration can refer to them. An error is posted and replaced by something usable, such as int,
// char or the value 1, so that translation can go on.
static void *s_alloc(unit_t &u, size_t size)
{
    void *p = std::calloc(1, size);
    if (p == nullptr)
        post_error(u.diag, 101);
    return p;
}

// Null stays null, which is how unnamed members keep a null name. The copy comes from calloc and
// is released with std::free.
static char *s_strdup(unit_t &u, const char *text)
{
    if (text == nullptr)
        return nullptr;
    char *p = static_cast<char *>(s_alloc(u, std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

static int s_default_rom_range(unit_t &u)
{
    return get_default_rom_range(u) == NEAR_RANGE ? NEAR_RANGE : FAR_RANGE;
}

// The constant test comes first because the cnst fields mean something only in a constant node.
static bool s_is_integer_constant(const pcodell_t *p)
{
    return is_pcodell_constant(p) && p->data.expr.cnst.value.type != CT_FLOAT;
}

// An integer constant's value as its code reads it: an unsigned constant of
// 32 bits is no negative number.
static int64_t s_integer_value(const pcodell_t *p)
{
    // The result is 64 bits wide so that both readings fit. A CT_ULONG of 4294967295 stays
    // positive, passes the n <= 0 test in s_array_count and is judged there by the size limit.
    const constant_t &c = p->data.expr.cnst.value;
    if (c.type == CT_ULONG)
        return get_unsigned_constant_value(c.type, c.value.word);
    return get_signed_constant_value(c.type, c.value.word);
}

// ------------------------------------------------------- type resolution

namespace {

// The state of one walk over a word list. State 0 expects a type (at the start, after a pointer or
// an array), 1 is inside the words of a basic type, 2 follows a structure, union or enumeration,
// and 3 follows a function, where its return type is due.
struct resolver_t {
    type_t *head = nullptr;
    type_t *tail = nullptr;
    int state = 0;
    // Qualifiers seen but not yet given to a record. s_take_marks hands them over and clears them,
    // so they do not leak into the next record.
    bool is_const = false, is_volatile = false;
    int memory = NO_LOC, range = NO_RANGE;
    // One pair of flags is enough for the whole chain: once a basic type has begun, only more of
    // its words or qualifiers are accepted, so a chain holds at most one basic type from the
    // words.
    bool unsigned_written = false, sign_or_size = false;
    long line;
    const char *file;
};

} // namespace

// Gives the pending qualifiers to a record and resets them. With no memory named the record is in
// RAM, and with no range named it gets the default of its location, so the location has to be
// settled first.
static void s_take_marks(unit_t &u, resolver_t *r, type_t *t)
{
    t->is_const = r->is_const;
    t->is_volatile = r->is_volatile;
    t->location = r->memory != NO_LOC ? r->memory : RAM_LOC;
    if (r->range != NO_RANGE)
        t->range = r->range;
    else
        t->range = trnGetDefaultRange(u, t->location);
    r->is_const = r->is_volatile = false;
    r->memory = NO_LOC;
    r->range = NO_RANGE;
}

// Links a record at the tail. If the tail is a function, the memory and range words pending now
// were written between the function and its return type, and they belong to the function. Const
// and volatile stay pending for the new record.
static void s_append_record(unit_t &u, resolver_t *r, type_t *t)
{
    if (r->tail != nullptr && r->tail->type == FUNCTION_TYPE) {
        // The function's own range comes first.
        if (r->memory == RAM_LOC)
            post_error_at(u.diag, r->line, r->file, 1163);
        // A function is placed in ROM whatever was written; ram has just been reported. Clearing
        // both marks keeps the return type from taking them as well.
        r->tail->location = ROM_LOC;
        r->tail->range = r->range != NO_RANGE ? r->range : s_default_rom_range(u);
        r->memory = NO_LOC;
        r->range = NO_RANGE;
    }
    if (r->tail == nullptr)
        r->head = t;
    else
        r->tail->next = t;
    r->tail = t;
}

static void s_add_typename(unit_t &u, resolver_t *r, type_t *basic, int kind)
{
    // A base of 0 means none has been given yet. A second one, as in "char int", is reported and
    // replaces the first.
    auto set_base = [&](int base) {
        if (basic->data.basic.base != 0)
            post_error_at(u.diag, r->line, r->file, 1161);
        basic->data.basic.base = base;
    };
    switch (kind) {
    case HT_CHAR: set_base(BT_CHAR); break;
    case HT_INT: set_base(BT_INT); break;
    // Float and double share one base, and size words are kept in separate flags.
    case HT_FLOAT:
    case HT_DOUBLE: set_base(BT_FLOAT); break;
    case HT_VOID: set_base(BT_VOID); break;
    // The sign and size words set sign_or_size because they name an integer type without a base:
    // "unsigned x" then means unsigned int with no message about a missing type.
    case HT_UNSIGNED:
        r->sign_or_size = true;
        if (basic->data.basic.is_signed)
            post_error_at(u.diag, r->line, r->file, 1162);
        else
            r->unsigned_written = true;
        break;
    case HT_SIGNED:
        r->sign_or_size = true;
        basic->data.basic.is_signed = 1;
        break;
    case HT_SHORT:
        r->sign_or_size = true;
        basic->data.basic.is_short = 1;
        break;
    case HT_LONG:
        r->sign_or_size = true;
        basic->data.basic.is_long = 1;
        break;
    default: break;
    }
}

// Says whether a word may follow in the given state. The range tests here and in trnResolveType
// depend on the order of the HT_ codes: basic type words first, then qualifiers and storage
// classes.
static bool s_transition_ok(int state, int kind)
{
    if (kind >= HT_CHAR && kind <= HT_LONG)
        return state == 0 || state == 1 || state == 3;
    if (kind >= HT_CONST && kind <= HT_OVERLAY)
        return true;
    // After a function these form its return type. They cannot follow a basic type, whose words
    // end the chain.
    if (kind == HT_POINTER || kind == HT_STRUCT || kind == HT_UNION || kind == HT_ENUM)
        return state == 0 || state == 3;
    // State 0 alone admits these, so an array of arrays passes while a function returning an array
    // or a function is refused with 1166.
    if (kind == HT_ARRAY || kind == HT_FUNCTION)
        return state == 0;
    return false;
}

// Collects one qualifier. Opposites such as rom with ram, or near with far, are reported and the
// later one holds; repeating the same word is harmless.
static void s_qualifier(unit_t &u, resolver_t *r, int kind)
{
    switch (kind) {
    case HT_CONST: r->is_const = true; break;
    case HT_VOLATILE: r->is_volatile = true; break;
    case HT_ROM:
        if (r->memory == RAM_LOC)
            post_error_at(u.diag, r->line, r->file, 1517);
        r->memory = ROM_LOC;
        break;
    case HT_RAM:
        if (r->memory == ROM_LOC)
            post_error_at(u.diag, r->line, r->file, 1517);
        r->memory = RAM_LOC;
        break;
    case HT_NEAR:
        if (r->range == FAR_RANGE)
            post_error_at(u.diag, r->line, r->file, 1518);
        r->range = NEAR_RANGE;
        break;
    case HT_FAR:
        if (r->range == NEAR_RANGE)
            post_error_at(u.diag, r->line, r->file, 1518);
        r->range = FAR_RANGE;
        break;
    default: break; // storage classes and typedef
    }
}

// An array or structure larger than any memory of the family: reported
// where it is declared, and the compilation fails before anything of that
// size is made.
static void s_report_too_large(unit_t &u, const char *what, long line, const char *file)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s too large for the device's address space (%lu bytes)", what,
                  static_cast<unsigned long>(type_size_limit(u)));
    post_error_at(u.diag, line, file, 1000, text);
}

static void s_report_array_too_large(unit_t &u, long line, const char *file)
{
    s_report_too_large(u, "array", line, file);
}

// Keeps every array of the chain within the family's address space: from
// the innermost array of each run of arrays outwards, one that would be
// larger is reported (once for the chain) and takes one element, and so do
// the arrays inside it, so that nothing declared with it is too large again.
static void s_limit_array_sizes(unit_t &u, type_t *head, long line, const char *file)
{
    bool reported = false;
    // The run holds neighbouring arrays, outermost first. It ends at the first record of another
    // kind, which is the element type, so arrays behind a pointer are measured apart from those
    // before it.
    std::vector<type_t *> run;
    for (type_t *t = head; t != nullptr; t = t->next) {
        if (t->type == ARRAY_TYPE) {
            run.push_back(t);
            continue;
        }
        if (run.empty())
            continue;
        // An incomplete element (1165, reported by the declaration) has no size.
        const bool incomplete = t->type == SUE_TYPE && t->data.sue.tag->type == nullptr;
        const uint64_t element = incomplete ? 0 : static_cast<uint64_t>(ll_sizeof_type(u, t));
        uint64_t size = element;
        for (size_t k = run.size(); k-- > 0;) {
            const uint64_t count = static_cast<uint64_t>(run[k]->data.array.count);
            // An array without a size has count 0 and is measured as one element. The product is
            // formed in 64 bits, so it cannot wrap before the comparison.
            if (count == 0 || size * count <= type_size_limit(u)) {
                size *= count != 0 ? count : 1;
                continue;
            }
            if (!reported)
                s_report_array_too_large(u, line, file);
            reported = true;
            // Suppose the limit were 1000 bytes. For char [5][2000] the inner array fails and
            // becomes 1, then the outer 5 fits, giving [5][1]. For char [20][10][100] the inner
            // two make exactly 1000 and pass, then 20 fails and all three become 1.
            for (size_t inner = k; inner < run.size(); inner++)
                run[inner]->data.array.count = 1;
            size = element;
        }
        run.clear();
    }
}

// Count of an array declarator: 0 for empty brackets, otherwise at least 1. A size that cannot be
// used is reported and counts as 1.
static int32_t s_array_count(unit_t &u, const pcodehl_t *size, long line, const char *file)
{
    if (size == nullptr)
        return 0;
    pcodell_t *c = s_constant_expression(u, size, line, file);
    // A size that is not constant has already been reported and replaced by the integer 1 in
    // s_constant_expression, so what is caught here is a floating constant.
    if (!s_is_integer_constant(c)) {
        pcodellFreeTree(c);
        post_error_at(u.diag, line, file, 1219);
        return 1;
    }
    const int64_t n = s_integer_value(c);
    pcodellFreeTree(c);
    if (n <= 0) {
        post_error_at(u.diag, line, file, 1516);
        return 1;
    }
    // Passing this test also makes the narrowing to 32 bits below lossless.
    if (n > type_size_limit(u)) {
        s_report_array_too_large(u, line, file);
        return 1;
    }
    return static_cast<int32_t>(n);
}

static void s_parameters(unit_t &u, type_t *f, const hl_param_t *params, long line, const char *file)
{
    // A list of one unnamed void parameter declares none.
    if (params != nullptr && params->next == nullptr && params->ident == nullptr && !params->is_ellipsis &&
        params->type != nullptr && params->type->head != nullptr && params->type->head->kind == HT_VOID &&
        params->type->head->next == nullptr)
        return;
    // The return for a lone void comes before this call, so each begin is matched by the end after
    // the loop.
    sym_begin_prototype(u);
    param_t **link = &f->data.func.params;
    int position = 1;
    for (const hl_param_t *p = params; p != nullptr; p = p->next, position++) {
        // The ellipsis sets a flag and ends the list; it gets no entry of its own.
        if (p->is_ellipsis) {
            f->data.func.has_ellipsis = 1;
            break;
        }
        param_t *entry = static_cast<param_t *>(s_alloc(u, sizeof(param_t)));
        // Declaring the parameter adjusts arrays and functions to pointers,
        // so prototypes compare and arguments are checked as pointers.
        char made[32];
        // An unnamed parameter still needs a name to be declared, so it gets one from its
        // position: the second becomes __parameter_2.
        const char *name = p->ident != nullptr ? p->ident->data[0].s : nullptr;
        if (name == nullptr) {
            std::snprintf(made, sizeof made, "__%s_%d", "parameter", position);
            name = made;
        }
        type_t *type = trnResolveType(u, p->type, line, file);
        symbol_t *sym = trn_declare_sym(u, name, type, trnResolveSclass(u, p->type), 1, 1, line, file);
        entry->type = sym != nullptr ? sym->data.var.type : type;
        // A parameter in error takes the default class of locals (auto in
        // the extended build, which takes no -sca, -scs or -sco).
        entry->sclass = sym != nullptr ? sym->data.var.sclass : u.opt.default_local_storage_class;
        *link = entry;
        link = &entry->next;
    }
    sym_end_prototype(u);
}

// An enumeration leaves no record of its own in the chain: the result is a copy of its integer
// base type, which the caller may mark freely.
static type_t *s_enum_type(unit_t &u, const typenodehl_t *w, long line, const char *file)
{
    trn_basic_types_t &T = u.trn->types;
    const char *name = w->data[0].s;
    KV_ASSERT(name != nullptr);
    const hl_enumerator_t *list = static_cast<const hl_enumerator_t *>(w->data[1].p);
    tag_t *tag;
    if (list != nullptr) {
        tag = sym_lookup_tag(u, name, 1);
        if (tag == nullptr) {
            tag = sym_declare_tag(u, name, ENUM_TAG);
            tag->type = sDefineEnum(u, list, line, file);
        }
    } else {
        tag = sym_lookup_tag(u, name, 0);
        // Unlike a structure tag, an enumeration tag cannot be named ahead of its definition.
        if (tag == nullptr) {
            post_error_at(u.diag, line, file, 1168, name);
            return type_copy(u, T.int_type);
        }
    }
    if (tag->kind != ENUM_TAG) {
        post_error_at(u.diag, line, file, 1176, name);
        return type_copy(u, T.int_type);
    }
    // The tag is declared before its list is translated, so an enumerator value that mentions its
    // own enumeration, say in a sizeof, arrives here with no definition yet and gets int.
    if (tag->type == nullptr || tag->type->data.en.base_type == nullptr)
        return type_copy(u, T.int_type);
    return type_copy(u, tag->type->data.en.base_type);
}

// With a member list this defines the tag, without one it refers to it. The record made at the end
// points to the tag and not to the definition, so a type made while the tag was incomplete becomes
// complete once the tag is defined.
static type_t *s_su_type(unit_t &u, const typenodehl_t *w, long line, const char *file)
{
    int kind = w->kind == HT_STRUCT ? STRUCT_TAG : UNION_TAG;
    const char *name = w->data[0].s;
    const typehl_t *members = static_cast<const typehl_t *>(w->data[2].p);
    tag_t *tag;
    if (members != nullptr) {
        if (w->data[1].p != nullptr) {
            post_error_at(u.diag, line, file, 100, "inheritence not implemented yet");
            return type_copy(u, u.trn->types.int_type);
        }
        tag = sym_lookup_tag(u, name, 1);
        if (tag != nullptr && tag->kind != kind) {
            post_error_at(u.diag, line, file, 1176, name);
            tag->kind = kind;
        }
        // Declaring the tag before its members lets a member point to the structure being defined.
        // For a new tag the definition stays null until the members are done, so a member of the
        // structure's own type is caught as incomplete.
        if (tag == nullptr)
            tag = sym_declare_tag(u, name, kind);
        tag->type = sDefineSUEtype(u, kind, members, line, file);
    } else {
        tag = sym_lookup_tag(u, name, 0);
        if (tag != nullptr && tag->kind != kind)
            post_error_at(u.diag, line, file, 1176, name);
        // An unknown tag is declared here without a definition, which is enough for pointers to
        // it.
        if (tag == nullptr)
            tag = sym_declare_tag(u, name, kind);
    }
    type_t *t = type_create(u);
    t->type = SUE_TYPE;
    t->data.sue.tag = tag;
    return t;
}

// Builds the type chain for a word list. For "int *a[4]" the words come as array, pointer, int:
// the array record gets count 4 and no marks, the pointer takes the qualifiers pending before it,
// the int record takes the rest at the end, and the array then copies its marks from the pointer.
// Without words the result is int, with message 2068.
type_t *trnResolveType(unit_t &u, const typehl_t *words, long line, const char *file)
{
    if (u.opt.debug_trans_flag)
        hl_print_type(words);
    resolver_t r;
    r.line = line;
    r.file = file;
    for (const typenodehl_t *w = words != nullptr ? words->head : nullptr; w != nullptr; w = w->next) {
        if (!s_transition_ok(r.state, w->kind)) {
            post_error_at(u.diag, line, file, 1166);
            // The remaining words are dropped; the code after the loop still completes the chain
            // built so far.
            break;
        }
        if (w->kind <= HT_LONG) {
            // The first basic word makes the record and later ones add to it, so "unsigned long
            // int" ends as one record.
            if (r.state != 1) {
                type_t *b = type_create(u);
                b->type = BASIC_TYPE;
                s_append_record(u, &r, b);
            }
            r.state = 1;
            s_add_typename(u, &r, r.tail, w->kind);
        } else if (w->kind <= HT_OVERLAY) {
            s_qualifier(u, &r, w->kind);
        } else if (w->kind == HT_POINTER) {
            type_t *p = type_create(u);
            p->type = POINTER_TYPE;
            s_append_record(u, &r, p);
            // Linking comes first because s_append_record may claim the memory and range words for
            // a function before this pointer. The marks must be taken now, or they would pass to
            // the type pointed to.
            s_take_marks(u, &r, p);
            r.state = 0;
        } else if (w->kind == HT_STRUCT || w->kind == HT_UNION || w->kind == HT_ENUM) {
            // Only qualifiers can follow: the record takes those written
            // before and after it together, at the end.
            type_t *t = w->kind == HT_ENUM ? s_enum_type(u, w, line, file) : s_su_type(u, w, line, file);
            s_append_record(u, &r, t);
            r.state = 2;
        } else if (w->kind == HT_ARRAY) {
            type_t *a = type_create(u);
            a->type = ARRAY_TYPE;
            a->data.array.count = s_array_count(u, static_cast<const pcodehl_t *>(w->data[0].p), line, file);
            // An array takes no marks here: pending qualifiers stay for its element, and the state
            // stays 0 because an element type must follow.
            s_append_record(u, &r, a);
        } else {
            type_t *f = type_create(u);
            f->type = FUNCTION_TYPE;
            f->location = ROM_LOC;
            f->data.func.has_prototype = (w->data[1].i & 1) != 0;
            s_append_record(u, &r, f);
            s_parameters(u, f, static_cast<const hl_param_t *>(w->data[0].p), line, file);
            r.state = 3;
        }
    }
    // A chain has to end in a basic type or an aggregate, so a missing one is supplied here. When
    // the tail is a function, this append also settles the function's range.
    if (r.tail == nullptr || r.tail->type == POINTER_TYPE || r.tail->type == ARRAY_TYPE ||
        r.tail->type == FUNCTION_TYPE) {
        type_t *b = type_create(u);
        b->type = BASIC_TYPE;
        s_append_record(u, &r, b);
    }
    type_t *last = r.tail;
    if (last->type == BASIC_TYPE) {
        // The base defaults to int. "unsigned x" does so silently, while "const x" gets message
        // 2068 because no word named a type.
        if (last->data.basic.base == 0) {
            last->data.basic.base = BT_INT;
            if (!r.sign_or_size)
                post_error_at(u.diag, line, file, 2068);
        }
        // Int without a sign word is signed, and plain char is signed when the option says so.
        // Void and floating types are left unmarked.
        int base = last->data.basic.base;
        if ((base == BT_CHAR || base == BT_INT) && !last->data.basic.is_signed && !r.unsigned_written &&
            !(base == BT_CHAR && !u.opt.plain_char_signed_flag))
            last->data.basic.is_signed = 1;
    }
    s_take_marks(u, &r, last);
    // Goes from the outside inwards, so an inner array has no marks yet when the outer one is
    // handled. That is why the walk below runs to the first record that is not an array.
    for (type_t *t = r.head; t != nullptr && t->next != nullptr; t = t->next) {
        if (t->type == ARRAY_TYPE) {
            // Void elements have no size, so int takes their place with the marks of location and
            // range kept.
            if (type_is_basic(t->next, BT_VOID)) {
                post_error_at(u.diag, line, file, 1177);
                type_t *i = type_copy(u, u.trn->types.int_type);
                i->location = t->next->location;
                i->range = t->next->range;
                t->next = i;
                r.tail = i;
            }
            const type_t *e = t->next;
            while (e->type == ARRAY_TYPE && e->next != nullptr)
                e = e->next;
            t->location = e->location;
            t->range = e->range;
            t->is_volatile = e->is_volatile;
            // The array itself counts as const whatever its elements are.
            t->is_const = 1;
        }
        else if (kBuild.ram_always_far && t->type == POINTER_TYPE && t->next->location == RAM_LOC) {
            // Data reached through a pointer is far.
            t->next->range = FAR_RANGE;
        }
    }
    // Comes last because element sizes need finished records: bases filled in, marks set and void
    // elements replaced.
    s_limit_array_sizes(u, r.head, line, file);
    return r.head;
}

// Reports an object whose structure or union has no definition yet and returns 1; callers then use
// a substitute. Arrays are looked through, since their elements need a size, but pointers are not,
// so a pointer to an incomplete type passes.
int trn_check_illegal_tag_reference(unit_t &u, const type_t *type, long line, const char *file)
{
    const type_t *t = type;
    while (t != nullptr && t->type == ARRAY_TYPE)
        t = t->next;
    if (trnIsSu(t) && t->data.sue.tag->type == nullptr) {
        post_error_at(u.diag, line, file, 1165, sym_tag_display_name(t->data.sue.tag));
        return 1;
    }
    return 0;
}

type_t *trnDeclareType(unit_t &u, type_t *type, long, const char *)
{
    for (type_t *t = type; t != nullptr; t = t->next) {
        if (t->type != SUE_TYPE)
            continue;
        if (t->data.sue.tag != nullptr && t->data.sue.tag->type != nullptr) {
            type_t *copy = type_copy(u, t);
            KV_ASSERT(copy->next == nullptr);
            type_free(u, copy);
        }
        break;
    }
    return nullptr;
}

pcodell_t *trn_sizeof_type(unit_t &u, const typehl_t *words, long line, const char *file)
{
    type_t *t = trnResolveType(u, words, line, file);
    // An incomplete type has no size to ask for, so after the report the answer is 1.
    int32_t size = trn_check_illegal_tag_reference(u, t, line, file) ? 1 : ll_sizeof_type(u, t);
    return trnConstant(u, CT_UINT, static_cast<uint32_t>(size), line, file);
}

// ------------------------------------------------------------- aggregates

tagdef_t *sDefineSUEtype(unit_t &u, int kind, const typehl_t *members, long line, const char *file)
{
    return kind == STRUCT_TAG ? sDefineStruct(u, members, line, file) : sDefineUnion(u, members, line, file);
}

// Makes one member and decides its place. For a structure, offset is the current byte and
// bit_position the first free bit in it, from 0 to 8; for a union both come in as 0. The caller
// reads the next position back from the member, because the member may have moved to the following
// byte.
member_t *sDefineSUMember(unit_t &u, int is_union, const char *name, const typehl_t *words, const pcodehl_t *width,
                          int32_t offset, int32_t bit_position, long line, const char *file)
{
    trn_basic_types_t &T = u.trn->types;
    member_t *m = static_cast<member_t *>(s_alloc(u, sizeof(member_t)));
    type_t *t = trnResolveType(u, words, line, file);
    KV_ASSERT(t != nullptr);
    // A char keeps the layout going, since the incomplete type has no size.
    if (trn_check_illegal_tag_reference(u, t, line, file))
        t = type_copy(u, T.char_type);
    m->name = s_strdup(u, name);
    // Unnamed bit-fields are allowed, as are unnamed union members. An unnamed plain member of a
    // structure is reported and gets a made name.
    if (name == nullptr && width == nullptr && !is_union) {
        post_error_at(u.diag, line, file, 1169);
        t = type_copy(u, T.char_type);
        char fake[32];
        sym_get_fake_tag_name(u, fake, sizeof fake);
        m->name = s_strdup(u, fake);
    }
    // A function cannot be stored in an aggregate, so after the error the member becomes a pointer
    // to it, held in RAM.
    if (t->type == FUNCTION_TYPE) {
        post_error_at(u.diag, line, file, 1156, name != nullptr ? name : "");
        type_t *p = type_reference(u, t);
        p->location = RAM_LOC;
        p->range = FAR_RANGE;
        p->is_const = 0;
        t = p;
    }
    m->offset = offset;
    if (width != nullptr) {
        if (!type_is_integer(t)) {
            post_error_at(u.diag, line, file, 1170);
            type_t *c = type_copy(u, T.char_type);
            c->location = t->location;
            c->range = t->range;
            t = c;
        }
        pcodell_t *w = s_constant_expression(u, width, line, file);
        // The width used when the written one is rejected, so the member still takes a valid size.
        int32_t bits = 8;
        if (!s_is_integer_constant(w)) {
            post_error_at(u.diag, line, file, 1170);
        } else if (const int64_t v = s_integer_value(w); v > 8) {
            post_error_at(u.diag, line, file, 1171);
        } else if (v < 0 || (v == 0 && name != nullptr)) {
            // Only an unnamed field may be empty: it closes the byte of
            // the fields before it.
            post_error_at(u.diag, line, file, 1170);
        } else {
            bits = static_cast<int32_t>(v);
        }
        pcodellFreeTree(w);
        // Whatever integer type was written, the field is stored in a char, because a field does
        // not cross a byte. The record was made for this member alone, so changing it affects no
        // other type.
        t->data.basic.base = BT_CHAR;
        t->data.basic.is_long = 0;
        // A named field of 8 bits fills a byte and becomes an ordinary member, starting a new byte
        // if the current one is partly used.
        if (name != nullptr && bits == 8) {
            if (bit_position != 0)
                m->offset = offset + 1;
        } else {
            // With bit 5 next, a width of 3 stays in this byte at bit 5, while a width of 4 would
            // reach 9 and starts the next byte at bit 0. A width of 0 also moves on, unless the
            // byte is still untouched, when it changes nothing.
            if (bit_position + bits > 8 || (bits == 0 && bit_position != 0)) {
                m->offset = offset + 1;
                bit_position = 0;
            }
            m->is_bitfield = 1;
            m->bit_offset = bit_position;
            m->bit_size = bits;
            t->data.basic.is_bitfield = 1;
            t->data.basic.bit_offset = bit_position;
            t->data.basic.bit_size = bits;
        }
    } else if (bit_position != 0) {
        // A plain member starts on a whole byte, so it leaves behind the byte that bit-fields have
        // begun.
        m->offset = offset + 1;
    }
    m->type = t;
    return m;
}

// Unnamed members do not clash with each other.
static bool s_member_named(const member_t *list, const char *name)
{
    if (name == nullptr)
        return false;
    for (; list != nullptr; list = list->next)
        if (list->name != nullptr && std::strcmp(list->name, name) == 0)
            return true;
    return false;
}

// Places the members one by one. For { char a; char b:3; char c:6; char d; } a is at 0, b at byte
// 1 bit 0, c would reach bit 9 and goes to byte 2, and d takes byte 3, so the size is 4. A union
// keeps its members at offset 0 and takes the largest size.
static tagdef_t *s_define_aggregate(unit_t &u, bool is_union, const typehl_t *members, long line, const char *file)
{
    tagdef_t *def = static_cast<tagdef_t *>(s_alloc(u, sizeof(tagdef_t)));
    def->type = is_union ? UNION_TAG : STRUCT_TAG;
    member_t **link = &def->members;
    int32_t offset = 0, bit_position = 0;
    bool too_large = false;
    for (const typenodehl_t *w = members != nullptr ? members->head : nullptr; w != nullptr; w = w->next) {
        KV_ASSERT(w->kind == HT_MEMBER);
        const char *name = w->data[0].s;
        if (s_member_named(def->members, name)) {
            post_error_at(u.diag, line, file, 1513, name);
            // The first member of that name stays; the repeated one takes no space.
            continue;
        }
        member_t *m = sDefineSUMember(u, is_union, name, static_cast<const typehl_t *>(w->data[1].p),
                                      static_cast<const pcodehl_t *>(w->data[2].p), is_union ? 0 : offset,
                                      is_union ? 0 : bit_position, line, file);
        int32_t size = ll_sizeof_type(u, m->type);
        // The sum is formed in 64 bits so that a large offset cannot wrap below the limit.
        if (!is_union && static_cast<int64_t>(m->offset) + size > type_size_limit(u)) {
            // A member that would end beyond every memory is left out.
            if (!too_large)
                s_report_too_large(u, "structure", line, file);
            too_large = true;
            // The member is not linked yet, so its name, type and record are released here. Offset
            // and bit position are unchanged, and a smaller member after it may still fit.
            std::free(m->name);
            type_free(u, m->type);
            std::free(m);
            continue;
        }
        if (is_union) {
            // Recorded while the members are in declaration order, before sDefineUnion sorts them.
            if (def->data.su.first_member_type == nullptr)
                def->data.su.first_member_type = m->type;
            if (size > def->size)
                def->size = size;
        } else if (m->is_bitfield) {
            // Taken from the member, since the field may have started a new byte. A bit position
            // of 8 means the byte is full but not yet passed, so the next field moves on.
            offset = m->offset;
            bit_position = m->bit_offset + m->bit_size;
        } else {
            offset = m->offset + size;
            bit_position = 0;
        }
        *link = m;
        link = &m->next;
    }
    // A byte holding bit-fields counts whole: widths 3 and 2 give size 1, and so do 3 and 5, where
    // the position ends at 8 with the offset still on that byte.
    if (!is_union)
        def->size = offset + (bit_position != 0 ? 1 : 0);
    return def;
}

tagdef_t *sDefineStruct(unit_t &u, const typehl_t *members, long line, const char *file)
{
    return s_define_aggregate(u, false, members, line, file);
}

// Orders members by name, unnamed ones first and equal to each other.
int sMemberCompare(const member_t *a, const member_t *b)
{
    if (a->name == nullptr || b->name == nullptr)
        return (a->name != nullptr) - (b->name != nullptr);
    return std::strcmp(a->name, b->name);
}

tagdef_t *sDefineUnion(unit_t &u, const typehl_t *members, long line, const char *file)
{
    tagdef_t *def = s_define_aggregate(u, true, members, line, file);
    // Sorted by name, so that the same members in another order compare equal.
    std::vector<member_t *> list;
    for (member_t *m = def->members; m != nullptr; m = m->next)
        list.push_back(m);
    // Insertion sort that swaps only on a strict difference, so members that compare equal keep
    // their declared order.
    for (size_t i = 1; i < list.size(); i++)
        for (size_t j = i; j > 0 && sMemberCompare(list[j - 1], list[j]) > 0; j--)
            std::swap(list[j - 1], list[j]);
    // Relinks the list in sorted order. The next pointers still follow the old order, so the last
    // one has to be cleared, or the list could loop.
    member_t **link = &def->members;
    for (member_t *m : list) {
        *link = m;
        link = &m->next;
    }
    *link = nullptr;
    return def;
}

// ------------------------------------------------------------ enumerations

static int32_t s_code_of_nonnegative(uint32_t v)
{
    // The smallest code that holds the value, with the signed one preferred at each size: 127
    // gives CT_SCHAR, 200 CT_UCHAR and 300 CT_SINT.
    if (v < 128) return CT_SCHAR;
    if (v <= 255) return CT_UCHAR;
    if (v <= 32767) return CT_SINT;
    if (v <= 65535) return CT_UINT;
    if (v <= 8388607) return CT_SSHORTLONG;
    if (v <= 16777215) return CT_USHORTLONG;
    if (v <= 2147483647u) return CT_SLONG;
    return CT_ULONG;
}

// Picks one code that holds both ends of an enumeration. This relies on the codes rising with
// size, each unsigned code being followed directly by the next larger signed one. With largest 200
// and most negative -1, CT_UCHAR beats CT_SCHAR but has no sign, so the result is CT_SINT.
int32_t trnEnumCode(unit_t &u, uint32_t largest, int has_negative, int32_t most_negative, long line, const char *file)
{
    int32_t code = s_code_of_nonnegative(largest);
    if (!has_negative)
        return code;
    // No signed code holds both a value this large and a negative one, so the mix is reported and
    // stays unsigned.
    if (code == CT_ULONG) {
        post_error_at(u.diag, line, file, 2069);
        return CT_ULONG;
    }
    int32_t neg = most_negative >= -128 ? CT_SCHAR : most_negative >= -32768 ? CT_SINT
                  : most_negative >= -8388608 ? CT_SSHORTLONG : CT_SLONG;
    int32_t c = code > neg ? code : neg;
    if (c == CT_UCHAR || c == CT_UINT || c == CT_USHORTLONG)
        c++;
    return c;
}

static bool s_is_unsigned_code(int32_t code) { return code == CT_UCHAR || code == CT_UINT || code == CT_USHORTLONG || code == CT_ULONG; }

// Compares numbers and not codes, reading each by its own signedness: a 1 held as CT_SCHAR equals
// a 1 held as CT_SLONG.
static bool s_same_value(const constant_t &a, const constant_t &b)
{
    int64_t x = s_is_unsigned_code(a.type) ? get_unsigned_constant_value(a.type, a.value.word)
                                           : get_signed_constant_value(a.type, a.value.word);
    int64_t y = s_is_unsigned_code(b.type) ? get_unsigned_constant_value(b.type, b.value.word)
                                           : get_signed_constant_value(b.type, b.value.word);
    return x == y;
}

// Works in two passes. The first gives each enumerator its value, declares it and tracks the
// extremes; the second, once the common code is known, converts the new constants to it and gives
// them their type.
tagdef_t *sDefineEnum(unit_t &u, const hl_enumerator_t *enumerators, long line, const char *file)
{
    tagdef_t *def = static_cast<tagdef_t *>(s_alloc(u, sizeof(tagdef_t)));
    def->type = ENUM_TAG;
    def->data.en.enumerators = list_create(sizeof(symbol_t *));
    constant_t running{};
    // An enumeration without explicit values starts from 0.
    running.type = CT_SCHAR;
    uint32_t largest = 0;
    int32_t most_negative = 0;
    bool has_negative = false;
    std::vector<symbol_t *> made;
    for (const hl_enumerator_t *e = enumerators; e != nullptr; e = e->next) {
        constant_t value = running;
        if (e->value != nullptr) {
            pcodell_t *c = s_constant_expression(u, e->value, line, file);
            // The value is copied out before the tree is freed. A floating constant is reported,
            // and the enumerator then takes the running value as if none had been written.
            if (s_is_integer_constant(c))
                value = c->data.expr.cnst.value;
            else
                post_error_at(u.diag, line, file, 1219);
            pcodellFreeTree(c);
        }
        symbol_t *old = sym_lookup_sym(u, e->name, 1);
        if (old != nullptr) {
            // Repeating an enumerator with the same value is accepted silently. Otherwise the
            // earlier value holds, and counting goes on from it.
            if (!s_same_value(value, old->data.var.enum_value))
                post_error_at(u.diag, line, file, 1172, e->name);
            value = old->data.var.enum_value;
        } else {
            symbol_t *s = sym_create_symbol(u, e->name, nullptr, INTERNAL_LINKAGE, SC_STATIC);
            s->data.var.is_enum_constant = 1;
            s->data.var.enum_value = value;
            // Declared before its type is known, so that a later value can use it, as in { A = 2,
            // B = A + 1 }.
            sym_declare_symbol(u, s, 0, 0, nullptr);
            *static_cast<symbol_t **>(list_append(def->data.en.enumerators)) = s;
            made.push_back(s);
        }
        if (s_is_unsigned_code(value.type)) {
            uint32_t v = get_unsigned_constant_value(value.type, value.value.word);
            largest = v > largest ? v : largest;
        } else {
            int32_t v = get_signed_constant_value(value.type, value.value.word);
            if (v < 0) {
                has_negative = true;
                most_negative = v < most_negative ? v : most_negative;
            } else if (static_cast<uint32_t>(v) > largest) {
                largest = static_cast<uint32_t>(v);
            }
        }
        // The next enumerator counts on from this value, explicit or not: after A = 5, a plain B
        // is 6.
        running = value;
        const_inc(&running);
    }
    int32_t code = trnEnumCode(u, largest, has_negative, most_negative, line, file);
    for (symbol_t *s : made) {
        do_convert_constant_type(&s->data.var.enum_value, code);
        s->data.var.type = ll_get_constant_type(u, code);
    }
    // The new constants share one type, so the first stands for them. If the list made none, the
    // base is int.
    def->data.en.base_type = made.empty() ? type_copy(u, u.trn->types.int_type) : type_copy(u, made.front()->data.var.type);
    def->size = ll_sizeof_type(u, def->data.en.base_type);
    return def;
}

// --------------------------------------------------- constant expressions

static pcodell_t *s_value(unit_t &u, pcodell_t *p, long line, const char *file)
{
    return trnLvalueToRvalue(u, p, line, file);
}

using constant_binary_t = pcodell_t *(*)(unit_t &, pcodell_t *, pcodell_t *, long, const char *);

// trnAdd takes an extra argument, so this wrapper gives it the signature of the table below.
static pcodell_t *s_add(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file)
{
    return trnAdd(u, l, r, 0, line, file);
}

// The operation of a node that builds its left operand, then its right,
// then itself; null for other nodes.
static constant_binary_t s_left_first_operation(int opcode)
{
    switch (opcode) {
    case H_ADD: return s_add;
    case H_COMMA: return trnCommaExpression;
    case H_INDEX: return trnIndex;
    case H_SUB: return trnSub;
    case H_MUL: return trnMul;
    case H_DIV: return trnDiv;
    case H_MOD: return trnMod;
    case H_BAND: return trnBitwiseAnd;
    case H_BOR: return trnBitwiseOr;
    case H_BXOR: return trnBitwiseXor;
    case H_SHL: return trnShiftLeft;
    case H_SHR: return trnShiftRight;
    case H_EQ: return trnEqual;
    case H_NE: return trnNotEqual;
    case H_LT: return trnLessThan;
    case H_GT: return trnGreaterThan;
    case H_LTE: return trnLessThanEqual;
    case H_GTE: return trnGreaterThanEqual;
    case H_LAND: return trnLogicalAnd;
    case H_LOR: return trn_logical_or;
    // The compound assignments. s_build_constant_expression recognizes them by the range from
    // H_MULA to H_XORA, so a new one has to lie within it.
    case H_MULA: return trnMulAssign;
    case H_DIVA: return trnDivAssign;
    case H_MODA: return trnModAssign;
    case H_ADDA: return trnAddAssign;
    case H_SUBA: return trnSubAssign;
    case H_SHLA: return trnShiftLeft_assign;
    case H_SHRA: return trnShiftRight_assign;
    case H_ANDA: return trnAndAssign;
    case H_ORA: return trnOrAssign;
    case H_XORA: return trnXorAssign;
    default: return nullptr;
    }
}

// A node that is no operation of the left spine (below).
static pcodell_t *s_build_constant_operand(unit_t &u, const pcodehl_t *e)
{
    long line = e->line;
    const char *file = e->file;
    // Builds a child and reads its value. Operators that need the object itself, such as sizeof,
    // address-of, increments and member access, build the child without this step.
    auto sub = [&](const pcodehl_t *x) { return s_value(u, s_build_constant_expression(u, x), line, file); };
    using unary_t = pcodell_t *(*)(unit_t &, pcodell_t *, long, const char *);
    unary_t unary = nullptr;
    switch (e->opcode) {
    case H_CNST:
        return trnConstant(u, static_cast<int32_t>(e->data[0].i), static_cast<uint32_t>(e->data[1].i), line, file);
    case H_IDENT:
        return trnIdent(u, e->data[0].s, 0, line, file);
    case H_STRING:
        return trnStringLiteral(u, e->data[0].s, static_cast<int32_t>(e->data[1].i), line, file);
    case H_COND: {
        // Both alternatives are built: the result takes the usual arithmetic
        // conversions of the two, whichever the condition chooses.
        pcodell_t *c = sub(e->child1);
        // The operands are built in separate statements because C++ does not fix the order in
        // which arguments are evaluated.
        const pcodehl_t *alt = e->child2;
        pcodell_t *x = sub(alt->child1);
        return trnConditional(u, c, x, sub(alt->child2), line, file);
    }
    case H_PLUS: return trnUnaryPlus(u, sub(e->child1), line, file);
    // Calls, assignments and increments are built like other nodes; s_constant_expression then
    // refuses the tree if the result is no constant.
    case H_CALL: return trn_call(u, sub(e->child1), nullptr, line, file);
    case H_ASSIGN: {
        pcodell_t *l = s_build_constant_expression(u, e->child1);
        return trnAssign(u, l, sub(e->child2), 0, line, file);
    }
    // The operand is not read as a value, so an array keeps its full size here.
    case H_SIZEOFEXPR: return trnSizeofExpression(u, s_build_constant_expression(u, e->child1), line, file);
    case H_ITTYPE: return trnITTYPEExpression(u, s_build_constant_expression(u, e->child1), line, file);
    case H_SIZEOFTYPE:
        return trn_sizeof_type(u, static_cast<const typehl_t *>(e->data[0].p), line, file);
    case H_CAST: {
        pcodell_t *v = sub(e->child1);
        return trnCast(u, v, trnResolveType(u, static_cast<const typehl_t *>(e->data[0].p), line, file), line, file);
    }
    case H_MEMBER:
        return trnMemberAccess(u, s_build_constant_expression(u, e->child1), e->data[0].s,
                               static_cast<int>(e->data[1].i), line, file);
    case H_REF: return trnReference(u, s_build_constant_expression(u, e->child1), line, file);
    case H_INDIR: return trnIndir(u, sub(e->child1), line, file);
    case H_PREINC: return trnPreIncrement(u, s_build_constant_expression(u, e->child1), line, file);
    case H_PSTINC: return trnPostIncrement(u, s_build_constant_expression(u, e->child1), line, file);
    case H_PREDEC: return trnPreDecrement(u, s_build_constant_expression(u, e->child1), line, file);
    case H_PSTDEC: return trnPostDecrement(u, s_build_constant_expression(u, e->child1), line, file);
    case H_MINUS: unary = trnUnaryMinus; break;
    case H_BNOT: unary = trnBitwiseNot; break;
    case H_LNOT: unary = trnLogicalNot; break;
    default:
        // The constant returned keeps the tree complete after the error.
        post_error_at(u.diag, line, file, 100, "unhandled opcode in constant expression");
        return trnConstant(u, CT_SCHAR, 1, line, file);
    }
    return unary(u, sub(e->child1), line, file);
}

// A chain of left-first operations (a + b + c ...) nests to the left however
// long it is: its left spine is walked in a loop, and only the right
// operands, whose nesting the parser bounds, are built by recursion. The
// order of building is that of the tree, left before right.
pcodell_t *s_build_constant_expression(unit_t &u, const pcodehl_t *e)
{
    // For a + b + c the spine holds the outer sum, then the inner one, and the loop stops at a.
    // Going back in reverse builds a + b first and then adds c.
    std::vector<const pcodehl_t *> spine;
    for (; s_left_first_operation(e->opcode) != nullptr; e = e->child1)
        spine.push_back(e);
    pcodell_t *value = s_build_constant_operand(u, e);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const pcodehl_t *n = *it;
        // Assignments keep their left operand an lvalue.
        const bool assigns = n->opcode >= H_MULA && n->opcode <= H_XORA;
        // Reading the left value comes before building the right operand, and the two statements
        // keep that order.
        pcodell_t *l = assigns ? value : s_value(u, value, n->line, n->file);
        pcodell_t *r = s_value(u, s_build_constant_expression(u, n->child2), n->line, n->file);
        value = s_left_first_operation(n->opcode)(u, l, r, n->line, n->file);
    }
    return value;
}

// Returns a constant node that the caller must free. A tree that does not fold is freed, reported
// and replaced by the integer 1. The constant may be floating, so callers that need an integer
// test for it.
pcodell_t *s_constant_expression(unit_t &u, const pcodehl_t *expr, long line, const char *file)
{
    pcodell_t *c = s_build_constant_expression(u, expr);
    if (!is_pcodell_constant(c)) {
        pcodellFreeTree(c);
        post_error_at(u.diag, line, file, 1219);
        return trnConstant(u, CT_SCHAR, 1, line, file);
    }
    return c;
}
