// Declarations: storage classes, initializer items and function state.
#include "trn_decl.h"

#include "diag.h"
#include "ll.h"
#include "pcodell.h"

int sInFunctionFlag = 0;
int sInFunctionBodyFlag = 0;
static int s_static_activation_records_flag = 0;

symbol_t *s_current_function = nullptr;
symbol_t *sReturnLabel = nullptr;
type_t *sReturnType = nullptr;
int32_t s_param_frame_size = 0;
int32_t s_stack_frame_size = 0;
trn_label_ref_t *sLabelForwardReferenceList = nullptr;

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
    return init_new_item(INIT_VALUE, tree, tree ? tree->line : yylineno,
                         tree ? tree->file : hl_strdup(yyfilename.c_str()));
}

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
