// Object writer: objects built from hand-made symbols, sections and code
// lists are read back by the object-file library and checked field by field.
#include <gtest/gtest.h>
#include "unit.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "child_testutil.h"
#include "Coff.h"
#include "diag.h"
#include "driver.h"
#include "emit.h"
#include "init.h"
#include "kdinst.h"
#include "kdproc.h"
#include "kdreloc.h"
#include "obj.h"
#include "obj_testutil.h"
#include "platform.h"
#include "sym_testutil.h"
#include "util.h"

namespace {

// Types default to far RAM, so a test names a location and range just where they matter, as for
// ROM pointer codes.
type_t *basic(unit_t &u, int base, bool is_signed, int location = RAM_LOC, int range = FAR_RANGE)
{
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = base;
    t->data.basic.is_signed = is_signed;
    t->location = location;
    t->range = range;
    return t;
}

// Builds one link of a type chain around `next`, outermost first: an array of char is
// derived(ARRAY_TYPE, basic(BT_CHAR)). Counts and tags are set by the caller.
type_t *derived(unit_t &u, int kind, type_t *next, int location = RAM_LOC, int range = FAR_RANGE)
{
    type_t *t = type_create(u);
    t->type = kind;
    t->next = next;
    t->location = location;
    t->range = range;
    return t;
}

inst_t *inst(int opcode)
{
    inst_t *i = inst_create();
    i->opcode = opcode;
    return i;
}

inst_t *inst_literal(int opcode, int32_t literal)
{
    inst_t *i = inst(opcode);
    i->operand[0].type = LITERAL_OP;
    i->operand[0].data.literal = literal;
    return i;
}

// An instruction whose first operand is a symbol plus offset; `reloc` is the relocation kind
// expected in the object for it.
inst_t *inst_symbol(int opcode, symbol_t *sym, int32_t offset, int reloc)
{
    inst_t *i = inst(opcode);
    i->operand[0].type = SYMBOL_OP;
    i->operand[0].data.symbol.sym = sym;
    i->operand[0].data.symbol.offset = offset;
    i->operand[0].reloc = static_cast<int16_t>(reloc);
    return i;
}

initializer_t *value_init(uint8_t byte, initializer_t *next = nullptr)
{
    // Zeroed memory leaves the fields that are not set here, offset and byte among them, at 0.
    initializer_t *i = static_cast<initializer_t *>(std::calloc(1, sizeof(initializer_t)));
    i->type = VALUE_INITIALIZER;
    i->data.value = byte;
    i->next = next;
    return i;
}

// One byte of a symbol's address: `byte` 0 asks for the low byte and 1 for the high byte, so a
// full pointer takes two of these in the list.
initializer_t *address_init(symbol_t *sym, int32_t offset, int byte, initializer_t *next = nullptr)
{
    initializer_t *i = value_init(0, next);
    i->type = ADDRESS_INITIALIZER;
    i->data.sym = sym;
    i->offset = offset;
    i->byte = byte;
    return i;
}

// Fixture for tests that build symbols, sections and code by hand, write the object and inspect
// it. Declarations go to the section current at that moment, and code is appended to the default
// code section.
class EmitTest : public SymModuleTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the directory, source file and unit used below come
        // from it.
        SymModuleTest::SetUp();
        object_ = dir_ + "/out.o"; // the unit's object file
        EXPECT_EQ(kvcc_unit().names.object, object_);
        sym_enter_file(u_, source_.c_str(), 0, nullptr, 0);
        code_ = sym_get_default_code_section(u_);
        // The options belong to the unit returned by kvcc_unit(), so they are set to a known state
        // here and put back in TearDown.
        kvcc_unit().opt.generic_processor_flag = 0;
    }

    void TearDown() override
    {
        std::remove(object_.c_str());
        kvcc_unit().opt.emit_assembly_flag = 0;
        kvcc_unit().opt.generic_processor_flag = 0;
        SymModuleTest::TearDown();
    }

    symbol_t *variable(const char *name, type_t *type, int linkage, int sclass, long line = 1)
    {
        symbol_t *s = sym_create_symbol(u_, name, type, linkage, sclass);
        // SC_NONE stands for a plain file-level declaration, which C treats as a tentative
        // definition: the variable gets storage unless something else defines it.
        if (sclass == SC_NONE)
            s->data.var.is_tentative = 1;
        sym_declare_symbol(u_, s, 1, line, source_.c_str());
        return s;
    }

    symbol_t *function(const char *name, long begin, long end)
    {
        // A void function without parameters or blocks. It is declared and its begin and end are
        // recorded, but its code has to be added separately with add_code.
        symbol_t *f = sym_create_symbol(u_, name, derived(u_, FUNCTION_TYPE, basic(u_, BT_VOID, false)),
                                        EXTERNAL_LINKAGE, SC_NONE);
        f->data.var.is_defined = 1;
        sym_declare_symbol(u_, f, 1, begin, source_.c_str());
        sym_begin_function(u_, f, begin, source_.c_str());
        sym_end_function(u_, f, end, source_.c_str());
        return f;
    }

    void add_code(ocode_t *node) { code_->code = objAppend(code_->code, node); }

    // Runs the writer and reads the result back with the library.
    std::unique_ptr<Coff> write_and_read()
    {
        // A null result means the object could not be read, so callers assert on it before using
        // it. The size computed by the library must equal the file's size, which catches gaps and
        // leftover bytes.
        emit_write_object_file(kvcc_unit());
        std::unique_ptr<Coff> coff(Coff::make(object_));
        if (coff) {
            EXPECT_TRUE(coff->verify());
            struct stat st{};
            EXPECT_EQ(stat(object_.c_str(), &st), 0);
            EXPECT_EQ(coff->size(), static_cast<uint32_t>(st.st_size));
        }
        return coff;
    }

    // Index of the first primary entry with that name, -1 when none.
    static int find_symbol(const Coff &c, const std::string &name)
    {
        // Auxiliary slots are skipped by their kind, because their bytes are not a name and could
        // match by accident.
        for (size_t i = 0; i < c.cSymTab.size(); i++)
            if (c.cSymKind[i] == 0 && Coff::getName(c.cSymTab[i], c.cStrTab) == name)
                return static_cast<int>(i);
        return -1;
    }

    std::string object_;
    section_t *code_ = nullptr;
};

TEST_F(EmitTest, FunctionsDataRelocationsAndLinesReadBack)
{
    // Under test are one uninitialised int, one initialised array of four bytes, two functions and
    // an external, enough to fill several sections and to need relocations in code and in data.
    symbol_t *counter = variable("counter", basic(u_, BT_INT, true), EXTERNAL_LINKAGE, SC_NONE, 1);
    symbol_t *table = variable("table", derived(u_, ARRAY_TYPE, basic(u_, BT_CHAR, false)), EXTERNAL_LINKAGE,
                               SC_NONE, 2);
    table->data.var.type->data.array.count = 4;
    table->data.var.is_initialized = 1;
    // The four bytes are 0x11, the low byte of counter + 1, 0x22 and the high byte of counter + 1.
    table->data.var.init =
        value_init(0x11, address_init(counter, 1, 0, value_init(0x22, address_init(counter, 1, 1))));
    symbol_t *main_fn = function("main", 3, 6);
    symbol_t *helper = function("helper", 7, 8);
    // Created but not declared, so it can reach the symbol table just through the reference in the
    // code.
    symbol_t *ext = sym_create_symbol(u_, "ext_sym", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_EXTERN);

    const char *src = source_.c_str();
    // Five words of two bytes each: MOVLW at 0, the call at 2 and 4, MOVWF at 6, and the return of
    // helper at 8. The addresses checked below follow from this layout. The call names helper
    // before helper's own entry is written.
    add_code(objBeginFunct(main_fn, 3, src));
    add_code(objInst(inst_literal(INST_MOVLW, 0x5A), 4, src));
    add_code(objInst(inst_symbol(INST_CALL, helper, 0, RELOCT_CALL), 5, src));
    add_code(objInst(inst_symbol(INST_WORD2, helper, 0, RELOCT_CALL2), 5, src));
    add_code(objInst(inst_symbol(INST_MOVWF, ext, 3, RELOCT_FF1), 5, src));
    add_code(objEndFunct(main_fn, 6, src));
    add_code(objBeginFunct(helper, 7, src));
    add_code(objInst(inst(INST_RETURN), 8, src));
    add_code(objEndFunct(helper, 8, src));

    auto coff = write_and_read();
    ASSERT_TRUE(coff);
    EXPECT_EQ(coff->cFileHdr.f_magic, 0x1240);
    EXPECT_EQ(coff->cFileHdr.f_opthdr, 18);
    EXPECT_EQ(coff->cFileHdr.f_flags, 0x4000);
    EXPECT_EQ(coff->cOptHdr.magic, 0);
    EXPECT_EQ(coff->cOptHdr.vstamp, 31000u);
    EXPECT_EQ(coff->cOptHdr.proc_type, getQelProcType(290));
    EXPECT_EQ(coff->cOptHdr.rom_width_bits, getRomWidth(290));

    // Sections in master-list order: tmpdata, udata, idata, romdata, code.
    ASSERT_EQ(coff->cScnNum.size(), 5u);
    const std::string code_name = coff->cScnNum.at(5);
    const std::string udata_name = coff->cScnNum.at(2);
    const std::string idata_name = coff->cScnNum.at(3);
    EXPECT_EQ(Coff::getScnType(coff->cScnHdr.at(code_name)), Coff::text);
    // The int takes two bytes in the header, but uninitialised data has no bytes in the file, so
    // its data pointer is 0.
    EXPECT_EQ(coff->cScnHdr.at(udata_name).s_size, 2u);
    EXPECT_EQ(coff->cScnHdr.at(udata_name).s_scnptr, 0u);

    // Code: five words, the literal encoded through the device database.
    const Data &raw = coff->cRawData.at(code_name);
    ASSERT_EQ(raw.size(), 10u);
    // Program words are stored low byte first.
    uint16_t w0 = static_cast<uint16_t>(raw.bytes()[0] | (raw.bytes()[1] << 8));
    EXPECT_EQ(getInstType(w0, KD_FAMILY_RUSK), INST_MOVLW);
    EXPECT_EQ(getOperandOne(w0, KD_FAMILY_RUSK), 0x5A);

    int main_idx = find_symbol(*coff, "main");
    int helper_idx = find_symbol(*coff, "helper");
    int ext_idx = find_symbol(*coff, "ext_sym");
    ASSERT_GE(main_idx, 0);
    ASSERT_GE(helper_idx, 0);
    ASSERT_GE(ext_idx, 0);
    // Four words of main at two bytes each put helper at 8, in section 5, the code section.
    EXPECT_EQ(coff->cSymTab[helper_idx].n_value, 8u);
    EXPECT_EQ(coff->cSymTab[helper_idx].n_scnum, 5);
    // Section 0 marks the external as undefined in this object.
    EXPECT_EQ(coff->cSymTab[ext_idx].n_scnum, 0);
    EXPECT_EQ(coff->cSymTab[ext_idx].n_sclass, 2);
    EXPECT_EQ(ext_idx, static_cast<int>(coff->cSymTab.size()) - 1); // externals come last

    // The forward call carries the later function's final index.
    const std::vector<reloc> &relocs = coff->cRelocs.at(code_name);
    // Three of the five words refer to a symbol: both words of the call and the MOVWF. MOVLW and
    // RETURN need no relocation.
    ASSERT_EQ(relocs.size(), 3u);
    auto r = relocs.begin();
    EXPECT_EQ(r->r_vaddr, 2u);
    EXPECT_EQ(r->r_symndx, static_cast<uint32_t>(helper_idx));
    EXPECT_EQ(r->r_type, RELOCT_CALL);
    ++r;
    EXPECT_EQ(r->r_vaddr, 4u);
    ++r;
    EXPECT_EQ(r->r_symndx, static_cast<uint32_t>(ext_idx));
    // The offset added to the symbol travels in the relocation, not in the instruction word.
    EXPECT_EQ(r->r_offset, 3);

    // ".ef" of main is the address of its last word.
    int ef = -1;
    // The search starts at main, so the first ".ef" found is the one that closes it and not
    // helper's.
    for (size_t i = main_idx; i < coff->cSymTab.size(); i++)
        if (coff->cSymKind[i] == 0 && Coff::getName(coff->cSymTab[i], coff->cStrTab) == ".ef") {
            ef = static_cast<int>(i);
            break;
        }
    ASSERT_GE(ef, 0);
    EXPECT_EQ(coff->cSymTab[ef].n_value, 6u);

    // Line numbers: one per instruction word, the function's lines pointed
    // at by its auxiliary entry.
    const std::vector<coff_lineno> &lines = coff->cLines.at(code_name);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().l_lnno, 4);
    EXPECT_EQ(lines.front().l_fcnndx, static_cast<uint32_t>(main_idx));
    EXPECT_EQ(lines.back().l_paddr, 8u);
    // A function's own auxiliary entry directly follows it, hence the index plus one.
    aux_fcn fcn = getAux<aux_fcn>(coff->cSymTab[main_idx + 1]);
    EXPECT_EQ(fcn.x_lnnoptr, coff->cScnHdr.at(code_name).s_lnnoptr);
    aux_fcn hfcn = getAux<aux_fcn>(coff->cSymTab[helper_idx + 1]);
    // The first four line entries are main's, at 16 bytes each, so helper's start 64 bytes into
    // the section's table.
    EXPECT_EQ(hfcn.x_lnnoptr, coff->cScnHdr.at(code_name).s_lnnoptr + 4 * 16);

    // Initialised data: each address byte a relocation at its zero byte.
    const Data &idata = coff->cRawData.at(idata_name);
    ASSERT_EQ(idata.size(), 4u);
    // Constant bytes are in place, while a byte filled by a relocation is written as zero.
    EXPECT_EQ(idata.bytes()[0], 0x11);
    EXPECT_EQ(idata.bytes()[1], 0);
    EXPECT_EQ(idata.bytes()[2], 0x22);
    const std::vector<reloc> &drel = coff->cRelocs.at(idata_name);
    ASSERT_EQ(drel.size(), 2u);
    int counter_idx = find_symbol(*coff, "counter");
    // Relocation addresses are byte positions within the section: the low byte sits at 1 and the
    // high byte at 3, both with offset 1 from counter.
    EXPECT_EQ(drel.front().r_vaddr, 1u);
    EXPECT_EQ(drel.front().r_type, RELOCT_LOW);
    EXPECT_EQ(drel.front().r_symndx, static_cast<uint32_t>(counter_idx));
    EXPECT_EQ(drel.front().r_offset, 1);
    EXPECT_EQ(drel.back().r_vaddr, 3u);
    EXPECT_EQ(drel.back().r_type, RELOCT_HIGH);
}

TEST_F(EmitTest, NamesInPlaceOrInTheStringTable)
{
    // Seven characters fit in place for a symbol and eight do not; for sections the limit is one
    // lower, so the same text "seven77" falls on different sides.
    variable("seven77", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE);
    variable("eight888", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE);
    // Entering a section makes it current for uninitialised data, so the variable declared next
    // lands in it.
    sym_enter_section(u_, SCN_UDATA, "six666", 0, 0, 0, 0, 0);
    variable("in_six", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE);
    sym_enter_section(u_, SCN_UDATA, "seven77", 0, 0, 0, 0, 0);
    variable("in_seven", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE);

    auto coff = write_and_read();
    ASSERT_TRUE(coff);
    int s7 = find_symbol(*coff, "seven77");
    int s8 = find_symbol(*coff, "eight888");
    ASSERT_GE(s7, 0);
    ASSERT_GE(s8, 0);
    // The first word tells the two forms apart: it is non-zero for a name in place and zero when
    // an offset follows.
    EXPECT_NE(coff->cSymTab[s7].n_zeroes, 0u);
    EXPECT_EQ(coff->cSymTab[s8].n_zeroes, 0u);
    EXPECT_EQ(coff->cSymTab[s8].n_offset > 0, true);
    EXPECT_FALSE(Coff::needsString(coff->cScnHdr.at("six666")));
    EXPECT_TRUE(Coff::needsString(coff->cScnHdr.at("seven77")));
    // The single char declared after the section was entered accounts for its whole size.
    EXPECT_EQ(coff->cScnHdr.at("six666").s_size, 1u);
    int six = find_symbol(*coff, "in_six");
    EXPECT_EQ(coff->cScnNum.at(coff->cSymTab[six].n_scnum), "six666");
}

TEST_F(EmitTest, GenericProcessorFlags)
{
    // The ordinary object in the first test has flags 0x4000, so this option adds the bit 0x8000.
    // No code or variable is needed to see it.
    kvcc_unit().opt.generic_processor_flag = 1;
    auto coff = write_and_read();
    ASSERT_TRUE(coff);
    EXPECT_EQ(coff->cFileHdr.f_flags, 0xC000);
}

TEST_F(EmitTest, SourceFilesChainThroughEndOfFile)
{
    std::string other = dir_ + "/other.h";
    // One variable goes in each file, so that the two ".file" entries have something between them.
    variable("a", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE, 1);
    // The last argument comes back as x_flags of the second file's auxiliary entry.
    sym_enter_file(u_, other.c_str(), 0, nullptr, 1);
    variable("b", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE, 1);

    auto coff = write_and_read();
    ASSERT_TRUE(coff);
    int first = find_symbol(*coff, ".file");
    ASSERT_GE(first, 0);
    int i = first;
    // The file's name is not in the ".file" entry itself but in the string table, reached through
    // the auxiliary entry, and it is the full path.
    EXPECT_EQ(Coff::getName(getAux<aux_file>(coff->cSymTab[i + 1]), coff->cStrTab),
              plat_fullpath(source_));
    // Variable a and its entry come between; the next ".eof" precedes the
    // second ".file", whose index the first one holds.
    int second = -1;
    // The search begins past the first ".file" and its auxiliary entry.
    for (size_t k = first + 2; k < coff->cSymTab.size(); k++)
        if (coff->cSymKind[k] == 0 && Coff::getName(coff->cSymTab[k], coff->cStrTab) == ".file") {
            second = static_cast<int>(k);
            break;
        }
    ASSERT_GT(second, first);
    EXPECT_EQ(Coff::getName(coff->cSymTab[second - 1], coff->cStrTab), ".eof");
    // The first file's value links to the second, which follows directly after the ".eof" of the
    // first.
    EXPECT_EQ(coff->cSymTab[first].n_value, static_cast<uint32_t>(second));
    EXPECT_EQ(coff->cSymTab[first].n_sclass, 103);
    EXPECT_EQ(coff->cSymTab[first].n_scnum, -2);
    EXPECT_EQ(getAux<aux_file>(coff->cSymTab[second + 1]).x_flags, 1);
    // The last file is closed too, although no further file begins after it.
    EXPECT_EQ(Coff::getName(coff->cSymTab.back(), coff->cStrTab), ".eof");
}

TEST_F(EmitTest, TagsMembersAndEnumerations)
{
    // struct node { struct node *next; int : 3; unsigned v : 4; char name[2][3]; };
    tag_t *tag = sym_declare_tag(u_, "node", STRUCT_TAG);
    // The definition is filled in by hand; zeroed memory keeps the fields not mentioned at 0.
    tagdef_t *def = static_cast<tagdef_t *>(std::calloc(1, sizeof(tagdef_t)));
    def->type = STRUCT_TAG;
    def->size = 9;
    tag->type = def;
    type_t *st = derived(u_, SUE_TYPE, nullptr);
    st->data.sue.tag = tag;
    // The three members are one block, linked through `next` in declaration order.
    member_t *m1 = static_cast<member_t *>(std::calloc(3, sizeof(member_t)));
    member_t *m2 = m1 + 1, *m3 = m1 + 2;
    m1->name = strdup("next");
    // The structure points to itself, so its tag is needed while its own members are being
    // written.
    m1->type = derived(u_, POINTER_TYPE, st);
    m1->offset = 0;
    m1->next = m2;
    m2->name = nullptr;
    m2->type = basic(u_, BT_INT, false);
    // Byte 2, bit 3, four bits wide: the entry's value should be 2 * 8 + 3 = 19. With no name, it
    // exercises the generated member name as well.
    m2->offset = 2;
    m2->is_bitfield = 1;
    m2->bit_offset = 3;
    m2->bit_size = 4;
    m2->next = m3;
    // The chain is built from the inside: three chars first, then two of those, which gives char
    // [2][3].
    type_t *inner = derived(u_, ARRAY_TYPE, basic(u_, BT_CHAR, true));
    inner->data.array.count = 3;
    type_t *outer = derived(u_, ARRAY_TYPE, inner);
    outer->data.array.count = 2;
    m3->name = strdup("name");
    m3->type = outer;
    m3->offset = 3;
    def->members = m1;

    // This declaration uses the structure through a pointer, which is enough to bring the whole
    // tag into the table.
    variable("head", derived(u_, POINTER_TYPE, st), EXTERNAL_LINKAGE, SC_NONE);
    tag_t *etag = sym_declare_tag(u_, "color", ENUM_TAG);
    tagdef_t *edef = static_cast<tagdef_t *>(std::calloc(1, sizeof(tagdef_t)));
    edef->type = ENUM_TAG;
    edef->size = 1;
    etag->type = edef;
    type_t *et = derived(u_, SUE_TYPE, nullptr);
    et->data.sue.tag = etag;
    variable("paint", et, EXTERNAL_LINKAGE, SC_NONE);

    auto coff = write_and_read();
    ASSERT_TRUE(coff);
    int t = find_symbol(*coff, "node");
    ASSERT_GE(t, 0);
    EXPECT_EQ(coff->cSymTab[t].n_sclass, 10);
    EXPECT_EQ(getAux<aux_tag>(coff->cSymTab[t + 1]).x_size, 9);
    EXPECT_EQ(find_symbol(*coff, "node"), t); // written once
    int next = find_symbol(*coff, "next");
    // The tag and its auxiliary entry take two slots, so the first member starts at t + 2. The
    // following members are spaced by two in the same way.
    ASSERT_EQ(next, t + 2);
    // A RAM pointer at bit 5 over the structure's base code 8 gives 40.
    EXPECT_EQ(coff->cSymTab[next].n_type, (1u << 5) | 8u);
    // The self-reference holds the tag's real index, not the marker used while the tag is being
    // entered.
    EXPECT_EQ(getAux<aux_var>(coff->cSymTab[next + 1]).x_tagndx, static_cast<uint32_t>(t));
    int field = find_symbol(*coff, "__member_0");
    ASSERT_EQ(field, next + 2);
    EXPECT_EQ(coff->cSymTab[field].n_sclass, 18);
    EXPECT_EQ(coff->cSymTab[field].n_value, 19u);
    EXPECT_EQ(getAux<aux_field>(coff->cSymTab[field + 1]).x_size, 4);
    int name = find_symbol(*coff, "name");
    ASSERT_EQ(name, field + 2);
    aux_arr arr = getAux<aux_arr>(coff->cSymTab[name + 1]);
    // The size covers the whole array, 2 * 3 chars, and the dimensions are listed outermost first.
    EXPECT_EQ(arr.x_size, 6);
    EXPECT_EQ(arr.x_dimen[0], 2);
    EXPECT_EQ(arr.x_dimen[1], 3);
    int eos = name + 2;
    EXPECT_EQ(Coff::getName(coff->cSymTab[eos], coff->cStrTab), ".eos");
    EXPECT_EQ(getAux<aux_eos>(coff->cSymTab[eos + 1]).x_tagndx, static_cast<uint32_t>(t));
    int head = find_symbol(*coff, "head");
    // A variable refers to the same tag entry as the member inside the structure does.
    EXPECT_EQ(getAux<aux_var>(coff->cSymTab[head + 1]).x_tagndx, static_cast<uint32_t>(t));
    // An enumeration variable has base code 10 and, without a tag entry to
    // refer to, no auxiliary entry.
    int paint = find_symbol(*coff, "paint");
    ASSERT_GE(paint, 0);
    EXPECT_EQ(coff->cSymTab[paint].n_type, 10u);
    EXPECT_EQ(coff->cSymTab[paint].n_numaux, 0);
}

TEST_F(EmitTest, AssemblyListingCountsPerSection)
{
    symbol_t *f = function("main", 1, 3);
    const char *src = source_.c_str();
    // Two instructions between the begin and end nodes are enough to show the count before,
    // between and after them.
    add_code(objBeginFunct(f, 1, src));
    add_code(objInst(inst(INST_NOP), 2, src));
    add_code(objInst(inst(INST_RETURN), 3, src));
    add_code(objEndFunct(f, 3, src));
    kvcc_unit().opt.emit_assembly_flag = 1;
    // The listing goes to the output, so the writer runs in a child whose output is captured. Its
    // status is the number of errors, expected to be 0.
    auto result = run_compiler_child([&] {
        emit_write_object_file(kvcc_unit());
        return static_cast<int>(get_error_count(kvcc_unit().diag));
    });
    EXPECT_EQ(result.status, 0);
    // Each node is preceded by the count of code words listed before it.
    size_t bf = result.out.find("   0(   1): OC_BFUNCT");
    size_t nop = result.out.find("   0(   2): nop");
    size_t ret = result.out.find("   1(   3): return");
    size_t ef = result.out.find("   2(   3): OC_EFUNCT");
    EXPECT_NE(bf, std::string::npos) << result.out;
    EXPECT_NE(nop, std::string::npos) << result.out;
    EXPECT_NE(ret, std::string::npos) << result.out;
    EXPECT_NE(ef, std::string::npos) << result.out;
    // Finding the four texts is not enough; they must also appear in the order of the code list.
    EXPECT_TRUE(bf < nop && nop < ret && ret < ef);
}

TEST_F(EmitTest, BlocksAutosAndActivationRecords)
{
    const char *src = source_.c_str();
    symbol_t *f = sym_create_symbol(u_, "worker", derived(u_, FUNCTION_TYPE, basic(u_, BT_VOID, false)),
                                    EXTERNAL_LINKAGE, SC_NONE);
    f->data.var.is_defined = 1;
    // This flag asks for an activation record section, which the function's auxiliary entry then
    // names by number.
    f->data.var.act_rec = 1;
    sym_declare_symbol(u_, f, 1, 1, src);
    sym_begin_function(u_, f, 1, src);
    sym_begin_block(u_, 1, src);
    symbol_t *local = sym_create_symbol(u_, "local", basic(u_, BT_INT, true), NO_LINKAGE, SC_AUTO);
    // An automatic variable has no address, just a frame offset; a negative one shows whether the
    // sign survives the unsigned value field.
    local->data.var.offset = -3;
    sym_declare_symbol(u_, local, 0, 2, src);
    // An overlay variable has fixed storage, and in this function it is placed in the activation
    // record section.
    symbol_t *ov = sym_create_symbol(u_, "ov", basic(u_, BT_CHAR, true), NO_LINKAGE, SC_OVERLAY);
    sym_declare_symbol(u_, ov, 0, 2, src);
    sym_begin_block(u_, 3, src);
    sym_end_block(u_, 5, src);
    sym_end_block(u_, 6, src);
    sym_end_function(u_, f, 6, src);
    // The same section named twice keeps its first attributes.
    sym_enter_section(u_, SCN_UDATA, "shared", 1, 0, 0, 0, 0);
    sym_enter_section(u_, SCN_UDATA, "shared", 1, 0, 0, 0, 0);

    add_code(objBeginFunct(f, 1, src));
    add_code(objInst(inst(INST_NOP), 2, src));
    add_code(objInst(inst(INST_NOP), 4, src));
    add_code(objInst(inst(INST_NOP), 5, src));
    add_code(objInst(inst(INST_RETURN), 6, src));
    add_code(objEndFunct(f, 6, src));

    auto coff = write_and_read();
    ASSERT_TRUE(coff);
    int w = find_symbol(*coff, "worker");
    ASSERT_GE(w, 0);
    aux_fcn fcn = getAux<aux_fcn>(coff->cSymTab[w + 1]);
    ASSERT_GT(fcn.x_actscnum, 0);
    const std::string act = coff->cScnNum.at(fcn.x_actscnum);
    EXPECT_EQ(act, object_ + ":worker");
    EXPECT_EQ(Coff::getScnType(coff->cScnHdr.at(act)), Coff::actrec);
    // The one byte is `ov`; `local` lives in the frame and adds nothing here.
    EXPECT_EQ(coff->cScnHdr.at(act).s_size, 1u);
    EXPECT_EQ(coff->cScnHdr.at(act).s_scnptr, 0u);
    int ovi = find_symbol(*coff, "ov");
    EXPECT_EQ(coff->cSymTab[ovi].n_scnum, fcn.x_actscnum);
    int li = find_symbol(*coff, "local");
    // Section -1 marks a value that is not an address in a section, matching the frame offset
    // checked below.
    EXPECT_EQ(coff->cSymTab[li].n_scnum, -1);
    EXPECT_EQ(coff->cSymTab[li].n_sclass, 1);
    EXPECT_EQ(static_cast<int32_t>(coff->cSymTab[li].n_value), -3);
    EXPECT_TRUE(Coff::isShared(coff->cScnHdr.at("shared")));

    // Blocks bracket the code of their lines; the inner block's ".bb"
    // points past its ".eb" auxiliary entry.
    std::vector<int> bb, eb;
    for (size_t i = 0; i < coff->cSymTab.size(); i++) {
        if (coff->cSymKind[i] != 0)
            continue;
        std::string n = Coff::getName(coff->cSymTab[i], coff->cStrTab);
        if (n == ".bb")
            bb.push_back(static_cast<int>(i));
        if (n == ".eb")
            eb.push_back(static_cast<int>(i));
    }
    // Opening entries appear outer block first and closing entries inner block first, so bb[0]
    // pairs with eb[1] and bb[1] with eb[0].
    ASSERT_EQ(bb.size(), 2u);
    ASSERT_EQ(eb.size(), 2u);
    EXPECT_EQ(coff->cSymTab[bb[0]].n_value, 0u);
    EXPECT_EQ(coff->cSymTab[eb[1]].n_value, 6u);
    EXPECT_EQ(coff->cSymTab[bb[1]].n_value, 2u); // line 4
    EXPECT_EQ(coff->cSymTab[eb[0]].n_value, 4u); // line 5
    // The link goes to the auxiliary entry after ".eb", hence the plus one.
    EXPECT_EQ(getAux<aux_bobf>(coff->cSymTab[bb[1] + 1]).x_endndx, static_cast<uint32_t>(eb[0] + 1));
    EXPECT_EQ(getAux<aux_bobf>(coff->cSymTab[bb[1] + 1]).x_lnno, 3);
}

TEST_F(EmitTest, SectionDiagnosticsAtTheDeclaration)
{
    sym_enter_section(u_, SCN_UDATA, "acc", 0, 0, 1, 0, 0);
    variable("far_in_access", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE, 7);
    sym_enter_section(u_, SCN_UDATA, "plain", 0, 0, 0, 0, 0);
    // A near variable while the current section is not an access section.
    variable("near_in_plain", basic(u_, BT_CHAR, true, RAM_LOC, NEAR_RANGE), EXTERNAL_LINKAGE, SC_NONE, 8);
    symbol_t *moved = variable("moved", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_NONE, 9);
    // The section is named on the variable after it was declared in "plain", so the two disagree.
    moved->data.var.has_section = 1;
    moved->data.var.section_name = strdup("acc");
    auto result = run_compiler_child([&] {
        emit_write_object_file(kvcc_unit());
        return static_cast<int>(get_error_count(kvcc_unit().diag));
    });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.out.find(":7:Warning [2001]"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(":8:Error [1303]"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(":9:Error [1520]"), std::string::npos) << result.out;
    struct stat st{};
    // Errors in the symbols must leave no object behind.
    EXPECT_NE(stat(object_.c_str(), &st), 0);
}

// Failures run in a child: they end the compilation with a diagnostic.
TEST_F(EmitTest, UnwritableOutputIsFatalAndLeavesNothing)
{
    // The directory does not exist, so the file cannot be created.
    std::string bad = dir_ + "/missing/out.o";
    auto result = run_compiler_child([&] {
        try {
            kvcc_unit().names.object = bad;
            emit_write_object_file(kvcc_unit());
        } catch (const compile_abort &) {
            // Adding 10 separates an aborted compilation from a normal return, which gives 0. The
            // expected 11 therefore means the writer gave up with exactly one error counted.
            return 10 + static_cast<int>(get_error_count(kvcc_unit().diag));
        }
        return 0;
    });
    EXPECT_EQ(result.status, 11);
    EXPECT_NE(result.out.find("could not write object file"), std::string::npos) << result.out;
    struct stat st{};
    EXPECT_NE(stat(bad.c_str(), &st), 0);
}

TEST_F(EmitTest, RelocationOffsetBeyondSixteenBitsIsReported)
{
    symbol_t *f = function("main", 1, 3);
    symbol_t *ext = sym_create_symbol(u_, "far_away", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_EXTERN);
    const char *src = source_.c_str();
    add_code(objBeginFunct(f, 1, src));
    // 40000 is beyond 32767, the largest value of a signed 16-bit offset.
    add_code(objInst(inst_symbol(INST_MOVWF, ext, 40000, RELOCT_FF1), 2, src));
    add_code(objEndFunct(f, 3, src));
    auto result = run_compiler_child([&] {
        try {
            // An abort is swallowed here because the count of errors is the result either way.
            emit_write_object_file(kvcc_unit());
        } catch (const compile_abort &) {
        }
        return static_cast<int>(get_error_count(kvcc_unit().diag));
    });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("40000"), std::string::npos) << result.out;
    struct stat st{};
    EXPECT_NE(stat(object_.c_str(), &st), 0); // a counted error writes no object
}

// A section's header counts its relocations and line numbers in 16 bits:
// one more fails the compilation, and no object is written (without its
// relocation table it would link into a wrong program).
TEST_F(EmitTest, TooManyRelocationsOrLineNumbersWriteNoObject)
{
    struct {
        const char *what;
        int opcode;     // of every instruction: MOVWF to an external has a relocation
        long line;      // 0: no line number
        const char *diagnostic;
        const char *not_reported;
    } cases[] = {
        {"relocations", INST_MOVWF, 0, "Error [1071]", "[1070]"},
        {"line numbers", INST_NOP, 2, "Error [1070]", "[1071]"},
    };
    for (const auto &c : cases) {
        // Symbols and code are built inside the child, so the second case does not meet the first
        // one's "main" or its long code list.
        auto result = run_compiler_child([&] {
            symbol_t *f = function("main", 1, 3);
            symbol_t *ext = sym_create_symbol(u_, "ext", basic(u_, BT_CHAR, true), EXTERNAL_LINKAGE, SC_EXTERN);
            const char *src = source_.c_str();
            add_code(objBeginFunct(f, 1, src));
            // Holding on to the tail lets each append continue from the last node instead of
            // passing the head of a very long list.
            ocode_t *last = objLast(code_->code);
            // Counting from 0 through 0xFFFF makes 65536 instructions, one more than 16 bits can
            // count.
            for (int i = 0; i <= 0xFFFF; ++i)
                last = objAppendAfter(last, objInst(c.opcode == INST_MOVWF ? inst_symbol(INST_MOVWF, ext, 0, RELOCT_FF1)
                                                                            : inst(INST_NOP),
                                                    c.line, src));
            objAppendAfter(last, objEndFunct(f, 3, src));
            emit_write_object_file(kvcc_unit());
            return static_cast<int>(get_error_count(kvcc_unit().diag));
        });
        EXPECT_EQ(result.status, 1) << c.what << result.out;
        EXPECT_NE(result.out.find(c.diagnostic), std::string::npos) << c.what << result.out;
        // The other limit's message must be absent, which shows that the right table was counted.
        EXPECT_EQ(result.out.find(c.not_reported), std::string::npos) << c.what << result.out;
        // The failure has to come from the count, not from trouble with the output file.
        EXPECT_EQ(result.out.find("could not write"), std::string::npos) << c.what << result.out;
        struct stat st{};
        EXPECT_NE(stat(object_.c_str(), &st), 0) << c.what;
    }
}

TEST(EmitTypeCodes, DerivationsAndBases)
{
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
    type_t *usl = basic(u, BT_INT, false);
    // Short and long together form a type of their own, with code 18 when unsigned; testing either
    // flag alone would give the wrong base.
    usl->data.basic.is_short = 1;
    usl->data.basic.is_long = 1;
    EXPECT_EQ(s_convert_type(usl), 18u);
    type_t *rom_char = basic(u, BT_CHAR, true, ROM_LOC, FAR_RANGE);
    // The pointer's code comes from its target: 5 for far ROM here and 4 for near ROM below, with
    // the char's base code in the low bits.
    EXPECT_EQ(s_convert_type(derived(u, POINTER_TYPE, rom_char)), (5u << 5) | 2u);
    type_t *near_rom = basic(u, BT_CHAR, false, ROM_LOC, NEAR_RANGE);
    EXPECT_EQ(s_convert_type(derived(u, POINTER_TYPE, near_rom)), (4u << 5) | 12u);
    // Function returning a pointer to int.
    type_t *fn = derived(u, FUNCTION_TYPE, derived(u, POINTER_TYPE, basic(u, BT_INT, true)));
    // Derivations stack upwards from bit 5 in steps of three bits: function 2 at bit 5, RAM
    // pointer 1 at bit 8, int 4 at the bottom, 324 in total.
    EXPECT_EQ(s_convert_type(fn), (2u << 5) | (1u << 8) | 4u);
    type_t *arr = derived(u, ARRAY_TYPE, basic(u, BT_FLOAT, true));
    EXPECT_EQ(s_convert_type(arr), (3u << 5) | 6u);
    type_t *sl = basic(u, BT_INT, true);
    sl->data.basic.is_long = 1;
    EXPECT_EQ(s_convert_type(sl), 5u);
    // A structure type with no tag has nothing to describe and falls back to the code for void.
    type_t *undefined = derived(u, SUE_TYPE, nullptr);
    EXPECT_EQ(s_convert_type(undefined), 1u);
}

TEST(CompilerObject, SectionFlagsOfKindsAndAttributes)
{
    // Rows give a section kind, four attributes and the flags expected for them. Attributes are
    // independent bits added to the kind's own, and kinds 3 and 6 share STYP_BSS.
    struct {
        const char *what;
        int kind, absolute, shared, overlay, access;
        uint32_t flags;
    } cases[] = {
        {"code", 1, 0, 0, 0, 0, STYP_TEXT},
        {"initialised data", 2, 0, 0, 0, 0, STYP_DATA},
        {"uninitialised data", 3, 0, 0, 0, 0, STYP_BSS},
        {"rom data", 4, 0, 0, 0, 0, STYP_DATA_ROM},
        {"activation record", 5, 0, 0, 0, 0, STYP_ACTREC},
        {"temporary data is uninitialised", 6, 0, 0, 0, 0, STYP_BSS},
        {"every attribute", 6, 1, 1, 1, 1, STYP_ABS | STYP_SHARED | STYP_OVERLAY | STYP_ACCESS | STYP_BSS},
        {"shared without absolute", 2, 0, 1, 0, 0, STYP_SHARED | STYP_DATA},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s_section_flags(c.kind, c.absolute, c.shared, c.overlay, c.access), c.flags) << c.what;
}

// The writer's operand table answers as the device's rows do: every
// instruction of the family, each operand, values across their fields and
// beyond, asked twice over, with far more keys than slots so that keys
// share slots and answers are replaced.
TEST(EmitOperandMemo, SameWordsAsTheRows)
{
    emit_operand_memo_t memo(KD_FAMILY_RUSK);
    // Small values, powers of two and their neighbours, and all-ones patterns, so that narrow and
    // wide operand fields are both filled and overrun.
    const uint16_t values[] = {0, 1, 2, 3, 5, 0x7, 0xF, 0x10, 0x3F, 0x7F, 0x80, 0xFF, 0x100, 0x7FF, 0xFFF, 0xFFFF};
    size_t asked = 0;
    // The second pass asks the same questions again, by which time other keys may have taken over
    // the slots.
    for (int pass = 0; pass < 2; pass++)
        for (int type = 1; type <= INST_PAGESEL; type++) {
            InstType member;
            // A type is used when its name maps back to the same type in this family. This leaves
            // out numbers with no instruction here and names shared with another type;
            // INST_BANKSEL is left out explicitly.
            if (!mnemonic2type(getInstName(static_cast<InstType>(type)), &member, KD_FAMILY_RUSK, 1) ||
                member != type || type == INST_BANKSEL)
                continue;
            for (uint16_t one : values)
                for (int k = 0; k < 3; k++) {
                    // Operand one is set beforehand, so the word passed in is not blank and the
                    // answer must preserve or replace existing bits just as the device's own
                    // setters do.
                    uint16_t word = 0;
                    setInstType(&word, static_cast<InstType>(type), KD_FAMILY_RUSK);
                    setOperandOne(&word, one, KD_FAMILY_RUSK);
                    for (uint16_t v : values) {
                        // The expected word comes from applying the library's setter to a copy,
                        // with k 0, 1 and 2 standing for operands one, two and three.
                        uint16_t want = word;
                        if (k == 0)
                            setOperandOne(&want, v, KD_FAMILY_RUSK);
                        else if (k == 1)
                            setOperandTwo(&want, v, KD_FAMILY_RUSK);
                        else
                            setOperandThree(&want, v, KD_FAMILY_RUSK);
                        ASSERT_EQ(memo.set(word, k, v), want)
                            << getInstName(static_cast<InstType>(type)) << " operand " << k << " = " << v;
                        asked++;
                    }
                }
        }
    // Guards the test itself: if too few instructions passed the filter, slots would hardly be
    // shared and the comparison would prove little. One instruction contributes 16 * 3 * 16 = 768
    // questions per pass.
    EXPECT_GT(asked, 4 * emit_operand_memo_t::kSize);
}

} // namespace
