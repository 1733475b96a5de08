// Typedef scopes and the constructors of declarations. The scopes are the
// unit's (front_state_t::scopes).
#include "decl.h"
#include "front_state.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag.h"
#include "position.h"
#include "sym.h"

// ------------------------------------------------------------ typedef table

static unsigned s_hash_name(const void *key, unsigned)
{
    return hash_string_pjw(static_cast<const char *>(key)) & 0xFFFF;
}

// The key is a bare name while the record is a whole typedef_entry_t, so an entry's name must be
// set before the next search of its table.
static int s_compare_name(const void *key, const void *record, unsigned)
{
    return std::strcmp(static_cast<const char *>(key),
                       static_cast<const typedef_entry_t *>(record)->name);
}

// Callback of hash_free: releases what the entry points to. A hidden entry has a null type, which
// typehl_free accepts.
static void s_free_entry(void *record)
{
    typedef_entry_t *e = static_cast<typedef_entry_t *>(record);
    std::free(e->name);
    typehl_free(e->type);
}

// Makes a scope that is not yet linked to others; s_push_scope sets its outer link.
static typedef_scope_t *s_new_scope(diag_t &d)
{
    typedef_scope_t *scope = static_cast<typedef_scope_t *>(hl_alloc(sizeof(typedef_scope_t)));
    scope->table = hash_create(sizeof(typedef_entry_t), 0, 128);
    if (scope->table == nullptr)
        post_error(d, 101);
    hash_set_hash(scope->table, s_hash_name);
    hash_set_compare(scope->table, s_compare_name);
    return scope;
}

static void s_free_scope(typedef_scope_t *scope)
{
    hash_free(scope->table, s_free_entry);
    std::free(scope);
}

static void s_push_scope(decl_scopes_t &D, typedef_scope_t *scope)
{
    scope->outer = D.innermost;
    D.innermost = scope;
}

// Takes the innermost scope out of the chain without freeing it, so that the caller can either
// free it or keep it. The outer link is cleared because a kept scope may be pushed again later
// under another scope.
static typedef_scope_t *s_pop_scope(decl_scopes_t &D)
{
    typedef_scope_t *scope = D.innermost;
    KV_ASSERT(scope != nullptr);
    D.innermost = scope->outer;
    scope->outer = nullptr;
    return scope;
}

void enter_typedef_scope(unit_t &u)
{
    s_push_scope(u.front->scopes, s_new_scope(u.diag));
}

void exit_typedef_scope(unit_t &u)
{
    s_free_scope(s_pop_scope(u.front->scopes));
}

// Searches from the innermost scope outwards, and the first entry found decides. A hidden entry
// ends the search with null even if an outer scope has a typedef of that name: after "typedef int
// T;" at file scope, a local "int T;" makes T an ordinary identifier until the local scope is
// closed.
typedef_entry_t *lookup_typedef(unit_t &u, const char *name)
{
    for (typedef_scope_t *scope = u.front->scopes.innermost; scope != nullptr;
         scope = scope->outer) {
        typedef_entry_t *e = static_cast<typedef_entry_t *>(hash_find(scope->table, name));
        if (e != nullptr)
            return e->hidden ? nullptr : e;
    }
    return nullptr;
}

// Adds an entry to the innermost scope with its own copy of the name. The caller fills in hidden
// and type. s_hide frees the type of a new entry too, so the record has to start with a null type.
static typedef_entry_t *s_add_entry(unit_t &u, const char *name)
{
    typedef_scope_t *scope = u.front->scopes.innermost;
    KV_ASSERT(scope != nullptr);
    typedef_entry_t *e = static_cast<typedef_entry_t *>(hash_add(scope->table, name));
    if (e == nullptr)
        post_error(u.diag, 101);
    e->name = hl_strdup(name);
    return e;
}

// Enters name as a typedef of the innermost scope. The caller's list is changed in place, losing
// its HT_TYPEDEF word, and stays the caller's; the table gets a copy.
void s_declare_typedef(unit_t &u, const char *name, typehl_t *type)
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
        // typenodehl_free frees a whole chain, so the word is cut off from its neighbours first.
        w->next = w->prev = nullptr;
        typenodehl_free(w);
        // The removed word may have been the last one, so the tail is found again from the head.
        // An emptied list must have a null tail, or the typehl_append below would not set the
        // head.
        type->tail = type->head;
        if (type->tail != nullptr)
            while (type->tail->next != nullptr)
                type->tail = type->tail->next;
    }
    // A declaration with no type word at all, such as "typedef T;", means int.
    if (type->head == nullptr)
        typehl_append(type, new_typenodehl(u, HT_INT));
    // Later uses refer to the tag without repeating its members.
    typehl_t *copy = typehl_copy(u, type);
    // typehl_copy copies the data words as they are, so both lists point to the same members.
    // Clearing the pointer in the copy leaves them to the declaration's own list.
    for (typenodehl_t *c = copy->head; c != nullptr; c = c->next)
        if (c->kind == HT_STRUCT || c->kind == HT_UNION)
            c->data[2].p = nullptr;
    typedef_entry_t *e = s_add_entry(u, name);
    e->hidden = 0;
    e->type = copy;
}

// Marks the innermost scope as one whose names are now members. Nested structures mark the same
// scope once for each level.
void decl_begin_members(unit_t &u)
{
    decl_scopes_t &D = u.front->scopes;
    D.member_scopes.push_back(D.innermost);
}

// An empty stack is accepted, since s_discard_parameter_scopes clears all marks at once.
void decl_end_members(unit_t &u)
{
    decl_scopes_t &D = u.front->scopes;
    if (!D.member_scopes.empty())
        D.member_scopes.pop_back();
}

// Makes name an ordinary identifier in the innermost scope, reusing the entry the scope already
// has for it. The type list is freed, so a pointer to it got earlier from lookup_typedef is no
// longer valid.
static void s_hide(unit_t &u, const char *name)
{
    typedef_scope_t *scope = u.front->scopes.innermost;
    KV_ASSERT(scope != nullptr);
    typedef_entry_t *e = static_cast<typedef_entry_t *>(hash_find(scope->table, name));
    if (e == nullptr)
        e = s_add_entry(u, name);
    e->hidden = 1;
    typehl_free(e->type);
    e->type = nullptr;
}

void override_typedef(unit_t &u, const char *name)
{
    // Members have a name space of their own: a member named like a
    // typedef leaves the typedef visible.
    const decl_scopes_t &D = u.front->scopes;
    // Just the scope that holds the member list itself is exempt. In "struct { int T; }" T stays a
    // typedef, but in "struct { void (*f)(int T); }" the parameter list has opened a scope of its
    // own, and T is hidden in there.
    if (!D.member_scopes.empty() && D.member_scopes.back() == D.innermost)
        return;
    s_hide(u, name);
}

// Does not ask whether a member list is being read: enumerators listed inside a structure still
// belong to the enclosing scope. An entry is added only if the name is visible as a typedef;
// otherwise there is nothing to hide.
void decl_declare_enumerator(unit_t &u, const char *name)
{
    typedef_scope_t *scope = u.front->scopes.innermost;
    KV_ASSERT(scope != nullptr);
    typedef_entry_t *here = static_cast<typedef_entry_t *>(hash_find(scope->table, name));
    if (here != nullptr && !here->hidden)
        post_error(u.diag, 1505, name);
    if (lookup_typedef(u, name) != nullptr)
        s_hide(u, name);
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

// A parameter scope kept with its function word.
struct decl_kept_scope_t {
    // Compared by address only, never followed or freed through this record.
    const typenodehl_t *function_word;
    // Owned while the record is in the kept list.
    typedef_scope_t *scope;
    decl_kept_scope_t *next;
};

void decl_enter_parameter_scope(unit_t &u)
{
    enter_typedef_scope(u);
}

// Takes the scope out of the open chain but keeps its entries, since a body may follow the
// parameter list. It goes either to decl_enter_function_scope or to decl_discard_parameter_scopes.
void decl_exit_parameter_scope(unit_t &u, typenodehl_t *function_word)
{
    decl_scopes_t &D = u.front->scopes;
    decl_kept_scope_t *k = static_cast<decl_kept_scope_t *>(hl_alloc(sizeof(decl_kept_scope_t)));
    k->function_word = function_word;
    k->scope = s_pop_scope(D);
    k->next = D.kept;
    D.kept = k;
}

// Looks for the scope kept with the very node that heads the declarator's list. A copy made by
// typehl_copy has other nodes and would not match.
void decl_enter_function_scope(unit_t &u, const typehl_t *declarator)
{
    decl_scopes_t &D = u.front->scopes;
    const typenodehl_t *first = declarator != nullptr ? declarator->head : nullptr;
    // p points to the link that leads to the record, so the first record is unlinked in the same
    // way as a later one.
    for (decl_kept_scope_t **p = &D.kept; *p != nullptr; p = &(*p)->next) {
        decl_kept_scope_t *k = *p;
        if (first != nullptr && k->function_word == first) {
            *p = k->next;
            s_push_scope(D, k->scope);
            // Only the keeping record goes; the scope is open again and is freed by
            // decl_exit_function_scope.
            std::free(k);
            return;
        }
    }
    // With no match an empty scope is opened, so that decl_exit_function_scope has one to close.
    enter_typedef_scope(u);
}

void decl_exit_function_scope(unit_t &u)
{
    exit_typedef_scope(u);
}

// The member marks are borrowed pointers and are simply dropped; the kept scopes are owned and are
// freed with their entries.
static void s_discard_parameter_scopes(decl_scopes_t &D)
{
    D.member_scopes.clear();
    while (D.kept != nullptr) {
        decl_kept_scope_t *k = D.kept;
        D.kept = k->next;
        s_free_scope(k->scope);
        std::free(k);
    }
}

void decl_discard_parameter_scopes(unit_t &u)
{
    s_discard_parameter_scopes(u.front->scopes);
}

// Leaves the record empty. The loop tests innermost itself because s_pop_scope asserts that there
// is a scope.
void decl_release(decl_scopes_t &D)
{
    s_discard_parameter_scopes(D);
    while (D.innermost != nullptr)
        s_free_scope(s_pop_scope(D));
}

// ------------------------------------------------------------- constructors

char *decl_fake_tag_name(unit_t &u)
{
    char buffer[64];
    // The name is built in a local buffer, so the caller gets a heap copy that it owns.
    sym_get_fake_tag_name(u, buffer, sizeof(buffer));
    return hl_strdup(buffer);
}

// Steps shared by the first and the later declarators of a declaration.
static pcodehl_t *s_declaration(unit_t &u, typehl_t *specifiers, pcodehl_t *name, typehl_t *type,
                                pcodehl_t *init)
{
    KV_ASSERT(type != nullptr);
    if (specifiers != nullptr) {
        // The specifiers are shared by all declarators, so each gets a copy linked behind its own
        // words. In "const int *a, b" the list of a reads "* const int" and that of b "const int".
        // The words now belong to type, so only the copy's record is freed.
        typehl_t *copy = typehl_copy(u, specifiers);
        typehl_append(type, copy->head);
        typehl_free_record(copy);
    }
    KV_ASSERT(name != nullptr && name->opcode == H_IDENT);
    // Saved first, because name is freed in the typedef branch.
    long line = name->line;
    const char *file = name->file;
    pcodehl_t *decl;
    // Tested after the specifiers have been appended, since the typedef word comes with them.
    if (s_is_decl_typedef(type)) {
        s_declare_typedef(u, name->data[0].s, type);
        if (init->opcode != H_NOP)
            post_error(u.diag, 1220, name->data[0].s);
        // A typedef still yields a declaration node, with H_NOP in place of the identifier,
        // because its type list may define a structure whose members are needed.
        decl = new_pcodehl(u, H_DECL, new_pcodehl(u, H_NOP, nullptr, nullptr, line, file), nullptr,
                           line, file);
        hl_free_ast(init);
        hl_free_ast(name);
    } else {
        decl = new_pcodehl(u, H_DECL, name, init, line, file);
    }
    // The node owns the list from here on: hl_free_ast frees it with the H_DECL.
    decl->data[0].p = type;
    return decl;
}

pcodehl_t *new_declaring_list(unit_t &u, typehl_t *specifiers, pcodehl_t *name, typehl_t *type,
                              pcodehl_t *init)
{
    return s_declaration(u, specifiers, name, type, init);
}

// Lists nest to the left: "int a, b, c" becomes H_DECLLST(H_DECLLST(a, b), c).
pcodehl_t *declaring_list(unit_t &u, pcodehl_t *previous, typehl_t *specifiers, pcodehl_t *name,
                          typehl_t *type, pcodehl_t *init)
{
    pcodehl_t *decl = s_declaration(u, specifiers, name, type, init);
    return new_pcodehl(u, H_DECLLST, previous, decl, decl->line, decl->file);
}

typenodehl_t *member_declaring_list(unit_t &u, typehl_t *specifiers, pcodehl_t *name,
                                    pcodehl_t *width, typehl_t *type)
{
    typenodehl_t *w = new_typenodehl(u, HT_MEMBER);
    if (name != nullptr) {
        KV_ASSERT(name->opcode == H_IDENT);
        // The text is taken over and not copied. hl_free_ast would free it with the H_IDENT node,
        // so that node must not be freed while the member is in use.
        w->data[0].s = name->data[0].s;
        KV_ASSERT(type != nullptr);
        typehl_t *copy = typehl_copy(u, specifiers);
        if (copy != nullptr) {
            typehl_append(type, copy->head);
            typehl_free_record(copy);
        }
        w->data[1].p = type;
    } else {
        // An unnamed member, such as the bit-field "int : 3", has no declarator; its type is the
        // specifiers alone.
        w->data[1].p = typehl_copy(u, specifiers);
    }
    w->data[2].p = width;
    return w;
}

// Takes over tag, members and base. Other code relies on this layout: s_declare_typedef clears the
// members through data[2].
typehl_t *aggregate_name(unit_t &u, int keyword, char *tag, typehl_t *members, typehl_t *base)
{
    typenodehl_t *w = new_typenodehl(u, keyword == 0 ? HT_STRUCT : HT_UNION);
    w->data[0].s = tag != nullptr ? tag : decl_fake_tag_name(u);
    w->data[1].p = base;
    w->data[2].p = members;
    return typehl_single(u, w);
}

// Handles specifiers without a declarator, such as "struct S { int a; };". It takes over the list
// and gives H_NOP if there is no tag word, as in "int;".
pcodehl_t *sue_specifier(unit_t &u, typehl_t *list)
{
    typenodehl_t *w = list->head;
    while (w != nullptr && w->kind != HT_STRUCT && w->kind != HT_UNION && w->kind != HT_ENUM)
        w = w->next;
    if (w == nullptr) {
        typehl_free(list);
        return new_pcodehl(u, H_NOP, nullptr, nullptr, u.diag.line, diag_file(u.diag));
    }
    // Only the tag's word stays.
    if (w->prev != nullptr) {
        // Cutting the chain before the tag's word makes the freeing from the head stop there. What
        // follows the word is freed next, and only then are its links cleared.
        w->prev->next = nullptr;
        typenodehl_free(list->head);
    }
    typenodehl_free(w->next);
    w->prev = w->next = nullptr;
    list->head = list->tail = w;
    pcodehl_t *decl = new_pcodehl(u, H_DECL,
                                  new_pcodehl(u, H_NOP, nullptr, nullptr, u.diag.line,
                                              diag_file(u.diag)),
                                  nullptr, u.diag.line, diag_file(u.diag));
    decl->data[0].p = list;
    return decl;
}

pcodehl_t *function_definition(unit_t &u, typehl_t *, typehl_t *type, const char *name,
                               pcodehl_t *body, long line, const char *file)
{
    // The first word says what the name itself is; a definition needs it to be a function.
    typenodehl_t *fn = type != nullptr ? type->head : nullptr;
    if (fn == nullptr || fn->kind != HT_FUNCTION) {
        post_error(u.diag, 1100);
        return new_pcodehl(u, H_NOP, nullptr, nullptr, line, file);
    }
    pcodehl_t *params = nullptr;
    int position = 0;
    for (hl_param_t *p = static_cast<hl_param_t *>(fn->data[0].p); p != nullptr && !p->is_ellipsis;
         p = p->next) {
        // Unnamed parameters count too, so in "f(int, int b)" error 1154 names position 1. The
        // loop goes on to report later ones as well.
        position++;
        if (p->ident == nullptr) {
            post_error(u.diag, 1154, position, name);
            continue;
        }
        // The parameter's type list is already complete, hence no specifiers; its identifier and
        // type pass to the declaration node.
        pcodehl_t *decl =
            new_declaring_list(u, nullptr, p->ident, p->type,
                               new_pcodehl(u, H_NOP, nullptr, nullptr, u.diag.line,
                                           diag_file(u.diag)));
        params = params == nullptr ? decl : declaration_list(u, params, decl);
    }
    if (params == nullptr)
        params = new_pcodehl(u, H_NOP, nullptr, nullptr, u.diag.line, diag_file(u.diag));
    pcodehl_t *f = new_pcodehl(u, H_FUNCT, params, body, line, file);
    // Copied because hl_free_ast frees the name of an H_FUNCT node.
    f->data[0].s = hl_strdup(name);
    return f;
}
