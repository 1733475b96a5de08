// The non-extended dialect's declaration rules (trn_decl_rules.h): locals
// and parameters declared without a storage class take the command line's
// (-sca, -scs, -sco; a parameter is never overlaid), a parameter may be
// stored statically in its alias, an auto parameter takes its frame slot
// when it is declared, below the saved frame pointer, and overlay objects
// make the function's activation record.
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
    if (sclass == SC_NONE && !file_scope && !function) {
        // Parameters are never overlaid.
        sclass = u.opt.default_local_storage_class;
        if (param_context && sclass == SC_OVERLAY)
            sclass = SC_STATIC;
    } else if (param_context && sclass == SC_OVERLAY) {
        if (in_prototype)
            post_error(u.diag, 2071, name);
        sclass = SC_STATIC;
    }
    if (!file_scope) {
        if (!function)
            return sclass;
        if (sclass == SC_STATIC) {
            post_error(u.diag, 2072, name);
            sclass = SC_NONE;
        }
    }
    if (sclass == SC_AUTO) {
        post_error(u.diag, 2072, name);
        sclass = SC_NONE;
    }
    if (function && sclass == SC_NONE)
        sclass = SC_EXTERN;
    return sclass;
}

bool trnCheckOverlay(unit_t &u, symbol_t *sym, const char *name, int32_t sclass, bool function, bool)
{
    if (function && sclass == SC_OVERLAY) {
        post_error(u.diag, 1506, name);
        return false;
    }
    if (!function && sym->data.var.sclass == SC_OVERLAY && sym->data.var.type->range == NEAR_RANGE) {
        post_error(u.diag, 1507, name);
        return false;
    }
    return true;
}

// A parameter: an auto one takes the next slot below the saved frame
// pointer, a static one its alias. True when the frame overflowed.
bool s_process_parameter(unit_t &u, symbol_t *sym, bool in_prototype, long line, const char *file)
{
    trn_function_t &F = u.trn->fn;
    bool error = false;
    int32_t sclass = sym->data.var.sclass;
    if (sclass == SC_AUTO) {
        if (!in_prototype) {
            F.param_frame_size += ll_sizeof_type(u, sym->data.var.type);
            sym->data.var.offset = -F.param_frame_size - ll_get_frame_pointer_size(u);
            if (F.param_frame_size > kBuild.max_frame_size) {
                post_error(u.diag, 1301);
                error = true;
            }
        }
    } else {
        KV_ASSERT(sclass == SC_STATIC || sclass == SC_OVERLAY);
        if (!in_prototype && sym->data.var.alias == nullptr)
            sym->data.var.alias = s_declare_param_alias(u, F.sym, sym->data.var.type, sclass,
                                                        F.param_number, line, file);
    }
    ++F.param_number;
    return error;
}
