// The non-extended build's bit-field rules compiled from C: W stored into
// a field through FSR0 and in program memory, fields stepped with their
// old value delivered in __AARGB0, and constants stored into fields of
// local structures, for every width at every bit offset, unsigned and
// signed; the complement and the step of one-bit fields as values.
#include "bitfield_cases_testutil.h"
#include "trad_testutil.h"

#include <string>

namespace {

// x in the access bank; p reaches a structure through FSR0, rp and fp in
// program memory through a 16- and a 24-bit TBLPTR.
const char *const kDecls = "#pragma udata access acs\n"
                           "near unsigned char x;\n"
                           "#pragma udata\n";

const std::string kP = "movff p; word2 FSR0L; movff p + 1; word2 FSR0L + 1; ";
const std::string kRp = "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; ";

// One field of `width` bits at bit `offset` of its byte, below and above
// it pad fields (bits that every store must keep).
struct Field {
    int width, offset;
    bool is_signed;

    int mask() const { return (1 << width) - 1; }
    int in_byte() const { return (mask() << offset) & 0xFF; }
    int clearing() const { return 0xFF ^ in_byte(); }

    // The structure s and the pointers p, rp and fp to it.
    std::string decls() const
    {
        std::string s = "struct s { ";
        if (offset > 0)
            s += "unsigned char lo : " + std::to_string(offset) + "; ";
        s += std::string(is_signed ? "signed" : "unsigned") + " char f : " + std::to_string(width) + "; ";
        if (offset + width < 8)
            s += "unsigned char hi : " + std::to_string(8 - offset - width) + "; ";
        return s + "};\nstruct s *p; rom struct s *rp; far rom struct s *fp;\n";
    }
    std::string name() const
    {
        return std::string(is_signed ? "signed " : "unsigned ") + std::to_string(width) + " bits at bit " +
               std::to_string(offset);
    }
};

std::string times(int n, const std::string &s)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// The body of f for the statements, with the field's structure declared.
std::string code(const Field &f, const std::string &stmts)
{
    return rulestest::body(std::string(kDecls) + f.decls() + "void f(void) { " + stmts + " }");
}

template <typename Each> void everyField(Each each)
{
    for (int is_signed = 0; is_signed < 2; is_signed++)
        for (int width = 1; width < 8; width++)
            for (int offset = 0; offset + width <= 8; offset++)
                each(Field{width, offset, is_signed != 0});
}

// The value waits in an access-RAM temporary, without BANKSEL, while the
// pointer is loaded; then it is cut, rotated into place in PRODL and
// merged into the byte.
TEST(BitfieldTradRules, WIntoAFieldThroughFsr0OrTblptr)
{
    everyField([](const Field &f) {
        const std::string value = "movf x, 0, 0; movwf __tmp_0, 0; ";
        const std::string placed = "movf __tmp_0, 0, 0; andlw " + std::to_string(f.mask()) + "; movwf PRODL, 0; " +
                                   times(f.offset, "rlncf PRODL, 1, 0; ");
        const std::string clear = "movlw " + std::to_string(f.clearing()) + "; ";
        EXPECT_EQ(code(f, "p->f = x;"),
                  value + kP + placed + clear + "andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0")
            << f.name();
        EXPECT_EQ(code(f, "rp->f = x;"), value + kRp + placed + "tblrd; " + clear +
                                             "andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; movwf TABLAT, 0; tblwt")
            << f.name();
    });
}

// The old value, right-aligned and sign-extended, goes to __AARGB0; the
// stepped value is cut to the width (PRODH keeps it unshifted) and merged
// back. TBLPTR is neither incremented nor decremented. (An unsigned
// one-bit field is toggled instead.)
TEST(BitfieldTradRules, PostStepsLeaveTheOldValueInAargb0)
{
    everyField([](const Field &f) {
        if (f.width == 1 && !f.is_signed)
            return;
        std::string old = "andlw " + std::to_string(f.in_byte()) + "; " + times(f.offset, "rrncf WREG, 1, 0; ");
        if (f.is_signed)
            old += "btfbc WREG+0," + std::to_string(f.width - 1) + ",2; iorlw " + std::to_string(-(f.mask() + 1)) +
                   "; ";
        old += "movwf __AARGB0, 0; ";
        const std::string placed = "movwf PRODL, 0; movf PRODL, 0, 0; andlw " + std::to_string(f.mask()) +
                                   "; movwf PRODL, 0; movwf PRODL + 1, 0; " + times(f.offset, "rlncf PRODL, 1, 0; ") +
                                   "movlw " + std::to_string(f.clearing()) + "; ";
        const std::string result = "; movf __AARGB0, 0, 0; movwf x, 0";
        EXPECT_EQ(code(f, "x = p->f++;"), kP + "movf INDF0, 0, 0; " + old + "incf WREG, 1, 0; " + placed +
                                              "andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0" + result)
            << f.name();
        EXPECT_EQ(code(f, "x = rp->f--;"),
                  kRp + "tblrd; movf TABLAT, 0, 0; " + old + "decf WREG, 1, 0; " + placed +
                      "andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; movwf TABLAT, 0; tblwt" + result)
            << f.name();
    });
}

TEST(BitfieldTradRules, OtherStepsAndStoresThroughPointers)
{
    const std::string fp = "movff fp; word2 TBLPTRL; movff fp + 1; word2 TBLPTRL + 1; movff fp + 2; word2 TBLPTRL + 2; ";
    const Field s3{3, 2, true};
    EXPECT_EQ(code(s3, "x = fp->f--;"),
              fp + "tblrd; movf TABLAT, 0, 0; andlw 28; rrncf WREG, 1, 0; rrncf WREG, 1, 0; btfbc WREG+0,2,2; "
                   "iorlw -8; movwf __AARGB0, 0; decf WREG, 1, 0; movwf PRODL, 0; movf PRODL, 0, 0; andlw 7; "
                   "movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; movlw 227; "
                   "andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; movwf TABLAT, 0; tblwt; movf __AARGB0, 0, 0; movwf x, 0")
        << "a 24-bit program-memory pointer";
    EXPECT_EQ(code(s3, "if (p->f--) x = 1;"),
              kP + "movf INDF0, 0, 0; andlw 28; rrncf WREG, 1, 0; rrncf WREG, 1, 0; btfbc WREG+0,2,2; iorlw -8; "
                   "movwf __AARGB0, 0; decf WREG, 1, 0; movwf PRODL, 0; movf PRODL, 0, 0; andlw 7; movwf PRODL, 0; "
                   "movwf PRODL + 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; movlw 227; andwf INDF0, 0, 0; "
                   "iorwf PRODL, 0, 0; movwf INDF0, 0; movf __AARGB0, 0, 0; bz ___if_lbl00001; movlw 1; movwf x, 0; "
                   "___if_lbl00001:")
        << "the old value tested";
    EXPECT_EQ(code(s3, "x = (p->f = x);"),
              "movf x, 0, 0; movwf __tmp_0, 0; " + kP +
                  "movf __tmp_0, 0, 0; andlw 7; movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; "
                  "rlncf PRODL, 1, 0; movlw 227; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0; "
                  "movf PRODL + 1, 0, 0; btfbc WREG+0,2,2; iorlw -8; movwf x, 0")
        << "the stored value used: the temporary without BANKSEL here too";
    EXPECT_EQ(code(s3, "x = (rp->f = x);"),
              "movf x, 0, 0; movwf __tmp_0, 0; " + kRp +
                  "movf __tmp_0, 0, 0; andlw 7; movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; "
                  "rlncf PRODL, 1, 0; tblrd; movlw 227; andwf TABLAT, 0, 0; iorwf PRODL, 0, 0; movwf TABLAT, 0; "
                  "tblwt; movf PRODL + 1, 0, 0; btfbc WREG+0,2,2; iorlw -8; movwf x, 0")
        << "in program memory";
}

// ~ of an unsigned one-bit field is 0xFF or 0xFE, never its negation; a
// signed one-bit field steps between 0 and -1.
TEST(BitfieldTradRules, OneBitFieldsAsValues)
{
    const Field a{1, 0, false};
    EXPECT_EQ(code(a, "x = ~p->f;"), kP + "movf INDF0, 0, 0; andlw 1; comf WREG, 0, 0; movwf x, 0");
    EXPECT_EQ(code(a, "if (~p->f) x = 1;"),
              kP + "movf INDF0, 0, 0; andlw 1; comf WREG, 0, 0; bz ___if_lbl00001; movlw 1; movwf x, 0; "
                   "___if_lbl00001:");
    const Field s{1, 1, true};
    EXPECT_EQ(code(s, "x = ++p->f;"),
              kP + "movf INDF0, 0, 0; andlw 2; rrncf WREG, 1, 0; btfbc WREG+0,0,2; iorlw -2; incf WREG, 1, 0; "
                   "movwf PRODL, 0; movf PRODL, 0, 0; andlw 1; movwf PRODL, 0; movwf PRODL + 1, 0; "
                   "rlncf PRODL, 1, 0; movlw 253; andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0; "
                   "movf PRODL + 1, 0, 0; btfbc WREG+0,0,2; iorlw -2; movwf x, 0");
    EXPECT_EQ(code(Field{1, 3, false}, "p->f++;"), kP + "btg INDF0, 3, 0") << "an unsigned toggle as a statement";
}

// A constant goes into a frame field bit by bit, lowest first: BSF or BCF
// on INDF2 at frame offset 0, on PLUSW2 after one MOVLW of the byte's
// offset elsewhere. Only the field's bits of 0xA5 are written; the value
// of the assignment is the field read back (sign-extended).
TEST(BitfieldTradRules, ConstantsIntoFrameFields)
{
    everyField([](const Field &f) {
        const int v = 0xA5 & f.mask();
        const int value = f.is_signed && (v >> (f.width - 1)) != 0 ? (v | (0xFF ^ f.mask())) & 0xFF : v;
        const std::string to_x = value == 0      ? "clrf x, 0"
                                 : value == 0xFF ? "setf x, 0"
                                                 : "movlw " + std::to_string(value) + "; movwf x, 0";
        for (const char *before : {"", "auto char c[2]; "}) {
            const bool at0 = *before == 0;
            std::string bits = at0 ? "" : "movlw 2; ";
            for (int i = 0; i < f.width; i++)
                bits += std::string((0xA5 >> i) & 1 ? "bsf " : "bcf ") + (at0 ? "INDF2, " : "PLUSW2, ") +
                        std::to_string(f.offset + i) + ", 0; ";
            EXPECT_EQ(code(f, std::string(before) + "auto struct s l; x = (l.f = 0xA5);"), bits + to_x)
                << f.name() << (at0 ? " at frame offset 0" : " at frame offset 2");
        }
    });
}

// A field at member offset 1 is one frame byte on from its structure, at
// frame offset 0 too; a signed one-bit field given 2 is cleared and reads 0.
TEST(BitfieldTradRules, FrameFieldsAtAMemberOffset)
{
    const std::string decls = std::string(kDecls) + "struct off { unsigned char pad; unsigned char a : 1; signed char s : 1; "
                                                    "signed char n : 6; };\n";
    rulestest::check_bodies(decls.c_str(), {
        {"a one-bit field of the structure at offset 0", "auto struct off o; o.a = 1;", "movlw 1; bsf PLUSW2, 0, 0"},
        {"and of one at offset 1", "auto char c; auto struct off o; o.a = 0;", "movlw 2; bcf PLUSW2, 0, 0"},
        {"signed one bit given 2", "auto struct off o; x = (o.s = 2);", "movlw 1; bcf PLUSW2, 1, 0; clrf x, 0"},
        {"signed one bit given 1", "auto struct off o; x = (o.s = 1);", "movlw 1; bsf PLUSW2, 1, 0; setf x, 0"},
        {"six bits given 0x61", "auto char c; auto struct off o; x = (o.n = 0x61);",
         "movlw 2; bsf PLUSW2, 2, 0; bcf PLUSW2, 3, 0; bcf PLUSW2, 4, 0; bcf PLUSW2, 5, 0; bcf PLUSW2, 6, 0; "
         "bsf PLUSW2, 7, 0; movlw 225; movwf x, 0"},
    });
}

} // namespace

// The rows both builds select by the same rule lines.
TEST(BitfieldTradRules, BothBuilds)
{
    bitfieldcases::check_this_build();
}
