// The interpreter of the rule tables' code notation (seq.h). A text is read
// and run in one pass; a skipped branch, a loop body after its last round
// and seq_check read without emitting.
#include "seq.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "attrib.h"
#include "const.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_ops.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

constexpr int DEST_W = 0;
constexpr int DEST_F = 1;
// Bytes of the window that indexed literal-offset operands reach.
constexpr long kSlotWindow = 96;

struct seq_fault {
    std::string what;
};

// A byte location: a symbol plus offset, or a frame slot.
struct loc_t {
    symbol_t *sym = nullptr;
    int32_t off = 0;
    bool slot = false;
    bool banked = false; // written x!: the operand lies in banked RAM
};

// Byte-oriented file-register instructions with a destination, and the
// literal instructions, by mnemonic.
struct op_row {
    const char *name;
    int opcode;
};
const op_row kDestOps[] = {
    {"MOVF", INST_MOVF},   {"ADDWF", INST_ADDWF},   {"ADDWFC", INST_ADDWFC}, {"ANDWF", INST_ANDWF},
    {"IORWF", INST_IORWF}, {"XORWF", INST_XORWF},   {"SUBWF", INST_SUBWF},   {"SUBWFB", INST_SUBWFB},
    {"SUBFWB", INST_SUBFWB}, {"INCF", INST_INCF},   {"DECF", INST_DECF},     {"COMF", INST_COMF},
    {"SWAPF", INST_SWAPF}, {"RLCF", INST_RLCF},     {"RRCF", INST_RRCF},     {"RLNCF", INST_RLNCF},
    {"RRNCF", INST_RRNCF},
};
const op_row kLiteralOps[] = {
    {"ANDLW", INST_ANDLW}, {"ADDLW", INST_ADDLW}, {"IORLW", INST_IORLW},
    {"XORLW", INST_XORLW}, {"MULLW", INST_MULLW},
};
const op_row kBitOps[] = {{"BSF", INST_BSF}, {"BCF", INST_BCF}, {"BTG", INST_BTG}};

int s_opcode(const op_row *rows, size_t n, const std::string &name)
{
    for (size_t i = 0; i < n; i++)
        if (name == rows[i].name)
            return rows[i].opcode;
    return -1;
}
#define SEQ_OPCODE(rows, name) s_opcode(rows, sizeof(rows) / sizeof(rows[0]), name)

// The commutative-operator codes by name.
int s_cop(const std::string &name)
{
    static const char *const names[] = {"B_ADD", "B_AND", "B_OR", "B_XOR"};
    for (int i = 0; i < 4; i++)
        if (name == names[i])
            return i;
    return -1;
}

// The exponent of an exact power of two, -1 for anything else.
int s_log2(uint32_t v)
{
    if (v == 0 || (v & (v - 1)) != 0)
        return -1;
    int n = 0;
    while (v > 1) {
        v >>= 1;
        n++;
    }
    return n;
}

// The literal branches by mnemonic.
using literal_branch_t = ocode_t *(*)(int32_t, long, const char *);
literal_branch_t s_literal_branch(const std::string &name)
{
    static const struct {
        const char *name;
        literal_branch_t make;
    } rows[] = {
        {"BZ", objBZLiteral}, {"BNZ", objBNZLiteral}, {"BC", objBCLiteral},   {"BNC", objBNCLiteral},
        {"BN", objBNLiteral}, {"BNN", objBNNLiteral}, {"BOV", objBVLiteral},  {"BNOV", objBNVLiteral},
        {"BRA", objBranchLiteral},
    };
    for (const auto &r : rows)
        if (name == r.name)
            return r.make;
    return nullptr;
}

// The run-time routines that code calls, by name.
symbol_t *s_routine(const std::string &name)
{
#define SEQ_ROUTINE(r)                                                                             \
    if (name == #r)                                                                                \
        return r##sym;
    REGSYM_MATH(SEQ_ROUTINE)
#undef SEQ_ROUTINE
    if (name == "__pow2x16")
        return pow2x16sym;
    return nullptr;
}

bool s_is_routine_name(const std::string &name)
{
#define SEQ_ROUTINE_NAME(r)                                                                        \
    if (name == #r)                                                                                \
        return true;
    REGSYM_MATH(SEQ_ROUTINE_NAME)
#undef SEQ_ROUTINE_NAME
    return name == "__pow2x16";
}

// The non-extended build's math registers by name: the texts of both
// builds read everywhere, the symbols exist only in that build.
const char *const kMathRegisters[] = {"AARGB0", "AARGB1", "AARGB2", "AARGB3", "AARGB4", "AARGB5", "AARGB6",
                                      "AARGB7", "BARGB0", "BARGB1", "BARGB2", "BARGB3", "REMB0",  "REMB1",
                                      "REMB2",  "REMB3"};

bool s_is_math_register(const std::string &name)
{
    for (const char *r : kMathRegisters)
        if (name == r)
            return true;
    return false;
}

symbol_t *s_register(const std::string &name)
{
#define SEQ_REGISTER(r)                                                                            \
    if (name == #r)                                                                                \
        return r##sym;
    REGSYM_REGISTERS(SEQ_REGISTER)
#undef SEQ_REGISTER
#ifdef KVCC_TRADITIONAL
#define SEQ_MATH_REGISTER(r, global)                                                               \
    if (name == #r)                                                                                \
        return global##sym;
    REGSYM_MATH_REGISTERS(SEQ_MATH_REGISTER)
#undef SEQ_MATH_REGISTER
#endif
    if (name == "RETVAL")
        return RETVALsym;
    if (name == "TBLPTRDEREF")
        return TBLPTRDEREFsym;
    return nullptr;
}

bool s_is_register(const std::string &name)
{
#define SEQ_REGISTER_NAME(r)                                                                       \
    if (name == #r)                                                                                \
        return true;
    REGSYM_REGISTERS(SEQ_REGISTER_NAME)
#undef SEQ_REGISTER_NAME
    return name == "RETVAL" || name == "TBLPTRDEREF" || s_is_math_register(name);
}

} // namespace

gcnst_t seq_node_constant(const pcodell_t *p)
{
    gcnst_t g{};
    if (p == nullptr)
        return g;
    const constant_t &k = p->data.expr.cnst.value;
    if (p->opcode == I_CNSTF) {
        g.type = FLOAT_CONST;
        g.value.bits = get_float_representation(k.value.word);
        return g;
    }
    g.type = INT_CONST;
    uint32_t v = get_unsigned_constant_value(k.type, k.value.word);
    switch (p->opcode) {
    case I_CNST8: v &= 0xFF; break;
    case I_CNST16: v &= 0xFFFF; break;
    case I_CNST24: v &= 0xFFFFFF; break;
    default: break;
    }
    g.value.ival = static_cast<int32_t>(v);
    return g;
}

int32_t seq_member_offset(const pcodell_t *p)
{
    for (; p != nullptr; p = p->left)
        if (p->opcode == I_MEMBERRAM16)
            return p->data.expr.member.offset;
    return 0;
}

namespace {

class Runner {
public:
    Runner(brg_ctx_t *c, attrib_t *d, attrib_t *s, const pcodell_t *op, const pcodell_t *cnst, const char *text)
        : c_(c), d_(d), s_(s), op_(op), text_(text)
    {
        if (c_ != nullptr) {
            cnst_ = seq_node_constant(cnst);
            have_cnst_ = cnst != nullptr && cnst->opcode >= I_CNST8 && cnst->opcode <= I_CNSTF;
            a_ = c_->p->left != nullptr ? c_->p->left->access_size : 0;
        }
    }

    void run()
    {
        kids_named_ = s_names_kid(text_);
        if (!kids_named_ && c_ != nullptr)
            for (int i = 0; i < kid_count_; i++)
                c_->out.node(c_->kid[i].ilist);
        items(true);
        if (at("=>")) {
            pos_ += 2;
            results(true);
        }
        space();
        if (text_[pos_] != '\0')
            fail("unexpected '" + std::string(text_ + pos_) + "'");
        if (c_ != nullptr)
            c_->self.ilist = c_->out.head;
    }

private:
    brg_ctx_t *c_;
    attrib_t *d_, *s_;
    const pcodell_t *op_; // the node whose operator code copWF and cop= read
    const char *text_;
    size_t pos_ = 0;
    gcnst_t cnst_{};
    bool have_cnst_ = false;
    int32_t a_ = 0;
    int32_t k_ = 0; // the loop index
    bool kids_named_ = false;

    [[noreturn]] void fail(const std::string &what) { throw seq_fault{what}; }
    // The member offset "m", looked up only by a text that names it: the
    // walk down the left spine would cost every node of a deep tree the
    // depth below it.
    int32_t member_offset() const { return c_ != nullptr ? seq_member_offset(c_->p) : 0; }

    // True when an item (not an operand or a result) is a kid's code.
    static bool s_names_kid(const char *text)
    {
        std::string items(text);
        size_t arrow = items.find("=>");
        if (arrow != std::string::npos)
            items.erase(arrow);
        const char *t = items.c_str();
        for (const char *q = t; (q = std::strchr(q, 'k')) != nullptr; q++) {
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

public:
    int kid_count_ = 0;

private:
    // ------------------------------------------------------------ lexing
    void space()
    {
        while (text_[pos_] == ' ')
            pos_++;
    }
    bool at(const char *s)
    {
        space();
        return std::strncmp(text_ + pos_, s, std::strlen(s)) == 0;
    }
    void expect(const char *s)
    {
        if (!at(s))
            fail(std::string("'") + s + "' expected at '" + (text_ + pos_) + "'");
        pos_ += std::strlen(s);
    }
    // A word: letters, digits and the characters of mnemonics and of the
    // multiplication sign.
    std::string word()
    {
        space();
        size_t b = pos_;
        while (text_[pos_] != '\0') {
            unsigned char ch = static_cast<unsigned char>(text_[pos_]);
            if (std::isalnum(ch) || ch == '_' || ch == '*' || ch >= 0x80 ||
                ((ch == '+' || ch == '-') && pos_ > b && text_[pos_ - 1] == '*'))
                pos_++;
            else
                break;
        }
        return std::string(text_ + b, pos_ - b);
    }
    long number()
    {
        space();
        const char *b = text_ + pos_;
        char *e = nullptr;
        long v = std::strtol(b, &e, 0);
        if (e == b)
            fail(std::string("number expected at '") + b + "'");
        pos_ += static_cast<size_t>(e - b);
        return v;
    }
    bool at_number()
    {
        space();
        return std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0;
    }

    // ------------------------------------------------------------ values
    attrib_t *frame(const std::string &role)
    {
        if (c_ == nullptr)
            return nullptr;
        if (role == "d")
            return d_;
        if (role == "s")
            return s_;
        if (role == "r")
            return &c_->self;
        if (role.size() == 2 && role[0] == 'k')
            return &c_->kid[role[1] - '0'];
        return nullptr;
    }
    static bool s_is_role(const std::string &w)
    {
        return w == "d" || w == "s" || w == "r" || w == "k0" || w == "k1" || w == "k2";
    }
    // "+N" and "+k" terms after a base.
    int32_t terms()
    {
        int32_t sum = 0;
        while (at("+")) {
            pos_++;
            space();
            if (text_[pos_] == 'k' && !std::isalnum(static_cast<unsigned char>(text_[pos_ + 1]))) {
                pos_++;
                sum += k_;
            } else {
                sum += static_cast<int32_t>(number());
            }
        }
        return sum;
    }
    loc_t operand()
    {
        loc_t l;
        bool slot = at("[");
        if (slot)
            pos_++;
        std::string base = word();
        int32_t plus = terms();
        if (slot)
            expect("]");
        l.slot = slot;
        if (text_[pos_] == '!' && text_[pos_ + 1] != '=') {
            pos_++;
            l.banked = true;
        }
        if (s_is_role(base)) {
            if (attrib_t *f = frame(base)) {
                l.sym = f->sym;
                l.off = f->offset + plus;
            }
            if (slot)
                l.sym = nullptr;
            return l;
        }
        if (!slot && s_is_register(base)) {
            l.sym = c_ != nullptr ? s_register(base) : nullptr;
            l.off = plus;
            return l;
        }
        fail("operand expected, not '" + base + "'");
    }
    // A literal: a number, m (+terms), c.K (byte K of the constant), k (the
    // loop index), kN.icnst (a kid's integer constant, low byte), kN.bit
    // (a kid's bit-field offset), [role] (a frame slot's operand), log2(c),
    // log2(~c) or log2(-c) (the exponent of a power-of-two constant, of its
    // complement or of its negation); "-" before one negates it (low byte);
    // "-N" after one subtracts N.
    int32_t literal()
    {
        space();
        if (text_[pos_] == '-') {
            pos_++;
            return static_cast<int32_t>((0u - static_cast<uint32_t>(literal())) & 0xFF);
        }
        int32_t v = literal_base();
        while (at("-")) {
            pos_++;
            v -= static_cast<int32_t>(number());
        }
        return v;
    }
    int32_t literal_base()
    {
        if (at_number())
            return static_cast<int32_t>(number());
        if (at("[")) {
            loc_t l = operand();
            return seq_slot(l.off);
        }
        std::string w = word();
        if (w == "m")
            return member_offset() + terms();
        if (w == "step") {
            expect(".");
            int k = static_cast<int>(number());
            return static_cast<int32_t>((step() >> (8 * k)) & 0xFF);
        }
        if (w == "k")
            return k_;
        if (w == "c" && at(".")) {
            pos_++;
            int k = static_cast<int>(number());
            return static_cast<int32_t>((static_cast<uint32_t>(cnst_.value.ival) >> (8 * k)) & 0xFF);
        }
        if (w == "log2") {
            int n = s_log2(one_bit());
            if (c_ != nullptr && n < 0)
                fail("log2 of a constant that is no power of two");
            return n < 0 ? 0 : n;
        }
        if (s_is_role(w) && w[0] == 'k' && at(".")) {
            pos_++;
            std::string field = word();
            attrib_t *f = frame(w);
            if (field == "bit")
                return f != nullptr ? f->bit_offset : 0;
            if (field == "off") {
                // A software-stack operand's frame offset as a literal
                // (its low 8 bits count).
                int32_t plus = terms();
                return f != nullptr ? static_cast<int32_t>((static_cast<uint32_t>(f->offset + plus)) & 0xFF) : 0;
            }
            if (field != "icnst")
                fail("kN.icnst, kN.bit or kN.off expected");
            int byte = 0;
            if (at(".")) {
                pos_++;
                byte = static_cast<int>(number());
                if (byte < 0 || byte > 3)
                    fail("kN.icnst.K takes a byte 0 to 3");
            }
            return f != nullptr ? static_cast<int32_t>((static_cast<uint32_t>(f->icnst) >> (8 * byte)) & 0xFF) : 0;
        }
        fail("literal expected, not '" + w + "'");
    }
    // "(c)", "(~c)" or "(-c)": the constant's low byte, its complement or
    // its negation.
    uint32_t one_bit()
    {
        expect("(");
        space();
        char form = text_[pos_] == '~' || text_[pos_] == '-' ? text_[pos_++] : ' ';
        if (word() != "c")
            fail("(c), (~c) or (-c) expected");
        expect(")");
        uint32_t v = static_cast<uint32_t>(cnst_.value.ival) & 0xFF;
        return form == '~' ? v ^ 0xFF : form == '-' ? (0u - v) & 0xFF : v;
    }
    const gcnst_t *constant(const std::string &which)
    {
        if (which == "c")
            return &cnst_;
        if (which == "g")
            return s_ != nullptr ? &s_->gcnst : nullptr;
        if (s_is_role(which) && which[0] == 'k')
            return c_ != nullptr ? &frame(which)->gcnst : nullptr;
        fail("constant g, c or kN expected, not '" + which + "'");
    }
    int32_t count()
    {
        if (at_number())
            return static_cast<int32_t>(number());
        std::string w = word();
        if (w == "n")
            return s_ != nullptr ? s_->size : 0;
        if (w == "dsize")
            return d_ != nullptr ? d_->size : 0;
        if (w == "a")
            return a_;
        if (w == "node")
            return c_ != nullptr ? c_->p->access_size : 0;
        fail("count expected, not '" + w + "'");
    }

    // ------------------------------------------------------------ emitting
    void inst(bool run, inst_t *(*make)())
    {
        if (run)
            c_->out.inst(make());
    }
    void need_symbol(const loc_t &l, const char *op)
    {
        if (l.slot)
            fail(std::string(op) + " takes no frame slot");
    }
    void need_slot(const loc_t &l, const char *op)
    {
        if (!l.slot)
            fail(std::string(op) + " takes a frame slot");
    }
    // CLRF, SETF, MOVWF on a symbol or a slot.
    void file_op(bool run, const loc_t &l, inst_t *(*on_sym)(symbol_t *, int32_t), inst_t *(*on_slot)(uint8_t))
    {
        if (!run)
            return;
        c_->out.inst(l.slot ? on_slot(seq_slot(l.off)) : on_sym(l.sym, l.off));
    }
    void dest_op(bool run, int opcode, const loc_t &l, int dest)
    {
        if (!run)
            return;
        c_->out.inst(l.slot ? izx_opWF_idx(opcode, seq_slot(l.off), dest) : izx_opWF(opcode, l.sym, l.off, dest));
    }
    // The destination of a byte instruction: ",W", ",F", or "into y": the
    // result lands in y, in place (,F) when the operand is y itself, else
    // through W and MOVWF y.
    struct target_t {
        int dest = DEST_W;
        bool into = false;
        loc_t to;
    };
    target_t target()
    {
        target_t t;
        if (at("into")) {
            pos_ += 4;
            t.into = true;
            t.to = operand();
            return t;
        }
        t.dest = dest();
        return t;
    }
    static bool s_same(const loc_t &a, const loc_t &b)
    {
        return a.slot == b.slot && a.off == b.off && (a.slot || a.sym == b.sym);
    }
    template <typename Op> void with_target(bool run, const loc_t &l, const target_t &t, Op op)
    {
        if (!run)
            return;
        if (!t.into) {
            op(t.dest);
            return;
        }
        bool in_place = s_same(l, t.to);
        op(in_place ? DEST_F : DEST_W);
        if (!in_place)
            file_op(true, t.to, izx_MOVWF, izx_MOVWF_idx);
    }
    int dest()
    {
        expect(",");
        std::string w = word();
        if (w == "W")
            return DEST_W;
        if (w == "F")
            return DEST_F;
        fail("destination W or F expected, not '" + w + "'");
    }
    // Byte k of a constant into W (an address's byte 3 is 0).
    void load_w(bool run, const gcnst_t *g, int k)
    {
        if (!run)
            return;
        gcnst_t v = *g;
        if (v.type == FLOAT_CONST) {
            v.type = INT_CONST;
            v.value.ival = static_cast<int32_t>(v.value.bits);
        }
        if (v.type == RELOC_CONST && k == 3) {
            // An address has three bytes; its byte 3 is 0.
            c_->out.inst(izx_MOVLW(0));
            return;
        }
        switch (k) {
        case 0: ozxLoadLiteralW(c_->out, &v); break;
        case 1: ozxLoadLiteralHighW(c_->out, &v); break;
        case 2: ozxLoadLiteralUpperW(c_->out, &v); break;
        default: ozxLoadLiteralVeryUpperW(c_->out, &v); break;
        }
    }
    // Byte k of a constant into a location. Into a frame slot an integer
    // byte 0 or 255 takes CLRF or SETF and any other byte goes through W;
    // an address has no byte 3, which is cleared.
    void store(bool run, const gcnst_t *g, int k, const loc_t &l)
    {
        if (!run)
            return;
        if (!l.slot) {
            ozxStoreLiteralF(c_->out, l.sym, l.off, 0, g, k);
            return;
        }
        uint8_t slot = seq_slot(l.off);
        if (g->type == RELOC_CONST) {
            if (k == 3) {
                c_->out.inst(izx_CLRF_idx(slot));
                return;
            }
            load_w(true, g, k);
            c_->out.inst(izx_MOVWF_idx(slot));
            return;
        }
        uint32_t v = g->type == FLOAT_CONST ? g->value.bits : static_cast<uint32_t>(g->value.ival);
        uint32_t b = (v >> (8 * k)) & 0xFF;
        if (b == 0) {
            c_->out.inst(izx_CLRF_idx(slot));
        } else if (b == 255) {
            c_->out.inst(izx_SETF_idx(slot));
        } else {
            c_->out.inst(izx_MOVLW(static_cast<int32_t>(b)));
            c_->out.inst(izx_MOVWF_idx(slot));
        }
    }
    symbol_t *label(const std::string &which)
    {
        if (which != "else" && which != "end")
            fail("label else or end expected, not '" + which + "'");
        if (c_ == nullptr)
            return nullptr;
        return which == "else" ? c_->p->data.expr.cond.else_label : c_->p->data.expr.cond.end_label;
    }

    // True before a branch count: a number, +N or -N.
    bool at_count()
    {
        space();
        char ch = text_[pos_];
        if (ch == '+' || ch == '-')
            return std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) != 0;
        return std::isdigit(static_cast<unsigned char>(ch)) != 0;
    }
    // True at the operand W (not WREG).
    bool at_w()
    {
        space();
        return text_[pos_] == 'W' && !std::isalnum(static_cast<unsigned char>(text_[pos_ + 1])) &&
               text_[pos_ + 1] != '_';
    }
    // The 8-bit shift routines: SHL8 x,L (x in place by a constant), SHL8
    // x,W (x in place by the count in W), SHL8 W,x (W by the count in x,
    // which is consumed); SHR8 likewise to the right.
    void shift8(bool run, bool left)
    {
        if (at_w()) {
            pos_++;
            expect(",");
            loc_t cnt = operand();
            need_symbol(cnt, left ? "SHL8 W" : "SHR8 W");
            if (run)
                (left ? ozxSHL8WInPlaceByF : ozxSHR8WInPlaceByF)(c_->out, cnt.sym, cnt.off, cnt.banked ? 1 : 0);
            return;
        }
        loc_t t = operand();
        expect(",");
        if (at_w()) {
            pos_++;
            need_symbol(t, left ? "SHL8 x,W" : "SHR8 x,W");
            if (run)
                (left ? ozxSHL8InPlaceByW : ozxSHR8InPlaceByW)(c_->out, t.sym, t.off, t.banked ? 1 : 0);
            return;
        }
        int32_t count = literal();
        if (!run)
            return;
        if (t.slot)
            (left ? ozxSHL8InPlaceByConst_idx : ozxSHR8InPlaceByConst_idx)(c_->out, seq_slot(t.off), count);
        else
            (left ? ozxSHL8InPlaceByConst : ozxSHR8InPlaceByConst)(c_->out, t.sym, t.off, t.banked ? 1 : 0, count);
    }
    // The increment step of the node: 1 for an integer object, the size of
    // the object a pointer addresses.
    uint32_t step() const { return c_ != nullptr ? static_cast<uint32_t>(c_->p->data.expr.step) : 1; }
    // "MUL16 D,A,B": D := A * B (low 16 bits), the caller having selected
    // A's bank; "MUL16A D,kN": D *= kid N's integer constant in place.
    void mul16(bool run, const std::string &name)
    {
        loc_t d = operand();
        expect(",");
        if (name == "MUL16A") {
            std::string w = word();
            if (!s_is_role(w) || w[0] != 'k')
                fail("MUL16A takes a kid's constant, not '" + w + "'");
            need_symbol(d, "MUL16A");
            if (run)
                ozxMUL16A_Iconst(c_->out, d.sym, d.off, d.banked ? 1 : 0, frame(w)->icnst);
            return;
        }
        loc_t a = operand();
        expect(",");
        loc_t b = operand();
        need_symbol(d, "MUL16");
        need_symbol(a, "MUL16");
        need_symbol(b, "MUL16");
        if (run)
            ozxMul16(c_->out, d.sym, d.off, d.banked ? 1 : 0, a.sym, a.off, b.sym, b.off);
    }
    // At "g.N", "c.N" or "kN.N": a byte of a general constant.
    bool at_constant_byte()
    {
        space();
        size_t save = pos_;
        std::string w = word();
        bool is = (w == "g" || w == "c" || (s_is_role(w) && w[0] == 'k')) && at(".") &&
                  std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) != 0;
        pos_ = save;
        return is;
    }
    // The 16-bit operator routines: "opF16 N,D,A,B" (D := A op B),
    // "opLiteral16 N,D,kK,B" (D := B op kK's integer constant) and
    // "opGconst16 N,D,kK,B" (D := B op kK's general constant), over N = 1
    // or 2 bytes; D "-" is none (the low byte stays in W); a "!" passes an
    // operand as banked.
    void routine16(bool run, const std::string &name)
    {
        int n = static_cast<int>(number());
        if (n != 1 && n != 2)
            fail(name + " takes 1 or 2 bytes");
        expect(",");
        loc_t d;
        bool none = at("-");
        if (none)
            pos_++;
        else
            d = operand();
        expect(",");
        loc_t a;
        attrib_t *k = nullptr;
        if (name == "opF16") {
            a = operand();
        } else {
            std::string w = word();
            if (!s_is_role(w) || w[0] != 'k')
                fail(name + " takes a kid's constant, not '" + w + "'");
            k = frame(w);
        }
        expect(",");
        loc_t b = operand();
        if (d.slot || a.slot || b.slot)
            fail(name + " takes no frame slot");
        if (!run)
            return;
        int cop = op_->data.expr.cop;
        symbol_t *dsym = none ? nullptr : d.sym;
        int db = d.banked ? 1 : 0, bb = b.banked ? 1 : 0;
        if (name == "opF16")
            ozxopF16(c_->out, cop, n, dsym, d.off, db, a.sym, a.off, a.banked ? 1 : 0, b.sym, b.off, bb);
        else if (name == "opLiteral16")
            ozxopLiteral16(c_->out, cop, n, dsym, d.off, db, k->icnst, b.sym, b.off, bb);
        else
            ozxopGconst16(c_->out, cop, n, dsym, d.off, db, &k->gcnst, b.sym, b.off, bb);
    }

    // The n-byte routines over N = 3 or 4 bytes: "copLong N,D,A,B" (D := A
    // op B), "SUBLong N,D,A,B" (D := A - B), "copLongA N,C,T,B" and
    // "SUBLongA N,C,T,B" (T op= B, each byte also copied to C),
    // "copLongA_Iconst N,C,T,kK" and "SUBLongA_Iconst N,C,T,kK" (T op= kid
    // K's integer constant); C "-" is no copy; a "!" passes an operand as
    // banked; INDF0 and TBLPTRDEREF reach a value through FSR0 or TBLPTR.
    // The in-place forms also take N = 2 without a copy: the 16-bit
    // routines, whose pointers end where they started.
    void routine_long(bool run, const std::string &name)
    {
        const bool in_place = name.find("LongA") != std::string::npos;
        int n = static_cast<int>(number());
        if (n != 3 && n != 4 && !(in_place && n == 2))
            fail(name + (in_place ? " takes 2, 3 or 4 bytes" : " takes 3 or 4 bytes"));
        expect(",");
        loc_t first, copy;
        bool no_copy = false;
        if (in_place && at("-")) {
            pos_++;
            no_copy = true;
        } else {
            first = operand();
        }
        expect(",");
        loc_t t = operand();
        expect(",");
        loc_t b;
        attrib_t *k = nullptr;
        if (name.find("_Iconst") != std::string::npos) {
            std::string w = word();
            if (!s_is_role(w) || w[0] != 'k')
                fail(name + " takes a kid's constant, not '" + w + "'");
            k = frame(w);
        } else {
            b = operand();
        }
        if (first.slot || t.slot || b.slot)
            fail(name + " takes no frame slot");
        if (n == 2 && !no_copy)
            fail(name + " over 2 bytes takes no copy");
        if (!run)
            return;
        int cop = op_->data.expr.cop;
        auto flag = [](const loc_t &l) { return l.banked ? 1 : 0; };
        if (n == 2) {
            if (name == "copLongA")
                ozxcop16A(c_->out, cop, t.sym, t.off, flag(t), b.sym, b.off, flag(b));
            else if (name == "SUBLongA")
                ozxSUB16A(c_->out, t.sym, t.off, flag(t), b.sym, b.off, flag(b));
            else if (name == "copLongA_Iconst")
                ozxcop16A_Iconst(c_->out, cop, t.sym, t.off, flag(t), k->icnst);
            else
                ozxSUB16A_Iconst(c_->out, t.sym, t.off, flag(t), k->icnst);
            return;
        }
        if (!in_place) {
            if (name == "copLong")
                ozxcopLong(c_->out, cop, n, first.sym, first.off, flag(first), t.sym, t.off, flag(t), b.sym, b.off, flag(b));
            else
                ozxSUBLong(c_->out, n, first.sym, first.off, flag(first), t.sym, t.off, flag(t), b.sym, b.off, flag(b));
            return;
        }
        copy = no_copy ? loc_t{} : first;
        if (name == "copLongA")
            ozxcopLongA(c_->out, cop, n, copy.sym, copy.off, flag(copy), t.sym, t.off, flag(t), b.sym, b.off, flag(b));
        else if (name == "SUBLongA")
            ozxSUBLongA(c_->out, n, copy.sym, copy.off, flag(copy), t.sym, t.off, flag(t), b.sym, b.off, flag(b));
        else if (name == "copLongA_Iconst")
            ozxcopLongA_Iconst(c_->out, cop, n, copy.sym, copy.off, flag(copy), t.sym, t.off, flag(t), k->icnst);
        else
            ozxSUBLongA_Iconst(c_->out, n, copy.sym, copy.off, flag(copy), t.sym, t.off, flag(t), k->icnst);
    }

    void instruction(bool run, const std::string &op)
    {
        const long line = c_ != nullptr ? c_->out.line : 0;
        const char *file = c_ != nullptr ? c_->out.file : nullptr;
        // The constant forms: G.k->x and W<-G.k.
        if ((op == "g" || op == "c") && at(".")) {
            pos_++;
            int k = static_cast<int>(number());
            expect("->");
            loc_t l = operand();
            store(run, run ? constant(op) : nullptr, k, l);
            return;
        }
        if (op == "W" && at("<-")) {
            pos_ += 2;
            std::string which = word();
            expect(".");
            int k = static_cast<int>(number());
            load_w(run, run ? constant(which) : nullptr, k);
            return;
        }
        std::string base = op;
        int times = 1;
        if (base.compare(0, 5, "MOVFF") == 0 && base.size() > 5) {
            size_t at_n = base.compare(5, 1, "*") == 0 ? 6 : base.compare(5, 2, "\xC3\x97") == 0 ? 7 : 0;
            if (at_n == 0)
                fail("unknown instruction '" + op + "'");
            std::string n = base.substr(at_n);
            times = n == "n" ? (s_ != nullptr ? s_->size : 0)
                             : (n.empty() || !std::isdigit(static_cast<unsigned char>(n[0])) ? -1 : std::atoi(n.c_str()));
            if (times < 0)
                fail("bad byte count in '" + op + "'");
            base = "MOVFF";
        }
        if (base == "MOVFF") {
            loc_t a = operand();
            expect(",");
            loc_t b = operand();
            need_symbol(a, "MOVFF");
            need_symbol(b, "MOVFF");
            if (run)
                ozxMovFFX(c_->out, times, a.sym, a.off, b.sym, b.off);
        } else if (base == "MOVSF") {
            loc_t a = operand();
            expect(",");
            loc_t b = operand();
            need_slot(a, "MOVSF");
            need_symbol(b, "MOVSF");
            if (run)
                ozxMovSF(c_->out, seq_slot(a.off), b.sym, b.off);
        } else if (base == "MOVSS") {
            loc_t a = operand();
            expect(",");
            loc_t b = operand();
            need_slot(a, "MOVSS");
            need_slot(b, "MOVSS");
            if (run)
                ozxMovSS(c_->out, seq_slot(a.off), seq_slot(b.off));
        } else if (base == "MOVWF") {
            file_op(run, operand(), izx_MOVWF, izx_MOVWF_idx);
        } else if (base == "CLRF") {
            file_op(run, operand(), izx_CLRF, izx_CLRF_idx);
        } else if (base == "SETF") {
            file_op(run, operand(), izx_SETF, izx_SETF_idx);
        } else if (base == "NEGF") {
            file_op(run, operand(), izx_NEGF, izx_NEGF_idx);
        } else if (base == "MULWF") {
            loc_t l = operand();
            if (run)
                c_->out.inst(l.slot ? izx_MULWF_idx(seq_slot(l.off)) : izx_MULWF(l.sym, l.off));
        } else if (SEQ_OPCODE(kDestOps, base) >= 0) {
            loc_t l = operand();
            int opcode = SEQ_OPCODE(kDestOps, base);
            with_target(run, l, target(), [&](int d) { dest_op(true, opcode, l, d); });
        } else if (SEQ_OPCODE(kBitOps, base) >= 0) {
            loc_t l = operand();
            expect(",");
            int bit = static_cast<int>(literal());
            if (run) {
                int op = SEQ_OPCODE(kBitOps, base);
                if (l.slot)
                    c_->out.inst(op == INST_BSF   ? izx_BSF_idx(seq_slot(l.off), bit)
                                 : op == INST_BCF ? izx_BCF_idx(seq_slot(l.off), bit)
                                                  : izx_BTG_idx(seq_slot(l.off), bit));
                else
                    c_->out.inst(op == INST_BSF   ? izx_BSF(l.sym, l.off, bit)
                                 : op == INST_BCF ? izx_BCF(l.sym, l.off, bit)
                                                  : izx_BTG(l.sym, l.off, bit));
            }
        } else if (SEQ_OPCODE(kLiteralOps, base) >= 0) {
            int32_t v = literal();
            if (run)
                c_->out.inst(izx_opLW(SEQ_OPCODE(kLiteralOps, base), v));
        } else if (base == "copWF" || base == "copWFC") {
            loc_t l = operand();
            with_target(run, l, target(), [&](int d) {
                int cop = op_->data.expr.cop;
                if (l.slot)
                    (base == "copWF" ? ozxcopWF_idx : ozxcopWFNext_idx)(c_->out, cop, seq_slot(l.off), d);
                else
                    (base == "copWF" ? ozxcopWF : ozxcopWFNext)(c_->out, cop, l.sym, l.off, d, l.banked ? 1 : 0);
            });
        } else if (base == "copLW" && at_constant_byte()) {
            // The low byte of a general constant (an address relocates).
            std::string which = word();
            expect(".");
            if (number() != 0)
                fail("copLW takes byte 0 of a general constant");
            if (run) {
                const gcnst_t *g = constant(which);
                switch (op_->data.expr.cop) {
                case B_ADD: ozxAddLiteralW(c_->out, g); break;
                case B_AND: ozxAndLiteralW(c_->out, g); break;
                case B_OR: ozxORLiteralW(c_->out, g); break;
                case B_XOR: ozxXORLiteralW(c_->out, g); break;
                default: _assert("0", __FILE__, __LINE__);
                }
            }
        } else if (base == "SUBLW") {
            // A literal, or the low byte of a general constant (an address
            // relocates).
            if (at_constant_byte()) {
                std::string which = word();
                expect(".");
                if (number() != 0)
                    fail("SUBLW takes byte 0 of a general constant");
                if (run)
                    ozxSubLiteralW(c_->out, constant(which));
            } else {
                int32_t v = literal();
                if (run)
                    c_->out.inst(izx_SUBLW(v));
            }
        } else if (base == "copLW") {
            int32_t v = literal();
            if (run)
                ozxcopLW(c_->out, op_->data.expr.cop, v);
        } else if (base == "MUL16" || base == "MUL16A") {
            mul16(run, base);
        } else if (base == "opF16" || base == "opLiteral16" || base == "opGconst16") {
            routine16(run, base);
        } else if (base == "copLong" || base == "SUBLong" || base == "copLongA" || base == "SUBLongA" ||
                   base == "copLongA_Iconst" || base == "SUBLongA_Iconst") {
            routine_long(run, base);
        } else if (base == "BITONE") {
            // The one-bit field instruction that the operator and the
            // constant's lowest bit choose, on the field's bit.
            loc_t l = operand();
            if (run) {
                int cop = op_->data.expr.cop;
                attrib_t *f = &c_->kid[0];
                if (l.slot)
                    ozxcopBitfieldOneLiteral_idx(c_->out, cop, seq_slot(l.off), f->bit_offset, cnst_.value.ival);
                else
                    ozxcopBitfieldOneLiteral(c_->out, cop, l.sym, l.off, l.banked ? 1 : 0, f->bit_offset,
                                             cnst_.value.ival);
            }
        } else if (base == "BANKSEL") {
            loc_t l = operand();
            need_symbol(l, "BANKSEL");
            if (run)
                ozxBanksel(c_->out, l.sym, l.off);
        } else if (base == "CMPL" || base == "EQL") {
            // The n-byte order and equality routines over the node's width.
            loc_t a = operand();
            expect(",");
            loc_t b = operand();
            if (run) {
                int n = pcodell_op_bytes(c_->p->opcode);
                if (base == "EQL")
                    ozxEqual(c_->out, n, a.sym, a.off, a.banked ? 1 : 0, b.sym, b.off, b.banked ? 1 : 0);
                else
                    ozxCompareLong(c_->out, pcodell_op_sign(c_->p->opcode) == PCODELL_SIGNED ? 1 : 0, n, a.sym,
                                   a.off, a.banked ? 1 : 0, b.sym, b.off, b.banked ? 1 : 0);
            }
        } else if (base == "EQLG" || base == "CMPK" || base == "CMPKR") {
            // x against kid N's constant: equality with its general
            // constant, x - K or K - x with its integer constant (4 bytes).
            loc_t x = operand();
            expect(",");
            std::string w = word();
            if (!s_is_role(w) || w[0] != 'k')
                fail(base + " takes a kid's constant, not '" + w + "'");
            if (run) {
                const attrib_t *k = frame(w);
                int banked = x.banked ? 1 : 0;
                int is_signed = pcodell_op_sign(c_->p->opcode) == PCODELL_SIGNED ? 1 : 0;
                if (base == "EQLG")
                    ozxEqual_Gconst(c_->out, pcodell_op_bytes(c_->p->opcode), x.sym, x.off, banked, &k->gcnst);
                else
                    (base == "CMPK" ? ozxCompareLong_Iconst1 : ozxCompareLong_Iconst2)(c_->out, is_signed, x.sym,
                                                                                       x.off, banked, k->icnst);
            }
        } else if (base == "MOVLW") {
            int32_t v = literal();
            if (run)
                c_->out.inst(izx_MOVLW(v));
        } else if (base == "LADDRL" || base == "LADDRH" || base == "LADDRU") {
            loc_t l = operand();
            need_symbol(l, base.c_str());
            if (run)
                c_->out.inst(base == "LADDRL" ? izx_LADDRL(l.sym, l.off)
                             : base == "LADDRH" ? izx_LADDRH(l.sym, l.off)
                                                : izx_LADDRU(l.sym, l.off));
        } else if (base == "TBLRD" && at("+*")) {
            pos_ += 2;
            inst(run, izx_TBLRDPREINC);
        } else if (base == "TBLRD*") {
            inst(run, izx_TBLRD);
        } else if (base == "TBLRD*+") {
            inst(run, izx_TBLRDPOSTINC);
        } else if (base == "TBLRD*-") {
            inst(run, izx_TBLRDPOSTDEC);
        } else if (base == "TBLWT*") {
            inst(run, izx_TBLWT);
        } else if (base == "TBLWT*+") {
            inst(run, izx_TBLWTPOSTINC);
        } else if (base == "TBLWT*-") {
            inst(run, izx_TBLWTPOSTDEC);
        } else if (base == "BTFBC" || base == "BTFBS") {
            loc_t l = operand();
            expect(",");
            int bit = static_cast<int>(literal());
            expect(",");
            int32_t n = static_cast<int32_t>(number());
            if (run) {
                bool set = base == "BTFBS";
                if (l.slot)
                    c_->out.node((set ? objBTFBSLiteral_idx : objBTFBCLiteral_idx)(seq_slot(l.off), bit, n, line, file));
                else
                    c_->out.node((set ? objBTFBSLiteral : objBTFBCLiteral)(l.sym, l.off, izx_access(l.sym), bit, n,
                                                                          line, file));
            }
        } else if (s_literal_branch(base) != nullptr && at_count()) {
            // A literal branch: +N or -N code nodes from the branch itself.
            if (at("+"))
                pos_++;
            int32_t n = static_cast<int32_t>(number());
            if (run)
                c_->out.node(s_literal_branch(base)(n, line, file));
        } else if (base == "SHL8" || base == "SHR8") {
            shift8(run, base == "SHL8");
        } else if (base == "SHL8PRODL") {
            // W shifted left by a constant into PRODL.
            int32_t v = literal();
            if (run)
                ozxSHL8WbyConst(c_->out, v);
        } else if (base == "COM32") {
            loc_t d = operand();
            expect(",");
            loc_t s = operand();
            need_symbol(d, "COM32");
            need_symbol(s, "COM32");
            if (run)
                ozxCom32(c_->out, d.sym, d.off, d.banked ? 1 : 0, s.sym, s.off, s.banked ? 1 : 0);
        } else if (base == "CALL") {
            std::string name = word();
            if (!s_is_routine_name(name))
                fail("no routine '" + name + "'");
            if (run)
                ozxCallCMATHZX(c_->out, s_routine(name));
        } else if (base == "ADDFSR" || base == "SUBFSR") {
            std::string f = word();
            if (f != "FSR0" && f != "FSR1" && f != "FSR2")
                fail("FSR0, FSR1 or FSR2 expected, not '" + f + "'");
            expect(",");
            int32_t v = literal();
            if (run)
                c_->out.inst((base == "ADDFSR" ? izx_ADDFSR : izx_SUBFSR)(f[3] - '0', v));
        } else if (base == "BNC" || base == "BC" || base == "BNZ" || base == "BZ" || base == "BRA") {
            symbol_t *lbl = label(word());
            if (run)
                c_->out.node(base == "BNC"   ? objBNCSymbol(lbl, line, file)
                             : base == "BC"  ? objBCSymbol(lbl, line, file)
                             : base == "BNZ" ? objBNZSymbol(lbl, line, file)
                             : base == "BZ"  ? objBZSymbol(lbl, line, file)
                                             : objBranchSymbol(lbl, line, file));
        } else {
            fail("unknown instruction '" + op + "'");
        }
    }

    // ------------------------------------------------------------ structure
    bool condition()
    {
        if (at("[")) {
            loc_t a = operand();
            bool equal = at("=");
            if (!equal)
                expect("!=");
            else
                pos_++;
            loc_t b = operand();
            return equal == (a.off == b.off);
        }
        size_t start = pos_;
        std::string w = word();
        if (s_is_role(w) && at(".")) {
            // kN.signed: the kid is a signed bit-field; kN.icnst:B=V: bit B
            // of the kid's integer constant; kN.icnst=V: its low byte.
            pos_++;
            std::string field = word();
            attrib_t *f = frame(w);
            if (field == "icnst" && at("=")) {
                // kN.icnst=V: the low byte of the kid's integer constant.
                pos_++;
                long v = number();
                return f == nullptr || static_cast<long>(static_cast<uint32_t>(f->icnst) & 0xFF) == v;
            }
            if (field == "icnst") {
                expect(":");
                long bit = number();
                if (bit < 0 || bit > 31)
                    fail(w + ".icnst:BIT=V expected");
                expect("=");
                long v = number();
                return f == nullptr || static_cast<long>((static_cast<uint32_t>(f->icnst) >> bit) & 1) == v;
            }
            if (field != "signed")
                fail("kN.signed expected, or kN.icnst:B=V or kN.icnst=V");
            return f != nullptr && (f->bitf_flags & 1) != 0;
        }
        if (s_is_role(w) && w[0] == 'k' && (at(":") || at("=reloc") || at("=int"))) {
            // kN:B=V (bit B of the kid's general constant), kN=reloc,
            // kN=int (its kind).
            attrib_t *f = frame(w);
            if (at(":")) {
                pos_++;
                long bit = number();
                if (bit < 0 || bit > 31)
                    fail(w + ":BIT=V expected");
                expect("=");
                long v = number();
                return f == nullptr || static_cast<long>((static_cast<uint32_t>(f->gcnst.value.ival) >> bit) & 1) == v;
            }
            expect("=");
            bool reloc = word() == "reloc";
            return f == nullptr || (f->gcnst.type == RELOC_CONST) == reloc;
        }
        if (s_is_role(w)) {
            // x=y, x!=y: the same location (symbol and offset); x~y: the
            // same symbol, whatever the offsets.
            pos_ = start;
            loc_t a = operand();
            if (at("!=")) {
                // kN!=float: the kid's general constant is no float.
                size_t save = pos_;
                pos_ += 2;
                if (word() == "float") {
                    attrib_t *f = frame(w);
                    return f == nullptr || f->gcnst.type != FLOAT_CONST;
                }
                pos_ = save;
            }
            bool negate = at("!=");
            bool symbol_only = !negate && at("~");
            if (negate)
                pos_ += 2;
            else if (symbol_only)
                pos_++;
            else
                expect("=");
            loc_t b = operand();
            bool same = symbol_only ? a.sym == b.sym : s_same(a, b);
            return same != negate;
        }
        if (w == "step") {
            // step=V: the node's increment step; step.K=V: its byte K.
            uint32_t v = step();
            if (at(".")) {
                pos_++;
                v = (v >> (8 * number())) & 0xFF;
            }
            expect("=");
            return static_cast<long>(v) == number();
        }
        if (w == "cop") {
            bool negate = at("!=");
            if (negate)
                pos_ += 2;
            else
                expect("=");
            std::string name = word();
            if (s_cop(name) < 0)
                fail("operator B_ADD, B_AND, B_OR or B_XOR expected, not '" + name + "'");
            return c_ == nullptr || (op_->data.expr.cop == s_cop(name)) != negate;
        }
        if (w == "pow2")
            return s_log2(one_bit()) >= 0;
        if (w == "c" && at(":")) {
            pos_++;
            int bit = at_number() ? static_cast<int>(number()) : (word() == "k" ? k_ : -1);
            if (bit < 0 || bit > 31)
                fail("c:BIT=V expected");
            expect("=");
            long v = number();
            return static_cast<long>((static_cast<uint32_t>(cnst_.value.ival) >> bit) & 1) == v;
        }
        if (w == "c" && at(".")) {
            // c.K=V: byte K of the constant.
            pos_++;
            long k = number();
            if (k < 0 || k > 3)
                fail("c.K=V expected");
            expect("=");
            long v = number();
            return static_cast<long>((static_cast<uint32_t>(cnst_.value.ival) >> (8 * k)) & 0xFF) == v;
        }
        if (w == "m" || w == "c") {
            int64_t v = w == "m" ? member_offset() : static_cast<uint32_t>(cnst_.value.ival);
            if (at("<=")) {
                pos_ += 2;
                return v <= number();
            }
            if (at(">=")) {
                pos_ += 2;
                return v >= number();
            }
            if (at("<")) {
                pos_++;
                return v < number();
            }
            expect("=");
            return v == number();
        }
        if (w == "g") {
            expect("!=");
            if (word() != "float")
                fail("g!=float expected");
            return s_ == nullptr || s_->gcnst.type != FLOAT_CONST;
        }
        fail("condition expected, not '" + w + "'");
    }
    void block(bool run)
    {
        expect("{");
        items(run);
        expect("}");
    }
    void items(bool run)
    {
        for (;;) {
            space();
            char ch = text_[pos_];
            if (ch == '\0' || ch == '}' || at("=>"))
                return;
            if (ch == ';') {
                pos_++;
                continue;
            }
            item(run);
            space();
            ch = text_[pos_];
            if (ch != ';' && ch != '\0' && ch != '}' && !at("=>") && text_[pos_ - 1] != '}')
                fail(std::string("';' expected at '") + (text_ + pos_) + "'");
        }
    }
    void item(bool run)
    {
        std::string w = word();
        if (w.empty())
            fail(std::string("item expected at '") + (text_ + pos_) + "'");
        if (w.size() == 2 && w[0] == 'k' && w[1] >= '0' && w[1] <= '2') {
            if (run && c_ != nullptr) {
                int i = w[1] - '0';
                if (i >= kid_count_)
                    fail("the rule has no kid " + w);
                c_->out.node(c_->kid[i].ilist);
            }
            return;
        }
        if (w == "if") {
            bool holds = condition();
            block(run && holds);
            if (at("else")) {
                pos_ += 4;
                block(run && !holds);
            }
            return;
        }
        if (w == "for") {
            space();
            if (word() != "k")
                fail("for k<COUNT expected");
            expect("<");
            int32_t n = count();
            size_t body = pos_;
            int32_t saved = k_;
            if (!run || n <= 0) {
                block(false);
            } else {
                for (int32_t k = 0; k < n; k++) {
                    pos_ = body;
                    k_ = k;
                    block(true);
                }
            }
            k_ = saved;
            return;
        }
        if (w == "assert") {
            size_t b = pos_;
            bool holds = condition();
            if (run && c_ != nullptr && !holds)
                _assert(std::string(text_ + b, pos_ - b).c_str(), __FILE__, __LINE__);
            return;
        }
        instruction(run && c_ != nullptr, w);
    }
    void results(bool run)
    {
        for (;;) {
            result(run && c_ != nullptr);
            if (!at(","))
                return;
            pos_++;
        }
    }
    void result(bool run)
    {
        attrib_t *own = c_ != nullptr ? &c_->self : nullptr;
        if (at("-")) {
            pos_++;
            return;
        }
        if (at("[")) {
            loc_t l = operand();
            if (run)
                own->offset = l.off;
            return;
        }
        std::string w = word();
        if (w == "field") {
            // A bit-field's location, bit offset, width and flags.
            attrib_t *f = frame(word());
            if (run) {
                own->sym = f->sym;
                own->offset = f->offset;
                own->bit_offset = f->bit_offset;
                own->bit_width = f->bit_width;
                own->bitf_flags = f->bitf_flags;
            }
        } else if (w == "g") {
            if (run)
                own->gcnst = s_->gcnst;
        } else if (w == "gcnst" || w == "icnst" || w == "size") {
            int32_t v = 0;
            std::string from = at_number() ? "" : word();
            if (from.empty()) {
                v = static_cast<int32_t>(number());
            } else if (w == "size" && (from == "n" || from == "a" || from == "node")) {
                v = from == "n"   ? (s_ != nullptr ? s_->size : 0)
                    : from == "a" ? a_
                                  : (c_ != nullptr ? c_->p->access_size : 0);
            } else if (s_is_role(from)) {
                attrib_t *f = frame(from);
                if (run && w == "gcnst")
                    own->gcnst = f->gcnst;
                if (f != nullptr)
                    v = w == "icnst" ? f->icnst : f->size;
                if (w == "gcnst")
                    return;
            } else {
                fail("bad result '" + w + " " + from + "'");
            }
            if (run && w == "icnst")
                own->icnst = v;
            else if (run && w == "size")
                own->size = v;
        } else if (s_is_role(w) || s_is_register(w)) {
            attrib_t *f = frame(w);
            int32_t plus = terms();
            if (run) {
                own->sym = f != nullptr ? f->sym : s_register(w);
                own->offset = (f != nullptr ? f->offset : 0) + plus;
            }
        } else {
            fail("bad result '" + w + "'");
        }
    }
};

// The number of the rule's kids (its nonterminal leaves).
int s_kid_count(const brg_ctx_t &c)
{
    int n = 0;
    if (c.rule > 0)
        for (const int16_t *nt = brg::_nts[c.rule]; *nt != 0; nt++)
            n++;
    return n;
}

void s_run(brg_ctx_t &c, attrib_t *d, attrib_t *s, const pcodell_t *op, const pcodell_t *cnst, const char *code)
{
    Runner r(&c, d, s, op, cnst, code);
    r.kid_count_ = s_kid_count(c);
    try {
        r.run();
    } catch (const seq_fault &f) {
        std::string what = std::string("rule code \"") + code + "\": " + f.what;
        _assert(what.c_str(), __FILE__, __LINE__);
    }
}

} // namespace

unsigned char seq_slot(long offset)
{
    long r = offset % kSlotWindow;
    if (r < 0)
        r += kSlotWindow;
    return static_cast<unsigned char>(r);
}

const pcodell_t *seq_constant_node(const pcodell_t *p)
{
    auto is_const = [](const pcodell_t *n) { return n != nullptr && n->opcode >= I_CNST8 && n->opcode <= I_CNSTF; };
    if (is_const(p) || p == nullptr)
        return p;
    if (is_const(p->right))
        return p->right;
    if (is_const(p->left))
        return p->left;
    return p;
}

const pcodell_t *seq_operator_node(const pcodell_t *p)
{
    if (p != nullptr && p->left != nullptr && pcodell_op_from_bytes(p->opcode) > 0)
        return p->left;
    if (p != nullptr && (p->opcode == I_TST8 || p->opcode == I_TST16) && p->left != nullptr &&
        p->left->opcode >= I_cop8 && p->left->opcode <= I_cop32)
        return p->left;
    return p;
}

void seq(brg_ctx_t &c, const char *code)
{
    const pcodell_t *op = seq_operator_node(c.p);
    s_run(c, &c.self, &c.kid[0], op, seq_constant_node(op), code);
}

void mov(brg_ctx_t &c, const char *code)
{
    s_run(c, &c.kid[0], &c.kid[1], c.p, c.p->right, code);
}

std::string seq_check(const char *code)
{
    Runner r(nullptr, nullptr, nullptr, nullptr, nullptr, code);
    r.kid_count_ = 3;
    try {
        r.run();
    } catch (const seq_fault &f) {
        return f.what;
    }
    return "";
}
