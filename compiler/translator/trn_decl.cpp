// Declarations: storage classes, initializer items and function state.
#include "trn_decl.h"
#include "unit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "build_facts.h"
#include "diag.h"
#include "options.h"
#include "ll.h"
#include "pcodell.h"
#include "position.h"
#include "trn_decl_rules.h"
#include "trn_expr.h"
#include "trn_stmt.h"
#include "type.h"
#include "util.h"
#include "pragma.h"
#include "pragma_config.h"
#include "strtab.h"
#include "gen_interrupt.h"
#include "trn_state.h"

#include <string>

// One of the interrupt records made by interrupt pragmas.
struct trn_interrupt_entry_t {
    interrupt_record_t *record;
    trn_interrupt_entry_t *next;
};

int32_t trnResolveSclass(unit_t &u, const typehl_t *words)
{
    int32_t sclass = SC_NONE;
    for (const typenodehl_t *w = words ? words->head : nullptr; w; w = w->next) {
        int32_t found;
        switch (w->kind) {
        case HT_EXTERN: found = SC_EXTERN; break;
        case HT_STATIC: found = SC_STATIC; break;
        case HT_OVERLAY: found = SC_OVERLAY; break;
        case HT_AUTO:
        case HT_REGISTER: found = SC_AUTO; break;
        case HT_TYPEDEF: post_error(u.diag, 100, "unhandled typedef declaration"); continue;
        default: continue;
        }
        if (sclass != SC_NONE)
            post_error(u.diag, 1160);
        sclass = found;
    }
    return sclass;
}

init_item_t *trnInitializerValue(unit_t &u, pcodell_t *tree)
{
    return ll_new_init_item(INIT_VALUE, tree, tree ? tree->line : diag_line(u.diag),
                         tree ? tree->file : diag_shared_name(u.diag, diag_file(u.diag)));
}

// The last item of every chain being built is kept by its first item
// (trn_decls_t::chain_tails): a list grows one item at a time at its end
// (around braced sublists built in between), so its tail is found from there
// instead of walking the whole chain again. Items are never removed from a
// chain, so a remembered item is always at or before its chain's end.
static init_item_t *s_tail_of(unit_t &u, init_item_t *chain)
{
    const auto &tails = u.trn->decls.chain_tails;
    auto it = tails.find(chain);
    init_item_t *tail = it != tails.end() ? it->second : chain;
    while (tail->next)
        tail = tail->next;
    return tail;
}

init_item_t *trnInitializerList(unit_t &u, init_item_t *first, init_item_t *second, int braced)
{
    trn_decls_t &D = u.trn->decls;
    init_item_t *chain = first ? first : second;
    if (!chain && !braced)
        return nullptr;
    init_item_t *tail = chain ? s_tail_of(u, chain) : nullptr;
    if (first && second) {
        tail->next = second;
        tail = s_tail_of(u, second);
        D.chain_tails.erase(second); // now inside the first chain
    }
    if (!braced) {
        D.chain_tails[chain] = tail;
        return chain;
    }
    long line = chain ? chain->line : diag_line(u.diag);
    const char *file = chain ? chain->file : diag_shared_name(u.diag, diag_file(u.diag));
    init_item_t *open = ll_new_init_item(INIT_OPEN_BRACE, nullptr, line, file);
    init_item_t *close = ll_new_init_item(INIT_CLOSE_BRACE, nullptr, line, file);
    open->next = chain;
    (tail ? tail : open)->next = close;
    if (chain)
        D.chain_tails.erase(chain);
    D.chain_tails[open] = close;
    return open;
}

int trnInFunction(unit_t &u)
{
    return u.trn->fn.in_function;
}

int trnInFunctionBody(unit_t &u)
{
    return u.trn->fn.in_body;
}

int trnSetStaticActivationRecords(unit_t &u, int on)
{
    u.trn->decls.static_activation_records = on ? 1 : 0;
    return u.trn->decls.static_activation_records;
}

int areActivationRecordsStatic(unit_t &u)
{
    return u.trn->decls.static_activation_records;
}

// ------------------------------------------------------ function definitions

namespace {

constexpr int32_t MAX_FRAME_SIZE = kBuild.max_frame_size;

} // namespace

// A parameter queued for its frame offset.
struct trn_param_entry_t {
    symbol_t *sym;
    trn_param_entry_t *next;
};

void trnQueueParameter(unit_t &u, symbol_t *param)
{
    trn_function_t &F = u.trn->fn;
    trn_param_entry_t *e = static_cast<trn_param_entry_t *>(hl_alloc(sizeof *e));
    e->sym = param;
    e->next = F.params;
    F.params = e;
    ++F.param_number;
}

symbol_t *trn_begin_function(unit_t &u, const char *name)
{
    trn_function_t &F = u.trn->fn;
    KV_ASSERT(name != nullptr && F.sym == nullptr);
    F.param_number = 0;
    F.param_frame_size = 0;
    F.stack_frame_size = 0;
    F.frame_limit_reported = false;
    F.in_function = 1;
    F.return_label = sym_create_label(u, sGetInternalLabelName(u, "return"));
    symbol_t *func = sym_lookup_sym(u, name, 0);
    KV_ASSERT(func != nullptr && func->data.var.type != nullptr);
    F.sym = func;
    if (func->data.var.is_defined)
        post_error(u.diag, 1504, name);
    else
        func->data.var.is_defined = 1;
    F.return_type = type_copy(u, func->data.var.type->next);
    KV_ASSERT(F.forward_labels == nullptr);
    return func;
}

void trn_begin_function_body(unit_t &u)
{
    trn_function_t &F = u.trn->fn;
    // A return value too large for the registers may go back through the
    // parameter frame, which must hold it.
    if (kBuild.translation.large_return_in_param_frame && F.return_type != nullptr &&
        !type_is_basic(F.return_type, BT_VOID)) {
        int32_t size = ll_sizeof_type(u, F.return_type);
        if (size > 4 && F.param_frame_size < size)
            F.param_frame_size = size;
    }
    F.in_body = 1;
    while (F.params) {
        trn_param_entry_t *e = F.params;
        F.params = e->next;
        e->sym->data.var.offset = F.param_frame_size;
        F.param_frame_size += ll_sizeof_type(u, e->sym->data.var.type);
        if (F.param_frame_size > MAX_FRAME_SIZE && !F.frame_limit_reported) {
            post_error(u.diag, 1301);
            F.frame_limit_reported = true;
        }
        std::free(e);
    }
    F.stack_frame_size = 0;
}

stmt_t *trnFunction(unit_t &u, symbol_t *func, stmt_t *params, stmt_t *body, long line, const char *file,
                    long end_line, const char *end_file)
{
    trn_function_t &F = u.trn->fn;
    KV_ASSERT(func != nullptr && F.return_label != nullptr);
    stmt_t *list = stmtCreate(u, ll_function_begin(u, func, F.param_frame_size, F.stack_frame_size, line, file));
    if (params)
        stmtAppend(list, params);
    if (body)
        stmtAppend(list, body);
    stmt_t *ret = stmtCreate(u, ll_label(u, F.return_label, end_line, end_file));
    F.return_label->data.var.label_stmt = ret;
    stmtAppend(list, ret);
    stmtAppend(list, stmtCreate(u, ll_function_end(u, func, F.param_frame_size, F.stack_frame_size, end_line, end_file)));
    F.in_function = 0;
    F.in_body = 0;
    while (F.forward_labels) {
        trn_label_ref_t *r = F.forward_labels;
        F.forward_labels = r->next;
        post_error(u.diag, 1111, r->label->name, func->name);
        std::free(r);
    }
    F.sym = nullptr;
    return list;
}

// ---------------------------------------------------------- declaring names

// A function declared in the unit, on the list of its linkage.
struct trn_func_entry_t {
    symbol_t *sym;
    trn_func_entry_t *next;
};

namespace {

// Puts a function on the list of its linkage (internal or not) once; the
// list's set finds a repeated declaration without walking the list.
void s_add_function(unit_t &u, bool internal, symbol_t *sym)
{
    trn_decls_t &D = u.trn->decls;
    auto &listed = internal ? D.static_set : D.non_static_set;
    if (!listed.insert(sym).second)
        return;
    trn_func_entry_t *&list = internal ? D.static_list : D.non_static_list;
    trn_func_entry_t *e = static_cast<trn_func_entry_t *>(hl_alloc(sizeof *e));
    e->sym = sym;
    e->next = list;
    list = e;
}

bool s_is_function(const type_t *t)
{
    return t->type == FUNCTION_TYPE;
}

// Arrays and functions as parameters are pointers.
type_t *s_adjust_parameter_type(unit_t &u, type_t *type)
{
    if (type->type == ARRAY_TYPE) {
        type_t *elem = type_copy(u, type->next);
        type_t *p = type_create(u);
        p->type = POINTER_TYPE;
        p->location = elem->location;
        p->range = elem->range;
        p->next = elem;
        return p;
    }
    if (type->type == FUNCTION_TYPE) {
        type_t *p = type_create(u);
        p->type = POINTER_TYPE;
        p->location = RAM_LOC;
        p->range = FAR_RANGE;
        p->next = type;
        return p;
    }
    return type;
}

int32_t s_determine_linkage(const symbol_t *earlier, const type_t *type, int32_t sclass, bool file_scope)
{
    if (sclass == SC_STATIC && file_scope)
        return INTERNAL_LINKAGE;
    if (sclass == SC_EXTERN)
        return earlier && earlier->data.var.linkage == INTERNAL_LINKAGE ? INTERNAL_LINKAGE : EXTERNAL_LINKAGE;
    if (file_scope && sclass == SC_NONE && !s_is_function(type))
        return EXTERNAL_LINKAGE;
    return NO_LINKAGE;
}

// 0 when the redeclaration is an error, reported unless `quiet`.
int s_check_redeclaration(unit_t &u, const char *name, const symbol_t *earlier, int32_t linkage, bool quiet)
{
    int32_t before = earlier->data.var.linkage;
    int number = 0;
    if (linkage == NO_LINKAGE) {
        if (earlier->nesting_level == sym_get_nesting_level(u))
            number = 1505;
    } else if ((linkage == EXTERNAL_LINKAGE && before == INTERNAL_LINKAGE) ||
               (linkage == INTERNAL_LINKAGE && before == EXTERNAL_LINKAGE)) {
        number = 1508;
    } else if (before == NO_LINKAGE) {
        number = 1505;
    }
    if (number != 0 && !quiet)
        post_error(u.diag, number, name);
    return number == 0;
}

void s_process_redeclaration(unit_t &u, symbol_t *sym, type_t *type, int32_t linkage, int32_t sclass, long line,
                             const char *file)
{
    type_t *old = sym->data.var.type;
    if (old->type == ARRAY_TYPE && type->type == ARRAY_TYPE) {
        if (!are_types_compatible(old->next, type->next, 1))
            post_error(u.diag, 1109, sym->name);
        else if (old->data.array.count != 0 && type->data.array.count != 0 &&
                 old->data.array.count != type->data.array.count)
            post_error(u.diag, 1109, sym->name);
        else if (old->data.array.count == 0)
            old->data.array.count = type->data.array.count;
    } else if (!are_types_compatible(old, type, 1)) {
        // Translation goes on with the new declaration's type, so that what
        // follows (a function body after an object of the same name) finds
        // the type it needs; the error stops the compilation at its end.
        post_error(u.diag, 1109, sym->name);
        sym->data.var.type = type;
    } else if (old->type == FUNCTION_TYPE && !old->data.func.has_prototype && type->data.func.has_prototype) {
        old->data.func.params = type->data.func.params;
        old->data.func.has_ellipsis = type->data.func.has_ellipsis;
        old->data.func.has_prototype = 1;
    }
    sym->data.var.linkage = linkage;
    sym->data.var.sclass = sclass;
    if (sclass != SC_EXTERN)
        sym_declare_symbol(u, sym, 0, line, file);
}

// Enters a symbol of the file scope in the current block as well, so that
// it hides a local of an enclosing block there; the symbol keeps its own
// position and level.
void s_enter_in_block(unit_t &u, symbol_t *sym, long line, const char *file)
{
    int32_t at_line = sym->line;
    const char *at_file = sym->file;
    int32_t level = sym->nesting_level;
    sym_declare_symbol(u, sym, 0, line, file);
    sym->line = at_line;
    sym->file = at_file;
    sym->nesting_level = level;
}

} // namespace

// The file-scope alias "__f:n" of a function's statically stored
// parameter n, through which callers store the argument.
symbol_t *s_declare_param_alias(unit_t &u, const symbol_t *func, type_t *type, int32_t sclass, int32_t position,
                                long line, const char *file)
{
    KV_ASSERT(func != nullptr);
    std::string name = "__" + std::string(func->name) + ":" + std::to_string(position);
    symbol_t *alias = sym_lookup_sym(u, name.c_str(), 2);
    if (alias != nullptr)
        return alias;
    alias = sym_create_symbol(u, name.c_str(), type_copy(u, type), func->data.var.linkage, sclass);
    KV_ASSERT(alias != nullptr);
    alias->data.var.is_alias = 1;
    sym_declare_symbol(u, alias, 1, line, file);
    return alias;
}

// The parameter records of the first function type reached from the
// symbol's type: statically stored ones get their alias; a function
// pointer cannot have them. True when that was reported.
static bool s_process_function(unit_t &u, symbol_t *sym, long line, const char *file)
{
    const type_t *t = sym->data.var.type;
    while (t != nullptr && t->type != FUNCTION_TYPE)
        t = t->next;
    if (t == nullptr)
        return false;
    bool function = sym->data.var.type->type == FUNCTION_TYPE;
    bool error = false;
    int32_t position = 0;
    for (param_t *p = t->data.func.params; p != nullptr; p = p->next, position++) {
        if (p->sclass == SC_AUTO)
            continue;
        KV_ASSERT(p->sclass == SC_STATIC || p->sclass == SC_OVERLAY);
        if (!function) {
            post_error(u.diag, 1175, sym->name);
            p->sclass = SC_AUTO;
            error = true;
        } else if (p->alias == nullptr) {
            p->alias = s_declare_param_alias(u, sym, p->type, p->sclass, position, line, file);
        }
    }
    return error;
}

// Debug trace of one type chain: a bracketed group per record with its
// location (R data, P program memory), range (N near, F far), qualifiers
// (C const, V volatile) and kind; structure and union members nested inside.
static void s_print_type(std::string &out, const type_t *t)
{
    for (; t != nullptr; t = t->next) {
        out += '[';
        out += t->location == RAM_LOC ? 'R' : t->location == ROM_LOC ? 'P' : '-';
        out += t->range == NEAR_RANGE ? 'N' : t->range == FAR_RANGE ? 'F' : '-';
        if (t->is_const)
            out += 'C';
        if (t->is_volatile)
            out += 'V';
        out += ' ';
        switch (t->type) {
        case BASIC_TYPE:
            out += "BSC";
            break;
        case SUE_TYPE: {
            out += "SUE";
            const tag_t *tag = t->data.sue.tag;
            if (tag != nullptr && tag->type != nullptr && tag->type->type != ENUM_TAG) {
                for (const member_t *m = tag->type->members; m != nullptr; m = m->next) {
                    out += ' ';
                    out += m->name != nullptr ? m->name : "";
                    s_print_type(out, m->type);
                }
            }
            break;
        }
        case POINTER_TYPE:
            out += "PTR";
            break;
        case ARRAY_TYPE:
            out += "ARY[" + std::to_string(t->data.array.count) + "]";
            break;
        case FUNCTION_TYPE:
            out += "FCN";
            break;
        }
        out += ']';
    }
}

// One trace line per declaration when the translator debug switch is set.
static void print_symbol(unit_t &u, const char *what, const symbol_t *sym, long line)
{
    if (!u.opt.debug_trans_flag)
        return;
    char sc;
    switch (sym->data.var.sclass) {
    case SC_EXTERN: sc = 'E'; break;
    case SC_STATIC: sc = 'S'; break;
    case SC_OVERLAY: sc = 'O'; break;
    case SC_AUTO: sc = 'A'; break;
    case SC_TYPEDEF: sc = 'T'; break;
    default: sc = 'N'; break;
    }
    int32_t linkage = sym->data.var.linkage;
    char lk = linkage == EXTERNAL_LINKAGE ? 'E' : linkage == INTERNAL_LINKAGE ? 'I' : 'N';
    std::string types;
    s_print_type(types, sym->data.var.type);
    std::printf("%4d %s[%s] %c%c%s\n", static_cast<int>(line), what, sym->name, sc, lk, types.c_str());
}

symbol_t *trn_declare_sym(unit_t &u, const char *name, type_t *type, int32_t sclass, int in_prototype, int is_parameter,
                          long line, const char *file)
{
    trn_function_t &F = u.trn->fn;
    KV_ASSERT(name != nullptr && type != nullptr);
    bool param_context = (F.in_function && !F.in_body) || is_parameter || in_prototype;
    bool file_scope = !F.in_function && !in_prototype;
    // A definition's parameter was declared once already with the
    // function's type, which reported what is wrong with it.
    bool diagnosed = is_parameter && !in_prototype;
    if (param_context)
        type = s_adjust_parameter_type(u, type);
    sclass = s_process_sclass(u, name, type, sclass, param_context, in_prototype, file_scope);
    bool function = s_is_function(type);
    if (kBuild.ram_always_far && !function && sclass == SC_AUTO && type->range == NEAR_RANGE) {
        if (in_prototype)
            post_error(u.diag, 2102, name);
        type->range = FAR_RANGE;
    }
    if (!function && type->type == BASIC_TYPE && type->data.basic.base == BT_VOID) {
        if (!diagnosed)
            post_error(u.diag, 1178);
        type = type_copy(u, u.trn->types.int_type);
    }
    symbol_t *earlier = sym_lookup_sym(u, name, 0);
    // An extern declaration in a block hides a local of an enclosing block
    // and names what the file scope declares under that name (if anything).
    bool hides_local = sclass == SC_EXTERN && !file_scope && !param_context && earlier != nullptr &&
                       earlier->data.var.linkage == NO_LINKAGE && earlier->nesting_level != sym_get_nesting_level(u);
    if (hides_local)
        earlier = sym_lookup_sym(u, name, 2);
    int32_t linkage = s_determine_linkage(earlier, type, sclass, file_scope);
    // Where the function's type declared a definition's parameters in the
    // prototype's scope already, that reported a name given twice.
    const bool quiet = kBuild.translation.prototype_params_declared && diagnosed;
    if (earlier && !s_check_redeclaration(u, name, earlier, linkage, quiet)) {
        if (kBuild.trace.refused_redeclaration)
            print_symbol(u, "cant redeclare", earlier, line);
        return nullptr;
    }
    if (function && std::strcmp(name, "main") == 0 && linkage != INTERNAL_LINKAGE &&
        !are_types_compatible(type, u.trn->types.void_function_type, 1))
        post_error(u.diag, 2103);
    // A local in program memory that is not static (checked before the
    // symbol is made, which would move it to data memory).
    bool rom_local = !file_scope && !param_context && !function && type->location == ROM_LOC;
    if (rom_local && sclass != SC_STATIC && sclass != SC_OVERLAY) {
        post_error(u.diag, 1174, name);
        return nullptr;
    }
    symbol_t *sym;
    if (earlier && linkage != NO_LINKAGE) {
        sym = earlier;
        const char *what = sym->data.var.is_initialized ? "redeclaringinitialized" : "redeclaring";
        s_process_redeclaration(u, sym, type, linkage, sclass, line, file);
        if (hides_local)
            s_enter_in_block(u, sym, line, file);
        print_symbol(u, what, sym, line);
    } else {
        if (diagnosed && sclass == SC_AUTO && type->location == ROM_LOC) {
            // As the symbol table would move it, without saying so again.
            type->location = RAM_LOC;
            type->range = FAR_RANGE;
        }
        sym = sym_create_symbol(u, name, type, linkage, sclass);
        KV_ASSERT(sym != nullptr);
        // Prototype parameters too where they go into the prototype's
        // scope: a name given twice in one parameter list is then a
        // redeclaration.
        if (kBuild.translation.prototype_params_declared || !in_prototype)
            sym_declare_symbol(u, sym, 0, line, file);
        print_symbol(u, "declaring", sym, line);
    }
    const type_t *t = sym->data.var.type;
    if (!trnCheckOverlay(u, sym, name, sclass, function, file_scope))
        return nullptr;
    if (param_context && sym->data.var.sclass == SC_EXTERN) {
        if (!diagnosed)
            post_error(u.diag, 1509, name);
        return nullptr;
    }
    if (param_context && t->location == ROM_LOC && !function) {
        if (!diagnosed)
            post_error(u.diag, 1173, name);
        return nullptr;
    }
    if (!file_scope && !param_context && !function && t->location == ROM_LOC &&
        sym->data.var.sclass != SC_STATIC) {
        post_error(u.diag, 1174, name);
        return nullptr;
    }
    if (!file_scope && !function && sym->data.var.sclass == SC_OVERLAY) {
        // The function's overlay locals make its activation record.
        KV_ASSERT(F.sym != nullptr);
        F.sym->data.var.act_rec = 1;
    }
    if (function)
        s_add_function(u, linkage == INTERNAL_LINKAGE, sym);
    if (kBuild.translation.static_parameters && s_process_function(u, sym, line, file))
        return nullptr;
    if (param_context) {
        if (in_prototype)
            sym->data.var.is_param = 1;
        if (s_process_parameter(u, sym, in_prototype, line, file))
            return nullptr;
    }
    return sym;
}

// ------------------------------------------------- initialised declarations

namespace {

int s_match_symbol(const void *data, const void *key)
{
    return *static_cast<symbol_t *const *>(data) == key ? 0 : 1;
}

// Moves the symbol's record to the end of the master list.
void s_move_to_end(unit_t &u, symbol_t *sym)
{
    if (!sym_master_list(u))
        return;
    void *item = list_find(sym_master_list(u), sym, s_match_symbol);
    if (!item)
        return;
    list_delete(sym_master_list(u), item);
    void *slot = list_append(sym_master_list(u));
    if (slot)
        *static_cast<symbol_t **>(slot) = sym;
}

} // namespace

// An object larger than its memory on the device is reported at its
// declaration (an automatic one beyond the frame as the frame's size,
// below); its initializer is then never made.
static bool s_object_too_large(unit_t &u, const symbol_t *sym)
{
    const type_t *t = sym->data.var.type;
    if (t->type == FUNCTION_TYPE || sym->data.var.is_enum_constant)
        return false;
    const int32_t size = ll_sizeof_type(u, t);
    if (sym->data.var.sclass == SC_AUTO)
        return size > MAX_FRAME_SIZE;
    const bool rom = t->location == ROM_LOC;
    const uint32_t limit = type_memory_limit(u, rom ? ROM_LOC : RAM_LOC);
    if (static_cast<uint32_t>(size) <= limit)
        return false;
    const std::string text = std::string("'") + sym->name + "' too large for the device's " +
                             (rom ? "program" : "data") + " memory (" + std::to_string(limit) + " bytes)";
    post_error(u.diag, 1000, text.c_str());
    return true;
}

stmt_t *trnProcessInitializers(unit_t &u, symbol_t *sym, init_item_t *items)
{
    trn_function_t &F = u.trn->fn;
    KV_ASSERT(sym != nullptr);
    const type_t *t = sym->data.var.type;
    if (items && !(t->type == SUE_TYPE || t->type == ARRAY_TYPE || is_type_scalar(t))) {
        post_error(u.diag, 1218);
        items = nullptr;
    }
    if (s_object_too_large(u, sym))
        items = nullptr;
    int32_t sclass = sym->data.var.sclass;
    if (sym_get_nesting_level(u) == 0) {
        if (items) {
            if (sym->data.var.is_initialized)
                post_error(u.diag, 1504, sym->name);
            else
                sym->data.var.is_initialized = 1;
        } else if (sclass == SC_NONE || sclass == SC_STATIC) {
            sym->data.var.is_tentative = 1;
        }
    } else if (sclass == SC_EXTERN && items) {
        post_error(u.diag, 1510, sym->name);
    }
    stmt_t *list = ll_process_initializers(u, sym, items);
    t = sym->data.var.type;
    if (t->location != ROM_LOC && !sym->data.var.is_enum_constant && t->type != FUNCTION_TYPE) {
        if (sclass == SC_OVERLAY && !F.in_function) {
            post_error(u.diag, kBuild.file_overlay_error, sym->name);
            sym->data.var.sclass = sclass = kBuild.file_overlay_becomes_static ? SC_STATIC : SC_NONE;
        }
        if (sclass == SC_NONE || sclass == SC_STATIC) {
            char *before = sym->data.var.section_name;
            bool was_default = before && std::strcmp(before, sym_get_default_udata_scn_name(u)) == 0;
            sym->data.var.has_section = 1;
            char *name = sym->data.var.init ? sym_get_current_idata_scn_name(u) : sym_get_current_udata_scn_name(u);
            sym->data.var.section_name = name; // owned copy
            std::free(before);
            if (was_default)
                s_move_to_end(u, sym);
        } else if (sclass == SC_OVERLAY && F.sym) {
            sym->data.var.has_section = 1;
            std::free(sym->data.var.section_name);
            sym->data.var.section_name = sym_make_act_rec_scn_name(u, F.sym->name);
        }
    }
    if (sym->data.var.sclass == SC_AUTO && F.in_body) {
        // The locals lie above the parameters and the frame pointer, or
        // count up from the frame pointer.
        const int32_t below =
            kBuild.locals_above_params ? F.param_frame_size + ll_get_frame_pointer_size(u) : 0;
        sym->data.var.offset = below + F.stack_frame_size;
        F.stack_frame_size += ll_sizeof_type(u, sym->data.var.type);
        if (below + F.stack_frame_size > MAX_FRAME_SIZE &&
            !(kBuild.frame_limit_reported_once && F.frame_limit_reported)) {
            post_error(u.diag, 1300);
            if (kBuild.frame_limit_reported_once)
                F.frame_limit_reported = true;
        }
    }
    return list;
}

// The unit's count of argument temporaries makes their names.
symbol_t *trnDeclareArgTemp(unit_t &u, const type_t *type, long line, const char *file)
{
    KV_ASSERT(u.trn->fn.in_body);
    std::string name = "__argtmp_" + std::to_string(u.trn->decls.arg_temps++);
    type_t *t = type_copy(u, type);
    t->is_const = t->is_volatile = 0;
    // Like a parameter it is never overlaid: it does not give the function
    // an activation record, which the linker refuses on a recursion.
    int32_t sclass = u.opt.default_local_storage_class == SC_OVERLAY ? SC_STATIC : SC_NONE;
    symbol_t *sym = trn_declare_sym(u, name.c_str(), t, sclass, 0, 0, line, file);
    KV_ASSERT(sym != nullptr);
    trnProcessInitializers(u, sym, nullptr);
    return sym;
}

// ------------------------------------------------------- end of the unit

stmt_t *trnPostProcess(unit_t &u, stmt_t *list)
{
    trn_decls_t &D = u.trn->decls;
    for (trn_interrupt_entry_t *e = D.interrupts; e; e = e->next) {
        symbol_t *f = e->record->function;
        if (f->data.var.is_defined)
            f->data.var.interrupt = e->record;
        else
            post_error(u.diag, 1211, f->name);
    }
    for (trn_func_entry_t *e = D.static_list; e; e = e->next) {
        symbol_t *f = e->sym;
        bool used = f->data.var.count > 0;
        bool defined = f->data.var.is_defined;
        if (used && !defined)
            post_error(u.diag, 1212, f->name);
        else if (defined && !used)
            post_error(u.diag, 2065, f->name);
        else if (!defined && !used)
            post_error(u.diag, 2064, f->name);
    }
    // The aliases of a function defined elsewhere refer to its definition.
    for (trn_func_entry_t *e = kBuild.translation.static_parameters ? D.non_static_list : nullptr; e; e = e->next) {
        symbol_t *f = e->sym;
        if (f->data.var.is_defined)
            continue;
        for (param_t *p = f->data.var.type->data.func.params; p != nullptr; p = p->next) {
            if (p->sclass != SC_STATIC && p->sclass != SC_OVERLAY)
                continue;
            KV_ASSERT(p->alias != nullptr);
            p->alias->data.var.sclass = SC_EXTERN;
        }
    }
    if (u.trn->strings) {
        pragma_t scn{};
        scn.kind = PRAGMA_SECTION;
        scn.line = diag_line(u.diag);
        scn.file = hl_strdup(diag_file(u.diag));
        scn.section.type = SECT_ROMDATA;
        scn.section.name = hl_strdup(".stringtable");
        const char *file = diag_shared_name(u.diag, scn.file);
        stmt_t *select = stmtCreate(u, ll_pragma(u, &scn, diag_line(u.diag), file));
        list = list ? stmtAppend(list, select) : select;
        for (strtab_entry_t *e = u.trn->strings; e; e = e->next) {
            symbol_t *s = e->sym;
            if (s->data.var.count <= 0)
                continue;
            s->data.var.init = ll_initialize_string_literal(s);
            sym_declare_symbol(u, s, 1, diag_line(u.diag), file);
        }
    }
    return list;
}

void trnResetDeclarations(unit_t &u)
{
    u.trn->fn = trn_function_t{};
    u.trn->decls = trn_decls_t{};
    u.trn->stmts = trn_stmts_t{};
}

// Makes the interrupt record of a valid interrupt function, resolves its
// save list and puts the record in front of the table.
static void sMarkFunctionAsInterrupt(unit_t &u, symbol_t *fn, const pragma_t *record, long line, const char *file)
{
    interrupt_record_t *rec = static_cast<interrupt_record_t *>(hl_alloc(sizeof(interrupt_record_t)));
    rec->function = fn;
    if (record->interrupt.tmpdata) {
        rec->tmp_section_name = hl_strdup(record->interrupt.tmpdata);
    } else {
        std::string name = std::string(fn->name) + "_tmp";
        rec->tmp_section_name = hl_strdup(name.c_str());
    }
    rec->high_priority = record->interrupt.high ? 1 : 0;
    rec->has_section_save = record->interrupt.has_section_save ? 1 : 0;
    for (int i = 0; i < NOSAVE_COUNT; i++)
        rec->nosave[i] = record->interrupt.nosave[i] ? 1 : 0;
    for (int i = 0; i < SAVE_COUNT; i++)
        rec->save[i] = record->interrupt.save[i] ? 1 : 0;
    for (const save_entry_t *e = record->interrupt.save_list; e; e = e->next) {
        symbol_t *sym;
        int32_t size = 0;
        int32_t kind;
        if (e->kind == 0) {
            sym = sym_lookup_sym(u, e->name, 0);
            if (!sym) {
                post_error(u.diag, 1210, e->name);
                continue;
            }
            kind = IRQ_SAVE_VARIABLE;
            size = ll_sizeof_type(u, sym->data.var.type);
        } else {
            std::string name = std::string(".") + e->name;
            sym = sym_lookup_sym(u, name.c_str(), 0);
            if (!sym) {
                type_t *t = type_create(u);
                t->type = BASIC_TYPE;
                t->data.basic.base = BT_VOID;
                t->location = RAM_LOC;
                t->range = FAR_RANGE;
                sym = sym_create_symbol(u, name.c_str(), t, EXTERNAL_LINKAGE, SC_EXTERN);
                KV_ASSERT(sym != nullptr);
                sym_declare_symbol(u, sym, 1, line, file);
            }
            kind = IRQ_SAVE_SECTION;
        }
        interrupt_save_t *item = static_cast<interrupt_save_t *>(hl_alloc(sizeof(interrupt_save_t)));
        item->kind = kind;
        item->sym = sym;
        item->size = size;
        item->next = rec->save_list;
        if (rec->save_list)
            rec->save_list->prev = item;
        rec->save_list = item;
    }
    // The code generator reads the record from the function's symbol.
    fn->data.var.interrupt = rec;
    trn_interrupt_entry_t *entry = static_cast<trn_interrupt_entry_t *>(hl_alloc(sizeof(trn_interrupt_entry_t)));
    entry->record = rec;
    entry->next = u.trn->decls.interrupts;
    u.trn->decls.interrupts = entry;
}

static void s_interrupt_pragma(unit_t &u, const pragma_t *record, long line, const char *file)
{
    const char *name = record->interrupt.function;
    KV_ASSERT(name != nullptr);
    symbol_t *fn = sym_lookup_sym(u, name, 0);
    if (!fn) {
        fn = sym_create_symbol(u, name, type_copy(u, u.trn->types.void_function_type), EXTERNAL_LINKAGE, SC_EXTERN);
        KV_ASSERT(fn != nullptr);
        sym_declare_symbol(u, fn, 1, line, file);
    }
    const type_t *t = fn->type == VARIABLE ? fn->data.var.type : nullptr;
    if (!t || t->type != FUNCTION_TYPE) {
        post_error(u.diag, 1106, name);
        return;
    }
    const type_t *ret = t->next;
    if (!ret || ret->type != BASIC_TYPE || ret->data.basic.base != BT_VOID) {
        post_error(u.diag, 1108);
        return;
    }
    if (t->data.func.params || t->data.func.has_ellipsis) {
        post_error(u.diag, 1107);
        return;
    }
    sMarkFunctionAsInterrupt(u, fn, record, line, file);
}

// Applies one "setting = value" to its configuration byte.
static void s_set_config_value(unit_t &u, const config_choice_t *choice)
{
    config_byte_t *byte = choice->byte;
    uint8_t mask = choice->setting->mask;
    if ((byte->specified & mask) == mask) {
        post_error(u.diag, 1223, choice->setting->name);
        return;
    }
    byte->value = static_cast<uint8_t>((byte->value & ~mask) | (choice->value->bits & mask));
    byte->specified = static_cast<uint8_t>(byte->specified | mask);
}

pcodell_t *trnPragma(unit_t &u, const pragma_t *record, long line, const char *file)
{
    KV_ASSERT(record != nullptr);
    if (record->kind == PRAGMA_INTERRUPT) {
        if (u.trn->fn.in_function)
            post_error(u.diag, 1208);
        else
            s_interrupt_pragma(u, record, line, file);
        return ll_nop_statement(u, line, file);
    }
    if (record->kind == PRAGMA_CONFIG) {
        if (u.trn->fn.in_function) {
            post_error(u.diag, 1222);
        } else {
            // The parser keeps the pairs newest first; they take effect in
            // the order written, so that a setting given twice keeps the
            // first value.
            std::vector<const config_choice_t *> pairs;
            for (const config_choice_t *c = record->config.settings; c; c = c->next)
                pairs.push_back(c);
            for (auto c = pairs.rbegin(); c != pairs.rend(); ++c)
                if ((*c)->byte && (*c)->setting && (*c)->value)
                    s_set_config_value(u, *c);
        }
        return ll_nop_statement(u, line, file);
    }
    return ll_pragma(u, record, line, file);
}
