#include <gtest/gtest.h>

#include "ChildRun_test.h"
#include "LinkFixture_test.h"

#include <vector>

namespace {

const uint32_t kPointer = 0xFFFFFFFF;

// The error reporter as a fresh program has it.
void freshReporter()
{
    Error::cErrors = 0;
    Error::cWarnings = 0;
    Error::quiet(false);
    Error::verbose(false);
}

// A function of a module: its name, whether it owns an activation record,
// the names it calls (a name the module does not define becomes an
// external reference; "*" is a call through a pointer) and its interrupt
// priority (0 for none).
struct Fn {
    std::string name;
    bool actRec;
    std::vector<std::string> calls;
    uint32_t interrupt;
};

// Adds the functions with their auxiliary and call entries, each owning
// record getting a section "ar_" + name, and external references for the
// callees defined elsewhere.
void addFunctions(Coff &c, const std::vector<Fn> &fns)
{
    std::map<std::string, uint32_t> index;
    uint32_t next = static_cast<uint32_t>(c.cSymTab.size());
    for (const Fn &f : fns) {
        index[f.name] = next;
        next += 2 + static_cast<uint32_t>(f.calls.size()) + (f.interrupt ? 1 : 0);
    }
    std::vector<std::string> externs;
    for (const Fn &f : fns)
        for (const std::string &callee : f.calls)
            if (callee != "*" && !index.count(callee)) {
                index[callee] = next++;
                externs.push_back(callee);
            }
    for (const Fn &f : fns) {
        int16_t act = 0;
        if (f.actRec) {
            addScn(c, "ar_" + f.name, STYP_ACTREC, 4);
            act = static_cast<int16_t>(c.cScnNum.rbegin()->first);
        }
        if (f.name.size() > 8)
            addString(c, f.name);
        uint8_t numaux = static_cast<uint8_t>(1 + f.calls.size() + (f.interrupt ? 1 : 0));
        c.cSymTab.push_back(makeSym(c, f.name, 1, C_EXT, DT_FCN << 5, numaux));
        c.cSymKind.push_back(AUX_NONE);
        aux_fcn fcn;
        fcn.x_actscnum = act;
        c.cSymTab.push_back(makeAux(fcn));
        c.cSymKind.push_back(AUX_FCN);
        for (const std::string &callee : f.calls) {
            aux_fcn_calls call;
            call.x_calleendx = callee == "*" ? kPointer : index[callee];
            c.cSymTab.push_back(makeAux(call));
            c.cSymKind.push_back(AUX_FCN_CALLS);
        }
        if (f.interrupt) {
            aux_fcn_calls irq;
            irq.x_is_interrupt = f.interrupt;
            c.cSymTab.push_back(makeAux(irq));
            c.cSymKind.push_back(AUX_FCN_CALLS);
        }
    }
    for (const std::string &e : externs) {
        if (e.size() > 8)
            addString(c, e);
        c.cSymTab.push_back(makeSym(c, e, 0, C_EXT, DT_FCN << 5, 0));
        c.cSymKind.push_back(AUX_NONE);
    }
}

// A link of modules whose code lives in one section ".code".
struct Graph {
    explicit Graph() : s(KD_FAMILY_RUSK) {}
    Coff &module(const std::string &name, const std::vector<Fn> &fns)
    {
        Coff &c = s.module(name);
        addScn(c, ".code", STYP_TEXT, 2);
        addFunctions(c, fns);
        return c;
    }
    // Runs the phases up to the graphs; false when a definition is missing.
    bool collect()
    {
        if (!s.attributes())
            return false;
        s.l.mergeStringTbls();
        return s.l.buildExtSymDef(s.e) && s.l.buildExtRefDef(s.e);
    }
    void build()
    {
        s.l.buildCallGraph();
        s.l.buildInterferenceGraph();
        s.l.buildScnActivationRecordMap();
    }
    const syment *fn(const std::string &module, const std::string &name)
    {
        for (Coff *c : s.l.cCoff)
            if (c->cName == module)
                for (size_t i = 0; i < c->cSymTab.size(); i += 1 + c->cSymTab[i].n_numaux)
                    if (Coff::getName(c->cSymTab[i], c->cStrTab) == name &&
                        c->cSymTab[i].n_scnum > 0)
                        return &c->cSymTab[i];
        ADD_FAILURE() << "no function " << name;
        return nullptr;
    }
    bool interferes(const syment *a, const syment *b)
    {
        auto &g = s.l.cInterferenceGraph;
        return (g.count(a) && g[a].count(b)) || (g.count(b) && g[b].count(a));
    }
    // Runs the graph phases in a child; its exit status and output.
    ChildResult buildInChild()
    {
        return runChild([this] {
            freshReporter();
            build();
        });
    }
    LinkSetup s;
};

} // namespace

TEST(LinkGraphTest, ActivationRecordTest)
{
    Graph none;
    none.module("a.o", {{"main", false, {"*"}, 0}});
    EXPECT_FALSE(none.s.l.actRecScnExists());
    Graph some;
    some.module("a.o", {{"main", false, {}, 0}});
    some.module("b.o", {{"f", true, {}, 0}});
    EXPECT_TRUE(some.s.l.actRecScnExists());
}

TEST(LinkGraphTest, CallsInterruptsAndInterference)
{
    Graph g;
    // main -> f -> (b.o) h -> k; low-priority interrupts i1, i2 call l;
    // high-priority interrupts h1, h2; an interrupt value 3 makes none.
    g.module("a.o", {{"main", true, {"f"}, 0},
                     {"f", true, {"h"}, 0},
                     {"i1", true, {"l"}, 1},
                     {"i2", true, {}, 1},
                     {"l", true, {}, 0},
                     {"h1", true, {}, 2},
                     {"h2", true, {}, 2},
                     {"odd", true, {}, 3}});
    g.module("b.o", {{"h", true, {"k"}, 0}, {"k", true, {}, 0}});
    ASSERT_TRUE(g.collect()) << g.s.e;
    g.build();
    const syment *main = g.fn("a.o", "main"), *f = g.fn("a.o", "f"), *h = g.fn("b.o", "h"),
                 *k = g.fn("b.o", "k"), *i1 = g.fn("a.o", "i1"), *i2 = g.fn("a.o", "i2"),
                 *l = g.fn("a.o", "l"), *h1 = g.fn("a.o", "h1"), *h2 = g.fn("a.o", "h2"),
                 *odd = g.fn("a.o", "odd");
    // The call into b.o continues the path through the defining record.
    EXPECT_TRUE(g.interferes(main, k));
    EXPECT_TRUE(g.interferes(f, k));
    // Every low-priority interrupt is a callee of everything reachable from main.
    for (const syment *x : {main, f, h, k}) {
        EXPECT_TRUE(g.s.l.cCallGraph[x].count(i1));
        EXPECT_TRUE(g.s.l.cCallGraph[x].count(i2));
    }
    EXPECT_FALSE(g.interferes(i1, i2)) << "same priority";
    EXPECT_FALSE(g.interferes(l, i2));
    EXPECT_TRUE(g.interferes(l, main)) << "through the interrupt edge to i1";
    // High priority: reachable from main and from the low-priority functions.
    EXPECT_TRUE(g.interferes(h1, l));
    EXPECT_TRUE(g.interferes(h1, i1));
    EXPECT_TRUE(g.interferes(h1, k));
    EXPECT_FALSE(g.interferes(h1, h2));
    EXPECT_FALSE(g.interferes(odd, main));
    EXPECT_FALSE(g.interferes(odd, h1));
    EXPECT_TRUE(g.s.l.cFuncs.empty()) << "released";

    ASSERT_EQ(10u, g.s.l.cScnFunction.size());
    EXPECT_EQ(main, g.s.l.cScnFunction["ar_main"]);
    EXPECT_EQ(k, g.s.l.cScnFunction["ar_k"]);
}

TEST(LinkGraphTest, RecursionOnlyThroughRecordOwners)
{
    // A cycle among functions without records, entered from an owner.
    Graph ok;
    ok.module("a.o", {{"main", true, {"p"}, 0}, {"p", false, {"q"}, 0}, {"q", false, {"p"}, 0}});
    ASSERT_TRUE(ok.collect());
    ok.build();
    EXPECT_TRUE(ok.s.l.cInterferenceGraph[ok.fn("a.o", "p")].count(ok.fn("a.o", "p")));
    EXPECT_FALSE(ok.s.l.cInterferenceGraph[ok.fn("a.o", "main")].count(ok.fn("a.o", "main")));

    struct C {
        std::vector<Fn> fns;
        const char *message;
    } cases[] = {
        {{{"main", false, {"r"}, 0}, {"r", true, {"s"}, 0}, {"s", false, {"r"}, 0}},
         "Error - Recursion not supported for functions with locals of \"overlay\" storage "
         "class: r\n"},
        // Of two recursive owners, the one defined first is named.
        {{{"main", false, {"t", "r"}, 0}, {"t", true, {"t"}, 0}, {"r", true, {"r"}, 0}},
         "Error - Recursion not supported for functions with locals of \"overlay\" storage "
         "class: t\n"},
        // Called from main's tree and from an interrupt function.
        {{{"main", false, {"u"}, 0}, {"u", true, {}, 0}, {"isr", false, {"u"}, 1}},
         "Error - Recursion not supported for functions with locals of \"overlay\" storage "
         "class: u\n"},
        {{{"f", true, {}, 0}}, "Error - unable to resolve symbol 'main'\n"},
        // A pointer call anywhere, also in a function without records.
        {{{"main", false, {"g"}, 0}, {"g", true, {}, 0}, {"w", false, {"*"}, 0}},
         "Error - higher order function calls not supported yet in the presence of the "
         "overlay storage class\n"},
    };
    for (const C &c : cases) {
        Graph g;
        g.module("a.o", c.fns);
        ASSERT_TRUE(g.collect());
        ChildResult r = g.buildInChild();
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(0u, r.out.find(c.message)) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("Errors    : 1")) << r.out;
    }
}

// Indexes read from the file are checked; a bad one names the file.
TEST(LinkGraphTest, BadIndexesNameTheFile)
{
    {
        Graph g;
        Coff &c = g.module("a.o", {{"main", true, {"main"}, 0}});
        aux_fcn_calls call;
        call.x_calleendx = 999;
        c.cSymTab.back() = makeAux(call);
        ASSERT_TRUE(g.collect());
        ChildResult r = g.buildInChild();
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(0u, r.out.find("Error - file 'a.o', function 'main', calls symbol index 999, "
                                 "which is outside the symbol table.\n"))
            << r.out;
    }
    {
        Graph g;
        Coff &c = g.module("a.o", {{"main", true, {}, 0}});
        aux_fcn fcn;
        fcn.x_actscnum = 7;
        setAux(c.cSymTab.back(), fcn);
        ASSERT_TRUE(g.collect());
        ChildResult r = runChild([&] {
            freshReporter();
            g.s.l.buildCallGraph();
            g.s.l.buildInterferenceGraph();
            g.s.l.buildScnActivationRecordMap();
        });
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(0u, r.out.find("Error - file 'a.o', function 'main', names activation-record "
                                 "section number 7, which the file does not have.\n"))
            << r.out;
    }
}

// Through placement: records of functions that never run together share bytes.
TEST(LinkGraphTest, PlacedRecordsShareMemory)
{
    Graph g;
    g.s.l.AddStripSection(".cinit");
    g.s.code("page", 0x000, 0x3FF);
    g.s.data("bank", 0x100, 0x1FF);
    g.module("a.o", {{"main", true, {"f", "g"}, 0}, {"f", true, {}, 0}, {"g", true, {}, 0}});
    ASSERT_TRUE(g.collect()) << g.s.e;
    g.build();
    ASSERT_TRUE(g.s.l.mapSections(g.s.e)) << g.s.e;
    EXPECT_EQ(g.s.at("ar_f"), g.s.at("ar_g"));
    EXPECT_NE(g.s.at("ar_main"), g.s.at("ar_f"));
    EXPECT_EQ("bank", g.s.where("ar_main"));
}
