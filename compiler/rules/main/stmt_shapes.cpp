// Shapes of the statement, constant and chain rules.
#include "stmt_shapes.h"

#include "attrib.h"
#include "const.h"
#include "diag.h"
#include "init.h"
#include "obj.h"
#include "ozx.h"
#include "pcodell.h"
#include "reduce.h"
#include "seq/seq_ops.h"

void function_begin(brg_ctx_t &c)
{
    c.out.node(objBeginFunct(c.p->func().sym, c.out.line, c.out.file));
}

void function_end(brg_ctx_t &c)
{
    c.out.node(objEndFunct(c.p->func().sym, c.out.line, c.out.file));
}

void inline_assembly(brg_ctx_t &c)
{
    c.out.node(objInlineAssembly(c.u, c.p->asm_items()));
}

void pragma_statement(brg_ctx_t &)
{
    _assert("unimplemented pragma", __FILE__, __LINE__);
}

// Works in three steps: the node's records are turned into a list of byte records, the chosen
// routine emits the stores from that list, and the list is freed. The slot's own code is emitted
// ahead of the stores.
void initialize_slots(brg_ctx_t &c, const attrib_t &slot, init_slots_t how)
{
    // The initializer records as the routine's byte list.
    ozx_init_byte_t *head = nullptr, **tail = &head;
    for (const initializer_t *i = c.p->data.expr.init; i != nullptr; i = i->next) {
        // Value initialisation clears the fields not set below, including next, which ends the
        // list.
        auto *b = new ozx_init_byte_t{};
        if (i->type == VALUE_INITIALIZER) {
            b->kind = OZX_INIT_VALUE;
            // Each record fills one byte, so only the low eight bits are kept; -1 becomes 255.
            b->value = static_cast<int32_t>(i->data.value & 0xFF);
        } else if (i->type == ADDRESS_INITIALIZER) {
            b->kind = OZX_INIT_ADDRESS;
            b->sym = i->data.sym;
            b->offset = i->offset;
            // Tells which byte of the symbol's address plus offset goes into this slot.
            b->selector = i->byte;
        } else {
            b->kind = -1; // takes its slot, stores nothing
        }
        *tail = b;
        // tail points at the link to fill next, so records keep the initializer's order and the
        // first needs no special case.
        tail = &b->next;
    }
    c.out.node(slot.ilist);
    if (how == INIT_SLOTS_FSR2)
        ozx_initialize_stack_block(c.out, slot.offset, head);
    else
        ozx_initialize_stack_block_idx(c.out, slot.offset, head);
    // The list belongs to this function and is released only after the routine has returned; next
    // is read before its record is deleted.
    while (head != nullptr) {
        ozx_init_byte_t *next = head->next;
        delete head;
        head = next;
    }
}

void label_statement(brg_ctx_t &c)
{
    c.out.node(objLabel(c.p->label().sym, c.out.line, c.out.file));
}

// Overwrites every field of the own frame, so anything set there earlier is lost.
void pass(brg_ctx_t &c, const attrib_t &kid)
{
    c.self = kid;
}

// The size of `to` stays as it was; the variants below also set it.
void pass_location(brg_ctx_t &, attrib_t &to, const attrib_t &from)
{
    to.sym = from.sym;
    to.offset = from.offset;
}

void pass_location_size(brg_ctx_t &, attrib_t &to, const attrib_t &from)
{
    to.sym = from.sym;
    to.offset = from.offset;
    to.size = from.size;
}

void pass_location_sized(brg_ctx_t &, attrib_t &to, const attrib_t &from, int32_t size)
{
    to.sym = from.sym;
    to.offset = from.offset;
    to.size = size;
}

// Leaves sym alone, as a frame slot is identified by its offset.
void pass_offset(brg_ctx_t &, attrib_t &to, const attrib_t &from)
{
    to.offset = from.offset;
}

void pass_temporary(brg_ctx_t &c, attrib_t &to, int32_t size)
{
    sAllocTempStorage(c.u, &to, size);
    to.size = size;
}

// A 32-bit constant is taken bit for bit. Narrower ones are widened without sign, so an 8-bit -1
// gives 255 rather than -1.
void int_constant(brg_ctx_t &c)
{
    const constant_t &k = c.p->data.expr.cnst.value;
    c.self.icnst = c.p->opcode == I_CNST32 ? k.value.int32
                                           : static_cast<int32_t>(get_unsigned_constant_value(k.type, k.value.word));
    c.self.ilist = nullptr;
}

void float_constant(brg_ctx_t &c)
{
    c.self.gcnst.type = FLOAT_CONST;
    // Stores the float as its bit pattern, so later code can pick out single bytes.
    c.self.gcnst.value.bits = get_float_representation(c.p->data.expr.cnst.value.value.word);
    c.self.gcnst.offset = 0;
    c.self.ilist = nullptr;
}

void int_gcnst(brg_ctx_t &c, const attrib_t &kid)
{
    c.self.gcnst.type = INT_CONST;
    c.self.gcnst.value.ival = kid.icnst;
    c.self.gcnst.offset = 0;
    // Keeps the kid's code list, while the leaf constants above start with an empty one.
    c.self.ilist = kid.ilist;
}

void gcnst_to_slots(brg_ctx_t &c, int bytes)
{
    sq_kid(c, 0);
    // The per-byte stores handle integers and addresses only, so a float constant must not get
    // here.
    KV_ASSERT(c.kid[0].gcnst.type != FLOAT_CONST);
    for (int k = 0; k < bytes; k++)
        sq_store(c, SQ_K0, k, SQ_AT(SQ_R, SQ_SLOT, k));
    sq_done(c);
}

// The byte count comes from the own size, not the kid's, so it must be set beforehand; a size of 0
// copies nothing. Bytes go one at a time from the lowest, after the kid's code.
void copy_object(brg_ctx_t &c, copy_from_t from)
{
    sq_kid(c, 0);
    for (int32_t k = 0; k < c.self.size; k++) {
        if (from == COPY_FROM_RAM)
            sq_movff(c, 1, SQ_K0, SQ_AT(SQ_K0, 0, k), SQ_AT(SQ_R, 0, k));
        else
            sq_movsf(c, SQ_AT(SQ_K0, SQ_SLOT, k), SQ_AT(SQ_R, 0, k));
    }
    sq_done(c);
}
