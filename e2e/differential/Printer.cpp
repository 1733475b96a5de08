// C89 text of the program tree.
#include "Printer.h"

#include <cstdio>
#include <sstream>

namespace diff {

namespace {

// C's precedence levels, tighter binding higher.
enum Level {
    // Only the order of these values matters: expr() compares the level text() reports with the
    // least one the context accepts, and a left-associative operator asks for level + 1 on its
    // right. A new level has to go in at its place in the order.
    L_COMMA = 1, L_ASSIGN, L_COND, L_LOR, L_LAND, L_BOR, L_BXOR, L_BAND, L_EQ, L_REL, L_SHIFT,
    L_ADD, L_MUL, L_UNARY, L_POSTFIX, L_PRIMARY
};

// Gives 0 for anything that is not a plain binary operator. As 0 is below L_COMMA, expr() would
// put parentheses around such a node in every context.
int binaryLevel(Op op)
{
    switch (op) {
    case Op::Mul: case Op::Div: case Op::Mod: return L_MUL;
    case Op::Add: case Op::Sub: return L_ADD;
    case Op::Shl: case Op::Shr: return L_SHIFT;
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: return L_REL;
    case Op::Eq: case Op::Ne: return L_EQ;
    case Op::And: return L_BAND;
    case Op::Xor: return L_BXOR;
    case Op::Or: return L_BOR;
    case Op::LogAnd: return L_LAND;
    case Op::LogOr: return L_LOR;
    default: return 0;
    }
}

// Pointers and arrays recurse to their target with the same spell, so the choice of spelling
// reaches the scalar at the bottom. The result has no place for a name; declare() builds
// declarations.
std::string typeName(const Program &p, const Type *t, int spell)
{
    switch (t->kind) {
    case Type::Kind::Void: return "void";
    case Type::Kind::Scalar: {
        const auto &names = scalarSpellings(t->scalar);
        // The modulo makes any spell usable for any scalar: 5 on the four spellings of S16 picks
        // entry 1, "short". The lists must not be empty.
        return names[static_cast<size_t>(spell) % names.size()];
    }
    case Type::Kind::Record: {
        const Record &r = p.records.at(t->record);
        return std::string(r.isUnion ? "union " : "struct ") + r.tag;
    }
    case Type::Kind::Pointer: return typeName(p, t->target, spell) + " *";
    case Type::Kind::Array: return typeName(p, t->target, spell) + "[]";
    }
    return "?";
}

// The interrupt and timer registers by their access-bank offsets (each
// register sits at 0xF00 and its offset): the programs name no register
// symbols, so that they link with any register module.
const char *const INTCON = "0xF2", *const INTCON2 = "0xF1", *const RCON = "0xD0", *const T0CON = "0xD5",
                  *const TMR0L = "0xD6", *const T1CON = "0xCD", *const TMR1L = "0xCE", *const TMR1H = "0xCF",
                  *const PIR1 = "0x9E", *const PIE1 = "0x9D";

// Keeps the low eight bits only, so a caller can pass a whole 16-bit count to get its low byte:
// 0x1234 gives "0x34".
std::string hexByte(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
    return buf;
}

// Timer1 set to the interrupt's count: the high byte first, which with
// RD16 clear is the counter's own.
void setTimer1(std::ostringstream &out, const std::string &pad, const Interrupt &irq)
{
    // A start of 0xFF38 puts 0xFF into TMR1H and then 0x38 into TMR1L, each by way of W. The last
    // operand 0 selects the access bank, so the code does not depend on the bank selected at that
    // point.
    out << pad << "movlw " << hexByte(irq.start >> 8) << "\n" << pad << "movwf " << TMR1H << ", 0\n"
        << pad << "movlw " << hexByte(irq.start) << "\n" << pad << "movwf " << TMR1L << ", 0\n";
}

// Builds expressions as strings from the leaves up and streams declarations and statements to the
// caller's output. It keeps only a reference to the program, which must outlive it, and no state
// between calls.
class Printer {
public:
    explicit Printer(const Program &p) : cP(p) {}

    // min is the loosest level the context takes without parentheses. A sum (L_ADD) as an operand
    // of a product (L_MUL) becomes "(a + b) * c"; with the default min nothing is wrapped.
    std::string expr(const Expr &e, int min = L_COMMA)
    {
        int level = L_PRIMARY;
        std::string s = text(e, level);
        return level < min ? "(" + s + ")" : s;
    }

    void program(std::ostringstream &out);

private:
    // Joins a prefix operator and its operand, keeping "- -1" and "& &x"
    // apart.
    static std::string prefix(const std::string &op, const std::string &operand)
    {
        // Compares the last character of the operator with the first of the operand, so "++"
        // before "+x" is split as well. "sizeof " already ends in a space and needs no second one.
        if (!operand.empty() && !op.empty() && operand[0] == op.back())
            return op + " " + operand;
        return op + operand;
    }

    std::string text(const Expr &e, int &level);
    void init(std::ostringstream &out, const Init &i);
    void stmts(std::ostringstream &out, const std::vector<StmtP> &list, int depth);
    void stmt(std::ostringstream &out, const Stmt &s, int depth);
    void localDecl(std::ostringstream &out, int var, int depth);
    void interruptPragma(std::ostringstream &out, const Interrupt &irq);
    void interruptStart(std::ostringstream &out, const Interrupt &irq);
    void interruptVector(std::ostringstream &out, const Interrupt &irq);
    void timersOn(std::ostringstream &out);

    const Program &cP;
};

// Writes one node and reports that node's own level through the parameter; the operands go back
// through expr() with the level their position requires. Each path has to set level, or the caller
// would take the text for a primary and leave out parentheses.
std::string Printer::text(const Expr &e, int &level)
{
    switch (e.op) {
    case Op::Const:
    case Op::FConst:
        level = L_PRIMARY;
        return e.text;
    case Op::Var:
        level = L_PRIMARY;
        return cP.vars.at(e.var).name;
    case Op::Index:
        level = L_POSTFIX;
        // The object must bind as tightly as a postfix expression, giving "(*p)[i]" for an indexed
        // dereference. The index stands between brackets and needs no parentheses, even for a
        // comma expression.
        return expr(*e.kids[0], L_POSTFIX) + "[" + expr(*e.kids[1]) + "]";
    case Op::Member:
    case Op::Arrow: {
        level = L_POSTFIX;
        const Type *t = nullptr;
        // The record is named by the object's type, which the generator
        // stores in the node.
        t = e.type;
        // For Arrow as well, the node's type is the record itself and not the pointer to it, since
        // its record index is used directly.
        const Record &r = cP.records.at(t->record);
        return expr(*e.kids[0], L_POSTFIX) + (e.op == Op::Member ? "." : "->") + r.members.at(e.member).name;
    }
    case Op::PostInc:
    case Op::PostDec:
        level = L_POSTFIX;
        return expr(*e.kids[0], L_POSTFIX) + opText(e.op);
    case Op::Call: {
        level = L_POSTFIX;
        std::string s = cP.funcs.at(e.func).name + "(";
        // An argument is asked for at L_ASSIGN because a bare comma would separate arguments: f
        // with one comma expression prints as "f((a, b))".
        for (size_t i = 0; i < e.kids.size(); ++i)
            s += (i ? ", " : "") + expr(*e.kids[i], L_ASSIGN);
        return s + ")";
    }
    case Op::Deref:
    case Op::Addr:
    case Op::Neg:
    case Op::Plus:
    case Op::BitNot:
    case Op::LogNot:
    case Op::PreInc:
    case Op::PreDec:
        level = L_UNARY;
        // Unary operators nest without parentheses, as in "-~x", while a binary operand gets them,
        // as in "-(a + b)".
        return prefix(opText(e.op), expr(*e.kids[0], L_UNARY));
    case Op::Cast:
        level = L_UNARY;
        return "(" + typeName(cP, e.type, e.spell) + ")" + expr(*e.kids[0], L_UNARY);
    case Op::SizeofType:
        level = L_UNARY;
        return "sizeof(" + typeName(cP, e.type, e.spell) + ")";
    case Op::SizeofExpr:
        // sizeof (T)x would read as sizeof (T) followed by x.
        level = L_UNARY;
        // A cast reports L_UNARY, so asking for L_POSTFIX forces the parentheses: "sizeof
        // ((int)x)", but "sizeof -x".
        return prefix("sizeof ", expr(*e.kids[0], e.kids[0]->op == Op::Cast ? L_POSTFIX : L_UNARY));
    case Op::Cond:
        level = L_COND;
        // A conditional in the first operand needs parentheses, one in the last does not, because
        // ?: groups from the right. The middle operand is enclosed by the two signs and can be any
        // expression.
        return expr(*e.kids[0], L_LOR) + " ? " + expr(*e.kids[1]) + " : " + expr(*e.kids[2], L_COND);
    case Op::Comma:
        level = L_COMMA;
        return expr(*e.kids[0], L_COMMA) + ", " + expr(*e.kids[1], L_ASSIGN);
    default:
        break;
    }
    // Assignment groups from the right, so "a = b = c" needs no parentheses, while an assignment
    // on the left side gets them.
    if (e.op == Op::Assign || isCompound(e.op)) {
        level = L_ASSIGN;
        return expr(*e.kids[0], L_UNARY) + " " + opText(e.op) + " " + expr(*e.kids[1], L_ASSIGN);
    }
    // Binary operators group from the left. With level + 1 on the right, a - (b - c) keeps its
    // parentheses, while (a - b) - c prints as "a - b - c".
    level = binaryLevel(e.op);
    return expr(*e.kids[0], level) + " " + opText(e.op) + " " + expr(*e.kids[1], level + 1);
}

// Recurses through nested lists, giving for example "{{1, 2}, {3, 4}}". An unbraced Init must hold
// a value, as it is dereferenced unchecked; L_ASSIGN keeps a comma expression from reading as two
// initializers.
void Printer::init(std::ostringstream &out, const Init &i)
{
    if (!i.braced) {
        out << expr(*i.value, L_ASSIGN);
        return;
    }
    out << "{";
    for (size_t k = 0; k < i.items.size(); ++k) {
        out << (k ? ", " : "");
        init(out, i.items[k]);
    }
    out << "}";
}

void Printer::localDecl(std::ostringstream &out, int index, int depth)
{
    const Var &v = cP.vars.at(index);
    out << std::string(4 * depth, ' ');
    if (v.storage == Storage::StaticLocal)
        out << "static ";
    if (v.isVolatile)
        out << "volatile ";
    // Standing before the type, const applies to what a pointer points at: "const int *p" can
    // still be assigned a new address.
    if (v.constTarget)
        out << "const ";
    out << declare(cP, v.type, v.spell, v.name);
    if (v.hasInit) {
        out << " = ";
        init(out, v.init);
    }
    out << ";\n";
}

// The pragma that makes the function an interrupt function. In the
// extended build it keeps the math routines' working data, which the
// compiler does not know of: the build calls them for more than
// multiplication and division (a 24-bit negation multiplies by -1), and
// an interrupt may come while main is inside one.
void Printer::interruptPragma(std::ostringstream &out, const Interrupt &irq)
{
    const std::string pragma = std::string("#pragma ") + (irq.low ? "interruptlow " : "interrupt ") +
                               cP.funcs.at(irq.func).name;
    out << "#ifdef __EXTENDEDZX__\n" << pragma << " save=section(\"math_work\")\n#else\n" << pragma << "\n#endif\n";
}

// The interrupt function's first statements: its flag cleared (Timer1
// set again), its run counted, and its interrupt turned off after the
// last run it may take.
void Printer::interruptStart(std::ostringstream &out, const Interrupt &irq)
{
    // Timer0 is not loaded again here: after an overflow it counts on from 0, so its start value
    // shortens only the first period. Timer1 gets its start value in each run.
    out << "    _asm\n";
    if (irq.timer1) {
        out << "    bcf " << PIR1 << ", 0, 0\n";
        setTimer1(out, "    ", irq);
    } else {
        out << "    bcf " << INTCON << ", 2, 0\n";
    }
    out << "    _endasm\n"
        << "    if (++" << cP.vars.at(irq.runs).name << " == " << irq.limit << ") {\n"
        << "        _asm\n"
        << "        bcf " << (irq.timer1 ? PIE1 : INTCON) << ", " << (irq.timer1 ? 0 : 5) << ", 0\n"
        << "        _endasm\n"
        << "    }\n";
}

// The vector: a GOTO to the function at 0x08 or 0x18.
void Printer::interruptVector(std::ostringstream &out, const Interrupt &irq)
{
    const std::string name = cP.funcs.at(irq.func).name;
    out << "\n#pragma code " << name << "_vector=" << (irq.low ? "0x18" : "0x08") << "\n"
        << "void " << name << "_vector(void)\n{\n    _asm\n    goto " << name << "\n    _endasm\n}\n#pragma code\n";
}

// main's first statements: the timers and their interrupts on. Timer0 is
// 8-bit with its prescaler; a low-priority interrupt turns priorities on.
void Printer::timersOn(std::ostringstream &out)
{
    // Found before anything is written, because both the RCON line and the final INTCON value
    // depend on it.
    bool priorities = false;
    for (const Interrupt &irq : cP.interrupts)
        priorities = priorities || irq.low;
    out << "    _asm\n";
    if (priorities)
        out << "    bsf " << RCON << ", 7, 0\n";
    for (const Interrupt &irq : cP.interrupts) {
        if (irq.timer1) {
            // The count is loaded before T1CON starts the timer with its bit 0. The prescale goes
            // into bits 4 and 5, so 3 gives 0x31; it must stay within 0 to 3, or it would reach
            // other control bits and could set RD16, which setTimer1() needs clear.
            setTimer1(out, "    ", irq);
            out << "    movlw " << hexByte(0x01 | irq.prescale << 4) << "\n    movwf " << T1CON << ", 0\n"
                << "    bsf " << PIE1 << ", 0, 0\n";
            continue;
        }
        // Timer0's priority bit is set after reset, so only the low-priority case has to change
        // it.
        if (irq.low)
            out << "    bcf " << INTCON2 << ", 2, 0\n";
        // 0xC0 turns the timer on in 8-bit mode and the prescale fills the low three bits: 2 gives
        // 0xC2. Only the low byte of start is used.
        out << "    movlw " << hexByte(0xC0 | irq.prescale) << "\n    movwf " << T0CON << ", 0\n"
            << "    movlw " << hexByte(irq.start) << "\n    movwf " << TMR0L << ", 0\n";
    }
    // Comes last, so that the timers are set up before interrupts are let in. 0xA0 sets the global
    // enable and Timer0's enable; 0xE0 adds bit 6, which enables low-priority interrupts once
    // priorities are on. Writing the whole register also clears Timer0's flag.
    out << "    movlw " << (priorities ? "0xE0" : "0xA0") << "\n    movwf " << INTCON << ", 0\n    _endasm\n";
}

void Printer::stmts(std::ostringstream &out, const std::vector<StmtP> &list, int depth)
{
    for (const StmtP &s : list)
        stmt(out, *s, depth);
}

// Which of a, b and c must be present depends on the kind: If and Switch take their expression
// from a, While and Do from b, and For needs all three. Bodies are braced even for one statement,
// so an else cannot attach to an inner if.
void Printer::stmt(std::ostringstream &out, const Stmt &s, int depth)
{
    const std::string pad(4 * depth, ' ');
    switch (s.kind) {
    case Stmt::Kind::Expr:
        out << pad << expr(*s.a) << ";\n";
        break;
    case Stmt::Kind::If:
        out << pad << "if (" << expr(*s.a) << ") {\n";
        stmts(out, s.body, depth + 1);
        if (!s.orelse.empty()) {
            out << pad << "} else {\n";
            stmts(out, s.orelse, depth + 1);
        }
        out << pad << "}\n";
        break;
    case Stmt::Kind::Switch:
        out << pad << "switch (" << expr(*s.a) << ") {\n";
        for (const Case &k : s.cases) {
            // A case label must be a constant expression, which C's grammar limits to the
            // conditional level. No break is added: control falls into the next case unless the
            // body itself leaves.
            for (const ExprP &l : k.labels)
                out << pad << "case " << expr(*l, L_COND) << ":\n";
            if (k.isDefault)
                out << pad << "default:\n";
            stmts(out, k.body, depth + 1);
            // A label needs a statement after it.
            if (k.body.empty() && &k == &s.cases.back())
                out << pad << "    ;\n";
        }
        out << pad << "}\n";
        break;
    case Stmt::Kind::For:
        out << pad << "for (" << expr(*s.a) << "; " << expr(*s.b) << "; " << expr(*s.c) << ") {\n";
        stmts(out, s.body, depth + 1);
        out << pad << "}\n";
        break;
    case Stmt::Kind::While:
        out << pad << "while (" << expr(*s.b) << ") {\n";
        stmts(out, s.body, depth + 1);
        out << pad << "}\n";
        break;
    case Stmt::Kind::Do:
        out << pad << "do {\n";
        stmts(out, s.body, depth + 1);
        out << pad << "} while (" << expr(*s.b) << ");\n";
        break;
    case Stmt::Kind::Break:
        out << pad << "break;\n";
        break;
    case Stmt::Kind::Continue:
        out << pad << "continue;\n";
        break;
    case Stmt::Kind::Return:
        // A null expression means a plain "return;".
        out << pad << "return" << (s.a ? " " + expr(*s.a) : std::string()) << ";\n";
        break;
    case Stmt::Kind::Block:
        out << pad << "{\n";
        // C89 wants a block's declarations before its first statement.
        for (int v : s.locals)
            localDecl(out, v, depth + 1);
        stmts(out, s.body, depth + 1);
        out << pad << "}\n";
        break;
    }
}

// Writes records, then globals, then functions, each in index order and without prototypes. A
// record held by value in another must therefore come earlier in the list, and a callee before its
// caller.
void Printer::program(std::ostringstream &out)
{
    out << "/* Differential test program: seed " << cP.seed << ", index " << cP.index << ". */\n"
        << "#ifdef __EXTENDEDZX__\n#pragma config XINST = ON\n#endif\n\n";
    for (const Record &r : cP.records) {
        out << (r.isUnion ? "union " : "struct ") << r.tag << " {\n";
        for (const Member &m : r.members) {
            out << "    ";
            if (m.bitWidth)
                out << m.declared << " " << m.name << " : " << m.bitWidth;
            else
                out << declare(cP, m.type, m.spell, m.name);
            out << ";\n";
        }
        out << "};\n";
    }
    // Globals, each data section within SECTION_BYTES.
    unsigned used[2] = {0, 0};
    // Index 0 is for globals without an initializer, index 1 for those with one. The section
    // number also goes into the name, and 0 means that none is open yet.
    int section[2] = {0, 0};
    const char *const pragma[2] = {"udata", "idata"};
    for (const Var &v : cP.vars) {
        if (v.storage != Storage::Global && v.storage != Storage::StaticGlobal)
            continue;
        const int k = v.hasInit ? 1 : 0;
        const unsigned size = cP.sizeOf(v.type);
        // With 180 bytes used, a 20-byte variable would make 200, over 192, so it opens the next
        // section. Earlier sections are not filled up later, and a variable larger than the limit
        // gets a section to itself.
        if (section[k] == 0 || used[k] + size > SECTION_BYTES) {
            section[k]++;
            used[k] = 0;
            out << "#pragma " << pragma[k] << " " << (k ? "di" : "du") << section[k] << "\n";
        }
        used[k] += size;
        if (v.storage == Storage::StaticGlobal)
            out << "static ";
        if (v.isVolatile)
            out << "volatile ";
        out << declare(cP, v.type, v.spell, v.name);
        if (v.hasInit) {
            out << " = ";
            init(out, v.init);
        }
        out << ";\n";
    }
    // Back to the default sections, so that static locals in the functions do not add to the last
    // global section.
    out << "#pragma udata\n#pragma idata\n";
    for (size_t fi = 0; fi < cP.funcs.size(); ++fi) {
        const Func &f = cP.funcs[fi];
        const Interrupt *irq = nullptr;
        for (const Interrupt &i : cP.interrupts)
            if (i.func == static_cast<int>(fi))
                irq = &i;
        // Main is recognized by position alone, so a function added after it would get the timer
        // setup instead.
        const bool isMain = fi + 1 == cP.funcs.size();
        out << "\n";
        if (f.tmpdata)
            out << "#pragma tmpdata " << f.name << "_tmp\n";
        if (irq)
            interruptPragma(out, *irq);
        out << declare(cP, f.ret, 0, f.name) << "(";
        if (f.params.empty())
            out << "void";
        for (size_t i = 0; i < f.params.size(); ++i) {
            const Var &v = cP.vars.at(f.params[i]);
            out << (i ? ", " : "") << declare(cP, v.type, v.spell, v.name);
        }
        out << ")\n{\n";
        for (int v : f.locals)
            localDecl(out, v, 1);
        // The start code follows the local declarations, as C89 requires, and precedes the
        // generated body.
        if (irq)
            interruptStart(out, *irq);
        if (isMain && !cP.interrupts.empty())
            timersOn(out);
        stmts(out, f.body, 1);
        out << "}\n";
        if (f.tmpdata)
            out << "#pragma tmpdata\n";
        // Written after the function, so that the goto names something already declared.
        if (irq)
            interruptVector(out, *irq);
    }
}

} // namespace

// Array bounds are added to the name from the outside in: for two arrays of three longs, "m"
// becomes "m[2]", then "m[2][3]", and the scalar finally gives "long m[2][3]". An array of
// pointers ends in the pointer branch, as "int *a[4]".
std::string declare(const Program &p, const Type *t, int spell, const std::string &name)
{
    if (t->kind == Type::Kind::Array)
        return declare(p, t->target, spell, name + "[" + std::to_string(t->count) + "]");
    if (t->kind == Type::Kind::Pointer)
        return typeName(p, t->target, spell) + " *" + name;
    return typeName(p, t, spell) + " " + name;
}

// The program is needed to look up the names of variables, functions, members and records, which
// the nodes hold as indices.
std::string printExpr(const Program &p, const Expr &e)
{
    return Printer(p).expr(e);
}

std::string printProgram(const Program &p)
{
    std::ostringstream out;
    Printer(p).program(out);
    return out.str();
}

} // namespace diff
