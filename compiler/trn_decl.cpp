// Declarations: storage classes, initializer items and function state.
#include "trn_decl.h"

#include <cstdlib>

#include "diag.h"
#include "ll.h"
#include "pcodell.h"
#include "trn_stmt.h"
#include "type.h"

// Set by trn_begin_function, while the body flag follows only in trn_begin_function_body;
// trnFunction clears both.
int sInFunctionFlag = 0;
int sInFunctionBodyFlag = 0;
static int s_static_activation_records_flag = 0;

// Null between functions; trn_begin_function asserts this, so definitions cannot nest.
symbol_t *s_current_function = nullptr;
symbol_t *sReturnLabel = nullptr;
type_t *sReturnType = nullptr;
int32_t s_param_frame_size = 0;
int32_t s_stack_frame_size = 0;
// References to labels not yet defined. The list must be empty when a function begins, and
// trnFunction reports and frees what remains.
trn_label_ref_t *sLabelForwardReferenceList = nullptr;

// The last storage class wins, and a second one posts 1160 even if it repeats the first: static
// extern gives SC_EXTERN with one 1160. Null words, or words without a storage class, give
// SC_NONE.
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

// Without a tree the item takes its position from the scanner's current line and file.
init_item_t *trnInitializerValue(pcodell_t *tree)
{
    return init_new_item(INIT_VALUE, tree, tree ? tree->line : yylineno,
                         tree ? tree->file : hl_strdup(yyfilename.c_str()));
}

// Joins two chains by relinking their items, not copying them; either may be null. With braced
// set, the result is enclosed in brace items that share the first item's position, so an empty
// list still yields an open and close pair.
init_item_t *trnInitializerList(init_item_t *first, init_item_t *second, int braced)
{
    init_item_t *chain = first;
    if (!chain) {
        chain = second;
    } else {
        init_item_t *tail = chain;
        while (tail->next)
            tail = tail->next;
        tail->next = second;
    }
    if (!braced)
        return chain;
    long line = chain ? chain->line : yylineno;
    const char *file = chain ? chain->file : hl_strdup(yyfilename.c_str());
    init_item_t *open = init_new_item(INIT_OPEN_BRACE, nullptr, line, file);
    init_item_t *close = init_new_item(INIT_CLOSE_BRACE, nullptr, line, file);
    open->next = chain;
    init_item_t *tail = open;
    while (tail->next)
        tail = tail->next;
    tail->next = close;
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

// Largest frame of parameters, locals and frame pointer, in bytes.
constexpr int32_t MAX_FRAME_SIZE = 96;

struct param_entry_t {
    symbol_t *sym;
    param_entry_t *next;
};

int32_t sCurParamNumber = 0;
param_entry_t *s_param_list = nullptr; // newest first

} // namespace

// Pushes to the front, so trn_begin_function_body meets the last queued parameter first.
void trn_queue_parameter(symbol_t *param)
{
    param_entry_t *e = static_cast<param_entry_t *>(hl_alloc(sizeof *e));
    e->sym = param;
    e->next = s_param_list;
    s_param_list = e;
    ++sCurParamNumber;
}

// The name must already be declared with a function type, whose next record is the return type. A
// second definition posts 1504 but is still processed.
symbol_t *trn_begin_function(const char *name)
{
    KV_ASSERT(name != nullptr && s_current_function == nullptr);
    sCurParamNumber = 0;
    s_param_frame_size = 0;
    s_stack_frame_size = 0;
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

// Gives the parameters their frame offsets, newest first: for a one-byte a followed by a two-byte
// b, b gets offset 0, a gets 2 and the frame size becomes 3.
void trn_begin_function_body()
{
    sInFunctionBodyFlag = 1;
    while (s_param_list) {
        param_entry_t *e = s_param_list;
        s_param_list = e->next;
        e->sym->data.var.offset = s_param_frame_size;
        s_param_frame_size += ll_sizeof_type(e->sym->data.var.type);
        // Exactly 96 bytes are accepted. The test follows each addition, so 1300 repeats for
        // further parameters once the limit is passed.
        if (s_param_frame_size > MAX_FRAME_SIZE)
            post_error(1300);
        std::free(e);
    }
    s_stack_frame_size = 0;
}

// Assembles the function as begin, parameters, body, return label and end. Both frame sizes are
// read here, so they must be final before the call.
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
    // References still queued now name labels the body never defined; each posts 1111 with the
    // label and function names.
    while (sLabelForwardReferenceList) {
        trn_label_ref_t *r = sLabelForwardReferenceList;
        sLabelForwardReferenceList = r->next;
        post_error(1111, r->label->name, func->name);
        std::free(r);
    }
    s_current_function = nullptr;
    return list;
}
