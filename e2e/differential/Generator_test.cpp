// The generator draws the same program for a seed and index everywhere,
// and every program it hands out runs to its end in the oracle; the
// repair and the reducer keep programs valid.
#include "Generator.h"
#include "Printer.h"
#include "Reducer.h"
#include "Semantics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace diff {
namespace {

TEST(DifferentialGenerator, ASeedAndIndexNameOneProgram)
{
    const Made a = makeProgram(7, 3), b = makeProgram(7, 3), c = makeProgram(7, 4);
    ASSERT_TRUE(a.program && b.program && c.program);
    EXPECT_EQ(printProgram(*a.program), printProgram(*b.program));
    EXPECT_NE(printProgram(*a.program), printProgram(*c.program));
}

TEST(DifferentialGenerator, ProgramsRunToTheirEndUnderBothSettings)
{
    for (uint64_t i = 0; i < 40; ++i) {
        const Made m = makeProgram(11, i);
        ASSERT_TRUE(m.program) << "program 11:" << i << ": " << m.error;
        EXPECT_TRUE(m.plain.ok && m.promoted.ok) << "program 11:" << i;
        EXPECT_FALSE(m.plain.globals.empty());
        // Brackets balance outside character constants.
        std::string text = printProgram(*m.program);
        for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at))
            text.erase(at, text.find('\'', at + 1) - at + 1);
        EXPECT_EQ(std::count(text.begin(), text.end(), '{'), std::count(text.begin(), text.end(), '}'));
        EXPECT_EQ(std::count(text.begin(), text.end(), '('), std::count(text.begin(), text.end(), ')'));
        EXPECT_NE(std::string::npos, text.find("void main(void)"));
        EXPECT_LE(m.plain.maxStack, STACK_BUDGET);
    }
}

TEST(DifferentialGenerator, ReplacementKeepsPlacesAndReplacesValues)
{
    Program p;
    Var v;
    v.name = "x";
    v.type = scalarType(Scalar::S16);
    p.vars.push_back(std::move(v));
    ExprP place = p.expr(Op::Var);
    place->var = 0;
    ExprP value = p.expr(Op::Const);
    value->text = "0";
    const int placeId = place->id, valueId = value->id;
    ExprP assign = p.expr(Op::Assign);
    assign->kids.push_back(std::move(place));
    assign->kids.push_back(std::move(value));
    StmtP s(new Stmt);
    s->a = std::move(assign);
    Func main;
    main.name = "main";
    main.ret = voidType();
    main.body.push_back(std::move(s));
    p.funcs.push_back(std::move(main));
    EXPECT_FALSE(replaceNode(p, placeId, Scalar::S16, 1));
    EXPECT_TRUE(replaceNode(p, valueId, Scalar::U8, 3));
    EXPECT_EQ("x = (unsigned char)3", printExpr(p, *p.funcs[0].body[0]->a));
}

// The constructs other work once mended appear among the programs: a
// structure call after a comma, pointers to const set from void pointers,
// automatic unions with brace lists, several recursive functions, the
// tmpdata pragma and long expressions.
TEST(DifferentialGenerator, ProgramsHoldTheMendedConstructs)
{
    unsigned commaCalls = 0, constFromVoid = 0, unionLists = 0, severalRecursive = 0, tmpdata = 0, longOnes = 0,
             unusedConds = 0;
    std::function<unsigned(const Expr &)> size = [&](const Expr &e) {
        unsigned n = 1;
        for (const ExprP &k : e.kids)
            n += size(*k);
        return n;
    };
    for (uint64_t i = 0; i < 100; ++i) {
        const Made m = makeProgram(13, i);
        ASSERT_TRUE(m.program) << "program 13:" << i << ": " << m.error;
        Program &p = *m.program;
        const std::string text = printProgram(p);
        forEachExprSlot(p, [&](ExprP &e) {
            if (e->op == Op::Comma && e->kids[1]->op == Op::Call && p.funcs.at(e->kids[1]->func).ret->isRecord())
                commaCalls++;
            if (e->op == Op::Assign && e->kids[0]->op == Op::Var && p.vars.at(e->kids[0]->var).constTarget &&
                e->kids[1]->op == Op::Var && p.vars.at(e->kids[1]->var).type->target == voidType())
                constFromVoid++;
            if (size(*e) > 40)
                longOnes++;
        });
        // A structure conditional as a statement, its value unused.
        std::function<void(const std::vector<StmtP> &)> walk = [&](const std::vector<StmtP> &list) {
            for (const StmtP &s : list) {
                if (s->kind == Stmt::Kind::Expr && s->a->op == Op::Cond && Typer(p, false).type(*s->a)->isRecord())
                    unusedConds++;
                walk(s->body);
                walk(s->orelse);
                for (const Case &c : s->cases)
                    walk(c.body);
            }
        };
        for (const Func &f : p.funcs)
            walk(f.body);
        for (const Var &v : p.vars)
            if (v.storage == Storage::Local && v.type->isRecord() && p.records.at(v.type->record).isUnion &&
                v.hasInit && v.init.braced)
                unionLists++;
        unsigned recursive = 0;
        for (const Func &f : p.funcs) {
            recursive += f.recursive;
            if (f.tmpdata) {
                tmpdata++;
                EXPECT_NE(std::string::npos, text.find("#pragma tmpdata " + f.name + "_tmp\n"));
            }
        }
        severalRecursive += recursive > 1;
    }
    EXPECT_GT(commaCalls, 0u);
    EXPECT_GT(constFromVoid, 0u);
    EXPECT_GT(unionLists, 0u);
    EXPECT_GT(severalRecursive, 0u);
    EXPECT_GT(tmpdata, 0u);
    EXPECT_GT(longOnes, 0u);
    EXPECT_GT(unusedConds, 0u);
}

// The reducer, with a test that needs a remainder operator somewhere.
TEST(DifferentialGenerator, TheReducerKeepsWhatTheTestNeeds)
{
    const Made m = makeProgram(5, 1);
    ASSERT_TRUE(m.program);
    auto hasRemainder = [](const Program &p, const Made &) {
        const std::string text = printProgram(p);
        return text.find(" % ") != std::string::npos;
    };
    Made any;
    ASSERT_TRUE(hasRemainder(*m.program, any)) << "pick a program with a remainder";
    std::unique_ptr<Program> small = reduce(*m.program, hasRemainder, 400);
    ASSERT_TRUE(small);
    const std::string before = printProgram(*m.program), after = printProgram(*small);
    EXPECT_TRUE(hasRemainder(*small, any));
    EXPECT_LT(after.size() * 3, before.size());
    Made settled;
    EXPECT_TRUE(settle(*small, settled));
}

} // namespace
} // namespace diff
