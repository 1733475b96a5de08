// Types, layouts and copies of the program tree.
#include "Program.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>
#include <tuple>

namespace diff {

// The default covers the 32-bit integers and float.
unsigned scalarSize(Scalar s)
{
    switch (s) {
    case Scalar::S8: case Scalar::U8: return 1;
    case Scalar::S16: case Scalar::U16: return 2;
    case Scalar::S24: case Scalar::U24: return 3;
    default: return 4;
    }
}

// Float counts as signed, so a caller that means integers has to ask isFloat() too.
bool isSigned(Scalar s)
{
    return s == Scalar::S8 || s == Scalar::S16 || s == Scalar::S24 || s == Scalar::S32 || s == Scalar::F32;
}

bool isFloat(Scalar s) { return s == Scalar::F32; }

// Unsigned types and float come back unchanged, so it can be applied to any scalar.
Scalar unsignedOf(Scalar s)
{
    switch (s) {
    case Scalar::S8: return Scalar::U8;
    case Scalar::S16: return Scalar::U16;
    case Scalar::S24: return Scalar::U24;
    case Scalar::S32: return Scalar::U32;
    default: return s;
    }
}

Scalar signedOf(Scalar s)
{
    switch (s) {
    case Scalar::U8: return Scalar::S8;
    case Scalar::U16: return Scalar::S16;
    case Scalar::U24: return Scalar::S24;
    case Scalar::U32: return Scalar::S32;
    default: return s;
    }
}

const std::vector<const char *> &scalarSpellings(Scalar s)
{
    // Plain char is signed; short is int; double is float.
    static const std::vector<const char *> table[SCALAR_COUNT] = {
        {"signed char", "char"},
        {"unsigned char"},
        {"int", "short", "signed int", "short int"},
        {"unsigned int", "unsigned", "unsigned short"},
        {"short long", "signed short long"},
        {"unsigned short long"},
        {"long", "long int", "signed long"},
        {"unsigned long", "unsigned long int"},
        {"float", "double"},
    };
    // The enum's value is the row number, so the rows must keep the order of Scalar, and a new
    // scalar needs a row here and in scalarName().
    return table[static_cast<int>(s)];
}

const char *scalarName(Scalar s)
{
    static const char *const names[SCALAR_COUNT] = {"s8", "u8", "s16", "u16", "s24", "u24", "s32", "u32", "float"};
    return names[static_cast<int>(s)];
}

// A range test: the compound assignments must stay together in Op, from AddA to XorA.
bool isCompound(Op op) { return op >= Op::AddA && op <= Op::XorA; }

// Moves the operator by the distance between the two ranges, so the one two places after AddA
// becomes the one two places after Add. Both ranges must list their operators in the same order,
// and op must satisfy isCompound(), as nothing is checked.
Op compoundBase(Op op)
{
    return static_cast<Op>(static_cast<int>(op) - static_cast<int>(Op::AddA) + static_cast<int>(Op::Add));
}

// The inverse of compoundBase(), for operators that satisfy isBinaryArith(); a comparison has no
// compound form and would give an unrelated value.
Op compoundOf(Op op)
{
    return static_cast<Op>(static_cast<int>(op) - static_cast<int>(Op::Add) + static_cast<int>(Op::AddA));
}

bool isBinaryArith(Op op) { return op >= Op::Add && op <= Op::Xor; }
bool isComparison(Op op) { return op >= Op::Lt && op <= Op::Ne; }

// Looks at the one operator only. An addition whose operand is a call gives false, so a caller
// interested in the whole expression has to walk its operands.
bool hasSideEffect(Op op)
{
    return op == Op::Assign || isCompound(op) || (op >= Op::PreInc && op <= Op::PostDec) || op == Op::Call;
}

// The text does not tell unary minus from subtraction or a prefix from a postfix increment; the
// printer does that by where it puts it. Nodes with no operator sign of their own, such as casts
// and calls, give "?".
const char *opText(Op op)
{
    switch (op) {
    case Op::Neg: return "-";
    case Op::Plus: return "+";
    case Op::BitNot: return "~";
    case Op::LogNot: return "!";
    case Op::Deref: return "*";
    case Op::Addr: return "&";
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Shl: return "<<";
    case Op::Shr: return ">>";
    case Op::And: return "&";
    case Op::Or: return "|";
    case Op::Xor: return "^";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Eq: return "==";
    case Op::Ne: return "!=";
    case Op::LogAnd: return "&&";
    case Op::LogOr: return "||";
    case Op::Comma: return ",";
    case Op::Assign: return "=";
    case Op::AddA: return "+=";
    case Op::SubA: return "-=";
    case Op::MulA: return "*=";
    case Op::DivA: return "/=";
    case Op::ModA: return "%=";
    case Op::ShlA: return "<<=";
    case Op::ShrA: return ">>=";
    case Op::AndA: return "&=";
    case Op::OrA: return "|=";
    case Op::XorA: return "^=";
    case Op::PreInc: case Op::PostInc: return "++";
    case Op::PreDec: case Op::PostDec: return "--";
    default: return "?";
    }
}

namespace {

// The process's types, one per shape.
struct TypeTable {
    // A deque keeps the addresses of its elements when it grows at the end. A vector would move
    // them and leave the pointers in the index and in the programs dangling.
    std::deque<Type> types;
    std::map<std::tuple<int, int, const Type *, unsigned, int>, const Type *> index;
    // Equal shapes give the same pointer, so types can be compared by address. Entries are not
    // removed and must not be changed through other means, as the key is taken only once.
    const Type *intern(const Type &t)
    {
        // The target is compared by address, which is enough because it was interned first: asking
        // twice for a pointer to S16 finds the same entry.
        const auto key = std::make_tuple(static_cast<int>(t.kind), static_cast<int>(t.scalar), t.target, t.count, t.record);
        auto it = index.find(key);
        if (it != index.end())
            return it->second;
        types.push_back(t);
        index.emplace(key, &types.back());
        return &types.back();
    }
};

// Built on first use, so a type can be requested even while other static objects are being
// initialized.
TypeTable &table()
{
    static TypeTable t;
    return t;
}

} // namespace

const Type *voidType()
{
    Type t;
    t.kind = Type::Kind::Void;
    return table().intern(t);
}

const Type *scalarType(Scalar s)
{
    Type t;
    t.kind = Type::Kind::Scalar;
    t.scalar = s;
    return table().intern(t);
}

// The target must come from these functions. A local Type would be stored by its address and
// outlive its object.
const Type *pointerTo(const Type *target)
{
    Type t;
    t.kind = Type::Kind::Pointer;
    t.target = target;
    return table().intern(t);
}

const Type *arrayOf(const Type *element, unsigned n)
{
    Type t;
    t.kind = Type::Kind::Array;
    t.target = element;
    t.count = n;
    return table().intern(t);
}

// The type holds only an index, and the table is shared by the whole process, so the same Type
// stands for record 0 of each program. Its size and members have to be looked up in the program at
// hand.
const Type *recordType(int record)
{
    Type t;
    t.kind = Type::Kind::Record;
    t.record = record;
    return table().intern(t);
}

// A record's size is read, not computed, so layOut() must have run on it before. An array
// multiplies down its targets: four S24 elements take 12 bytes.
unsigned Program::sizeOf(const Type *t) const
{
    switch (t->kind) {
    case Type::Kind::Void: return 0;
    case Type::Kind::Scalar: return scalarSize(t->scalar);
    case Type::Kind::Pointer: return 2;
    case Type::Kind::Array: return t->count * sizeOf(t->target);
    case Type::Kind::Record: return records.at(t->record).size;
    }
    return 0;
}

// Members follow each other without padding; a bit-field takes the rest
// of the current byte when it fits there, else the next byte; any other
// member starts a new byte. A union puts every member at 0.
void Program::layOut(Record &r) const
{
    unsigned offset = 0, bit = 0, size = 0;
    // Bit-fields of 3, 4 and 2 bits followed by an S16 show the rules: the first two share byte 0
    // at bits 0 and 3, the third would end at bit 9 and moves to byte 1, and the S16 starts at
    // byte 2, for a size of 4. A member that is itself a record must be laid out already.
    for (Member &m : r.members) {
        if (r.isUnion) {
            m.offset = 0;
            m.bitPos = 0;
            size = std::max(size, m.bitWidth ? 1u : sizeOf(m.type));
            continue;
        }
        // A field of 8 bits does not come here; it takes a whole byte below, like an ordinary
        // member.
        if (m.bitWidth && m.bitWidth < 8) {
            if (bit + m.bitWidth > 8) {
                offset++;
                bit = 0;
            }
            m.offset = offset;
            m.bitPos = bit;
            bit += m.bitWidth;
            continue;
        }
        if (bit != 0) {
            offset++;
            bit = 0;
        }
        m.offset = offset;
        m.bitPos = 0;
        offset += m.bitWidth ? 1 : sizeOf(m.type);
    }
    // A bit position other than 0 means the last byte holds bit-fields but is not yet counted in
    // the offset.
    r.size = r.isUnion ? size : offset + (bit != 0 ? 1 : 0);
}

// Numbers the node uniquely within this program; the caller fills in the operands and the rest.
ExprP Program::expr(Op op)
{
    ExprP e(new Expr);
    e->op = op;
    e->id = nextId++;
    return e;
}

// The copy keeps the ids, so its nodes can be matched with the originals. Types are shared, not
// copied. Operands must not be null, unlike a statement's expressions.
ExprP Expr::clone() const
{
    ExprP e(new Expr);
    e->op = op;
    e->id = id;
    for (const ExprP &k : kids)
        e->kids.push_back(k->clone());
    e->text = text;
    e->var = var;
    e->member = member;
    e->func = func;
    e->type = type;
    e->spell = spell;
    return e;
}

Init Init::clone() const
{
    Init i;
    if (value)
        i.value = value->clone();
    for (const Init &item : items)
        i.items.push_back(item.clone());
    i.braced = braced;
    return i;
}

// Copies field by field, so a field added to Stmt has to be added here too, or copies would
// silently lose it. The same holds for the other clone functions.
StmtP Stmt::clone() const
{
    StmtP s(new Stmt);
    s->kind = kind;
    if (a)
        s->a = a->clone();
    if (b)
        s->b = b->clone();
    if (c)
        s->c = c->clone();
    for (const StmtP &x : body)
        s->body.push_back(x->clone());
    for (const StmtP &x : orelse)
        s->orelse.push_back(x->clone());
    for (const Case &k : cases) {
        Case n;
        for (const ExprP &l : k.labels)
            n.labels.push_back(l->clone());
        n.isDefault = k.isDefault;
        for (const StmtP &x : k.body)
            n.body.push_back(x->clone());
        s->cases.push_back(std::move(n));
    }
    s->locals = locals;
    return s;
}

// Variables, functions and records keep their order, because the tree refers to them by index.
std::unique_ptr<Program> Program::clone() const
{
    std::unique_ptr<Program> p(new Program);
    p->seed = seed;
    p->index = index;
    p->records = records;
    for (const Var &v : vars) {
        Var n;
        n.name = v.name;
        n.type = v.type;
        n.storage = v.storage;
        n.func = v.func;
        n.spell = v.spell;
        n.isVolatile = v.isVolatile;
        n.loopCounter = v.loopCounter;
        n.addrTaken = v.addrTaken;
        n.constTarget = v.constTarget;
        n.hasInit = v.hasInit;
        n.init = v.init.clone();
        n.irq = v.irq;
        p->vars.push_back(std::move(n));
    }
    for (const Func &f : funcs) {
        Func n;
        n.name = f.name;
        n.ret = f.ret;
        n.params = f.params;
        n.locals = f.locals;
        for (const StmtP &s : f.body)
            n.body.push_back(s->clone());
        n.recursive = f.recursive;
        n.tmpdata = f.tmpdata;
        p->funcs.push_back(std::move(n));
    }
    p->interrupts = interrupts;
    // Carried over so that nodes made in the copy do not reuse an id already in its tree.
    p->nextId = nextId;
    return p;
}

namespace {

void walkInit(Init &i, const std::function<void(ExprP &)> &fn);

// Visits a node before its operands and passes the slot itself, so fn can replace the expression.
// The walk then continues into the operands of whatever fn left there, which must not be null; an
// fn that wraps each node in a new one would meet the old node again without end.
void walkExpr(ExprP &e, const std::function<void(ExprP &)> &fn)
{
    fn(e);
    for (ExprP &k : e->kids)
        walkExpr(k, fn);
}

void walkInit(Init &i, const std::function<void(ExprP &)> &fn)
{
    if (i.value)
        walkExpr(i.value, fn);
    for (Init &item : i.items)
        walkInit(item, fn);
}

void walkStmts(std::vector<StmtP> &list, const std::function<void(ExprP &)> &fn)
{
    for (StmtP &s : list) {
        // Pointers to the three slots are used so that a replacement lands in the statement
        // itself; empty slots are skipped.
        for (ExprP *e : {&s->a, &s->b, &s->c})
            if (*e)
                walkExpr(*e, fn);
        walkStmts(s->body, fn);
        walkStmts(s->orelse, fn);
        // Only the bodies of the cases are walked; fn does not get their labels.
        for (Case &k : s->cases)
            walkStmts(k.body, fn);
    }
}

} // namespace

// Initializers of locals are reached here through the variable list, before any function body, and
// not where the local is declared.
void forEachExprSlot(Program &p, const std::function<void(ExprP &)> &fn)
{
    for (Var &v : p.vars)
        walkInit(v.init, fn);
    for (Func &f : p.funcs)
        walkStmts(f.body, fn);
}

} // namespace diff
