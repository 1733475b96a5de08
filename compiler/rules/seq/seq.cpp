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
};

symbol_t *s_register(const std::string &name)
{
#define SEQ_REGISTER(r)                                                                            \
    if (name == #r)                                                                                \
        return r##sym;
    REGSYM_REGISTERS(SEQ_REGISTER)
#undef SEQ_REGISTER
    return nullptr;
}

bool s_is_register(const std::string &name)
{
#define SEQ_REGISTER_NAME(r)                                                                       \
    if (name == #r)                                                                                \
        return true;
    REGSYM_REGISTERS(SEQ_REGISTER_NAME)
#undef SEQ_REGISTER_NAME
    return false;
}

// The node's constant as a general constant: an integer at the node's
// width, or a float by its pattern.
gcnst_t s_node_constant(const pcodell_t *p)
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

// The member offset of the first I_MEMBERRAM16 node on the left spine.
int32_t s_member_offset(const pcodell_t *p)
{
    for (; p != nullptr; p = p->left)
        if (p->opcode == I_MEMBERRAM16)
            return p->data.expr.member.offset;
    return 0;
}

class Runner {
public:
    Runner(brg_ctx_t *c, attrib_t *d, attrib_t *s, const pcodell_t *cnst, const char *text)
        : c_(c), d_(d), s_(s), text_(text)
    {
        if (c_ != nullptr) {
            cnst_ = s_node_constant(cnst);
            have_cnst_ = cnst != nullptr && cnst->opcode >= I_CNST8 && cnst->opcode <= I_CNSTF;
            m_ = s_member_offset(c_->p);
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
    const char *text_;
    size_t pos_ = 0;
    gcnst_t cnst_{};
    bool have_cnst_ = false;
    int32_t m_ = 0, a_ = 0;
    int32_t k_ = 0; // the loop index
    bool kids_named_ = false;

    [[noreturn]] void fail(const std::string &what) { throw seq_fault{what}; }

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
    int32_t literal()
    {
        if (at_number())
            return static_cast<int32_t>(number());
        std::string w = word();
        if (w == "m")
            return m_ + terms();
        if (w == "c" && at(".")) {
            pos_++;
            int k = static_cast<int>(number());
            return static_cast<int32_t>((static_cast<uint32_t>(cnst_.value.ival) >> (8 * k)) & 0xFF);
        }
        fail("literal expected, not '" + w + "'");
    }
    const gcnst_t *constant(const std::string &which)
    {
        if (which == "c")
            return &cnst_;
        if (which == "g")
            return s_ != nullptr ? &s_->gcnst : nullptr;
        fail("constant g or c expected, not '" + which + "'");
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
    // Byte k of a constant into W.
    void load_w(bool run, const gcnst_t *g, int k)
    {
        if (!run)
            return;
        gcnst_t v = *g;
        if (v.type == FLOAT_CONST) {
            v.type = INT_CONST;
            v.value.ival = static_cast<int32_t>(v.value.bits);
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
        } else if (base == "MOVF") {
            loc_t l = operand();
            dest_op(run, INST_MOVF, l, dest());
        } else if (base == "RLCF") {
            loc_t l = operand();
            dest_op(run, INST_RLCF, l, dest());
        } else if (base == "BANKSEL") {
            loc_t l = operand();
            need_symbol(l, "BANKSEL");
            if (run)
                ozxBanksel(c_->out, l.sym, l.off);
        } else if (base == "MOVLW" || base == "ANDLW") {
            int32_t v = literal();
            if (run)
                c_->out.inst(base == "MOVLW" ? izx_MOVLW(v) : izx_ANDLW(v));
        } else if (base == "LADDRL" || base == "LADDRH" || base == "LADDRU") {
            loc_t l = operand();
            need_symbol(l, base.c_str());
            if (run)
                c_->out.inst(base == "LADDRL" ? izx_LADDRL(l.sym, l.off)
                             : base == "LADDRH" ? izx_LADDRH(l.sym, l.off)
                                                : izx_LADDRU(l.sym, l.off));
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
        } else if (base == "BTFBC") {
            loc_t l = operand();
            expect(",");
            int bit = static_cast<int>(number());
            expect(",");
            int32_t n = static_cast<int32_t>(number());
            if (run)
                c_->out.node(l.slot ? objBTFBCLiteral_idx(seq_slot(l.off), bit, n, line, file)
                                    : objBTFBCLiteral(l.sym, l.off, izx_access(l.sym), bit, n, line, file));
        } else if (base == "BZ" && at_number()) {
            int32_t n = static_cast<int32_t>(number());
            if (run)
                c_->out.node(objBZLiteral(n, line, file));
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
        std::string w = word();
        if (w == "m" || w == "c") {
            int64_t v = w == "m" ? m_ : static_cast<uint32_t>(cnst_.value.ival);
            if (at("<=")) {
                pos_ += 2;
                return v <= number();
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
        if (w == "g") {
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
            if (run) {
                own->sym = f != nullptr ? f->sym : s_register(w);
                own->offset = f != nullptr ? f->offset : 0;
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

void s_run(brg_ctx_t &c, attrib_t *d, attrib_t *s, const pcodell_t *cnst, const char *code)
{
    Runner r(&c, d, s, cnst, code);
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

void seq(brg_ctx_t &c, const char *code)
{
    s_run(c, &c.self, &c.kid[0], c.p, code);
}

void mov(brg_ctx_t &c, const char *code)
{
    s_run(c, &c.kid[0], &c.kid[1], c.p->right, code);
}

std::string seq_check(const char *code)
{
    Runner r(nullptr, nullptr, nullptr, nullptr, code);
    r.kid_count_ = 3;
    try {
        r.run();
    } catch (const seq_fault &f) {
        return f.what;
    }
    return "";
}
