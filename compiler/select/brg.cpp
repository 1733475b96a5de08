// The selector's fatal stop and the defaults that generated code calls.
#include "brg.h"
#include "select_state.h"
#include "unit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "position.h"
#include "brg_costs.h"
#include "pcodell.h"
#include "trn_stmt.h"

// Ends the run on selector errors, reports rules without an action, and supplies the labeler with
// state blocks. A state comes from brg_new_state, goes back through brg_free_state to the spares
// in the unit's select record, and is handed out again from there until brg_free_spare_states or
// the record's destructor frees it. Under the address sanitizer the spares are bypassed and states
// go straight to malloc and free.
void fatal(const char *function, const char *format, ...)
{
    (void)function; // not printed
    va_list args;
    va_start(args, format);
    // Only these 12 characters are compared and the format itself is then not printed, so the
    // first variadic argument must be an int.
    if (std::strncmp(format, "Bad terminal", 12) == 0) {
        int code = va_arg(args, int);
        const char *name = code >= PCODELL_FIRST_OPCODE && code <= PCODELL_LAST_OPCODE
                               ? pcodell_get_opcode_name(code)
                               : nullptr;
        if (name != nullptr)
            std::printf("Bad terminal %s\n", name);
        else
            std::printf("Bad terminal %d\n", code);
    } else {
        std::vprintf(format, args);
        std::printf("\n");
    }
    va_end(args);
    std::fflush(stdout);
    std::exit(1);
}

void brg_no_action(unit_t &u, int rule, pcodell_t *p)
{
    const char *text = brg::dbg_brg_rule_string(rule);
    std::string what = "no code for rule " + std::to_string(rule) + " \"" + (text ? text : "") + "\"";
    post_error_at(u.diag, p != nullptr ? p->line : diag_position(u.diag).line, nullptr, 100, what.c_str());
}

void brg_out_of_memory(unit_t &u)
{
    post_error(u.diag, 101);
    std::abort(); // post_error does not return from a Fatal diagnostic
}

// Built with the address sanitizer (gcc names it one way, clang another),
// every state is a new block, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define BRG_NEW_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRG_NEW_BLOCKS 1
#endif
#endif

brg_spares_t::~brg_spares_t()
{
    for (void *state : states)
        std::free(state);
}

void *brg_new_state(unit_t &u, const void *image, size_t size)
{
    void *state = nullptr;
#if !defined(BRG_NEW_BLOCKS)
    brg_spares_t &spares = u.select->spares;
    if (!spares.states.empty()) {
        // Spares carry no size of their own, so a larger request would make the memcpy below
        // overrun a reused block.
        KV_ASSERT(size == spares.state_size);
        state = spares.states.back();
        spares.states.pop_back();
    }
#endif
    if (state == nullptr) {
        state = std::malloc(size);
        if (state == nullptr)
            brg_out_of_memory(u);
#if !defined(BRG_NEW_BLOCKS)
        spares.state_size = size;
#endif
    }
    // Overwrites all size bytes, so nothing of a reused block's former state remains.
    std::memcpy(state, image, size);
    return state;
}

void brg_free_state(unit_t &u, void *state)
{
#if defined(BRG_NEW_BLOCKS)
    (void)u;
    std::free(state);
#else
    if (state != nullptr)
        u.select->spares.states.push_back(state);
#endif
}

void brg_free_spare_states(unit_t &u)
{
    brg_spares_t &spares = u.select->spares;
    for (void *state : spares.states)
        std::free(state);
    // Swapping with an empty vector drops the freed pointers, which the destructor would otherwise
    // free again, and releases the vector's storage too.
    std::vector<void *>().swap(spares.states);
}

bool brg_switch_one_case(const pcodell_t *p)
{
    // An empty case list gives false, as does a second case.
    const switch_case_t *first = p->sw()->cases;
    return first != nullptr && first->next == nullptr;
}
