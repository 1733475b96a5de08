// Call graph and interference graph of the functions that own static
// activation records: which functions can be active at the same time, so
// that records of functions that never are may share storage.
#include "Linker.h"

#include "UtDebug.h"
#include "UtError.h"

#include <iostream>
#include <string>
#include <vector>

// One function defined by an input module.
struct Linker::Func {
    const syment *sym;     // its symbol record, which identifies it
    std::string name;
    bool hasActRec;        // owns an activation-record section
    uint32_t isInterrupt;  // 0, or 1 (low priority) / 2 (high priority)
};

namespace {

// Ends the link at once; the call-graph phases have no error text to fill.
[[noreturn]] void fail(const char *where, const std::string &message)
{
    Error::report(Error::error, where, message, false);
    Error::terminate(1);
}

// A function defined in its module (global or static).
bool isFunctionSymbol(const syment &s) { return isFcn(s) && !Coff::isExtReference(s); }

// Number of auxiliary entries of the symbol at `i` that the table holds.
size_t auxCount(const Coff &c, size_t i)
{
    size_t left = c.cSymTab.size() - i - 1;
    return c.cSymTab[i].n_numaux < left ? c.cSymTab[i].n_numaux : left;
}

// x_actscnum of the function symbol at `i`; 0 without an auxiliary entry.
int16_t actScnNum(const Coff &c, size_t i)
{
    if (auxCount(c, i) == 0)
        return 0;
    return getAux<aux_fcn>(c.cSymTab[i + 1]).x_actscnum;
}

void printGraph(const std::map<const syment *, std::set<const syment *>> &graph)
{
    for (const auto &node : graph) {
        std::cout << static_cast<const void *>(node.first) << ":";
        for (const syment *callee : node.second)
            std::cout << " " << static_cast<const void *>(callee);
        std::cout << "\n";
    }
}

} // namespace

bool Linker::actRecScnExists()
{
    for (const Coff *c : cCoff)
        for (size_t i = 0; i < c->cSymTab.size(); i += 1 + c->cSymTab[i].n_numaux)
            if (isFunctionSymbol(c->cSymTab[i]) && actScnNum(*c, i) != 0)
                return true;
    return false;
}

void Linker::buildCallGraph()
{
    Debug("Linker::buildCallGraph", 0);
    bool pointerCall = false;
    for (const Coff *c : cCoff) {
        const std::vector<syment> &tab = c->cSymTab;
        for (size_t i = 0; i < tab.size(); i += 1 + tab[i].n_numaux) {
            if (!isFunctionSymbol(tab[i]))
                continue;
            Func *f = new Func{&tab[i], Coff::getName(tab[i], c->cStrTab),
                               actScnNum(*c, i) != 0, 0};
            cFuncs.push_back(f);
            size_t aux = auxCount(*c, i);
            for (size_t k = 2; k <= aux; ++k) {
                aux_fcn_calls call = getAux<aux_fcn_calls>(tab[i + k]);
                if (call.x_is_interrupt != 0) {
                    f->isInterrupt = call.x_is_interrupt;
                } else if (call.x_calleendx == 0xFFFFFFFFu) {
                    pointerCall = true;
                } else if (call.x_calleendx >= tab.size()) {
                    fail("Linker::buildCallGraph",
                         "file '" + c->cName + "', function '" + f->name +
                             "', calls symbol index " + std::to_string(call.x_calleendx) +
                             ", which is outside the symbol table.");
                } else {
                    const syment *callee = &tab[call.x_calleendx];
                    if (Coff::isExtReference(*callee)) {
                        auto def = cExtRefDef.find(const_cast<syment *>(callee));
                        if (def != cExtRefDef.end())
                            callee = def->second;
                    }
                    cCallGraph[f->sym].insert(callee);
                }
            }
        }
    }

    const Func *root = nullptr;
    for (const Func *f : cFuncs)
        if (f->name == "main")
            root = f;
    if (!root)
        fail("Linker::buildCallGraph", "unable to resolve symbol 'main'");

    std::vector<const syment *> low, high;
    for (const Func *f : cFuncs) {
        if (f->isInterrupt == 1)
            low.push_back(f->sym);
        else if (f->isInterrupt == 2)
            high.push_back(f->sym);
    }
    // Every walk follows the graph as it was before any interrupt edge.
    std::map<const syment *, std::set<const syment *>> snapshot = cCallGraph;
    std::set<const syment *> visited;
    for (const syment *isr : low) {
        visited.clear();
        propagateInterruptCalls(visited, snapshot, root->sym, isr);
    }
    for (const syment *isr : high) {
        visited.clear();
        propagateInterruptCalls(visited, snapshot, root->sym, isr);
        for (const syment *from : low) {
            visited.clear();
            propagateInterruptCalls(visited, snapshot, from, isr);
        }
    }

    if (pointerCall)
        fail("Linker::buildCallGraph", "higher order function calls not supported yet in the "
                                       "presence of the overlay storage class");
    if (Debug("Linker::buildCallGraph"))
        printGraph(cCallGraph);
}

void Linker::propagateInterruptCalls(std::set<const syment *> &visited,
                                     std::map<const syment *, std::set<const syment *>> &snapshot,
                                     const syment *from, const syment *isr)
{
    // Depth first, with an explicit stack so that deep call chains cannot
    // exhaust the program's own.
    std::vector<const syment *> pending{from};
    while (!pending.empty()) {
        const syment *f = pending.back();
        pending.pop_back();
        if (visited.count(f))
            continue;
        cCallGraph[f].insert(isr);
        visited.insert(f);
        const std::set<const syment *> &callees = snapshot[f];
        for (auto g = callees.rbegin(); g != callees.rend(); ++g)
            if (!visited.count(*g))
                pending.push_back(*g);
    }
}

void Linker::buildInterferenceGraph()
{
    Debug("Linker::buildInterferenceGraph", 0);
    cInterferenceGraph = cCallGraph;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Func *f : cFuncs) {
            // Entries created by the lookups below leave `own` in place.
            std::set<const syment *> &own = cInterferenceGraph[f->sym];
            std::set<const syment *> reach = own;
            for (const syment *m : own) {
                const std::set<const syment *> &next = cInterferenceGraph[m];
                reach.insert(next.begin(), next.end());
            }
            if (reach.size() > own.size()) {
                own = reach;
                changed = true;
            }
        }
    }
    if (Debug("Linker::buildInterferenceGraph"))
        printGraph(cInterferenceGraph);

    std::string recursive;
    for (Func *f : cFuncs) {
        if (recursive.empty() && f->hasActRec && cInterferenceGraph[f->sym].count(f->sym))
            recursive = f->name;
        delete f;
    }
    cFuncs.clear();
    if (!recursive.empty())
        fail("Linker::buildInterferenceGraph",
             "Recursion not supported for functions with locals of \"overlay\" storage class: " +
                 recursive);
}

void Linker::buildScnActivationRecordMap()
{
    for (const Coff *c : cCoff) {
        const std::vector<syment> &tab = c->cSymTab;
        for (size_t i = 0; i < tab.size(); i += 1 + tab[i].n_numaux) {
            if (!isFunctionSymbol(tab[i]))
                continue;
            int16_t number = actScnNum(*c, i);
            if (number == 0)
                continue;
            auto scn = c->cScnNum.find(number);
            if (scn == c->cScnNum.end())
                fail("Linker::buildScnActivationRecordMap",
                     "file '" + c->cName + "', function '" + Coff::getName(tab[i], c->cStrTab) +
                         "', names activation-record section number " +
                         std::to_string(number) + ", which the file does not have.");
            // Placement takes the section for a record of data-memory locals.
            if (cScnType[scn->second] != Coff::actrec)
                fail("Linker::buildScnActivationRecordMap",
                     "file '" + c->cName + "', function '" + Coff::getName(tab[i], c->cStrTab) +
                         "', names section '" + scn->second +
                         "' as its activation record, which is no activation-record section.");
            cScnFunction[scn->second] = &tab[i];
        }
    }
}
