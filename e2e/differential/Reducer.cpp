// The reducer: greedy passes over statements, functions and expressions,
// each candidate a copy of the program with one change.
#include "Reducer.h"

#include "Semantics.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <set>

namespace diff {

namespace {

// Shrinks a failing program by trying one edit after another, each on a clone of the best program
// so far, and keeps the clone if it settles and still fails. Places are found by number: the
// walkers here go through a program in a fixed parent-first order, so an index taken from the best
// program finds the same place in its clone. Functions, variables and records also refer to each
// other by index, so dropping one means renumbering the references of the rest, which is the work
// of keep. Rounds of passes repeat until one changes nothing or the test budget is spent.
void listsOf(std::vector<StmtP> &list, std::vector<std::vector<StmtP> *> &out)
{
    out.push_back(&list);
    for (StmtP &s : list) {
        listsOf(s->body, out);
        listsOf(s->orelse, out);
        for (Case &c : s->cases)
            listsOf(c.body, out);
    }
}

// Every statement list of the program, in one fixed order.
std::vector<std::vector<StmtP> *> lists(Program &p)
{
    std::vector<std::vector<StmtP> *> out;
    for (Func &f : p.funcs)
        listsOf(f.body, out);
    return out;
}

// Points at the owning pointer, not at the node, so that the node can be replaced where it hangs.
// It goes stale once the tree around it is edited or its program is destroyed.
struct Slot {
    ExprP *slot;
    bool lvalue;  // C needs an lvalue or an address there
};

// Appends e, then its kids in order. The mark comes from the parent and covers its first kid
// alone: in a[i] = x, both a[i] and a are marked, while i and x are not.
void slotsOf(ExprP &e, bool lvalue, std::vector<Slot> &out)
{
    out.push_back({&e, lvalue});
    const Op op = e->op;
    // The range test relies on PreInc to PostDec standing together in Op.
    const bool firstIsPlace = op == Op::Assign || isCompound(op) || (op >= Op::PreInc && op <= Op::PostDec) ||
                              op == Op::Addr || op == Op::Member || op == Op::Arrow || op == Op::Index ||
                              op == Op::Deref || op == Op::SizeofExpr;
    for (size_t k = 0; k < e->kids.size(); ++k)
        slotsOf(e->kids[k], k == 0 && firstIsPlace, out);
}

void slotsOf(std::vector<StmtP> &list, std::vector<Slot> &out)
{
    for (StmtP &s : list) {
        for (ExprP *e : {&s->a, &s->b, &s->c})
            if (*e)
                slotsOf(*e, false, out);
        slotsOf(s->body, out);
        slotsOf(s->orelse, out);
        for (Case &c : s->cases)
            slotsOf(c.body, out);
    }
}

// The expression slots of the functions' statements (not the
// initialisers, not the case labels), in one fixed order.
std::vector<Slot> slots(Program &p)
{
    std::vector<Slot> out;
    for (Func &f : p.funcs) {
        // Static locals are passed over, since C wants a constant initialiser there, and so are
        // brace lists, which have no single value to replace.
        for (int v : f.locals)
            if (p.vars[v].storage == Storage::Local && p.vars[v].hasInit && p.vars[v].init.value)
                slotsOf(p.vars[v].init.value, false, out);
        slotsOf(f.body, out);
    }
    return out;
}

// Hands fn the node and not its slot, so fn can renumber a reference but cannot replace an
// expression.
void visitExprs(Program &p, const std::function<void(Expr &)> &fn)
{
    forEachExprSlot(p, [&](ExprP &e) { fn(*e); });
    std::function<void(std::vector<StmtP> &)> labels = [&](std::vector<StmtP> &list) {
        for (StmtP &s : list) {
            for (Case &c : s->cases) {
                for (ExprP &l : c.labels)
                    fn(*l);
                labels(c.body);
            }
            labels(s->body);
            labels(s->orelse);
        }
    };
    for (Func &f : p.funcs)
        labels(f.body);
}

// Builds the type anew, because interned types are shared between programs and must not be edited.
// Going through pointerTo, arrayOf and recordType keeps comparison by address valid. A record
// missing from the map makes at throw.
const Type *remapType(const Type *t, const std::map<int, int> &records)
{
    switch (t->kind) {
    case Type::Kind::Pointer: return pointerTo(remapType(t->target, records));
    case Type::Kind::Array: return arrayOf(remapType(t->target, records), t->count);
    case Type::Kind::Record: return recordType(records.at(t->record));
    default: return t;
    }
}

void recordsOf(const Type *t, std::set<int> &used, const Program &p)
{
    switch (t->kind) {
    case Type::Kind::Pointer:
    case Type::Kind::Array: recordsOf(t->target, used, p); break;
    case Type::Kind::Record:
        // Inserting before descending ends the recursion for a record that holds a pointer to
        // itself: the second visit finds it present and stops.
        if (used.insert(t->record).second)
            for (const Member &m : p.records.at(t->record).members)
                recordsOf(m.type, used, p);
        break;
    default: break;
    }
}

void varsOf(const Expr &e, std::set<int> &out)
{
    if (e.op == Op::Var)
        out.insert(e.var);
    for (const ExprP &k : e.kids)
        varsOf(*k, out);
}

void varsOf(const Init &i, std::set<int> &out)
{
    if (i.value)
        varsOf(*i.value, out);
    for (const Init &k : i.items)
        varsOf(k, out);
}

// The expression slots of an initialiser.
void varsOf(Init &i, std::vector<Slot> &out)
{
    if (i.value)
        slotsOf(i.value, false, out);
    for (Init &k : i.items)
        varsOf(k, out);
}

} // namespace

namespace {

// The functions main and the interrupt functions reach through calls.
std::set<int> reachedFunctions(Program &p)
{
    // Starts from main, which is last in funcs, and from the interrupt functions, which run
    // without a call naming them.
    std::set<int> reached{static_cast<int>(p.funcs.size()) - 1};
    for (const Interrupt &irq : p.interrupts)
        reached.insert(irq.func);
    for (bool grew = true; grew;) {
        grew = false;
        // Walks a copy, so callees added in this round are scanned in the next one.
        for (int f : std::set<int>(reached)) {
            std::vector<Slot> found;
            slotsOf(p.funcs[f].body, found);
            // Unlike slots, this takes in the initialisers of static locals and brace lists as
            // well.
            for (int v : p.funcs[f].locals)
                varsOf(p.vars[v].init, found);
            for (const Slot &s : found)
                if ((*s.slot)->op == Op::Call && reached.insert((*s.slot)->func).second)
                    grew = true;
        }
    }
    return reached;
}

// The variables something refers to, every parameter and the interrupt
// functions' run counters.
std::set<int> usedVariables(Program &p)
{
    std::set<int> used;
    // The counters are put in by hand, since keep drops an interrupt whose counter is gone.
    for (const Interrupt &irq : p.interrupts)
        used.insert(irq.runs);
    for (Func &f : p.funcs) {
        std::vector<Slot> found;
        slotsOf(f.body, found);
        for (const Slot &s : found)
            if ((*s.slot)->op == Op::Var)
                used.insert((*s.slot)->var);
        // Parameters count as used even when unread: keep would take one out of the function's
        // list without touching the arguments of its calls.
        used.insert(f.params.begin(), f.params.end());
    }
    // Follows initialisers outward from the used variables. If main uses p and p starts as &g, the
    // first round adds g, the next adds what g's initialiser names, and the loop ends when the set
    // stops growing. The initialiser of an unused variable adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        std::set<int> now = used;
        for (int v : used)
            varsOf(p.vars[v].init, now);
        grew = now.size() != used.size();
        used = now;
    }
    return used;
}

// Keeps the functions and variables named (main and the parameters of
// kept functions must be among them) and the records their types need.
void keep(Program &p, const std::set<int> &funcsKept, std::set<int> varsKept)
{
    // A variable whose initialiser names a dropped one goes too.
    for (bool shrank = true; shrank;) {
        // Repeats because drops cascade. With a initialised from b and b from c, dropping c
        // removes b, and if a was visited before b, the next pass removes a.
        shrank = false;
        for (int v : std::set<int>(varsKept)) {
            std::set<int> named;
            varsOf(p.vars[v].init, named);
            for (int n : named)
                if (!varsKept.count(n)) {
                    varsKept.erase(v);
                    shrank = true;
                    break;
                }
        }
    }
    // Survivors keep their relative order, so callees stay before callers and main stays last.
    // Dropping the first of three functions maps 1 to 0 and 2 to 1.
    std::map<int, int> funcMap;
    std::vector<Func> funcs;
    for (size_t f = 0; f < p.funcs.size(); ++f)
        if (funcsKept.count(static_cast<int>(f))) {
            funcMap[static_cast<int>(f)] = static_cast<int>(funcs.size());
            funcs.push_back(std::move(p.funcs[f]));
        }
    p.funcs = std::move(funcs);
    std::map<int, int> varMap;
    std::vector<Var> vars;
    for (size_t v = 0; v < p.vars.size(); ++v) {
        const Var &x = p.vars[v];
        // A local goes with its function, even if varsKept still names it.
        if ((x.func < 0 || funcMap.count(x.func)) && varsKept.count(static_cast<int>(v))) {
            varMap[static_cast<int>(v)] = static_cast<int>(vars.size());
            vars.push_back(std::move(p.vars[v]));
        }
    }
    p.vars = std::move(vars);
    // The lookup cannot fail, as the variables of dropped functions were left out above.
    for (Var &x : p.vars)
        if (x.func >= 0)
            x.func = funcMap.at(x.func);
    // An interrupt function dropped goes with its interrupt.
    std::vector<Interrupt> irqs;
    for (Interrupt irq : p.interrupts)
        if (funcMap.count(irq.func) && varMap.count(irq.runs)) {
            irq.func = funcMap.at(irq.func);
            irq.runs = varMap.at(irq.runs);
            irqs.push_back(irq);
        }
    p.interrupts = irqs;
    // Renumbers a list and quietly leaves out dropped variables, whereas an expression that names
    // one throws further down.
    auto keepVars = [&](std::vector<int> &list) {
        std::vector<int> kept;
        for (int v : list)
            if (varMap.count(v))
                kept.push_back(varMap.at(v));
        list = kept;
    };
    std::function<void(std::vector<StmtP> &)> blockLocals = [&](std::vector<StmtP> &list) {
        for (StmtP &s : list) {
            keepVars(s->locals);
            blockLocals(s->body);
            blockLocals(s->orelse);
            for (Case &c : s->cases)
                blockLocals(c.body);
        }
    };
    for (Func &f : p.funcs) {
        keepVars(f.params);
        keepVars(f.locals);
        blockLocals(f.body);
    }
    // If a kept expression still names a dropped variable or function, at throws, and reduce
    // counts the candidate as rejected. A node must be renumbered once: with 3 mapped to 2 and 2
    // to 1, a second run would turn 3 into 1.
    visitExprs(p, [&](Expr &e) {
        if (e.op == Op::Var)
            e.var = varMap.at(e.var);
        if (e.op == Op::Call)
            e.func = funcMap.at(e.func);
    });
    // Gathered after functions and variables have gone, so that records which just those needed go
    // too. The numbers are still the old ones here.
    std::set<int> usedRecords;
    for (const Var &x : p.vars)
        recordsOf(x.type, usedRecords, p);
    for (const Func &f : p.funcs)
        recordsOf(f.ret, usedRecords, p);
    visitExprs(p, [&](Expr &e) {
        if (e.type)
            recordsOf(e.type, usedRecords, p);
    });
    std::map<int, int> recordMap;
    std::vector<Record> records;
    for (size_t r = 0; r < p.records.size(); ++r)
        if (usedRecords.count(static_cast<int>(r))) {
            recordMap[static_cast<int>(r)] = static_cast<int>(records.size());
            records.push_back(p.records[r]);
        }
    // remapType stops at a record without entering its members, so they are remapped here. The map
    // must be complete first, because a member may point to a record with a higher number.
    for (Record &r : records)
        for (Member &m : r.members)
            m.type = remapType(m.type, recordMap);
    p.records = std::move(records);
    for (Var &x : p.vars)
        x.type = remapType(x.type, recordMap);
    for (Func &f : p.funcs)
        f.ret = remapType(f.ret, recordMap);
    visitExprs(p, [&](Expr &e) {
        if (e.type)
            e.type = remapType(e.type, recordMap);
    });
}

std::set<int> all(size_t n)
{
    std::set<int> s;
    for (size_t i = 0; i < n; ++i)
        s.insert(static_cast<int>(i));
    return s;
}

} // namespace

// Works in two steps, because the variables in use are worked out from all functions present: with
// the unreached functions gone first, globals that just they used are found unused as well.
void dropUnused(Program &p)
{
    const std::set<int> funcs = reachedFunctions(p);
    keep(p, funcs, all(p.vars.size()));
    keep(p, all(p.funcs.size()), usedVariables(p));
}

// Returns the last accepted candidate, or a plain clone of the original if none was accepted. The
// search is greedy: an accepted change is never taken back.
std::unique_ptr<Program> reduce(const Program &original, const std::function<bool(const Program &, const Made &)> &fails,
                                unsigned maxTests)
{
    std::unique_ptr<Program> best = original.clone();
    // Counts calls of fails alone; a candidate that throws, declines or does not settle uses up
    // nothing of maxTests.
    unsigned tests = 0;
    // Tries one change made on a copy; keeps the copy when the fault stays.
    auto attempt = [&](const std::function<bool(Program &)> &change) {
        if (tests >= maxTests)
            return false;
        // A rejected change leaves best as it was. The change must look up its target in the clone
        // by index, as pointers into best do not lead there.
        std::unique_ptr<Program> c = best->clone();
        // Covers the change alone; an exception from settle or fails leaves reduce.
        try {
            if (!change(*c))
                return false;
        } catch (const std::exception &) {
            return false;
        }
        Made m;
        if (!settle(*c, m))
            return false;
        tests++;
        if (!fails(*c, m))
            return false;
        // Destroys the previous best, so slots, statement references and a Typer taken from it
        // must not be used after a success.
        best = std::move(c);
        return true;
    };
    // One cut can make another possible, such as a function that loses its last call, hence the
    // further rounds.
    for (bool changed = true; changed && tests < maxTests;) {
        changed = false;
        // The interrupt functions, each with what only it used.
        for (size_t k = best->interrupts.size(); k-- > 0;)
            changed = attempt([&](Program &c) {
                          c.interrupts.erase(c.interrupts.begin() + static_cast<long>(k));
                          dropUnused(c);
                          return true;
                      }) || changed;
        // Statements: halves of each list, then quarters, down to single
        // statements, the last ones first.
        for (size_t l = 0; l < lists(*best).size(); ++l)
            for (size_t size = std::max<size_t>(1, lists(*best)[l]->size() / 2); size >= 1; size /= 2) {
                // Windows slide from the end. For five statements, size 2 tries 3 to 4, then 1 to
                // 2, and leaves 0 for the single-statement pass. Erasing from list l removes just
                // lists numbered above l, as nested lists come after their parent, so l stays
                // valid.
                for (size_t end = lists(*best)[l]->size(); end >= size && end > 0;) {
                    const size_t from = end - size;
                    if (attempt([&](Program &c) {
                            std::vector<StmtP> *list = lists(c).at(l);
                            list->erase(list->begin() + static_cast<long>(from),
                                        list->begin() + static_cast<long>(from + size));
                            return true;
                        })) {
                        changed = true;
                        end = std::min(from, lists(*best)[l]->size());
                    } else {
                        end = from;
                    }
                }
                if (size == 1)
                    break;
            }
        // Compound statements unwrapped.
        for (size_t l = 0; l < lists(*best).size(); ++l)
            for (size_t k = 0; l < lists(*best).size() && k < lists(*best)[l]->size(); ++k) {
                // Refers into best and is stale after a success; the break below leaves before it
                // could be read again.
                const Stmt &s = *(*lists(*best)[l])[k];
                // A block with locals stays whole, because unwrapping it would lose the list that
                // declares its variables.
                if (s.kind == Stmt::Kind::Expr || !s.locals.empty())
                    continue;
                // Part 0 is the body, 1 the else branch and 2 the body of the first case. The old
                // statement's own expressions are dropped with it, and an empty part amounts to
                // deleting the statement.
                for (int part = 0; part < 3; ++part)
                    if (attempt([&](Program &c) {
                            std::vector<StmtP> *list = lists(c).at(l);
                            StmtP old = std::move((*list)[k]);
                            std::vector<StmtP> inner;
                            if (part == 0)
                                inner = std::move(old->body);
                            else if (part == 1)
                                inner = std::move(old->orelse);
                            else if (!old->cases.empty())
                                inner = std::move(old->cases[0].body);
                            else
                                return false;
                            // The loop or switch that a direct break or continue belonged to is
                            // gone, so these are removed.
                            for (auto it = inner.begin(); it != inner.end();)
                                if ((*it)->kind == Stmt::Kind::Break || (*it)->kind == Stmt::Kind::Continue)
                                    it = inner.erase(it);
                                else
                                    ++it;
                            list->erase(list->begin() + static_cast<long>(k));
                            list->insert(list->begin() + static_cast<long>(k), std::make_move_iterator(inner.begin()),
                                         std::make_move_iterator(inner.end()));
                            return true;
                        })) {
                        changed = true;
                        break;
                    }
            }
        // What nothing uses: all at once, else one by one.
        if (attempt([&](Program &c) {
                const size_t before = c.funcs.size() + c.vars.size() + c.records.size();
                dropUnused(c);
                // Declines when nothing shrank. Otherwise an unchanged copy would pass the test in
                // each round and the outer loop would run until the budget is spent.
                return c.funcs.size() + c.vars.size() + c.records.size() < before;
            })) {
            changed = true;
        } else {
            const std::set<int> reached = reachedFunctions(*best);
            // Goes from the end because callers stand after their callees: a function still called
            // by a kept one cannot be dropped, so its callers have to go first.
            for (size_t f = best->funcs.size(); f-- > 0;)
                if (!reached.count(static_cast<int>(f)))
                    changed = attempt([&](Program &c) {
                                  std::set<int> funcs = all(c.funcs.size());
                                  funcs.erase(static_cast<int>(f));
                                  keep(c, funcs, all(c.vars.size()));
                                  return true;
                              }) || changed;
            const std::set<int> used = usedVariables(*best);
            for (size_t v = best->vars.size(); v-- > 0;)
                if (!used.count(static_cast<int>(v)))
                    changed = attempt([&](Program &c) {
                                  std::set<int> vars = all(c.vars.size());
                                  vars.erase(static_cast<int>(v));
                                  keep(c, all(c.funcs.size()), vars);
                                  return true;
                              }) || changed;
        }
        // Expressions: an operand in their place, or a constant.
        for (size_t i = 0; i < slots(*best).size(); ++i) {
            // Fetched anew for each i, since an accepted change reshapes the tree. An operand
            // moved into slot i is looked at again in a later round.
            const Slot s = slots(*best)[i];
            // A marked slot needs a place or an address, which a constant cannot give. Swapping
            // one constant for another would count as progress without end.
            if (s.lvalue || (*s.slot)->op == Op::Const || (*s.slot)->op == Op::Var)
                continue;
            Typer t(*best, false);
            const Type *type = t.valueType(**s.slot);
            const bool isCast = (*s.slot)->op == Op::Cast;
            const size_t kids = (*s.slot)->kids.size();
            bool done = false;
            // (`best` changes when an attempt succeeds; the loop ends then.)
            for (size_t k = 0; k < kids && !done; ++k) {
                const Type *kt = t.valueType(*(*s.slot)->kids[k]);
                // Widths may differ, but integer and float do not mix: for f < g on floats the
                // result is an integer, so neither operand is tried.
                if (!type->isScalar() || !kt->isScalar() || type->isFloatType() != kt->isFloatType())
                    continue;
                done = attempt([&](Program &c) {
                    ExprP &slot = *slots(c).at(i).slot;
                    ExprP kid = std::move(slot->kids[k]);
                    slot = std::move(kid);
                    return true;
                });
            }
            // For a cast, just the operand is tried.
            if (!done && type->isScalar() && !isCast)
                done = attempt([&](Program &c) {
                    ExprP &slot = *slots(c).at(i).slot;
                    return replaceNode(c, slot->id, type->scalar, 1);
                });
            changed = changed || done;
        }
        // Initialisers of globals.
        for (size_t v = 0; v < best->vars.size(); ++v)
            if (best->vars[v].hasInit && best->vars[v].func < 0 && !best->vars[v].type->isPointer())
                changed = attempt([&](Program &c) {
                              c.vars[v].hasInit = false;
                              // Clearing the flag is not enough: usedVariables reads init without
                              // looking at hasInit, so names left in it would still count as used.
                              // By C's rules the global now starts as zero, which is why pointers
                              // are excluded above.
                              c.vars[v].init = Init();
                              return true;
                          }) || changed;
    }
    return best;
}

} // namespace diff
