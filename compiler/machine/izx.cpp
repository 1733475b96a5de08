// Instruction constructors of the extended-mode code generator.
#include "izx.h"

#include "diag.h"
#include "kdinst.h"
#include "sym.h"
#include "type.h"

namespace {

// The record comes zero-filled from inst_create, so operands that a constructor does not set stay
// NO_OP and is_inline_asm stays 0. Whoever receives the record releases it with inst_free.
inst_t *s_inst(int opcode)
{
    inst_t *ins = inst_create();
    ins->opcode = opcode;
    return ins;
}

// Fills one operand slot with a symbol reference. The index must lie in 0 to 3 and is not checked;
// callers fill from 0 upwards without gaps, because readers take operands by position. The symbol
// is only pointed to, so it must outlive the record.
void s_symbol(inst_t *ins, int index, symbol_t *sym, int32_t offset, int reloc)
{
    operand_t &op = ins->operand[index];
    op.type = SYMBOL_OP;
    op.data.symbol.sym = sym;
    op.data.symbol.offset = offset;
    op.reloc = static_cast<int16_t>(reloc);
}

// Leaves reloc alone, so a literal in a new record keeps the 0 that inst.h promises. The value is
// stored at full width; a caller that needs a byte passes it through s_byte first.
void s_literal(inst_t *ins, int index, int32_t value)
{
    operand_t &op = ins->operand[index];
    op.type = LITERAL_OP;
    op.data.literal = value;
}

// Keeps the low byte as a number from 0 to 255, so 0x1FF becomes 255 and -1 becomes 255 too.
int32_t s_byte(int32_t value)
{
    return value & 0xFF;
}

// A file register on a symbol: sym+offset with the relocation, then the
// access operand; the bit forms put the bit number between the two.
inst_t *s_file(int opcode, symbol_t *sym, int32_t offset, int reloc)
{
    inst_t *ins = s_inst(opcode);
    s_symbol(ins, 0, sym, offset, reloc);
    s_literal(ins, 1, izx_access(sym));
    return ins;
}

// The bit number takes index 1 and pushes the access operand to index 2, where s_file has it at
// index 1. The bit number is stored as given, without a range check.
inst_t *s_file_bit(int opcode, symbol_t *sym, int32_t offset, int bit, int reloc)
{
    inst_t *ins = s_inst(opcode);
    s_symbol(ins, 0, sym, offset, reloc);
    s_literal(ins, 1, bit);
    s_literal(ins, 2, izx_access(sym));
    return ins;
}

// The parameter is a uint8_t, so the argument conversion has already reduced the slot to 0 to 255
// before it is stored. Access is a fixed 0, since there is no symbol to ask.
inst_t *s_slot(int opcode, uint8_t slot)
{
    inst_t *ins = s_inst(opcode);
    s_literal(ins, 0, slot);
    s_literal(ins, 1, 0);
    return ins;
}

inst_t *s_slot_bit(int opcode, uint8_t slot, int bit)
{
    inst_t *ins = s_inst(opcode);
    s_literal(ins, 0, slot);
    s_literal(ins, 1, bit);
    s_literal(ins, 2, 0);
    return ins;
}

// Builds a record whose only operand is the symbol, with no access operand. The relocation carries
// the rest of the meaning: LADDRL and LADDRH both make a MOVLW on the same symbol and differ only
// in LOW against HIGH.
inst_t *s_address(int opcode, symbol_t *sym, int32_t offset, int reloc)
{
    inst_t *ins = s_inst(opcode);
    s_symbol(ins, 0, sym, offset, reloc);
    return ins;
}

// The section end and size forms only make sense for a section symbol.
void s_check_section_symbol(const symbol_t *sym)
{
    // The tests run left to right, so a null symbol or null name fails the assertion before it is
    // dereferenced. An empty name fails as well, because its first character is not a dot.
    KV_ASSERT(sym != nullptr && sym->name != nullptr && sym->name[0] == '.');
}

} // namespace

int izx_access(const symbol_t *sym)
{
    // A null symbol and a symbol without a type both end up as a null type, which gives access 1.
    // Only a type whose range is NEAR_RANGE gives 0.
    const type_t *type = sym ? sym->data.var.type : nullptr;
    return (type && type->range == NEAR_RANGE) ? 0 : 1;
}

// For ADDWF on a near symbol x with offset 2 and dest 1 the operands are x + 2, then 1, then 0.
// The destination is stored uncut here, unlike in izx_opWF_idx.
inst_t *izx_opWF(int opcode, symbol_t *sym, int32_t offset, int dest)
{
    inst_t *ins = s_inst(opcode);
    s_symbol(ins, 0, sym, offset, RELOCT_F);
    s_literal(ins, 1, dest);
    s_literal(ins, 2, izx_access(sym));
    return ins;
}

inst_t *izx_opWF_idx(int opcode, uint8_t slot, int dest)
{
    inst_t *ins = s_inst(opcode);
    s_literal(ins, 0, slot);
    // Only the low byte of the destination is kept, so 0x101 is stored as 1.
    s_literal(ins, 1, s_byte(dest));
    s_literal(ins, 2, 0);
    return ins;
}

// Base of the single-literal constructors. It does not cut k, so the caller decides the width:
// ADDLW of 0x1FF keeps 511, and a branch displacement of -3 stays -3, where an 8-bit cut would
// turn it into 253.
inst_t *izx_opLW(int opcode, int32_t k)
{
    inst_t *ins = s_inst(opcode);
    s_literal(ins, 0, k);
    return ins;
}

inst_t *izx_ADDLW(int32_t k) { return izx_opLW(INST_ADDLW, k); }
inst_t *izx_SUBLW(int32_t k) { return izx_opLW(INST_SUBLW, k); }
inst_t *izx_ANDLW(int32_t k) { return izx_opLW(INST_ANDLW, k); }
inst_t *izx_IORLW(int32_t k) { return izx_opLW(INST_IORLW, k); }
inst_t *izx_XORLW(int32_t k) { return izx_opLW(INST_XORLW, k); }
inst_t *izx_MULLW(int32_t k) { return izx_opLW(INST_MULLW, k); }
inst_t *izx_RETLW(int32_t k) { return izx_opLW(INST_RETLW, k); }
inst_t *izx_MOVLB(int32_t k) { return izx_opLW(INST_MOVLB, k); }
inst_t *izx_RETURN(int32_t k) { return izx_opLW(INST_RETURN, k); }
inst_t *izx_RETFIE(int32_t k) { return izx_opLW(INST_RETFIE, k); }
inst_t *izx_RCALLliteral(int32_t k) { return izx_opLW(INST_RCALL, k); }
inst_t *izx_BRA(int32_t k) { return izx_opLW(INST_BRA, k); }
inst_t *izx_BZ(int32_t k) { return izx_opLW(INST_BZ, k); }
inst_t *izx_BNZ(int32_t k) { return izx_opLW(INST_BNZ, k); }
inst_t *izx_BC(int32_t k) { return izx_opLW(INST_BC, k); }
inst_t *izx_BNC(int32_t k) { return izx_opLW(INST_BNC, k); }
inst_t *izx_BOV(int32_t k) { return izx_opLW(INST_BOV, k); }
inst_t *izx_BNOV(int32_t k) { return izx_opLW(INST_BNOV, k); }
inst_t *izx_BN(int32_t k) { return izx_opLW(INST_BN, k); }
inst_t *izx_BNN(int32_t k) { return izx_opLW(INST_BNN, k); }

// The cut happens before the record is made, so MOVLW of -1 and of 0x1FF give the same record,
// with literal 255.
inst_t *izx_MOVLW(int32_t k) { return izx_opLW(INST_MOVLW, s_byte(k)); }
inst_t *izx_PUSHL(int32_t k) { return izx_opLW(INST_PUSHL, s_byte(k)); }
inst_t *izx_ADDULNK(int32_t k) { return izx_opLW(INST_ADDULNK, s_byte(k)); }
inst_t *izx_SUBULNK(int32_t k) { return izx_opLW(INST_SUBULNK, s_byte(k)); }
// The first word holds just the source slot; the destination goes into the WORD2 record from
// izx_MOVSS2, or izx_MOVSF2 for the next form, which must follow directly.
inst_t *izx_MOVSS(int32_t src) { return izx_opLW(INST_MOVSS, s_byte(src)); }
inst_t *izx_MOVSF(int32_t src) { return izx_opLW(INST_MOVSF, s_byte(src)); }

// Puts the FSR number first and the constant second, both cut to a byte: 0x102 and 0x13F become 2
// and 63.
static inst_t *s_fsr_arith(int opcode, int32_t fsr, int32_t k)
{
    inst_t *ins = s_inst(opcode);
    s_literal(ins, 0, s_byte(fsr));
    s_literal(ins, 1, s_byte(k));
    return ins;
}

inst_t *izx_ADDFSR(int32_t fsr, int32_t k) { return s_fsr_arith(INST_ADDFSR, fsr, k); }
inst_t *izx_SUBFSR(int32_t fsr, int32_t k) { return s_fsr_arith(INST_SUBFSR, fsr, k); }

// An address byte is not known yet, so these forms store the whole sym+offset and let the
// relocation select the byte. Loading a full address takes the L, H and U forms with the same
// symbol and offset.
inst_t *izx_LADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_MOVLW, sym, offset, RELOCT_LOW); }
inst_t *izx_LADDRH(symbol_t *sym, int32_t offset) { return s_address(INST_MOVLW, sym, offset, RELOCT_HIGH); }
inst_t *izx_LADDRU(symbol_t *sym, int32_t offset) { return s_address(INST_MOVLW, sym, offset, RELOCT_UPPER); }
inst_t *izx_ADDLWADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_ADDLW, sym, offset, RELOCT_LOW); }
inst_t *izx_ADDLWADDRH(symbol_t *sym, int32_t offset) { return s_address(INST_ADDLW, sym, offset, RELOCT_HIGH); }
inst_t *izx_ADDLWADDRU(symbol_t *sym, int32_t offset) { return s_address(INST_ADDLW, sym, offset, RELOCT_UPPER); }
inst_t *izx_ANDLWADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_ANDLW, sym, offset, RELOCT_LOW); }
inst_t *izx_IORLWADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_IORLW, sym, offset, RELOCT_LOW); }
inst_t *izx_XORLWADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_XORLW, sym, offset, RELOCT_LOW); }
inst_t *izx_SUBADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_SUBLW, sym, offset, RELOCT_LOW); }
inst_t *izx_PUSHLADDRL(symbol_t *sym, int32_t offset) { return s_address(INST_PUSHL, sym, offset, RELOCT_LOW); }
inst_t *izx_PUSHLADDRH(symbol_t *sym, int32_t offset) { return s_address(INST_PUSHL, sym, offset, RELOCT_HIGH); }
inst_t *izx_PUSHLADDRU(symbol_t *sym, int32_t offset) { return s_address(INST_PUSHL, sym, offset, RELOCT_UPPER); }

inst_t *izx_BANKSEL(symbol_t *sym, int32_t offset) { return s_address(INST_MOVLB, sym, offset, RELOCT_HIGH); }

// The check comes before the record is allocated. The section end and size forms share the MOVLW
// opcode and print alike, so the relocation is the one field that separates them.
static inst_t *s_section_literal(symbol_t *sym, int32_t offset, int reloc)
{
    s_check_section_symbol(sym);
    return s_address(INST_MOVLW, sym, offset, reloc);
}

inst_t *izx_LSCNENDL(symbol_t *sym, int32_t offset) { return s_section_literal(sym, offset, RELOCT_SCNEND_LOW); }
inst_t *izx_LSCNENDH(symbol_t *sym, int32_t offset) { return s_section_literal(sym, offset, RELOCT_SCNEND_HIGH); }
inst_t *izx_LSCNENDU(symbol_t *sym, int32_t offset) { return s_section_literal(sym, offset, RELOCT_SCNEND_UPPER); }
inst_t *izx_LSCNSIZEL(symbol_t *sym, int32_t offset) { return s_section_literal(sym, offset, RELOCT_SCNSZ_LOW); }
inst_t *izx_LSCNSIZEH(symbol_t *sym, int32_t offset) { return s_section_literal(sym, offset, RELOCT_SCNSZ_HIGH); }
inst_t *izx_LSCNSIZEU(symbol_t *sym, int32_t offset) { return s_section_literal(sym, offset, RELOCT_SCNSZ_UPPER); }

// The symbol goes in operand 0, where inst_print expects the call target, and the flag `s` follows
// in operand 1.
inst_t *izx_CALL(symbol_t *sym, int32_t offset, int s)
{
    inst_t *ins = s_address(INST_CALL, sym, offset, RELOCT_CALL);
    s_literal(ins, 1, s);
    return ins;
}

// CALL2 and GOTO2 make the same record, a WORD2 with RELOCT_CALL2, so its position behind the
// first word is what ties it to a CALL or a GOTO. Pass both words the same symbol and offset, as
// each carries its own copy.
inst_t *izx_CALL2(symbol_t *sym, int32_t offset) { return s_address(INST_WORD2, sym, offset, RELOCT_CALL2); }
inst_t *izx_GOTO(symbol_t *sym, int32_t offset) { return s_address(INST_GOTO, sym, offset, RELOCT_GOTO); }
inst_t *izx_GOTO2(symbol_t *sym, int32_t offset) { return s_address(INST_WORD2, sym, offset, RELOCT_CALL2); }

// Here the literal comes first and the symbol sits in operand 1, unlike the other symbol forms
// above. Code that looks for a symbol only in operand 0 would miss it.
static inst_t *s_lfsr(symbol_t *sym, int32_t offset, int fsr, int reloc)
{
    inst_t *ins = s_inst(INST_LFSR);
    s_literal(ins, 0, fsr);
    s_symbol(ins, 1, sym, offset, reloc);
    return ins;
}

inst_t *izx_LFSR(symbol_t *sym, int32_t offset, int fsr) { return s_lfsr(sym, offset, fsr, RELOCT_LFSR1); }
inst_t *izx_LFSR2(symbol_t *sym, int32_t offset) { return s_address(INST_WORD2, sym, offset, RELOCT_LFSR2); }

inst_t *izx_LFSRSCNEND(symbol_t *sym, int32_t offset, int fsr)
{
    s_check_section_symbol(sym);
    return s_lfsr(sym, offset, fsr, RELOCT_SCNEND_LFSR1);
}

// Repeats the section check because the two words are built by separate calls and neither sees the
// other's argument.
inst_t *izx_LFSRSCNEND2(symbol_t *sym, int32_t offset)
{
    s_check_section_symbol(sym);
    return s_address(INST_WORD2, sym, offset, RELOCT_SCNEND_LFSR2);
}

inst_t *izx_MOVFF(symbol_t *src, int32_t src_offset) { return s_address(INST_MOVFF, src, src_offset, RELOCT_FF1); }

// The source pair is unnamed and ignored, so the record depends on the destination alone.
inst_t *izx_MOVFF2(symbol_t *, int32_t, symbol_t *sym, int32_t offset)
{
    return s_address(INST_WORD2, sym, offset, RELOCT_FF2);
}

inst_t *izx_MOVSF2(int32_t, symbol_t *sym, int32_t offset) { return s_address(INST_WORD2, sym, offset, RELOCT_FF2); }
// The other WORD2 constructors above store a symbol; this one stores a literal slot, so 0x105
// becomes 5 and no relocation is set.
inst_t *izx_MOVSS2(int32_t, int32_t dst) { return izx_opLW(INST_WORD2, s_byte(dst)); }

// These forms are told apart by opcode alone: the increment and decrement variants of the table
// instructions are opcodes of their own, not operands.
inst_t *izx_CALLW() { return s_inst(INST_CALLW); }
inst_t *izx_TBLRD() { return s_inst(INST_TBLRD); }
inst_t *izx_TBLRDPOSTINC() { return s_inst(INST_TBLRDPOSTINC); }
inst_t *izx_TBLRDPOSTDEC() { return s_inst(INST_TBLRDPOSTDEC); }
inst_t *izx_TBLRDPREINC() { return s_inst(INST_TBLRDPREINC); }
inst_t *izx_TBLWT() { return s_inst(INST_TBLWT); }
inst_t *izx_TBLWTPOSTINC() { return s_inst(INST_TBLWTPOSTINC); }
inst_t *izx_TBLWTPOSTDEC() { return s_inst(INST_TBLWTPOSTDEC); }
inst_t *izx_TBLWTPREINC() { return s_inst(INST_TBLWTPREINC); }
inst_t *izx_NOP() { return s_inst(INST_NOP); }

// The file and bit forms of the rows, through s_file, s_file_bit, s_slot and
// s_slot_bit.
#include "izx_rows.inc"
