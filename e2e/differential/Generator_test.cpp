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
#include <set>
#include <sstream>

namespace diff {
namespace {

TEST(DifferentialGenerator, ASeedAndIndexNameOneProgram)
{
    const Made a = makeProgram(7, 3), b = makeProgram(7, 3), c = makeProgram(7, 4);
    ASSERT_TRUE(a.program && b.program && c.program);
    EXPECT_EQ(printProgram(*a.program), printProgram(*b.program));
    EXPECT_NE(printProgram(*a.program), printProgram(*c.program));
}

// Whichever compiler built the generator: the texts of a seed's first
// programs have one fingerprint (FNV-1a), the one they had when drawn first.
TEST(DifferentialGenerator, ASeedDrawsTheSameProgramsWithEveryCompiler)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint64_t i = 0; i < 8; ++i) {
        const Made m = makeProgram(7, i);
        ASSERT_TRUE(m.program) << "program 7:" << i << ": " << m.error;
        for (unsigned char c : printProgram(*m.program)) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
    }
    EXPECT_EQ(h, 0x879af476b6da0723ull);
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

// The functions a function reaches through its calls, itself among them.
std::set<int> reachedFrom(const Program &p, int f)
{
    std::set<int> reached{f};
    std::vector<int> todo{f};
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        std::function<void(const Expr &)> visit = [&](const Expr &e) {
            if (e.op == Op::Call && reached.insert(e.func).second)
                todo.push_back(e.func);
            for (const ExprP &k : e.kids)
                visit(*k);
        };
        std::function<void(const std::vector<StmtP> &)> walk = [&](const std::vector<StmtP> &list) {
            for (const StmtP &s : list) {
                for (const ExprP *e : {&s->a, &s->b, &s->c})
                    if (*e)
                        visit(**e);
                walk(s->body);
                walk(s->orelse);
                for (const Case &c : s->cases)
                    walk(c.body);
            }
        };
        for (int v : p.funcs.at(g).locals)
            if (p.vars.at(v).init.value)
                visit(*p.vars.at(v).init.value);
        walk(p.funcs.at(g).body);
    }
    return reached;
}

// Every expression node of a function's body and local initialisers.
void nodesOf(const Program &p, int f, const std::function<void(const Expr &)> &fn)
{
    std::function<void(const Expr &)> visit = [&](const Expr &e) {
        fn(e);
        for (const ExprP &k : e.kids)
            visit(*k);
    };
    std::function<void(const Init &)> init = [&](const Init &i) {
        if (i.value)
            visit(*i.value);
        for (const Init &k : i.items)
            init(k);
    };
    std::function<void(const std::vector<StmtP> &)> walk = [&](const std::vector<StmtP> &list) {
        for (const StmtP &s : list) {
            for (const ExprP *e : {&s->a, &s->b, &s->c})
                if (*e)
                    visit(**e);
            walk(s->body);
            walk(s->orelse);
            for (const Case &c : s->cases)
                walk(c.body);
        }
    };
    for (int v : p.funcs.at(f).locals)
        init(p.vars.at(v).init);
    walk(p.funcs.at(f).body);
}

// Interrupt functions share nothing with main: main and what it calls
// never name an interrupt function's globals; an interrupt function and
// what it calls name only its own and compute no float. The text has the
// pragma (keeping the math routines' data in the extended build), the
// prologue with the limit, the vector and main's set-up; main's budgets
// leave room for the contexts.
TEST(DifferentialGenerator, InterruptFunctionsShareNothingWithMain)
{
    unsigned withIrq = 0, two = 0, low = 0, callsShared = 0;
    for (uint64_t i = 0; i < 60; ++i) {
        const Made m = makeProgram(17, i);
        ASSERT_TRUE(m.program) << "program 17:" << i << ": " << m.error;
        const Program &p = *m.program;
        const int main = static_cast<int>(p.funcs.size()) - 1;
        const std::string text = printProgram(p);
        const std::set<int> fromMain = reachedFrom(p, main);
        for (int f : fromMain)
            nodesOf(p, f, [&](const Expr &e) {
                if (e.op == Op::Var) {
                    EXPECT_LT(p.vars.at(e.var).irq, 0) << "program 17:" << i << ": " << p.funcs[f].name << " names "
                                                       << p.vars.at(e.var).name;
                }
            });
        if (p.interrupts.empty())
            continue;
        withIrq++;
        two += p.interrupts.size() == 2;
        EXPECT_LE(m.plain.maxStack, p.interrupts.size() == 2 ? STACK_BUDGET_TWO_IRQS : STACK_BUDGET_ONE_IRQ);
        EXPECT_LE(m.plain.maxCalls, p.interrupts.size() == 2 ? CALL_BUDGET_TWO_IRQS : CALL_BUDGET_ONE_IRQ);
        for (size_t k = 0; k < p.interrupts.size(); ++k) {
            const Interrupt &irq = p.interrupts[k];
            const std::string name = p.funcs.at(irq.func).name;
            low += irq.low;
            Typer t(p, false);
            for (int f : reachedFrom(p, irq.func)) {
                callsShared += fromMain.count(f) != 0;
                nodesOf(p, f, [&](const Expr &e) {
                    if (e.op == Op::Var) {
                        const Var &v = p.vars.at(e.var);
                        const bool global = v.storage == Storage::Global || v.storage == Storage::StaticGlobal;
                        EXPECT_TRUE(!global || v.irq == static_cast<int>(k)) << "program 17:" << i << ": " << v.name;
                        EXPECT_NE(irq.runs, e.var);
                    }
                    EXPECT_FALSE(t.valueType(e)->isFloatType()) << "program 17:" << i << ": float in " << name;
                });
            }
            EXPECT_GE(irq.limit, 1u);
            const std::string pragma = std::string("#pragma ") + (irq.low ? "interruptlow " : "interrupt ") + name;
            EXPECT_NE(std::string::npos, text.find("#ifdef __EXTENDEDZX__\n" + pragma + " save=section(\"math_work\")\n#else\n" +
                                                   pragma + "\n#endif\n"));
            EXPECT_NE(std::string::npos, text.find("if (++" + p.vars.at(irq.runs).name + " == " + std::to_string(irq.limit) + ")"));
            EXPECT_NE(std::string::npos, text.find(std::string("_vector=") + (irq.low ? "0x18" : "0x08") + "\n"));
            EXPECT_NE(std::string::npos, text.find("goto " + name + "\n"));
        }
        EXPECT_NE(std::string::npos, text.find("movwf 0xF2, 0\n    _endasm")) << "main turns the interrupts on";
    }
    EXPECT_GT(withIrq, 30u);
    EXPECT_GT(two, 0u);
    EXPECT_GT(low, two);
    EXPECT_GT(callsShared, 0u);
}

// In a = b = E the store into b and the index of a are unsequenced: no
// chained assignment lets a's index read, through a pointer, an object that
// a pointer may reach as b (its address taken, or a global). Program 37:18
// read a parameter's byte through a pointer in a's index while b stored
// into that parameter, and the compiler and the oracle took the two orders.
TEST(DifferentialGenerator, ChainedAssignmentsReadNothingTheInnerStoreChanges)
{
    std::function<bool(const Program &, const Expr &)> throughPointer = [&](const Program &p, const Expr &e) {
        if (e.op == Op::Deref || e.op == Op::Arrow || (e.op == Op::Var && p.vars.at(e.var).type->isPointer()))
            return true;
        return std::any_of(e.kids.begin(), e.kids.end(), [&](const ExprP &k) { return throughPointer(p, *k); });
    };
    const auto root = [](const Expr *e) {
        while ((e->op == Op::Index || e->op == Op::Member) && !e->kids.empty())
            e = e->kids[0].get();
        return e->op == Op::Var ? e->var : -1;
    };
    unsigned chains = 0;
    for (uint64_t seed : {37u, 41u})
        for (uint64_t i = 0; i < 60; ++i) {
            const Made m = makeProgram(seed, i);
            ASSERT_TRUE(m.program) << "program " << seed << ":" << i << ": " << m.error;
            const Program &p = *m.program;
            for (size_t f = 0; f < p.funcs.size(); ++f)
                nodesOf(p, static_cast<int>(f), [&](const Expr &e) {
                    if (e.op != Op::Assign || e.kids.size() != 2 || e.kids[1]->op != Op::Assign)
                        return;
                    chains++;
                    const int b = root(e.kids[1]->kids[0].get());
                    if (b < 0)
                        return;
                    const Var &v = p.vars.at(b);
                    const bool reachable =
                        v.addrTaken || v.storage == Storage::Global || v.storage == Storage::StaticGlobal;
                    EXPECT_FALSE(reachable && throughPointer(p, *e.kids[0]))
                        << "program " << seed << ":" << i << ": " << printExpr(p, e);
                });
        }
    EXPECT_GT(chains, 20u);
}

// Interrupt functions only add to a program: every line of the program
// made without them is in the program with them, in the same order, and
// main's globals end the same.
TEST(DifferentialGenerator, InterruptFunctionsLeaveMainAsItWas)
{
    unsigned compared = 0;
    for (uint64_t i = 0; i < 20; ++i) {
        const Made with = makeProgram(19, i), without = makeProgram(19, i, false);
        ASSERT_TRUE(with.program && without.program);
        EXPECT_TRUE(without.program->interrupts.empty());
        if (with.program->interrupts.empty())
            continue;
        compared++;
        std::istringstream a(printProgram(*without.program)), b(printProgram(*with.program));
        std::string want, got;
        size_t found = 0, lines = 0;
        while (std::getline(a, want)) {
            lines++;
            while (std::getline(b, got))
                if (got == want) {
                    found++;
                    break;
                }
        }
        EXPECT_EQ(lines, found) << "program 19:" << i;
        for (const GlobalBytes &g : without.plain.globals) {
            auto same = std::find_if(with.plain.globals.begin(), with.plain.globals.end(),
                                     [&](const GlobalBytes &h) { return h.name == g.name; });
            ASSERT_NE(same, with.plain.globals.end()) << g.name;
            EXPECT_EQ(g.bytes, same->bytes) << "program 19:" << i << ": " << g.name;
        }
    }
    EXPECT_GT(compared, 5u);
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
