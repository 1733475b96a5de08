// The oracle's machine: objects of bytes with a mask of determined bits,
// pointers as object and offset, one frame per call.
#include "Oracle.h"

#include "Semantics.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace diff {

namespace {

// Raised where the program would leave the ground the oracle covers.
struct Unsafe {
    Problem problem;
};

// The type decides which fields count: a scalar uses bits, a pointer obj and off, a structure or
// union bytes and mask. What a void call yields has a type and nothing else.
struct Val {
    const Type *type = nullptr;
    uint64_t bits = 0;                  // integer bits, a float's pattern
    int obj = -1;                       // pointer: object and offset
    int64_t off = 0;
    std::vector<uint8_t> bytes, mask;   // structure or union
};

// A set mask bit marks the matching bit of bytes as determined. A pointer variable is created with
// no bytes at all and lives in ptr, so a pointer's value can't be taken apart through its bytes.
struct Object {
    std::vector<uint8_t> bytes, mask;
    // Cleared when the owning frame or block ends. The entry stays in cObjects, so a pointer that
    // outlives the variable still leads here and load() or store() can refuse it.
    bool alive = true;
    bool isPointer = false;             // a pointer variable holds `ptr`
    // Starts false for static pointers too, so a pointer has to be initialised or assigned before
    // load() accepts it.
    bool ptrSet = false;
    Val ptr;
};

// A place in memory, found by lv() but not yet read or written. It holds an index and not a
// reference, so it stays good when cObjects grows.
struct LRef {
    int obj = -1;
    int64_t off = 0;
    const Type *type = nullptr;
    // A width of 0 means the whole of type. Otherwise the field lies within the single byte at
    // off, the one byte load() and store() touch for it.
    unsigned bitWidth = 0, bitPos = 0;  // a bit-field
};

// How a statement ended. Anything but Normal stops the statement list it occurs in and travels up
// until a loop, a switch or call() takes it.
enum class Flow { Normal, Break, Continue, Return };

struct Frame {
    int func = -1;
    // Holds parameters as well as locals. A block's own locals are entered when the block starts
    // and erased when it ends.
    std::unordered_map<int, int> objects;  // variable -> object
    Val ret;
    // This call's share of cStack, kept so that the return takes off exactly what the call added.
    unsigned bytes = 0;
};

// For S16 this gives -(1 << 15) = -32768; an unsigned type gives 0.
int64_t minOf(Scalar s)
{
    return isSigned(s) ? -(int64_t(1) << (8 * scalarSize(s) - 1)) : 0;
}

// For S8 this gives (1 << 7) - 1 = 127 and for U8 (1 << 8) - 1 = 255. The 64-bit shift leaves room
// for the unsigned 32-bit limit.
int64_t maxOf(Scalar s)
{
    return isSigned(s) ? (int64_t(1) << (8 * scalarSize(s) - 1)) - 1 : (int64_t(1) << (8 * scalarSize(s))) - 1;
}

// Evaluates the expression tree directly, with rvalue() for values, lv() for places and exec() for
// statements. Objects, step counts and stack peaks pile up in the machine, so each run needs a
// fresh one. constantsFold() walks the program without executing its statements and needs no
// objects.
class Machine {
public:
    Machine(const Program &p, bool promote) : cP(p), cT(p, promote) {}
    Outcome run(const std::vector<unsigned> *runs);
    bool constantsFold(Problem &problem);

private:
    void foldWalk(const Expr &e);
    // Ends the evaluation by throwing. The problem names the node to replace, or -1 when no single
    // node is to blame, with the scalar type and value to use for the replacement.
    [[noreturn]] void unsafe(const std::string &what, const Expr *node, Scalar s = Scalar::S16, double value = 0)
    {
        Unsafe u;
        u.problem.what = what;
        u.problem.node = node ? node->id : -1;
        u.problem.scalar = s;
        u.problem.value = value;
        throw u;
    }
    // For states that a well-formed program can't reach. It throws another type than unsafe(), so
    // run() can report it with the prefix "internal: " instead of as a problem of the program.
    [[noreturn]] static void internal(const std::string &what) { throw std::logic_error(what); }
    // Called for each value, place and statement evaluated. Even a loop with an empty body spends
    // steps on its condition, so an endless loop ends at the budget.
    void step()
    {
        if (++cSteps > cStepBudget)
            unsafe("the program does too much work", nullptr);
    }

    // Returns the new object's index. Adding to cObjects may move its elements, so a reference to
    // an Object must not be kept across anything that can create one, which includes evaluating an
    // expression that calls a function.
    int newObject(unsigned size, bool defined, bool isPointer)
    {
        Object o;
        o.bytes.assign(size, 0);
        o.mask.assign(size, defined ? 0xFF : 0);
        o.isPointer = isPointer;
        cObjects.push_back(std::move(o));
        return static_cast<int>(cObjects.size()) - 1;
    }
    int objectOf(int var);
    Scalar scalarOfNode(const Expr &e) const;

    Val rv(const Expr &e);
    Val rvalue(const Expr &e);
    LRef lv(const Expr &e);
    Val load(const LRef &r, const Expr &at);
    void store(const LRef &r, const Val &v);
    Val convert(const Val &v, const Type *to, const Expr &at);
    bool truth(const Val &v) const;
    Val integer(const Type *t, int64_t value) const;
    Val floating(float f) const;
    Val binary(const Expr &e);
    Val shift(const Expr &e);
    Val shiftVal(Op op, const Val &x, const Val &count, const Expr &countNode);
    bool relation(Op op, const Val &a, const Val &b) const;
    Val compare(const Expr &e);
    bool folded(const Expr &e, Val &v);
    Val assign(const Expr &e);
    Val compound(const Expr &e);
    Val increment(const Expr &e);
    Val call(const Expr &e);
    Val pointerAdd(const Val &p, int64_t n, const Expr &at);
    Val arith(Op op, const Type *t, const Val &x, const Val &y, const Expr &e, const Expr &right);

    void initialise(int obj, int64_t off, const Type *t, const Init &init, bool automatic);
    void zero(int obj, int64_t off, const Type *t);
    void declare(int var);
    Flow exec(const Stmt &s);
    Flow execList(const std::vector<StmtP> &list);

    // Held by reference, so the program has to outlive the machine.
    const Program &cP;
    Typer cT;
    // Entries are added and marked dead but not removed during a run, so an index is not reused
    // and an old pointer can't come to mean a newer variable.
    std::vector<Object> cObjects;
    std::unordered_map<int, int> cStatic;  // static variable -> object
    std::vector<Frame> cFrames;
    uint64_t cSteps = 0;
    // cStack is the current depth in bytes; the other two are peaks. call() tests the peaks, and
    // run() clears them between main and the interrupt functions.
    unsigned cStack = 0, cMaxStack = 0, cMaxCalls = 0;
    // main's limits, or an interrupt function's while it runs.
    uint64_t cStepBudget = STEP_BUDGET;
    unsigned cStackBudget = STACK_BUDGET, cCallBudget = CALL_BUDGET;
};

// Looks among the statics and then in the innermost frame alone, so a caller's locals are out of
// reach by name, and in a recursive call a name means the newest copy.
int Machine::objectOf(int var)
{
    auto s = cStatic.find(var);
    if (s != cStatic.end())
        return s->second;
    if (!cFrames.empty()) {
        auto it = cFrames.back().objects.find(var);
        if (it != cFrames.back().objects.end())
            return it->second;
    }
    internal("variable " + cP.vars.at(var).name + " is not in scope");
}

// The scalar type a replacement for the node takes.
Scalar Machine::scalarOfNode(const Expr &e) const
{
    // A separate typer with promotion off, whatever setting the machine itself runs with. Types
    // that are not scalar, such as pointers, fall back to S16.
    Typer t(cP, false);
    const Type *ty = t.valueType(e);
    return ty->isScalar() ? ty->scalar : Scalar::S16;
}

// Callers may pass a 64-bit result that lies outside the type, such as 256 for a U8; integerBits
// makes the type's pattern from it.
Val Machine::integer(const Type *t, int64_t value) const
{
    Val v;
    v.type = t;
    v.bits = integerBits(t->scalar, value);
    return v;
}

Val Machine::floating(float f) const
{
    Val v;
    v.type = scalarType(Scalar::F32);
    v.bits = bitsOf(f);
    return v;
}

bool Machine::truth(const Val &v) const
{
    // No null pointer is modelled, so a pointer counts as true without a look at its object.
    if (v.type->isPointer())
        return true;
    // Compared as a float and not by its bits, because negative zero has its sign bit set and must
    // still count as false.
    if (v.type->isFloatType())
        return floatOf(v.bits) != 0.0f;
    // Bits above the type's width are masked off first, so for a one-byte type only the low 0xFF
    // decides.
    return (v.bits & (scalarSize(v.type->scalar) == 4 ? 0xFFFFFFFFu : (uint64_t(1) << (8 * scalarSize(v.type->scalar))) - 1)) != 0;
}

// Turns v into type to. Structures pass only when the type is already the same; at is the node
// blamed when a float doesn't fit the integer type.
Val Machine::convert(const Val &v, const Type *to, const Expr &at)
{
    // Types are compared by address, as in rvalue(), so a structure type must be one shared Type
    // object to get through here.
    if (v.type == to)
        return v;
    if (to->isPointer() && v.type->isPointer()) {
        // The pointer keeps its object and byte offset. Only the type changes, and with it the
        // element size that later arithmetic scales by.
        Val r = v;
        r.type = to;
        return r;
    }
    if (!to->isScalar() || !v.type->isScalar())
        internal("conversion between these types is not generated");
    if (to->isFloatType()) {
        if (v.type->isFloatType())
            {
            Val r = v;
            r.type = to;
            return r;
        }
        // A float holds 24 significant bits, so a large 32-bit integer may lose its low bits:
        // 16777217 can't be represented exactly.
        return floating(static_cast<float>(integerValue(v.type->scalar, v.bits)));
    }
    if (v.type->isFloatType()) {
        // The fraction goes before the range test, so 255.9 fits a U8 as 255 and -0.9 becomes 0,
        // while 256.0 is refused.
        const double t = std::trunc(static_cast<double>(floatOf(v.bits)));
        if (t < static_cast<double>(minOf(to->scalar)) || t > static_cast<double>(maxOf(to->scalar)))
            unsafe("a float out of the integer type's range", &at, scalarOfNode(at), 1);
        return integer(to, static_cast<int64_t>(t));
    }
    // The source's signedness decides how the value is widened: an S8 holding 0xFF is -1 and
    // becomes 0xFFFF as a U16.
    return integer(to, integerValue(v.type->scalar, v.bits));
}

// Reads a place in its declared type after checking that the object is alive, the range lies
// inside it and the needed bits are determined. It creates no objects, so the reference o stays
// valid.
Val Machine::load(const LRef &r, const Expr &at)
{
    Object &o = cObjects.at(r.obj);
    if (!o.alive)
        unsafe("an object read after its lifetime", nullptr);
    if (r.type->isPointer()) {
        if (!o.isPointer)
            internal("a pointer read from bytes");
        if (!o.ptrSet)
            unsafe("an undetermined pointer read", nullptr);
        // The variable's declared type replaces whatever type the stored pointer carried.
        Val v = o.ptr;
        v.type = r.type;
        return v;
    }
    const unsigned size = cP.sizeOf(r.type);
    // The sign is tested first because the cast to size_t would turn a negative offset into a huge
    // number.
    if (r.off < 0 || static_cast<size_t>(r.off) + size > o.bytes.size())
        unsafe("a read outside its object", nullptr);
    Val v;
    v.type = r.type;
    if (r.type->isRecord()) {
        // The mask is copied along and not tested, so a structure with undetermined bytes may be
        // copied. The gap is reported once a scalar is read from it.
        v.bytes.assign(o.bytes.begin() + r.off, o.bytes.begin() + r.off + size);
        v.mask.assign(o.mask.begin() + r.off, o.mask.begin() + r.off + size);
        return v;
    }
    if (!r.type->isScalar())
        internal("a load of a non-scalar");
    if (r.bitWidth) {
        // A field of width 3 at position 2 gives 7 << 2 = 0x1C. The other bits of the byte may be
        // undetermined without harm.
        const unsigned fieldMask = ((1u << r.bitWidth) - 1) << r.bitPos;
        if ((o.mask[r.off] & fieldMask) != fieldMask)
            unsafe("an undetermined bit-field read", &at, r.type->scalar, 1);
        int64_t f = (o.bytes[r.off] & fieldMask) >> r.bitPos;
        // Extends the sign from the field's top bit: with width 3, a raw 6 has bit 2 set and
        // becomes 6 - 8 = -2.
        if (isSigned(r.type->scalar) && (f >> (r.bitWidth - 1)) & 1)
            f -= int64_t(1) << r.bitWidth;
        v.bits = integerBits(r.type->scalar, f);
        return v;
    }
    for (unsigned i = 0; i < size; ++i) {
        if (o.mask[r.off + i] != 0xFF)
            unsafe("an undetermined value read", &at, r.type->scalar, 1);
        // The lowest byte comes first: 0x34 followed by 0x12 reads as 0x1234. Undetermined bits in
        // even one byte make the whole read fail.
        v.bits |= uint64_t(o.bytes[r.off + i]) << (8 * i);
    }
    // The bytes may have been written through another union member, so a float pattern is checked
    // at the read and not only where arithmetic makes one.
    if (r.type->isFloatType() && !isPlainFloat(floatOf(v.bits)))
        unsafe("a float read that is not zero or normal", &at, Scalar::F32, 1);
    return v;
}

// Writes v without converting it, so the caller has to bring it to r.type first. What is written
// becomes determined, except that a structure brings its own mask.
void Machine::store(const LRef &r, const Val &v)
{
    Object &o = cObjects.at(r.obj);
    if (!o.alive)
        unsafe("an object written after its lifetime", nullptr);
    if (r.type->isPointer()) {
        o.ptr = v;
        o.ptr.type = r.type;
        o.ptrSet = true;
        return;
    }
    const unsigned size = cP.sizeOf(r.type);
    if (r.off < 0 || static_cast<size_t>(r.off) + size > o.bytes.size())
        unsafe("a write outside its object", nullptr);
    if (r.type->isRecord()) {
        for (unsigned i = 0; i < size; ++i) {
            o.bytes[r.off + i] = v.bytes.at(i);
            o.mask[r.off + i] = v.mask.at(i);
        }
        return;
    }
    if (r.bitWidth) {
        const unsigned fieldMask = ((1u << r.bitWidth) - 1) << r.bitPos;
        // Bits beyond the field's width are dropped and its neighbours in the byte kept: storing 9
        // in a 3-bit field leaves 1.
        o.bytes[r.off] = static_cast<uint8_t>((o.bytes[r.off] & ~fieldMask) | ((v.bits << r.bitPos) & fieldMask));
        o.mask[r.off] |= static_cast<uint8_t>(fieldMask);
        return;
    }
    for (unsigned i = 0; i < size; ++i) {
        o.bytes[r.off + i] = static_cast<uint8_t>(v.bits >> (8 * i));
        o.mask[r.off + i] = 0xFF;
    }
}

// Finds the place an expression names without reading it, so an undetermined variable can still be
// assigned to or have its address taken.
LRef Machine::lv(const Expr &e)
{
    step();
    LRef r;
    switch (e.op) {
    case Op::Var:
        r.obj = objectOf(e.var);
        r.type = cP.vars.at(e.var).type;
        return r;
    case Op::Index: {
        // An array operand arrives as a pointer to its first element, so arrays and pointers share
        // this path. The base is evaluated before the index.
        const Val base = rvalue(*e.kids[0]);
        const Val index = rvalue(*e.kids[1]);
        // The index is taken as a signed 16-bit number, so a U16 index of 65535 steps back by one
        // element.
        const Val n = convert(index, scalarType(Scalar::S16), *e.kids[1]);
        const Val p = pointerAdd(base, integerValue(Scalar::S16, n.bits), *e.kids[1]);
        r.obj = p.obj;
        r.off = p.off;
        r.type = base.type->target;
        // pointerAdd() allows the position one past the end, but an element must lie wholly
        // inside. For four U16, index 4 gives offset 8, and 8 + 2 exceeds the 8 bytes.
        if (static_cast<size_t>(p.off) + cP.sizeOf(r.type) > cObjects.at(p.obj).bytes.size())
            unsafe("an index past its array", e.kids[1].get(), scalarOfNode(*e.kids[1]), 0);
        return r;
    }
    case Op::Member:
    case Op::Arrow: {
        LRef object;
        if (e.op == Op::Arrow) {
            const Val p = rvalue(*e.kids[0]);
            object.obj = p.obj;
            object.off = p.off;
        } else {
            // The recursion makes the offsets of nested members add up, as in a.b.c.
            object = lv(*e.kids[0]);
        }
        const Member &m = cP.records.at(e.type->record).members.at(e.member);
        r.obj = object.obj;
        r.off = object.off + m.offset;
        r.type = m.type;
        // A field of 8 bits or more goes on as an ordinary member of its type, and a width of 0
        // marks a member that is no bit-field.
        if (m.bitWidth && m.bitWidth < 8) {
            r.bitWidth = m.bitWidth;
            r.bitPos = m.bitPos;
        }
        return r;
    }
    case Op::Deref: {
        const Val p = rvalue(*e.kids[0]);
        // The offset is not checked against the object here; load() and store() do that when the
        // place is used.
        r.obj = p.obj;
        r.off = p.off;
        r.type = p.type->target;
        return r;
    }
    case Op::Call:
    case Op::Cond:
    case Op::Comma: {
        // A structure a function, a conditional or a comma yields, held
        // for a member access.
        const Val v = rvalue(e);
        // Made after the value is complete, since evaluating it may add objects of its own and
        // cObjects.back() has to be this one. No frame owns the object, so it stays alive for the
        // rest of the run.
        r.obj = newObject(cP.sizeOf(v.type), true, false);
        Object &o = cObjects.back();
        o.bytes = v.bytes;
        o.mask = v.mask;
        r.type = v.type;
        return r;
    }
    default:
        internal("not an lvalue");
    }
}

// Moves p by n elements, not bytes. Offsets from 0 up to and including the object's size are
// accepted: in an 8-byte array of U16, offset 4 moved by 2 gives 8 and passes, moved by 3 it gives
// 10 and is refused.
Val Machine::pointerAdd(const Val &p, int64_t n, const Expr &at)
{
    if (p.obj < 0)
        unsafe("arithmetic on an undetermined pointer", nullptr);
    Val r = p;
    r.off = p.off + n * static_cast<int64_t>(cP.sizeOf(p.type->target));
    const int64_t size = static_cast<int64_t>(cObjects.at(p.obj).bytes.size());
    if (r.off < 0 || r.off > size)
        unsafe("a pointer moved out of its object", &at, scalarOfNode(at), 0);
    return r;
}

// rv() and the check that the value has the type the typer gives it.
Val Machine::rvalue(const Expr &e)
{
    Val v = rv(e);
    if (v.type != cT.valueType(e))
        internal("the oracle and the typer disagree on node " + std::to_string(e.id));
    return v;
}

Val Machine::rv(const Expr &e)
{
    step();
    switch (e.op) {
    case Op::Const:
    case Op::FConst: {
        Literal l;
        scanLiteral(e.text, l);
        Val v;
        v.type = scalarType(l.type);
        v.bits = l.bits;
        return v;
    }
    case Op::Var:
    case Op::Index:
    case Op::Member:
    case Op::Arrow:
    case Op::Deref: {
        const LRef r = lv(e);
        // An array used as a value becomes a pointer to its first element and is not loaded, so
        // its bytes may still be undetermined.
        if (r.type->isArray()) {
            Val p;
            p.type = pointerTo(r.type->target);
            p.obj = r.obj;
            p.off = r.off;
            return p;
        }
        const Val v = load(r, e);
        // load() gives the declared type, whereas rvalue() insists on the typer's value type, so a
        // scalar is brought to that type here.
        return v.type->isScalar() ? convert(v, cT.valueType(e), e) : v;
    }
    case Op::Addr: {
        // Only the place is needed. The object is not read, so taking the address of an
        // undetermined variable is allowed.
        const LRef r = lv(*e.kids[0]);
        Val p;
        p.type = cT.type(e);
        p.obj = r.obj;
        p.off = r.off;
        return p;
    }
    case Op::Neg: {
        const Val x = convert(rvalue(*e.kids[0]), cT.type(e), *e.kids[0]);
        if (x.type->isFloatType())
            return floating(-floatOf(x.bits));
        // Negated in 64 bits, so the smallest S16, -32768, doesn't overflow on the way; 32768 is
        // then cut back to the type.
        return integer(x.type, -integerValue(x.type->scalar, x.bits));
    }
    case Op::Plus: return convert(rvalue(*e.kids[0]), cT.type(e), *e.kids[0]);
    case Op::BitNot: {
        const Val x = convert(rvalue(*e.kids[0]), cT.type(e), *e.kids[0]);
        return integer(x.type, static_cast<int64_t>(~x.bits));
    }
    case Op::LogNot: return integer(cT.testType(), truth(rvalue(*e.kids[0])) ? 0 : 1);
    case Op::Cast: return convert(rvalue(*e.kids[0]), e.type, *e.kids[0]);
    case Op::Shl:
    case Op::Shr: return shift(e);
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne: return compare(e);
    case Op::LogAnd:
    case Op::LogOr: {
        const bool a = truth(rvalue(*e.kids[0]));
        // When the left side decides, the right one is not evaluated, so neither its side effects
        // nor its problems occur.
        if (e.op == Op::LogAnd ? !a : a)
            return integer(cT.testType(), a ? 1 : 0);
        return integer(cT.testType(), truth(rvalue(*e.kids[1])) ? 1 : 0);
    }
    case Op::Cond: {
        const Type *t = cT.type(e);
        // Only the chosen arm is evaluated, yet its value is converted to t, the type the typer
        // gives the whole conditional.
        const Expr &chosen = truth(rvalue(*e.kids[0])) ? *e.kids[1] : *e.kids[2];
        const Val v = rvalue(chosen);
        return t->isScalar() ? convert(v, t, chosen) : v;
    }
    case Op::Comma: {
        // Evaluated for its side effects and checks; the value is dropped.
        rvalue(*e.kids[0]);
        const Type *t = cT.type(e);
        const Val v = rvalue(*e.kids[1]);
        return t->isScalar() ? convert(v, t, *e.kids[1]) : v;
    }
    case Op::Assign: return assign(e);
    case Op::PreInc: case Op::PreDec: case Op::PostInc: case Op::PostDec: return increment(e);
    case Op::Call: return call(e);
    case Op::SizeofType: return integer(scalarType(Scalar::U16), cP.sizeOf(e.type));
    // The operand is typed but not evaluated, so a call or an increment inside sizeof has no
    // effect.
    case Op::SizeofExpr: return integer(scalarType(Scalar::U16), cP.sizeOf(cT.type(*e.kids[0])));
    default: break;
    }
    if (isCompound(e.op))
        return compound(e);
    if (isBinaryArith(e.op))
        return binary(e);
    internal("no value for an operator");
}

// x op y in type t, both already converted to t. `right` is the node to
// replace when y makes the operation undefined.
Val Machine::arith(Op op, const Type *t, const Val &x, const Val &y, const Expr &e, const Expr &right)
{
    if (t->isFloatType()) {
        // A zero result is accepted. The bound used below, 0x1p-125f, is twice the smallest normal
        // float, so results just above the denormals are refused as well.
        const float a = floatOf(x.bits), b = floatOf(y.bits);
        float r = 0;
        switch (op) {
        case Op::Add: r = a + b; break;
        case Op::Sub: r = a - b; break;
        case Op::Mul: r = a * b; break;
        case Op::Div:
            if (b == 0.0f)
                unsafe("a float division by zero", &right, scalarOfNode(right), 2);
            r = a / b;
            break;
        default: internal("a float operator that is not generated");
        }
        // The float library has no denormals and no infinities; stay
        // clear of both.
        if (!std::isfinite(r) || (r != 0.0f && std::fabs(r) < 0x1p-125f))
            unsafe("a float result beyond the normal range", &e, Scalar::F32, 1.5);
        return floating(r);
    }
    const Scalar s = t->scalar;
    // Both operands are read with t's signedness. Operands of at most 32 bits leave room in 64 for
    // sums and differences, and integer() cuts the result down at the end.
    const int64_t a = integerValue(s, x.bits), b = integerValue(s, y.bits);
    int64_t r = 0;
    switch (op) {
    case Op::Add: r = a + b; break;
    case Op::Sub: r = a - b; break;
    // Multiplied as unsigned because a product of two 32-bit values can exceed int64_t, where
    // signed overflow is undefined. 0xFFFFFFFF squared is 0xFFFFFFFE00000001, whose low 32 bits,
    // 1, are the right result.
    case Op::Mul: r = static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); break;
    case Op::Div:
    case Op::Mod:
        if (b == 0)
            unsafe("an integer division by zero", &right, scalarOfNode(right), 3);
        // The one quotient that doesn't fit its type: for S16, -32768 / -1 would be 32768. The
        // remainder is refused along with it.
        if (isSigned(s) && a == minOf(s) && b == -1)
            unsafe("a signed division that overflows", &right, scalarOfNode(right), 3);
        // Division truncates towards zero and the remainder takes the dividend's sign: -7 / 2 is
        // -3 and -7 % 2 is -1.
        r = op == Op::Div ? a / b : a % b;
        break;
    case Op::And: r = a & b; break;
    case Op::Or: r = a | b; break;
    case Op::Xor: r = a ^ b; break;
    default: internal("not an arithmetic operator");
    }
    return integer(t, r);
}

Val Machine::binary(const Expr &e)
{
    const Expr &a = *e.kids[0], &b = *e.kids[1];
    // The left operand is evaluated completely before the right one, so side effects happen in
    // that order.
    const Val x = rvalue(a), y = rvalue(b);
    const Type *t = cT.type(e);
    if (e.op == Op::Add || e.op == Op::Sub) {
        if (x.type->isPointer() && y.type->isPointer()) {
            if (x.obj != y.obj)
                unsafe("a difference of pointers into different objects", &e, Scalar::S16, 0);
            // The byte distance divided by the element size: offsets 6 and 2 in an array of U16
            // give 2.
            return integer(t, (x.off - y.off) / static_cast<int64_t>(cP.sizeOf(x.type->target)));
        }
        if (x.type->isPointer() || y.type->isPointer()) {
            // The pointer may stand on either side of a sum. The integer operand is the node
            // blamed when the move leaves the object.
            const bool left = x.type->isPointer();
            const Val &n = left ? y : x;
            const Expr &at = left ? b : a;
            const int64_t k = integerValue(Scalar::S16, convert(n, scalarType(Scalar::S16), at).bits);
            return pointerAdd(left ? x : y, e.op == Op::Sub ? -k : k, at);
        }
    }
    // A float operand that is the constant zero: the compiler drops the
    // operation or keeps the constant, which may differ from IEEE in the
    // sign of a zero result.
    if (t->isFloatType() && (e.op == Op::Add || e.op == Op::Sub || e.op == Op::Mul))
        for (const Expr *k : {&a, &b})
            if (Val z; folded(*k, z) && z.type->isScalar() && floatOf(convert(z, t, *k).bits) == 0.0f)
                unsafe("a float operation with the constant zero", k, scalarOfNode(*k), 1);
    // b goes along as the node to replace when it is a zero divisor, e as the one to replace when
    // the result itself is out of range.
    return arith(e.op, t, convert(x, t, a), convert(y, t, b), e, b);
}

// x << count or x >> count in x's type; right shifts fill with zeros at
// every width, signed or not.
Val Machine::shiftVal(Op op, const Val &x, const Val &count, const Expr &countNode)
{
    // The width comes from x's type, not the count's. A count of -1 arrives from a U8 conversion
    // as 255 and is refused here.
    const unsigned width = 8 * scalarSize(x.type->scalar);
    if (count.bits >= width)
        unsafe("a shift count not below the width", &countNode, scalarOfNode(countNode), 1);
    const uint64_t mask = width == 32 ? 0xFFFFFFFFu : (uint64_t(1) << width) - 1;
    Val v;
    v.type = x.type;
    // A left shift is masked afterwards to drop what leaves the width, a right shift beforehand to
    // keep stray high bits from moving in. An S16 of -8 is 0xFFF8 and shifted right by 1 gives
    // 0x7FFC, a positive number.
    v.bits = op == Op::Shl || op == Op::ShlA ? (x.bits << count.bits) & mask : (x.bits & mask) >> count.bits;
    return v;
}

Val Machine::shift(const Expr &e)
{
    // The value goes to the result type before the shift, so that type sets the width and the
    // largest count allowed.
    const Val x = convert(rvalue(*e.kids[0]), cT.type(e), *e.kids[0]);
    const Val count = convert(rvalue(*e.kids[1]), scalarType(Scalar::U8), *e.kids[1]);
    return shiftVal(e.op, x, count, *e.kids[1]);
}

// x op y of two values already of one arithmetic type.
bool Machine::relation(Op op, const Val &a, const Val &b) const
{
    if (a.type->isFloatType()) {
        const float p = floatOf(a.bits), q = floatOf(b.bits);
        switch (op) {
        case Op::Lt: return p < q;
        case Op::Le: return p <= q;
        case Op::Gt: return p > q;
        case Op::Ge: return p >= q;
        case Op::Eq: return p == q;
        default: return p != q;
        }
    }
    // Both patterns are read with a's type, so an operand left in another type would be misread;
    // callers convert both sides first.
    const int64_t p = integerValue(a.type->scalar, a.bits), q = integerValue(a.type->scalar, b.bits);
    switch (op) {
    case Op::Lt: return p < q;
    case Op::Le: return p <= q;
    case Op::Gt: return p > q;
    case Op::Ge: return p >= q;
    case Op::Eq: return p == q;
    default: return p != q;
    }
}

Val Machine::compare(const Expr &e)
{
    const Val x = rvalue(*e.kids[0]), y = rvalue(*e.kids[1]);
    bool r = false;
    if (x.type->isPointer()) {
        if (e.op == Op::Eq || e.op == Op::Ne) {
            // Equality may compare pointers into different objects, which are then unequal. An
            // order between them is refused below.
            r = (x.obj == y.obj && x.off == y.off) == (e.op == Op::Eq);
        } else {
            if (x.obj != y.obj)
                unsafe("an order of pointers into different objects", &e, Scalar::S8, 0);
            switch (e.op) {
            case Op::Lt: r = x.off < y.off; break;
            case Op::Le: r = x.off <= y.off; break;
            case Op::Gt: r = x.off > y.off; break;
            default: r = x.off >= y.off; break;
            }
        }
        return integer(cT.testType(), r);
    }
    // One common type for both sides settles mixed signedness and mixed integer and float operands
    // before relation() sees them.
    const Type *t = cT.usual(x.type, y.type);
    r = relation(e.op, convert(x, t, *e.kids[0]), convert(y, t, *e.kids[1]));
    return integer(cT.testType(), r);
}

// The place is found before the value is evaluated. Reading it back makes the result what was
// really stored: assigning 300 to a U8 yields 44.
Val Machine::assign(const Expr &e)
{
    const LRef r = lv(*e.kids[0]);
    const Val v = rvalue(*e.kids[1]);
    store(r, r.type->isRecord() ? v : convert(v, r.type, *e.kids[1]));
    return load(r, e);
}

// The value converted to the destination's type, the operation at the
// destination's width and signedness; for / and % a signed destination
// with an unsigned value at least as wide is taken as unsigned.
Val Machine::compound(const Expr &e)
{
    const Expr &right = *e.kids[1];
    const LRef r = lv(*e.kids[0]);
    // Read before the right side is evaluated, so a change the right side makes to the same
    // variable doesn't enter the operation.
    const Val old = load(r, *e.kids[0]);
    const Val v = rvalue(right);
    const Op op = compoundBase(e.op);
    const Type *d = r.type;
    Val result;
    if (d->isPointer()) {
        const int64_t k = integerValue(Scalar::S16, convert(v, scalarType(Scalar::S16), right).bits);
        result = pointerAdd(old, op == Op::Sub ? -k : k, right);
    } else if (d->isFloatType()) {
        const Val y = convert(v, d, right);
        // Refused only when the zero is a folded constant. A zero that arises at run time goes on
        // to arith(), which still refuses it as a divisor.
        if (Val z; folded(right, z) && floatOf(y.bits) == 0.0f)
            unsafe("a float compound assignment with the constant zero", &right, scalarOfNode(right), 1);
        result = arith(op, d, old, y, right, right);
    } else if (op == Op::Shl || op == Op::Shr) {
        // Shifted at the destination's own width, so a U8 destination allows counts up to 7.
        result = shiftVal(op, old, convert(v, scalarType(Scalar::U8), right), right);
    } else if (op == Op::Div || op == Op::Mod) {
        const Type *k = d;
        // An S16 holding -7 divided by a U16 of 2 is computed as U16: 65529 / 2 = 32764, which is
        // then converted back to S16.
        if (isSigned(d->scalar) && v.type->isInteger() && !isSigned(v.type->scalar) &&
            scalarSize(v.type->scalar) >= scalarSize(d->scalar))
            k = scalarType(unsignedOf(d->scalar));
        result = convert(arith(op, k, convert(old, k, *e.kids[0]), convert(v, k, right), right, right), d, right);
    } else {
        result = arith(op, d, old, convert(v, d, right), right, right);
    }
    store(r, result);
    // Reads the destination again, so a bit-field yields the value cut to its width.
    return load(r, e);
}

// Works directly in the variable's own type, so a U8 of 255 steps up to 0. A pointer moves by one
// element under the limits of pointerAdd().
Val Machine::increment(const Expr &e)
{
    const LRef r = lv(*e.kids[0]);
    const Val old = load(r, *e.kids[0]);
    const bool up = e.op == Op::PreInc || e.op == Op::PostInc;
    Val next;
    if (r.type->isPointer()) {
        next = pointerAdd(old, up ? 1 : -1, e);
    } else if (r.type->isFloatType()) {
        const float f = floatOf(old.bits) + (up ? 1.0f : -1.0f);
        if (!std::isfinite(f) || (f != 0.0f && std::fabs(f) < 0x1p-125f))
            unsafe("a float step beyond the normal range", &e, Scalar::F32, 1.5);
        next = floating(f);
    } else {
        next = integer(r.type, integerValue(r.type->scalar, old.bits) + (up ? 1 : -1));
    }
    store(r, next);
    // The prefix forms read back what was stored, after any cut to a bit-field's width; the
    // postfix forms give the value from before the store.
    return e.op == Op::PreInc || e.op == Op::PreDec ? load(r, e) : old;
}

// Sets the bits that belong to t to zero and marks them determined, descending through structures
// member by member.
void Machine::zero(int obj, int64_t off, const Type *t)
{
    Object &o = cObjects.at(obj);
    // Zeroing gives no pointer value here: the variable becomes undetermined and has to be set
    // before it is read.
    if (t->isPointer()) {
        o.ptrSet = false;
        return;
    }
    if (t->isRecord() && !cP.records.at(t->record).isUnion) {
        // Only the members' bits; the others stay as they are.
        for (const Member &m : cP.records.at(t->record).members) {
            if (m.bitWidth && m.bitWidth < 8) {
                // Clears just this field's bits, so a neighbouring field or unused bits in the
                // same byte keep their state.
                const unsigned fieldMask = ((1u << m.bitWidth) - 1) << m.bitPos;
                o.bytes[off + m.offset] &= static_cast<uint8_t>(~fieldMask);
                o.mask[off + m.offset] |= static_cast<uint8_t>(fieldMask);
            } else {
                zero(obj, off + m.offset, m.type);
            }
        }
        return;
    }
    // Scalars, arrays and unions are cleared as whole runs of bytes.
    const unsigned size = cP.sizeOf(t);
    for (unsigned i = 0; i < size; ++i) {
        o.bytes[off + i] = 0;
        o.mask[off + i] = 0xFF;
    }
}

// An initialiser: a brace list fills an array's elements, a structure's
// members in order and a union's first member; what it leaves out is
// zero, except the bytes of an automatic union beyond its first member,
// which stay undetermined.
void Machine::initialise(int obj, int64_t off, const Type *t, const Init &init, bool automatic)
{
    if (!init.braced) {
        LRef r;
        r.obj = obj;
        r.off = off;
        r.type = t;
        // An initialiser without braces acts like an assignment: the value is converted to t,
        // while a structure is copied together with its mask.
        const Val v = rvalue(*init.value);
        store(r, t->isRecord() ? v : convert(v, t, *init.value));
        return;
    }
    // Has to come before the items, which it would otherwise wipe out. Static objects start with
    // every byte zero, so they don't need it.
    if (automatic && !(t->isRecord() && cP.records.at(t->record).isUnion))
        zero(obj, off, t);
    if (t->isArray()) {
        const unsigned size = cP.sizeOf(t->target);
        // Each element's offset is its index times the element size: item 3 of a U16 array goes to
        // off + 6.
        for (size_t i = 0; i < init.items.size(); ++i)
            initialise(obj, off + static_cast<int64_t>(i * size), t->target, init.items[i], automatic);
        return;
    }
    if (!t->isRecord())
        internal("a brace list for a scalar");
    const Record &rec = cP.records.at(t->record);
    for (size_t i = 0; i < init.items.size(); ++i) {
        const Member &m = rec.members.at(i);
        // Bit-fields are stored here because the recursive call carries only an offset and a type
        // and would lose the bit position.
        if (m.bitWidth && m.bitWidth < 8) {
            LRef r;
            r.obj = obj;
            r.off = off + m.offset;
            r.type = m.type;
            r.bitWidth = m.bitWidth;
            r.bitPos = m.bitPos;
            store(r, convert(rvalue(*init.items[i].value), m.type, *init.items[i].value));
        } else {
            initialise(obj, off + m.offset, m.type, init.items[i], automatic);
        }
    }
}

// A local of the innermost frame, with its initialiser (which may call
// functions, so the frame is looked up again afterwards).
void Machine::declare(int var)
{
    const Var &v = cP.vars.at(var);
    const int obj = newObject(v.type->isPointer() ? 0 : cP.sizeOf(v.type), false, v.type->isPointer());
    // Entered before the initialiser runs, so the initialiser can refer to the variable itself,
    // for example for its address.
    cFrames.back().objects[var] = obj;
    if (v.hasInit)
        initialise(obj, 0, v.type, v.init, true);
}

// Runs one function: arguments first, then the stack accounts, the frame, the parameters, the
// locals and the body. Afterwards the frame's objects die and its bytes are given back.
Val Machine::call(const Expr &e)
{
    const Func &fn = cP.funcs.at(e.func);
    std::vector<Val> args;
    for (size_t i = 0; i < e.kids.size(); ++i) {
        // Arguments are evaluated from left to right while the caller's frame is still on top.
        // After the push, objectOf() would look for the caller's variables in the new frame.
        const Val a = rvalue(*e.kids[i]);
        const Type *t = cP.vars.at(fn.params.at(i)).type;
        args.push_back(t->isRecord() ? a : convert(a, t, *e.kids[i]));
    }
    Frame f;
    f.func = e.func;
    for (int p : fn.params)
        f.bytes += cP.sizeOf(cP.vars.at(p).type);
    for (int l : fn.locals)
        if (cP.vars.at(l).storage == Storage::Local)
            f.bytes += cP.sizeOf(cP.vars.at(l).type);
    f.bytes += 8;  // return address bookkeeping, frame pointer, temporaries
    cStack += f.bytes;
    cMaxStack = std::max(cMaxStack, cStack);
    // The new frame is not yet pushed, hence the 1 added; main itself counts as a depth of 1.
    cMaxCalls = std::max(cMaxCalls, static_cast<unsigned>(cFrames.size()) + 1);
    if (cMaxStack > cStackBudget || cMaxCalls > cCallBudget)
        unsafe("the calls nest too deep for the target's stacks", nullptr);
    // Pushing may move the frames, so code that evaluates expressions goes through cFrames.back()
    // afresh instead of keeping a reference.
    cFrames.push_back(std::move(f));
    for (size_t i = 0; i < fn.params.size(); ++i) {
        const int p = fn.params[i];
        const Type *t = cP.vars.at(p).type;
        // Created undetermined; the store below determines it, except where a structure argument
        // brings undetermined bytes along.
        const int obj = newObject(t->isPointer() ? 0 : cP.sizeOf(t), false, t->isPointer());
        cFrames.back().objects[p] = obj;
        LRef r;
        r.obj = obj;
        r.type = t;
        store(r, args[i]);
    }
    // Parameters are already stored, so the locals' initialisers can use them and any local
    // declared earlier.
    for (int l : fn.locals)
        if (cP.vars.at(l).storage == Storage::Local)
            declare(l);
    const Flow flow = execList(fn.body);
    Frame done = std::move(cFrames.back());
    cFrames.pop_back();
    cStack -= done.bytes;
    // A pointer to a local can still be returned or stored. Its use fails later in load() or
    // store(), because the object is marked dead and not removed.
    for (const auto &o : done.objects)
        cObjects.at(o.second).alive = false;
    if (fn.ret->kind == Type::Kind::Void) {
        Val v;
        v.type = fn.ret;
        return v;
    }
    // Refused whether or not the caller uses the value. Void functions have returned above, so
    // they may run off their end.
    if (flow != Flow::Return)
        unsafe("a function ends without a value", nullptr);
    return done.ret;
}

// Stops at the first statement that breaks, continues or returns and passes that on, leaving the
// rest of the list unexecuted.
Flow Machine::execList(const std::vector<StmtP> &list)
{
    for (const StmtP &s : list) {
        const Flow f = exec(*s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

// After one run of a loop's body: true when the loop ends there, with the
// flow the loop statement gives in *out (a break ends only the loop, a
// return goes on up; continue and the body's end run the next round).
bool loopEnds(Flow body, Flow *out)
{
    if (body == Flow::Break || body == Flow::Return) {
        *out = body == Flow::Return ? Flow::Return : Flow::Normal;
        return true;
    }
    return false;
}

Flow Machine::exec(const Stmt &s)
{
    step();
    Flow flow = Flow::Normal;
    switch (s.kind) {
    case Stmt::Kind::Expr:
        rvalue(*s.a);
        return Flow::Normal;
    case Stmt::Kind::If:
        return truth(rvalue(*s.a)) ? execList(s.body) : execList(s.orelse);
    case Stmt::Kind::Switch: {
        // The value and the labels are all converted to this one type, which makes comparing their
        // bit patterns enough.
        const Type *t = cT.promote(cT.valueType(*s.a));
        const Val v = convert(rvalue(*s.a), t, *s.a);
        // The number of cases stands for "none found yet" and also makes the executing loop below
        // run zero times when nothing matches.
        size_t start = s.cases.size();
        for (size_t i = 0; i < s.cases.size() && start == s.cases.size(); ++i)
            for (const ExprP &l : s.cases[i].labels)
                if (convert(rvalue(*l), t, *l).bits == v.bits)
                    start = i;
        // Tried only after every label has failed, so the default may stand anywhere among the
        // cases without hiding a later match.
        for (size_t i = 0; i < s.cases.size() && start == s.cases.size(); ++i)
            if (s.cases[i].isDefault)
                start = i;
        // Runs on from the chosen case into those after it until something leaves. A break ends
        // the switch; continue and return go up to the enclosing statement.
        for (size_t i = start; i < s.cases.size(); ++i) {
            const Flow f = execList(s.cases[i].body);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f != Flow::Normal)
                return f;
        }
        return Flow::Normal;
    }
    case Stmt::Kind::For:
        // Evaluates all three parts without a test for null, so a For statement must have each of
        // them. After continue the step expression still runs.
        for (rvalue(*s.a); truth(rvalue(*s.b)); rvalue(*s.c))
            if (loopEnds(execList(s.body), &flow))
                break;
        return flow;
    case Stmt::Kind::While:
        while (truth(rvalue(*s.b)))
            if (loopEnds(execList(s.body), &flow))
                break;
        return flow;
    case Stmt::Kind::Do:
        // A continue in the body goes on to the condition, not straight to the next round.
        do
            if (loopEnds(execList(s.body), &flow))
                break;
        while (truth(rvalue(*s.b)));
        return flow;
    case Stmt::Kind::Break: return Flow::Break;
    case Stmt::Kind::Continue: return Flow::Continue;
    case Stmt::Kind::Return:
        if (s.a) {
            const Type *t = cP.funcs.at(cFrames.back().func).ret;
            const Val v = rvalue(*s.a);
            // The frame is looked up again after the value is evaluated, since calls made in
            // between may have moved the frames.
            cFrames.back().ret = t->isRecord() ? v : convert(v, t, *s.a);
        }
        return Flow::Return;
    case Stmt::Kind::Block: {
        // Each entry makes new objects, so in a loop a block's local doesn't keep its value from
        // the round before; without an initialiser it is undetermined again.
        for (int v : s.locals)
            declare(v);
        const Flow flow = execList(s.body);
        // Done for every kind of flow, including return and break, so a pointer kept to a block's
        // local is caught when used.
        for (int v : s.locals) {
            cObjects.at(cFrames.back().objects.at(v)).alive = false;
            cFrames.back().objects.erase(v);
        }
        return flow;
    }
    }
    return Flow::Normal;
}

// Sets up static storage, runs main, then the interrupt functions, and collects the globals. A
// null runs gives each interrupt function its own limit as the count.
Outcome Machine::run(const std::vector<unsigned> *runs)
{
    Outcome out;
    bool mainDone = false;
    try {
        // Static storage: every byte zero and determined, then the
        // initialisers in order.
        for (size_t i = 0; i < cP.vars.size(); ++i) {
            const Var &v = cP.vars[i];
            if (v.storage == Storage::Global || v.storage == Storage::StaticGlobal || v.storage == Storage::StaticLocal)
                cStatic[static_cast<int>(i)] =
                    newObject(v.type->isPointer() ? 0 : cP.sizeOf(v.type), true, v.type->isPointer());
        }
        // A second pass, so that every static object exists before the first initialiser runs and
        // one may take the address of a variable declared later.
        for (size_t i = 0; i < cP.vars.size(); ++i) {
            const Var &v = cP.vars[i];
            auto it = cStatic.find(static_cast<int>(i));
            if (it != cStatic.end() && v.hasInit)
                initialise(it->second, 0, v.type, v.init, false);
        }
        Expr main;
        main.op = Op::Call;
        // The last function of the program is run as main. The call node has no operands, so main
        // must take no parameters.
        main.func = static_cast<int>(cP.funcs.size()) - 1;
        main.id = -1;
        call(main);
        // Saved before the counters are reset for the interrupts, whose work must not be charged
        // to main.
        out.steps = cSteps;
        out.maxStack = cMaxStack;
        out.maxCalls = cMaxCalls;
        mainDone = true;
        // Each interrupt function as often as it ran, on a stack of its own
        // and within its own limits; each run counted in its global first,
        // as the function's first statement does.
        cSteps = 0;
        cStepBudget = IRQ_STEP_BUDGET;
        cStackBudget = cP.interrupts.size() > 1 ? IRQ_STACK_BUDGET_TWO : IRQ_STACK_BUDGET_ONE;
        cCallBudget = IRQ_CALL_BUDGET;
        cMaxStack = cMaxCalls = 0;
        for (size_t k = 0; k < cP.interrupts.size(); ++k) {
            const Interrupt &irq = cP.interrupts[k];
            // Interrupts beyond the end of the list don't run: with runs holding just 3 and two
            // interrupts, the first runs three times and the second not at all.
            const unsigned n = !runs ? irq.limit : k < runs->size() ? (*runs)[k] : 0;
            for (unsigned i = 0; i < n; ++i) {
                // Only the first byte of the counter is raised, without a carry, so it goes from
                // 255 back to 0.
                cObjects.at(cStatic.at(irq.runs)).bytes.at(0)++;
                Expr run;
                run.op = Op::Call;
                run.func = irq.func;
                run.id = -1;
                call(run);
            }
        }
        out.irqMaxStack = cMaxStack;
        out.irqMaxCalls = cMaxCalls;
        for (size_t i = 0; i < cP.vars.size(); ++i) {
            const Var &v = cP.vars[i];
            // Only non-static globals are reported. Pointers are left out because their value is
            // an object index and offset, not bytes.
            if (v.storage != Storage::Global || v.type->isPointer())
                continue;
            const Object &o = cObjects.at(cStatic.at(static_cast<int>(i)));
            // The mask goes along so that bytes which ended up undetermined can be told from
            // results.
            out.globals.push_back({v.name, o.bytes, o.mask});
        }
        // Set last, so a problem in an interrupt function also leaves the outcome without ok.
        out.ok = true;
    } catch (const Unsafe &u) {
        out.problem = u.problem;
    } catch (const std::exception &x) {
        out.problem.what = std::string("internal: ") + x.what();
    }
    // When main was cut short, these show how far it got. When an interrupt function failed,
    // main's own numbers are already saved and are kept.
    if (!mainDone) {
        out.steps = cSteps;
        out.maxStack = cMaxStack;
        out.maxCalls = cMaxCalls;
    }
    return out;
}

// Whether the compiler folds the expression into one constant, and the
// constant: constants and what the translator computes of them, sizeof, a
// || or && decided by a constant left operand, a conditional with a
// constant test, and a product of a plain variable with a constant zero.
bool Machine::folded(const Expr &e, Val &v)
{
    // Works on the tree alone and gives up at a variable's value, so it can be used before any
    // object exists. v means something only when the result is true. Constant operations pass
    // through arith(), shiftVal() and convert(), so their problems can be raised from here.
    const Type *t = cT.type(e);
    Val a, b;
    switch (e.op) {
    case Op::Const:
    case Op::FConst:
    case Op::SizeofType:
    case Op::SizeofExpr: v = rv(e); return true;
    case Op::Cast:
        if (!folded(*e.kids[0], a) || !a.type->isScalar())
            return false;
        v = convert(a, e.type, *e.kids[0]);
        return true;
    case Op::Neg:
    case Op::Plus:
    case Op::BitNot:
        if (!folded(*e.kids[0], a))
            return false;
        a = convert(a, t, *e.kids[0]);
        if (e.op == Op::Neg)
            v = t->isFloatType() ? floating(-floatOf(a.bits)) : integer(t, -integerValue(t->scalar, a.bits));
        else
            v = e.op == Op::Plus ? a : integer(t, static_cast<int64_t>(~a.bits));
        return true;
    case Op::LogNot:
        if (!folded(*e.kids[0], a))
            return false;
        v = integer(t, truth(a) ? 0 : 1);
        return true;
    case Op::LogAnd:
    case Op::LogOr:
        if (!folded(*e.kids[0], a))
            return false;
        // Decided by the left side alone: 0 && x folds to 0 and 1 || x to 1, whatever x is.
        // Otherwise the right side has to fold too.
        if (truth(a) == (e.op == Op::LogOr)) {
            v = integer(t, truth(a) ? 1 : 0);
            return true;
        }
        if (!folded(*e.kids[1], b))
            return false;
        v = integer(t, truth(b) ? 1 : 0);
        return true;
    case Op::Cond: {
        if (!folded(*e.kids[0], a))
            return false;
        // Only the chosen arm has to fold; the other may contain variables or calls.
        const Expr &chosen = truth(a) ? *e.kids[1] : *e.kids[2];
        if (!folded(chosen, b))
            return false;
        v = t->isScalar() ? convert(b, t, chosen) : b;
        return true;
    }
    case Op::Comma:
        if (!folded(*e.kids[0], a) || !folded(*e.kids[1], b))
            return false;
        v = b;
        return true;
    case Op::Shl:
    case Op::Shr:
        if (!folded(*e.kids[0], a) || !folded(*e.kids[1], b))
            return false;
        v = shiftVal(e.op, convert(a, t, *e.kids[0]), convert(b, scalarType(Scalar::U8), *e.kids[1]), *e.kids[1]);
        return true;
    default: break;
    }
    if (isComparison(e.op)) {
        if (!folded(*e.kids[0], a) || !folded(*e.kids[1], b) || !a.type->isScalar() || !b.type->isScalar())
            return false;
        const Type *u = cT.usual(a.type, b.type);
        v = integer(t, relation(e.op, convert(a, u, *e.kids[0]), convert(b, u, *e.kids[1])) ? 1 : 0);
        return true;
    }
    if (!isBinaryArith(e.op) || !t->isScalar())
        return false;
    // Both sides are tried even if the left fails, because the product rule below needs to know
    // which one is constant.
    const bool left = folded(*e.kids[0], a), right = folded(*e.kids[1], b);
    if (e.op == Op::Mul && left != right) {
        // A zero constant times a plain variable of the product's type.
        const Expr &other = left ? *e.kids[1] : *e.kids[0];
        const Val zero = convert(left ? a : b, t, left ? *e.kids[0] : *e.kids[1]);
        // A U16 variable times a U16 zero folds to 0. If the variable first needs a conversion to
        // the product's type, the product doesn't fold.
        if (!truth(zero) && other.op == Op::Var && cT.valueType(other) == t) {
            v = zero;
            return true;
        }
        return false;
    }
    if (!left || !right)
        return false;
    v = arith(e.op, t, convert(a, t, *e.kids[0]), convert(b, t, *e.kids[1]), e, *e.kids[1]);
    return true;
}

void Machine::foldWalk(const Expr &e)
{
    // Operands come first, so the innermost offending division is the one reported.
    for (const ExprP &k : e.kids)
        foldWalk(*k);
    Val x, y;
    // Both operands must fold: a variable divided by a constant zero is left for arith() to refuse
    // when it is executed. The divisor is tested after conversion to the operation's type, which
    // may itself turn it into zero.
    if ((e.op == Op::Div || e.op == Op::Mod) && folded(*e.kids[0], x) && folded(*e.kids[1], y) &&
        x.type->isScalar() && y.type->isScalar() && !truth(convert(y, cT.type(e), *e.kids[1])))
        unsafe("a constant division by zero", e.kids[1].get(), scalarOfNode(*e.kids[1]), 3);
}

// Goes through every initialiser and function body, including branches and functions that a run
// would not reach. It stops at the first problem, fills it in and returns false; on true, problem
// is left as it was.
bool Machine::constantsFold(Problem &problem)
{
    std::function<void(const Init &)> init = [&](const Init &i) {
        if (i.value)
            foldWalk(*i.value);
        for (const Init &k : i.items)
            init(k);
    };
    std::function<void(const std::vector<StmtP> &)> stmts = [&](const std::vector<StmtP> &list) {
        for (const StmtP &s : list) {
            // Which of the three are present depends on the kind of statement, so each is tested
            // before use.
            for (const ExprP *e : {&s->a, &s->b, &s->c})
                if (*e)
                    foldWalk(**e);
            stmts(s->body);
            stmts(s->orelse);
            for (const Case &c : s->cases) {
                for (const ExprP &l : c.labels)
                    foldWalk(*l);
                stmts(c.body);
            }
        }
    };
    try {
        for (const Var &v : cP.vars)
            init(v.init);
        for (const Func &f : cP.funcs)
            stmts(f.body);
    } catch (const Unsafe &u) {
        problem = u.problem;
        return false;
    }
    return true;
}

} // namespace

// Passes no counts, so each interrupt function runs as often as its limit says.
Outcome runOracle(const Program &p, bool promote)
{
    Machine m(p, promote);
    return m.run(nullptr);
}

// Here runs gives the count for each interrupt by its position in the program's list.
Outcome runOracle(const Program &p, bool promote, const std::vector<unsigned> &runs)
{
    Machine m(p, promote);
    return m.run(&runs);
}

// Needs a machine only for its typer and its folding; nothing of the program's control flow is
// executed.
bool constantsFold(const Program &p, bool promote, Problem &problem)
{
    Machine m(p, promote);
    return m.constantsFold(problem);
}

} // namespace diff
