// The random program generator.
#include "Generator.h"

#include "Semantics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace diff {

namespace {

// Faults found and not mended yet, kept out of the programs so that the
// test looks elsewhere: a bit-field of a structure wider than 4 bytes that
// a call returns (f().b) stops the compiler with "unable to reduce tree".
const bool AVOID_CALL_BITFIELD = false;

// A stream of its own per (seed, index, attempt); only the engine's raw
// output is used, which the standard fixes, so every host draws alike.
// Two draws never lie in the arguments of one call, whose order of
// evaluation each compiler chooses for itself: they are made in statements
// of their own, in the order the programs were first drawn in (often the
// later argument's first).
class Rng {
public:
    Rng(uint64_t seed, uint64_t index, uint64_t attempt)
    {
        // Multiplication binds tighter than the exclusive or, so the three inputs are scaled by
        // different odd constants first and then mixed. The amounts added to index and attempt
        // keep a zero there from dropping out of the mix.
        uint64_t x = seed * 0x9E3779B97F4A7C15ull ^ (index + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^
                     (attempt + 1) * 0x94D049BB133111EBull;
        // Folds the high bits into the low ones before the value becomes the engine's seed.
        x ^= x >> 31;
        cEngine.seed(x);
    }
    uint64_t next() { return cEngine(); }
    // Takes a value in 0 to n - 1 by remainder. For n = 0 it returns 0 and draws nothing, so the
    // stream does not advance.
    unsigned below(unsigned n) { return n ? static_cast<unsigned>(next() % n) : 0; }
    // Both ends are included: range(-2, 3) asks below(6) and adds -2, giving -2 to 3. The caller
    // keeps hi >= lo.
    int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<unsigned>(hi - lo + 1))); }
    // Makes one draw whatever the percentage, even 0 or 100, so changing a percentage does not by
    // itself shift the draws after it; what the changed answer leads to may.
    bool chance(unsigned percent) { return below(100) < percent; }
    // On an empty vector below(0) gives 0 and at() throws std::out_of_range, so callers test for
    // an empty list first or pick from one that cannot be empty.
    template <class T> const T &pick(const std::vector<T> &v) { return v.at(below(static_cast<unsigned>(v.size()))); }

private:
    std::mt19937_64 cEngine;
};

// What a caller asks of an expression or place: an integer scalar, a float scalar, or either.
// Arrays, records and pointers answer to none of the three.
enum class Cat { Int, Float, Any };

// The second test compares two truths: Cat::Int with an integer type is false == false and fits,
// Cat::Int with a float is false == true and does not.
bool fits(const Type *t, Cat c)
{
    if (!t->isScalar())
        return false;
    return c == Cat::Any || (c == Cat::Float) == t->isFloatType();
}

// For a signed type of one byte this is -(1 << 7) = -128; unsigned types and floats give 0. With
// highest() it bounds the case labels switchStmt() draws.
int64_t lowest(Scalar s)
{
    return isSigned(s) && !isFloat(s) ? -(int64_t(1) << (8 * scalarSize(s) - 1)) : 0;
}

// Works in 64 bits so that four-byte types fit: an unsigned one gives (1 << 32) - 1 = 4294967295,
// a signed byte (1 << 7) - 1 = 127.
int64_t highest(Scalar s)
{
    return isSigned(s) ? (int64_t(1) << (8 * scalarSize(s) - 1)) - 1 : (int64_t(1) << (8 * scalarSize(s))) - 1;
}

// What a pointer variable reaches: `length` elements from where it points.
struct PtrInfo {
    unsigned length = 1;
};

// What the generator knows of a function, kept at the same index as the function in p->funcs.
// Callers consult it to decide where a call may stand, so a callee's entry must be complete before
// a caller's body is made; bodies are therefore made in index order.
struct FuncInfo {
    bool pure = false;       // writes only its own locals and parameters
    bool writesAny = false;  // writes through a pointer
    std::set<int> writes;    // static variables it writes, callees' included
    // Set by callExpr() once a call is complete. The end of main, and the end of an interrupt
    // function, call what is still unmarked.
    bool called = false;
    // Runs parallel to the function's parameter list, with 0 for a parameter that is no pointer,
    // so the two must be appended together.
    std::vector<unsigned> ptrLength;  // per parameter: elements a pointer must reach
};

// An entry lives in `counters` just while the body of its loop is made, because after the loop the
// variable may hold a value outside lo to hi. index() relies on both bounds being inclusive.
struct Counter {
    int var;
    int64_t lo, hi;  // the values it takes inside its loop
};

class Generator {
public:
    // The triple alone decides the stream, so the same seed, index and attempt give the same
    // program again.
    Generator(uint64_t seed, uint64_t index, unsigned attempt) : r(seed, index, attempt)
    {
        p.reset(new Program);
        p->seed = seed;
        p->index = index;
    }
    std::unique_ptr<Program> generate();
    // Joins interrupt functions to the program generate() made, where
    // main's run (`mainRun`) leaves room on the stacks for them, and hands
    // the program back, with them or as it was.
    std::unique_ptr<Program> addInterrupts(std::unique_ptr<Program> q, const Outcome &mainRun);

private:
    // Declarations.
    int addVar(const std::string &name, const Type *t, Storage s, int func);
    Scalar randomScalar(unsigned floatPercent = 12);
    void makeRecords();
    void makeGlobals();
    Init constantInit(const Type *t, bool partial);
    ExprP constantOf(const Type *t);

    // Expressions.
    ExprP intConst(bool small = false);
    ExprP floatConst();
    ExprP literal(int64_t v, bool plain = false);
    ExprP exact(int64_t v);
    ExprP castTo(Scalar s, ExprP e);
    ExprP unary(Op op, ExprP e);
    ExprP binary(Op op, ExprP a, ExprP b);
    ExprP varRef(int v);
    ExprP expr(Cat c, int depth);
    ExprP leaf(Cat c);
    ExprP index(unsigned count);
    ExprP place(Cat c, bool write, bool allowBitfield = true);
    ExprP descend(ExprP base, const Type *t, Cat c, bool write, bool allowBitfield, int budget);
    bool reaches(const Type *t, Cat c, bool allowBitfield) const;
    ExprP recordPlace(int record, bool write);
    ExprP recordValue(int record, bool inExpression);
    ExprP recordMember(Cat c);
    ExprP pointerTo(const Type *target, unsigned length, bool forWrite);
    ExprP callExpr(int f, bool inExpression);
    ExprP shiftCount(bool charLeft);
    ExprP condition();
    // Depth of an assignment's or return's expression. The deep range applies when stmt() has
    // raised `limit` for a long expression.
    int deep() { return limit > 24 ? r.range(5, 7) : r.range(1, 3); }

    // Statements.
    std::vector<StmtP> stmts(int count, int depth);
    StmtP stmt(int depth);
    StmtP exprStmt(ExprP e);
    StmtP assignment();
    StmtP compoundAssignment();
    StmtP stepStmt();
    StmtP sideEffectStmt();
    StmtP chainStmt();
    StmtP callStmt();
    StmtP recordCopy();
    StmtP ifStmt(int depth);
    StmtP switchStmt(int depth);
    StmtP loop(int depth);
    StmtP jumpStmt();
    StmtP returnStmt();
    int newLocal(const Type *t, bool counter);
    void noteWrite(const Expr &lv);
    int rootVar(const Expr &lv) const;

    // Functions.
    void makeFunction(int index, bool isMain);
    void makeLocals(Func &f, bool pure);

    // Interrupt functions.
    void makeInterrupt(Interrupt &irq, int k, int first, int callees, bool calls);
    void makeHelper(int index);
    void makeInterruptGlobals(int k);
    void makeSignature(int index, const std::string &name);
    bool safeForInterrupt(int f) const;
    bool callable(int f) const;
    // An interrupt function's code calls no float routine: its run-time
    // data is not kept.
    Cat only(Cat c) const { return noFloat ? Cat::Int : c; }

    bool visible(int v) const;
    bool readable(int v) const { return visible(v) && !banned.count(v); }
    bool writable(int v) const;

    // One stream feeds all choices. Adding, dropping or moving a single draw changes everything
    // made after it for the same seed.
    Rng r;
    std::unique_ptr<Program> p;
    // Indexed like p->funcs; addInterrupts() inserts into both at the same place to keep them in
    // step.
    std::vector<FuncInfo> finfo;
    // Keyed by variable index. A pointer without an entry counts as reaching one element in
    // descend(), while pointerTo() does not pass it on.
    std::map<int, PtrInfo> ptrs;
    std::set<int> resultGlobals;      // written by main only
    int cur = -1;                     // the function being made
    // Holds automatic variables and static locals alike; file-scope variables are found through
    // visible() instead. A local is appended after its initialiser is made, so the initialiser
    // cannot name it.
    std::vector<int> scope;           // its parameters and locals in scope
    // Variables that readable(), and through it writable(), refuse for the moment. Statements with
    // unsequenced parts use it to keep one object out of the rest of the statement, and must lift
    // the ban on each way out.
    std::set<int> banned;
    std::vector<Counter> counters;
    // The parameter that bounds a recursive function's calls, or -1 in other functions. writable()
    // and pointerTo() refuse it, since a changed depth could make the recursion run on.
    int depthParam = -1;
    int loops = 0;
    // Whether the nearest enclosing loop is a for. A continue in a while or do loop would jump
    // over the step that loop() puts at the end of the body.
    bool innermostFor = false;
    // Counts enclosing loops and switches together, since a break is valid in both; `loops` counts
    // loops alone.
    int breakable = 0;
    unsigned nodes = 0;               // nodes made for the current statement
    unsigned limit = 24;              // and the most it should have
    // Whose code is made: main's part, a helper both main and the interrupt
    // functions call (which sees no globals), or interrupt function k's.
    static constexpr int MAIN_CODE = -1, HELPER_CODE = -2;
    // Compared with the tag on each file-scope variable in visible() and with funcIrq in
    // callable(), so this one value decides which globals and functions the code being made can
    // use.
    int curIrq = MAIN_CODE;
    bool noFloat = false;             // while an interrupt function's or a helper's code is made
    bool irqCalls = true;             // and whether it may call
    std::set<int> shared;             // main's functions an interrupt function may call
    std::map<int, int> funcIrq;       // functions made for an interrupt function
    std::set<int> hidden;             // the interrupt functions' run counters
    // What generate() left, for each draw of interrupt functions.
    bool mainDone = false;
    // addInterrupts() may be asked several times for the same main program. It starts from these
    // copies, because a draw adds entries for functions that exist in that draw's clone alone.
    std::vector<FuncInfo> mainFinfo;
    std::map<int, PtrInfo> mainPtrs;
};

// Returns the index by which the rest of the code names the variable. The push may move the stored
// variables, so a reference into p->vars must not be used after a call of this.
int Generator::addVar(const std::string &name, const Type *t, Storage s, int func)
{
    Var v;
    v.name = name;
    v.type = t;
    v.storage = s;
    v.func = func;
    v.spell = static_cast<int>(r.below(4));
    p->vars.push_back(std::move(v));
    return static_cast<int>(p->vars.size()) - 1;
}

Scalar Generator::randomScalar(unsigned floatPercent)
{
    if (!noFloat && r.chance(floatPercent))
        return Scalar::F32;
    // The eight integer types are taken to be the enumerators 0 to 7; other places that draw
    // below(8) for a type rely on the same order.
    return static_cast<Scalar>(r.below(8));
}

// Structures of scalars, small arrays, bit-fields and earlier
// structures; unions of scalars and byte arrays, each with a scalar member
// as wide as the union.
void Generator::makeRecords()
{
    // Structures take the lower indices and unions the higher ones. With nested members drawn from
    // earlier records, and for structures alone, no record can contain itself and no structure
    // contains a union.
    const int structs = r.range(1, 3), unions = r.range(0, 2);
    static const char *const fieldTypes[] = {"unsigned char", "unsigned int", "unsigned", "signed char", "int", "char"};
    for (int k = 0; k < structs + unions; ++k) {
        Record rec;
        rec.isUnion = k >= structs;
        rec.tag = (rec.isUnion ? "U" : "S") + std::to_string(k);
        const int n = rec.isUnion ? r.range(2, 4) : r.range(2, 6);
        for (int i = 0; i < n; ++i) {
            Member m;
            m.name = std::string(1, static_cast<char>('a' + i));
            m.spell = static_cast<int>(r.below(4));
            if (!rec.isUnion && r.chance(30)) {
                const int kind = static_cast<int>(r.below(6));
                // Follows the order of fieldTypes: entries 0 to 2 are the unsigned spellings, 3 to
                // 5 the ones treated as signed, plain char among them.
                const bool isUnsigned = kind < 3;
                m.declared = fieldTypes[kind];
                // A signed field is at least 2 bits wide, which holds -2 to 1; a single signed bit
                // could hold no positive value. Full 8-bit fields come up in 8 of 100 draws.
                m.bitWidth = static_cast<unsigned>(r.chance(8) ? 8 : r.range(isUnsigned ? 1 : 2, 7));
                // The member's type is a byte whatever word declared it, so a field declared
                // `unsigned int` is handled as unsigned char by the expression code; `declared`
                // keeps the spelling.
                m.type = scalarType(isUnsigned ? Scalar::U8 : Scalar::S8);
            } else if (!rec.isUnion && k > 0 && r.chance(10)) {
                m.type = recordType(static_cast<int>(r.below(static_cast<unsigned>(k))));
            } else if (r.chance(15)) {
                const unsigned length = static_cast<unsigned>(r.range(2, 4));
                // Arrays in unions are made of unsigned char, so they lay a union's other members
                // open byte by byte.
                m.type = arrayOf(scalarType(rec.isUnion ? Scalar::U8 : randomScalar()), length);
            } else {
                m.type = scalarType(randomScalar(15));
            }
            rec.members.push_back(m);
        }
        if (rec.isUnion) {
            // The widest scalar member lets an automatic union be set whole.
            unsigned widest = 0;
            for (const Member &m : rec.members)
                widest = std::max(widest, p->sizeOf(m.type));
            bool found = false;
            for (const Member &m : rec.members)
                found = found || (m.type->isScalar() && p->sizeOf(m.type) == widest);
            // Example: a union of an unsigned char and an array of three bytes is 3 bytes wide and
            // has no scalar of that width, so a U24 member `w` joins it. makeLocals() and
            // makeFunction() look for a scalar as wide as the union and rely on finding one.
            if (!found) {
                Member m;
                m.name = "w";
                m.type = scalarType(widest <= 1 ? Scalar::U8 : widest == 2 ? Scalar::U16 : widest == 3 ? Scalar::U24 : Scalar::U32);
                rec.members.push_back(m);
            }
        }
        // The record is laid out before the push because the push stores a copy; a layout done
        // afterwards would reach just the local one.
        p->layOut(rec);
        p->records.push_back(rec);
    }
}

// The text of a non-negative integer constant in one of C's forms;
// `plain`: decimal, hexadecimal or octal without a suffix.
ExprP Generator::literal(int64_t v, bool plain)
{
    // The node's value lives in its text. Callers pass v >= 0; a negative value is built as a
    // negation around a literal, by exact() and intConst().
    ExprP e = p->expr(Op::Const);
    const uint64_t u = static_cast<uint64_t>(v);
    // The plain draw stops at 80, which keeps it below the character and suffix forms. A form that
    // does not suit the value falls through to a later test: zero drawn as octal ends as
    // 0b00000000, still without a suffix.
    const unsigned form = plain ? r.below(80) : r.below(100);
    char buf[40];
    if (form < 45) {
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(u));
    } else if (form < 75) {
        std::snprintf(buf, sizeof buf, r.chance(50) ? "0x%llX" : "0x%llx", static_cast<unsigned long long>(u));
    } else if (form < 80 && u != 0) {
        std::snprintf(buf, sizeof buf, "0%llo", static_cast<unsigned long long>(u));
    } else if (form < 84 && u >= 32 && u <= 126 && u != '\'' && u != '\\') {
        // Printable ASCII alone, without the quote and the backslash, which would need an escape:
        // 65 becomes 'A'.
        std::snprintf(buf, sizeof buf, "'%c'", static_cast<char>(u));
    } else if (form < 86 && u <= 0xFF) {
        std::string bits = "0b";
        // Writes eight digits from the highest bit down, so 5 becomes 0b00000101; the test above
        // keeps values over 0xFF out.
        for (int i = 7; i >= 0; --i)
            bits += ((u >> i) & 1) ? '1' : '0';
        std::snprintf(buf, sizeof buf, "%s", bits.c_str());
    } else {
        static const char *const suffixes[] = {"u", "U", "l", "L", "ul", "UL", "lu"};
        std::snprintf(buf, sizeof buf, "%llu%s", static_cast<unsigned long long>(u), suffixes[r.below(7)]);
    }
    e->text = buf;
    return e;
}

// A constant that keeps its value in any type that holds it: a plain
// literal, negated in decimal for a negative value.
ExprP Generator::exact(int64_t v)
{
    if (v >= 0)
        return literal(v, true);
    ExprP e = p->expr(Op::Const);
    // Decimal matters here: without a suffix C gives a decimal constant a signed type, while a
    // hexadecimal or octal one may become unsigned, and its negation would then be a large
    // positive number.
    e->text = std::to_string(-v);
    return unary(Op::Neg, std::move(e));
}

// Like binary(), this counts its node, so the operators built through the two use up the
// statement's budget that expr() checks against `limit`. Code that calls p->expr() directly adds
// to `nodes` itself.
ExprP Generator::unary(Op op, ExprP a)
{
    ExprP e = p->expr(op);
    e->kids.push_back(std::move(a));
    nodes++;
    return e;
}

ExprP Generator::binary(Op op, ExprP a, ExprP b)
{
    ExprP e = p->expr(op);
    e->kids.push_back(std::move(a));
    e->kids.push_back(std::move(b));
    nodes++;
    return e;
}

ExprP Generator::castTo(Scalar s, ExprP a)
{
    // The destination type goes into the node after unary() has built it; `spell` picks among four
    // ways to write the type.
    ExprP e = unary(Op::Cast, std::move(a));
    e->type = scalarType(s);
    e->spell = static_cast<int>(r.below(4));
    return e;
}

// Boundary values of every width and a few ordinary ones, as a literal,
// a negated literal or a cast of one.
ExprP Generator::intConst(bool small)
{
    nodes++;
    int64_t v;
    if (small) {
        v = r.range(0, 9);
    } else {
        static const int64_t table[] = {0, 1, 2, 3, 5, 7, 8, 10, 15, 16, 31, 32, 100, 127, 128, 200, 255, 256,
                                        1000, 0x1234, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 100000, 0x7FFFFF, 0x800000,
                                        0xFFFFFF, 0x1000000, 0x12345678, 0x7FFFFFFF, 0x80000000ll, 0xFFFFFFFFll};
        // Of 100 draws 55 take a value from the table, 15 one from 0 to 300, and the rest raw bits
        // shifted right by 32, 40 or 56, which leaves 32, 24 or 8 of them.
        const unsigned pick = r.below(100);
        if (pick < 55)
            v = table[r.below(sizeof table / sizeof table[0])];
        else if (pick < 70)
            v = r.range(0, 300);
        else
            v = static_cast<int64_t>(r.next() >> (r.below(4) == 0 ? 32 : r.below(4) == 0 ? 40 : 56));
        // Moves some values next to a boundary, such as 256 to 254. The clamp after it brings
        // results below 0 or above 0xFFFFFFFF back into the unsigned 32-bit range.
        if (r.chance(6))
            v += r.range(-2, 2);
        v = std::max<int64_t>(0, std::min<int64_t>(v, 0xFFFFFFFFll));
    }
    // Values above 0x80000000 are left positive, so a negated constant stands for nothing lower
    // than the least signed 32-bit value. Zero is left out as well, its negation being zero again.
    const bool negative = !small && v != 0 && v <= 0x80000000ll && r.chance(25);
    ExprP e = literal(v);
    if (negative)
        e = unary(Op::Neg, std::move(e));
    if (!small && r.chance(18))
        e = castTo(static_cast<Scalar>(r.below(8)), std::move(e));
    return e;
}

ExprP Generator::floatConst()
{
    nodes++;
    float f;
    const unsigned form = r.below(100);
    if (form < 40) {
        const float mantissa = static_cast<float>(r.range(1, 64));
        // Dividing by 1, 2, 4, 8 or 16 is exact in binary, so these values carry no rounding: 5 /
        // 8 gives 0.625.
        f = mantissa / static_cast<float>(1 << r.below(5));
    } else if (form < 60) {
        f = static_cast<float>(r.range(1, 30000));
    } else if (form < 70) {
        f = static_cast<float>(r.pick(std::vector<int>{1, 2, 10, 100, 1000, 65536, 16777216}));
    } else if (form < 85) {
        const int exponent = r.range(-40, 0);
        // The whole number has 21 to 24 significant bits, which a float holds exactly, and ldexp
        // changes just the exponent. These constants thus fill the mantissa.
        f = std::ldexp(static_cast<float>(r.range(1 << 20, (1 << 24) - 1)), exponent);
    } else {
        const int exponent = r.range(-20, 20);
        f = std::ldexp(static_cast<float>(r.range(1, 1000)), exponent);
    }
    // The text comes from floatText(), which reads back as the same float; a sign, if drawn, is a
    // negation node of its own around it.
    ExprP e = p->expr(Op::FConst);
    std::string text = floatText(f);
    if (r.chance(10))
        text += r.chance(50) ? "f" : "F";
    e->text = text;
    if (r.chance(20))
        e = unary(Op::Neg, std::move(e));
    return e;
}

// A float object may be given an integer constant, which tests the conversion. While noFloat is
// set that is the sole choice: a record drawn for an interrupt function can have float members,
// and those are then initialised from integers.
ExprP Generator::constantOf(const Type *t)
{
    if (t->isFloatType() && !noFloat)
        return r.chance(80) ? floatConst() : intConst();
    return intConst();
}

// Makes an initialiser of constants alone, as static storage needs in C. `partial` may cut the
// outermost list short, the rest being zero by C's rules; the nested calls pass false, so inner
// lists are complete.
Init Generator::constantInit(const Type *t, bool partial)
{
    Init i;
    if (t->isScalar()) {
        i.value = constantOf(t);
        return i;
    }
    i.braced = true;
    if (t->isArray()) {
        // At least one item remains, since C before C23 has no empty braces. An array of 4 gets 1
        // to 4 items.
        const unsigned n = partial && t->count > 1 ? static_cast<unsigned>(r.range(1, static_cast<int>(t->count))) : t->count;
        for (unsigned k = 0; k < n; ++k)
            i.items.push_back(constantInit(t->target, false));
        return i;
    }
    const Record &rec = p->records.at(t->record);
    // A braced union takes one item, which C assigns to its first member.
    const size_t n = rec.isUnion ? 1 : partial ? static_cast<size_t>(r.range(1, static_cast<int>(rec.members.size())))
                                               : rec.members.size();
    for (size_t k = 0; k < n; ++k)
        i.items.push_back(constantInit(rec.members[k].type, false));
    return i;
}

void Generator::makeGlobals()
{
    const int scalars = r.range(6, 14);
    for (int k = 0; k < scalars; ++k) {
        const Storage storage = r.chance(8) ? Storage::StaticGlobal : Storage::Global;
        const int v = addVar("g" + std::to_string(k), scalarType(randomScalar()), storage, -1);
        // Drawn for each scalar, after the variable exists. Arrays and records made here are not
        // given the flag.
        p->vars[v].isVolatile = r.chance(6);
        if (r.chance(60)) {
            p->vars[v].hasInit = true;
            p->vars[v].init = constantInit(p->vars[v].type, false);
        }
    }
    const int arrays = r.range(1, 3);
    for (int k = 0; k < arrays; ++k) {
        const unsigned length = static_cast<unsigned>(r.pick(std::vector<int>{2, 3, 4, 4, 5, 8}));
        const Type *t = arrayOf(scalarType(randomScalar()), length);
        const int v = addVar("ga" + std::to_string(k), t, Storage::Global, -1);
        if (r.chance(50)) {
            p->vars[v].hasInit = true;
            p->vars[v].init = constantInit(t, r.chance(30));
        }
    }
    const int records = r.range(1, 3);
    for (int k = 0; k < records; ++k) {
        const Type *t = recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size()))));
        if (r.chance(20))
            t = arrayOf(t, static_cast<unsigned>(r.range(2, 3)));
        const int v = addVar("gs" + std::to_string(k), t, Storage::Global, -1);
        if (r.chance(50)) {
            p->vars[v].hasInit = true;
            p->vars[v].init = constantInit(t, r.chance(30));
        }
    }
    // Pointers to globals, set by their initialisers.
    const int pointers = r.range(0, 2);
    for (int k = 0; k < pointers; ++k) {
        // This list cannot be empty: at least one array was made above with Storage::Global, so
        // the pick below finds something. Static globals and pointers are left out.
        std::vector<int> targets;
        for (size_t v = 0; v < p->vars.size(); ++v)
            if (p->vars[v].storage == Storage::Global && !p->vars[v].type->isPointer())
                targets.push_back(static_cast<int>(v));
        const int target = r.pick(targets);
        const Type *tt = p->vars[target].type;
        ExprP init;
        unsigned length = 1;
        const Type *pointee = tt;
        if (tt->isArray()) {
            pointee = tt->target;
            // The pointer may start inside the array and reaches to its end: with 5 elements and
            // start 3 the reach is 2. That length goes into ptrs below and bounds later indexes
            // through the pointer.
            const unsigned start = r.below(tt->count);
            length = tt->count - start;
            ExprP at = p->expr(Op::Index);
            at->kids.push_back(varRef(target));
            // A literal index keeps the address a constant expression, which a static initialiser
            // needs.
            at->kids.push_back(literal(start));
            init = unary(Op::Addr, std::move(at));
        } else {
            init = unary(Op::Addr, varRef(target));
        }
        // The qualified name is needed because the member function pointerTo() hides the one that
        // makes a pointer type.
        const int v = addVar("gp" + std::to_string(k), diff::pointerTo(pointee), Storage::Global, -1);
        p->vars[v].hasInit = true;
        p->vars[v].init.value = std::move(init);
        ptrs[v].length = length;
    }
}

ExprP Generator::varRef(int v)
{
    ExprP e = p->expr(Op::Var);
    e->var = v;
    nodes++;
    return e;
}

// File-scope variables are seen by the code whose tag they carry, which keeps main's globals and
// an interrupt function's apart; the run counters stay hidden even from their own function.
// Parameters and locals, static ones included, must be in `scope`.
bool Generator::visible(int v) const
{
    const Var &x = p->vars.at(v);
    if (x.storage == Storage::Global || x.storage == Storage::StaticGlobal)
        return x.irq == curIrq && !hidden.count(v);
    return std::find(scope.begin(), scope.end(), v) != scope.end();
}

// Decides what an ordinary write may name. Loop counters and the recursion depth are refused
// because loop() and the base case depend on them, and pointers because ptrs records one reach per
// variable, which an arbitrary assignment would make wrong.
bool Generator::writable(int v) const
{
    const Var &x = p->vars.at(v);
    if (!readable(v) || x.loopCounter || v == depthParam || x.type->isPointer())
        return false;
    // main is the last function, also after addInterrupts() has inserted others before it, so this
    // compares with the last index.
    if (resultGlobals.count(v) && cur != static_cast<int>(p->funcs.size()) - 1)
        return false;
    // A pure function may be called in the middle of an expression, so it may change nothing that
    // outlives its call; this shuts out its static locals too.
    if (finfo.at(cur).pure)
        return x.func == cur && (x.storage == Storage::Local || x.storage == Storage::Param);
    return true;
}

// Looks ahead for descend(): whether some path through elements, members and pointers ends in a
// scalar of the wanted category. It follows the type alone and knows nothing of descend()'s step
// budget.
bool Generator::reaches(const Type *t, Cat c, bool allowBitfield) const
{
    switch (t->kind) {
    case Type::Kind::Scalar: return fits(t, c);
    case Type::Kind::Array:
    case Type::Kind::Pointer: return reaches(t->target, c, allowBitfield);
    case Type::Kind::Record:
        // The bit-field test is repeated at each level, so a nested structure whose sole match is
        // a bit-field does not count when bit-fields are barred.
        for (const Member &m : p->records.at(t->record).members)
            if ((allowBitfield || !m.bitWidth) && reaches(m.type, c, allowBitfield))
                return true;
        return false;
    default: return false;
    }
}

// An index into an array of `count` elements: a constant, a loop counter
// whose range fits, or any integer masked to a power-of-two count.
ExprP Generator::index(unsigned count)
{
    std::vector<int> fitting;
    // A counter qualifies if its whole range lies inside the array: one running 0 to 2 may index 3
    // elements, one starting at -1 may not index at all.
    for (const Counter &c : counters)
        if (readable(c.var) && c.lo >= 0 && c.hi < static_cast<int64_t>(count))
            fitting.push_back(c.var);
    const unsigned pick = r.below(100);
    if (!fitting.empty() && pick < 35)
        return varRef(r.pick(fitting));
    // For a power of two, count & (count - 1) is 0, and masking with count - 1 keeps the value in
    // range: for 4 the mask 3 gives 0 to 3, also from a negative operand. A count of 3 gives 3 & 2
    // = 2 and goes on to a literal.
    if ((count & (count - 1)) == 0 && pick < 60 && nodes < limit + 6) {
        ExprP mask = literal(count - 1);
        nodes++;
        return binary(Op::And, expr(Cat::Int, 1), std::move(mask));
    }
    nodes++;
    return literal(r.below(count));
}

// Down from `base` of type t to a scalar of category c: an element, a
// member, what a pointer reaches.
ExprP Generator::descend(ExprP base, const Type *t, Cat c, bool write, bool allowBitfield, int budget)
{
    // The budget counts steps, the final scalar included. Starting at 4, an array of structures
    // holding a structure holding an array runs out before its scalar and yields null, which
    // callers must accept.
    if (budget <= 0)
        return nullptr;
    switch (t->kind) {
    case Type::Kind::Scalar: return fits(t, c) ? std::move(base) : nullptr;
    case Type::Kind::Array: {
        ExprP e = p->expr(Op::Index);
        e->kids.push_back(std::move(base));
        e->kids.push_back(index(t->count));
        nodes++;
        return descend(std::move(e), t->target, c, write, allowBitfield, budget - 1);
    }
    case Type::Kind::Record: {
        const Record &rec = p->records.at(t->record);
        std::vector<int> members;
        for (size_t m = 0; m < rec.members.size(); ++m)
            if ((allowBitfield || !rec.members[m].bitWidth) && reaches(rec.members[m].type, c, allowBitfield))
                members.push_back(static_cast<int>(m));
        if (members.empty())
            return nullptr;
        // The filtered list leaves members that lead to the category, so a null from below here
        // means that the budget ran out.
        const int m = r.pick(members);
        // A dereference below a member is folded into an arrow: the node for *q is dropped and its
        // operand q becomes the arrow's, giving q->a instead of (*q).a.
        ExprP e = p->expr(base->op == Op::Deref ? Op::Arrow : Op::Member);
        if (base->op == Op::Deref) {
            ExprP ptr = std::move(base->kids[0]);
            e->kids.push_back(std::move(ptr));
        } else {
            e->kids.push_back(std::move(base));
        }
        // A member node carries the record's type, not the member's; with the index in `member` it
        // says which record the member belongs to.
        e->type = t;
        e->member = m;
        nodes++;
        return descend(std::move(e), rec.members[m].type, c, write, allowBitfield, budget - 1);
    }
    case Type::Kind::Pointer: {
        // The base is a plain variable reference here, because makeRecords() makes no pointer
        // members and no arrays of pointers are made, so base->var is the pointer whose reach is
        // looked up.
        const unsigned length = ptrs.count(base->var) ? ptrs.at(base->var).length : 1;
        // Pointers to records are dereferenced and not indexed, which gives the record case above
        // its Deref to fold. For scalars with a longer reach an index is drawn in 60 of 100 cases.
        if (t->target->isRecord() || length == 1 || r.chance(40)) {
            ExprP e = unary(Op::Deref, std::move(base));
            return descend(std::move(e), t->target, c, write, allowBitfield, budget - 1);
        }
        ExprP e = p->expr(Op::Index);
        e->kids.push_back(std::move(base));
        e->kids.push_back(index(length));
        nodes++;
        return descend(std::move(e), t->target, c, write, allowBitfield, budget - 1);
    }
    default: return nullptr;
    }
}

// A scalar place of category c to read or write.
ExprP Generator::place(Cat c, bool write, bool allowBitfield)
{
    // An interrupt function's or helper's code asks for integers here whatever the caller wanted.
    c = only(c);
    std::vector<int> roots;
    for (size_t v = 0; v < p->vars.size(); ++v) {
        const int i = static_cast<int>(v);
        // For a write, a pointer is a valid root although writable() refuses it: the object it
        // points to is written, not the pointer. This needs a target that is not const and a
        // function that is not pure, as the object may belong to the caller.
        if (!(write ? writable(i) || (p->vars[i].type->isPointer() && !p->vars[i].constTarget && readable(i) &&
                                      !finfo.at(cur).pure)
                    : readable(i)))
            continue;
        if (p->vars[i].storage == Storage::StaticLocal && p->vars[i].func != cur)
            continue;
        if (reaches(p->vars[i].type, c, allowBitfield))
            roots.push_back(i);
    }
    if (roots.empty())
        return nullptr;
    const int v = r.pick(roots);
    // May still be null when the chosen path is longer than 4 steps, so callers need a fallback
    // even though a root was found.
    return descend(varRef(v), p->vars[v].type, c, write, allowBitfield, 4);
}

// Ends an expression and does not return null: when no member and no place can be had, it falls
// back on a constant.
ExprP Generator::leaf(Cat c)
{
    c = only(c);
    if (r.chance(3)) {
        ExprP m = recordMember(c);
        if (m)
            return m;
    }
    if (r.chance(30)) {
        if (c == Cat::Float || (c == Cat::Any && r.chance(15)))
            return floatConst();
        return intConst();
    }
    ExprP e = place(c, false);
    if (e)
        return e;
    return c == Cat::Float ? floatConst() : intConst();
}

ExprP Generator::shiftCount(bool charLeft)
{
    // Keeps the count below the width of the left operand: 0 to 7 for one byte, and 0 to 15 for
    // wider types, which have at least 16 bits. A count as large as the width has no defined
    // result in C.
    const int width = charLeft ? 8 : 16;
    if (r.chance(60)) {
        nodes++;
        return literal(r.below(static_cast<unsigned>(width)));
    }
    // The variable form is masked to the same bounds, so whatever the inner expression yields, the
    // count lies in 0 to 7 or 0 to 15.
    ExprP mask = literal(charLeft ? 7 : r.pick(std::vector<int>{3, 7, 15}));
    return binary(Op::And, expr(Cat::Int, 1), std::move(mask));
}

// A test that depends on the program's state: mostly a comparison of a
// place with an expression.
ExprP Generator::condition()
{
    static const std::vector<Op> rel = {Op::Lt, Op::Le, Op::Gt, Op::Ge, Op::Eq, Op::Ne};
    const unsigned pick = r.below(100);
    if (pick < 25)
        return expr(Cat::Any, 2);
    // Beginning with a place rather than a constant makes the outcome depend on values at run
    // time. If there is no place to read, an ordinary expression serves.
    ExprP left = place(Cat::Any, false);
    if (!left)
        return expr(Cat::Any, 2);
    ExprP right = expr(Cat::Any, r.range(0, 2));
    ExprP test = binary(r.pick(rel), std::move(left), std::move(right));
    if (pick < 85)
        return test;
    // In 15 of 100 draws a second comparison joins the first with && or ||. If no place is found
    // for it, the first stands alone.
    ExprP other = place(Cat::Any, false);
    if (!other)
        return test;
    ExprP otherRight = expr(Cat::Any, 1);
    ExprP second = binary(r.pick(rel), std::move(other), std::move(otherRight));
    return binary(r.chance(50) ? Op::LogAnd : Op::LogOr, std::move(test), std::move(second));
}

// A pure expression of category c.
ExprP Generator::expr(Cat c, int depth)
{
    c = only(c);
    // Three things end the growth: the depth, which falls by one per level, the statement's shared
    // node count, and a 22 in 100 chance that gives trees of uneven shape.
    if (depth <= 0 || nodes > limit || r.chance(22))
        return leaf(c);
    const unsigned pick = r.below(100);
    const Cat any = c == Cat::Float ? Cat::Any : c;
    if (pick < 40) {
        // Arithmetic.
        static const std::vector<Op> intOps = {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Mod, Op::And, Op::Or, Op::Xor,
                                               Op::Shl, Op::Shr, Op::Add, Op::Sub, Op::Mul};
        static const std::vector<Op> floatOps = {Op::Add, Op::Sub, Op::Mul, Op::Div};
        const bool floaty = c == Cat::Float || (c == Cat::Any && r.chance(20));
        const Op op = floaty ? r.pick(floatOps) : r.pick(intOps);
        if (op == Op::Shl || op == Op::Shr) {
            // The left operand comes first because its type decides the range of the count. A
            // one-byte left operand gets counts below 8.
            ExprP left = expr(Cat::Int, depth - 1);
            const Type *lt = Typer(*p, false).valueType(*left);
            const bool charLeft = lt->isScalar() && scalarSize(lt->scalar) == 1;
            return binary(op, std::move(left), shiftCount(charLeft));
        }
        const Cat k = floaty ? Cat::Any : Cat::Int;
        // If a float is wanted, the first operand is one, and C's conversions then make the whole
        // result float whatever the second is. Otherwise a float operation takes operands of
        // either category.
        ExprP a = expr(floaty && c == Cat::Float ? Cat::Float : k, depth - 1);
        ExprP b = (op == Op::Div || op == Op::Mod) && r.chance(50) ? (floaty ? floatConst() : intConst())
                                                                   : expr(k, depth - 1);
        // Mostly not constants alone, which the compiler folds.
        if (Typer(*p, false).isConstant(*a) && Typer(*p, false).isConstant(*b) && r.chance(75)) {
            // Swapping a variable in for the first operand leaves the second as it was, so a
            // constant divisor stays.
            ExprP x = place(floaty && c == Cat::Float ? Cat::Float : k, false);
            if (x)
                a = std::move(x);
        }
        return binary(op, std::move(a), std::move(b));
    }
    // From here on each way to a float result is spelled out; the function returns inside this
    // block, so the code after it deals with Cat::Int and Cat::Any.
    if (c == Cat::Float) {
        if (pick < 60)
            return castTo(Scalar::F32, expr(Cat::Any, depth - 1));
        if (pick < 70)
            return unary(Op::Neg, expr(Cat::Float, depth - 1));
        if (pick < 80) {
            ExprP e = p->expr(Op::Cond);
            e->kids.push_back(expr(Cat::Any, depth - 1));
            // One float arm is enough: C converts the other arm of the conditional to the common
            // type, so its category is free.
            e->kids.push_back(expr(Cat::Float, depth - 1));
            e->kids.push_back(expr(Cat::Any, depth - 1));
            nodes++;
            return e;
        }
        if (pick < 90) {
            std::vector<int> pure;
            // Candidates lie below `cur`, so calls lead to functions made earlier and no cycle can
            // arise between functions. Being pure, they may stand in an unsequenced part of an
            // expression.
            for (int f = 0; f < cur; ++f)
                if (callable(f) && finfo[f].pure && p->funcs[f].ret->isFloatType())
                    pure.push_back(f);
            ExprP call = !pure.empty() && nodes + 4 < limit ? callExpr(r.pick(pure), true) : nullptr;
            if (call)
                return call;
        }
        return leaf(Cat::Float);
    }
    if (pick < 52) {
        static const std::vector<Op> rel = {Op::Lt, Op::Le, Op::Gt, Op::Ge, Op::Eq, Op::Ne};
        ExprP b = expr(Cat::Any, depth - 1);
        ExprP a = expr(Cat::Any, depth - 1);
        return binary(r.pick(rel), std::move(a), std::move(b));
    }
    if (pick < 57) {
        ExprP b = expr(Cat::Any, depth - 1);
        ExprP a = expr(Cat::Any, depth - 1);
        return binary(r.chance(50) ? Op::LogAnd : Op::LogOr, std::move(a), std::move(b));
    }
    if (pick < 66) {
        static const std::vector<Op> un = {Op::Neg, Op::BitNot, Op::LogNot, Op::Plus};
        const Op op = r.pick(un);
        if (op == Op::Neg || op == Op::Plus)
            return unary(op, expr(any, depth - 1));
        return unary(op, expr(op == Op::LogNot ? Cat::Any : Cat::Int, depth - 1));
    }
    if (pick < 78) {
        // An integer result must not be cast to float, so Cat::Int draws among the eight integer
        // types and Cat::Any may get F32 too.
        const Scalar s = c == Cat::Int ? static_cast<Scalar>(r.below(8)) : randomScalar(20);
        return castTo(s, expr(Cat::Any, depth - 1));
    }
    if (pick < 84) {
        ExprP e = p->expr(Op::Cond);
        e->kids.push_back(expr(Cat::Any, depth - 1));
        e->kids.push_back(expr(any, depth - 1));
        e->kids.push_back(expr(any, depth - 1));
        nodes++;
        return e;
    }
    if (pick < 86) {
        // The left side may be of either category because its value is dropped; the right side
        // gives the result and keeps the category asked for.
        ExprP e = p->expr(Op::Comma);
        e->kids.push_back(expr(Cat::Any, depth - 1));
        e->kids.push_back(expr(any, depth - 1));
        nodes++;
        return e;
    }
    if (pick < 89) {
        nodes++;
        // Half of these take a type: a record, a pointer or a scalar by equal chance, a scalar
        // replacing the record if there is none. The other half take an expression.
        if (r.chance(50)) {
            ExprP e = p->expr(Op::SizeofType);
            const int kind = static_cast<int>(r.below(3));
            e->type = kind == 0 && !p->records.empty()
                          ? recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size()))))
                          : kind == 1 ? diff::pointerTo(scalarType(randomScalar())) : scalarType(randomScalar());
            e->spell = static_cast<int>(r.below(4));
            return e;
        }
        ExprP inner = r.chance(50) ? place(Cat::Any, false, false) : nullptr;
        if (!inner)
            inner = expr(Cat::Any, 1);
        return unary(Op::SizeofExpr, std::move(inner));
    }
    // A call of a function that writes only its own locals.
    std::vector<int> pure;
    for (int f = 0; f < cur; ++f)
        if (callable(f) && finfo[f].pure && p->funcs[f].ret->kind != Type::Kind::Void)
            pure.push_back(f);
    if (!pure.empty() && nodes + 4 < limit) {
        const int f = r.pick(pure);
        const Type *rt = p->funcs[f].ret;
        if (rt->isRecord()) {
            // A member of the structure it returns.
            const Record &rec = p->records.at(rt->record);
            std::vector<int> ms;
            for (size_t m = 0; m < rec.members.size(); ++m)
                if (rec.members[m].type->isScalar() && (c == Cat::Any || fits(rec.members[m].type, c)) &&
                    !(AVOID_CALL_BITFIELD && rec.members[m].bitWidth && rec.size > 4))
                    ms.push_back(static_cast<int>(m));
            if (ms.empty())
                return leaf(c);
            ExprP call = callExpr(f, true);
            if (!call)
                return leaf(c);
            ExprP e = p->expr(Op::Member);
            e->kids.push_back(std::move(call));
            e->type = rt;
            e->member = r.pick(ms);
            nodes++;
            return e;
        }
        ExprP call = callExpr(f, true);
        if (!call)
            return leaf(c);
        // A function's return type need not match the category, so a misfit is wrapped in a cast:
        // a float result becomes one of the integer types when an integer is wanted.
        if (!fits(rt, c))
            return castTo(c == Cat::Float ? Scalar::F32 : static_cast<Scalar>(r.below(8)), std::move(call));
        return call;
    }
    return leaf(c);
}

// A pointer to `length` elements of the target type, for an argument: the
// address of a variable, an element or a member, or a pointer in scope
// that reaches as far.
ExprP Generator::pointerTo(const Type *target, unsigned length, bool forWrite)
{
    // The ways are stored as closures and one of them is run at the end. That matters: running one
    // marks a variable as having its address taken and makes draws, which must not happen for the
    // ways not chosen.
    std::vector<std::function<ExprP()>> ways;
    for (size_t v = 0; v < p->vars.size(); ++v) {
        const int i = static_cast<int>(v);
        const Var &x = p->vars[i];
        // A loop counter or recursion depth reached through a pointer could be changed behind the
        // loop's or the function's back. Pointers to const are refused because parameters point to
        // plain types.
        if (!readable(i) || x.loopCounter || i == depthParam || x.constTarget)
            continue;
        if (x.storage == Storage::StaticLocal && x.func != cur)
            continue;
        // When the callee may write through the pointer, the object itself must be writable. A
        // pointer variable passes here since it is handed on by value; its own test follows below.
        if (forWrite && !writable(i) && !x.type->isPointer())
            continue;
        // Types are compared by address, which relies on equal types sharing one object.
        if (x.type == target && length == 1)
            ways.push_back([this, i] {
                // sideEffectStmt(), chainStmt() and callStmt() read this mark to decide whether a
                // pointer may reach the variable, so it must be set wherever an address is formed.
                p->vars[i].addrTaken = true;
                return unary(Op::Addr, varRef(i));
            });
        if (x.type->isArray() && x.type->target == target && x.type->count >= length)
            ways.push_back([this, i, length] {
                p->vars[i].addrTaken = true;
                // The start leaves room for `length` elements: with 5 elements and a length of 3
                // it is 0, 1 or 2. At 0 the bare array name may be passed instead, which C turns
                // into the same address.
                const unsigned start = r.below(p->vars[i].type->count - length + 1);
                if (start == 0 && r.chance(50))
                    return varRef(i);
                ExprP at = p->expr(Op::Index);
                at->kids.push_back(varRef(i));
                at->kids.push_back(literal(start));
                return unary(Op::Addr, std::move(at));
            });
        if (x.type->isPointer() && x.type->target == target && ptrs.count(i) && ptrs.at(i).length >= length &&
            !(forWrite && finfo.at(cur).pure))
            ways.push_back([this, i] { return varRef(i); });
        if (x.type->isRecord() && length == 1) {
            const Record &rec = p->records.at(x.type->record);
            // Bit-fields are passed over because C forms no address of one.
            for (size_t m = 0; m < rec.members.size(); ++m)
                if (!rec.members[m].bitWidth && rec.members[m].type == target)
                    ways.push_back([this, i, m] {
                        p->vars[i].addrTaken = true;
                        ExprP e = p->expr(Op::Member);
                        e->kids.push_back(varRef(i));
                        e->type = p->vars[i].type;
                        e->member = static_cast<int>(m);
                        return unary(Op::Addr, std::move(e));
                    });
        }
    }
    if (ways.empty())
        return nullptr;
    return r.pick(ways)();
}

// A call of f with arguments of any type, converted to the parameters';
// null when some argument has nothing to point to.
ExprP Generator::callExpr(int f, bool inExpression)
{
    // The reference stays good while the arguments are made, because making expressions adds no
    // function.
    const Func &fn = p->funcs.at(f);
    ExprP e = p->expr(Op::Call);
    e->func = f;
    nodes++;
    for (size_t i = 0; i < fn.params.size(); ++i) {
        const Type *t = p->vars.at(fn.params[i]).type;
        ExprP a;
        // The first argument of a recursive function is its depth. A call of itself passes d - 1;
        // other callers pass a literal 0 to 3, or 0 to 2 when they are recursive themselves. A
        // depth of 3 thus makes four nested runs, 3, 2, 1 and 0.
        if (fn.recursive && i == 0) {
            a = f == cur ? castTo(Scalar::U8, binary(Op::Sub, varRef(depthParam), literal(1)))
                         : literal(r.range(0, depthParam >= 0 ? 2 : 3));
        } else if (t->isPointer()) {
            // The pointer must reach as many elements as the parameter was declared for, since the
            // callee indexes up to that length. A pure callee writes nothing through it, so an
            // object that is merely readable will do.
            a = pointerTo(t->target, finfo.at(f).ptrLength.at(i), !finfo.at(f).pure);
        } else if (t->isRecord()) {
            a = recordValue(t->record, true);
        } else {
            a = expr(Cat::Any, inExpression ? 1 : 2);
        }
        // The whole call is given up if one argument cannot be made. The nodes spent on it stay
        // counted and `called` stays as it was.
        if (!a)
            return nullptr;
        e->kids.push_back(std::move(a));
    }
    finfo.at(f).called = true;
    return e;
}

ExprP Generator::recordPlace(int record, bool write)
{
    const Type *t = recordType(record);
    // As in pointerTo(), closures put off the work: the index of an array element is drawn just
    // for the way that is picked.
    std::vector<std::function<ExprP()>> ways;
    for (size_t v = 0; v < p->vars.size(); ++v) {
        const int i = static_cast<int>(v);
        const Var &x = p->vars[i];
        if (!(write ? writable(i) : readable(i)))
            continue;
        if (x.storage == Storage::StaticLocal && x.func != cur)
            continue;
        if (x.type == t)
            ways.push_back([this, i] { return varRef(i); });
        if (x.type->isArray() && x.type->target == t)
            ways.push_back([this, i] {
                ExprP e = p->expr(Op::Index);
                e->kids.push_back(varRef(i));
                e->kids.push_back(index(p->vars[i].type->count));
                return e;
            });
        // Writing through the pointer is barred for a pure function and for a pointer to const;
        // reading is allowed in both cases.
        if (x.type->isPointer() && x.type->target == t && readable(i) &&
            !(write && (finfo.at(cur).pure || x.constTarget)))
            ways.push_back([this, i] { return unary(Op::Deref, varRef(i)); });
    }
    if (ways.empty())
        return nullptr;
    return r.pick(ways)();
}

// A structure or union value to read: a place, a conditional of two
// values, a comma before a value, or a call.
ExprP Generator::recordValue(int record, bool inExpression)
{
    const unsigned pick = r.below(100);
    if (pick < 15 && nodes + 8 < limit) {
        // The second value is made once the first exists; without both arms the code drops to the
        // plain place at the end.
        ExprP a = recordValue(record, inExpression), b = a ? recordValue(record, inExpression) : nullptr;
        if (b) {
            ExprP e = p->expr(Op::Cond);
            e->kids.push_back(condition());
            e->kids.push_back(std::move(a));
            e->kids.push_back(std::move(b));
            nodes++;
            return e;
        }
    } else if (pick < 25 && nodes + 8 < limit) {
        // A call, another value or a place after the comma.
        ExprP place;
        if (r.chance(40)) {
            std::vector<int> makers;
            // Functions that return this very record type. One with side effects is allowed when
            // the value is not part of a larger expression; with `inExpression` set, pure ones
            // alone remain.
            for (int g = 0; g < cur; ++g)
                if (callable(g) && p->funcs[g].ret == recordType(record) && (finfo[g].pure || !inExpression))
                    makers.push_back(g);
            if (!makers.empty())
                place = callExpr(r.pick(makers), true);
        }
        if (!place && r.chance(20))
            place = recordValue(record, inExpression);
        if (!place)
            place = recordPlace(record, false);
        if (place) {
            ExprP e = p->expr(Op::Comma);
            e->kids.push_back(expr(Cat::Any, 1));
            e->kids.push_back(std::move(place));
            nodes++;
            return e;
        }
    } else if (pick < 35) {
        std::vector<int> makers;
        for (int g = 0; g < cur; ++g)
            if (callable(g) && p->funcs[g].ret == recordType(record) && (finfo[g].pure || !inExpression))
                makers.push_back(g);
        if (!makers.empty() && nodes + 8 < limit) {
            ExprP call = callExpr(r.pick(makers), true);
            if (call)
                return call;
        }
    }
    // The last resort for the forms above, and the normal case for the other draws. It is null
    // when no object of the type is in sight, so callers test for it.
    return recordPlace(record, false);
}

// A scalar member of a structure value that is not a place: (c ? s : t).m,
// (e, s).m.
ExprP Generator::recordMember(Cat c)
{
    c = only(c);
    if (p->records.empty() || nodes + 6 > limit)
        return nullptr;
    const int rec = static_cast<int>(r.below(static_cast<unsigned>(p->records.size())));
    const Record &record = p->records[rec];
    std::vector<int> ms;
    for (size_t m = 0; m < record.members.size(); ++m)
        if (record.members[m].type->isScalar() && fits(record.members[m].type, c))
            ms.push_back(static_cast<int>(m));
    if (ms.empty())
        return nullptr;
    ExprP value = recordValue(rec, true);
    // Variables, elements and dereferences are places, which place() already covers. What passes
    // is a conditional, a comma or a call, whose member is read from a value without an address.
    if (!value || value->op == Op::Var || value->op == Op::Index || value->op == Op::Deref)
        return nullptr;
    ExprP e = p->expr(Op::Member);
    e->kids.push_back(std::move(value));
    e->type = recordType(rec);
    e->member = r.pick(ms);
    nodes++;
    return e;
}

// Follows first operands down to the variable a place starts from: for gs0.b[2] that is gs0, for
// q->a it is the pointer q. A tree that ends without a variable gives -1.
int Generator::rootVar(const Expr &lv) const
{
    const Expr *e = &lv;
    while (e->op != Op::Var) {
        if (e->kids.empty())
            return -1;
        e = e->kids[0].get();
    }
    return e->var;
}

// Records what a write to the place tells about the function: the
// static variables it writes, whether it writes through a pointer.
void Generator::noteWrite(const Expr &lv)
{
    const Expr *e = &lv;
    bool throughPointer = false;
    // Takes for granted that the place starts at a variable, as those from place(), recordPlace()
    // and varRef() do; a place built on a call would leave no operand to follow.
    while (e->op != Op::Var) {
        if (e->op == Op::Deref || e->op == Op::Arrow)
            throughPointer = true;
        e = e->kids[0].get();
    }
    // An indexed pointer such as q[2] has no dereference node, so the type of the root gives it
    // away.
    if (p->vars[e->var].type->isPointer())
        throughPointer = true;
    FuncInfo &fi = finfo.at(cur);
    if (throughPointer)
        fi.writesAny = true;
    // Static locals are included, since they outlive the call as globals do. callStmt() later
    // checks destinations against this set and adds it to the caller's own.
    const Storage s = p->vars[e->var].storage;
    if (s == Storage::Global || s == Storage::StaticGlobal || s == Storage::StaticLocal)
        fi.writes.insert(e->var);
}

// Gathers the variables named anywhere in the tree, indexes included, into a set the caller
// provides.
void varsIn(const Expr &e, std::set<int> &out)
{
    if (e.op == Op::Var)
        out.insert(e.var);
    for (const ExprP &k : e.kids)
        varsIn(*k, out);
}

// Whether `e` reads an object through a pointer: a dereference, or a
// pointer variable indexed or followed.
bool readsThroughPointer(const Program &p, const Expr &e)
{
    if (e.op == Op::Deref || e.op == Op::Arrow || (e.op == Op::Var && p.vars[e.var].type->isPointer()))
        return true;
    for (const ExprP &k : e.kids)
        if (readsThroughPointer(p, *k))
            return true;
    return false;
}

StmtP Generator::exprStmt(ExprP e)
{
    StmtP s(new Stmt);
    s->kind = Stmt::Kind::Expr;
    s->a = std::move(e);
    return s;
}

StmtP Generator::assignment()
{
    // Null here means that there is nothing to write in sight; the value is not made and stmt()
    // tries another kind.
    ExprP lv = place(Cat::Any, true);
    if (!lv)
        return nullptr;
    noteWrite(*lv);
    const Type *t = Typer(*p, false).type(*lv);
    const int depth = deep();
    // The value is a pure expression, so it may read the destination's own variable freely. A
    // float destination gets a float value more often, but conversions from integers stay in the
    // mix.
    ExprP value = expr(t->isFloatType() && r.chance(70) ? Cat::Float : Cat::Any, depth);
    return exprStmt(binary(Op::Assign, std::move(lv), std::move(value)));
}

StmtP Generator::compoundAssignment()
{
    static const std::vector<Op> ops = {Op::AddA, Op::SubA, Op::MulA, Op::DivA, Op::ModA, Op::ShlA,
                                        Op::ShrA, Op::AndA, Op::OrA, Op::XorA, Op::AddA, Op::SubA};
    const Op op = r.pick(ops);
    // Relies on the order of the enumerators: the shift and bit operators come from ShlA on, after
    // the arithmetic ones. These and the remainder do not take floats in C.
    const bool intOnly = op == Op::ModA || op >= Op::ShlA;
    ExprP lv = place(intOnly ? Cat::Int : Cat::Any, true);
    if (!lv)
        return nullptr;
    noteWrite(*lv);
    const Type *t = Typer(*p, false).type(*lv);
    ExprP value;
    // The count is bounded by the destination's own size, the left operand being the place itself.
    if (op == Op::ShlA || op == Op::ShrA)
        value = shiftCount(scalarSize(t->scalar) == 1);
    else if ((op == Op::DivA || op == Op::ModA) && r.chance(50))
        value = intConst();
    else
        value = expr(intOnly || op == Op::AndA || op == Op::OrA || op == Op::XorA ? Cat::Int : Cat::Any,
                     limit > 24 ? deep() : r.range(1, 2));
    return exprStmt(binary(op, std::move(lv), std::move(value)));
}

StmtP Generator::stepStmt()
{
    ExprP lv = place(Cat::Any, true);
    if (!lv)
        return nullptr;
    noteWrite(*lv);
    static const std::vector<Op> ops = {Op::PreInc, Op::PreDec, Op::PostInc, Op::PostDec};
    return exprStmt(unary(r.pick(ops), std::move(lv)));
}

// lv = E op S or S op E: S the one side effect of the statement, on a
// local that no pointer reaches and nothing else in it reads.
StmtP Generator::sideEffectStmt()
{
    std::vector<int> locals;
    for (int v : scope) {
        const Var &x = p->vars[v];
        // The address test is what makes the ban enough: a variable whose address was taken could
        // still be read through a pointer, which `banned` does not see.
        if (x.storage == Storage::Local && x.type->isScalar() && !x.addrTaken && writable(v))
            locals.push_back(v);
    }
    if (locals.empty())
        return nullptr;
    const int x = r.pick(locals);
    // From here to the lifting of the ban neither the destination nor the other operands can name
    // x. Otherwise the change of x and a read of it would be unsequenced, which C leaves
    // undefined.
    banned.insert(x);
    ExprP lv = place(Cat::Any, true);
    if (!lv) {
        banned.erase(x);
        return nullptr;
    }
    noteWrite(*lv);
    ExprP effect;
    const Type *xt = p->vars[x].type;
    switch (r.below(3)) {
    case 0: {
        ExprP v = expr(xt->isFloatType() ? Cat::Any : Cat::Any, 1);
        effect = binary(Op::Assign, varRef(x), std::move(v));
        break;
    }
    case 1: {
        static const std::vector<Op> ops = {Op::AddA, Op::SubA, Op::MulA, Op::DivA, Op::ModA,
                                            Op::ShlA, Op::ShrA, Op::AndA, Op::OrA, Op::XorA};
        Op op = r.pick(ops);
        const bool intOnly = op == Op::ModA || op >= Op::ShlA;
        // A float local cannot take a remainder, shift or bit operator, so addition replaces it;
        // the operand keeps the integer category chosen for the first operator.
        if (xt->isFloatType() && intOnly)
            op = Op::AddA;
        ExprP v = op == Op::ShlA || op == Op::ShrA ? shiftCount(scalarSize(xt->scalar) == 1)
                                                   : expr(intOnly ? Cat::Int : Cat::Any, 1);
        effect = binary(op, varRef(x), std::move(v));
        break;
    }
    default: {
        static const std::vector<Op> ops = {Op::PreInc, Op::PreDec, Op::PostInc, Op::PostDec};
        effect = unary(r.pick(ops), varRef(x));
        break;
    }
    }
    ExprP other = expr(Cat::Any, 2);
    banned.erase(x);
    static const std::vector<Op> ops = {Op::Add, Op::Sub, Op::Mul, Op::Lt, Op::Eq, Op::Comma, Op::LogAnd};
    const Op op = r.pick(ops);
    // The effect stands on either side. As the right operand of a comma the pair is turned into an
    // addition, and as the right operand of && it runs just when the left one is not zero.
    ExprP value = r.chance(50) ? binary(op, std::move(effect), std::move(other))
                               : binary(op == Op::Comma ? Op::Add : op, std::move(other), std::move(effect));
    return exprStmt(binary(Op::Assign, std::move(lv), std::move(value)));
}

// a = b = E, a and b in two variables (not reached through pointers, so
// that they are two objects).
StmtP Generator::chainStmt()
{
    // The two places are found first and the value after them, with both roots banned, so the
    // value names neither variable. A draw that fails a check is dropped whole and stmt() tries
    // again.
    ExprP a = place(Cat::Any, true);
    if (!a || p->vars[rootVar(*a)].type->isPointer())
        return nullptr;
    const int ra = rootVar(*a);
    banned.insert(ra);
    ExprP b = place(Cat::Any, true);
    if (!b) {
        banned.erase(ra);
        return nullptr;
    }
    const int rb = rootVar(*b);
    if (p->vars[rb].type->isPointer()) {
        banned.erase(ra);
        return nullptr;
    }
    banned.insert(rb);
    ExprP value = expr(Cat::Any, 2);
    banned.erase(ra);
    banned.erase(rb);
    // Neither place's index may read the other's variable, by name or
    // through a pointer that may reach it (its address taken, or a global,
    // which a global pointer's initialiser may point at): the store of the
    // inner assignment and the index of the outer one are unsequenced.
    std::set<int> inA, inB;
    // The first place was made before the second was known, so its index may name the second's
    // variable: ga0[g1 & 3] = g1 = E would read g1 while it is being written.
    varsIn(*a, inA);
    varsIn(*b, inB);
    if (inA.count(rb) || inB.count(ra))
        return nullptr;
    const auto reachable = [this](int v) {
        const Storage s = p->vars[v].storage;
        return p->vars[v].addrTaken || s == Storage::Global || s == Storage::StaticGlobal;
    };
    if ((readsThroughPointer(*p, *a) && reachable(rb)) || (readsThroughPointer(*p, *b) && reachable(ra)))
        return nullptr;
    noteWrite(*a);
    noteWrite(*b);
    return exprStmt(binary(Op::Assign, std::move(a), binary(Op::Assign, std::move(b), std::move(value))));
}

// f(...); or a place = f(...); the place may not be anything f writes.
StmtP Generator::callStmt()
{
    // A pure function may call pure functions alone, since what a callee writes counts as written
    // by its caller.
    std::vector<int> callees;
    for (int f = 0; f < cur; ++f)
        if (callable(f) && (!finfo.at(cur).pure || finfo[f].pure))
            callees.push_back(f);
    if (callees.empty())
        return nullptr;
    // Prefer a function not called yet.
    int f = r.pick(callees);
    // Runs through the candidates in order, and a later one replaces an earlier choice, so of
    // several uncalled functions the last to win its draw is taken.
    for (int g : callees)
        if (!finfo[g].called && r.chance(60))
            f = g;
    ExprP call = callExpr(f, false);
    if (!call)
        return nullptr;
    // The callee's effects are added to the caller's before the result is dealt with, so that they
    // count even if the result is dropped, and reach callers of this function in turn.
    FuncInfo &me = finfo.at(cur);
    const FuncInfo &fi = finfo.at(f);
    me.writesAny = me.writesAny || fi.writesAny;
    me.writes.insert(fi.writes.begin(), fi.writes.end());
    const Type *rt = p->funcs[f].ret;
    if (rt->kind == Type::Kind::Void || r.chance(10))
        return exprStmt(std::move(call));
    // The destination: a variable f cannot write, or an element at a
    // constant index of one.
    std::vector<int> dests;
    for (size_t v = 0; v < p->vars.size(); ++v) {
        const int i = static_cast<int>(v);
        const Var &x = p->vars[i];
        if (!writable(i) || (x.storage == Storage::StaticLocal && x.func != cur))
            continue;
        const bool local = x.storage == Storage::Local || x.storage == Storage::Param;
        // A local can be hit just through a pointer, so it is ruled out if its address was taken
        // and f writes through pointers. A static variable is ruled out if f writes it by name or
        // writes through any pointer at all.
        const bool safe = local ? !x.addrTaken || !fi.writesAny : !fi.writesAny && !fi.writes.count(i);
        const Type *t = x.type->isArray() ? x.type->target : x.type;
        // A record result needs a destination of the same type, while a scalar result converts to
        // whatever scalar the destination holds.
        if (safe && (rt->isRecord() ? t == rt : t->isScalar()))
            dests.push_back(i);
    }
    if (dests.empty())
        return exprStmt(std::move(call));
    const int d = r.pick(dests);
    ExprP lv = varRef(d);
    if (p->vars[d].type->isArray()) {
        ExprP e = p->expr(Op::Index);
        e->kids.push_back(std::move(lv));
        // A constant index leaves nothing in the destination that the call could change while the
        // statement runs.
        e->kids.push_back(literal(r.below(p->vars[d].type->count)));
        lv = std::move(e);
    }
    noteWrite(*lv);
    return exprStmt(binary(Op::Assign, std::move(lv), std::move(call)));
}

StmtP Generator::recordCopy()
{
    if (p->records.empty())
        return nullptr;
    const int rec = static_cast<int>(r.below(static_cast<unsigned>(p->records.size())));
    if (r.chance(20)) {
        // A structure value alone, its value unused: c ? f() : t; (e, s);
        ExprP value = recordValue(rec, false);
        return value ? exprStmt(std::move(value)) : nullptr;
    }
    ExprP to = recordPlace(rec, true);
    if (!to)
        return nullptr;
    const int root = rootVar(*to);
    // Keeps the source from naming the destination's variable, so that a structure is not copied
    // over a part of itself by name, as C leaves an assignment between partly overlapping objects
    // undefined.
    banned.insert(root);
    ExprP from = recordValue(rec, true);
    banned.erase(root);
    if (!from)
        return nullptr;
    noteWrite(*to);
    return exprStmt(binary(Op::Assign, std::move(to), std::move(from)));
}

StmtP Generator::ifStmt(int depth)
{
    StmtP s(new Stmt);
    s->kind = Stmt::Kind::If;
    s->a = condition();
    s->body = stmts(r.range(1, 3), depth + 1);
    if (r.chance(50))
        s->orelse = stmts(r.range(1, 2), depth + 1);
    return s;
}

StmtP Generator::switchStmt(int depth)
{
    StmtP s(new Stmt);
    s->kind = Stmt::Kind::Switch;
    ExprP control = place(Cat::Int, false);
    if (!control || r.chance(30))
        control = expr(Cat::Int, r.range(1, 2));
    const bool masked = r.chance(50);
    // The mask brings the control into 0 to 7, the range the labels are then drawn from, so cases
    // are hit more often.
    if (masked)
        control = binary(Op::And, std::move(control), literal(7));
    // The type is read before the control expression is moved into the statement, as the pointer
    // is empty afterwards.
    const Type *t = Typer(*p, false).valueType(*control);
    s->a = std::move(control);
    // Labels within the controlling type's range, distinct there and
    // after promotion.
    std::set<int64_t> used;
    const int n = r.range(1, 4);
    // Lets jumpStmt() put a break into the case bodies. `loops` stays as it was, because a switch
    // accepts no continue of its own.
    breakable++;
    for (int k = 0; k < n; ++k) {
        Case c;
        const int labels = r.chance(20) ? 2 : 1;
        for (int l = 0; l < labels; ++l) {
            // A wide label starts in -100 to 499 and is clamped to the control's type: for an
            // unsigned byte -40 becomes 0 and 300 becomes 255.
            int64_t v = masked || r.chance(50) ? r.range(0, 7)
                                               : std::max(lowest(t->scalar), std::min(highest(t->scalar),
                                                     static_cast<int64_t>(r.next() % 600) - 100));
            // C forbids equal labels in one switch, so a repeated value is skipped. A case left
            // without labels is dropped before its body is made.
            if (used.count(v))
                continue;
            used.insert(v);
            c.labels.push_back(exact(v));
        }
        if (c.labels.empty())
            continue;
        c.body = stmts(r.range(0, 2), depth + 1);
        // In the remaining 20 of 100 cases control falls through into the next case.
        if (r.chance(80)) {
            StmtP b(new Stmt);
            b->kind = Stmt::Kind::Break;
            c.body.push_back(std::move(b));
        }
        s->cases.push_back(std::move(c));
    }
    if (r.chance(60)) {
        Case c;
        c.isDefault = true;
        c.body = stmts(r.range(1, 2), depth + 1);
        // The default may land before, between or after the other cases, so falling through into
        // it and out of it both occur.
        s->cases.insert(s->cases.begin() + r.below(static_cast<unsigned>(s->cases.size() + 1)), std::move(c));
    }
    breakable--;
    return s;
}

// Makes a local in the middle of the function's body. It is declared with the others and starts at
// 0; a record needs its initialiser replaced, as makeFunction() does. The name takes its number
// from the count of locals, so the new index must be appended before the next one is named.
int Generator::newLocal(const Type *t, bool counter)
{
    Func &f = p->funcs.at(cur);
    const int v = addVar("l" + std::to_string(f.locals.size()) + (counter ? "i" : ""), t, Storage::Local, cur);
    p->vars[v].loopCounter = counter;
    p->vars[v].hasInit = true;
    p->vars[v].init.value = literal(0);
    f.locals.push_back(v);
    scope.push_back(v);
    return v;
}

// A counted loop: for, or while and do with the count stepped at the end
// of the body; the counter is a local only the loop writes.
StmtP Generator::loop(int depth)
{
    const Scalar s = static_cast<Scalar>(r.below(8));
    const int i = newLocal(scalarType(s), true);
    const int64_t lo = isSigned(s) ? r.range(-2, 3) : r.range(0, 3);
    // The loop runs hi - lo times, 1 to 4. As it runs at least once, a do loop makes the same
    // number of rounds as a while.
    const int64_t hi = lo + r.range(1, 4);
    const bool down = r.chance(30);
    const int kind = static_cast<int>(r.below(10));
    StmtP s0(new Stmt);
    auto constant = [this](int64_t v) { return exact(v); };
    auto stepExpr = [&]() {
        if (r.chance(50))
            return unary(down ? (r.chance(50) ? Op::PostDec : Op::PreDec) : (r.chance(50) ? Op::PostInc : Op::PreInc), varRef(i));
        return binary(down ? Op::SubA : Op::AddA, varRef(i), literal(1));
    };
    // The range seen inside the body, both ends included. With lo = 0 and hi = 3 an upward loop
    // sees 0, 1, 2 and a downward one 3, 2, 1. Stopping at lo keeps an unsigned counter from
    // stepping below 0.
    Counter c{i, down ? lo + 1 : lo, down ? hi : hi - 1};
    ExprP start = binary(Op::Assign, varRef(i), constant(down ? hi : lo));
    ExprP cond;
    if (down) {
        ExprP bound = constant(lo);
        // `!=` ends the loop as surely as `>` does, because the counter starts on the far side of
        // the bound, moves by exactly one and is written by nothing else.
        cond = binary(r.chance(50) ? Op::Gt : Op::Ne, varRef(i), std::move(bound));
    } else if (r.chance(30)) {
        cond = binary(Op::Le, varRef(i), constant(hi - 1));
    } else {
        ExprP bound = constant(hi);
        cond = binary(r.chance(70) ? Op::Lt : Op::Ne, varRef(i), std::move(bound));
    }
    // Pushed just before the body is made and popped right after, so index() can use the counter
    // as a subscript in the body and nowhere else.
    counters.push_back(c);
    loops++;
    breakable++;
    // Saved and put back because loops nest: after an inner while inside a for, a continue is
    // again allowed.
    const bool wasFor = innermostFor;
    if (kind < 6) {
        innermostFor = true;
        s0->kind = Stmt::Kind::For;
        s0->a = std::move(start);
        s0->b = std::move(cond);
        s0->c = stepExpr();
        s0->body = stmts(r.range(1, 3), depth + 1);
    } else {
        innermostFor = false;
        s0->kind = kind < 8 ? Stmt::Kind::While : Stmt::Kind::Do;
        s0->b = std::move(cond);
        s0->body = stmts(r.range(1, 3), depth + 1);
        // The step comes after the statements of the body, so they see the counter within the
        // range recorded for it.
        s0->body.push_back(exprStmt(stepExpr()));
    }
    innermostFor = wasFor;
    breakable--;
    loops--;
    counters.pop_back();
    if (s0->kind == Stmt::Kind::For)
        return s0;
    // The while and do loops start with the counter set.
    StmtP block(new Stmt);
    block->kind = Stmt::Kind::Block;
    block->body.push_back(exprStmt(std::move(start)));
    block->body.push_back(std::move(s0));
    return block;
}

StmtP Generator::jumpStmt()
{
    // Outside a loop or switch a break would not compile, so there is nothing to make.
    if (breakable == 0)
        return nullptr;
    StmtP s(new Stmt);
    s->kind = Stmt::Kind::If;
    s->a = condition();
    StmtP j(new Stmt);
    // A continue is chosen just when the nearest loop is a for, whose step still runs. Inside a
    // switch within that for it refers to the loop, while a break would leave the switch.
    j->kind = innermostFor && loops > 0 && r.chance(40) ? Stmt::Kind::Continue : Stmt::Kind::Break;
    s->body.push_back(std::move(j));
    return s;
}

StmtP Generator::returnStmt()
{
    const Func &f = p->funcs.at(cur);
    StmtP s(new Stmt);
    s->kind = Stmt::Kind::Return;
    if (f.ret->isRecord()) {
        // Null if no object of the record type can be read. makeFunction() then makes a local to
        // return, and stmt() gives up the early return.
        s->a = recordPlace(f.ret->record, false);
        if (!s->a)
            return nullptr;
    } else if (f.ret->isScalar()) {
        // The value may be of either category, as return converts it to the function's type.
        s->a = expr(Cat::Any, deep());
    }
    return s;
}

StmtP Generator::stmt(int depth)
{
    // The budget is one statement's: nested statements reset it when they are made, and
    // initialisers and closing calls, which do not pass through here, reset it themselves.
    nodes = 0;
    // Now and then a long expression: up to about 60 operators.
    limit = r.chance(10) ? static_cast<unsigned>(r.range(36, 60)) : 24;
    // An interrupt function's temporaries join main's in the non-extended
    // build's 128-byte access bank: its expressions stay shorter.
    if (noFloat)
        limit = std::min(limit, 14u);
    // A kind that cannot be made returns null and another draw is tried. After eight failures a
    // plain assignment is the last attempt, and that may be null as well.
    for (int tries = 0; tries < 8; ++tries) {
        const unsigned pick = r.below(100);
        StmtP s;
        // Stops compound statements at three levels. Their draws then fall to the next test that
        // matches, a jump, so deep bodies hold more of those. Loops nest two deep at most, which
        // bounds the rounds to 4 times 4.
        const bool nest = depth < 3;
        if (pick < 28)
            s = assignment();
        else if (pick < 43)
            s = compoundAssignment();
        else if (pick < 48)
            s = stepStmt();
        else if (pick < 52)
            s = sideEffectStmt();
        else if (pick < 54)
            s = chainStmt();
        else if (pick < 64)
            s = callStmt();
        else if (pick < 68)
            s = recordCopy();
        else if (pick < 76 && nest)
            s = ifStmt(depth);
        else if (pick < 80 && nest)
            s = switchStmt(depth);
        else if (pick < 88 && nest && loops < 2)
            s = loop(depth);
        else if (pick < 92)
            s = jumpStmt();
        else if (pick < 94 && cur != static_cast<int>(p->funcs.size()) - 1 && depth > 0) {
            // The early return stands under a condition of its own, so the statements after it can
            // still be reached. main is excluded, since it must get to the calls and copies at its
            // end.
            StmtP cond(new Stmt);
            cond->kind = Stmt::Kind::If;
            cond->a = condition();
            StmtP ret = returnStmt();
            if (ret) {
                cond->body.push_back(std::move(ret));
                s = std::move(cond);
            }
        }
        if (s)
            return s;
    }
    return assignment();
}

// The count is an upper bound: statements that could not be made are left out, and the list may be
// empty.
std::vector<StmtP> Generator::stmts(int count, int depth)
{
    std::vector<StmtP> list;
    for (int k = 0; k < count; ++k) {
        StmtP s = stmt(depth);
        if (s)
            list.push_back(std::move(s));
    }
    return list;
}

// Locals of the function: scalars with initialisers that may read the
// parameters and the locals before them, an array, a structure or union,
// pointers to what is in scope, a static local.
void Generator::makeLocals(Func &f, bool pure)
{
    auto initialised = [this](int v) {
        // The reference stays valid while the initialiser is made because expr() adds no
        // variables. That must stay so, or the stored variables could move under it.
        Var &x = p->vars[v];
        x.hasInit = true;
        nodes = 0;
        x.init.value = r.chance(70) ? expr(x.type->isFloatType() ? Cat::Float : Cat::Any, r.range(0, 2)) : constantOf(x.type);
    };
    const int scalars = r.range(1, 4);
    for (int k = 0; k < scalars; ++k) {
        const int v = addVar("l" + std::to_string(f.locals.size()), scalarType(randomScalar()), Storage::Local, cur);
        // Made before the variable enters the scope, so an initialiser reads parameters and
        // earlier locals but not the variable itself.
        initialised(v);
        f.locals.push_back(v);
        scope.push_back(v);
    }
    if (r.chance(35)) {
        const unsigned length = static_cast<unsigned>(r.pick(std::vector<int>{2, 3, 4}));
        const Type *t = arrayOf(scalarType(randomScalar()), length);
        const int v = addVar("l" + std::to_string(f.locals.size()), t, Storage::Local, cur);
        p->vars[v].hasInit = true;
        p->vars[v].init = constantInit(t, r.chance(30));
        f.locals.push_back(v);
        scope.push_back(v);
    }
    if (r.chance(35) && !p->records.empty()) {
        const int rec = static_cast<int>(r.below(static_cast<unsigned>(p->records.size())));
        const Type *t = recordType(rec);
        // Larger records stay off the stack; the draw is then spent without a local.
        if (p->sizeOf(t) <= 16) {
            const int v = addVar("l" + std::to_string(f.locals.size()), t, Storage::Local, cur);
            // Structures get a braced initialiser. For a union the other half of the draws assign
            // its widest member at the start of the body, so that all of its bytes are set before
            // something reads it.
            const bool braced = !p->records[rec].isUnion || r.chance(50);
            if (braced) {
                p->vars[v].hasInit = true;
                p->vars[v].init = constantInit(t, r.chance(30));
            }
            f.locals.push_back(v);
            scope.push_back(v);
            if (!braced) {
                // Set whole through its widest scalar member.
                const Record &u = p->records[rec];
                int m = -1;
                for (size_t i = 0; i < u.members.size(); ++i)
                    if (u.members[i].type->isScalar() && p->sizeOf(u.members[i].type) == u.size)
                        m = static_cast<int>(i);
                ExprP mem = p->expr(Op::Member);
                mem->kids.push_back(varRef(v));
                mem->type = t;
                mem->member = m;
                nodes = 0;
                f.body.push_back(exprStmt(binary(Op::Assign, std::move(mem), constantOf(u.members[m].type))));
            }
        }
    }
    const int pointers = r.chance(40) ? r.range(1, 2) : 0;
    for (int k = 0; k < pointers; ++k) {
        // A pointer to a scalar, an array or a structure in scope.
        const Type *target = r.chance(25) && !p->records.empty()
                                 ? recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size()))))
                                 : scalarType(randomScalar());
        const unsigned length = static_cast<unsigned>(r.range(1, 3));
        nodes = 0;
        // In a function that is not pure the pointer may be written through, so it must then lead
        // to a writable object.
        ExprP init = pointerTo(target, length, !pure);
        if (!init && r.chance(50)) {
            // Bytes of an object, through a pointer to unsigned char.
            std::vector<int> objects;
            for (int v : scope)
                if (!p->vars[v].type->isPointer() && !p->vars[v].loopCounter && (!pure || writable(v)))
                    objects.push_back(v);
            if (!objects.empty()) {
                const int o = r.pick(objects);
                p->vars[o].addrTaken = true;
                target = scalarType(Scalar::U8);
                ExprP e = unary(Op::Addr, varRef(o));
                // castTo() makes a cast to a byte, and the next line changes the type to a pointer
                // to bytes. This yields the cast of the address without a second kind of helper.
                init = castTo(Scalar::U8, std::move(e));
                init->type = diff::pointerTo(target);
                const int v = addVar("l" + std::to_string(f.locals.size()), init->type, Storage::Local, cur);
                p->vars[v].hasInit = true;
                p->vars[v].init.value = std::move(init);
                // The reach is the object's size in bytes, so indexes through this pointer can
                // touch the whole object and nothing past it.
                ptrs[v].length = p->sizeOf(p->vars[o].type);
                f.locals.push_back(v);
                scope.push_back(v);
                continue;
            }
        }
        if (!init)
            continue;
        // If the initialiser is another pointer, the new one reaches as far as that does, which
        // may be more than was asked for. For an address it is the length asked for, which
        // pointerTo() made room for.
        unsigned reach = length;
        if (init->op == Op::Var && ptrs.count(init->var))
            reach = ptrs.at(init->var).length;
        const int v = addVar("l" + std::to_string(f.locals.size()), diff::pointerTo(target), Storage::Local, cur);
        p->vars[v].hasInit = true;
        ptrs[v].length = reach;
        if (r.chance(25)) {
            // A pointer to const, set again from a void pointer to the
            // same place: const T *c = E; void *v = E; ... c = v;
            const int u = addVar("l" + std::to_string(f.locals.size() + 1), diff::pointerTo(voidType()),
                                 Storage::Local, cur);
            p->vars[u].hasInit = true;
            p->vars[u].init.value = init->clone();
            // The clone needs fresh ids: replaceNode() finds a node by id, and with two of the
            // same id it would change just the first one it meets.
            std::function<void(Expr &)> renumber = [&](Expr &e) {
                e.id = p->nextId++;
                for (ExprP &k : e.kids)
                    renumber(*k);
            };
            renumber(*p->vars[u].init.value);
            p->vars[v].constTarget = true;
            p->vars[v].init.value = std::move(init);
            f.locals.push_back(v);
            f.locals.push_back(u);
            // The void pointer is not put in scope, so its sole use is the assignment below and it
            // still holds the same address then.
            scope.push_back(v);
            nodes = 0;
            f.body.push_back(exprStmt(binary(Op::Assign, varRef(v), varRef(u))));
            continue;
        }
        p->vars[v].init.value = std::move(init);
        f.locals.push_back(v);
        scope.push_back(v);
    }
    // A pure function gets no static local, as its value would live on from one call to the next.
    // The initialiser is made of constants, as C demands for static storage.
    if (!pure && r.chance(15)) {
        const int v = addVar("s" + std::to_string(f.locals.size()), scalarType(randomScalar()), Storage::StaticLocal, cur);
        p->vars[v].hasInit = r.chance(70);
        if (p->vars[v].hasInit)
            p->vars[v].init = constantInit(p->vars[v].type, false);
        f.locals.push_back(v);
        scope.push_back(v);
    }
}

void Generator::makeFunction(int index, bool isMain)
{
    // Resets what the previous function left behind. finfo and the signatures must be complete for
    // this function and for those with lower indices, whose calls are drawn from here.
    cur = index;
    Func &f = p->funcs.at(index);
    FuncInfo &fi = finfo.at(index);
    scope = f.params;
    counters.clear();
    banned.clear();
    loops = 0;
    breakable = 0;
    innermostFor = false;
    limit = 24;
    depthParam = f.recursive ? f.params.at(0) : -1;
    // The locals come first, and with them the assignments that set unions and pointers to const;
    // the rest of the body follows those.
    makeLocals(f, fi.pure);
    if (f.recursive) {
        // if (d == 0) return E; ... return E op f(d - 1, ...);
        StmtP base(new Stmt);
        // Stops the recursion at depth 0, before the drawn statements. The return beneath it
        // cannot be null: a recursive function is pure and so not void, and generate() gives it no
        // record type.
        base->kind = Stmt::Kind::If;
        nodes = 0;
        base->a = binary(Op::Eq, varRef(depthParam), literal(0));
        StmtP ret = returnStmt();
        base->body.push_back(std::move(ret));
        f.body.push_back(std::move(base));
    }
    std::vector<StmtP> body = stmts(isMain ? r.range(8, 18) : r.range(2, 7), 0);
    for (StmtP &s : body)
        f.body.push_back(std::move(s));
    if (isMain) {
        // Every function is called at least once, its result kept.
        for (int g = 0; g < index; ++g) {
            if (finfo[g].called)
                continue;
            nodes = 0;
            ExprP call = callExpr(g, false);
            if (!call)
                continue;
            const Type *rt = p->funcs[g].ret;
            if (rt->kind == Type::Kind::Void) {
                f.body.push_back(exprStmt(std::move(call)));
                continue;
            }
            // A global of the function's own return type takes the result, so no conversion hides
            // part of it.
            const int result = addVar("r" + std::to_string(g), rt, Storage::Global, -1);
            resultGlobals.insert(result);
            f.body.push_back(exprStmt(binary(Op::Assign, varRef(result), std::move(call))));
        }
        // Locals of main end in globals too.
        for (int v : f.locals) {
            // The reference must not be used after addVar() below, which may move the variables;
            // its type is read before that.
            const Var &x = p->vars[v];
            if (!x.type->isScalar() || x.storage != Storage::Local || r.chance(50))
                continue;
            const int result = addVar("m" + std::to_string(v), x.type, Storage::Global, -1);
            resultGlobals.insert(result);
            f.body.push_back(exprStmt(binary(Op::Assign, varRef(result), varRef(v))));
        }
        return;
    }
    if (f.ret->kind == Type::Kind::Void)
        return;
    nodes = 0;
    StmtP ret = returnStmt();
    if (f.recursive) {
        // The recursive call, once, in the last return.
        ExprP call = callExpr(index, true);
        if (f.ret->isRecord()) {
            ret->a = std::move(call);
        } else {
            static const std::vector<Op> ops = {Op::Add, Op::Sub, Op::Xor, Op::Mul};
            Op op = r.pick(ops);
            Typer t(*p, false);
            // Exclusive or does not take floats, so addition takes its place if either side is
            // one.
            if (op == Op::Xor && (t.valueType(*ret->a)->isFloatType() || f.ret->isFloatType()))
                op = Op::Add;
            ret->a = binary(op, std::move(ret->a), std::move(call));
        }
    }
    if (!ret) {
        // A structure to return: a fresh local of its type.
        const int v = newLocal(f.ret, false);
        p->vars[v].init = constantInit(f.ret, false);
        if (p->records.at(f.ret->record).isUnion && r.chance(50)) {
            p->vars[v].hasInit = false;
            const Record &u = p->records.at(f.ret->record);
            int m = 0;
            for (size_t i = 0; i < u.members.size(); ++i)
                if (u.members[i].type->isScalar() && p->sizeOf(u.members[i].type) == u.size)
                    m = static_cast<int>(i);
            ExprP mem = p->expr(Op::Member);
            mem->kids.push_back(varRef(v));
            mem->type = f.ret;
            mem->member = m;
            f.body.push_back(exprStmt(binary(Op::Assign, std::move(mem), constantOf(u.members[m].type))));
        }
        ret.reset(new Stmt);
        ret->kind = Stmt::Kind::Return;
        ret->a = varRef(v);
    }
    f.body.push_back(std::move(ret));
}

std::unique_ptr<Program> Generator::generate()
{
    // The order matters: globals need the records, signatures take their pointer types from the
    // globals, and bodies need all signatures.
    makeRecords();
    makeGlobals();
    const int count = r.range(2, 5);
    // Up to three recursive functions.
    std::set<int> recursive;
    if (r.chance(35)) {
        const int n = std::min(count, r.chance(50) ? 1 : r.range(2, 3));
        // Repeats until n different indices are in the set. It ends because n was cut to the
        // number of functions.
        while (static_cast<int>(recursive.size()) < n)
            recursive.insert(r.range(0, count - 1));
    }
    // One entry more than there are functions, for main, which takes the last index. Sized once
    // here, so references to entries stay valid below.
    finfo.resize(static_cast<size_t>(count) + 1);
    // Signatures first: callees before callers.
    for (int k = 0; k <= count; ++k) {
        Func f;
        const bool isMain = k == count;
        f.name = isMain ? "main" : "f" + std::to_string(k);
        FuncInfo &fi = finfo[k];
        // A recursive function is made pure, so its nested runs change nothing but their own
        // locals.
        fi.pure = !isMain && (recursive.count(k) || r.chance(40));
        f.recursive = recursive.count(k) != 0;
        // Temporaries under a tmpdata pragma are not saved around calls,
        // so a function that calls itself keeps the default block.
        f.tmpdata = !isMain && !f.recursive && r.chance(10);
        if (isMain) {
            f.ret = voidType();
        } else if (!fi.pure && r.chance(20)) {
            f.ret = voidType();
        } else if (!p->records.empty() && !f.recursive && r.chance(15)) {
            f.ret = recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size()))));
            // A record over 12 bytes is not returned; a scalar type takes its place.
            if (p->sizeOf(f.ret) > 12)
                f.ret = scalarType(randomScalar());
        } else {
            f.ret = scalarType(randomScalar(15));
        }
        p->funcs.push_back(std::move(f));
        const bool recursive = p->funcs[k].recursive;
        // A recursive function needs at least the depth parameter. Its further ones are scalars,
        // so a call of it cannot fail for want of an object to point to.
        const int n = isMain ? 0 : r.range(recursive ? 1 : 0, 4);
        for (int i = 0; i < n; ++i) {
            const Type *t;
            unsigned length = 0;
            if (i == 0 && p->funcs[k].recursive) {
                t = scalarType(Scalar::U8);
            } else if (!recursive && r.chance(18)) {
                // A pointer to the type of some global, so that every
                // caller has something to pass.
                std::vector<int> globals;
                for (size_t v = 0; v < p->vars.size(); ++v)
                    if (p->vars[v].storage == Storage::Global && !p->vars[v].type->isPointer())
                        globals.push_back(static_cast<int>(v));
                const Type *g = p->vars[r.pick(globals)].type;
                length = 1;
                if (g->isArray()) {
                    // The parameter may ask for part of the array: for a global of 5 elements the
                    // length is 1 to 5, and a caller can meet it with that global.
                    length = static_cast<unsigned>(r.range(1, static_cast<int>(g->count)));
                    g = g->target;
                }
                t = diff::pointerTo(g);
            } else if (!recursive && r.chance(8) && !p->records.empty()) {
                t = recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size()))));
                if (p->sizeOf(t) > 10)
                    t = scalarType(randomScalar());
            } else {
                t = scalarType(randomScalar(15));
            }
            const int v = addVar("p" + std::to_string(k) + "_" + std::to_string(i), t, Storage::Param, k);
            p->funcs[k].params.push_back(v);
            fi.ptrLength.push_back(length);
            if (t->isPointer())
                ptrs[v].length = length;
        }
    }
    // Upward order, so the purity, writes and call marks of a function are settled before a caller
    // consults them.
    for (int k = 0; k <= count; ++k)
        makeFunction(k, k == count);
    // Gives the program away and leaves p empty; addInterrupts() puts one back before it works on
    // it.
    return std::move(p);
}

// main's code may call whatever was not made for an interrupt function, helpers included.
// Interrupt code may call the shared functions and its own. Callers of this also ask that f lie
// below `cur`, which it does not check.
bool Generator::callable(int f) const
{
    if (curIrq == MAIN_CODE)
        return !funcIrq.count(f);
    if (!irqCalls)
        return false;
    auto made = funcIrq.find(f);
    return shared.count(f) || (made != funcIrq.end() && made->second == curIrq);
}

// Whether an interrupt function may call main's function f while main may
// be inside it: f reads and writes no static storage (what it reaches
// through its pointers is the caller's), computes no float (the float
// routines' data is not kept), keeps its temporaries in the default block
// (which an interrupt function that calls keeps) and calls only functions
// of the same kind.
bool Generator::safeForInterrupt(int f) const
{
    const Func &fn = p->funcs.at(f);
    if (fn.recursive || fn.tmpdata || fn.ret->isFloatType())
        return false;
    Typer t(*p, false);
    bool ok = true;
    std::function<void(const Expr &)> visit = [&](const Expr &e) {
        if (e.op == Op::FConst || (e.op == Op::Cast && e.type->isFloatType()))
            ok = false;
        // Refuses file-scope variables and static locals in one test, for reads and writes alike.
        if (e.op == Op::Var && p->vars.at(e.var).storage != Storage::Local && p->vars.at(e.var).storage != Storage::Param)
            ok = false;
        // Works because addInterrupts() asks about functions in index order: a callee has a lower
        // index, so whether it is shared is already decided.
        if (e.op == Op::Call && !shared.count(e.func))
            ok = false;
        // Looks at each node's own type too, because a float can arise from a variable or member
        // with no float constant or cast in sight.
        const Type *vt = t.valueType(e);
        if (vt && vt->isFloatType())
            ok = false;
        for (const ExprP &k : e.kids)
            visit(*k);
    };
    std::function<void(const std::vector<StmtP> &)> walk = [&](const std::vector<StmtP> &list) {
        for (const StmtP &st : list) {
            for (const ExprP *e : {&st->a, &st->b, &st->c})
                if (*e)
                    visit(**e);
            walk(st->body);
            walk(st->orelse);
            for (const Case &c : st->cases) {
                for (const ExprP &l : c.labels)
                    visit(*l);
                walk(c.body);
            }
        }
    };
    std::function<void(const Init &)> init = [&](const Init &i) {
        if (i.value)
            visit(*i.value);
        for (const Init &item : i.items)
            init(item);
    };
    for (int v : fn.params)
        ok = ok && !p->vars.at(v).type->isFloatType();
    for (int v : fn.locals) {
        const Var &x = p->vars.at(v);
        // Initialisers run at each call like other code, so they are searched as the body is.
        ok = ok && x.storage == Storage::Local && !x.type->isFloatType();
        init(x.init);
    }
    walk(fn.body);
    return ok;
}

// Scalars, an array and a structure of interrupt function k's own, and
// the counter of its runs, which only the function's first statement
// writes.
void Generator::makeInterruptGlobals(int k)
{
    const std::string stem = "i" + std::to_string(k);
    auto add = [&](const std::string &name, const Type *t, int initPercent) {
        const int v = addVar(stem + name, t, Storage::Global, -1);
        // The tag makes the variable visible to interrupt function k and to the functions made for
        // it, and hides it from main.
        p->vars[v].irq = k;
        if (r.chance(initPercent)) {
            p->vars[v].hasInit = true;
            p->vars[v].init = constantInit(t, r.chance(30));
        }
        return v;
    };
    const int scalars = r.range(2, 6);
    for (int n = 0; n < scalars; ++n)
        p->vars[add("g" + std::to_string(n), scalarType(randomScalar()), 60)].isVolatile = r.chance(6);
    if (r.chance(50)) {
        const unsigned length = static_cast<unsigned>(r.pick(std::vector<int>{2, 3, 4, 8}));
        add("a0", arrayOf(scalarType(randomScalar()), length), 50);
    }
    if (r.chance(40) && !p->records.empty())
        add("s0", recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size())))), 50);
    const int runs = addVar(stem + "_n", scalarType(Scalar::U8), Storage::Global, -1);
    p->vars[runs].irq = k;
    // Hidden from visible(), so that no drawn statement can read or write the count of runs.
    hidden.insert(runs);
    p->interrupts.at(static_cast<size_t>(k)).runs = runs;
}

// The signature of a function made for the interrupt function being made:
// scalar parameters and now and then a pointer to the type of one of its
// globals.
void Generator::makeSignature(int index, const std::string &name)
{
    Func &f = p->funcs.at(index);
    FuncInfo &fi = finfo.at(index);
    f.name = name;
    fi.pure = r.chance(40);
    f.tmpdata = r.chance(10);
    if (!fi.pure && r.chance(20))
        f.ret = voidType();
    else if (!p->records.empty() && r.chance(15))
        f.ret = recordType(static_cast<int>(r.below(static_cast<unsigned>(p->records.size()))));
    else
        f.ret = scalarType(randomScalar(15));
    // The same 12-byte limit generate() sets for its own functions.
    if (f.ret->isRecord() && p->sizeOf(f.ret) > 12)
        f.ret = scalarType(randomScalar());
    const int n = r.range(0, 3);
    for (int i = 0; i < n; ++i) {
        const Type *t = scalarType(randomScalar(15));
        unsigned length = 0;
        if (r.chance(15)) {
            std::vector<int> globals;
            // Takes the globals the current code can see, so curIrq must be set and the interrupt
            // function's globals made beforehand. A helper sees none and so gets no pointer
            // parameters.
            for (size_t v = 0; v < p->vars.size(); ++v)
                if (visible(static_cast<int>(v)) && p->vars[v].storage == Storage::Global && !p->vars[v].type->isPointer())
                    globals.push_back(static_cast<int>(v));
            if (!globals.empty()) {
                const Type *g = p->vars[r.pick(globals)].type;
                length = 1;
                if (g->isArray()) {
                    length = static_cast<unsigned>(r.range(1, static_cast<int>(g->count)));
                    g = g->target;
                }
                t = diff::pointerTo(g);
            }
        }
        const int v = addVar("p" + std::to_string(index) + "_" + std::to_string(i), t, Storage::Param, index);
        f.params.push_back(v);
        fi.ptrLength.push_back(length);
        if (t->isPointer())
            ptrs[v].length = length;
    }
}

// Interrupt function k at index first + callees, the functions made for
// it at first to first + callees - 1: its globals, its functions, its own
// body, which ends in calls of the functions its body did not call.
// Without `calls` it calls nothing.
void Generator::makeInterrupt(Interrupt &irq, int k, int first, int callees, bool calls)
{
    // The three settings hold until the end of the function and are put back there; generating
    // main's code with them still set would give it the wrong globals and no floats.
    curIrq = k;
    noFloat = true;
    irqCalls = calls;
    makeInterruptGlobals(k);
    const std::string stem = "i" + std::to_string(k);
    // The index past the last callee is the interrupt function itself. It is registered as well,
    // which keeps main from calling it, but its signature is fixed below.
    for (int j = 0; j <= callees; ++j) {
        funcIrq[first + j] = k;
        if (j < callees)
            makeSignature(first + j, stem + "f" + std::to_string(j));
    }
    const int self = first + callees;
    Func &f = p->funcs.at(self);
    f.name = irq.low ? "irq_low" : "irq_high";
    f.ret = voidType();
    // Callees first and the interrupt function last, so that its body can call them. It passes
    // false for `isMain` because the end of main, with its own result globals, does not apply.
    for (int j = 0; j <= callees; ++j)
        makeFunction(first + j, false);
    for (int g = first; g < self; ++g) {
        if (finfo[g].called)
            continue;
        nodes = 0;
        // callExpr() makes arguments for the function named by `cur`, whose locals are still in
        // scope from the last makeFunction().
        cur = self;
        ExprP call = callExpr(g, false);
        if (!call)
            continue;
        if (p->funcs[g].ret->kind == Type::Kind::Void) {
            p->funcs[self].body.push_back(exprStmt(std::move(call)));
            continue;
        }
        const int result = addVar(stem + "_r" + std::to_string(g), p->funcs[g].ret, Storage::Global, -1);
        // Tagged as the interrupt function's own, like its other globals, so main's code does not
        // see the result.
        p->vars[result].irq = k;
        p->funcs[self].body.push_back(exprStmt(binary(Op::Assign, varRef(result), std::move(call))));
    }
    irq.func = self;
    curIrq = MAIN_CODE;
    noFloat = false;
    irqCalls = true;
}

// A helper at `index` that main and the interrupt functions both call, so
// that an interrupt may come while main is inside it: it writes only its
// locals and reads no globals (it sees none), and computes no float.
void Generator::makeHelper(int index)
{
    curIrq = HELPER_CODE;
    noFloat = true;
    makeSignature(index, "h" + std::to_string(index));
    // Overrides what makeSignature() drew for purity and tmpdata. Since it may have drawn a void
    // return for a function then thought impure, that is replaced below: a pure function without a
    // result would show nothing.
    finfo.at(index).pure = true;
    p->funcs.at(index).tmpdata = false;
    if (p->funcs.at(index).ret->kind == Type::Kind::Void)
        p->funcs.at(index).ret = scalarType(randomScalar());
    makeFunction(index, false);
    // Shared once its body is made, so a later helper or interrupt function may call it.
    shared.insert(index);
    curIrq = MAIN_CODE;
    noFloat = false;
}

std::unique_ptr<Program> Generator::addInterrupts(std::unique_ptr<Program> q, const Outcome &mainRun)
{
    p = std::move(q);
    if (!mainDone) {
        mainDone = true;
        mainFinfo = finfo;
        mainPtrs = ptrs;
    }
    // Drops what an earlier draw added. The random stream is not wound back, so each draw gives
    // different interrupt functions.
    finfo = mainFinfo;
    ptrs = mainPtrs;
    shared.clear();
    funcIrq.clear();
    hidden.clear();
    // None; a high-priority function on Timer0 (priorities off); a
    // low-priority one on Timer0; or that one and a high-priority one on
    // Timer1, which interrupts it and calls nothing (its context is the
    // smaller for it: no .tmpdata).
    const unsigned pick = r.below(100);
    // Of 100 draws 10 give none, 40 the high-priority one, 15 the low-priority one and 35 both.
    int kind = pick < 10 ? 0 : pick < 50 ? 1 : pick < 65 ? 2 : 3;
    // If main's run is too deep for two interrupt functions, one high-priority function is tried
    // instead; the next test may then drop that too.
    if (kind == 3 && !(mainRun.maxStack <= STACK_BUDGET_TWO_IRQS && mainRun.maxCalls <= CALL_BUDGET_TWO_IRQS))
        kind = 1;
    if (!(mainRun.maxStack <= STACK_BUDGET_ONE_IRQ && mainRun.maxCalls <= CALL_BUDGET_ONE_IRQ))
        kind = 0;
    if (kind == 0)
        return std::move(p);
    // main is the last function, so inserting at this index puts the new functions between main's
    // callees and main. Calls name functions by index, and the lower indices keep their meaning.
    const int mainIndex = static_cast<int>(p->funcs.size()) - 1;
    for (int f = 0; f < mainIndex; ++f)
        if (safeForInterrupt(f))
            shared.insert(f);
    p->interrupts.resize(kind == 3 ? 2 : 1);
    // Kinds 2 and 3 have the low-priority function first; for kind 3 the second entry is the one
    // on Timer1.
    p->interrupts[0].low = kind != 1;
    if (kind == 3)
        p->interrupts[1].timer1 = true;
    // The new functions go before main: the helpers, then each interrupt
    // function's own and the function itself.
    const int helpers = r.chance(70) ? r.range(1, 2) : 0;
    std::vector<int> callees;
    int added = helpers;
    for (size_t k = 0; k < p->interrupts.size(); ++k) {
        // None for the Timer1 function, which calls nothing. Each interrupt function takes one
        // more slot for itself.
        callees.push_back(p->interrupts[k].timer1 ? 0 : r.range(r.chance(80) ? 1 : 0, 2));
        added += callees.back() + 1;
    }
    for (int n = 0; n < added; ++n) {
        p->funcs.insert(p->funcs.begin() + mainIndex, Func());
        finfo.insert(finfo.begin() + mainIndex, FuncInfo());
    }
    // main has moved up by `added`, so the owner index of its locals must follow; visible scoping
    // and the purity test depend on it.
    for (Var &v : p->vars)
        if (v.func >= mainIndex)
            v.func += added;
    for (int h = 0; h < helpers; ++h)
        makeHelper(mainIndex + h);
    int first = mainIndex + helpers;
    for (size_t k = 0; k < p->interrupts.size(); ++k) {
        Interrupt &irq = p->interrupts[k];
        // The period: Timer0 overflows every 256 counts, 512 to 8192 cycles
        // with the prescaler; Timer1 is set to count 1000 to 9000 cycles
        // (with its prescaler, 1:1 to 1:8) from each run on.
        if (irq.timer1) {
            irq.prescale = r.below(4);
            // The counter runs up to 65536, so the start is that less the cycles divided by the
            // prescaler: 8000 cycles at 1:8 are 1000 counts, giving 64536.
            irq.start = 65536u - static_cast<unsigned>(r.range(1000, 9000)) / (1u << irq.prescale);
        } else {
            irq.prescale = r.below(5);
            irq.start = r.below(256);
        }
        irq.limit = static_cast<unsigned>(r.range(1, 40));
        makeInterrupt(irq, static_cast<int>(k), first, callees[k], !irq.timer1);
        // The next interrupt function's block begins after this one's callees and the function
        // itself.
        first += callees[k] + 1;
    }
    // main ends in calls of the helpers, their results in globals of its
    // own.
    const int main = static_cast<int>(p->funcs.size()) - 1;
    // Rebuilds the state that makeFunction() would have left for main, since making the new
    // functions has overwritten it and the arguments below may read main's locals.
    cur = main;
    scope = p->funcs[main].params;
    scope.insert(scope.end(), p->funcs[main].locals.begin(), p->funcs[main].locals.end());
    counters.clear();
    banned.clear();
    depthParam = -1;
    for (int h = 0; h < helpers; ++h)
        for (int n = 0; n < 2; ++n) {
            // Each helper is called twice with separately drawn arguments. The budget is reset for
            // each call as these do not pass through stmt().
            nodes = 0;
            limit = 24;
            ExprP call = callExpr(mainIndex + h, false);
            if (!call)
                continue;
            const int result = addVar("mh" + std::to_string(h) + "_" + std::to_string(n), p->funcs[mainIndex + h].ret,
                                      Storage::Global, -1);
            p->funcs[main].body.push_back(exprStmt(binary(Op::Assign, varRef(result), std::move(call))));
        }
    return std::move(p);
}

// Finds the node in the tree under `slot`; `lvalue` tells whether the
// node stands where C needs an lvalue or an address (no constant may
// stand there).
bool findSlot(ExprP &slot, int id, bool lvalue, const std::function<void(ExprP &, bool)> &fn)
{
    // Gives fn the slot itself, so it can put another node in place, and stops the search at the
    // first match.
    if (slot->id == id) {
        fn(slot, lvalue);
        return true;
    }
    const Op op = slot->op;
    // Depends on the step operators standing together from PreInc to PostDec. Just the first
    // operand is marked: in a[i] = 3 the place a[i] and the a in it may not become constants,
    // while i and 3 may.
    const bool firstIsPlace = op == Op::Assign || isCompound(op) || (op >= Op::PreInc && op <= Op::PostDec) ||
                              op == Op::Addr || op == Op::Member || op == Op::Arrow || op == Op::Index ||
                              op == Op::Deref || op == Op::SizeofExpr;
    for (size_t k = 0; k < slot->kids.size(); ++k)
        if (findSlot(slot->kids[k], id, k == 0 && firstIsPlace, fn))
            return true;
    return false;
}

} // namespace

std::string floatText(float f)
{
    char buf[64];
    // Nine significant digits give the same float back.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    std::string s = buf;
    // A text such as 3 would be an integer constant, so it becomes 3.0, while 1e+10 already reads
    // as a floating one. The value is expected to be finite.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

std::string integerText(uint64_t v)
{
    return std::to_string(v);
}

// Replaces the node `id` by a constant of type s. Returns false if the node is not in the program,
// or stands where an lvalue or address is needed; the program is then unchanged.
bool replaceNode(Program &p, int id, Scalar s, double value)
{
    bool done = false, found = false;
    forEachExprSlot(p, [&](ExprP &top) {
        // The visit of the slots cannot be cut short, so once the node is found the remaining ones
        // are passed over.
        if (found)
            return;
        found = findSlot(top, id, false, [&](ExprP &slot, bool lvalue) {
            if (lvalue)
                return;
            ExprP c;
            if (isFloat(s)) {
                c = p.expr(Op::FConst);
                c->text = floatText(static_cast<float>(value));
            } else {
                ExprP k = p.expr(Op::Const);
                const int64_t v = static_cast<int64_t>(value);
                // The text holds the magnitude and a negation goes around it: -5 becomes a cast of
                // the negated 5. The cast gives the constant the replaced expression's type, so
                // what surrounds it keeps its conversions.
                k->text = integerText(static_cast<uint64_t>(v < 0 ? -v : v));
                if (v < 0) {
                    ExprP n = p.expr(Op::Neg);
                    n->kids.push_back(std::move(k));
                    k = std::move(n);
                }
                c = p.expr(Op::Cast);
                c->type = scalarType(s);
                c->kids.push_back(std::move(k));
            }
            // The old subtree is destroyed here, so nothing of it may be used afterwards.
            slot = std::move(c);
            done = true;
        });
    });
    return done;
}

bool settle(Program &p, Made &m)
{
    // Each round mends one problem and starts over, because a new constant may make another
    // expression constant or send the run another way. After 200 rounds the program is given up.
    for (int round = 0; round < 200; ++round) {
        Problem fold;
        // Constants are checked before the program is run, without and with promotion. The second
        // check is skipped if the first fails, so `fold` describes the problem to mend.
        if (!constantsFold(p, false, fold) || !constantsFold(p, true, fold)) {
            if (!replaceNode(p, fold.node, fold.scalar, fold.value))
                return false;
            m.repairs++;
            continue;
        }
        // The program must run cleanly under both rules for char arithmetic, and both outcomes
        // stay in m for the caller. The second run is made just when the first succeeds.
        m.plain = runOracle(p, false);
        const Outcome *bad = &m.plain;
        if (m.plain.ok) {
            m.promoted = runOracle(p, true);
            if (m.promoted.ok)
                return true;
            bad = &m.promoted;
        }
        // A negative node means that the problem belongs to no single expression, so no constant
        // can mend it.
        if (bad->problem.node < 0 || !replaceNode(p, bad->problem.node, bad->problem.scalar, bad->problem.value))
            return false;
        m.repairs++;
    }
    return false;
}

// Retries with new streams until a program settles, up to 30 times. Interrupt functions are an
// addition to a settled program: if none fit, the program of main alone is returned.
Made makeProgram(uint64_t seed, uint64_t index, bool interrupts)
{
    Made m;
    for (unsigned attempt = 0; attempt < 30; ++attempt) {
        m.attempts = attempt + 1;
        m.repairs = 0;
        // The attempt number is part of the stream, so a retry draws a different program for the
        // same seed and index.
        Generator g(seed, index, attempt);
        std::unique_ptr<Program> p = g.generate();
        if (!settle(*p, m)) {
            m.error = m.plain.ok ? m.promoted.problem.what : m.plain.problem.what;
            continue;
        }
        // The program as main alone makes it, then with interrupt
        // functions joined where they settle too (a few draws); main stays
        // as it was.
        for (int draw = 0; interrupts && draw < 6; ++draw) {
            // Works on a clone, so a draw that fails leaves p untouched for the next one or for
            // the plain result. m.plain is the run of main alone, from which the room on the
            // stacks is judged.
            std::unique_ptr<Program> withIrq = g.addInterrupts(p->clone(), m.plain);
            // Either no interrupt function was drawn or main leaves no room for one; no further
            // draw is made.
            if (withIrq->interrupts.empty())
                break;
            Made w;
            w.attempts = m.attempts;
            w.repairs = m.repairs;
            const bool two = withIrq->interrupts.size() > 1;
            // The budgets are tested again on the new run because main now also calls the helpers
            // and may go deeper than it did alone.
            if (settle(*withIrq, w) && w.plain.maxStack <= (two ? STACK_BUDGET_TWO_IRQS : STACK_BUDGET_ONE_IRQ) &&
                w.plain.maxCalls <= (two ? CALL_BUDGET_TWO_IRQS : CALL_BUDGET_ONE_IRQ)) {
                w.program = std::move(withIrq);
                return w;
            }
        }
        m.program = std::move(p);
        return m;
    }
    // Reached when all attempts failed: no program is set, and the error is the reason the last
    // attempt gave.
    return m;
}

} // namespace diff

