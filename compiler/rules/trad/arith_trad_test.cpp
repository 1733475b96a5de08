// The non-extended build's arithmetic on frame operands and through the
// math registers, compiled from C: the code of each statement against the
// rule tables. The first automatic local lies at frame offset 0, INDF2.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "rules_testutil.h"

namespace {

std::vector<std::string> s_lines(const std::string &func, const std::string &code)
{
    std::istringstream in(code);
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == func + " {")
            inside = true;
        else if (inside && line == "}")
            break;
        else if (inside && line.rfind("___return_lbl", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// The code of `stmt` in a function whose locals `locals` declares: the
// lines of f that an empty function g with the same locals has not before
// and after them, joined by "; ".
std::string stmt_code(const std::string &decls, const std::string &locals, const std::string &stmt)
{
    const std::string code = rulestest::generate(decls + "void f(void) { " + locals + " " + stmt + " }\n" +
                                                 "void g(void) { " + locals + " }\n");
    const std::vector<std::string> f = s_lines("f", code), g = s_lines("g", code);
    if (f.empty())
        return code;
    size_t from = 0, tail = 0;
    while (from < f.size() && from < g.size() && f[from] == g[from])
        from++;
    while (tail < f.size() - from && tail < g.size() - from && f[f.size() - 1 - tail] == g[g.size() - 1 - tail])
        tail++;
    std::string out;
    for (size_t i = from; i < f.size() - tail; i++)
        out += (out.empty() ? "" : "; ") + f[i];
    return out;
}

struct Case {
    const char *what;
    const char *locals;
    const char *stmt;
    std::string code;
};

// Access-RAM results r (byte) and w (int), banked B (byte) and W (int),
// access-RAM operands n and m (ints), banked C (int).
const char kDecls[] = "extern near unsigned char r; extern near signed char sr; extern unsigned char B;\n"
                      "extern near int w, n; extern near unsigned int uw; extern int W, C;\n";

void check(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(stmt_code(kDecls, c.locals, c.stmt), c.code) << c.what << ": " << c.stmt;
}

const char kBytes[] = "auto unsigned char x, y;";
const char kSBytes[] = "auto signed char x, y;";
const char kInts[] = "auto int x, y;";
const char kUInts[] = "auto unsigned int x, y;";

} // namespace

TEST(TradArith8Rules, FrameByteWithW)
{
    check({
        {"offset 0 with W: one instruction on INDF2", kBytes, "r = y + x;", ""},
    });
}
