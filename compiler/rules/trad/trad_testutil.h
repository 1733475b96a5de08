// The code of function f in a C text compiled by the non-extended build,
// for the rule tests of this folder.
#ifndef COMPILER_RULES_TRAD_TESTUTIL_H
#define COMPILER_RULES_TRAD_TESTUTIL_H

#include "rules_testutil.h"

#include <sstream>
#include <string>
#include <vector>

namespace tradtest {

// The statements' code of f in `text`, joined by "; ": from after the
// frame's set-up (when f has one) to the return label. The whole output
// when f is not there (a compilation that stopped).
inline std::string body(const std::string &text)
{
    const std::string code = rulestest::generate(text);
    std::istringstream in(code);
    std::string line;
    std::vector<std::string> lines;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "f {")
            inside = true;
        else if (inside && line.rfind("___return_lbl", 0) == 0)
            break;
        else if (inside)
            lines.push_back(line);
    }
    if (!inside)
        return code;
    size_t from = 0;
    if (!lines.empty() && lines[0] == "movff FSR2L")
        while (from < lines.size() && lines[from++] != "addwf FSR1L, 1, 0") {
        }
    std::string out;
    for (size_t i = from; i < lines.size(); i++)
        out += (out.empty() ? "" : "; ") + lines[i];
    return out;
}

} // namespace tradtest

#endif
