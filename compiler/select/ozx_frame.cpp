// Function entry and exit: software-stack frames, interrupt context save and
// restore with the analyses that decide what to save, and calls.
#include "ozx.h"
#include "unit.h"

#include <iterator>
#include <string>
#include <vector>

#include "build_facts.h"
#include "diag.h"
#include "position.h"
#include "gen_interrupt.h"
#include "izx.h"
#include "kdinst.h"
#include "options.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "regsym.h"
#include "sym.h"
#include "tmp.h"
#include "type.h"

namespace {

constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

// ------------------------------------------------------------ analyses

enum { CALLS_NON_MATH = 0, CALLS_ALL = 1, CALLS_DEFINITE = 2 };

// The calls that may change TBLPTR, TBLPTRU, PCLATH and PCLATU.
constexpr int CALLS_ROUTINE = kBuild.math_call_changes_all ? CALLS_ALL : CALLS_NON_MATH;

// What changes one resource. A "write" is the file operand an instruction
// writes; an "access" (the moving indirect registers) is any use at all.
struct resource_t {
    bool (*write_sym)(const regsyms_t &R, const symbol_t *sym, int32_t offset);
    bool (*write_literal)(int32_t address); // absolute addresses of inline assembly
    bool (*access_sym)(const regsyms_t &R, const symbol_t *sym);
    bool (*access_literal)(int32_t address);
    bool (*opcode_changes)(const inst_t *ins);
    int calls;
};

bool s_in(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

// How the instruction uses the location its first operand names, from the
// instruction table; the pseudo-instructions touch no operand.
int s_first_operand_access(int op)
{
    return op >= INST_BANKSEL ? 0 : getOperandAccess(op, KD_FAMILY_RUSK, 0);
}

bool s_operand_writes(const regsyms_t &R, const resource_t &r, const operand_t &op)
{
    if (op.type == SYMBOL_OP)
        return r.write_sym != nullptr && r.write_sym(R, op.data.symbol.sym, op.data.symbol.offset);
    if (op.type == LITERAL_OP)
        return r.write_literal != nullptr && r.write_literal(op.data.literal);
    return false;
}

bool s_operand_accesses(const regsyms_t &R, const resource_t &r, const operand_t &op)
{
    if (op.type == SYMBOL_OP)
        return r.access_sym != nullptr && r.access_sym(R, op.data.symbol.sym);
    if (op.type == LITERAL_OP)
        return r.access_literal != nullptr && r.access_literal(op.data.literal);
    return false;
}

// The WORD2 record that must follow a two-word move.
const inst_t *s_word2_of(const ocode_t *n)
{
    const ocode_t *w = n->next;
    KV_ASSERT(w != nullptr && w->type == OC_INST && w->data.inst.ins != nullptr &&
              w->data.inst.ins->opcode == INST_WORD2);
    return w->data.inst.ins;
}

bool s_is_math_target(const regsyms_t &R, const inst_t *ins)
{
    if (ins->operand[0].type != SYMBOL_OP)
        return false;
    return s_is_math_function(R, ins->operand[0].data.symbol.sym);
}

int s_analyse(const regsyms_t &R, const ocode_t *body, const resource_t &r)
{
    KV_ASSERT(body != nullptr);
    int result = 0;
    for (const ocode_t *n = body; n != nullptr; n = n->next) {
        if (n != body && n->type == OC_BFUNCT)
            break;
        if (n->type != OC_INST || n->data.inst.ins == nullptr)
            continue;
        const inst_t *ins = n->data.inst.ins;
        const int op = ins->opcode;
        bool changed = false;
        if (r.opcode_changes != nullptr && r.opcode_changes(ins)) {
            changed = true;
        } else if (op == INST_MOVFF || op == INST_MOVSF) {
            const inst_t *w2 = s_word2_of(n);
            changed = s_operand_writes(R, r, w2->operand[0]) || s_operand_accesses(R, r, w2->operand[0]) ||
                      (op == INST_MOVFF && s_operand_accesses(R, r, ins->operand[0]));
        } else if (op == INST_MOVSS) {
            // frame slot to frame slot: no register named
        } else if (s_first_operand_access(op) & KD_WRITE_BY_DEST) {
            KV_ASSERT(ins->operand[1].type == LITERAL_OP);
            changed = (ins->operand[1].data.literal == DEST_F && s_operand_writes(R, r, ins->operand[0])) ||
                      s_operand_accesses(R, r, ins->operand[0]);
        } else if (s_first_operand_access(op) & KD_WRITE) {
            changed = s_operand_writes(R, r, ins->operand[0]) || s_operand_accesses(R, r, ins->operand[0]);
        } else if (s_first_operand_access(op) & KD_READ) {
            changed = s_operand_accesses(R, r, ins->operand[0]);
        } else if (op == INST_CALL || op == INST_RCALL || op == INST_CALLW) {
            bool math = op != INST_CALLW && s_is_math_target(R, ins);
            if (r.calls == CALLS_DEFINITE)
                changed = true;
            else if (r.calls == CALLS_ALL || !math)
                result = 2;
        }
        if (changed)
            return 1;
    }
    return result;
}

bool s_fsr_op(const inst_t *ins, int fsr)
{
    return (ins->opcode == INST_ADDFSR || ins->opcode == INST_SUBFSR || ins->opcode == INST_LFSR) &&
           ins->operand[0].type == LITERAL_OP && ins->operand[0].data.literal == fsr;
}

// The math library's data: a math register (the non-extended build's), the
// bytes of __RETVAL0 (the extended build's); a call as the build's calls of
// routines count.
const resource_t kMathData = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) {
        return s_is_math_symbol(R, s) != 0 || (s != nullptr && s == R.RETVALsym && s_in(o, 0, 3));
    },
    nullptr, nullptr, nullptr, nullptr, CALLS_ROUTINE};

const resource_t kProd = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) {
        return ((s == R.PRODsym || s == R.PRODLsym) && s_in(o, 0, 1)) || s == R.PRODHsym;
    },
    nullptr, nullptr, nullptr,
    [](const inst_t *i) { return i->opcode == INST_MULLW || i->opcode == INST_MULWF; }, CALLS_ALL};

const resource_t kTblptr = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) {
        return ((s == R.TBLPTRsym || s == R.TBLPTRLsym) && s_in(o, 0, 1)) || (s == R.TBLPTRHsym && o == 0);
    },
    nullptr, nullptr, nullptr,
    [](const inst_t *i) {
        switch (i->opcode) {
        case INST_TBLRDPOSTINC: case INST_TBLRDPOSTDEC: case INST_TBLRDPREINC:
        case INST_TBLWTPOSTINC: case INST_TBLWTPOSTDEC: case INST_TBLWTPREINC:
            return true;
        default:
            return false;
        }
    },
    CALLS_ROUTINE};

const resource_t kTblptru = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) {
        return s == R.TBLPTRUsym || ((s == R.TBLPTRsym || s == R.TBLPTRLsym) && o == 2) ||
               (s == R.TBLPTRHsym && o == 1);
    },
    nullptr, nullptr, nullptr, nullptr, CALLS_ROUTINE};

const resource_t kTablat = {
    [](const regsyms_t &R, const symbol_t *s, int32_t) { return s == R.TABLATsym; }, nullptr, nullptr, nullptr,
    [](const inst_t *i) {
        return i->opcode == INST_TBLRD || i->opcode == INST_TBLRDPOSTINC ||
               i->opcode == INST_TBLRDPOSTDEC || i->opcode == INST_TBLRDPREINC;
    },
    CALLS_NON_MATH};

const resource_t kPclath = {[](const regsyms_t &R, const symbol_t *s, int32_t) { return s == R.PCLATHsym; }, nullptr,
                            nullptr, nullptr, nullptr, CALLS_ROUTINE};

const resource_t kPclatu = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) { return s == R.PCLATUsym || (s == R.PCLATHsym && o == 1); },
    nullptr, nullptr, nullptr, nullptr, CALLS_ROUTINE};

const resource_t kFsr0 = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) {
        return ((s == R.FSR0sym || s == R.FSR0Lsym) && s_in(o, 0, 1)) || s == R.FSR0Hsym;
    },
    [](int32_t a) { return a == 4073 || a == 4074; },
    [](const regsyms_t &R, const symbol_t *s) { return s == R.POSTINC0sym || s == R.POSTDEC0sym || s == R.PREINC0sym; },
    [](int32_t a) { return s_in(a, 4076, 4078); },
    [](const inst_t *i) { return s_fsr_op(i, 0); }, CALLS_ALL};

const resource_t kFsr2 = {
    [](const regsyms_t &R, const symbol_t *s, int32_t o) {
        return ((s == R.FSR2sym || s == R.FSR2Lsym) && s_in(o, 0, 1)) || s == R.FSR2Hsym;
    },
    [](int32_t a) { return a == 4057 || a == 4058; },
    [](const regsyms_t &R, const symbol_t *s) { return s == R.POSTINC2sym || s == R.POSTDEC2sym || s == R.PREINC2sym; },
    [](int32_t a) { return s_in(a, 4060, 4062); },
    [](const inst_t *i) {
        return s_fsr_op(i, 2) || i->opcode == INST_ADDULNK || i->opcode == INST_SUBULNK ||
               i->opcode == INST_PUSHL;
    },
    CALLS_DEFINITE};

// ------------------------------------------------------------ interrupts

// Copies a section between data memory and the software stack, one byte
// per pass, counted by the section's size, so that no address bound is
// compared and the copy is right wherever the section lies (at 0x000, at
// the end of a bank, up to the access bank's top). W counts the low byte of
// the size; BSR counts the 256-byte blocks of its high byte, since BSR is in
// the context every interrupt keeps (the shadow registers, or pushed first
// by a low-priority routine). Where nosave= keeps BSR out of that context,
// the copy pushes BSR below the section's bytes and pops it after them.
//
//   MOVLW high(size); MOVWF BSR; MOVLW low(size)
//   loop: DECF WREG,W; BNC block; MOVFF <copy>; BRA loop
//   block: DECF BSR,F; BC loop's MOVFF
void s_copy_section(ozx_list_t &out, symbol_t *sec, symbol_t *src, symbol_t *dst)
{
    const regsyms_t &R = regsyms(out.u);
    out.inst(izx_LSCNSIZEH(sec, 0));
    out.inst(izx_MOVWF(R.BSRsym, 0));
    out.inst(izx_LSCNSIZEL(sec, 0));
    out.inst(izx_opWF(INST_DECF, R.WREGsym, 0, DEST_W));
    out.node(objBNCLiteral(4, out.line, out.file)); // the low count is spent: next block
    ozx_movff(out, src, 0, dst, 0);
    out.node(objBranchLiteral(-4, out.line, out.file));
    out.inst(izx_opWF(INST_DECF, R.BSRsym, 0, DEST_F));
    out.node(objBCLiteral(-4, out.line, out.file)); // 256 more bytes
}

// Saving walks FSR0 up from the section's first byte.
void s_save_section(ozx_list_t &out, symbol_t *sec, bool keep_bsr)
{
    const regsyms_t &R = regsyms(out.u);
    if (keep_bsr)
        ozx_movff(out, R.BSRsym, 0, R.PREINC1sym, 0);
    ozxLoadFSR(out, 0, sec, 0);
    s_copy_section(out, sec, R.POSTINC0sym, R.PREINC1sym);
}

// Restoring walks FSR0 down from the section's last byte.
void s_restore_section(ozx_list_t &out, symbol_t *sec, bool keep_bsr)
{
    const regsyms_t &R = regsyms(out.u);
    ozxLoadScnEndFSR(out, sec, 0, 0);
    s_copy_section(out, sec, R.POSTDEC1sym, R.POSTDEC0sym);
    if (keep_bsr)
        ozx_movff(out, R.POSTDEC1sym, 0, R.BSRsym, 0);
}

// The symbol of a section saved by name ("." and the section's name),
// made once.
symbol_t *s_section_symbol(unit_t &u, const char *kName)
{
    symbol_t *sym = sym_lookup_sym(u, kName, 0);
    if (sym != nullptr)
        return sym;
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = BT_VOID;
    t->location = RAM_LOC;
    t->range = FAR_RANGE;
    sym = sym_create_symbol(u, kName, t, EXTERNAL_LINKAGE, SC_EXTERN);
    sym_declare_symbol(u, sym, 1, 0, nullptr);
    return sym;
}

// Reports 2075 when a resource named in nosave= is definitely changed.
void s_check_nosave(diag_t &d, int change, int nosave, const char *what)
{
    if (change == 1 && nosave)
        post_error(d, 2075, what);
}

// The upper byte of a 24-bit register pair (TBLPTRU, PCLATU): in the small
// model only its own definite change counts, in the large model any change
// of the pair.
bool s_save_upper(bool large_model, int low_change, int upper_change, int nosave, int save)
{
    bool changed = large_model ? (low_change != 0 || upper_change != 0) : upper_change == 1;
    return (changed && !nosave) || save;
}

// A byte register of the saved context, pushed when `on`.
struct byte_reg_t {
    bool on;
    symbol_t *sym;
    int32_t offset;
};

void s_push_regs(ozx_list_t &out, const std::vector<byte_reg_t> &regs)
{
    const regsyms_t &R = regsyms(out.u);
    for (const byte_reg_t &r : regs)
        if (r.on)
            ozx_movff(out, r.sym, r.offset, R.PREINC1sym, 0);
}

void s_pop_regs(ozx_list_t &out, const std::vector<byte_reg_t> &regs)
{
    const regsyms_t &R = regsyms(out.u);
    for (auto it = regs.rbegin(); it != regs.rend(); ++it)
        if (it->on)
            ozx_movff(out, R.POSTDEC1sym, 0, it->sym, it->offset);
}

// The variables and sections of the save list, pushed in list order (a
// variable's bytes upwards) and popped in the reverse.
// `keep_bsr`: BSR is not in the routine's context (see s_copy_section).
void s_push_items(ozx_list_t &out, const std::vector<const interrupt_save_t *> &items, bool keep_bsr)
{
    const regsyms_t &R = regsyms(out.u);
    for (const interrupt_save_t *e : items) {
        if (e->kind == IRQ_SAVE_VARIABLE) {
            for (int32_t i = 0; i < e->size; i++)
                ozx_movff(out, e->sym, i, R.PREINC1sym, 0);
        } else {
            KV_ASSERT(e->kind == IRQ_SAVE_SECTION);
            s_save_section(out, e->sym, keep_bsr);
        }
    }
}

void s_pop_items(ozx_list_t &out, const std::vector<const interrupt_save_t *> &items, bool keep_bsr)
{
    const regsyms_t &R = regsyms(out.u);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const interrupt_save_t *e = *it;
        if (e->kind == IRQ_SAVE_VARIABLE) {
            for (int32_t i = e->size - 1; i >= 0; i--)
                ozx_movff(out, R.POSTDEC1sym, 0, e->sym, i);
        } else {
            s_restore_section(out, e->sym, keep_bsr);
        }
    }
}

// The register of a context entry.
byte_reg_t s_context_byte(const regsyms_t &R, context_reg_t r, bool on)
{
    switch (r) {
    case CTX_FSR0L: return {on, R.FSR0Lsym, 0};
    case CTX_FSR0H: return {on, R.FSR0Hsym, 0};
    case CTX_FSR2L: return {on, R.FSR2Lsym, 0};
    case CTX_FSR2H: return {on, R.FSR2Hsym, 0};
    case CTX_RETVAL0: return {on, R.RETVALsym, 0};
    case CTX_RETVAL1: return {on, R.RETVALsym, 1};
    case CTX_RETVAL2: return {on, R.RETVALsym, 2};
    case CTX_RETVAL3: return {on, R.RETVALsym, 3};
    case CTX_TBLPTRL: return {on, R.TBLPTRLsym, 0};
    case CTX_TBLPTRH: return {on, R.TBLPTRHsym, 0};
    case CTX_TBLPTRU: return {on, R.TBLPTRUsym, 0};
    case CTX_TABLAT: return {on, R.TABLATsym, 0};
    case CTX_PRODL: return {on, R.PRODLsym, 0};
    case CTX_PRODH: return {on, R.PRODHsym, 0};
    case CTX_PCLATH: return {on, R.PCLATHsym, 0};
    case CTX_PCLATU: return {on, R.PCLATUsym, 0};
    case CTX_COUNT: break;
    }
    KV_ASSERT(0 && "context register");
    return {false, nullptr, 0};
}

} // namespace

// ------------------------------------------------------------ frames

void ozx_link_frame(ozx_list_t &out, int large_stack)
{
    const regsyms_t &R = regsyms(out.u);
    ozx_movff(out, R.FSR2Lsym, 0, R.POSTINC1sym, 0);
    if (large_stack)
        ozx_movff(out, R.FSR2Hsym, 0, R.POSTINC1sym, 0);
    ozx_movff(out, R.FSR1Lsym, 0, R.FSR2Lsym, 0);
    if (large_stack)
        ozx_movff(out, R.FSR1Hsym, 0, R.FSR2Hsym, 0);
}

void ozx_unlink_frame(ozx_list_t &out, int large_stack)
{
    const regsyms_t &R = regsyms(out.u);
    if (large_stack)
        ozx_movff(out, R.POSTDEC1sym, 0, R.FSR2Hsym, 0);
    ozx_movff(out, R.INDF1sym, 0, R.FSR2Lsym, 0);
}

// `params`: the parameter bytes in the extended build, the has-parameters
// flag in the non-extended one.
ocode_t *s_process_non_interrupt(unit_t &u, int32_t locals, int32_t params, int32_t ret_size, int large_stack,
                                 ocode_t *body, long begin_line, const char *begin_file,
                                 long end_line, const char *end_file)
{
    ozx_list_t out(u, begin_line, begin_file);
    s_allocate_frame(out, locals, params, ret_size, large_stack);
    out.node(body);
    out.line = end_line;
    out.file = end_file;
    s_deallocate_frame(out, locals, params, ret_size, large_stack);
    out.inst(izx_RETURN(0));
    return out.head;
}

ocode_t *s_process_interrupt(unit_t &u, interrupt_record_t *rec, int32_t locals, int32_t params, int32_t ret_size,
                             int large_stack, ocode_t *body, long begin_line, const char *begin_file,
                             long end_line, const char *end_file)
{
    const regsyms_t &R = regsyms(u);
    KV_ASSERT(rec != nullptr && rec->function != nullptr);
    const interrupt_facts_t &build = kBuild.interrupt;
    const diag_position_t saved = diag_position(u.diag);
    diag_set_position(u.diag, rec->function->line, rec->function->file ? rec->function->file : "");

    const int32_t *nosave = rec->nosave;
    const int32_t *save = rec->save;
    const bool large_model = u.opt.memory_model != 0;
    const bool low = !rec->high_priority;

    const bool calls = s_does_make_function_call(R, body) != 0;
    const int fsr0 = s_does_change_FSR0(R, body);
    const int fsr2 = build.fsr2_by_analysis && locals == 0 ? s_does_change_FSR2(R, body) : 0;
    const int math = s_does_change_MATH_DATA(R, body);
    const int tblptr = s_does_change_TBLPTR(R, body);
    const int tblptru = s_does_change_TBLPTRU(R, body);
    const int tablat = s_does_change_TABLAT(R, body);
    const int prod = s_does_change_PROD(R, body);
    const int pclath = s_does_change_PCLAT(R, body);
    const int pclatu = s_does_change_PCLATU(R, body);

    const bool save_tmpdata = (calls && !nosave[NOSAVE_TMPDATA]) || save[SAVE_TMPDATA];
    const bool save_math = ((math != 0 || (calls && build.math_saved_around_calls)) &&
                            !nosave[NOSAVE_MATH_DATA]) ||
                           save[SAVE_MATH_DATA];
    const bool copy_math = save_math && build.math_as_section;
    // The section copies run through FSR0.
    const bool save_fsr0 =
        ((rec->has_section_save || save_tmpdata || copy_math || fsr0 != 0) && !nosave[NOSAVE_FSR0]) ||
        save[SAVE_FSR0];
    const bool save_fsr2 = locals == 0 ? fsr2 != 0 || save[SAVE_FSR2] : save[SAVE_FSR2] && !build.frame_keeps_fsr2;
    const bool save_tblptr = ((calls || tblptr != 0) && !nosave[NOSAVE_TBLPTR]) || save[SAVE_TBLPTR];
    const bool save_tblptru =
        s_save_upper(large_model, tblptr, tblptru, nosave[NOSAVE_TBLPTRU], save[SAVE_TBLPTRU]);
    const bool save_tablat = ((calls || tablat != 0) && !nosave[NOSAVE_TABLAT]) || save[SAVE_TABLAT];
    const bool save_prod = (prod != 0 && !nosave[NOSAVE_PROD]) || save[SAVE_PROD];
    const bool save_pclath = ((calls || pclath != 0) && !nosave[NOSAVE_PCLATH]) || save[SAVE_PCLATH];
    const bool save_pclatu =
        s_save_upper(large_model, pclath, pclatu, nosave[NOSAVE_PCLATU], save[SAVE_PCLATU]);

    // A resource named in nosave= that the body changes: 2075, in this
    // order, the math data second or last; then 3003 for each part of the
    // minimal context named there.
    s_check_nosave(u.diag, fsr0, nosave[NOSAVE_FSR0], "FSR0");
    if (!build.math_checked_last)
        s_check_nosave(u.diag, math, nosave[NOSAVE_MATH_DATA], build.math_name);
    s_check_nosave(u.diag, tblptr, nosave[NOSAVE_TBLPTR], "TBLPTR");
    s_check_nosave(u.diag, tblptru, nosave[NOSAVE_TBLPTRU], "TBLPTRU");
    s_check_nosave(u.diag, tablat, nosave[NOSAVE_TABLAT], "TABLAT");
    s_check_nosave(u.diag, prod, nosave[NOSAVE_PROD], "PROD");
    s_check_nosave(u.diag, pclath, nosave[NOSAVE_PCLATH], "PCLATH");
    s_check_nosave(u.diag, pclatu, nosave[NOSAVE_PCLATU], "PCLATU");
    struct minimal_t {
        int nosave;
        symbol_t *sym;
        const char *name;
    };
    const minimal_t minimal[] = {{NOSAVE_STATUS, R.STATUSsym, "STATUS"},
                                 {NOSAVE_BSR, R.BSRsym, "BSR"},
                                 {NOSAVE_WREG, R.WREGsym, "WREG"}};
    if (low)
        for (const minimal_t &m : minimal)
            if (nosave[m.nosave])
                post_error(u.diag, 3003, m.name);
    if (build.math_checked_last)
        s_check_nosave(u.diag, math, nosave[NOSAVE_MATH_DATA], build.math_name);

    // Saved sections: the math data where it is one, .tmpdata, then the
    // pragma's items.
    interrupt_save_t math_entry{}, tmpdata_entry{};
    std::vector<const interrupt_save_t *> entries;
    if (copy_math) {
        math_entry.kind = IRQ_SAVE_SECTION;
        math_entry.sym = s_section_symbol(u, (std::string(".") + kBuild.math_data_section).c_str());
        entries.push_back(&math_entry);
    }
    if (save_tmpdata) {
        tmpdata_entry.kind = IRQ_SAVE_SECTION;
        tmpdata_entry.sym = s_section_symbol(u, "..tmpdata");
        entries.push_back(&tmpdata_entry);
    }
    for (const interrupt_save_t *e = rec->save_list; e != nullptr; e = e->next)
        entries.push_back(e);

    // The registers pushed after FSR2H, in the build's push order.
    bool on[CTX_COUNT] = {};
    on[CTX_FSR0L] = on[CTX_FSR0H] = save_fsr0;
    on[CTX_FSR2L] = save_fsr2;
    on[CTX_FSR2H] = save_fsr2 && (large_stack || !build.fsr2h_only_on_large_stack);
    on[CTX_RETVAL0] = on[CTX_RETVAL1] = on[CTX_RETVAL2] = on[CTX_RETVAL3] = save_math && !copy_math;
    on[CTX_TBLPTRL] = on[CTX_TBLPTRH] = save_tblptr;
    on[CTX_TBLPTRU] = save_tblptru;
    on[CTX_TABLAT] = save_tablat;
    on[CTX_PRODL] = on[CTX_PRODH] = save_prod;
    on[CTX_PCLATH] = save_pclath;
    on[CTX_PCLATU] = save_pclatu;
    std::vector<byte_reg_t> regs;
    for (int k = 0; k < build.push_count; k++)
        regs.push_back(s_context_byte(R, build.push_order[k], on[build.push_order[k]]));

    // Context save: every push through PREINC1, so the free byte at FSR1
    // is never written.
    ozx_list_t out(u, begin_line, begin_file);
    if (low)
        for (const minimal_t &m : minimal)
            if (!nosave[m.nosave]) {
                if (m.sym == R.WREGsym)
                    out.inst(izx_MOVWF(R.PREINC1sym, 0));
                else
                    ozx_movff(out, m.sym, 0, R.PREINC1sym, 0);
            }
    if (!large_stack) {
        // A one-bank stack: FSR2H is set to the stack's bank.
        ozx_movff(out, R.FSR2Hsym, 0, R.PREINC1sym, 0);
        ozx_movff(out, R.FSR1Hsym, 0, R.FSR2Hsym, 0);
    }
    s_push_regs(out, regs);
    const bool keep_bsr = low && nosave[NOSAVE_BSR];
    s_push_items(out, entries, keep_bsr);
    out.inst(izx_opWF(INST_MOVF, R.POSTINC1sym, 0, DEST_F));
    s_allocate_frame(out, locals, params, ret_size, large_stack);
    out.node(body);
    out.line = end_line;
    out.file = end_file;
    s_deallocate_frame(out, locals, params, ret_size, large_stack);

    // Context restore, the exact reverse, through POSTDEC1.
    out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, DEST_F));
    s_pop_items(out, entries, keep_bsr);
    s_pop_regs(out, regs);
    if (!large_stack)
        ozx_movff(out, R.POSTDEC1sym, 0, R.FSR2Hsym, 0);
    if (low)
        for (auto it = std::rbegin(minimal); it != std::rend(minimal); ++it)
            if (!nosave[it->nosave]) {
                if (it->sym == R.WREGsym)
                    out.inst(izx_opWF(INST_MOVF, R.POSTDEC1sym, 0, DEST_W));
                else
                    ozx_movff(out, R.POSTDEC1sym, 0, it->sym, 0);
            }
    out.inst(izx_RETFIE(rec->high_priority ? 1 : 0));

    diag_restore_position(u.diag, saved);
    return out.head;
}

// ------------------------------------------------------------ analyses

int s_does_make_function_call(const regsyms_t &R, const ocode_t *body)
{
    for (const ocode_t *n = body; n != nullptr; n = n->next) {
        if (n != body && n->type == OC_BFUNCT)
            break;
        if (n->type != OC_INST || n->data.inst.ins == nullptr)
            continue;
        const inst_t *ins = n->data.inst.ins;
        if (ins->opcode == INST_CALLW)
            return 1;
        if ((ins->opcode == INST_CALL || ins->opcode == INST_RCALL) && !s_is_math_target(R, ins))
            return 1;
    }
    return 0;
}

int s_does_change_MATH_DATA(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kMathData); }
int s_does_change_PROD(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kProd); }
int s_does_change_TBLPTR(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kTblptr); }
int s_does_change_TBLPTRU(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kTblptru); }
int s_does_change_TABLAT(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kTablat); }
int s_does_change_PCLAT(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kPclath); }
int s_does_change_PCLATU(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kPclatu); }
int s_does_change_FSR0(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kFsr0); }
int s_does_change_FSR2(const regsyms_t &R, const ocode_t *body) { return s_analyse(R, body, kFsr2); }

// ------------------------------------------------------------ calls

ocode_t *ozx_call_direct(ozx_list_t &out, symbol_t *func, int32_t offset)
{
    ocode_t *mark = out.tail;
    out.inst(izx_CALL(func, offset, 0));
    out.inst(izx_CALL2(func, offset));
    return out.since(mark);
}

ocode_t *ozxCallCMATHZX(ozx_list_t &out, symbol_t *routine)
{
    return ozx_call_direct(out, routine, 0);
}
