// Calls of functions with statically stored parameters in the non-extended
// build: the order in which a translated call stores its arguments into
// the callee's aliases, pushes its other arguments and makes its inner
// calls, read from the intermediate tree of `r = <call>;` in a small unit.
#include "const.h"
#include "unit.h"
#include "pcodell.h"
#include "sym.h"
#include "trn_source_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const char *name_of(const pcodell_t *p)
{
    return p->data.expr.var.sym && p->data.expr.var.sym->name ? p->data.expr.var.sym->name : "?";
}

// A store's source in short: a constant, a variable read or "...".
std::string source_of(const pcodell_t *p)
{
    while (p && p->left && !p->right && !isPcodellIndirection(p))
        p = p->left; // conversions
    if (p && is_pcodell_constant(p))
        return std::to_string(get_signed_constant_value(p->data.expr.cnst.value.type,
                                                        p->data.expr.cnst.value.value.word));
    if (p && isPcodellIndirection(p) && p->left && isPcodellIdentifier(p->left))
        return name_of(p->left);
    return "...";
}

// The tree's effects in the order its code runs them: "x=v" for a store,
// "push(v)" for a pushed argument, "f()" for a call.
void effects(const pcodell_t *p, std::string &out)
{
    if (p == nullptr)
        return;
    if (isPcodellCall(p)) {
        effects(p->right, out);
        out += std::string(" ") + (isPcodellIdentifier(p->left) ? name_of(p->left) : "?") + "()";
        return;
    }
    if (p->opcode >= I_ARG8 && p->opcode <= I_ARGX) {
        effects(p->left, out);
        effects(p->right, out);
        out += " push(" + source_of(p->right) + ")";
        return;
    }
    if (p->opcode >= I_MOV8 && p->opcode <= I_MOVX && p->left && p->left->left &&
        isPcodellIdentifier(p->left->left)) {
        effects(p->right, out);
        out += std::string(" ") + name_of(p->left->left) + "=" + source_of(p->right);
        return;
    }
    effects(p->left, out);
    effects(p->right, out);
}

// Translates the declarations and then `void main(void) { r = <call>; }`
// with the default storage class given; the effects of the statement that
// stores into r.
std::string call_order(const std::string &declarations, const std::string &call, int storage_class)
{
    const std::string text = declarations + "unsigned int r;\nvoid main(void) { r = " + call + "; }\n";
    const std::string printed = trntest::translate(
        text, [&](unit_t &u) { u.opt.default_local_storage_class = storage_class; },
        [](stmt_t *list) {
            std::string out;
            for (stmt_t *s = list; s; s = s->next) {
                const pcodell_t *t = s->tree;
                if (t && t->opcode >= I_MOV8 && t->opcode <= I_MOVX && t->left && t->left->left &&
                    isPcodellIdentifier(t->left->left) && std::string(name_of(t->left->left)) == "r")
                    effects(t->right, out);
            }
            std::printf("order:%s\n", out.c_str());
        });
    const size_t at = printed.find("order: ");
    EXPECT_NE(at, std::string::npos) << call << "\n" << printed;
    EXPECT_NE(printed.find("=0\n"), std::string::npos) << call << "\n" << printed;
    return at == std::string::npos ? "" : printed.substr(at + 7, printed.find('\n', at) - at - 7);
}

const char *const kDeclarations =
    "unsigned char f(unsigned char a, unsigned char b) { return a ^ b; }\n"
    "unsigned char g(unsigned char x) { return f(x, 1); }\n"
    "unsigned char v;\n"
    "unsigned int k(static unsigned int a, unsigned char b, static unsigned char c) { return a + b + c; }\n";

TEST(TrnCallTraditional, AliasStoresComeAfterTheInnerCalls)
{
    struct Case {
        const char *call;
        int storage_class; // the default: 101 static, 103 auto
        const char *order;
    } cases[] = {
        // Without inner calls, or with them only where they run before
        // any store, the arguments are stored last to first.
        {"f(v, 2)", 101, "__f:1=2 __f:0=v f()"},
        {"f(1, f(2, 3))", 101, "__f:1=3 __f:0=2 f() __f:1=... __f:0=1 f()"},
        // A plain store moves behind the argument with the call.
        {"f(f(4, 5), 6)", 101, "__f:1=5 __f:0=4 f() __f:0=... __f:1=6 f()"},
        {"f(g(4), v)", 101, "__g:0=4 g() __f:0=... __f:1=v f()"},
        // An earlier value with a call waits in a temporary.
        {"f(g(5), g(6))", 101, "__g:0=6 g() __argtmp_0=... __g:0=5 g() __f:0=... __f:1=__argtmp_0 f()"},
        {"f(f(1, 2), f(3, 4))", 101,
         "__f:1=4 __f:0=3 f() __argtmp_0=... __f:1=2 __f:0=1 f() __f:0=... __f:1=__argtmp_0 f()"},
        // Pushed arguments keep their places; only the stores move.
        {"k(k(1, 2, 3), 4, 5)", 103, "push(4) __k:2=3 push(2) __k:0=1 k() __k:0=... __k:2=5 k()"},
        {"k(7, k(1, 2, 3), 5)", 103, "__k:2=3 push(2) __k:0=1 k() push(...) __k:0=7 __k:2=5 k()"},
        {"k(7, 8, f(1, 2))", 103, "push(2) push(1) f() __k:2=... push(8) __k:0=7 k()"},
        {"k(v, 8, 9)", 103, "__k:2=9 push(8) __k:0=v k()"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call_order(kDeclarations, c.call, c.storage_class), c.order) << c.call;
}

} // namespace
