// The oracle's model of kvcc's C: constants, conversions, the operators
// where the compiler departs from ISO C, and what it refuses to run.
#include "Oracle.h"
#include "Printer.h"
#include "Semantics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace diff {
namespace {

// A program of globals and a main of expression statements, built by hand.
struct Fixture {
    Program p;

    int global(const std::string &name, Scalar s, const char *init = nullptr)
    {
        Var v;
        v.name = name;
        v.type = scalarType(s);
        if (init) {
            v.hasInit = true;
            v.init.value = constant(init);
        }
        p.vars.push_back(std::move(v));
        return static_cast<int>(p.vars.size()) - 1;
    }
    // A literal, "-" in front for its negation.
    ExprP constant(const std::string &text)
    {
        if (text[0] == '-')
            return un(Op::Neg, constant(text.substr(1)));
        ExprP e = p.expr(text.find_first_of(".e") != std::string::npos && text.find('x') == std::string::npos
                             ? Op::FConst
                             : Op::Const);
        e->text = text;
        return e;
    }
    ExprP var(int v)
    {
        ExprP e = p.expr(Op::Var);
        e->var = v;
        return e;
    }
    ExprP un(Op op, ExprP a)
    {
        ExprP e = p.expr(op);
        e->kids.push_back(std::move(a));
        return e;
    }
    ExprP bin(Op op, ExprP a, ExprP b)
    {
        ExprP e = p.expr(op);
        e->kids.push_back(std::move(a));
        e->kids.push_back(std::move(b));
        return e;
    }
    ExprP cast(Scalar s, ExprP a)
    {
        ExprP e = un(Op::Cast, std::move(a));
        e->type = scalarType(s);
        return e;
    }
    void stmt(ExprP e)
    {
        StmtP s(new Stmt);
        s->a = std::move(e);
        body.push_back(std::move(s));
    }
    Outcome run(bool promote)
    {
        if (p.funcs.empty()) {
            Func main;
            main.name = "main";
            main.ret = voidType();
            main.body = std::move(body);
            p.funcs.push_back(std::move(main));
        }
        return runOracle(p, promote);
    }
    std::vector<StmtP> body;
};

int64_t valueOf(const Outcome &o, const std::string &name, Scalar s)
{
    for (const GlobalBytes &g : o.globals)
        if (g.name == name) {
            uint64_t bits = 0;
            for (size_t i = 0; i < g.bytes.size(); ++i)
                bits |= uint64_t(g.bytes[i]) << (8 * i);
            return integerValue(s, bits);
        }
    ADD_FAILURE() << name << " is not among the results";
    return 0;
}

TEST(DifferentialSemantics, ConstantsTakeTheSmallestTypeThatHoldsThem)
{
    struct Row {
        const char *text;
        Scalar type;
        uint64_t bits;
    } rows[] = {
        {"127", Scalar::S8, 127},           {"128", Scalar::S16, 128},
        {"0x80", Scalar::U8, 0x80},         {"0xFF", Scalar::U8, 0xFF},
        {"255", Scalar::S16, 255},          {"0x7FFF", Scalar::S16, 0x7FFF},
        {"0x8000", Scalar::U16, 0x8000},    {"32768", Scalar::S24, 32768},
        {"100000", Scalar::S24, 100000},    {"0x800000", Scalar::U24, 0x800000},
        {"8388608", Scalar::S32, 8388608},  {"3000000000", Scalar::S32, 3000000000u},
        {"0xFFFFFFFF", Scalar::U32, 0xFFFFFFFF}, {"5u", Scalar::U8, 5},
        {"300U", Scalar::U16, 300},         {"5L", Scalar::S32, 5},
        {"5ul", Scalar::U32, 5},            {"'A'", Scalar::U8, 65},
        {"'\\n'", Scalar::U8, 10},          {"0b101", Scalar::S8, 5},
        {"017", Scalar::S8, 15},            {"0", Scalar::S8, 0},
        {"99999999999", Scalar::S32, 0xFFFFFFFF},
    };
    for (const Row &r : rows) {
        Literal l;
        ASSERT_TRUE(scanLiteral(r.text, l)) << r.text;
        EXPECT_EQ(r.type, l.type) << r.text;
        EXPECT_EQ(r.bits, l.bits) << r.text;
    }
    Literal f;
    ASSERT_TRUE(scanLiteral("1.5", f));
    EXPECT_EQ(Scalar::F32, f.type);
    EXPECT_EQ(1.5f, floatOf(f.bits));
}

TEST(DifferentialSemantics, UsualConversionsWithAndWithoutPromotion)
{
    Program p;
    const Typer plain(p, false), promoting(p, true);
    struct Row {
        Scalar a, b, plain, promoted;
    } rows[] = {
        {Scalar::U8, Scalar::S8, Scalar::U8, Scalar::S16},
        {Scalar::S8, Scalar::S8, Scalar::S8, Scalar::S16},
        {Scalar::S8, Scalar::U16, Scalar::U16, Scalar::U16},
        {Scalar::U8, Scalar::S16, Scalar::S16, Scalar::S16},
        {Scalar::U16, Scalar::S16, Scalar::U16, Scalar::U16},
        {Scalar::U16, Scalar::S24, Scalar::S24, Scalar::S24},
        {Scalar::U24, Scalar::S32, Scalar::S32, Scalar::S32},
        {Scalar::U32, Scalar::S32, Scalar::U32, Scalar::U32},
        {Scalar::U24, Scalar::S16, Scalar::U24, Scalar::U24},
        {Scalar::F32, Scalar::U32, Scalar::F32, Scalar::F32},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(scalarType(r.plain), plain.usual(scalarType(r.a), scalarType(r.b)))
            << scalarName(r.a) << " with " << scalarName(r.b);
        EXPECT_EQ(scalarType(r.promoted), promoting.usual(scalarType(r.a), scalarType(r.b)))
            << scalarName(r.a) << " with " << scalarName(r.b) << " (-Oi+)";
    }
}

// r = <expression> over the globals a and b, without and with -Oi+.
struct ExprRow {
    const char *what;
    Scalar aType;
    const char *a;
    Scalar bType;
    const char *b;
    Scalar rType;
    Op op;
    int64_t plain, promoted;
};

TEST(DifferentialSemantics, OperatorsFollowTheCompilersChoices)
{
    const ExprRow rows[] = {
        {"char sums wrap at 8 bits without promotion", Scalar::U8, "200", Scalar::U8, "100", Scalar::S16, Op::Add, 44, 300},
        {"right shifts fill with zeros", Scalar::S16, "-8", Scalar::U8, "1", Scalar::S16, Op::Shr, 0x7FFC, 0x7FFC},
        {"a signed char shifts at 8 bits", Scalar::S8, "-2", Scalar::U8, "1", Scalar::S16, Op::Shr, 0x7F, 0x7FFF},
        {"signed char with unsigned char is unsigned char", Scalar::S8, "-1", Scalar::U8, "1", Scalar::S16, Op::Lt, 0, 1},
        {"a 24-bit product", Scalar::S16, "1000", Scalar::S24, "100000", Scalar::S32, Op::Mul, -663296, -663296},
        {"unsigned int wins over int", Scalar::S16, "-1", Scalar::U16, "1", Scalar::S32, Op::Add, 0, 0},
        {"quotients truncate toward zero", Scalar::S16, "-7", Scalar::S16, "2", Scalar::S16, Op::Div, -3, -3},
        {"remainders take the dividend's sign", Scalar::S16, "-7", Scalar::S16, "2", Scalar::S16, Op::Mod, -1, -1},
        {"signed arithmetic wraps", Scalar::S16, "32767", Scalar::S16, "1", Scalar::S32, Op::Add, -32768, -32768},
    };
    for (const ExprRow &row : rows)
        for (bool promote : {false, true}) {
            Fixture f;
            const int a = f.global("a", row.aType, row.a), b = f.global("b", row.bType, row.b);
            const int r = f.global("r", row.rType);
            f.stmt(f.bin(Op::Assign, f.var(r), f.bin(row.op, f.var(a), f.var(b))));
            const Outcome o = f.run(promote);
            ASSERT_TRUE(o.ok) << row.what << ": " << o.problem.what;
            EXPECT_EQ(promote ? row.promoted : row.plain, valueOf(o, "r", row.rType))
                << row.what << (promote ? " (-Oi+)" : "");
        }
}

TEST(DifferentialSemantics, ConstantsAndTestsKeepTheirSmallTypes)
{
    struct Row {
        const char *what;
        std::function<ExprP(Fixture &)> value;
        int64_t plain, promoted;
    } rows[] = {
        {"0xFF + 1 is an unsigned char sum",
         [](Fixture &f) { return f.bin(Op::Add, f.constant("0xFF"), f.constant("1")); }, 0, 256},
        {"a comparison is a plain char",
         [](Fixture &f) { return f.bin(Op::Shl, f.bin(Op::Lt, f.constant("1"), f.constant("2")), f.constant("7")); },
         -128, 128},
        {"minus an unsigned char stays unsigned char",
         [](Fixture &f) { return f.un(Op::Neg, f.cast(Scalar::U8, f.constant("1"))); }, 255, -1},
        {"-128 is an int", [](Fixture &f) { return f.constant("-128"); }, -128, -128},
        {"-0x80 is an unsigned char",
         [](Fixture &f) { return f.constant("-0x80"); }, 128, -128},
        {"~0 of unsigned char is 255", [](Fixture &f) { return f.un(Op::BitNot, f.constant("0u")); }, 255, -1},
        {"sizeof of a char sum", [](Fixture &f) {
             ExprP e = f.p.expr(Op::SizeofExpr);
             e->kids.push_back(f.bin(Op::Add, f.cast(Scalar::S8, f.constant("1")), f.cast(Scalar::S8, f.constant("1"))));
             return e;
         }, 1, 2},
    };
    for (const Row &row : rows)
        for (bool promote : {false, true}) {
            Fixture f;
            const int r = f.global("r", Scalar::S16);
            f.stmt(f.bin(Op::Assign, f.var(r), row.value(f)));
            const Outcome o = f.run(promote);
            ASSERT_TRUE(o.ok) << row.what << ": " << o.problem.what;
            EXPECT_EQ(promote ? row.promoted : row.plain, valueOf(o, "r", Scalar::S16))
                << row.what << (promote ? " (-Oi+)" : "");
        }
}

TEST(DifferentialSemantics, CompoundAssignmentsWorkAtTheDestinationsWidth)
{
    struct Row {
        const char *what;
        Scalar dType;
        const char *d;
        Op op;
        Scalar vType;
        const char *v;
        int64_t result;
    } rows[] = {
        {"signed by unsigned as wide divides unsigned", Scalar::S8, "-10", Op::DivA, Scalar::U8, "3", 82},
        {"signed by a narrower unsigned divides signed", Scalar::S16, "-10", Op::DivA, Scalar::U8, "3", -3},
        {"the value is converted first", Scalar::U8, "100", Op::DivA, Scalar::S16, "300", 2},
        {"a float value is truncated before the sum", Scalar::S16, "1", Op::AddA, Scalar::F32, "-0.5", 1},
        {"a float value is truncated before the product", Scalar::S16, "3", Op::MulA, Scalar::F32, "0.5", 0},
        {"a signed char shifts right logically", Scalar::S8, "-2", Op::ShrA, Scalar::U8, "1", 127},
        {"an unsigned char sum wraps", Scalar::U8, "0", Op::AddA, Scalar::S16, "300", 44},
        {"a remainder of unsigned as wide", Scalar::S16, "-1", Op::ModA, Scalar::U16, "10", 5},
    };
    for (const Row &row : rows) {
        Fixture f;
        const int d = f.global("d", row.dType, row.d);
        const int v = f.global("v", row.vType, row.v);
        f.stmt(f.bin(row.op, f.var(d), f.var(v)));
        const Outcome o = f.run(false);
        ASSERT_TRUE(o.ok) << row.what << ": " << o.problem.what;
        EXPECT_EQ(row.result, valueOf(o, "d", row.dType)) << row.what;
    }
}

TEST(DifferentialSemantics, StructureLayoutPacksBitFields)
{
    Program p;
    Record r;
    r.tag = "S";
    for (auto [name, width] : {std::pair<const char *, unsigned>{"a", 3}, {"b", 6}, {"c", 0}}) {
        Member m;
        m.name = name;
        m.type = scalarType(Scalar::U8);
        m.bitWidth = width;
        r.members.push_back(m);
    }
    p.layOut(r);
    EXPECT_EQ(0u, r.members[0].offset);
    EXPECT_EQ(1u, r.members[1].offset);
    EXPECT_EQ(0u, r.members[1].bitPos);
    EXPECT_EQ(2u, r.members[2].offset);
    EXPECT_EQ(3u, r.size);
}

// Where C leaves the result undefined, or the float library departs from
// IEEE arithmetic, the oracle names the node to replace.
TEST(DifferentialSemantics, UndefinedOperationsNameTheNodeToReplace)
{
    struct Row {
        const char *what;
        Scalar aType;
        const char *a;
        Op op;
        Scalar bType;
        const char *b;
    } rows[] = {
        {"a division by zero", Scalar::S16, "5", Op::Div, Scalar::S16, "0"},
        {"a remainder of the most negative by -1", Scalar::S16, "-32768", Op::Mod, Scalar::S16, "-1"},
        {"a shift by the width", Scalar::U16, "1", Op::Shl, Scalar::U8, "16"},
        {"a shift count of 256 is 0", Scalar::U16, "1", Op::Shl, Scalar::S16, "300"},
        {"a float overflow", Scalar::F32, "3e38", Op::Mul, Scalar::F32, "10.0"},
        {"a float below the normal range", Scalar::F32, "1e-30", Op::Mul, Scalar::F32, "1e-10"},
    };
    for (const Row &row : rows) {
        Fixture f;
        const int a = f.global("a", row.aType, row.a), b = f.global("b", row.bType, row.b);
        const int r = f.global("r", row.aType);
        ExprP right = f.var(b);
        const int rightId = right->id;
        ExprP whole = f.bin(row.op, f.var(a), std::move(right));
        const int wholeId = whole->id;
        f.stmt(f.bin(Op::Assign, f.var(r), std::move(whole)));
        const Outcome o = f.run(false);
        if (std::string(row.what) == "a shift count of 256 is 0") {
            // The count is converted to unsigned char: 300 is 44, too far.
            EXPECT_FALSE(o.ok) << row.what;
            continue;
        }
        ASSERT_FALSE(o.ok) << row.what;
        EXPECT_EQ(isFloat(row.aType) ? wholeId : rightId, o.problem.node) << row.what << ": " << o.problem.what;
    }
}

// The compiler refuses a division of two constants by zero even where it
// is never run, and folds more than literals: || and && decided by a
// constant, a conditional with a constant test, a plain variable times 0.
TEST(DifferentialSemantics, ConstantDivisionsByZeroAreFoundWhereverThey)
{
    struct Row {
        const char *what;
        std::function<ExprP(Fixture &, int g)> dividend, divisor;
    } rows[] = {
        {"7 / (2 - 2)", [](Fixture &f, int) { return f.constant("7"); },
         [](Fixture &f, int) { return f.bin(Op::Sub, f.constant("2"), f.constant("2")); }},
        {"(1 || g) % 0", [](Fixture &f, int g) { return f.bin(Op::LogOr, f.constant("1"), f.var(g)); },
         [](Fixture &f, int) { return f.constant("0"); }},
        {"5 / (g * 0)", [](Fixture &f, int) { return f.constant("5"); },
         [](Fixture &f, int g) { return f.bin(Op::Mul, f.var(g), f.constant("0")); }},
        {"5 / (0 ? g : 0)", [](Fixture &f, int) { return f.constant("5"); },
         [](Fixture &f, int g) {
             ExprP c = f.p.expr(Op::Cond);
             c->kids.push_back(f.constant("0"));
             c->kids.push_back(f.var(g));
             c->kids.push_back(f.constant("0"));
             return c;
         }},
    };
    for (const Row &row : rows) {
        Fixture f;
        const int g = f.global("g", Scalar::S16, "3");
        const int r = f.global("r", Scalar::S16);
        ExprP divisor = row.divisor(f, g);
        const int divisorId = divisor->id;
        // if (0) r = dividend / divisor;  -- never run.
        StmtP s(new Stmt);
        s->kind = Stmt::Kind::If;
        s->a = f.constant("0");
        StmtP inner(new Stmt);
        inner->a = f.bin(Op::Assign, f.var(r), f.bin(Op::Div, row.dividend(f, g), std::move(divisor)));
        s->body.push_back(std::move(inner));
        f.body.push_back(std::move(s));
        ASSERT_TRUE(f.run(false).ok) << row.what;
        Problem problem;
        ASSERT_FALSE(constantsFold(f.p, false, problem)) << row.what;
        EXPECT_EQ(divisorId, problem.node) << row.what;
    }
    // Not folded: a variable's value.
    Fixture f;
    const int g = f.global("g", Scalar::S16, "3");
    f.stmt(f.bin(Op::DivA, f.var(g), f.bin(Op::Sub, f.var(g), f.constant("3"))));
    EXPECT_FALSE(f.run(false).ok);  // a division by zero when it runs
    Problem problem;
    EXPECT_TRUE(constantsFold(f.p, false, problem));
}

TEST(DifferentialSemantics, BitFieldsSignExtendAndTruncate)
{
    Fixture f;
    Record rec;
    rec.tag = "B";
    Member m;
    m.name = "s";
    m.type = scalarType(Scalar::S8);
    m.bitWidth = 3;
    m.declared = "int";
    rec.members.push_back(m);
    m.name = "u";
    m.type = scalarType(Scalar::U8);
    m.declared = "unsigned";
    rec.members.push_back(m);
    f.p.layOut(rec);
    f.p.records.push_back(rec);
    Var g;
    g.name = "g";
    g.type = recordType(0);
    f.p.vars.push_back(std::move(g));
    const int r1 = f.global("r1", Scalar::S16), r2 = f.global("r2", Scalar::S16);
    auto member = [&](int k) {
        ExprP e = f.p.expr(Op::Member);
        e->kids.push_back(f.var(0));
        e->type = recordType(0);
        e->member = k;
        return e;
    };
    f.stmt(f.bin(Op::Assign, member(0), f.constant("6")));   // 110: -2
    f.stmt(f.bin(Op::Assign, member(1), f.constant("13")));  // 101: 5
    f.stmt(f.bin(Op::Assign, f.var(r1), member(0)));
    f.stmt(f.bin(Op::Assign, f.var(r2), member(1)));
    const Outcome o = f.run(false);
    ASSERT_TRUE(o.ok) << o.problem.what;
    EXPECT_EQ(-2, valueOf(o, "r1", Scalar::S16));
    EXPECT_EQ(5, valueOf(o, "r2", Scalar::S16));
    EXPECT_EQ(0x2E, valueOf(o, "g", Scalar::U8));
}

// A comma's value has its right operand's type, not promoted: sizeof
// (x, c) is 1 with -Oi+ too, while arithmetic on it promotes as usual.
TEST(DifferentialSemantics, ACommaKeepsItsRightOperandsType)
{
    for (bool promote : {false, true}) {
        Fixture f;
        const int c = f.global("c", Scalar::U8, "200"), x = f.global("x", Scalar::S16, "1");
        const int r1 = f.global("r1", Scalar::U16), r2 = f.global("r2", Scalar::S16);
        f.stmt(f.bin(Op::Assign, f.var(r1), f.un(Op::SizeofExpr, f.bin(Op::Comma, f.var(x), f.var(c)))));
        f.stmt(f.bin(Op::Assign, f.var(r2), f.bin(Op::Add, f.bin(Op::Comma, f.var(x), f.var(c)), f.var(c))));
        const Outcome o = f.run(promote);
        ASSERT_TRUE(o.ok) << o.problem.what;
        EXPECT_EQ(1, valueOf(o, "r1", Scalar::U16)) << promote;
        EXPECT_EQ(promote ? 400 : 144, valueOf(o, "r2", Scalar::S16)) << promote;
    }
}

// A brace list sets an automatic union's first member only: its other
// bytes stay undetermined, while a static union's are zero. A pointer to
// const set from a void pointer reads what the void pointer points to.
TEST(DifferentialSemantics, UnionListsAndVoidPointers)
{
    for (bool automatic : {true, false}) {
        Fixture f;
        Record rec;
        rec.tag = "U";
        rec.isUnion = true;
        Member m;
        m.name = "f0";
        m.type = scalarType(Scalar::S8);
        rec.members.push_back(m);
        m.name = "f1";
        m.type = scalarType(Scalar::S32);
        rec.members.push_back(m);
        f.p.layOut(rec);
        f.p.records.push_back(rec);
        Var u;
        u.name = "u";
        u.type = recordType(0);
        u.storage = automatic ? Storage::Local : Storage::StaticLocal;
        u.func = 0;
        u.hasInit = true;
        u.init.braced = true;
        u.init.items.emplace_back();
        u.init.items[0].value = f.constant("-3");
        f.p.vars.push_back(std::move(u));
        const int target = f.global("target", Scalar::S32, "100000");
        Var c;
        c.name = "c";
        c.type = pointerTo(scalarType(Scalar::S32));
        c.storage = Storage::Local;
        c.func = 0;
        c.constTarget = true;
        f.p.vars.push_back(std::move(c));
        const int cv = static_cast<int>(f.p.vars.size()) - 1;
        Var v;
        v.name = "v";
        v.type = pointerTo(voidType());
        v.storage = Storage::Local;
        v.func = 0;
        v.hasInit = true;
        v.init.value = f.un(Op::Addr, f.var(target));
        f.p.vars.push_back(std::move(v));
        const int vv = static_cast<int>(f.p.vars.size()) - 1;
        const int r0 = f.global("r0", Scalar::S16), r1 = f.global("r1", Scalar::S32), r2 = f.global("r2", Scalar::S32);
        auto member = [&](int k) {
            ExprP e = f.p.expr(Op::Member);
            e->kids.push_back(f.var(0));
            e->type = recordType(0);
            e->member = k;
            return e;
        };
        f.stmt(f.bin(Op::Assign, f.var(cv), f.var(vv)));
        f.stmt(f.bin(Op::Assign, f.var(r2), f.un(Op::Deref, f.var(cv))));
        f.stmt(f.bin(Op::Assign, f.var(r0), member(0)));
        ExprP wide = member(1);
        const int wideId = wide->id;
        f.stmt(f.bin(Op::Assign, f.var(r1), std::move(wide)));
        Func main;
        main.name = "main";
        main.ret = voidType();
        main.locals = {0, cv, vv};
        main.body = std::move(f.body);
        f.p.funcs.push_back(std::move(main));
        const Outcome o = runOracle(f.p, false);
        if (automatic) {
            ASSERT_FALSE(o.ok);
            EXPECT_EQ(wideId, o.problem.node) << o.problem.what;
            continue;
        }
        ASSERT_TRUE(o.ok) << o.problem.what;
        EXPECT_EQ(-3, valueOf(o, "r0", Scalar::S16));
        EXPECT_EQ(0xFD, valueOf(o, "r1", Scalar::S32));
        EXPECT_EQ(100000, valueOf(o, "r2", Scalar::S32));
    }
}

// An interrupt function runs on its own globals as often as the run's
// count says (as often as its limit allows when no count is given), its
// counter counting the runs; main's globals do not depend on it. A run
// that would be undefined names its node, as main's do.
TEST(DifferentialSemantics, InterruptFunctionsRunAsOftenAsCounted)
{
    Fixture f;
    const int g = f.global("g", Scalar::S16, "7");
    const int h = f.global("h", Scalar::U8, "1"), runs = f.global("h_n", Scalar::U8);
    f.p.vars[h].irq = f.p.vars[runs].irq = 0;
    // irq: h = h * 3; h / (4 - h_n)
    Func irq;
    irq.name = "irq_high";
    irq.ret = voidType();
    StmtP triple(new Stmt);
    triple->a = f.bin(Op::Assign, f.var(h), f.bin(Op::Mul, f.var(h), f.constant("3")));
    irq.body.push_back(std::move(triple));
    StmtP divide(new Stmt);
    ExprP divisor = f.bin(Op::Sub, f.constant("4"), f.var(runs));
    const int divisorId = divisor->id;
    divide->a = f.bin(Op::Div, f.var(h), std::move(divisor));
    irq.body.push_back(std::move(divide));
    f.p.funcs.push_back(std::move(irq));
    f.stmt(f.bin(Op::AddA, f.var(g), f.constant("1")));
    Interrupt i;
    i.func = 0;
    i.runs = runs;
    i.limit = 3;
    f.p.interrupts.push_back(i);
    Func main;
    main.name = "main";
    main.ret = voidType();
    main.body = std::move(f.body);
    f.p.funcs.push_back(std::move(main));
    const Outcome all = runOracle(f.p, false);
    ASSERT_TRUE(all.ok) << all.problem.what;
    EXPECT_EQ(8, valueOf(all, "g", Scalar::S16));
    EXPECT_EQ(27, valueOf(all, "h", Scalar::U8));
    EXPECT_EQ(3, valueOf(all, "h_n", Scalar::U8));
    const Outcome two = runOracle(f.p, false, {2});
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(8, valueOf(two, "g", Scalar::S16));
    EXPECT_EQ(9, valueOf(two, "h", Scalar::U8));
    EXPECT_EQ(2, valueOf(two, "h_n", Scalar::U8));
    const Outcome none = runOracle(f.p, false, {});
    EXPECT_EQ(1, valueOf(none, "h", Scalar::U8));
    EXPECT_EQ(0, valueOf(none, "h_n", Scalar::U8));
    // The fourth run divides by zero.
    const Outcome four = runOracle(f.p, false, {4});
    ASSERT_FALSE(four.ok);
    EXPECT_EQ(divisorId, four.problem.node);
}

} // namespace
} // namespace diff
