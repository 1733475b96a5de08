// The symbol table: scopes of symbols, tags and labels, sections, the master
// symbol list and the compiler's generated names.
#include "sym.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diag.h"
#include "platform.h"
#include "sym_env.h"
#include "util.h"

list_t *master_symbol_list;
list_t *section_set;

namespace {

// One scope: a table of pointers to records hashed by name, and the scope
// around it.
struct scope_t {
    hash_table_t *table;
    scope_t *enclosing;
};

constexpr unsigned SCOPE_BUCKETS = 128;
constexpr size_t MAX_FULL_PATH = 260;
constexpr size_t MAX_BASE_NAME = 256;

scope_t *s_symbols;    // innermost symbol scope
scope_t *s_file_scope; // outermost symbol scope
scope_t *s_tags;
scope_t *s_labels;

bool s_module_open;
bool s_in_function;
bool s_first_block;
int s_nesting_level;

// Current and default section of each kind, indexed by kind.
section_t *s_current_section[SCN_TMPDATA + 1];
section_t *s_default_section[SCN_TMPDATA + 1];

int s_tag_count;
int s_tmp_count;
int s_tmplbl_count;
int s_string_count;
int s_config_count;

// Source file of the master list's latest record (full path).
bool s_have_file;
std::string s_current_file;

char s_section_name_buf[MAX_BASE_NAME + 16];

} // namespace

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
    const symbol_t *sym = *static_cast<symbol_t *const *>(record);
    return std::strcmp(*static_cast<const char *const *>(key), sym->name);
}

static int s_compare_tag(const void *key, const void *record, unsigned)
{
    const tag_t *tag = *static_cast<tag_t *const *>(record);
    return std::strcmp(*static_cast<const char *const *>(key), tag->name);
}

static scope_t *s_open_scope(scope_t *enclosing, hash_compare_fn compare)
{
    scope_t *s = static_cast<scope_t *>(s_alloc(sizeof(scope_t)));
    s->table = hash_create(sizeof(void *), 0, SCOPE_BUCKETS);
    KV_ASSERT(s->table != nullptr);
    hash_set_hash(s->table, s_hash_name);
    hash_set_compare(s->table, compare);
    s->enclosing = enclosing;
    return s;
}

// Releases the scope record and its table; the entries stay alive.
static scope_t *s_close_scope(scope_t *s)
{
    KV_ASSERT(s != nullptr);
    scope_t *enclosing = s->enclosing;
    hash_free(s->table, nullptr);
    std::free(s);
    return enclosing;
}

static void s_scope_add(scope_t *s, const char *const *name_slot, void *entry)
{
    KV_ASSERT(s != nullptr);
    void **rec = static_cast<void **>(hash_add(s->table, name_slot));
    KV_ASSERT(rec != nullptr);
    *rec = entry;
}

static void *s_scope_find(scope_t *s, const char *name)
{
    void **rec = static_cast<void **>(hash_find(s->table, &name));
    return rec ? *rec : nullptr;
}

static void s_open_symbol_scope()
{
    s_symbols = s_open_scope(s_symbols, s_compare_symbol);
    s_nesting_level++;
}

static void s_close_symbol_scope()
{
    KV_ASSERT(s_symbols != nullptr && s_symbols != s_file_scope);
    s_symbols = s_close_scope(s_symbols);
    s_nesting_level--;
}

static void s_open_tag_scope()
{
    s_tags = s_open_scope(s_tags, s_compare_tag);
}

static void s_close_tag_scope()
{
    KV_ASSERT(s_tags != nullptr && s_tags->enclosing != nullptr);
    s_tags = s_close_scope(s_tags);
}

// ------------------------------------------------------------- master list

static int s_match_path(const void *data, const void *key)
{
    const char *name = *static_cast<char *const *>(data);
    return name ? std::strcmp(name, static_cast<const char *>(key)) : 1;
}

static void s_strike_dependent_file(const std::string &full)
{
    list_t *deps = sym_env_dependent_files();
    if (deps == nullptr)
        return;
    void *item = list_find(deps, full.c_str(), s_match_path);
    if (item != nullptr) {
        std::free(*static_cast<char **>(item));
        list_delete(deps, item);
    }
}

static void s_list_push(symbol_t *rec)
{
    symbol_t **slot = static_cast<symbol_t **>(list_append(master_symbol_list));
    KV_ASSERT(slot != nullptr);
    *slot = rec;
}

static symbol_t *s_new_record(int kind, long line, const char *file)
{
    symbol_t *rec = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    rec->type = kind;
    rec->line = static_cast<int32_t>(line);
    rec->file = util_shared_name(file);
    return rec;
}

// Appends a record, preceded by a source-file record when the record's
// file differs from the file of the records before it.
static void s_master_append(symbol_t *rec)
{
    KV_ASSERT(master_symbol_list != nullptr);
    const char *src = rec->type == SYM_FILE ? rec->name : rec->file;
    if (src != nullptr && *src != '\0') {
        std::string full = util_fullpath(src);
        if (full.size() >= MAX_FULL_PATH)
            full.resize(MAX_FULL_PATH - 1);
        if (rec->type == SYM_FILE || !s_have_file) {
            // A source-file record names its own file.
            s_current_file = full;
            s_have_file = true;
        } else if (full != s_current_file) {
            s_current_file = full;
            symbol_t *f = s_new_record(SYM_FILE, rec->line, rec->file);
            f->name = s_strdup(full.c_str());
            f->data.var.file_flag = 1;
            s_list_push(f);
        }
        s_strike_dependent_file(full);
    }
    s_list_push(rec);
}

// ------------------------------------------------------------------ module

const char *sym_default_section_name(int kind)
{
    const char *prefix;
    switch (kind) {
    case SCN_CODE: prefix = ".code_"; break;
    case SCN_IDATA: prefix = ".idata_"; break;
    case SCN_UDATA: prefix = ".udata_"; break;
    case SCN_ROMDATA: prefix = ".romdata_"; break;
    case SCN_TMPDATA: std::strcpy(s_section_name_buf, ".tmpdata"); return s_section_name_buf;
    default: KV_ASSERT(!"section kind"); return nullptr;
    }
    const char *obj = sym_env_object_file_name();
    std::string base = plat_basename(obj ? obj : "");
    KV_ASSERT(base.size() < MAX_BASE_NAME);
    std::snprintf(s_section_name_buf, sizeof s_section_name_buf, "%s%s", prefix, base.c_str());
    return s_section_name_buf;
}

void sym_begin_module()
{
    KV_ASSERT(!s_module_open);
    s_module_open = true;
    // The lists are kept when the module ends: symbols of the old module may
    // still point at its sections.
    master_symbol_list = static_cast<list_t *>(util_kept(list_create(sizeof(symbol_t *))));
    section_set = static_cast<list_t *>(util_kept(list_create(sizeof(section_t))));
    KV_ASSERT(master_symbol_list != nullptr && section_set != nullptr);
    // The math library's registers, where the build has a section of them:
    // every object of the build names it. Where the temporaries lie in
    // access memory, the default sections below do too when data defaults
    // to the near range.
    if (kBuild.math_data_section != nullptr)
        sym_enter_section(SCN_UDATA, kBuild.math_data_section, 0, 0, 1, 0, 0);
    int access = kBuild.temporaries_in_access && sym_env_default_ram_range() == NEAR_RANGE;
    sym_enter_section(SCN_TMPDATA, sym_default_section_name(SCN_TMPDATA), 0, 1, SCN_TMPDATA_ACCESS, 0, 0);
    sym_enter_section(SCN_UDATA, sym_default_section_name(SCN_UDATA), 0, 0, access, 0, 0);
    sym_enter_section(SCN_IDATA, sym_default_section_name(SCN_IDATA), 0, 0, access, 0, 0);
    sym_enter_section(SCN_ROMDATA, sym_default_section_name(SCN_ROMDATA), 0, 0, 0, 0, 0);
    sym_enter_section(SCN_CODE, sym_default_section_name(SCN_CODE), 0, 0, 0, 0, 0);
    for (int k = 0; k <= SCN_TMPDATA; k++)
        s_default_section[k] = s_current_section[k];
    s_symbols = s_file_scope = s_open_scope(nullptr, s_compare_symbol);
    s_tags = s_open_scope(nullptr, s_compare_tag);
    s_labels = s_open_scope(nullptr, s_compare_symbol);
    s_nesting_level = 0;
}

void sym_end_module()
{
    while (s_symbols != nullptr)
        s_symbols = s_close_scope(s_symbols);
    while (s_tags != nullptr)
        s_tags = s_close_scope(s_tags);
    while (s_labels != nullptr)
        s_labels = s_close_scope(s_labels);
    // The lists stay allocated: symbols of the old module may still point
    // at its sections.
    master_symbol_list = nullptr;
    section_set = nullptr;
    s_file_scope = nullptr;
    s_module_open = s_in_function = s_first_block = false;
    s_nesting_level = 0;
    for (int k = 0; k <= SCN_TMPDATA; k++)
        s_current_section[k] = s_default_section[k] = nullptr;
    s_tag_count = s_tmp_count = s_tmplbl_count = s_string_count = s_config_count = 0;
    s_have_file = false;
    s_current_file.clear();
}

int sym_is_in_function()
{
    return s_in_function;
}

void sym_begin_function(symbol_t *func, long line, const char *file)
{
    KV_ASSERT(!sym_is_in_function ());
    KV_ASSERT(func != nullptr);
    symbol_t *rec = s_new_record(SYM_BFUNCT, line, file);
    rec->data.var.func = func;
    s_master_append(rec);
    func->data.var.bfunct = rec;
    s_labels = s_open_scope(s_labels, s_compare_symbol);
    s_open_symbol_scope();
    s_open_tag_scope();
    s_first_block = true;
    s_in_function = true;
}

void sym_end_function(symbol_t *func, long line, const char *file)
{
    KV_ASSERT(sym_is_in_function ());
    KV_ASSERT(func != nullptr);
    symbol_t *rec = s_new_record(SYM_EFUNCT, line, file);
    rec->data.var.func = func;
    s_master_append(rec);
    func->data.var.efunct = rec;
    KV_ASSERT(s_labels != nullptr && s_labels->enclosing != nullptr);
    s_labels = s_close_scope(s_labels);
    s_in_function = false;
}

void sym_begin_block(long line, const char *file)
{
    KV_ASSERT(sym_is_in_function ());
    s_master_append(s_new_record(SYM_BBLOCK, line, file));
    if (s_first_block) {
        s_first_block = false;
    } else {
        s_open_symbol_scope();
        s_open_tag_scope();
    }
}

void sym_end_block(long line, const char *file)
{
    s_master_append(s_new_record(SYM_EBLOCK, line, file));
    s_close_symbol_scope();
    s_close_tag_scope();
}

void sym_begin_prototype()
{
    s_open_symbol_scope();
    s_open_tag_scope();
}

void sym_end_prototype()
{
    s_close_symbol_scope();
    s_close_tag_scope();
}

int sym_get_nesting_level()
{
    return s_nesting_level;
}

// ------------------------------------------------------------ symbols

symbol_t *sym_create_symbol(const char *name, type_t *type, int linkage, int sclass)
{
    KV_ASSERT(name != nullptr);
    symbol_t *sym = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    sym->type = VARIABLE;
    sym->name = s_strdup(name);
    sym->data.var.type = type;
    sym->data.var.linkage = linkage;
    sym->data.var.sclass = sclass;
    if (sclass == SC_AUTO && type != nullptr && type->location == ROM_LOC) {
        post_error(1174, name);
        type->location = RAM_LOC;
        type->range = FAR_RANGE;
    }
    return sym;
}

void sym_declare_symbol(symbol_t *sym, int outermost, long line, const char *file)
{
    KV_ASSERT(sym != nullptr && sym->name != nullptr);
    scope_t *scope = outermost ? s_file_scope : s_symbols;
    KV_ASSERT(scope != nullptr);
    s_scope_add(scope, const_cast<const char *const *>(&sym->name), sym);
    sym->line = static_cast<int32_t>(line);
    sym->file = util_shared_name(file);
    sym->nesting_level = outermost ? 0 : s_nesting_level;
    if (sym->type == VARIABLE && sym->data.var.sclass != SC_EXTERN)
        s_master_append(sym);
}

symbol_t *sym_lookup_sym(const char *name, int mode)
{
    KV_ASSERT(name != nullptr);
    if (s_symbols == nullptr)
        return nullptr;
    void *hit = s_scope_find(s_symbols, name);
    if (hit != nullptr || mode == 1)
        return static_cast<symbol_t *>(hit);
    if (mode == 2)
        return s_symbols == s_file_scope ? nullptr
                                         : static_cast<symbol_t *>(s_scope_find(s_file_scope, name));
    for (scope_t *s = s_symbols->enclosing; s != nullptr; s = s->enclosing) {
        hit = s_scope_find(s, name);
        if (hit != nullptr)
            return static_cast<symbol_t *>(hit);
    }
    return nullptr;
}

tag_t *sym_declare_tag(const char *name, int kind)
{
    KV_ASSERT(name != nullptr && s_tags != nullptr);
    tag_t *tag = static_cast<tag_t *>(s_alloc(sizeof(tag_t)));
    tag->name = s_strdup(name);
    tag->kind = kind;
    s_scope_add(s_tags, const_cast<const char *const *>(&tag->name), tag);
    return tag;
}

tag_t *sym_lookup_tag(const char *name, int innermost_only)
{
    KV_ASSERT(name != nullptr);
    for (scope_t *s = s_tags; s != nullptr; s = s->enclosing) {
        void *hit = s_scope_find(s, name);
        if (hit != nullptr)
            return static_cast<tag_t *>(hit);
        if (innermost_only)
            break;
    }
    return nullptr;
}

symbol_t *sym_create_label(const char *name)
{
    KV_ASSERT(name != nullptr && s_labels != nullptr);
    symbol_t *label = static_cast<symbol_t *>(s_alloc(sizeof(symbol_t)));
    label->type = SYM_LABEL;
    label->name = s_strdup(name);
    s_scope_add(s_labels, const_cast<const char *const *>(&label->name), label);
    return label;
}

symbol_t *sym_lookup_label(const char *name)
{
    KV_ASSERT(name != nullptr);
    if (s_labels == nullptr)
        return nullptr;
    return static_cast<symbol_t *>(s_scope_find(s_labels, name));
}

symbol_t *sym_temp_label(long line, const char *file)
{
    char name[32];
    std::snprintf(name, sizeof name, "__tmplbl_%d", s_tmplbl_count++);
    symbol_t *label = s_new_record(SYM_LABEL, line, file);
    label->name = s_strdup(name);
    return label;
}

// Prefix of the names made for tags the program leaves unnamed.
static const char s_fake_tag_prefix[] = "__tag_";

int sym_get_fake_tag_name(char *buffer, size_t size)
{
    char name[32];
    int n = std::snprintf(name, sizeof name, "%s%d", s_fake_tag_prefix, s_tag_count++);
    if (buffer == nullptr || static_cast<size_t>(n) + 1 > size) {
        post_error(100, "compiler tag name buffer too small");
        return n + 1;
    }
    std::memcpy(buffer, name, static_cast<size_t>(n) + 1);
    return n + 1;
}

const char *sym_tag_display_name(const tag_t *tag)
{
    const char *name = tag != nullptr ? tag->name : nullptr;
    if (name != nullptr && std::strncmp(name, s_fake_tag_prefix, sizeof s_fake_tag_prefix - 1) != 0)
        return name;
    switch (tag != nullptr ? tag->kind : STRUCT_TAG) {
    case UNION_TAG: return "union <unnamed>";
    case ENUM_TAG: return "enum <unnamed>";
    default: return "struct <unnamed>";
    }
}

// --------------------------------------------------- compiler-made symbols

static type_t *s_basic_char(int location, int range)
{
    type_t *t = type_create();
    t->type = BASIC_TYPE;
    t->data.basic.base = BT_CHAR;
    t->data.basic.is_signed = sym_env_plain_char_signed() ? 1 : 0;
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

symbol_t *sym_temp_symbol(int size)
{
    char name[32];
    std::snprintf(name, sizeof name, "__tmp_%d", s_tmp_count++);
    type_t *array = type_create();
    array->type = ARRAY_TYPE;
    array->data.array.count = size;
    array->location = RAM_LOC;
    const int range = kBuild.temporaries_in_access ? NEAR_RANGE : FAR_RANGE;
    array->range = range;
    array->next = s_basic_char(RAM_LOC, range);
    symbol_t *sym = s_static_symbol(name, array);
    sym->data.var.is_temp = 1;
    return sym;
}

symbol_t *sym_string_symbol(int length)
{
    char name[32];
    std::snprintf(name, sizeof name, "__string_%d", s_string_count++);
    int range = sym_env_default_rom_range();
    type_t *array = type_create();
    array->type = ARRAY_TYPE;
    array->data.array.count = length + 1;
    array->location = ROM_LOC;
    array->range = range;
    array->is_const = 1;
    array->next = s_basic_char(ROM_LOC, range);
    array->next->is_const = 1;
    return s_static_symbol(name, array);
}

symbol_t *sym_config_symbol()
{
    char name[32];
    std::snprintf(name, sizeof name, "__config_%d", s_config_count++);
    return s_static_symbol(name, s_basic_char(ROM_LOC, sym_env_default_rom_range()));
}

// ---------------------------------------------------------------- sections

static int s_match_section(const void *data, const void *key)
{
    return std::strcmp(static_cast<const section_t *>(data)->name, static_cast<const char *>(key));
}

symbol_t *sym_enter_section(int kind, const char *name, int share, int overlay, int access,
                            int absolute, uint32_t address)
{
    KV_ASSERT(section_set != nullptr);
    section_t *scn;
    bool existed;
    if (name != nullptr) {
        scn = static_cast<section_t *>(list_find(section_set, name, s_match_section));
        existed = scn != nullptr;
        if (existed) {
            if (absolute)
                post_error(1050);
            if (scn->kind != kind)
                post_error(1054);
            if (((scn->attributes & SCN_ACCESS) != 0) != (access != 0))
                post_error(1055);
            if (((scn->attributes & SCN_SHARE) != 0) != (share != 0))
                post_error(1053);
            if (((scn->attributes & SCN_OVERLAY) != 0) != (overlay != 0))
                post_error(1052);
        } else {
            scn = static_cast<section_t *>(list_append(section_set));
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
        scn = s_default_section[kind];
        KV_ASSERT(scn != nullptr);
        existed = true;
    }
    // The section's own kind decides where it becomes current, so a kind
    // mismatch never leaves a section current under a foreign kind.
    KV_ASSERT(scn->kind >= SCN_CODE && scn->kind <= SCN_TMPDATA && scn->kind != 5);
    s_current_section[scn->kind] = scn;
    if (scn->kind == SCN_CODE && existed && scn->first_record != nullptr)
        return scn->first_record;
    symbol_t *rec = s_new_record(SYM_SECTION, 0, nullptr);
    rec->name = s_strdup(scn->name);
    rec->data.var.section = scn;
    s_master_append(rec);
    if (scn->first_record == nullptr)
        scn->first_record = rec;
    return rec;
}

void sym_enter_file(const char *name, long line, const char *file, int flag)
{
    KV_ASSERT(name != nullptr);
    symbol_t *rec = s_new_record(SYM_FILE, line, file);
    rec->name = s_strdup(name);
    rec->data.var.file_flag = flag;
    s_master_append(rec);
}

section_t *sym_get_default_code_section()
{
    return s_default_section[SCN_CODE];
}

section_t *sym_get_current_romdata_scn()
{
    return s_current_section[SCN_ROMDATA];
}

char *sym_get_current_udata_scn_name()
{
    KV_ASSERT(s_current_section[SCN_UDATA] != nullptr);
    return s_strdup(s_current_section[SCN_UDATA]->name);
}

char *sym_get_current_idata_scn_name()
{
    KV_ASSERT(s_current_section[SCN_IDATA] != nullptr);
    return s_strdup(s_current_section[SCN_IDATA]->name);
}

const char *sym_get_default_udata_scn_name()
{
    KV_ASSERT(s_default_section[SCN_UDATA] != nullptr);
    return s_default_section[SCN_UDATA]->name;
}

const char *sym_get_default_idata_scn_name()
{
    KV_ASSERT(s_default_section[SCN_IDATA] != nullptr);
    return s_default_section[SCN_IDATA]->name;
}

char *sym_make_act_rec_scn_name(const char *function_name)
{
    KV_ASSERT(function_name != nullptr);
    const char *obj = sym_env_object_file_name();
    std::string s = std::string(obj ? obj : "") + ":" + function_name;
    return s_strdup(s.c_str());
}

#ifdef KVCC_TRADITIONAL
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
    c->next = caller->data.var.calls;
    if (c->next != nullptr)
        c->next->prev = c;
    caller->data.var.calls = c;
}
#endif

void sym_dump_symtbl()
{
    if (master_symbol_list == nullptr)
        return;
    for (void *item = list_first(master_symbol_list); item != nullptr; item = list_next(item)) {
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
            std::fprintf(stderr, "unexpected symbol table entry: %d\n", rec->type);
            KV_ASSERT(!"symbol table entry kind");
        }
    }
}
