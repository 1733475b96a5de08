// The instruction selector's labeler interface: labeling a tree, reading the
// chosen rules back, the grammar's tables and the selector's fatal stop.
// The tables, the labelers, the closures and brg_state_t itself are
// generated from the selection grammar (compiler/grammar) by brggen.
#ifndef COMPILER_BRG_H
#define COMPILER_BRG_H

#include <cstdint>
#include <climits>
#include <cstddef>
#include <vector>

struct pcodell_t;
struct brg_state_t;
struct unit_t;

#ifndef LEFT_CHILD
#define LEFT_CHILD(p) ((p)->left)
#define RIGHT_CHILD(p) ((p)->right)
#endif

// The cost a state holds for a nonterminal it does not derive. Costs are
// summed with brg_cost_sum, so that a derivation, however long, never
// reaches this value and is never lost.
constexpr int32_t BRG_NO_COST = INT32_MAX;

// The cost of a derivation from a part of cost `derived` (BRG_NO_COST when
// that part has no derivation) and `own` more: BRG_NO_COST without one,
// else the sum, held below BRG_NO_COST.
inline int32_t brg_cost_sum(int32_t derived, int64_t own)
{
    if (derived == BRG_NO_COST || own >= BRG_NO_COST)
        return BRG_NO_COST;
    int64_t sum = static_cast<int64_t>(derived) + own;
    return sum >= BRG_NO_COST ? BRG_NO_COST - 1 : static_cast<int32_t>(sum);
}

struct brg_ctx_t;

// A rule's action of one phase, run on the rule's context (reduce.h).
typedef void (*brg_action_fn)(brg_ctx_t &c);

// What brggen generates from the grammar lives in namespace brg.
namespace brg {

// Grammar tables, indexed by nonterminal or rule number (entry 0 empty).
extern const int brg_nonterm_count;     // nonterminals 1..count
extern const int brg_rule_count;        // highest rule number
extern const char *const _ntname[];     // nonterminal names
extern const char *const _string[];     // rule texts "lhs: pattern"
extern const int16_t *const _nts[];     // kid nonterminals, 0-terminated
extern brg_action_fn const _action_0_tbl[];
extern brg_action_fn const _action_1_tbl[];
extern brg_action_fn const _action_2_tbl[];

// Labels the tree bottom-up: every node gets a fresh state with the cheapest
// cost and rule of every nonterminal it derives.
void _label(unit_t &u, pcodell_t *p);
// The rule recorded for the goal nonterminal; 0 for a null state or none.
int _rule(const brg_state_t *state, int goal);
// Stores the nodes at the rule's nonterminal leaves, in _nts order.
void _kids(pcodell_t *p, int rule, pcodell_t **kids);
// The rule has phase-2 code of its own; reducing one without posts the
// missing-code diagnostic.
bool brg_rule_has_code(int rule);
// 0 when the rule has a guard that fails at node p (the rule's pattern
// matching p), else 1.
int brg_guard_holds(int rule, pcodell_t *p);
// The rule's text, or null.
const char *dbg_brg_rule_string(int rule);
// The state's cost for the nonterminal (BRG_NO_COST for none or a null state).
int brg_cost(const brg_state_t *state, int nt);

} // namespace brg

// Selector-internal error: prints to standard output and exits with 1. A
// format beginning "Bad terminal" takes an operator code and prints its
// name when it has one; any other format gets one more newline.
[[noreturn]] void fatal(const char *function, const char *format, ...);

// The phase-2 action of a rule whose code is not written yet: posts the
// internal diagnostic that ends the compilation.
void brg_no_action(unit_t &u, int rule, pcodell_t *p);
// The labeler's allocation failure: diagnostic 101.
[[noreturn]] void brg_out_of_memory(unit_t &u);

// The labeler's states given back, for the next ones: the heap would merge
// and split again the thousands of blocks of one size that each statement
// frees and the next one takes. In the unit's select record; the states
// left are freed with it.
struct brg_spares_t {
    std::vector<void *> states;
    size_t state_size = 0; // the size of every state (one size in a program)

    brg_spares_t() = default;
    ~brg_spares_t();
    brg_spares_t(const brg_spares_t &) = delete;
    brg_spares_t &operator=(const brg_spares_t &) = delete;
};

// The labeler's states, `size` bytes each (one size in a program): a new
// state is a copy of the `size` bytes at `image`; one given back after a
// statement serves a later node. Each is a block of its own, so std::free
// may release any of them.
void *brg_new_state(unit_t &u, const void *image, size_t size);
void brg_free_state(unit_t &u, void *state);
// Frees the states given back (a later state is a new block again).
void brg_free_spare_states(unit_t &u);

#endif
