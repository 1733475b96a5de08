// The bench tests' shared helpers that are called from macro tables.
#include "BenchProgram_testutil.h"

#include <string>

namespace e2e {

void Expectations::add(const char *name, Kind k, int64_t value)
{
    names.push_back(name);
    // The name stays null until get() fills it in, because a later push_back can move the strings;
    // entry i pairs with names[i], so both lists grow together.
    list.push_back({nullptr, sizeOf(k), bytesOf(k, value)});
}

void Expectations::add(const std::string &name, Kind k, int64_t value)
{
    names.push_back(name);
    list.push_back({nullptr, sizeOf(k), bytesOf(k, value)});
}

int64_t hostOp(const char *text, int64_t a, int64_t b)
{
    std::string op = text;
    // "*=" becomes "*", while "<<" keeps both characters and ends in the failure below.
    if (op.size() == 2 && op[1] == '=')
        op.erase(1);
    if (op.size() == 1)
        switch (op[0]) {
        case '+': return a + b;
        case '-': return a - b;
        // Multiplied unsigned because signed overflow is undefined: 0xFFFFFFFF squared exceeds
        // int64_t, yet its low 32 bits (1) stay right.
        case '*': return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
        // The caller must pass a nonzero b, here and for %.
        case '/': return a / b;
        case '%': return a % b;
        case '&': return a & b;
        case '|': return a | b;
        case '^': return a ^ b;
        default: break;
        }
    ADD_FAILURE() << "no host operator " << text;
    return 0;
}

} // namespace e2e
