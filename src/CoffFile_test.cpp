/*
 * Checks the COFF records against exact byte images, then the predicates, comparisons and printers
 * that work on them. Byte patterns go in through fromBytes and come back out through toBytes, and
 * both images must agree; for auxiliary kinds the number of bytes written is checked as well. A
 * round trip cannot notice an offset that is wrong in the same way in both directions, so other
 * tests pin single bytes at fixed offsets. The rule and printer tests build their symbols with
 * sym(), and no state passes from one test to the next.
 */
#include "CoffFile.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// Byte i is seed + 37 * i modulo 256. Because 37 is odd, no value repeats within 256 bytes, so
// swapped or shifted fields show up as a mismatch. Seed 0x5B gives 0x5B, 0x80, 0xA5 and so on.
std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + 37 * i);
    return v;
}

template <class R> void roundTrip(const std::vector<uint8_t> &in)
{
    // A failed ASSERT leaves this helper before fromBytes can read past a short buffer; the
    // calling test goes on with its next record.
    ASSERT_EQ(in.size(), R::SIZE);
    R r = R::fromBytes(in.data());
    // The 0xEE fill makes a byte that toBytes skips visible; a zero fill could hide it behind an
    // expected zero.
    std::vector<uint8_t> out(R::SIZE, 0xEE);
    r.toBytes(out.data());
    EXPECT_EQ(out, in);
}

TEST(CoffRecords, EveryRecordRoundTripsItsBytes)
{
    // The seeds put signed fields on both sides of zero: the high byte of r_offset, byte 9, is
    // 0x4E with seed 1 and 0xCD with seed 0x80.
    for (uint8_t seed : {uint8_t(1), uint8_t(0x80), uint8_t(0xFF)}) {
        roundTrip<filehdr>(pattern(20, seed));
        roundTrip<opthdr>(pattern(18, seed));
        roundTrip<scnhdr>(pattern(40, seed));
        roundTrip<reloc>(pattern(12, seed));
        roundTrip<gnu_reloc>(pattern(10, seed));
        roundTrip<coff_lineno>(pattern(16, seed));
        roundTrip<gnu_lineno>(pattern(6, seed));
        roundTrip<syment>(pattern(20, seed));
    }
    // Names kept in the string table: four zero bytes and an offset.
    std::vector<uint8_t> longName = pattern(40, 3);
    std::memset(longName.data(), 0, 4);
    roundTrip<scnhdr>(longName);
    // A symbol and a section header share the layout of the first 8 bytes, so the first 20 bytes
    // of the same image serve as a symbol with a string-table name.
    roundTrip<syment>(std::vector<uint8_t>(longName.begin(), longName.begin() + 20));
}

// An auxiliary entry read from a slot writes back exactly the bytes it
// defines, and writing it over the slot it came from changes nothing.
template <class A> void auxRoundTrip(size_t definedBytes)
{
    std::vector<uint8_t> in = pattern(20, 0x5B);
    A a = A::fromBytes(in.data());
    std::vector<uint8_t> over = in;
    a.toBytes(over.data());
    EXPECT_EQ(over, in);
    // Over a zeroed slot, bytes outside the kind's fields stay 0 and so differ from the pattern.
    // Counting the matches therefore gives the number of bytes toBytes really wrote.
    std::vector<uint8_t> zero(20, 0);
    a.toBytes(zero.data());
    size_t kept = 0;
    for (size_t i = 0; i < 20; ++i)
        kept += zero[i] == in[i] ? 1 : 0;
    EXPECT_EQ(kept, definedBytes);  // the pattern has no zero byte
}

TEST(CoffRecords, AuxiliaryEntriesRoundTrip)
{
    // Each argument is the sum of the kind's field widths: aux_fcn has four 4-byte fields and one
    // of 2 bytes, 18 in all, and aux_arr fills the slot with 4 + 2 + 2 + 6 * 2 = 20. A field added
    // to a kind changes its number here.
    auxRoundTrip<aux_file>(9);
    auxRoundTrip<aux_scn>(8);
    auxRoundTrip<aux_tag>(6);
    auxRoundTrip<aux_eos>(6);
    auxRoundTrip<aux_fcn>(18);
    auxRoundTrip<aux_arr>(20);
    auxRoundTrip<aux_eobf>(6);
    auxRoundTrip<aux_bobf>(10);
    auxRoundTrip<aux_var>(6);
    auxRoundTrip<aux_field>(2);
    auxRoundTrip<aux_fcn_calls>(8);
}

TEST(CoffRecords, FieldOffsetsAreLittleEndian)
{
    std::vector<uint8_t> b = pattern(20, 0);
    std::memcpy(b.data(), ".text\0\0\0", 8);
    b[8] = 0x78; b[9] = 0x56; b[10] = 0x34; b[11] = 0x12;   // n_value
    b[12] = 0xFE; b[13] = 0xFF;                              // n_scnum -2
    // n_type is a 4-byte field at offset 14, which is not a multiple of 4, so the image has no
    // alignment padding. 0x24 is (DT_RAMPTR << N_BTSHFT) | T_INT, that is 0x20 + 4.
    b[14] = 0x24; b[15] = 0; b[16] = 0; b[17] = 0;           // n_type
    b[18] = 103; b[19] = 1;
    syment s = syment::fromBytes(b.data());
    EXPECT_STREQ(s.n_name, ".text");
    EXPECT_EQ(s.n_value, 0x12345678u);
    EXPECT_EQ(s.n_scnum, -2);
    EXPECT_EQ(s.n_type, 0x24u);
    EXPECT_EQ(s.n_sclass, 103);
    EXPECT_EQ(s.n_numaux, 1);

    syment l;
    // Setting both halves of the union replaces the whole inline name. The offset must land in
    // bytes 4-7, low byte first.
    l.n_zeroes = 0;
    l.n_offset = 0x0A0B0C0D;
    uint8_t o[20];
    l.toBytes(o);
    EXPECT_EQ(o[0] | o[1] | o[2] | o[3], 0);
    EXPECT_EQ(o[4], 0x0D);
    EXPECT_EQ(o[7], 0x0A);

    filehdr f;
    f.f_magic = COFF_MAGIC;
    f.f_opthdr = 18;
    f.f_symptr = 0x01020304;
    uint8_t fb[20];
    f.toBytes(fb);
    EXPECT_EQ(fb[0], 0x40);
    EXPECT_EQ(fb[1], 0x12);
    EXPECT_EQ(fb[8], 0x04);
    EXPECT_EQ(fb[16], 18);
}

TEST(CoffRecords, AuxViewsKeepOtherBytes)
{
    std::vector<uint8_t> b = pattern(20, 9);
    syment slot = syment::fromBytes(b.data());
    // x_lnnoptr takes bytes 8-11 of the slot, so the loop below skips just those and demands that
    // the other 16 survive the read, change and store.
    aux_fcn f = getAux<aux_fcn>(slot);
    f.x_lnnoptr = 0xCAFEBABE;
    setAux(slot, f);
    uint8_t out[20];
    slot.toBytes(out);
    for (int i = 0; i < 20; ++i) {
        if (i >= 8 && i < 12)
            continue;
        EXPECT_EQ(out[i], b[i]) << i;
    }
    EXPECT_EQ(out[8], 0xBE);
    EXPECT_EQ(out[11], 0xCA);

    aux_arr a;
    a.x_tagndx = 7;
    a.x_size = 12;
    a.x_dimen[0] = 3;
    // The sixth dimension lies in bytes 18 and 19, which the slot, seen as a symbol, holds as
    // n_sclass and n_numaux. It survives because getAux and setAux go through the byte image and
    // not through symbol fields.
    a.x_dimen[5] = 9;
    syment s = makeAux(a);
    aux_arr back = getAux<aux_arr>(s);
    EXPECT_EQ(back.x_tagndx, 7u);
    EXPECT_EQ(back.x_size, 12);
    EXPECT_EQ(back.x_dimen[0], 3);
    EXPECT_EQ(back.x_dimen[5], 9);

    // Field offsets of the other kinds.
    aux_fcn_calls c;
    c.x_calleendx = 0xFFFFFFFF;
    c.x_is_interrupt = 2;
    s = makeAux(c);
    s.toBytes(out);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[4], 2);
    aux_tag t;
    t.x_size = 0x0102;
    t.x_endndx = 0x0304;
    makeAux(t).toBytes(out);
    EXPECT_EQ(out[6], 0x02);
    EXPECT_EQ(out[12], 0x04);
    aux_file af;
    af.x_offset = 4;
    af.x_flags = 1;
    makeAux(af).toBytes(out);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[8], 1);
    // Reading back fields that follow a gap or a narrower field confirms that the view and the
    // store agree on where they lie.
    EXPECT_EQ(getAux<aux_bobf>(makeAux(aux_bobf{5, 6, 7})).x_endndx, 7u);
    EXPECT_EQ(getAux<aux_eos>(makeAux(aux_eos{5, 6})).x_size, 6);
    EXPECT_EQ(getAux<aux_field>(makeAux(aux_field{3})).x_size, 3);
}

// The name is copied without a terminator: one of 8 characters fills the field, a longer one is
// cut, and a shorter one keeps the zero bytes of the new record behind it.
syment sym(const char *name, int sclass, uint32_t type, int numaux, int16_t scnum = 1)
{
    syment s;
    std::memcpy(s.n_name, name, std::min<size_t>(std::strlen(name), 8));
    s.n_sclass = static_cast<int8_t>(sclass);
    s.n_type = type;
    s.n_numaux = static_cast<uint8_t>(numaux);
    s.n_scnum = scnum;
    return s;
}

TEST(CoffRecords, HasAuxRuleOrder)
{
    // With n_zeroes 0 the inline characters are no name, so the dot rule for static symbols must
    // not apply to this one.
    syment inTable = sym("", C_STAT, 0, 1);
    inTable.n_zeroes = 0;
    inTable.n_offset = 4;
    // Many rows satisfy more than one rule, and the expected kind shows which one wins. An array
    // of structures, (3 << 5) | 8 = 0x68, is AUX_ARR and not AUX_VAR. An array counts at a deeper
    // level too: 0x324 is a pointer to an array of int, and (3 << 11) | 4 has its array behind two
    // empty derivations. A function counts when outermost, so 0x220, a pointer to a function,
    // gives AUX_NONE. A function type also goes before the name .bf.
    struct {
        const char *title;
        syment s;
        int kind;
    } cases[] = {
        {"no aux, file class", sym(".file", C_FILE, 0, 0), AUX_NONE},
        {"file", sym(".file", C_FILE, 0, 1), AUX_FILE},
        {"end of structure", sym(".eos", C_EOS, 8, 1), AUX_EOS},
        {"array of structures", sym("a", C_EXT, (3 << 5) | 8, 1), AUX_ARR},
        {"pointer to array", sym("p", C_EXT, (1 << 5) | (3 << 8) | 4, 1), AUX_ARR},
        {"array found past a zero field", sym("q", C_EXT, (3 << 11) | 4, 1), AUX_ARR},
        {"function returning struct", sym("f", C_EXT, (2 << 5) | 8, 1), AUX_FCN},
        {".bf with function type", sym(".bf", C_FCN, 2 << 5, 1), AUX_FCN},
        {"pointer to function", sym("pf", C_EXT, (1 << 5) | (2 << 8), 1), AUX_NONE},
        {"bit field", sym("b", C_FIELD, 4, 1), AUX_FIELD},
        {".bf", sym(".bf", C_FCN, 0, 1), AUX_BOBF},
        {".ef", sym(".ef", C_FCN, 0, 1), AUX_EOBF},
        {".bb", sym(".bb", C_BLOCK, 0, 1), AUX_BOBF},
        {".eb", sym(".eb", C_BLOCK, 0, 1), AUX_EOBF},
        {"struct tag", sym("s", C_STRTAG, 8, 1), AUX_TAG},
        {"enum tag", sym("e", C_ENTAG, 10, 1), AUX_TAG},
        {"struct variable", sym("v", C_EXT, 9, 1), AUX_VAR},
        {"section symbol", sym("sec", C_SECTION, 0, 1), AUX_SCN},
        {"static dot name", sym(".data", C_STAT, 0, 1), AUX_SCN},
        {"static name in table", inTable, AUX_NONE},
        {"plain int", sym("i", C_EXT, 4, 1), AUX_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasAux(c.s), c.kind) << c.title;
}

TEST(CoffRecords, Predicates)
{
    EXPECT_TRUE(isScn(sym(".data", C_STAT, 0, 0)));
    EXPECT_FALSE(isScn(sym("data", C_STAT, 0, 0)));
    EXPECT_TRUE(isRelocatable(sym("x", C_LABEL, 0, 0, 2)));
    EXPECT_FALSE(isRelocatable(sym("x", C_EXT, 0, 0, 0)));
    EXPECT_FALSE(isRelocatable(sym("x", C_AUTO, 0, 0, 1)));
    EXPECT_TRUE(isTag(sym("u", C_UNTAG, 9, 0)));
    filehdr f;
    // F_LNNO and its like say that something was stripped, so a clear bit means present: with
    // 0x0006 set, relocations and local symbols are there and line numbers are not.
    f.f_flags = F_EXEC | F_LNNO;
    EXPECT_TRUE(hasRelocation(f));
    EXPECT_TRUE(isExecutable(f));
    EXPECT_FALSE(hasLineNumbers(f));
    EXPECT_TRUE(hasLocalSymbols(f));
    coff_lineno l;
    l.l_flags = 1;
    EXPECT_TRUE(hasFcnIndex(l));
    scnhdr h;
    // ROM data has a bit of its own and must not pass as plain data, which the last check on this
    // header confirms.
    h.s_flags = STYP_ACTREC | STYP_DATA_ROM;
    EXPECT_TRUE(isActRecScn(h));
    EXPECT_TRUE(isRomDataScn(h));
    EXPECT_FALSE(isTextScn(h) || isDataScn(h) || isBssScn(h));

    reloc a, b;
    a.r_vaddr = 2;
    b.r_vaddr = 2;
    // Equality ignores r_offset, so two relocations that differ in it alone compare equal; a
    // different r_type separates them.
    b.r_offset = 5;
    EXPECT_TRUE(a == b);
    b.r_type = 1;
    EXPECT_FALSE(a == b);
    b.r_vaddr = 3;
    EXPECT_TRUE(a < b);
    coff_lineno x, y;
    x.l_lnno = 4;
    y.l_lnno = 4;
    y.l_flags = 1;
    EXPECT_TRUE(x == y);
    y.l_paddr = 1;
    EXPECT_FALSE(x == y);
    // Ordering looks at l_lnno alone, so x and y are unequal here and yet neither sorts before the
    // other.
    EXPECT_FALSE(x < y);
}

TEST(CoffRecords, Printers)
{
    std::ostringstream o;
    // An 8-character name has no terminator, so the printer has to stop at the field's width.
    print(sym("12345678", C_FILE, 0, 1, -2), o);
    EXPECT_EQ(o.str(), "Symbol: _n_name=12345678, n_value=0x00000000, n_scnum=-2, "
                       "n_type=0x00000000, n_sclass=103, n_numaux=1\n");
    // str("") empties the text but keeps the stream's format flags, so a hex base left on by one
    // printer would spoil decimal fields printed later, such as f_magic=4672 for 0x1240.
    o.str("");
    reloc r;
    r.r_vaddr = 0x10;
    r.r_symndx = 3;
    r.r_offset = -4;
    r.r_type = 4;
    print(r, o);
    EXPECT_EQ(o.str(), "Relocation: r_vaddr=0x00000010, r_symndx=3, r_offset=-4, r_type=4\n");
    o.str("");
    scnhdr h;
    h.s_zeroes = 0;
    h.s_offset = 4;
    h.s_nreloc = 2;
    h.s_flags = STYP_TEXT;
    print(h, o);
    EXPECT_EQ(o.str(), "Section Header: \n_s_offset=4\ns_paddr=0x00000000\ns_vaddr=0x00000000\n"
                       "s_size=0x00000000\ns_scnptr=0x00000000\ns_relptr=0x00000000\n"
                       "s_lnnoptr=0x00000000\ns_nreloc=2\ns_nlnno=0\ns_flags=0x00000020\n");
    o.str("");
    filehdr f;
    f.f_magic = COFF_MAGIC;
    f.f_opthdr = 18;
    f.f_flags = 2;
    print(f, o);
    std::string s = o.str();
    EXPECT_EQ(s.substr(0, 36), "File Header: \nf_magic=4672\nf_nscns=0");
    // The text is checked in pieces around the date, of which just the year is pinned.
    EXPECT_NE(s.find("f_timdat=0 ("), std::string::npos);
    EXPECT_NE(s.find("1970) \nf_symptr=0x00000000\nf_nsyms=0\nf_opthdr=18\nf_flags=0x0002\n"),
              std::string::npos)
        << s;
    o.str("");
    coff_lineno l;
    l.l_lnno = 7;
    l.l_flags = 1;
    l.l_fcnndx = 2;
    print(l, o);
    EXPECT_EQ(o.str(), "Line Number: l_srcndx=0, l_lnno=7, l_paddr=0x00000000, l_flags=0x0001, "
                       "l_fcnndx=2\n");
    o.str("");
    gnu_lineno g;
    // l_lnno stays 0, which makes the union hold a symbol index, and the printer must choose that
    // name.
    g.l_symndx = 5;
    print(g, o);
    EXPECT_EQ(o.str(), "Gnu Line Number: \nl_symndx=5\n");
    o.str("");
    aux_fcn af;
    af.x_endndx = 9;
    af.x_actscnum = -1;
    print(af, o);
    EXPECT_EQ(o.str(), "Aux Fcn: x_tagndx=0 (unused?), x_size=0 (unused?), x_lnnoptr=0x00000000, "
                       "x_endndx=9, x_actscnum=-1\n");
    o.str("");
    // Four of the six dimensions are printed.
    print(aux_arr{}, o);
    EXPECT_EQ(o.str(), "Aux Arr: x_tagndx=0 (unused?), x_lnno=0 (unused?), x_size=0, "
                       "x_dimen[0]=0, x_dimen[1]=0, x_dimen[2]=0, x_dimen[3]=0\n");
    o.str("");
    print(aux_file{4, 0, 1}, o);
    EXPECT_EQ(o.str(), "Aux File: x_offset=4, x_incline=0, x_flags=0x01\n");
    o.str("");
    print(aux_fcn_calls{0xFFFFFFFF, 0}, o);
    EXPECT_EQ(o.str(), "Aux Calls: x_calleendx=4294967295, x_is_interrupt=0\n");
}

} // namespace
