// The extended dialect's declaration rules (trn_decl_rules.h): locals are
// auto, a parameter is always auto (static and overlay ones are taken as
// auto) and is queued for its frame slot, which the function's body gives
// it above the saved frame pointer; overlay is obsolete.
#include "trn_decl_rules.h"
#include "unit.h"

#include "build_facts.h"
#include "diag.h"
#include "ll.h"
#include "options.h"
#include "sym.h"
#include "trn_decl.h"
#include "trn_state.h"
#include "type.h"

int32_t s_process_sclass(unit_t &u, const char *name, const type_t *type, int32_t sclass, bool param_context,
                         bool in_prototype, bool file_scope)
{
    bool function = type->type == FUNCTION_TYPE;
    if (sclass == SC_NONE && !function && !file_scope)
        sclass = SC_AUTO;
    if (param_context && sclass == SC_STATIC) {
        if (in_prototype)
            post_error(u.diag, 2101, name);
        sclass = SC_AUTO;
    }
    if (param_context && sclass == SC_OVERLAY) {
        if (in_prototype)
            post_error(u.diag, 2100, name);
        sclass = SC_AUTO;
    }
    if (function && sclass == SC_STATIC && !file_scope) {
        post_error(u.diag, 2072, name);
        sclass = SC_NONE;
    } else if (sclass == SC_AUTO && (file_scope || function)) {
        post_error(u.diag, 2072, name);
        sclass = SC_NONE;
    }
    if (function && sclass == SC_NONE)
        sclass = SC_EXTERN;
    return sclass;
}

bool trnCheckOverlay(unit_t &u, symbol_t *sym, const char *name, int32_t sclass, bool function, bool file_scope)
{
    if (function && sclass == SC_OVERLAY) {
        post_error(u.diag, 1304, name);
        sym->data.var.sclass = SC_NONE;
        return false;
    }
    if (!file_scope && sym->data.var.sclass == SC_OVERLAY && !function) {
        post_error(u.diag, 2100, name);
        sym->data.var.sclass = SC_AUTO;
    }
    return true;
}

// An auto parameter waits for the body, which gives the queued parameters
// their slots in declaration order.
bool s_process_parameter(unit_t &u, symbol_t *sym, bool in_prototype, long, const char *)
{
    KV_ASSERT(sym->data.var.sclass == SC_AUTO);
    if (!in_prototype)
        trnQueueParameter(u, sym);
    else
        ++u.trn->fn.param_number;
    return false;
}
