// Reads a code text of the rule tables (rules/seq/seq.h) as the interpreter
// does and writes, for each item, the call of rules/seq/seq_ops.h that
// does its work; operands and literals become constant arguments.
#include "seqgen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kdinst.h"
#include "regsym.h"

namespace {

// Carries the message of the first error in a text. Gen::fail throws it from whatever depth the
// recursive parser has reached, which unwinds the whole parse, and seqGenerate catches it and
// turns it into the fault of the result. A parsing method therefore needs no error return, and the
// caller of expect() or operand() can take success for granted.
struct Fault {
    std::string what;
};

// Operands and results may name these besides the plain registers. loc() pastes an accepted name
// after SQ_REG_, so each entry needs a constant of that spelling where the generated calls are
// compiled.
const char *const kMathRegisters[] = {"AARGB0", "AARGB1", "AARGB2", "AARGB3", "AARGB4", "AARGB5",
                                      "AARGB6", "AARGB7", "BARGB0", "BARGB1", "BARGB2", "BARGB3",
                                      "REMB0",  "REMB1",  "REMB2",  "REMB3"};

// N is deduced from the array, so a row can be added to a table without touching a length.
template <size_t N> bool s_in(const char *const (&rows)[N], const std::string &w)
{
    for (const char *r : rows)
        if (w == r)
            return true;
    return false;
}

// The class of a Rusk mnemonic in the code notation, from its row; NONE
// for a word that is not a Rusk mnemonic as the rows spell it.
int s_seq_class(const std::string &w)
{
    InstType type = 0;
    // The lookup alone is not enough: a word that it maps to a row but that differs from the row's
    // own spelling is refused. Callers paste the word itself into names such as INST_ and izx_, so
    // the spelling must match exactly.
    if (!mnemonic2type(w.c_str(), &type, KD_FAMILY_RUSK, 1) || w != getInstName(type))
        return KD_SEQ_NONE;
    return getSeqClass(type, KD_FAMILY_RUSK);
}

// The literal branches by mnemonic, and the routine each makes.
const char *s_literal_branch(const std::string &name)
{
    // Two routine names do not follow their mnemonic (BOV makes objBVLiteral, BNOV makes
    // objBNVLiteral), so the pairs are listed rather than built from the word. BN, BNN, BOV and
    // BNOV are known to the parser through this table alone; the other five also have a form that
    // takes a label.
    static const char *const rows[][2] = {
        {"BZ", "objBZLiteral"}, {"BNZ", "objBNZLiteral"}, {"BC", "objBCLiteral"},  {"BNC", "objBNCLiteral"},
        {"BN", "objBNLiteral"}, {"BNN", "objBNNLiteral"}, {"BOV", "objBVLiteral"}, {"BNOV", "objBNVLiteral"},
        {"BRA", "objBranchLiteral"},
    };
    for (const auto &r : rows)
        if (name == r[0])
            return r[1];
    return nullptr;
}

// The macro list expands to one string comparison per routine, each returning true from this
// function. The name with the leading underscores is added by hand, and the CALL case of
// instruction() strips them to get the member name.
bool s_is_routine(const std::string &name)
{
#define SEQ_ROUTINE_NAME(r)                                                                        \
    if (name == #r)                                                                                \
        return true;
    REGSYM_MATH(SEQ_ROUTINE_NAME)
#undef SEQ_ROUTINE_NAME
    return name == "__pow2x16";
}

// Works like s_is_routine, by one comparison per listed register, with two further names accepted
// at the end. As with the math registers, an accepted name must exist with the SQ_REG_ prefix.
bool s_is_plain_register(const std::string &name)
{
#define SEQ_REGISTER_NAME(r)                                                                       \
    if (name == #r)                                                                                \
        return true;
    REGSYM_REGISTERS(SEQ_REGISTER_NAME)
#undef SEQ_REGISTER_NAME
    return name == "RETVAL" || name == "TBLPTRDEREF";
}

bool s_is_register(const std::string &name) { return s_is_plain_register(name) || s_in(kMathRegisters, name); }

// Says whether the word has the form of a role, not whether the rule has that kid: k2 passes here
// even for a rule with one kid. checkRole makes that second test.
bool s_is_role(const std::string &w)
{
    return w == "d" || w == "s" || w == "r" || w == "k0" || w == "k1" || w == "k2";
}

// The frame a role names: d and s by the text's form (seq: the own frame
// and kid 0; mov: kid 0 and kid 1).
const char *s_role_code(const std::string &w, bool mov)
{
    if (w == "d")
        return mov ? "SQ_K0" : "SQ_R";
    if (w == "s")
        return mov ? "SQ_K1" : "SQ_K0";
    if (w == "r")
        return "SQ_R";
    if (w == "k0")
        return "SQ_K0";
    if (w == "k1")
        return "SQ_K1";
    // Whatever is not matched above ends here, so a caller must have passed the word through
    // s_is_role first or it gets the code of kid 2.
    return "SQ_K2";
}

// An operand as parsed, before it is turned into an SQ_AT argument by loc(). A base in brackets
// sets slot and a '!' behind the operand sets banked.
struct Loc {
    std::string base; // the role or register as written
    bool slot = false, banked = false;
    // Kept as text because the index of a generated loop has no value yet at this point: "d+3+k"
    // inside one loop gives "3 + k1".
    std::string plus = "0"; // an expression: a number, plus k in a loop
};

// A recursive descent parser that writes its output while it reads. Every parsing method starts at
// pos_ and leaves it behind what it consumed, so the order of the calls is the grammar. items()
// hands each item to item(), which deals with kids and control flow and passes the rest to
// instruction(); the finished statements gather in calls_. One object serves one text, since
// nothing resets pos_ or calls_.
class Gen {
public:
    // Text and settings are copied into const members, so the parser does not depend on how long
    // the caller keeps its own.
    Gen(const std::string &text, const SeqText &how) : t_(text), how_(how) {}

    void run(SeqResult &r)
    {
        // A text that places no kid itself gets all of them up front, in order. As soon as one
        // item names a kid, nothing is added here and the text must place each kid it needs.
        if (!namesKid())
            for (int i = 0; i < how_.kids; i++)
                emit("sq_kid(c, " + std::to_string(i) + ")");
        items();
        if (at("=>")) {
            pos_ += 2;
            results();
        }
        space();
        // items() also stops at a '}', so an unmatched closing brace at the outer level is
        // reported here, as is anything left behind the results.
        if (pos_ < t_.size())
            fail("unexpected '" + t_.substr(pos_) + "'");
        // Reached only when the whole text was parsed. A fault leaves by exception before this, so
        // the result never receives a partial list.
        r.calls = std::move(calls_);
    }

private:
    const std::string t_;
    const SeqText how_;
    size_t pos_ = 0;
    std::vector<std::string> calls_;
    // Also numbers the loop variables, see loopIndex().
    int loops_ = 0;       // the depth of for loops
    std::string indent_;  // of the statements in a block

    // Being marked noreturn, it may end a method that returns a value without a return statement
    // after it.
    [[noreturn]] void fail(const std::string &what) { throw Fault{what}; }
    const char *roleCode(const std::string &w) const { return s_role_code(w, how_.mov); }
    std::string mov() const { return how_.mov ? "true" : "false"; }
    void emit(const std::string &call) { calls_.push_back(indent_ + call + ";"); }
    void line(const std::string &text) { calls_.push_back(indent_ + text); }
    // Reading past the end gives '\0', which lets the lookahead tests peek at the next one or two
    // characters without a length check.
    char ch(size_t at) const { return at < t_.size() ? t_[at] : '\0'; }

    // True when an item (not an operand or a result) is a kid's code.
    bool namesKid() const
    {
        std::string items = t_;
        size_t arrow = items.find("=>");
        // Results may name kids as well, as in "=> size k0", and must not count as items.
        if (arrow != std::string::npos)
            items.erase(arrow);
        const char *t = items.c_str();
        for (const char *q = t; (q = std::strchr(q, 'k')) != nullptr; q++) {
            // The word must open the text or follow a blank, ';' or '{', and must be followed,
            // blanks aside, by the end of an item. "k0; copWF s,W" counts, while the k1 in "copWF
            // k1,W" does not because a comma follows it.
            bool start = q == t || q[-1] == ' ' || q[-1] == ';' || q[-1] == '{';
            if (start && q[1] >= '0' && q[1] <= '2') {
                const char *e = q + 2;
                while (*e == ' ')
                    e++;
                if (*e == ';' || *e == '\0' || *e == '}' || (*e == '=' && e[1] == '>'))
                    return true;
            }
        }
        return false;
    }

    // ------------------------------------------------------------ lexing
    void space()
    {
        // Only the blank is skipped; a tab or a line break is left standing and will not match a
        // token.
        while (ch(pos_) == ' ')
            pos_++;
    }
    // Skips blanks but does not consume the token, so the caller advances pos_ by its length after
    // a match. It compares a prefix, not a whole word: at("=") is also true in front of "=>".
    // Where one token begins with another, the longer one must be tried first.
    bool at(const char *s)
    {
        space();
        return t_.compare(pos_, std::strlen(s), s) == 0;
    }
    void expect(const char *s)
    {
        if (!at(s))
            fail(std::string("'") + s + "' expected at '" + t_.substr(pos_) + "'");
        pos_ += std::strlen(s);
    }
    // Returns an empty string when no word character stands here; callers turn that into their own
    // error by failing to recognise the word.
    std::string word()
    {
        space();
        size_t b = pos_;
        while (pos_ < t_.size()) {
            unsigned char c = static_cast<unsigned char>(t_[pos_]);
            // Bytes from 0x80 up are let through so that a multiplication sign in UTF-8 can be
            // part of "MOVFF×n". A '+' or '-' joins the word only straight after a '*': "TBLRD*+"
            // is one word, but "d+1" stops after the "d" and leaves the offset to terms().
            if (std::isalnum(c) || c == '_' || c == '*' || c >= 0x80 ||
                ((c == '+' || c == '-') && pos_ > b && t_[pos_ - 1] == '*'))
                pos_++;
            else
                break;
        }
        return t_.substr(b, pos_ - b);
    }
    long number()
    {
        space();
        const char *b = t_.c_str() + pos_;
        char *e = nullptr;
        // Base 0 takes the prefixes of C, so 0x10 is 16 and 010 is 8. A sign is accepted too;
        // callers that need a range check it themselves.
        long v = std::strtol(b, &e, 0);
        if (e == b)
            fail(std::string("number expected at '") + b + "'");
        pos_ += static_cast<size_t>(e - b);
        return v;
    }
    // Tests for a digit, so a signed number is not seen here; atCount() is the test that allows a
    // sign.
    bool atNumber()
    {
        space();
        return std::isdigit(static_cast<unsigned char>(ch(pos_))) != 0;
    }

    // ------------------------------------------------------------ values
    void checkRole(const std::string &w)
    {
        // Kids count from 0: with two kids, k0 and k1 pass and k2 fails. The roles d, s and r are
        // one letter long and pass untouched.
        if (w.size() == 2 && w[0] == 'k' && w[1] - '0' >= how_.kids)
            fail("the rule has no kid " + w);
    }
    // For places where only a kid makes sense; the second argument names the instruction in the
    // error message.
    std::string kidCode(const std::string &w, const std::string &what)
    {
        if (!s_is_role(w) || w[0] != 'k')
            fail(what + " takes a kid's constant, not '" + w + "'");
        checkRole(w);
        return roleCode(w);
    }
    // "+N" and "+k" terms after a base, as an expression.
    std::string terms()
    {
        long sum = 0;
        int ks = 0;
        while (at("+")) {
            pos_++;
            space();
            // A lone k is the loop index; followed by a letter or digit it is not, and number()
            // then rejects it.
            if (ch(pos_) == 'k' && !std::isalnum(static_cast<unsigned char>(ch(pos_ + 1)))) {
                pos_++;
                ks++;
            } else {
                sum += number();
            }
        }
        // The numbers are added up now and the indexes appended: "+1+k+2" becomes "3 + k1" in an
        // outer loop. With no terms at all the result is "0".
        std::string e = std::to_string(sum);
        for (int i = 0; i < ks; i++)
            e += " + " + loopIndex();
        return e;
    }
    // The loop index: 0 outside a loop.
    std::string loopIndex() const { return loops_ > 0 ? "k" + std::to_string(loops_) : "0"; }
    // Reads an optional '[', a base, its offset terms, the matching ']' and an optional '!'. The
    // result is checked, so callers can pass it straight to loc().
    Loc operand()
    {
        Loc l;
        l.slot = at("[");
        if (l.slot)
            pos_++;
        l.base = word();
        l.plus = terms();
        if (l.slot)
            expect("]");
        // In a condition such as "d!=s" the '!' belongs to the comparison, so it counts as the
        // banked mark only when no '=' follows.
        if (ch(pos_) == '!' && ch(pos_ + 1) != '=') {
            pos_++;
            l.banked = true;
        }
        if (s_is_role(l.base)) {
            checkRole(l.base);
            return l;
        }
        // A register has no frame, which is why brackets around one are refused.
        if (!l.slot && s_is_register(l.base))
            return l;
        fail("operand expected, not '" + l.base + "'");
    }
    // Example in the seq form: "[s+2]" becomes SQ_AT(SQ_K0, SQ_SLOT, 2), and "AARGB0" becomes
    // SQ_AT(SQ_REG_AARGB0, 0, 0).
    std::string loc(const Loc &l)
    {
        std::string flags = l.slot && l.banked ? "SQ_SLOT | SQ_BANKED" : l.slot ? "SQ_SLOT" : l.banked ? "SQ_BANKED" : "0";
        char *end = nullptr;
        long plus = std::strtol(l.plus.c_str(), &end, 10);
        // Only an offset that is a plain number can be range checked here. For "3 + k1" strtol
        // stops at the blank, *end is not the terminator, and the text passes unchecked.
        if (*end == '\0' && (plus < -32768 || plus > 32767))
            fail("offset " + l.plus + " out of range");
        std::string base = s_is_role(l.base) ? std::string(roleCode(l.base))
                                             : "SQ_REG_" + l.base;
        return "SQ_AT(" + base + ", " + flags + ", " + l.plus + ")";
    }
    // Fills an operand position that the text leaves out, so that the generated call keeps its
    // number of arguments.
    std::string none() { return "SQ_AT(SQ_NONE, 0, 0)"; }
    std::string symbolOnly(const Loc &l, const std::string &op)
    {
        if (l.slot)
            fail(op + " takes no frame slot");
        return loc(l);
    }
    std::string slotOnly(const Loc &l, const std::string &op)
    {
        if (!l.slot)
            fail(op + " takes a frame slot");
        return loc(l);
    }

    // A literal as its sq_lit: "-" before it negates it (low byte), "-N"
    // after it subtracts N.
    std::string literal()
    {
        space();
        bool neg = ch(pos_) == '-';
        if (neg) {
            pos_++;
            space();
            if (ch(pos_) == '-')
                fail("a literal negated twice");
        }
        std::string kind, kid = "0";
        std::string n = literalBase(kind, kid);
        long minus = 0;
        // Several subtractions add up, so "m-1-2" is passed on as one subtrahend of 3.
        while (at("-")) {
            pos_++;
            minus += number();
        }
        if (minus < 0 || minus > 32767)
            fail("a literal's subtrahend out of range");
        // A bare number needs no wrapper and is written as itself. The digit test matters because
        // the loop index has the kind SQL_NUM as well, and "k1" must go through SQ_LIT.
        if (kind == "SQL_NUM" && minus == 0 && !neg && n.find_first_not_of("0123456789") == std::string::npos)
            return n;
        return "SQ_LIT(" + kind + ", " + kid + ", " + n + ", " + std::to_string(minus) + ", " + (neg ? "1" : "0") +
               ", " + (how_.mov ? "1" : "0") + ")";
    }
    // Returns the number or expression of the literal and sets kind for each form. The kid stays
    // as the caller set it unless the form names a role.
    std::string literalBase(std::string &kind, std::string &kid)
    {
        kind = "SQL_NUM";
        if (atNumber()) {
            long v = number();
            if (v < 0 || v > 0x7FFFFFFF)
                fail("literal " + std::to_string(v) + " out of range");
            return std::to_string(v);
        }
        if (at("[")) {
            Loc l = operand();
            // A register in brackets was already refused by operand(); this keeps the rule
            // explicit for the role code taken below.
            if (!s_is_role(l.base))
                fail("a frame slot of a role expected");
            kind = "SQL_SLOT";
            kid = roleCode(l.base);
            return l.plus;
        }
        std::string w = word();
        if (w == "m") {
            kind = "SQL_M";
            return terms();
        }
        if (w == "step") {
            expect(".");
            kind = "SQL_STEP";
            return std::to_string(number());
        }
        // Outside a loop this is "0", which literal() then writes as a plain number.
        if (w == "k")
            return loopIndex();
        if (w == "c" && at(".")) {
            pos_++;
            kind = "SQL_C";
            return std::to_string(number());
        }
        if (w == "log2") {
            expect("(");
            space();
            // The form is passed on as a character constant: '~' for (~c), '-' for (-c) and a
            // blank for (c). pow2 in condition() reads the same three forms.
            char form = ch(pos_) == '~' || ch(pos_) == '-' ? t_[pos_++] : ' ';
            if (word() != "c")
                fail("(c), (~c) or (-c) expected");
            expect(")");
            kind = "SQL_LOG2";
            return std::string("'") + form + "'";
        }
        if (s_is_role(w) && w[0] == 'k' && at(".")) {
            pos_++;
            checkRole(w);
            kid = roleCode(w);
            std::string field = word();
            if (field == "bit") {
                kind = "SQL_KBIT";
                return "0";
            }
            if (field == "off") {
                kind = "SQL_KOFF";
                return terms();
            }
            if (field != "icnst")
                fail("kN.icnst, kN.bit or kN.off expected");
            // Without a byte number the lowest is meant: "k1.icnst" and "k1.icnst.0" produce the
            // same literal.
            long byte = 0;
            if (at(".")) {
                pos_++;
                byte = number();
                if (byte < 0 || byte > 3)
                    fail("kN.icnst.K takes a byte 0 to 3");
            }
            kind = "SQL_KICNST";
            return std::to_string(byte);
        }
        fail("literal expected, not '" + w + "'");
    }
    // Maps the word in front of the '.' of a general constant to its code: c depends on the text
    // form, g is the source role, and kN is that kid.
    std::string gconst(const std::string &which)
    {
        if (which == "c")
            return how_.mov ? "SQ_CNST_MOV" : "SQ_CNST";
        if (which == "g")
            return roleCode("s");
        if (s_is_role(which) && which[0] == 'k') {
            checkRole(which);
            return roleCode(which);
        }
        fail("constant g, c or kN expected, not '" + which + "'");
    }
    std::string dest()
    {
        expect(",");
        std::string w = word();
        if (w == "W")
            return "SQ_W";
        if (w == "F")
            return "SQ_F";
        fail("destination W or F expected, not '" + w + "'");
    }
    // Lets "BRA -3" and "BZ +2" be told from "BZ else" without consuming anything but blanks.
    bool atCount()
    {
        space();
        char c = ch(pos_);
        if (c == '+' || c == '-')
            return std::isdigit(static_cast<unsigned char>(ch(pos_ + 1))) != 0;
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    bool atW()
    {
        space();
        // The character after the W is checked so that a longer name beginning with W is not taken
        // for it.
        return ch(pos_) == 'W' && !std::isalnum(static_cast<unsigned char>(ch(pos_ + 1))) && ch(pos_ + 1) != '_';
    }
    // Pure lookahead: word() moves pos_, so it is saved and put back. True for "g.0", "c.1" and
    // "k1.0"; false for "k0.icnst", which has a letter behind the '.' and is left to literal().
    bool atConstantByte()
    {
        space();
        size_t save = pos_;
        std::string w = word();
        bool is = (w == "g" || w == "c" || (s_is_role(w) && w[0] == 'k')) && at(".") &&
                  std::isdigit(static_cast<unsigned char>(ch(pos_ + 1))) != 0;
        pos_ = save;
        return is;
    }

    // ------------------------------------------------------------ items
    void shift8(bool left)
    {
        std::string l = left ? "true" : "false";
        const char *name = left ? "SHL8" : "SHR8";
        if (atW()) {
            pos_++;
            expect(",");
            Loc cnt = operand();
            emit("sq_shift_w_by(c, " + l + ", " + symbolOnly(cnt, std::string(name) + " W") + ")");
            return;
        }
        Loc t = operand();
        expect(",");
        if (atW()) {
            pos_++;
            emit("sq_shift_by_w(c, " + l + ", " + symbolOnly(t, std::string(name) + " x,W") + ")");
            return;
        }
        std::string count = literal();
        emit("sq_shift_const(c, " + l + ", " + loc(t) + ", " + count + ")");
    }
    // Reads the byte count, the destination or '-', the first source and the second source. The
    // first source is an operand for opF16 and a kid's constant for the other two; the one not
    // used is filled with none() or -1. In the seq form "opGconst16 2,d,k1,AARGB0" gives kid
    // SQ_K1, the flag true and SQ_NONE in place of a.
    void routine16(const std::string &name)
    {
        long n = number();
        if (n != 1 && n != 2)
            fail(name + " takes 1 or 2 bytes");
        expect(",");
        std::string d;
        if (at("-")) {
            pos_++;
            d = none();
        } else {
            d = symbolOnly(operand(), name);
        }
        expect(",");
        std::string a = none(), kid = "-1";
        if (name == "opF16")
            a = symbolOnly(operand(), name);
        else
            kid = kidCode(word(), name);
        expect(",");
        std::string b = symbolOnly(operand(), name);
        emit("sq_op16(c, " + mov() + ", " + std::to_string(n) + ", " + d + ", " + a + ", " + kid + ", " +
             (name == "opGconst16" ? "true" : "false") + ", " + b + ")");
    }
    void routineLong(const std::string &name)
    {
        // The position in this table is passed to sq_long as the form, and the tests below rely on
        // it as well: from 2 on the routine works in place, from 4 on it takes a kid's constant.
        // Reordering the names would change what is generated.
        static const char *const forms[] = {"copLong",  "SUBLong",         "copLongA",
                                            "SUBLongA", "copLongA_Iconst", "SUBLongA_Iconst"};
        int form = 0;
        // The search has no end test. It relies on instruction() calling this with one of the six
        // names, so a name added there must be added to the table too.
        while (name != forms[form])
            form++;
        const bool inPlace = form >= 2;
        long n = number();
        if (n != 3 && n != 4 && !(inPlace && n == 2))
            fail(name + (inPlace ? " takes 2, 3 or 4 bytes" : " takes 3 or 4 bytes"));
        expect(",");
        std::string first;
        bool noCopy = false;
        if (inPlace && at("-")) {
            pos_++;
            noCopy = true;
            first = none();
        } else {
            first = symbolOnly(operand(), name);
        }
        expect(",");
        std::string t = symbolOnly(operand(), name);
        expect(",");
        std::string b = none(), kid = "-1";
        if (form >= 4)
            kid = kidCode(word(), name);
        else
            b = symbolOnly(operand(), name);
        // Two bytes are accepted in one case only, an in-place routine whose first operand is '-'.
        // "SUBLongA_Iconst 2,-,d,k1" passes, with form 5 and SQ_NONE for the first operand.
        if (n == 2 && !noCopy)
            fail(name + " over 2 bytes takes no copy");
        emit("sq_long(c, " + mov() + ", " + std::to_string(form) + ", " + std::to_string(n) + ", " + first + ", " + t + ", " + b +
             ", " + kid + ")");
    }
    // "OP x,W|F" or "OP x into y".
    void destForm(const std::string &into, const std::string &plain, const std::string &x)
    {
        if (at("into")) {
            pos_ += 4;
            Loc to = operand();
            emit(into + x + ", " + loc(to) + ")");
            return;
        }
        emit(plain + x + ", " + dest() + ")");
    }

    // One long chain in which the first match wins, so the order of the cases counts. The special
    // notations come first, then the classes taken from the instruction rows, then the words that
    // have a case of their own. A mnemonic in one of the four classes needs no code here, but it
    // also never reaches a case further down.
    void instruction(const std::string &op)
    {
        if ((op == "g" || op == "c") && at(".")) {
            pos_++;
            long k = number();
            expect("->");
            Loc l = operand();
            emit("sq_store(c, " + gconst(op) + ", " + std::to_string(k) + ", " + loc(l) + ")");
            return;
        }
        if (op == "W" && at("<-")) {
            pos_ += 2;
            std::string which = word();
            expect(".");
            long k = number();
            emit("sq_load_w(c, " + gconst(which) + ", " + std::to_string(k) + ")");
            return;
        }
        std::string base = op;
        long times = 1;
        if (base.compare(0, 5, "MOVFF") == 0 && base.size() > 5) {
            // The count may follow a '*' or the two UTF-8 bytes of the multiplication sign, hence
            // an offset of 6 or 7. Any other tail on MOVFF is refused as unknown.
            size_t atN = base.compare(5, 1, "*") == 0 ? 6 : base.compare(5, 2, "\xC3\x97") == 0 ? 7 : 0;
            if (atN == 0)
                fail("unknown instruction '" + op + "'");
            std::string n = base.substr(atN);
            // -1 stands for the letter n, a count known only when the generated code runs, and -2
            // marks a malformed one. "MOVFF*3" gives 3, and a plain MOVFF keeps the 1 set above.
            times = n == "n" ? -1
                             : (n.empty() || !std::isdigit(static_cast<unsigned char>(n[0])) ? -2 : std::atol(n.c_str()));
            if (times < -1)
                fail("bad byte count in '" + op + "'");
            base = "MOVFF";
        }
        if (base == "MOVFF") {
            Loc a = operand();
            expect(",");
            Loc b = operand();
            emit("sq_movff(c, " + std::to_string(times) + ", " + roleCode("s") + ", " + symbolOnly(a, "MOVFF") + ", " +
                 symbolOnly(b, "MOVFF") + ")");
        } else if (base == "MOVSF") {
            Loc a = operand();
            expect(",");
            Loc b = operand();
            emit("sq_movsf(c, " + slotOnly(a, "MOVSF") + ", " + symbolOnly(b, "MOVSF") + ")");
        } else if (base == "MOVSS") {
            Loc a = operand();
            expect(",");
            Loc b = operand();
            emit("sq_movss(c, " + slotOnly(a, "MOVSS") + ", " + slotOnly(b, "MOVSS") + ")");
        } else if (s_seq_class(base) == KD_SEQ_FILE) {
            emit("sq_file(c, izx_" + base + ", izx_" + base + "_idx, " + loc(operand()) + ")");
        } else if (s_seq_class(base) == KD_SEQ_DEST) {
            std::string x = loc(operand());
            destForm("sq_dest_into(c, INST_" + base + ", ", "sq_dest(c, INST_" + base + ", ", x);
        } else if (s_seq_class(base) == KD_SEQ_BIT) {
            // Operand and literal are read in separate statements on purpose. Both advance pos_,
            // and C++ does not fix the order of two calls inside one chain of '+', so joining them
            // could read the text back to front. The other cases with several operands follow the
            // same pattern.
            std::string x = loc(operand());
            expect(",");
            emit("sq_bit(c, INST_" + base + ", " + x + ", " + literal() + ")");
        } else if (s_seq_class(base) == KD_SEQ_LITERAL) {
            emit("sq_oplw(c, INST_" + base + ", " + literal() + ")");
        } else if (base == "copWF" || base == "copWFC") {
            std::string next = base == "copWF" ? "false" : "true";
            std::string x = loc(operand());
            destForm("sq_copwf_into(c, " + mov() + ", " + next + ", ", "sq_copwf(c, " + mov() + ", " + next + ", ", x);
        } else if (base == "copLW" && atConstantByte()) {
            std::string which = word();
            expect(".");
            if (number() != 0)
                fail("copLW takes byte 0 of a general constant");
            emit("sq_coplw_g(c, " + mov() + ", " + gconst(which) + ")");
        } else if (base == "SUBLW") {
            // The same choice as for copLW: a constant followed by '.' and a digit takes the
            // general form, anything else is read as a literal.
            if (atConstantByte()) {
                std::string which = word();
                expect(".");
                if (number() != 0)
                    fail("SUBLW takes byte 0 of a general constant");
                emit("sq_sublw_g(c, " + gconst(which) + ")");
            } else {
                emit("sq_sublw(c, " + literal() + ")");
            }
        } else if (base == "copLW") {
            emit("sq_coplw(c, " + mov() + ", " + literal() + ")");
        } else if (base == "MUL16") {
            Loc d = operand();
            expect(",");
            Loc a = operand();
            expect(",");
            Loc b = operand();
            emit("sq_mul16(c, " + symbolOnly(d, "MUL16") + ", " + symbolOnly(a, "MUL16") + ", " +
                 symbolOnly(b, "MUL16") + ")");
        } else if (base == "MUL16A") {
            Loc d = operand();
            expect(",");
            std::string kid = kidCode(word(), "MUL16A");
            emit("sq_mul16a(c, " + symbolOnly(d, "MUL16A") + ", " + kid + ")");
        } else if (base == "opF16" || base == "opLiteral16" || base == "opGconst16") {
            routine16(base);
        } else if (base == "copLong" || base == "SUBLong" || base == "copLongA" || base == "SUBLongA" ||
                   base == "copLongA_Iconst" || base == "SUBLongA_Iconst") {
            routineLong(base);
        } else if (base == "BITONE") {
            emit("sq_bitone(c, " + mov() + ", " + loc(operand()) + ")");
        } else if (base == "BANKSEL") {
            emit("sq_banksel(c, " + symbolOnly(operand(), "BANKSEL") + ")");
        } else if (base == "CMPL" || base == "EQL") {
            Loc a = operand();
            expect(",");
            Loc b = operand();
            // One operation serves both words, with the flag set to true for EQL.
            emit("sq_cmpl(c, " + std::string(base == "EQL" ? "true" : "false") + ", " + loc(a) + ", " + loc(b) + ")");
        } else if (base == "EQLG" || base == "CMPK" || base == "CMPKR") {
            Loc x = operand();
            expect(",");
            std::string kid = kidCode(word(), base);
            emit("sq_cmpk(c, " + std::string(base == "EQLG" ? "0" : base == "CMPK" ? "1" : "2") + ", " + loc(x) +
                 ", " + kid + ")");
        } else if (base == "MOVLW") {
            emit("sq_movlw(c, " + literal() + ")");
        } else if (base == "LADDRL" || base == "LADDRH" || base == "LADDRU") {
            Loc l = operand();
            emit("sq_laddr(c, izx_" + base + ", " + symbolOnly(l, base) + ")");
        } else if (base == "TBLRD" && at("+*")) {
            pos_ += 2;
            emit("sq_inst(c, izx_TBLRDPREINC)");
        } else if (base == "TBLRD*" || base == "TBLRD*+" || base == "TBLRD*-" || base == "TBLWT*" ||
                   base == "TBLWT*+" || base == "TBLWT*-") {
            std::string f = base.substr(0, 5);
            std::string tail = base.substr(5);
            // "TBLRD*+" becomes izx_TBLRDPOSTINC, "TBLRD*-" becomes izx_TBLRDPOSTDEC, and a bare
            // "TBLRD*" becomes izx_TBLRD.
            emit("sq_inst(c, izx_" + f + (tail == "*+" ? "POSTINC" : tail == "*-" ? "POSTDEC" : "") + ")");
        } else if (base == "BTFBC" || base == "BTFBS") {
            Loc l = operand();
            expect(",");
            std::string bit = literal();
            expect(",");
            long n = number();
            emit("sq_btfb(c, " + std::string(base == "BTFBS" ? "true" : "false") + ", " + loc(l) + ", " + bit + ", " +
                 std::to_string(n) + ")");
        } else if (s_literal_branch(base) != nullptr && atCount()) {
            if (at("+"))
                pos_++;
            long n = number();
            emit("sq_branch_lit(c, " + std::string(s_literal_branch(base)) + ", " + std::to_string(n) + ")");
        } else if (base == "SHL8" || base == "SHR8") {
            shift8(base == "SHL8");
        } else if (base == "SHL8PRODL") {
            emit("sq_shl8prodl(c, " + literal() + ")");
        } else if (base == "COM32") {
            Loc d = operand();
            expect(",");
            Loc s = operand();
            emit("sq_com32(c, " + symbolOnly(d, "COM32") + ", " + symbolOnly(s, "COM32") + ")");
        } else if (base == "CALL") {
            std::string name = word();
            if (!s_is_routine(name))
                fail("no routine '" + name + "'");
            // The routine is passed as a pointer to a member of regsyms_t, whose name is the
            // routine's with "sym" appended; __pow2x16 therefore gives pow2x16sym.
            emit("sq_call(c, &regsyms_t::" + (name == "__pow2x16" ? std::string("pow2x16") : name) + "sym)");
        } else if (base == "ADDFSR" || base == "SUBFSR") {
            std::string f = word();
            if (f != "FSR0" && f != "FSR1" && f != "FSR2")
                fail("FSR0, FSR1 or FSR2 expected, not '" + f + "'");
            expect(",");
            // The digit of the register name is passed as a number: "ADDFSR FSR1,4" gives
            // sq_addfsr(c, true, 1, 4).
            emit("sq_addfsr(c, " + std::string(base == "ADDFSR" ? "true" : "false") + ", " + f.substr(3) + ", " +
                 literal() + ")");
        } else if (base == "BNC" || base == "BC" || base == "BNZ" || base == "BZ" || base == "BRA") {
            std::string which = word();
            if (which != "else" && which != "end" && which != "return")
                fail("label else, end or return expected, not '" + which + "'");
            const char *make = base == "BNC"   ? "objBNCSymbol"
                               : base == "BC"  ? "objBCSymbol"
                               : base == "BNZ" ? "objBNZSymbol"
                               : base == "BZ"  ? "objBZSymbol"
                                               : "objBranchSymbol";
            // The quotes are part of the text, so the generated call receives a character
            // constant: 'e' for else, 'n' for end, 'r' for return.
            const char *label = which == "else" ? "'e'" : which == "end" ? "'n'" : "'r'";
            emit("sq_branch(c, " + std::string(make) + ", " + label + ")");
        } else {
            fail("unknown instruction '" + op + "'");
        }
    }

    // Stops in front of a '}', a "=>" or the end without consuming it; block() and run() each
    // expect their own terminator. Empty items are allowed, so doubled or trailing semicolons do
    // no harm.
    void items()
    {
        for (;;) {
            space();
            char c = ch(pos_);
            if (c == '\0' || c == '}' || at("=>"))
                return;
            if (c == ';') {
                pos_++;
                continue;
            }
            item();
            space();
            c = ch(pos_);
            if (c != ';' && c != '\0' && c != '}' && !at("=>") && ch(pos_ - 1) != '}')
                fail("';' expected at '" + t_.substr(pos_) + "'");
        }
    }
    void item()
    {
        std::string w = word();
        if (w.empty())
            fail("item expected at '" + t_.substr(pos_) + "'");
        // A kid's code is the bare word, and its digit is the argument: "k1" gives sq_kid(c, 1).
        if (w.size() == 2 && w[0] == 'k' && w[1] >= '0' && w[1] <= '2') {
            checkRole(w);
            emit("sq_kid(c, " + w.substr(1) + ")");
            return;
        }
        // A straight text must produce a plain list of calls, so the words that would add control
        // flow or a check are refused before any of their output is written.
        if (how_.straight && (w == "if" || w == "for" || w == "assert"))
            fail("'" + w + "' in a straight-line text: the rule calls a shape, its guard holds the facts");
        if (w == "if") {
            // The condition is parsed while the argument is being built, before the line is
            // stored. The braces are written by line(), which adds no semicolon, and the body in
            // between comes from block().
            line("if (sq_holds(c, " + condition() + ")) {");
            block();
            if (at("else")) {
                pos_ += 4;
                line("} else {");
                block();
            }
            line("}");
            return;
        }
        if (w == "for") {
            if (word() != "k")
                fail("for k<COUNT expected");
            expect("<");
            std::string n = count();
            // Raised before the index is named and lowered after the block, so every k in the body
            // refers to this loop. In the seq form "for k<2 { copWF s+k,F }" gives a loop over k1
            // around a call whose operand is SQ_AT(SQ_K0, 0, 0 + k1).
            loops_++;
            std::string k = loopIndex();
            // The count is pasted into the loop's test, so a count that is a sq_count call is
            // evaluated again before each pass.
            line("for (int32_t " + k + " = 0; " + k + " < " + n + "; " + k + "++) {");
            block();
            loops_--;
            line("}");
            return;
        }
        if (w == "assert") {
            // The start is kept so that the condition can be repeated as written, as the message
            // of the assertion, next to its parsed form.
            size_t b = pos_;
            std::string k = condition();
            std::string text = t_.substr(b, pos_ - b);
            while (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            emit("sq_assert(c, " + k + ", \"" + text + "\")");
            return;
        }
        instruction(w);
    }
    void block()
    {
        expect("{");
        std::string outer = indent_;
        // Affects the layout of the output only. The outer indent is saved rather than cut back,
        // which keeps nested blocks simple.
        indent_ += "    ";
        items();
        indent_ = outer;
        expect("}");
    }
    // A loop's count: a number, n (the source's size), dsize (the
    // destination's), a (the left child's access size) or node (the node's).
    std::string count()
    {
        if (atNumber())
            return std::to_string(number());
        std::string w = word();
        if (w != "n" && w != "dsize" && w != "a" && w != "node")
            fail("count expected, not '" + w + "'");
        // n and dsize go by role, so the text form decides which frame is asked. The other two
        // have no role and are told apart by a letter, 'a' for the left child and 'o' for the
        // node.
        if (w == "n" || w == "dsize")
            return "sq_count(c, " + std::string(roleCode(w == "n" ? "s" : "d")) + ", 0)";
        return "sq_count(c, SQ_NONE, '" + std::string(w == "node" ? "o" : "a") + "')";
    }
    // A condition as sq_holds's arguments after the context.
    std::string cond(const char *kind, const std::string &role, const std::string &n, long long v,
                     const std::string &a = "0", const std::string &b = "0") const
    {
        return "SQ_COND(" + std::string(kind) + ", " + role + ", " + n + ", " + (how_.mov ? "1" : "0") + "), " +
               std::to_string(v) + ", " + a + ", " + b;
    }
    // Also chosen when a character is passed, which is then written as its code: '<' arrives in
    // the output as 60.
    std::string cond(const char *kind, const std::string &role, long n, long long v, const std::string &a = "0",
                     const std::string &b = "0") const
    {
        return cond(kind, role, std::to_string(n), v, a, b);
    }
    // A condition as its sq_cond.
    std::string condition()
    {
        if (at("[")) {
            Loc a = operand();
            bool equal = at("=");
            if (!equal)
                expect("!=");
            else
                pos_++;
            Loc b = operand();
            // Here 1 means equal and 0 means different, the reverse of the value given to SQC_SAME
            // below.
            return cond("SQC_SLOTS", "0", 0, equal ? 1 : 0, loc(a), loc(b));
        }
        size_t start = pos_;
        std::string w = word();
        if (s_is_role(w) && at(".")) {
            pos_++;
            checkRole(w);
            std::string role = roleCode(w);
            std::string field = word();
            if (field == "icnst" && at("=")) {
                pos_++;
                return cond("SQC_ICNST_LOW", role, 0, number());
            }
            if (field == "icnst") {
                expect(":");
                long bit = number();
                if (bit < 0 || bit > 31)
                    fail(w + ".icnst:BIT=V expected");
                expect("=");
                // Example: "k1.icnst:7=1" gives SQ_COND(SQC_ICNST_BIT, SQ_K1, 7, 0), 1, 0, 0 in
                // the seq form.
                return cond("SQC_ICNST_BIT", role, bit, number());
            }
            if (field != "signed")
                fail("kN.signed expected, or kN.icnst:B=V or kN.icnst=V");
            return cond("SQC_SIGNED", role, 0, 0);
        }
        // Must precede the comparison of operands below, which would take the '=' and then fail on
        // the word reloc or int as an operand.
        if (s_is_role(w) && w[0] == 'k' && (at(":") || at("=reloc") || at("=int"))) {
            checkRole(w);
            std::string role = roleCode(w);
            if (at(":")) {
                pos_++;
                long bit = number();
                if (bit < 0 || bit > 31)
                    fail(w + ":BIT=V expected");
                expect("=");
                return cond("SQC_GCNST_BIT", role, bit, number());
            }
            expect("=");
            return cond("SQC_RELOC", role, 0, word() == "reloc" ? 1 : 0);
        }
        if (s_is_role(w)) {
            // Goes back to the start of the role, since operand() has to read it again together
            // with any offset or '!'.
            pos_ = start;
            Loc a = operand();
            // "!=float" asks about the type and is tried first. If another word follows, pos_ is
            // put back in front of the "!=" and the comparison below reads it again.
            if (at("!=")) {
                size_t save = pos_;
                pos_ += 2;
                if (word() == "float")
                    return cond("SQC_NOT_FLOAT", roleCode(w), 0, 0);
                pos_ = save;
            }
            bool negate = at("!=");
            // A local flag that hides the method of the same name within this block; it records
            // that '~' was written.
            bool symbolOnly = !negate && at("~");
            if (negate)
                pos_ += 2;
            else if (symbolOnly)
                pos_++;
            else
                expect("=");
            Loc b = operand();
            // The value selects the comparison: 0 for '=', 1 for "!=" and 2 for '~'.
            return cond("SQC_SAME", "0", 0, symbolOnly ? 2 : negate ? 1 : 0, loc(a), loc(b));
        }
        if (w == "step") {
            // -1 says that no byte was given: "step=4" passes -1, and "step.1=4" passes 1.
            long byte = -1;
            if (at(".")) {
                pos_++;
                byte = number();
            }
            expect("=");
            return cond("SQC_STEP", "0", byte, number());
        }
        if (w == "cop") {
            bool negate = at("!=");
            if (negate)
                pos_ += 2;
            else
                expect("=");
            std::string name = word();
            // The name goes into the generated code as an identifier, so only these four are let
            // through.
            if (name != "B_ADD" && name != "B_AND" && name != "B_OR" && name != "B_XOR")
                fail("operator B_ADD, B_AND, B_OR or B_XOR expected, not '" + name + "'");
            return cond("SQC_COP", "0", name, negate ? 1 : 0);
        }
        if (w == "pow2") {
            expect("(");
            space();
            char form = ch(pos_) == '~' || ch(pos_) == '-' ? t_[pos_++] : ' ';
            if (word() != "c")
                fail("(c), (~c) or (-c) expected");
            expect(")");
            // The form is written as its character code: 32 for (c), 126 for (~c), 45 for (-c).
            return cond("SQC_POW2", "0", form, 0);
        }
        if (w == "c" && at(":")) {
            pos_++;
            // Stays empty for a number outside 0 to 31 and for a word other than k, so one test
            // below reports both.
            std::string bit;
            if (atNumber()) {
                long b = number();
                if (b >= 0 && b <= 31)
                    bit = std::to_string(b);
            } else if (word() == "k") {
                bit = loopIndex();
            }
            if (bit.empty())
                fail("c:BIT=V expected");
            expect("=");
            return cond("SQC_C_BIT", "0", bit, number());
        }
        if (w == "c" && at(".")) {
            pos_++;
            long k = number();
            if (k < 0 || k > 3)
                fail("c.K=V expected");
            expect("=");
            return cond("SQC_C_BYTE", "0", k, number());
        }
        if (w == "m" || w == "c") {
            const char *kind = w == "m" ? "SQC_M_CMP" : "SQC_C_CMP";
            char op = '=';
            // The two-character operators come first, because at("<") also matches "<=". They are
            // coded as single letters, l for "<=" and g for ">=".
            if (at("<=")) {
                pos_ += 2;
                op = 'l';
            } else if (at(">=")) {
                pos_ += 2;
                op = 'g';
            } else if (at("<")) {
                pos_++;
                op = '<';
            } else {
                expect("=");
            }
            return cond(kind, "0", op, number());
        }
        if (w == "g") {
            expect("!=");
            if (word() != "float")
                fail("g!=float expected");
            return cond("SQC_NOT_FLOAT", roleCode("s"), 0, 0);
        }
        fail("condition expected, not '" + w + "'");
    }

    // A comma-separated list after the "=>", each entry becoming at most one call, in the order
    // written.
    void results()
    {
        for (;;) {
            result();
            if (!at(","))
                return;
            pos_++;
        }
    }
    void result()
    {
        // A '-' holds the place of a result for which nothing is emitted.
        if (at("-")) {
            pos_++;
            return;
        }
        if (at("[")) {
            Loc l = operand();
            emit("sq_res_offset(c, " + loc(l) + ")");
            return;
        }
        std::string w = word();
        if (w == "field") {
            std::string f = word();
            if (!s_is_role(f))
                fail("field takes a role, not '" + f + "'");
            checkRole(f);
            emit("sq_res_field(c, " + std::string(roleCode(f)) + ")");
        } else if (w == "g") {
            emit("sq_res_gcnst(c, " + std::string(roleCode("s")) + ")");
        } else if (w == "gcnst" || w == "icnst" || w == "size") {
            // These three words take either a number or a name; an empty string marks that a
            // number is waiting to be read.
            std::string from = atNumber() ? "" : word();
            if (from.empty()) {
                long v = number();
                if (w == "icnst")
                    emit("sq_res_icnst_value(c, " + std::to_string(v) + ")");
                else if (w == "size")
                    emit("sq_res_size_of(c, 'v', " + std::to_string(v) + ")");
            } else if (w == "size" && from == "n") {
                emit("sq_res_size(c, " + std::string(roleCode("s")) + ")");
            } else if (w == "size" && (from == "a" || from == "node")) {
                emit("sq_res_size_of(c, '" + std::string(from == "node" ? "o" : "a") + "', 0)");
            } else if (s_is_role(from)) {
                checkRole(from);
                // The keyword becomes part of the function name, so "icnst k0" calls sq_res_icnst
                // and "size k0" calls sq_res_size.
                emit("sq_res_" + w + "(c, " + roleCode(from) + ")");
            } else {
                fail("bad result '" + w + " " + from + "'");
            }
        } else if (s_is_role(w) || s_is_register(w)) {
            // The word has been consumed already, so the Loc is filled in by hand instead of
            // through operand(). A result of this kind can have an offset but no '!'.
            Loc l;
            l.base = w;
            l.plus = terms();
            if (s_is_role(w))
                checkRole(w);
            emit("sq_res_loc(c, " + loc(l) + ")");
        } else {
            fail("bad result '" + w + "'");
        }
    }
};

} // namespace

// The entry point. An error in the text is returned in the fault of the result with no calls
// beside it, so a caller should look at the fault before using the list. Other exceptions, such as
// a failed allocation, pass through.
SeqResult seqGenerate(const std::string &text, const SeqText &how)
{
    SeqResult r;
    try {
        Gen g(text, how);
        g.run(r);
    } catch (const Fault &f) {
        r.fault = f.what;
    }
    return r;
}
