// Typedef scopes and the constructors of declarations.
#include "decl.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag.h"
#include "position.h"
#include "sym.h"

typedef_scope_t *s_typedef_scope = nullptr;

// ------------------------------------------------------------ typedef table

static unsigned s_hash_name(const void *key, unsigned)
{
    return hash_string_pjw(static_cast<const char *>(key)) & 0xFFFF;
}

static int s_compare_name(const void *key, const void *record, unsigned)
{
    return std::strcmp(static_cast<const char *>(key),
                       static_cast<const typedef_entry_t *>(record)->name);
}

static void s_free_entry(void *record)
{
    typedef_entry_t *e = static_cast<typedef_entry_t *>(record);
    std::free(e->name);
    typehl_free(e->type);
}

static typedef_scope_t *s_new_scope()
{
    typedef_scope_t *scope = static_cast<typedef_scope_t *>(hl_alloc(sizeof(typedef_scope_t)));
    scope->table = hash_create(sizeof(typedef_entry_t), 0, 128);
    if (scope->table == nullptr)
        post_error(101);
    hash_set_hash(scope->table, s_hash_name);
    hash_set_compare(scope->table, s_compare_name);
    return scope;
}

static void s_free_scope(typedef_scope_t *scope)
{
    hash_free(scope->table, s_free_entry);
    std::free(scope);
}

static void s_push_scope(typedef_scope_t *scope)
{
    scope->outer = s_typedef_scope;
    s_typedef_scope = scope;
}

static typedef_scope_t *s_pop_scope()
{
    typedef_scope_t *scope = s_typedef_scope;
    KV_ASSERT(scope != nullptr);
    s_typedef_scope = scope->outer;
    scope->outer = nullptr;
    return scope;
}

void enter_typedef_scope()
{
    s_push_scope(s_new_scope());
}

void exit_typedef_scope()
{
    s_free_scope(s_pop_scope());
}

typedef_entry_t *lookup_typedef(const char *name)
{
    for (typedef_scope_t *scope = s_typedef_scope; scope != nullptr; scope = scope->outer) {
        typedef_entry_t *e = static_cast<typedef_entry_t *>(hash_find(scope->table, name));
        if (e != nullptr)
            return e->hidden ? nullptr : e;
    }
    return nullptr;
}

static typedef_entry_t *s_add_entry(const char *name)
{
    KV_ASSERT(s_typedef_scope != nullptr);
    typedef_entry_t *e = static_cast<typedef_entry_t *>(hash_add(s_typedef_scope->table, name));
    if (e == nullptr)
        post_error(101);
    e->name = hl_strdup(name);
    return e;
}

void s_declare_typedef(const char *name, typehl_t *type)
{
    typenodehl_t *w = type->head;
    while (w != nullptr && w->kind != HT_TYPEDEF)
        w = w->next;
    if (w != nullptr) {
        if (w->prev != nullptr)
            w->prev->next = w->next;
        else
            type->head = w->next;
        if (w->next != nullptr)
            w->next->prev = w->prev;
        w->next = w->prev = nullptr;
        typenodehl_free(w);
        type->tail = type->head;
        if (type->tail != nullptr)
            while (type->tail->next != nullptr)
                type->tail = type->tail->next;
    }
    if (type->head == nullptr)
        typehl_append(type, new_typenodehl(HT_INT));
    // Later uses refer to the tag without repeating its members.
    typehl_t *copy = typehl_copy(type);
    for (typenodehl_t *c = copy->head; c != nullptr; c = c->next)
        if (c->kind == HT_STRUCT || c->kind == HT_UNION)
            c->data[2].p = nullptr;
    typedef_entry_t *e = s_add_entry(name);
    e->hidden = 0;
    e->type = copy;
}

// Scopes in which a member list is being read, innermost last.
static std::vector<typedef_scope_t *> s_member_scopes;

void decl_begin_members()
{
    s_member_scopes.push_back(s_typedef_scope);
}

void decl_end_members()
{
    if (!s_member_scopes.empty())
        s_member_scopes.pop_back();
}

static void s_hide(const char *name)
{
    KV_ASSERT(s_typedef_scope != nullptr);
    typedef_entry_t *e = static_cast<typedef_entry_t *>(hash_find(s_typedef_scope->table, name));
    if (e == nullptr)
        e = s_add_entry(name);
    e->hidden = 1;
    typehl_free(e->type);
    e->type = nullptr;
}

void override_typedef(const char *name)
{
    // Members have a name space of their own: a member named like a
    // typedef leaves the typedef visible.
    if (!s_member_scopes.empty() && s_member_scopes.back() == s_typedef_scope)
        return;
    s_hide(name);
}

void decl_declare_enumerator(const char *name)
{
    KV_ASSERT(s_typedef_scope != nullptr);
    typedef_entry_t *here = static_cast<typedef_entry_t *>(hash_find(s_typedef_scope->table, name));
    if (here != nullptr && !here->hidden)
        post_error(1505, name);
    if (lookup_typedef(name) != nullptr)
        s_hide(name);
}

int s_is_decl_typedef(const typehl_t *list)
{
    if (list != nullptr)
        for (const typenodehl_t *w = list->head; w != nullptr; w = w->next)
            if (w->kind == HT_TYPEDEF)
                return 1;
    return 0;
}

// --------------------------------------------------------- parameter scopes

struct s_kept_scope_t {
    const typenodehl_t *function_word;
    typedef_scope_t *scope;
    s_kept_scope_t *next;
};

static s_kept_scope_t *s_kept_scopes = nullptr;

void decl_enter_parameter_scope()
{
    enter_typedef_scope();
}

void decl_exit_parameter_scope(typenodehl_t *function_word)
{
    s_kept_scope_t *k = static_cast<s_kept_scope_t *>(hl_alloc(sizeof(s_kept_scope_t)));
    k->function_word = function_word;
    k->scope = s_pop_scope();
    k->next = s_kept_scopes;
    s_kept_scopes = k;
}

void decl_enter_function_scope(const typehl_t *declarator)
{
    const typenodehl_t *first = declarator != nullptr ? declarator->head : nullptr;
    for (s_kept_scope_t **p = &s_kept_scopes; *p != nullptr; p = &(*p)->next) {
        s_kept_scope_t *k = *p;
        if (first != nullptr && k->function_word == first) {
            *p = k->next;
            s_push_scope(k->scope);
            std::free(k);
            return;
        }
    }
    enter_typedef_scope();
}

void decl_exit_function_scope()
{
    exit_typedef_scope();
}

void decl_discard_parameter_scopes()
{
    s_member_scopes.clear();
    while (s_kept_scopes != nullptr) {
        s_kept_scope_t *k = s_kept_scopes;
        s_kept_scopes = k->next;
        s_free_scope(k->scope);
        std::free(k);
    }
}

// ------------------------------------------------------------- constructors

char *decl_fake_tag_name()
{
    char buffer[64];
    sym_get_fake_tag_name(buffer, sizeof(buffer));
    return hl_strdup(buffer);
}

// Steps shared by the first and the later declarators of a declaration.
static pcodehl_t *s_declaration(typehl_t *specifiers, pcodehl_t *name, typehl_t *type,
                                pcodehl_t *init)
{
    KV_ASSERT(type != nullptr);
    if (specifiers != nullptr) {
        typehl_t *copy = typehl_copy(specifiers);
        typehl_append(type, copy->head);
        typehl_free_record(copy);
    }
    KV_ASSERT(name != nullptr && name->opcode == H_IDENT);
    long line = name->line;
    const char *file = name->file;
    pcodehl_t *decl;
    if (s_is_decl_typedef(type)) {
        s_declare_typedef(name->data[0].s, type);
        if (init->opcode != H_NOP)
            post_error(1220, name->data[0].s);
        decl = new_pcodehl(H_DECL, new_pcodehl(H_NOP, nullptr, nullptr, line, file), nullptr,
                           line, file);
        hl_free_ast(init);
        hl_free_ast(name);
    } else {
        decl = new_pcodehl(H_DECL, name, init, line, file);
    }
    decl->data[0].p = type;
    return decl;
}

pcodehl_t *new_declaring_list(typehl_t *specifiers, pcodehl_t *name, typehl_t *type,
                              pcodehl_t *init)
{
    return s_declaration(specifiers, name, type, init);
}

pcodehl_t *declaring_list(pcodehl_t *previous, typehl_t *specifiers, pcodehl_t *name,
                          typehl_t *type, pcodehl_t *init)
{
    pcodehl_t *decl = s_declaration(specifiers, name, type, init);
    return new_pcodehl(H_DECLLST, previous, decl, decl->line, decl->file);
}

typenodehl_t *member_declaring_list(typehl_t *specifiers, pcodehl_t *name, pcodehl_t *width,
                                    typehl_t *type)
{
    typenodehl_t *w = new_typenodehl(HT_MEMBER);
    if (name != nullptr) {
        KV_ASSERT(name->opcode == H_IDENT);
        w->data[0].s = name->data[0].s;
        KV_ASSERT(type != nullptr);
        typehl_t *copy = typehl_copy(specifiers);
        if (copy != nullptr) {
            typehl_append(type, copy->head);
            typehl_free_record(copy);
        }
        w->data[1].p = type;
    } else {
        w->data[1].p = typehl_copy(specifiers);
    }
    w->data[2].p = width;
    return w;
}

typehl_t *aggregate_name(int keyword, char *tag, typehl_t *members, typehl_t *base)
{
    typenodehl_t *w = new_typenodehl(keyword == 0 ? HT_STRUCT : HT_UNION);
    w->data[0].s = tag != nullptr ? tag : decl_fake_tag_name();
    w->data[1].p = base;
    w->data[2].p = members;
    return typehl_single(w);
}

pcodehl_t *sue_specifier(typehl_t *list)
{
    typenodehl_t *w = list->head;
    while (w != nullptr && w->kind != HT_STRUCT && w->kind != HT_UNION && w->kind != HT_ENUM)
        w = w->next;
    if (w == nullptr) {
        typehl_free(list);
        return new_pcodehl(H_NOP, nullptr, nullptr, diag_line(), diag_file());
    }
    // Only the tag's word stays.
    if (w->prev != nullptr) {
        w->prev->next = nullptr;
        typenodehl_free(list->head);
    }
    typenodehl_free(w->next);
    w->prev = w->next = nullptr;
    list->head = list->tail = w;
    pcodehl_t *decl = new_pcodehl(H_DECL,
                                  new_pcodehl(H_NOP, nullptr, nullptr, diag_line(),
                                              diag_file()),
                                  nullptr, diag_line(), diag_file());
    decl->data[0].p = list;
    return decl;
}

pcodehl_t *function_definition(typehl_t *, typehl_t *type, const char *name, pcodehl_t *body,
                               long line, const char *file)
{
    typenodehl_t *fn = type != nullptr ? type->head : nullptr;
    if (fn == nullptr || fn->kind != HT_FUNCTION) {
        post_error(1100);
        return new_pcodehl(H_NOP, nullptr, nullptr, line, file);
    }
    pcodehl_t *params = nullptr;
    int position = 0;
    for (hl_param_t *p = static_cast<hl_param_t *>(fn->data[0].p); p != nullptr && !p->is_ellipsis;
         p = p->next) {
        position++;
        if (p->ident == nullptr) {
            post_error(1154, position, name);
            continue;
        }
        pcodehl_t *decl =
            new_declaring_list(nullptr, p->ident, p->type,
                               new_pcodehl(H_NOP, nullptr, nullptr, diag_line(),
                                           diag_file()));
        params = params == nullptr ? decl : declaration_list(params, decl);
    }
    if (params == nullptr)
        params = new_pcodehl(H_NOP, nullptr, nullptr, diag_line(), diag_file());
    pcodehl_t *f = new_pcodehl(H_FUNCT, params, body, line, file);
    f->data[0].s = hl_strdup(name);
    return f;
}
