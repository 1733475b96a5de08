// The selector's fatal stop and the defaults that generated code calls.
#include "brg.h"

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

void fatal(const char *function, const char *format, ...)
{
    (void)function; // not printed
    va_list args;
    va_start(args, format);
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

void brg_no_action(int rule, pcodell_t *p)
{
    const char *text = brg::dbg_brg_rule_string(rule);
    std::string what = "no code for rule " + std::to_string(rule) + " \"" + (text ? text : "") + "\"";
    post_error_at(p != nullptr ? p->line : diag_position().line, nullptr, 100, what.c_str());
}

void brg_out_of_memory()
{
    post_error(101);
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

#if !defined(BRG_NEW_BLOCKS)
namespace {
// States given back, for the next ones: the heap merges and splits again
// the thousands of blocks of this size that each statement frees and the
// next one takes. Kept behind a pointer, so that no exit-time code finds
// it destroyed.
std::vector<void *> *const s_spare_states = new std::vector<void *>;
size_t s_state_size = 0;
} // namespace
#endif

void *brg_new_state(const void *image, size_t size)
{
    void *state = nullptr;
#if !defined(BRG_NEW_BLOCKS)
    if (!s_spare_states->empty()) {
        KV_ASSERT(size == s_state_size);
        state = s_spare_states->back();
        s_spare_states->pop_back();
    }
#endif
    if (state == nullptr) {
        state = std::malloc(size);
        if (state == nullptr)
            brg_out_of_memory();
#if !defined(BRG_NEW_BLOCKS)
        s_state_size = size;
#endif
    }
    std::memcpy(state, image, size);
    return state;
}

void brg_free_state(void *state)
{
#if defined(BRG_NEW_BLOCKS)
    std::free(state);
#else
    if (state != nullptr)
        s_spare_states->push_back(state);
#endif
}

void brg_free_spare_states()
{
#if !defined(BRG_NEW_BLOCKS)
    for (void *state : *s_spare_states)
        std::free(state);
    std::vector<void *>().swap(*s_spare_states);
#endif
}

bool brg_switch_one_case(const pcodell_t *p)
{
    const switch_case_t *first = p->sw()->cases;
    return first != nullptr && first->next == nullptr;
}
