// The selector's fatal stop and the defaults that generated code calls.
#include "brg.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

bool brg_switch_one_case(const pcodell_t *p)
{
    const switch_case_t *first = p->data.sw->cases;
    return first != nullptr && first->next == nullptr;
}
