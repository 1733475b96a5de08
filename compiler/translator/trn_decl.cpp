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
#include "trn_expr.h"
#include "trn_stmt.h"
#include "type.h"
#include "util.h"
#include "pragma.h"
#include "pragma_config.h"
#include "strtab.h"
#include "gen_interrupt.h"

#include <string>

int sInFunctionFlag = 0;
int sInFunctionBodyFlag = 0;
static int s_static_activation_records_flag = 0;

symbol_t *s_current_function = nullptr;
symbol_t *sReturnLabel = nullptr;
type_t *sReturnType = nullptr;
int32_t s_param_frame_size = 0;
int32_t s_stack_frame_size = 0;
trn_label_ref_t *sLabelForwardReferenceList = nullptr;

// The interrupt records made by interrupt pragmas, newest first.
struct interrupt_entry_t {
    interrupt_record_t *record;
    interrupt_entry_t *next;
};
static interrupt_entry_t *sInterruptTable = nullptr;

int32_t trnResolveSclass(const typehl_t *words)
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
        case HT_TYPEDEF: post_error(100, "unhandled typedef declaration"); continue;
        default: continue;
        }
        if (sclass != SC_NONE)
            post_error(1160);
        sclass = found;
    }
    return sclass;
}

init_item_t *trnInitializerValue(pcodell_t *tree)
{
    return init_new_item(INIT_VALUE, tree, tree ? tree->line : diag_line(),
                         tree ? tree->file : util_shared_name(diag_file()));
}

// The last item of every chain being built, by its first item: a list grows
// one item at a time at its end (around braced sublists built in between),
// so its tail is found from there instead of walking the whole chain again.
// Items are never removed from a chain, so a remembered item is always at or
// before its chain's end.
static std::unordered_map<init_item_t *, init_item_t *> s_chain_tails;

static init_item_t *s_tail_of(init_item_t *chain)
{
    auto it = s_chain_tails.find(chain);
    init_item_t *tail = it != s_chain_tails.end() ? it->second : chain;
    while (tail->next)
        tail = tail->next;
    return tail;
}

init_item_t *trnInitializerList(init_item_t *first, init_item_t *second, int braced)
{
    init_item_t *chain = first ? first : second;
    if (!chain && !braced)
        return nullptr;
    init_item_t *tail = chain ? s_tail_of(chain) : nullptr;
    if (first && second) {
        tail->next = second;
        tail = s_tail_of(second);
        s_chain_tails.erase(second); // now inside the first chain
    }
    if (!braced) {
        s_chain_tails[chain] = tail;
        return chain;
    }
    long line = chain ? chain->line : diag_line();
    const char *file = chain ? chain->file : util_shared_name(diag_file());
    init_item_t *open = init_new_item(INIT_OPEN_BRACE, nullptr, line, file);
    init_item_t *close = init_new_item(INIT_CLOSE_BRACE, nullptr, line, file);
    open->next = chain;
    (tail ? tail : open)->next = close;
    if (chain)
        s_chain_tails.erase(chain);
    s_chain_tails[open] = close;
    return open;
}

int trnInFunction()
{
    return sInFunctionFlag;
}

int trnInFunctionBody()
{
    return sInFunctionBodyFlag;
}

int trnSetStaticActivationRecords(int on)
{
    s_static_activation_records_flag = on ? 1 : 0;
    return s_static_activation_records_flag;
}

int areActivationRecordsStatic()
{
    return s_static_activation_records_flag;
}

// ------------------------------------------------------ function definitions

namespace {

constexpr int32_t MAX_FRAME_SIZE = kBuild.max_frame_size;

// The current function's frame has passed the limit and that was reported
// (1301 for its parameters or 1300 for a local): once per function.
bool s_frame_limit_reported = false;

struct param_entry_t {
    symbol_t *sym;
    param_entry_t *next;
};

int32_t sCurParamNumber = 0;
param_entry_t *s_param_list = nullptr; // newest first

} // namespace

void trn_queue_parameter(symbol_t *param)
{
    param_entry_t *e = static_cast<param_entry_t *>(hl_alloc(sizeof *e));
    e->sym = param;
    e->next = s_param_list;
    s_param_list = e;
    ++sCurParamNumber;
}

symbol_t *trn_begin_function(const char *name)
{
    KV_ASSERT(name != nullptr && s_current_function == nullptr);
    sCurParamNumber = 0;
    s_param_frame_size = 0;
    s_stack_frame_size = 0;
    s_frame_limit_reported = false;
    sInFunctionFlag = 1;
    sReturnLabel = sym_create_label(sGetInternalLabelName("return"));
    symbol_t *func = sym_lookup_sym(name, 0);
    KV_ASSERT(func != nullptr && func->data.var.type != nullptr);
    s_current_function = func;
    if (func->data.var.is_defined)
        post_error(1504, name);
    else
        func->data.var.is_defined = 1;
    sReturnType = type_copy(func->data.var.type->next);
    KV_ASSERT(sLabelForwardReferenceList == nullptr);
    return func;
}

void trn_begin_function_body()
{
#ifdef KVCC_TRADITIONAL
    // A return value too large for the registers goes back through the
    // parameter frame, which must hold it.
    if (sReturnType != nullptr && !type_is_basic(sReturnType, BT_VOID)) {
        int32_t size = ll_sizeof_type(sReturnType);
        if (size > 4 && s_param_frame_size < size)
            s_param_frame_size = size;
    }
#endif
    sInFunctionBodyFlag = 1;
    while (s_param_list) {
        param_entry_t *e = s_param_list;
        s_param_list = e->next;
        e->sym->data.var.offset = s_param_frame_size;
        s_param_frame_size += ll_sizeof_type(e->sym->data.var.type);
        if (s_param_frame_size > MAX_FRAME_SIZE && !s_frame_limit_reported) {
            post_error(1301);
            s_frame_limit_reported = true;
        }
        std::free(e);
    }
    s_stack_frame_size = 0;
}

stmt_t *trnFunction(symbol_t *func, stmt_t *params, stmt_t *body, long line, const char *file,
                    long end_line, const char *end_file)
{
    KV_ASSERT(func != nullptr && sReturnLabel != nullptr);
    stmt_t *list = stmtCreate(ll_function_begin(func, s_param_frame_size, s_stack_frame_size, line, file));
    if (params)
        stmtAppend(list, params);
    if (body)
        stmtAppend(list, body);
    stmt_t *ret = stmtCreate(ll_label(sReturnLabel, end_line, end_file));
    sReturnLabel->data.var.label_stmt = ret;
    stmtAppend(list, ret);
    stmtAppend(list, stmtCreate(ll_function_end(func, s_param_frame_size, s_stack_frame_size, end_line,
                                                end_file)));
    sInFunctionFlag = 0;
    sInFunctionBodyFlag = 0;
    while (sLabelForwardReferenceList) {
        trn_label_ref_t *r = sLabelForwardReferenceList;
        sLabelForwardReferenceList = r->next;
        post_error(1111, r->label->name, func->name);
        std::free(r);
    }
    s_current_function = nullptr;
    return list;
}

// ---------------------------------------------------------- declaring names

namespace {

struct func_entry_t {
    symbol_t *sym;
    func_entry_t *next;
};

func_entry_t *sStaticFunctionList = nullptr;
func_entry_t *sNonStaticFunctionList = nullptr;
// The symbols on each list, so that a repeated declaration is found
// without walking the list.
std::unordered_set<const symbol_t *> sStaticFunctions, sNonStaticFunctions;

void s_add_function(func_entry_t **list, symbol_t *sym)
{
    auto &listed = list == &sStaticFunctionList ? sStaticFunctions : sNonStaticFunctions;
    if (!listed.insert(sym).second)
        return;
    func_entry_t *e = static_cast<func_entry_t *>(hl_alloc(sizeof *e));
    e->sym = sym;
    e->next = *list;
    *list = e;
}

bool s_is_function(const type_t *t)
{
    return t->type == FUNCTION_TYPE;
}

// Arrays and functions as parameters are pointers.
type_t *s_adjust_parameter_type(type_t *type)
{
    if (type->type == ARRAY_TYPE) {
        type_t *elem = type_copy(type->next);
        type_t *p = type_create();
        p->type = POINTER_TYPE;
        p->location = elem->location;
        p->range = elem->range;
        p->next = elem;
        return p;
    }
    if (type->type == FUNCTION_TYPE) {
        type_t *p = type_create();
        p->type = POINTER_TYPE;
        p->location = RAM_LOC;
        p->range = FAR_RANGE;
        p->next = type;
        return p;
    }
    return type;
}

#ifdef KVCC_TRADITIONAL
int32_t s_process_sclass(const char *name, const type_t *type, int32_t sclass, bool param_context,
                         bool in_prototype, bool file_scope)
{
    bool function = s_is_function(type);
    if (sclass == SC_NONE && !file_scope && !function) {
        // Parameters are never overlaid.
        sclass = kvcc_unit().opt.default_local_storage_class;
        if (param_context && sclass == SC_OVERLAY)
            sclass = SC_STATIC;
    } else if (param_context && sclass == SC_OVERLAY) {
        if (in_prototype)
            post_error(2071, name);
        sclass = SC_STATIC;
    }
    if (!file_scope) {
        if (!function)
            return sclass;
        if (sclass == SC_STATIC) {
            post_error(2072, name);
            sclass = SC_NONE;
        }
    }
    if (sclass == SC_AUTO) {
        post_error(2072, name);
        sclass = SC_NONE;
    }
    if (function && sclass == SC_NONE)
        sclass = SC_EXTERN;
    return sclass;
}

// The file-scope alias "__f:n" of a function's statically stored
// parameter n, through which callers store the argument.
symbol_t *s_declare_param_alias(const symbol_t *func, type_t *type, int32_t sclass, int32_t position,
                                long line, const char *file)
{
    KV_ASSERT(func != nullptr);
    std::string name = "__" + std::string(func->name) + ":" + std::to_string(position);
    symbol_t *alias = sym_lookup_sym(name.c_str(), 2);
    if (alias != nullptr)
        return alias;
    alias = sym_create_symbol(name.c_str(), type_copy(type), func->data.var.linkage, sclass);
    KV_ASSERT(alias != nullptr);
    alias->data.var.is_alias = 1;
    sym_declare_symbol(alias, 1, line, file);
    return alias;
}

// The parameter records of the first function type reached from the
// symbol's type: statically stored ones get their alias; a function
// pointer cannot have them. True when that was reported.
bool s_process_function(symbol_t *sym, long line, const char *file)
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
            post_error(1175, sym->name);
            p->sclass = SC_AUTO;
            error = true;
        } else if (p->alias == nullptr) {
            p->alias = s_declare_param_alias(sym, p->type, p->sclass, position, line, file);
        }
    }
    return error;
}

// A parameter: an auto one takes the next slot below the saved frame
// pointer, a static one its alias. True when the frame overflowed.
bool s_process_parameter(symbol_t *sym, bool in_prototype, long line, const char *file)
{
    bool error = false;
    int32_t sclass = sym->data.var.sclass;
    if (sclass == SC_AUTO) {
        if (!in_prototype) {
            s_param_frame_size += ll_sizeof_type(sym->data.var.type);
            sym->data.var.offset = -s_param_frame_size - ll_get_frame_pointer_size();
            if (s_param_frame_size > MAX_FRAME_SIZE) {
                post_error(1301);
                error = true;
            }
        }
    } else {
        KV_ASSERT(sclass == SC_STATIC || sclass == SC_OVERLAY);
        if (!in_prototype && sym->data.var.alias == nullptr)
            sym->data.var.alias = s_declare_param_alias(s_current_function, sym->data.var.type, sclass,
                                                        sCurParamNumber, line, file);
    }
    ++sCurParamNumber;
    return error;
}
#else
int32_t s_process_sclass(const char *name, const type_t *type, int32_t sclass, bool param_context,
                         bool in_prototype, bool file_scope)
{
    bool function = s_is_function(type);
    if (sclass == SC_NONE && !function && !file_scope)
        sclass = SC_AUTO;
    if (param_context && sclass == SC_STATIC) {
        if (in_prototype)
            post_error(2101, name);
        sclass = SC_AUTO;
    }
    if (param_context && sclass == SC_OVERLAY) {
        if (in_prototype)
            post_error(2100, name);
        sclass = SC_AUTO;
    }
    if (function && sclass == SC_STATIC && !file_scope) {
        post_error(2072, name);
        sclass = SC_NONE;
    } else if (sclass == SC_AUTO && (file_scope || function)) {
        post_error(2072, name);
        sclass = SC_NONE;
    }
    if (function && sclass == SC_NONE)
        sclass = SC_EXTERN;
    return sclass;
}
#endif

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
int s_check_redeclaration(const char *name, const symbol_t *earlier, int32_t linkage, bool quiet)
{
    int32_t before = earlier->data.var.linkage;
    int number = 0;
    if (linkage == NO_LINKAGE) {
        if (earlier->nesting_level == sym_get_nesting_level())
            number = 1505;
    } else if ((linkage == EXTERNAL_LINKAGE && before == INTERNAL_LINKAGE) ||
               (linkage == INTERNAL_LINKAGE && before == EXTERNAL_LINKAGE)) {
        number = 1508;
    } else if (before == NO_LINKAGE) {
        number = 1505;
    }
    if (number != 0 && !quiet)
        post_error(number, name);
    return number == 0;
}

void s_process_redeclaration(symbol_t *sym, type_t *type, int32_t linkage, int32_t sclass, long line,
                             const char *file)
{
    type_t *old = sym->data.var.type;
    if (old->type == ARRAY_TYPE && type->type == ARRAY_TYPE) {
        if (!are_types_compatible(old->next, type->next, 1))
            post_error(1109, sym->name);
        else if (old->data.array.count != 0 && type->data.array.count != 0 &&
                 old->data.array.count != type->data.array.count)
            post_error(1109, sym->name);
        else if (old->data.array.count == 0)
            old->data.array.count = type->data.array.count;
    } else if (!are_types_compatible(old, type, 1)) {
        // Translation goes on with the new declaration's type, so that what
        // follows (a function body after an object of the same name) finds
        // the type it needs; the error stops the compilation at its end.
        post_error(1109, sym->name);
        sym->data.var.type = type;
    } else if (old->type == FUNCTION_TYPE && !old->data.func.has_prototype && type->data.func.has_prototype) {
        old->data.func.params = type->data.func.params;
        old->data.func.has_ellipsis = type->data.func.has_ellipsis;
        old->data.func.has_prototype = 1;
    }
    sym->data.var.linkage = linkage;
    sym->data.var.sclass = sclass;
    if (sclass != SC_EXTERN)
        sym_declare_symbol(sym, 0, line, file);
}

// Enters a symbol of the file scope in the current block as well, so that
// it hides a local of an enclosing block there; the symbol keeps its own
// position and level.
void s_enter_in_block(symbol_t *sym, long line, const char *file)
{
    int32_t at_line = sym->line;
    const char *at_file = sym->file;
    int32_t level = sym->nesting_level;
    sym_declare_symbol(sym, 0, line, file);
    sym->line = at_line;
    sym->file = at_file;
    sym->nesting_level = level;
}

} // namespace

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
static void print_symbol(const char *what, const symbol_t *sym, long line)
{
    if (!kvcc_unit().opt.debug_trans_flag)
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

symbol_t *trn_declare_sym(const char *name, type_t *type, int32_t sclass, int in_prototype, int is_parameter,
                          long line, const char *file)
{
    KV_ASSERT(name != nullptr && type != nullptr);
    bool param_context = (sInFunctionFlag && !sInFunctionBodyFlag) || is_parameter || in_prototype;
    bool file_scope = !sInFunctionFlag && !in_prototype;
    // A definition's parameter was declared once already with the
    // function's type, which reported what is wrong with it.
    bool diagnosed = is_parameter && !in_prototype;
    if (param_context)
        type = s_adjust_parameter_type(type);
    sclass = s_process_sclass(name, type, sclass, param_context, in_prototype, file_scope);
    bool function = s_is_function(type);
    if (kBuild.ram_always_far && !function && sclass == SC_AUTO && type->range == NEAR_RANGE) {
        if (in_prototype)
            post_error(2102, name);
        type->range = FAR_RANGE;
    }
    if (!function && type->type == BASIC_TYPE && type->data.basic.base == BT_VOID) {
        if (!diagnosed)
            post_error(1178);
        type = type_copy(int_type);
    }
    symbol_t *earlier = sym_lookup_sym(name, 0);
    // An extern declaration in a block hides a local of an enclosing block
    // and names what the file scope declares under that name (if anything).
    bool hides_local = sclass == SC_EXTERN && !file_scope && !param_context && earlier != nullptr &&
                       earlier->data.var.linkage == NO_LINKAGE && earlier->nesting_level != sym_get_nesting_level();
    if (hides_local)
        earlier = sym_lookup_sym(name, 2);
    int32_t linkage = s_determine_linkage(earlier, type, sclass, file_scope);
#ifdef KVCC_TRADITIONAL
    // The function's type declared a definition's parameters in the
    // prototype's scope already, which reported a name given twice.
    const bool quiet = diagnosed;
#else
    const bool quiet = false;
#endif
    if (earlier && !s_check_redeclaration(name, earlier, linkage, quiet)) {
#ifdef KVCC_TRADITIONAL
        print_symbol("cant redeclare", earlier, line);
#endif
        return nullptr;
    }
    if (function && std::strcmp(name, "main") == 0 && linkage != INTERNAL_LINKAGE &&
        !are_types_compatible(type, void_function_type, 1))
        post_error(2103);
    // A local in program memory that is not static (checked before the
    // symbol is made, which would move it to data memory).
    bool rom_local = !file_scope && !param_context && !function && type->location == ROM_LOC;
    if (rom_local && sclass != SC_STATIC && sclass != SC_OVERLAY) {
        post_error(1174, name);
        return nullptr;
    }
    symbol_t *sym;
    if (earlier && linkage != NO_LINKAGE) {
        sym = earlier;
        const char *what = sym->data.var.is_initialized ? "redeclaringinitialized" : "redeclaring";
        s_process_redeclaration(sym, type, linkage, sclass, line, file);
        if (hides_local)
            s_enter_in_block(sym, line, file);
        print_symbol(what, sym, line);
    } else {
        if (diagnosed && sclass == SC_AUTO && type->location == ROM_LOC) {
            // As the symbol table would move it, without saying so again.
            type->location = RAM_LOC;
            type->range = FAR_RANGE;
        }
        sym = sym_create_symbol(name, type, linkage, sclass);
        KV_ASSERT(sym != nullptr);
#ifdef KVCC_TRADITIONAL
        // Prototype parameters too, into the prototype's scope: a name
        // given twice in one parameter list is a redeclaration.
        sym_declare_symbol(sym, 0, line, file);
#else
        if (!in_prototype)
            sym_declare_symbol(sym, 0, line, file);
#endif
        print_symbol("declaring", sym, line);
    }
    const type_t *t = sym->data.var.type;
#ifdef KVCC_TRADITIONAL
    if (function && sclass == SC_OVERLAY) {
        post_error(1506, name);
        return nullptr;
    }
    if (!function && sym->data.var.sclass == SC_OVERLAY && t->range == NEAR_RANGE) {
        post_error(1507, name);
        return nullptr;
    }
#else
    if (function && sclass == SC_OVERLAY) {
        post_error(1304, name);
        sym->data.var.sclass = SC_NONE;
        return nullptr;
    }
#endif
    if (param_context && sym->data.var.sclass == SC_EXTERN) {
        if (!diagnosed)
            post_error(1509, name);
        return nullptr;
    }
#ifndef KVCC_TRADITIONAL
    if (!file_scope && sym->data.var.sclass == SC_OVERLAY && !function) {
        post_error(2100, name);
        sym->data.var.sclass = SC_AUTO;
    }
#endif
    if (param_context && t->location == ROM_LOC && !function) {
        if (!diagnosed)
            post_error(1173, name);
        return nullptr;
    }
    if (!file_scope && !param_context && !function && t->location == ROM_LOC &&
        sym->data.var.sclass != SC_STATIC) {
        post_error(1174, name);
        return nullptr;
    }
#ifdef KVCC_TRADITIONAL
    if (!file_scope && !function && sym->data.var.sclass == SC_OVERLAY) {
        // The function's overlay locals make its activation record.
        KV_ASSERT(s_current_function != nullptr);
        s_current_function->data.var.act_rec = 1;
    }
    if (function)
        s_add_function(linkage == INTERNAL_LINKAGE ? &sStaticFunctionList : &sNonStaticFunctionList, sym);
    if (s_process_function(sym, line, file))
        return nullptr;
    if (param_context) {
        if (in_prototype)
            sym->data.var.is_param = 1;
        if (s_process_parameter(sym, in_prototype, line, file))
            return nullptr;
    }
    return sym;
#else
    if (function)
        s_add_function(linkage == INTERNAL_LINKAGE ? &sStaticFunctionList : &sNonStaticFunctionList, sym);
    if (param_context) {
        KV_ASSERT(sym->data.var.sclass == SC_AUTO);
        if (in_prototype)
            sym->data.var.is_param = 1;
        if (!in_prototype)
            trn_queue_parameter(sym);
        else
            ++sCurParamNumber;
    }
    return sym;
#endif
}

// ------------------------------------------------- initialised declarations

namespace {

int s_match_symbol(const void *data, const void *key)
{
    return *static_cast<symbol_t *const *>(data) == key ? 0 : 1;
}

// Moves the symbol's record to the end of the master list.
void s_move_to_end(symbol_t *sym)
{
    if (!sym_master_list())
        return;
    void *item = list_find(sym_master_list(), sym, s_match_symbol);
    if (!item)
        return;
    list_delete(sym_master_list(), item);
    void *slot = list_append(sym_master_list());
    if (slot)
        *static_cast<symbol_t **>(slot) = sym;
}

} // namespace

// An object larger than its memory on the device is reported at its
// declaration (an automatic one beyond the frame as the frame's size,
// below); its initializer is then never made.
static bool s_object_too_large(const symbol_t *sym)
{
    const type_t *t = sym->data.var.type;
    if (t->type == FUNCTION_TYPE || sym->data.var.is_enum_constant)
        return false;
    const int32_t size = ll_sizeof_type(t);
    if (sym->data.var.sclass == SC_AUTO)
        return size > MAX_FRAME_SIZE;
    const bool rom = t->location == ROM_LOC;
    const uint32_t limit = type_memory_limit(rom ? ROM_LOC : RAM_LOC);
    if (static_cast<uint32_t>(size) <= limit)
        return false;
    const std::string text = std::string("'") + sym->name + "' too large for the device's " +
                             (rom ? "program" : "data") + " memory (" + std::to_string(limit) + " bytes)";
    post_error(1000, text.c_str());
    return true;
}

stmt_t *trnProcessInitializers(symbol_t *sym, init_item_t *items)
{
    KV_ASSERT(sym != nullptr);
    const type_t *t = sym->data.var.type;
    if (items && !(t->type == SUE_TYPE || t->type == ARRAY_TYPE || is_type_scalar(t))) {
        post_error(1218);
        items = nullptr;
    }
    if (s_object_too_large(sym))
        items = nullptr;
    int32_t sclass = sym->data.var.sclass;
    if (sym_get_nesting_level() == 0) {
        if (items) {
            if (sym->data.var.is_initialized)
                post_error(1504, sym->name);
            else
                sym->data.var.is_initialized = 1;
        } else if (sclass == SC_NONE || sclass == SC_STATIC) {
            sym->data.var.is_tentative = 1;
        }
    } else if (sclass == SC_EXTERN && items) {
        post_error(1510, sym->name);
    }
    stmt_t *list = ll_process_initializers(sym, items);
    t = sym->data.var.type;
    if (t->location != ROM_LOC && !sym->data.var.is_enum_constant && t->type != FUNCTION_TYPE) {
        if (sclass == SC_OVERLAY && !sInFunctionFlag) {
            post_error(kBuild.file_overlay_error, sym->name);
            sym->data.var.sclass = sclass = kBuild.file_overlay_becomes_static ? SC_STATIC : SC_NONE;
        }
        if (sclass == SC_NONE || sclass == SC_STATIC) {
            char *before = sym->data.var.section_name;
            bool was_default = before && std::strcmp(before, sym_get_default_udata_scn_name()) == 0;
            sym->data.var.has_section = 1;
            char *name = sym->data.var.init ? sym_get_current_idata_scn_name() : sym_get_current_udata_scn_name();
            sym->data.var.section_name = name; // owned copy
            std::free(before);
            if (was_default)
                s_move_to_end(sym);
        } else if (sclass == SC_OVERLAY && s_current_function) {
            sym->data.var.has_section = 1;
            std::free(sym->data.var.section_name);
            sym->data.var.section_name = sym_make_act_rec_scn_name(s_current_function->name);
        }
    }
    if (sym->data.var.sclass == SC_AUTO && sInFunctionBodyFlag) {
        // The locals lie above the parameters and the frame pointer, or
        // count up from the frame pointer.
        const int32_t below =
            kBuild.locals_above_params ? s_param_frame_size + ll_get_frame_pointer_size() : 0;
        sym->data.var.offset = below + s_stack_frame_size;
        s_stack_frame_size += ll_sizeof_type(sym->data.var.type);
        if (below + s_stack_frame_size > MAX_FRAME_SIZE &&
            !(kBuild.frame_limit_reported_once && s_frame_limit_reported)) {
            post_error(1300);
            if (kBuild.frame_limit_reported_once)
                s_frame_limit_reported = true;
        }
    }
    return list;
}

#ifdef KVCC_TRADITIONAL
// Counts the argument temporaries of the unit, which makes their names.
static int s_arg_temp_count = 0;

symbol_t *trn_declare_arg_temp(const type_t *type, long line, const char *file)
{
    KV_ASSERT(sInFunctionBodyFlag);
    std::string name = "__argtmp_" + std::to_string(s_arg_temp_count++);
    type_t *t = type_copy(type);
    t->is_const = t->is_volatile = 0;
    // Like a parameter it is never overlaid: it does not give the function
    // an activation record, which the linker refuses on a recursion.
    int32_t sclass = kvcc_unit().opt.default_local_storage_class == SC_OVERLAY ? SC_STATIC : SC_NONE;
    symbol_t *sym = trn_declare_sym(name.c_str(), t, sclass, 0, 0, line, file);
    KV_ASSERT(sym != nullptr);
    trnProcessInitializers(sym, nullptr);
    return sym;
}
#endif

// ------------------------------------------------------- end of the unit

stmt_t *trnPostProcess(stmt_t *list)
{
    for (interrupt_entry_t *e = sInterruptTable; e; e = e->next) {
        symbol_t *f = e->record->function;
        if (f->data.var.is_defined)
            f->data.var.interrupt = e->record;
        else
            post_error(1211, f->name);
    }
    for (func_entry_t *e = sStaticFunctionList; e; e = e->next) {
        symbol_t *f = e->sym;
        bool used = f->data.var.count > 0;
        bool defined = f->data.var.is_defined;
        if (used && !defined)
            post_error(1212, f->name);
        else if (defined && !used)
            post_error(2065, f->name);
        else if (!defined && !used)
            post_error(2064, f->name);
    }
#ifdef KVCC_TRADITIONAL
    // The aliases of a function defined elsewhere refer to its definition.
    for (func_entry_t *e = sNonStaticFunctionList; e; e = e->next) {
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
#endif
    if (sStringLiteralTable) {
        pragma_t scn{};
        scn.kind = PRAGMA_SECTION;
        scn.line = diag_line();
        scn.file = hl_strdup(diag_file());
        scn.section.type = SECT_ROMDATA;
        scn.section.name = hl_strdup(".stringtable");
        const char *file = util_shared_name(scn.file);
        stmt_t *select = stmtCreate(ll_pragma(&scn, diag_line(), file));
        list = list ? stmtAppend(list, select) : select;
        for (strtab_entry_t *e = sStringLiteralTable; e; e = e->next) {
            symbol_t *s = e->sym;
            if (s->data.var.count <= 0)
                continue;
            s->data.var.init = ll_initialize_string_literal(s);
            sym_declare_symbol(s, 1, diag_line(), file);
        }
    }
    return list;
}

void trn_reset_declarations()
{
    sStaticFunctionList = nullptr;
    sInterruptTable = nullptr;
    sNonStaticFunctionList = nullptr;
    sStaticFunctions.clear();
    sNonStaticFunctions.clear();
    sLabelForwardReferenceList = nullptr;
    s_current_function = nullptr;
    sInFunctionFlag = sInFunctionBodyFlag = 0;
    s_param_frame_size = s_stack_frame_size = 0;
    s_frame_limit_reported = false;
    s_chain_tails.clear();
#ifdef KVCC_TRADITIONAL
    s_arg_temp_count = 0;
#endif
}

// Makes the interrupt record of a valid interrupt function, resolves its
// save list and puts the record in front of the table.
static void sMarkFunctionAsInterrupt(symbol_t *fn, const pragma_t *record, long line, const char *file)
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
            sym = sym_lookup_sym(e->name, 0);
            if (!sym) {
                post_error(1210, e->name);
                continue;
            }
            kind = IRQ_SAVE_VARIABLE;
            size = ll_sizeof_type(sym->data.var.type);
        } else {
            std::string name = std::string(".") + e->name;
            sym = sym_lookup_sym(name.c_str(), 0);
            if (!sym) {
                type_t *t = type_create();
                t->type = BASIC_TYPE;
                t->data.basic.base = BT_VOID;
                t->location = RAM_LOC;
                t->range = FAR_RANGE;
                sym = sym_create_symbol(name.c_str(), t, EXTERNAL_LINKAGE, SC_EXTERN);
                KV_ASSERT(sym != nullptr);
                sym_declare_symbol(sym, 1, line, file);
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
    interrupt_entry_t *entry = static_cast<interrupt_entry_t *>(hl_alloc(sizeof(interrupt_entry_t)));
    entry->record = rec;
    entry->next = sInterruptTable;
    sInterruptTable = entry;
}

static void sInterruptPragma(const pragma_t *record, long line, const char *file)
{
    const char *name = record->interrupt.function;
    KV_ASSERT(name != nullptr);
    symbol_t *fn = sym_lookup_sym(name, 0);
    if (!fn) {
        fn = sym_create_symbol(name, type_copy(void_function_type), EXTERNAL_LINKAGE, SC_EXTERN);
        KV_ASSERT(fn != nullptr);
        sym_declare_symbol(fn, 1, line, file);
    }
    const type_t *t = fn->type == VARIABLE ? fn->data.var.type : nullptr;
    if (!t || t->type != FUNCTION_TYPE) {
        post_error(1106, name);
        return;
    }
    const type_t *ret = t->next;
    if (!ret || ret->type != BASIC_TYPE || ret->data.basic.base != BT_VOID) {
        post_error(1108);
        return;
    }
    if (t->data.func.params || t->data.func.has_ellipsis) {
        post_error(1107);
        return;
    }
    sMarkFunctionAsInterrupt(fn, record, line, file);
}

// Applies one "setting = value" to its configuration byte.
static void s_set_config_value(const config_choice_t *choice)
{
    config_byte_t *byte = choice->byte;
    uint8_t mask = choice->setting->mask;
    if ((byte->specified & mask) == mask) {
        post_error(1223, choice->setting->name);
        return;
    }
    byte->value = static_cast<uint8_t>((byte->value & ~mask) | (choice->value->bits & mask));
    byte->specified = static_cast<uint8_t>(byte->specified | mask);
}

pcodell_t *trnPragma(const pragma_t *record, long line, const char *file)
{
    KV_ASSERT(record != nullptr);
    if (record->kind == PRAGMA_INTERRUPT) {
        if (sInFunctionFlag)
            post_error(1208);
        else
            sInterruptPragma(record, line, file);
        return ll_nop_statement(line, file);
    }
    if (record->kind == PRAGMA_CONFIG) {
        if (sInFunctionFlag) {
            post_error(1222);
        } else {
            // The parser keeps the pairs newest first; they take effect in
            // the order written, so that a setting given twice keeps the
            // first value.
            std::vector<const config_choice_t *> pairs;
            for (const config_choice_t *c = record->config.settings; c; c = c->next)
                pairs.push_back(c);
            for (auto c = pairs.rbegin(); c != pairs.rend(); ++c)
                if ((*c)->byte && (*c)->setting && (*c)->value)
                    s_set_config_value(*c);
        }
        return ll_nop_statement(line, file);
    }
    return ll_pragma(record, line, file);
}
