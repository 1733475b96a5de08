// The symbol table: scopes of symbols, tags and labels, sections, the master
// symbol list and the compiler's generated names.
#include "sym.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diag.h"
#include "ir_state.h"
#include "platform.h"
#include "sym_env.h"
#include "util.h"

// One scope: a table of pointers to records hashed by name, and the scope
// around it.
struct sym_scope_t {
    // The records are single pointers, to symbol_t in symbol and label scopes and to tag_t in tag
    // scopes; the compare function given to s_open_scope must fit that kind.
    hash_table_t *table;
    sym_scope_t *enclosing;
};

namespace {

constexpr unsigned SCOPE_BUCKETS = 128;
constexpr size_t MAX_FULL_PATH = 260;
constexpr size_t MAX_BASE_NAME = 256;

} // namespace

// The state lives in the unit's ir record, which must exist before a call; two units thus have
// separate scopes, lists and name counters.
static sym_table_t &s_table(unit_t &u)
{
    return u.ir->symbols;
}

// Symbol records, scopes and their texts are kept until the compiler exits.
static void *s_alloc(size_t size)
{
    return util_kept_alloc(size);
}

static char *s_strdup(const char *text)
{
    KV_ASSERT(text != nullptr);
    size_t n = std::strlen(text) + 1;
    char *p = static_cast<char *>(s_alloc(n));
    std::memcpy(p, text, n);
    return p;
}

// ------------------------------------------------------------------ scopes

// Keys are pointers to a name pointer; records are pointers to the entries.
static unsigned s_hash_name(const void *key, unsigned)
{
    return hash_string_pjw(*static_cast<const char *const *>(key)) & 0xFFFFu;
}

static int s_compare_symbol(const void *key, const void *record, unsigned)
{
    // Follows the stored pointer to the entry and compares its name, so an entry's name must stay
    // allocated and unchanged while a table holds it.
    const symbol_t *sym = *static_cast<symbol_t *const *>(record);
    return std::strcmp(*static_cast<const char *const *>(key), sym->name);
}

static int s_compare_tag(const void *key, const void *record, unsigned)
{
    const tag_t *tag = *static_cast<tag_t *const *>(record);
    return std::strcmp(*static_cast<const char *const *>(key), tag->name);
}

static sym_scope_t *s_open_scope(sym_scope_t *enclosing, hash_compare_fn compare)
{
    sym_scope_t *s = static_cast<sym_scope_t *>(s_alloc(sizeof(sym_scope_t)));
    s->table = hash_create(sizeof(void *), 0, SCOPE_BUCKETS);
    KV_ASSERT(s->table != nullptr);
    hash_set_hash(s->table, s_hash_name);
    hash_set_compare(s->table, compare);
    s->enclosing = enclosing;
    return s;
}

// Releases the scope record and its table; the entries stay alive.
static sym_scope_t *s_close_scope(sym_scope_t *s)
{
    KV_ASSERT(s != nullptr);
    // Read before the record is released, as the caller needs it to step outwards.
    sym_scope_t *enclosing = s->enclosing;
    hash_free(s->table, nullptr);
    std::free(s);
    return enclosing;
}

static void s_scope_add(sym_scope_t *s, const char *const *name_slot, void *entry)
{
    KV_ASSERT(s != nullptr);
    // hash_add returns the slot of the new record, which has to be filled at once: the compare
    // functions follow the stored pointer in later searches.
    void **rec = static_cast<void **>(hash_add(s->table, name_slot));
    KV_ASSERT(rec != nullptr);
    *rec = entry;
}

static void *s_scope_find(sym_scope_t *s, const char *name)
{
    void **rec = static_cast<void **>(hash_find(s->table, &name));
    return rec ? *rec : nullptr;
}

static void s_open_symbol_scope(sym_table_t &S)
{
    S.symbols = s_open_scope(S.symbols, s_compare_symbol);
    // The level counts the symbol scopes inside the file scope: 0 in the file, 1 for parameters
    // and the function's body, 2 for a block within it.
    S.nesting_level++;
}

static void s_close_symbol_scope(sym_table_t &S)
{
    // The file scope must not be closed here; sym_end_module releases it. Reaching it means that
    // more blocks or prototypes ended than began.
    KV_ASSERT(S.symbols != nullptr && S.symbols != S.file_scope);
    S.symbols = s_close_scope(S.symbols);
    S.nesting_level--;
}

static void s_open_tag_scope(sym_table_t &S)
{
    S.tags = s_open_scope(S.tags, s_compare_tag);
}

static void s_close_tag_scope(sym_table_t &S)
{
    KV_ASSERT(S.tags != nullptr && S.tags->enclosing != nullptr);
    S.tags = s_close_scope(S.tags);
}

// ------------------------------------------------------------- master list

static int s_match_path(const void *data, const void *key)
{
    const char *name = *static_cast<char *const *>(data);
    return name ? std::strcmp(name, static_cast<const char *>(key)) : 1;
}

static void s_strike_dependent_file(unit_t &u, const std::string &full)
{
    list_t *deps = sym_env_dependent_files(u);
    if (deps == nullptr)
        return;
    void *item = list_find(deps, full.c_str(), s_match_path);
    if (item != nullptr) {
        // The text goes first, since the pointer to it is read from the element that list_delete
        // then removes.
        std::free(*static_cast<char **>(item));
        list_delete(deps, item);
    }
}

static void s_list_push(sym_table_t &S, symbol_t *rec)
{
    symbol_t **slot = static_cast<symbol_t **>(list_append(S.master_list));
    KV_ASSERT(slot != nullptr);
    *slot = rec;
}

static symbol_t *s_new_record(unit_t &u, int kind, long line, const char *file)
{
    symbol_t *rec = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    rec->type = kind;
    rec->line = static_cast<int32_t>(line);
    rec->file = diag_shared_name(u.diag, file);
    return rec;
}

// Appends a record, preceded by a source-file record when the record's
// file differs from the file of the records before it.
static void s_master_append(unit_t &u, symbol_t *rec)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(S.master_list != nullptr);
    const char *src = rec->type == SYM_FILE ? rec->name : rec->file;
    if (src != nullptr && *src != '\0') {
        std::string full = diag_fullpath(u.diag, src);
        if (full.size() >= MAX_FULL_PATH)
            full.resize(MAX_FULL_PATH - 1);
        // The first record with a file sets current_file without a source-file record before it.
        // After that a change inserts one: with current_file at /src/a.c, a record from /src/b.h
        // pushes a record naming /src/b.h and then itself.
        if (rec->type == SYM_FILE || !S.have_file) {
            // A source-file record names its own file.
            S.current_file = full;
            S.have_file = true;
        } else if (full != S.current_file) {
            S.current_file = full;
            symbol_t *f = s_new_record(u, SYM_FILE, rec->line, rec->file);
            f->name = s_strdup(full.c_str());
            f->data.var.file_flag = 1;
            s_list_push(S, f);
        }
        s_strike_dependent_file(u, full);
    }
    s_list_push(S, rec);
}

list_t *sym_master_list(unit_t &u)
{
    return s_table(u).master_list;
}

list_t *sym_section_set(unit_t &u)
{
    return s_table(u).sections;
}

// ------------------------------------------------------------------ module

std::string sym_default_section_name(unit_t &u, int kind)
{
    const char *prefix;
    switch (kind) {
    case SCN_CODE: prefix = ".code_"; break;
    case SCN_IDATA: prefix = ".idata_"; break;
    case SCN_UDATA: prefix = ".udata_"; break;
    case SCN_ROMDATA: prefix = ".romdata_"; break;
    case SCN_TMPDATA: return ".tmpdata";
    default: KV_ASSERT(!"section kind"); return std::string();
    }
    // For an object whose base name is main.o, the default code section is .code_main.o. A base
    // name of 256 characters or more fails the assertion instead of being cut.
    const char *obj = sym_env_object_file_name(u);
    std::string base = plat_basename(obj ? obj : "");
    KV_ASSERT(base.size() < MAX_BASE_NAME);
    return prefix + base;
}

void sym_begin_module(unit_t &u)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(!S.module_open);
    S.module_open = true;
    // The lists are kept when the module ends: symbols of the old module may
    // still point at its sections.
    S.master_list = static_cast<list_t *>(util_kept(list_create(sizeof(symbol_t *))));
    S.sections = static_cast<list_t *>(util_kept(list_create(sizeof(section_t))));
    KV_ASSERT(S.master_list != nullptr && S.sections != nullptr);
    // The math library's registers, where the build has a section of them:
    // every object of the build names it. Where the temporaries lie in
    // access memory, the default sections below do too when data defaults
    // to the near range.
    if (kBuild.math_data_section != nullptr)
        sym_enter_section(u, SCN_UDATA, kBuild.math_data_section, 0, 0, 1, 0, 0);
    int access = kBuild.temporaries_in_access && sym_env_default_ram_range(u) == NEAR_RANGE;
    sym_enter_section(u, SCN_TMPDATA, sym_default_section_name(u, SCN_TMPDATA).c_str(), 0, 1,
                      SCN_TMPDATA_ACCESS, 0, 0);
    // Entered after the math library's section of the same kind, so this one is the current udata
    // section when the defaults are taken below; the other order would make the math section the
    // default.
    sym_enter_section(u, SCN_UDATA, sym_default_section_name(u, SCN_UDATA).c_str(), 0, 0, access, 0, 0);
    sym_enter_section(u, SCN_IDATA, sym_default_section_name(u, SCN_IDATA).c_str(), 0, 0, access, 0, 0);
    sym_enter_section(u, SCN_ROMDATA, sym_default_section_name(u, SCN_ROMDATA).c_str(), 0, 0, 0, 0, 0);
    sym_enter_section(u, SCN_CODE, sym_default_section_name(u, SCN_CODE).c_str(), 0, 0, 0, 0, 0);
    // The sections just entered become the defaults that sym_enter_section falls back to for a
    // null name. Slots with no section stay null.
    for (int k = 0; k <= SCN_TMPDATA; k++)
        S.default_section[k] = S.current_section[k];
    // File scope and innermost scope start as the same record; sym_lookup_sym and
    // s_close_symbol_scope compare the two pointers to tell whether they are at file level.
    S.symbols = S.file_scope = s_open_scope(nullptr, s_compare_symbol);
    S.tags = s_open_scope(nullptr, s_compare_tag);
    S.labels = s_open_scope(nullptr, s_compare_symbol);
    S.nesting_level = 0;
}

void sym_end_module(unit_t &u)
{
    // The reset at the end of this function also restarts the name counters at 0 and clears
    // module_open, without which the next sym_begin_module would fail its assertion.
    sym_table_t &S = s_table(u);
    // Closes from the innermost scope out, so scopes of a function or block that are still open
    // are released too.
    while (S.symbols != nullptr)
        S.symbols = s_close_scope(S.symbols);
    while (S.tags != nullptr)
        S.tags = s_close_scope(S.tags);
    while (S.labels != nullptr)
        S.labels = s_close_scope(S.labels);
    // The lists stay allocated: symbols of the old module may still point
    // at its sections.
    S = sym_table_t();
}

void sym_begin_function(unit_t &u, symbol_t *func, long line, const char *file)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(!S.in_function);
    KV_ASSERT(func != nullptr);
    // The record goes to the master list before the scopes open, and func keeps a pointer to it in
    // bfunct; sym_end_function does the same with efunct, so the pair brackets the function's
    // records.
    symbol_t *rec = s_new_record(u, SYM_BFUNCT, line, file);
    rec->data.var.func = func;
    s_master_append(u, rec);
    func->data.var.bfunct = rec;
    // Labels belong to the whole function, so their scope is separate from the block scopes and
    // stays open until sym_end_function.
    S.labels = s_open_scope(S.labels, s_compare_symbol);
    s_open_symbol_scope(S);
    s_open_tag_scope(S);
    // The scopes opened above take the parameters and then serve the body as well, so
    // sym_begin_block must not open a second pair for it.
    S.first_block = true;
    S.in_function = true;
}

void sym_end_function(unit_t &u, symbol_t *func, long line, const char *file)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(S.in_function);
    KV_ASSERT(func != nullptr);
    symbol_t *rec = s_new_record(u, SYM_EFUNCT, line, file);
    rec->data.var.func = func;
    s_master_append(u, rec);
    func->data.var.efunct = rec;
    // The module's own label scope has no enclosing one and must stay. The function's symbol and
    // tag scopes are not closed here: that is the work of the body's sym_end_block.
    KV_ASSERT(S.labels != nullptr && S.labels->enclosing != nullptr);
    S.labels = s_close_scope(S.labels);
    S.in_function = false;
}

void sym_begin_block(unit_t &u, long line, const char *file)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(S.in_function);
    s_master_append(u, s_new_record(u, SYM_BBLOCK, line, file));
    if (S.first_block) {
        S.first_block = false;
    } else {
        s_open_symbol_scope(S);
        s_open_tag_scope(S);
    }
}

void sym_end_block(unit_t &u, long line, const char *file)
{
    sym_table_t &S = s_table(u);
    s_master_append(u, s_new_record(u, SYM_EBLOCK, line, file));
    // For the function's body this closes the scopes that sym_begin_function opened, so each begun
    // block needs its end to keep the scopes balanced.
    s_close_symbol_scope(S);
    s_close_tag_scope(S);
}

void sym_begin_prototype(unit_t &u)
{
    sym_table_t &S = s_table(u);
    // Gives the parameter names and tags of a prototype a scope of their own, without a record in
    // the master list; the matching sym_end_prototype drops them.
    s_open_symbol_scope(S);
    s_open_tag_scope(S);
}

void sym_end_prototype(unit_t &u)
{
    sym_table_t &S = s_table(u);
    s_close_symbol_scope(S);
    s_close_tag_scope(S);
}

int sym_get_nesting_level(unit_t &u)
{
    return s_table(u).nesting_level;
}

// ------------------------------------------------------------ symbols

symbol_t *sym_create_symbol(unit_t &u, const char *name, type_t *type, int linkage, int sclass)
{
    KV_ASSERT(name != nullptr);
    // The symbol is in no scope and no list until sym_declare_symbol gets it.
    symbol_t *sym = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    sym->type = VARIABLE;
    sym->name = s_strdup(name);
    sym->data.var.type = type;
    sym->data.var.linkage = linkage;
    sym->data.var.sclass = sclass;
    // An automatic variable must not lie in ROM. After the error the type record is changed to far
    // RAM in place, so whoever else holds this record sees the change too.
    if (sclass == SC_AUTO && type != nullptr && type->location == ROM_LOC) {
        post_error(u.diag, 1174, name);
        type->location = RAM_LOC;
        type->range = FAR_RANGE;
    }
    return sym;
}

void sym_declare_symbol(unit_t &u, symbol_t *sym, int outermost, long line, const char *file)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(sym != nullptr && sym->name != nullptr);
    sym_scope_t *scope = outermost ? S.file_scope : S.symbols;
    KV_ASSERT(scope != nullptr);
    s_scope_add(scope, const_cast<const char *const *>(&sym->name), sym);
    sym->line = static_cast<int32_t>(line);
    sym->file = diag_shared_name(u.diag, file);
    sym->nesting_level = outermost ? 0 : S.nesting_level;
    // Extern variables and symbols of other kinds can be found by name but get no place in the
    // master list.
    if (sym->type == VARIABLE && sym->data.var.sclass != SC_EXTERN)
        s_master_append(u, sym);
}

symbol_t *sym_lookup_sym(unit_t &u, const char *name, int mode)
{
    const sym_table_t &S = s_table(u);
    KV_ASSERT(name != nullptr);
    if (S.symbols == nullptr)
        return nullptr;
    // Mode 1 stops at the innermost scope, mode 2 tries that and then the file scope, and other
    // values walk outwards through the scopes. With x declared just in a middle block, mode 2
    // returns null from an inner block and mode 0 finds it.
    void *hit = s_scope_find(S.symbols, name);
    if (hit != nullptr || mode == 1)
        return static_cast<symbol_t *>(hit);
    if (mode == 2)
        return S.symbols == S.file_scope ? nullptr
                                         : static_cast<symbol_t *>(s_scope_find(S.file_scope, name));
    for (sym_scope_t *s = S.symbols->enclosing; s != nullptr; s = s->enclosing) {
        hit = s_scope_find(s, name);
        if (hit != nullptr)
            return static_cast<symbol_t *>(hit);
    }
    return nullptr;
}

tag_t *sym_declare_tag(unit_t &u, const char *name, int kind)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(name != nullptr && S.tags != nullptr);
    tag_t *tag = static_cast<tag_t *>(s_alloc(sizeof(tag_t)));
    tag->name = s_strdup(name);
    tag->kind = kind;
    s_scope_add(S.tags, const_cast<const char *const *>(&tag->name), tag);
    return tag;
}

tag_t *sym_lookup_tag(unit_t &u, const char *name, int innermost_only)
{
    KV_ASSERT(name != nullptr);
    for (sym_scope_t *s = s_table(u).tags; s != nullptr; s = s->enclosing) {
        void *hit = s_scope_find(s, name);
        if (hit != nullptr)
            return static_cast<tag_t *>(hit);
        // A miss in the innermost scope ends the search, so a tag of an outer scope is not
        // reported.
        if (innermost_only)
            break;
    }
    return nullptr;
}

symbol_t *sym_create_label(unit_t &u, const char *name)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(name != nullptr && S.labels != nullptr);
    symbol_t *label = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    label->type = SYM_LABEL;
    label->name = s_strdup(name);
    // The label is known to the innermost label scope but is not put in the master list, and no
    // line or file is set for it.
    s_scope_add(S.labels, const_cast<const char *const *>(&label->name), label);
    return label;
}

symbol_t *sym_lookup_label(unit_t &u, const char *name)
{
    const sym_table_t &S = s_table(u);
    KV_ASSERT(name != nullptr);
    if (S.labels == nullptr)
        return nullptr;
    return static_cast<symbol_t *>(s_scope_find(S.labels, name));
}

symbol_t *sym_temp_label(unit_t &u, long line, const char *file)
{
    char name[32];
    // The number is used up here, so generated names do not repeat within a module. The label is
    // in no scope, so sym_lookup_label does not find it.
    std::snprintf(name, sizeof name, "__tmplbl_%d", s_table(u).tmplbl_count++);
    symbol_t *label = s_new_record(u, SYM_LABEL, line, file);
    label->name = s_strdup(name);
    return label;
}

// Prefix of the names made for tags the program leaves unnamed.
static const char s_fake_tag_prefix[] = "__tag_";

int sym_get_fake_tag_name(unit_t &u, char *buffer, size_t size)
{
    char name[32];
    int n = std::snprintf(name, sizeof name, "%s%d", s_fake_tag_prefix, s_table(u).tag_count++);
    // The terminator counts: __tag_7 has 7 characters and needs 8 bytes, which is also the return
    // value. For a null or too small buffer nothing is written and an error is posted, but the
    // caller still gets the size needed. The number is used up either way.
    if (buffer == nullptr || static_cast<size_t>(n) + 1 > size) {
        post_error(u.diag, 100, "compiler tag name buffer too small");
        return n + 1;
    }
    std::memcpy(buffer, name, static_cast<size_t>(n) + 1);
    return n + 1;
}

const char *sym_tag_display_name(const tag_t *tag)
{
    const char *name = tag != nullptr ? tag->name : nullptr;
    // The compared length leaves out the terminator so that __tag_0 and __tag_12 both match the
    // prefix. A null tag or name falls through to the fixed texts, a null tag as a struct.
    if (name != nullptr && std::strncmp(name, s_fake_tag_prefix, sizeof s_fake_tag_prefix - 1) != 0)
        return name;
    switch (tag != nullptr ? tag->kind : STRUCT_TAG) {
    case UNION_TAG: return "union <unnamed>";
    case ENUM_TAG: return "enum <unnamed>";
    default: return "struct <unnamed>";
    }
}

// --------------------------------------------------- compiler-made symbols

static type_t *s_basic_char(unit_t &u, int location, int range)
{
    // Each call asks for a new record, so sym_string_symbol can set is_const on the result without
    // changing another symbol's type.
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = BT_CHAR;
    t->data.basic.is_signed = sym_env_plain_char_signed(u) ? 1 : 0;
    t->location = location;
    t->range = range;
    return t;
}

static symbol_t *s_static_symbol(const char *name, type_t *type)
{
    symbol_t *sym = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    sym->type = VARIABLE;
    sym->name = s_strdup(name);
    sym->data.var.type = type;
    sym->data.var.linkage = INTERNAL_LINKAGE;
    sym->data.var.sclass = SC_STATIC;
    return sym;
}

symbol_t *sym_temp_symbol(unit_t &u, int size)
{
    char name[32];
    std::snprintf(name, sizeof name, "__tmp_%d", s_table(u).tmp_count++);
    type_t *array = type_create(u);
    array->type = ARRAY_TYPE;
    array->data.array.count = size;
    array->location = RAM_LOC;
    // Array and element get the same range, so a temporary is addressed alike as a whole and by
    // element.
    const int range = kBuild.temporaries_in_access ? NEAR_RANGE : FAR_RANGE;
    array->range = range;
    array->next = s_basic_char(u, RAM_LOC, range);
    symbol_t *sym = s_static_symbol(name, array);
    sym->data.var.is_temp = 1;
    return sym;
}

symbol_t *sym_string_symbol(unit_t &u, int length)
{
    char name[32];
    std::snprintf(name, sizeof name, "__string_%d", s_table(u).string_count++);
    int range = sym_env_default_rom_range(u);
    type_t *array = type_create(u);
    array->type = ARRAY_TYPE;
    // length leaves out the terminator: a string of 5 characters gets an array of 6.
    array->data.array.count = length + 1;
    array->location = ROM_LOC;
    array->range = range;
    array->is_const = 1;
    array->next = s_basic_char(u, ROM_LOC, range);
    array->next->is_const = 1;
    return s_static_symbol(name, array);
}

symbol_t *sym_config_symbol(unit_t &u)
{
    char name[32];
    std::snprintf(name, sizeof name, "__config_%d", s_table(u).config_count++);
    return s_static_symbol(name, s_basic_char(u, ROM_LOC, sym_env_default_rom_range(u)));
}

// ---------------------------------------------------------------- sections

static int s_match_section(const void *data, const void *key)
{
    return std::strcmp(static_cast<const section_t *>(data)->name, static_cast<const char *>(key));
}

symbol_t *sym_enter_section(unit_t &u, int kind, const char *name, int share, int overlay, int access,
                            int absolute, uint32_t address)
{
    sym_table_t &S = s_table(u);
    KV_ASSERT(S.sections != nullptr);
    section_t *scn;
    bool existed;
    if (name != nullptr) {
        scn = static_cast<section_t *>(list_find(S.sections, name, s_match_section));
        existed = scn != nullptr;
        // A mismatch with the earlier entry posts an error but changes nothing: the section keeps
        // its first kind, attributes and address. Naming it again as absolute is an error even if
        // it was absolute before.
        if (existed) {
            if (absolute)
                post_error(u.diag, 1050);
            if (scn->kind != kind)
                post_error(u.diag, 1054);
            if (((scn->attributes & SCN_ACCESS) != 0) != (access != 0))
                post_error(u.diag, 1055);
            if (((scn->attributes & SCN_SHARE) != 0) != (share != 0))
                post_error(u.diag, 1053);
            if (((scn->attributes & SCN_OVERLAY) != 0) != (overlay != 0))
                post_error(u.diag, 1052);
        } else {
            // Pointers to this element are kept in current_section and in symbol records, so
            // elements of the list have to stay in place. first_record is not set here and is read
            // below, so it must start null.
            scn = static_cast<section_t *>(list_append(S.sections));
            KV_ASSERT(scn != nullptr);
            scn->kind = kind;
            scn->name = s_strdup(name);
            scn->attributes = (share ? SCN_SHARE : 0) | (overlay ? SCN_OVERLAY : 0) |
                              (access ? SCN_ACCESS : 0) | (absolute ? SCN_ABSOLUTE : 0);
            scn->address = address;
        }
    } else {
        KV_ASSERT(kind == SCN_CODE || kind == SCN_IDATA || kind == SCN_UDATA ||
                  kind == SCN_ROMDATA || kind == SCN_TMPDATA);
        // A null name returns to the default section of the kind; the attribute arguments and the
        // address are ignored then.
        scn = S.default_section[kind];
        KV_ASSERT(scn != nullptr);
        existed = true;
    }
    // The section's own kind decides where it becomes current, so a kind
    // mismatch never leaves a section current under a foreign kind.
    KV_ASSERT(scn->kind >= SCN_CODE && scn->kind <= SCN_TMPDATA && scn->kind != 5);
    S.current_section[scn->kind] = scn;
    // A code section has one record: entering it again returns the first, while re-entering a
    // section of another kind appends a new record.
    if (scn->kind == SCN_CODE && existed && scn->first_record != nullptr)
        return scn->first_record;
    symbol_t *rec = s_new_record(u, SYM_SECTION, 0, nullptr);
    rec->name = s_strdup(scn->name);
    rec->data.var.section = scn;
    s_master_append(u, rec);
    if (scn->first_record == nullptr)
        scn->first_record = rec;
    return rec;
}

void sym_enter_file(unit_t &u, const char *name, long line, const char *file, int flag)
{
    KV_ASSERT(name != nullptr);
    // Appended even when name is the current file. It also sets current_file, so the records that
    // follow from that file add no source-file record, and the next one from the including file
    // does.
    symbol_t *rec = s_new_record(u, SYM_FILE, line, file);
    rec->name = s_strdup(name);
    rec->data.var.file_flag = flag;
    s_master_append(u, rec);
}

section_t *sym_get_default_code_section(unit_t &u)
{
    return s_table(u).default_section[SCN_CODE];
}

section_t *sym_get_current_romdata_scn(unit_t &u)
{
    return s_table(u).current_section[SCN_ROMDATA];
}

char *sym_get_current_udata_scn_name(unit_t &u)
{
    const section_t *scn = s_table(u).current_section[SCN_UDATA];
    KV_ASSERT(scn != nullptr);
    // A copy, so the caller can change the text; sym_get_default_udata_scn_name returns the
    // section's own name instead.
    return s_strdup(scn->name);
}

char *sym_get_current_idata_scn_name(unit_t &u)
{
    const section_t *scn = s_table(u).current_section[SCN_IDATA];
    KV_ASSERT(scn != nullptr);
    return s_strdup(scn->name);
}

const char *sym_get_default_udata_scn_name(unit_t &u)
{
    const section_t *scn = s_table(u).default_section[SCN_UDATA];
    KV_ASSERT(scn != nullptr);
    return scn->name;
}

const char *sym_get_default_idata_scn_name(unit_t &u)
{
    const section_t *scn = s_table(u).default_section[SCN_IDATA];
    KV_ASSERT(scn != nullptr);
    return scn->name;
}

char *sym_make_act_rec_scn_name(unit_t &u, const char *function_name)
{
    KV_ASSERT(function_name != nullptr);
    const char *obj = sym_env_object_file_name(u);
    // The object name is used whole, not cut to its base name: out/main.o and f give out/main.o:f.
    std::string s = std::string(obj ? obj : "") + ":" + function_name;
    return s_strdup(s.c_str());
}

void sym_add_call(symbol_t *caller, symbol_t *callee)
{
    if (caller == nullptr)
        return;
    KV_ASSERT(caller->type == VARIABLE);
    KV_ASSERT(caller->data.var.type != nullptr && caller->data.var.type->type == FUNCTION_TYPE);
    KV_ASSERT(!callee || callee->type == VARIABLE);
    KV_ASSERT(!callee || (callee->data.var.type != nullptr && callee->data.var.type->type == FUNCTION_TYPE));
    for (call_t *c = caller->data.var.calls; c != nullptr; c = c->next) {
        KV_ASSERT(c->type == CALL_DIRECT || c->type == CALL_INDIRECT);
        // A null callee means a call through a pointer, and those share one record; direct calls
        // share one per callee. If f calls g twice and calls once through a pointer, it has a
        // direct record with count 2 and an indirect one with count 1.
        if ((c->type == CALL_DIRECT && c->callee == callee && callee != nullptr) ||
            (c->type == CALL_INDIRECT && callee == nullptr)) {
            c->count++;
            return;
        }
    }
    call_t *c = static_cast<call_t *>(std::calloc(1, sizeof(call_t)));
    KV_ASSERT(c != nullptr);
    c->type = callee == nullptr ? CALL_INDIRECT : CALL_DIRECT;
    c->callee = callee;
    c->count = 1;
    // New records go to the head of the list; calloc leaves their prev null, which marks the first
    // one.
    c->next = caller->data.var.calls;
    if (c->next != nullptr)
        c->next->prev = c;
    caller->data.var.calls = c;
}

void sym_dump_symtbl(unit_t &u)
{
    list_t *master = s_table(u).master_list;
    if (master == nullptr)
        return;
    for (void *item = list_first(master); item != nullptr; item = list_next(item)) {
        const symbol_t *rec = *static_cast<symbol_t **>(item);
        long line = rec->line;
        switch (rec->type) {
        case SYM_LABEL: std::printf("%ld: label: %s\n", line, rec->name); break;
        case VARIABLE: std::printf("%ld: var: %s\n", line, rec->name); break;
        case SYM_BFUNCT: std::printf("%ld: bf\n", line); break;
        case SYM_EFUNCT: std::printf("%ld: ef\n", line); break;
        case SYM_FILE: std::printf(".file: %s\n", rec->name); break;
        case SYM_BBLOCK: std::printf("%ld: bb\n", line); break;
        case SYM_EBLOCK: std::printf("%ld: eb\n", line); break;
        case SYM_SECTION: std::printf(".section: %s\n", rec->name); break;
        default:
            // The kind is printed before the assertion fails, so the message names the unexpected
            // value.
            std::fprintf(stderr, "unexpected symbol table entry: %d\n", rec->type);
            KV_ASSERT(!"symbol table entry kind");
        }
    }
}
