// brggen: turns the selection grammar into the compiler's labeler, closures,
// tables and rule-action tables, for one build of the compiler proper.
//
// Grammar files are line oriented. A statement starts with a keyword in the
// first column and continues on the following indented lines; "#" starts a
// comment outside strings. A string in an action's arguments may continue
// on indented lines too: the line break and the blanks around it read as
// one blank. The grammar holds no C++ of its own: a cost, guard or penalty
// that depends on the node is a function named from a guards file, an
// action a shape named from a shapes file, and a "{" outside a string is
// refused.
//
//   include "FILE"                 read FILE (relative to this file) here
//   header "FILE.h"                #include it in every generated source
//   guards "FILE.h"                the named costs, guards and penalties:
//                                  read (relative to this file) for
//                                  "int32_t NAME(" (costs) and "bool
//                                  NAME(" (guards, penalties), #included
//                                  as written in every generated source
//   shapes "FILE.h"                the shape functions that actions call:
//                                  FILE is read (relative to this file) for
//                                  its declarations "void NAME(" and
//                                  #included as written in the actions
//   nonterm NAME B=N[:R/W] ...     nonterminal NAME is number N in build B
//                                  (ext, trad); R/W: its published rule
//                                  count and rule-field width, checked
//                                  with --strict
//   numbers B FROM>TO ...          where build B's numbering leaves the
//                                  grammar's order: the rule of B that
//                                  follows rule FROM of B is rule TO (see
//                                  below); one list per build
//   straight                       the action texts of this file's rules
//                                  are sequences only: an if, for or
//                                  assert in one stops the build
//   figures B KEY=VALUE ...        published figures of build B's grammar,
//                                  checked with --strict against the
//                                  counts brggen prints (kFigures):
//                                  numbers, and unitstarts=NT,NT,... the
//                                  nonterminals whose rule fields begin a
//                                  32-bit unit; OP=N,LO-HI,... the numbers
//                                  of the rules rooted at operator OP
//   rule B ... "TEXT" CLAUSES      one rule: the builds that have it, its
//                                  text "lhs: PATTERN" exactly as printed,
//                                  then:
//     cost K | cost NAME[(ARGS)]   own cost: a constant, or the cost
//                                  function NAME, declared "int32_t NAME("
//                                  in a guards file, of the node:
//                                  NAME(p, ARGS)
//     guard NAME[(ARGS)] [fail K]  own cost only when the predicate NAME,
//                                  declared "bool NAME(" in a guards file,
//                                  holds on the node: NAME(p, ARGS); else
//                                  K (10000 unless given); a derivation
//                                  through a failed guard is labeled but
//                                  never reduced (brg_guard_holds)
//     penalty NAME[(ARGS)] [add K] add K (1000 unless given) when the
//                                  predicate NAME holds; a chain rule's
//                                  closure adds it too
//     a0|a1|a2 NAME[(ARGS)] | -    action of phase 0, 1, 2: a call of
//                                  the shape NAME, declared in a shapes
//                                  file, as NAME(c, ARGS) (NAME alone: no
//                                  ARGS), or none. A rule without a2 gets
//                                  the default action, which reports the
//                                  missing code.
//     B.cost ..., B.a2 ...         the same clauses for build B only; a
//                                  guard or penalty belongs to the cost
//                                  before it
//
// brggen numbers each build's rules in the order it reads them (a file's
// rules where its include statement stands), the first 1 and each one
// above the build's rule before it, except where the build's `numbers`
// list names a jump: a number that must stay as it is although the rules
// before it are not all of that build's rules up to it. It stops at a
// number given to two rules, at a number above 32767 (decode tables hold
// 16-bit rule numbers) and at a listed jump that it does not meet.
//
// brggen prints the counts of the build it generates on one line; with
// --strict a count that differs from the grammar's figure for it stops the
// build, without it one summary line reports the differences.
//
// An action runs on its context `c` (brg_ctx_t &): the node c.p, the own
// frame c.self, kid i's frame c.kid[i] and the output list c.out, which
// stamps the node's line and file on what is emitted. In ARGS `p` is the
// node, `D` the own frame and `K0`, `K1`, `K2` the kids' frames (only as
// many as the rule has kids). ARGS end on their line but for a string in
// them, which may continue.
//
// The terminals are the operators of the table given with --ops (the
// compiler's pcodell_ops.def), in its order: each line
// PCODELL_OP(NAME, CODE, width, space, sign, compound, from, KIDS, family)
// gives operator NAME and the kids labeled before its labeler, 0, 1 (left)
// or 2 (left, then right); NOLABEL gives it no labeler ("Bad terminal").
// A rule naming an operator outside the table is refused.
//
// Usage: brggen --build B --ops TABLE --out DIR [--prefix P] [--split N]
//               [--actsplit N] [--strict] GRAMMAR
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "seqgen.h"

namespace {

const char *const kBuilds[] = {"ext", "trad"};

// What brggen counts of a build, in the order it prints them: rules, chain
// rules, nonterminals with a closure, nonterminals, operators with rules,
// distinct kid lists, kid shapes, 32-bit rule-field units and their bits in
// use, rules with an action in phase 0, 1 and 2; and the nonterminals whose
// fields begin a unit. A figure named after an operator gives the numbers of
// the rules rooted at it.
const char *const kFigures[] = {"rules",     "chain", "closures", "nonterminals", "operators", "ntslists", "kidshapes",
                                "units",     "bits",  "act0",     "act1",         "act2",      "unitstarts"};

bool isBuild(const std::string &b)
{
    for (const char *k : kBuilds)
        if (b == k)
            return true;
    return false;
}

int g_errors = 0;

void error(const std::string &where, const std::string &msg)
{
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), msg.c_str());
    g_errors++;
}

// ------------------------------------------------------------- tokens

enum TokKind { T_WORD, T_STRING };

struct Token {
    TokKind kind;
    std::string text;
    std::string file;
    int line;
    bool first; // starts in column 0: begins a statement
};

std::string where(const Token &t)
{
    return t.file + ":" + std::to_string(t.line);
}

bool tokenize(const std::string &file, std::vector<Token> &out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error(file, std::string("cannot read: ") + std::strerror(errno));
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    size_t i = 0;
    int line = 1;
    size_t lineStart = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') {
            line++;
            i++;
            lineStart = i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
        if (c == '#') {
            while (i < s.size() && s[i] != '\n')
                i++;
            continue;
        }
        Token t;
        t.file = file;
        t.line = line;
        t.first = (i == lineStart);
        if (c == '"') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != '"' && s[j] != '\n')
                j++;
            if (j >= s.size() || s[j] != '"') {
                error(where(t), "unterminated string");
                return false;
            }
            t.kind = T_STRING;
            t.text = s.substr(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == '{' || c == '}') {
            error(where(t), "inline C++ is not accepted: name a cost, guard or penalty of a guards "
                            "file, or a shape");
            return false;
        } else {
            // A word; an argument list in parentheses may hold blanks and
            // C++ literals but ends on its line, except that a string in
            // double quotes continues on the following indented lines: the
            // line break and the blanks around it read as one blank.
            std::string text;
            size_t j = i;
            int depth = 0;
            while (j < s.size()) {
                char d = s[j];
                if (d == '\n')
                    break;
                if (depth == 0 && (std::isspace((unsigned char)d) || d == '"' || d == '{' || d == '#'))
                    break;
                if (d == '{' || d == '}') {
                    error(where(t), "inline C++ is not accepted in arguments");
                    return false;
                }
                if (depth > 0 && (d == '"' || d == '\'')) {
                    text += d;
                    for (j++; j < s.size() && s[j] != d; j++) {
                        if (s[j] == '\n') {
                            size_t k = j + 1;
                            if (d != '"' || k >= s.size() || (s[k] != ' ' && s[k] != '\t'))
                                break;
                            while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
                                text.pop_back();
                            while (k < s.size() && (s[k] == ' ' || s[k] == '\t'))
                                k++;
                            text += ' ';
                            line++;
                            lineStart = j + 1;
                            j = k - 1;
                            continue;
                        }
                        if (s[j] == '\\' && j + 1 < s.size() && s[j + 1] != '\n')
                            text += s[j++];
                        text += s[j];
                    }
                    if (j >= s.size() || s[j] != d) {
                        error(where(t), "unterminated string in arguments (it continues on indented lines)");
                        return false;
                    }
                    text += d;
                    j++;
                    continue;
                }
                if (d == '(')
                    depth++;
                else if (d == ')')
                    depth--;
                text += d;
                j++;
            }
            if (depth != 0) {
                error(where(t), "unbalanced parentheses (arguments end on their line)");
                return false;
            }
            t.kind = T_WORD;
            t.text = text;
            i = j;
        }
        out.push_back(t);
    }
    return true;
}

// ------------------------------------------------------------- grammar

// A named function of a guards file called on the node: NAME(p, ARGS).
struct Call {
    std::string name, call, where;
};

struct Penalty {
    Call pred;
    long amount;
};

struct Cost {
    bool set = false;
    long k = 0;
    Call fn;    // a named cost; empty name: the constant k
    Call guard; // empty name: none
    long fail = 10000;
    std::vector<Penalty> penalties;
};

enum ActKind { A_UNSET, A_NONE, A_NAMED };

struct Action {
    ActKind kind = A_UNSET;
    std::string text; // A_NAMED: the shape
    std::string args; // A_NAMED: the arguments after the context
    std::string where;
};

struct Pattern {
    std::string name;
    bool nonterm = false;
    std::vector<Pattern> kids;
};

struct Rule {
    std::string where;
    bool straight = false; // its file's texts take no if, for or assert
    std::string text;
    std::string lhs;
    Pattern pat;
    std::set<std::string> builds;
    std::map<std::string, int> number; // by build, as numbered (makeBuild)
    std::map<std::string, Cost> cost;  // "" base, else per build
    std::map<std::string, std::array<Action, 3>> act;
};

struct Nonterm {
    std::string name;
    std::string where;
    std::map<std::string, int> number;
    std::map<std::string, std::pair<int, int>> figure; // rules, width
};

struct Terminal {
    std::string name;
    int kids = 0; // -1: no labeler
    int order = 0;
};

struct Grammar {
    std::vector<std::string> headers;
    std::vector<std::string> shapeHeaders; // as written
    std::set<std::string> shapes;          // declared shape functions
    std::set<std::string> guards;          // declared guards and penalties
    std::set<std::string> costs;           // declared cost functions
    std::set<std::string> straight;        // files whose texts are sequences
    std::map<std::string, Terminal> terms;
    std::vector<std::string> termOrder;
    std::map<std::string, Nonterm> nts;
    std::vector<std::string> ntOrder;
    std::vector<Rule> rules;
    // By build: the numbering's jumps, FROM to TO, and where the list is.
    std::map<std::string, std::map<int, int>> jumps;
    std::map<std::string, std::string> jumpsWhere;
    // By build and key: the figure as written and where.
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> figures;
    std::set<std::string> open;
};

bool parseLong(const std::string &s, long &v)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// A list of rule numbers and ranges, "3191-3199,3868,3872-3873", read into
// ascending numbers; false when it is none. A decode table holds 16-bit
// rule numbers, so no number is larger.
bool parseRuleList(const std::string &s, std::vector<int> &nums)
{
    std::stringstream ss(s);
    for (std::string part; std::getline(ss, part, ',');) {
        size_t d = part.find('-');
        long lo, hi;
        if (!parseLong(part.substr(0, d), lo) || lo < 1)
            return false;
        hi = lo;
        if (d != std::string::npos && (!parseLong(part.substr(d + 1), hi) || hi < lo))
            return false;
        if (hi > 32767)
            return false;
        for (long n = lo; n <= hi; n++)
            nums.push_back((int)n);
    }
    std::sort(nums.begin(), nums.end());
    nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
    return !nums.empty();
}

// Ascending rule numbers written as parseRuleList reads them, runs as ranges.
std::string ruleList(const std::vector<int> &nums)
{
    std::string s;
    for (size_t i = 0; i < nums.size();) {
        size_t j = i;
        while (j + 1 < nums.size() && nums[j + 1] == nums[j] + 1)
            j++;
        s += (s.empty() ? "" : ",") + std::to_string(nums[i]) + (j > i ? "-" + std::to_string(nums[j]) : "");
        i = j + 1;
    }
    return s.empty() ? "none" : s;
}

std::string dirOf(const std::string &path)
{
    size_t k = path.find_last_of("/\\");
    return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

bool parseFile(Grammar &g, const std::string &file);

bool isIdentChar(char c)
{
    return std::isalnum((unsigned char)c) || c == '_';
}

// The operator table: one PCODELL_OP(...) line per operator; comments and
// blank lines between them.
bool readOps(Grammar &g, const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error(file, std::string("cannot read: ") + std::strerror(errno));
        return false;
    }
    std::string line;
    int n = 0;
    const int before = g_errors;
    while (std::getline(in, line)) {
        n++;
        const std::string at = file + ":" + std::to_string(n);
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line.compare(b, 2, "//") == 0)
            continue;
        const std::string head = "PCODELL_OP(";
        size_t e = line.find_last_not_of(" \t\r");
        if (line.compare(b, head.size(), head) != 0 || line[e] != ')') {
            error(at, "PCODELL_OP(...) expected");
            continue;
        }
        std::vector<std::string> cols;
        std::stringstream fields(line.substr(b + head.size(), e - b - head.size()));
        for (std::string f; std::getline(fields, f, ',');) {
            size_t fb = f.find_first_not_of(' '), fe = f.find_last_not_of(' ');
            cols.push_back(fb == std::string::npos ? std::string() : f.substr(fb, fe - fb + 1));
        }
        if (cols.size() != 9) {
            error(at, "9 columns expected, found " + std::to_string(cols.size()));
            continue;
        }
        Terminal t;
        t.name = cols[0];
        if (t.name.empty() || !std::all_of(t.name.begin(), t.name.end(), isIdentChar) ||
            std::isdigit((unsigned char)t.name[0])) {
            error(at, "operator name expected, found '" + t.name + "'");
            continue;
        }
        long k;
        if (cols[7] == "NOLABEL")
            t.kids = -1;
        else if (parseLong(cols[7], k) && k >= 0 && k <= 2)
            t.kids = (int)k;
        else {
            error(at, "kids must be 0, 1, 2 or NOLABEL, found '" + cols[7] + "'");
            continue;
        }
        if (g.terms.count(t.name)) {
            error(at, "operator '" + t.name + "' listed twice");
            continue;
        }
        t.order = (int)g.termOrder.size();
        g.terms[t.name] = t;
        g.termOrder.push_back(t.name);
    }
    if (g.terms.empty() && g_errors == before)
        error(file, "no operators");
    return g_errors == before;
}

// The functions of type KIND a header declares: every "KIND NAME("
// outside comments.
bool readDecls(const std::string &path, const std::string &kind, std::set<std::string> &names, const std::string &at)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error(at, "cannot read " + path + ": " + std::strerror(errno));
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    // Blank out comments.
    for (size_t i = 0; i + 1 < s.size(); i++) {
        if (s[i] == '/' && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n')
                s[i++] = ' ';
        } else if (s[i] == '/' && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            e = e == std::string::npos ? s.size() : e + 2;
            for (; i < e; i++)
                if (s[i] != '\n')
                    s[i] = ' ';
        }
    }
    const size_t n = kind.size();
    for (size_t i = s.find(kind); i != std::string::npos; i = s.find(kind, i + n)) {
        if ((i > 0 && isIdentChar(s[i - 1])) || i + n >= s.size() || isIdentChar(s[i + n]))
            continue;
        size_t j = i + n;
        while (j < s.size() && std::isspace((unsigned char)s[j]))
            j++;
        size_t k = j;
        while (k < s.size() && isIdentChar(s[k]))
            k++;
        size_t m = k;
        while (m < s.size() && std::isspace((unsigned char)s[m]))
            m++;
        if (k > j && m < s.size() && s[m] == '(')
            names.insert(s.substr(j, k - j));
    }
    return true;
}

// The shape functions a header declares: every "void NAME(".
void readShapes(Grammar &g, const std::string &path, const std::string &written, const std::string &at)
{
    if (readDecls(path, "void", g.shapes, at))
        g.shapeHeaders.push_back(written);
}

// A pattern: NAME or NAME(PAT[,PAT]). Names are classified later.
bool parsePattern(const std::string &s, size_t &i, Pattern &p)
{
    size_t j = i;
    while (j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '_'))
        j++;
    if (j == i)
        return false;
    p.name = s.substr(i, j - i);
    i = j;
    if (i < s.size() && s[i] == '(') {
        i++;
        for (;;) {
            Pattern k;
            if (!parsePattern(s, i, k))
                return false;
            p.kids.push_back(k);
            if (i < s.size() && s[i] == ',') {
                i++;
                continue;
            }
            if (i < s.size() && s[i] == ')') {
                i++;
                break;
            }
            return false;
        }
    }
    return true;
}

std::string printPattern(const Pattern &p)
{
    std::string s = p.name;
    if (!p.kids.empty()) {
        s += "(";
        for (size_t k = 0; k < p.kids.size(); k++) {
            if (k)
                s += ",";
            s += printPattern(p.kids[k]);
        }
        s += ")";
    }
    return s;
}

// key=value with a build key; returns false when the word is not one.
bool splitAssign(const std::string &w, std::string &key, std::string &val)
{
    size_t k = w.find('=');
    if (k == std::string::npos)
        return false;
    key = w.substr(0, k);
    val = w.substr(k + 1);
    return true;
}

void parseRule(Grammar &g, const std::vector<Token> &st)
{
    Rule r;
    r.where = where(st[0]);
    r.straight = g.straight.count(st[0].file) != 0;
    size_t i = 1;
    for (; i < st.size() && st[i].kind == T_WORD; i++) {
        if (st[i].text.find('=') != std::string::npos && isBuild(st[i].text.substr(0, st[i].text.find('=')))) {
            error(where(st[i]), "'" + st[i].text + "': a rule's number comes from the grammar's order (a number "
                                "that must stay is a jump of the build's numbers list)");
            return;
        }
        if (!isBuild(st[i].text)) {
            error(where(st[i]), "expected a build (ext, trad), found '" + st[i].text + "'");
            return;
        }
        if (!r.builds.insert(st[i].text).second) {
            error(where(st[i]), "build " + st[i].text + " named twice");
            return;
        }
    }
    if (r.builds.empty()) {
        error(r.where, "rule without a build");
        return;
    }
    if (i >= st.size() || st[i].kind != T_STRING) {
        error(r.where, "rule text expected");
        return;
    }
    r.text = st[i].text;
    i++;
    size_t colon = r.text.find(": ");
    if (colon == std::string::npos) {
        error(r.where, "rule text must read 'lhs: pattern'");
        return;
    }
    r.lhs = r.text.substr(0, colon);
    size_t pos = colon + 2;
    if (!parsePattern(r.text, pos, r.pat) || pos != r.text.size()) {
        error(r.where, "malformed pattern in \"" + r.text + "\"");
        return;
    }
    // Clauses, each optionally prefixed by a build name.
    Cost *cur = nullptr;
    while (i < st.size()) {
        const Token &t = st[i];
        if (t.kind != T_WORD) {
            error(where(t), "clause keyword expected");
            return;
        }
        std::string build, kw = t.text;
        size_t dot = kw.find('.');
        if (dot != std::string::npos) {
            build = kw.substr(0, dot);
            kw = kw.substr(dot + 1);
            if (!isBuild(build)) {
                error(where(t), "unknown build '" + build + "'");
                return;
            }
        }
        // NAME or NAME(ARGS) of a guards file, called on the node.
        auto named = [&](const char *what, Call &fn) {
            if (i + 1 >= st.size() || st[i + 1].kind != T_WORD) {
                error(where(t), std::string(what) + " expected after '" + t.text + "'");
                return false;
            }
            const Token &v = st[i + 1];
            size_t open = v.text.find('(');
            fn.name = v.text.substr(0, open);
            bool ok = !fn.name.empty() && !std::isdigit((unsigned char)fn.name[0]);
            for (char ch : fn.name)
                ok = ok && isIdentChar(ch);
            if (!ok || (open != std::string::npos && v.text.back() != ')')) {
                error(where(v), "bad " + kw + " '" + v.text + "': NAME or NAME(ARGS) expected");
                return false;
            }
            std::string args = open == std::string::npos ? "" : v.text.substr(open + 1, v.text.size() - open - 2);
            fn.call = fn.name + "(p" + (args.empty() ? "" : ", " + args) + ")";
            fn.where = where(v);
            i += 2;
            return true;
        };
        if (kw == "cost") {
            Cost &c = r.cost[build];
            if (c.set) {
                error(where(t), "cost given twice");
                return;
            }
            c = Cost();
            c.set = true;
            if (i + 1 < st.size() && st[i + 1].kind == T_WORD &&
                (std::isdigit((unsigned char)st[i + 1].text[0]) || st[i + 1].text[0] == '-')) {
                if (!parseLong(st[i + 1].text, c.k) || c.k < 0) {
                    error(where(t), "cost must be a number >= 0 or a named cost");
                    return;
                }
                i += 2;
            } else if (!named("number or named cost", c.fn)) {
                return;
            }
            cur = &c;
        } else if (kw == "guard" || kw == "penalty") {
            if (!cur || !build.empty()) {
                error(where(t), "'" + kw + "' must follow its cost");
                return;
            }
            Call pred;
            if (!named("named predicate", pred))
                return;
            long amount = kw == "guard" ? 10000 : 1000;
            const char *sub = kw == "guard" ? "fail" : "add";
            if (i < st.size() && st[i].kind == T_WORD && st[i].text == sub) {
                if (i + 1 >= st.size() || !parseLong(st[i + 1].text, amount) || amount < 0) {
                    error(where(t), std::string("number expected after '") + sub + "'");
                    return;
                }
                i += 2;
            }
            if (kw == "guard") {
                if (!cur->guard.name.empty()) {
                    error(where(t), "two guards");
                    return;
                }
                cur->guard = pred;
                cur->fail = amount;
            } else {
                cur->penalties.push_back({pred, amount});
            }
        } else if (kw == "a0" || kw == "a1" || kw == "a2") {
            int phase = kw[1] - '0';
            if (i + 1 >= st.size() || st[i + 1].kind == T_STRING) {
                error(where(t), "action expected after '" + t.text + "'");
                return;
            }
            Action &a = r.act[build][phase];
            if (a.kind != A_UNSET) {
                error(where(t), "action given twice");
                return;
            }
            const Token &v = st[i + 1];
            if (v.text == "-") {
                a.kind = A_NONE;
            } else {
                size_t open = v.text.find('(');
                std::string name = v.text.substr(0, open);
                bool ok = !name.empty() && (std::isalpha((unsigned char)name[0]) || name[0] == '_');
                for (char ch : name)
                    ok = ok && (std::isalnum((unsigned char)ch) || ch == '_');
                if (ok && open != std::string::npos)
                    ok = v.text.back() == ')';
                if (!ok) {
                    error(where(v), "bad action '" + v.text + "': NAME or NAME(ARGS) expected");
                    return;
                }
                a.kind = A_NAMED;
                a.text = name;
                if (open != std::string::npos)
                    a.args = v.text.substr(open + 1, v.text.size() - open - 2);
            }
            a.where = where(v);
            i += 2;
        } else {
            error(where(t), "unknown clause '" + t.text + "'");
            return;
        }
    }
    if (!r.cost[""].set) {
        error(r.where, "rule without a cost");
        return;
    }
    g.rules.push_back(r);
}

bool parseFile(Grammar &g, const std::string &file)
{
    if (g.open.count(file)) {
        error(file, "included recursively");
        return false;
    }
    if (g.open.size() > 32) {
        error(file, "includes nested too deeply");
        return false;
    }
    std::vector<Token> toks;
    if (!tokenize(file, toks))
        return false;
    g.open.insert(file);
    size_t i = 0;
    while (i < toks.size()) {
        if (!toks[i].first || toks[i].kind != T_WORD) {
            error(where(toks[i]), "statement must start with a keyword in column 1");
            i++;
            while (i < toks.size() && !toks[i].first)
                i++;
            continue;
        }
        size_t j = i + 1;
        while (j < toks.size() && !toks[j].first)
            j++;
        std::vector<Token> st(toks.begin() + i, toks.begin() + j);
        i = j;
        const std::string &kw = st[0].text;
        if (kw == "include" || kw == "header" || kw == "shapes" || kw == "guards") {
            if (st.size() != 2 || st[1].kind != T_STRING) {
                error(where(st[0]), kw + " \"FILE\" expected");
                continue;
            }
            if (kw == "header")
                g.headers.push_back(st[1].text);
            else if (kw == "shapes")
                readShapes(g, dirOf(file) + st[1].text, st[1].text, where(st[1]));
            else if (kw == "guards") {
                const std::string path = dirOf(file) + st[1].text;
                if (readDecls(path, "bool", g.guards, where(st[1])) &&
                    readDecls(path, "int32_t", g.costs, where(st[1])))
                    g.headers.push_back(st[1].text);
            }
            else
                parseFile(g, dirOf(file) + st[1].text);
        } else if (kw == "nonterm") {
            if (st.size() < 3) {
                error(where(st[0]), "nonterm NAME BUILD=N... expected");
                continue;
            }
            Nonterm n;
            n.name = st[1].text;
            n.where = where(st[1]);
            bool ok = true;
            for (size_t k = 2; k < st.size() && ok; k++) {
                std::string key, val;
                long num, rules = -1, width = -1;
                ok = splitAssign(st[k].text, key, val) && isBuild(key);
                if (ok) {
                    size_t c = val.find(':');
                    std::string numText = val.substr(0, c);
                    ok = parseLong(numText, num) && num > 0;
                    if (ok && c != std::string::npos) {
                        std::string ex = val.substr(c + 1);
                        size_t sl = ex.find('/');
                        ok = sl != std::string::npos && parseLong(ex.substr(0, sl), rules) &&
                             parseLong(ex.substr(sl + 1), width);
                    }
                }
                if (!ok)
                    error(where(st[k]), "BUILD=N[:RULES/WIDTH] expected, found '" + st[k].text + "'");
                else {
                    n.number[key] = (int)num;
                    if (rules >= 0)
                        n.figure[key] = {(int)rules, (int)width};
                }
            }
            if (!ok)
                continue;
            if (g.terms.count(n.name)) {
                error(n.where, "'" + n.name + "' is an operator of the table");
                continue;
            }
            if (g.nts.count(n.name)) {
                error(n.where, "'" + n.name + "' declared twice");
                continue;
            }
            g.nts[n.name] = n;
            g.ntOrder.push_back(n.name);
        } else if (kw == "numbers") {
            if (st.size() < 3 || !isBuild(st[1].text)) {
                error(where(st[0]), "numbers BUILD FROM>TO... expected");
                continue;
            }
            const std::string &b = st[1].text;
            if (g.jumpsWhere.count(b)) {
                error(where(st[0]), "numbers of build " + b + " given twice (the first at " + g.jumpsWhere[b] +
                                        "): they are one list");
                continue;
            }
            g.jumpsWhere[b] = where(st[0]);
            for (size_t k = 2; k < st.size(); k++) {
                const std::string &w = st[k].text;
                size_t d = w.find('>');
                long from, to;
                if (d == std::string::npos || !parseLong(w.substr(0, d), from) || !parseLong(w.substr(d + 1), to) ||
                    from < 0 || to < 1 || to > 32767 || to == from + 1) {
                    error(where(st[k]), "FROM>TO (a jump, TO not FROM+1, at most 32767) expected, found '" + w + "'");
                    continue;
                }
                if (!g.jumps[b].emplace((int)from, (int)to).second)
                    error(where(st[k]), "two jumps after rule " + std::to_string(from));
            }
        } else if (kw == "figures") {
            if (st.size() < 3 || !isBuild(st[1].text)) {
                error(where(st[0]), "figures BUILD KEY=VALUE... expected");
                continue;
            }
            for (size_t k = 2; k < st.size(); k++) {
                std::string key, val;
                long v;
                std::vector<int> nums;
                bool ok = splitAssign(st[k].text, key, val) && !val.empty();
                if (ok && g.terms.count(key)) {
                    // An operator's rules, kept in the form they are printed.
                    ok = parseRuleList(val, nums);
                    val = ruleList(nums);
                } else if (ok) {
                    ok = std::find(std::begin(kFigures), std::end(kFigures), key) != std::end(kFigures) &&
                         (key == "unitstarts" || (parseLong(val, v) && v >= 0));
                }
                if (!ok) {
                    error(where(st[k]),
                          "KEY=NUMBER, unitstarts=NT,... or OP=RULES expected, found '" + st[k].text + "'");
                    continue;
                }
                auto &f = g.figures[st[1].text];
                if (f.count(key)) {
                    error(where(st[k]), "figure '" + key + "' given twice");
                    continue;
                }
                f[key] = {val, where(st[k])};
            }
        } else if (kw == "straight") {
            if (st.size() != 1)
                error(where(st[0]), "straight takes no arguments");
            g.straight.insert(file);
        } else if (kw == "rule") {
            parseRule(g, st);
        } else {
            error(where(st[0]), "unknown statement '" + kw + "'");
        }
    }
    g.open.erase(file);
    return true;
}

// ------------------------------------------------------------- one build

struct Leaf {
    int nt;
    std::string path; // L and R from the rule's root
};

struct BRule {
    int num = 0;
    const Rule *r = nullptr;
    int lhs = 0;
    Cost cost;
    Action act[3];
    bool chain = false;
    std::vector<Leaf> leaves;
    int index = 0; // in the lhs's decode table
    int ntsList = 0;
    int shape = 0;
};

struct Field {
    int unit, shift, width;
};

struct Build {
    std::string name;
    int ntCount = 0;
    std::vector<std::string> ntName; // by number
    std::map<std::string, int> ntNum;
    std::map<int, BRule> rules;      // by number
    int maxRule = 0;
    std::vector<std::vector<int>> decode; // by nt: rule numbers
    std::vector<Field> field;
    int units = 0, bitsUsed = 0;
    std::vector<std::vector<int>> chainsFrom; // by rhs nt: chain rule numbers, descending
    std::vector<std::vector<int>> ntsLists;
    std::vector<std::string> shapes; // "L,R" ...
    std::map<std::string, std::vector<int>> byOp;
};

bool collectLeaves(const Grammar &g, const Build &b, const Pattern &p, const std::string &path,
                   bool root, std::vector<Leaf> &leaves, const std::string &w)
{
    auto nt = b.ntNum.find(p.name);
    if (nt != b.ntNum.end()) {
        if (!p.kids.empty()) {
            error(w, "nonterminal '" + p.name + "' with operands");
            return false;
        }
        leaves.push_back({nt->second, path});
        return true;
    }
    auto t = g.terms.find(p.name);
    if (t == g.terms.end()) {
        error(w, "'" + p.name + "' is neither an operator of the table nor a nonterminal of build " + b.name);
        return false;
    }
    if (t->second.kids < 0) {
        error(w, "operator '" + p.name + "' has no labeler and cannot appear in a pattern");
        return false;
    }
    if ((int)p.kids.size() != t->second.kids) {
        error(w, "operator '" + p.name + "' takes " + std::to_string(t->second.kids) + " operand(s)");
        return false;
    }
    (void)root;
    for (size_t k = 0; k < p.kids.size(); k++)
        if (!collectLeaves(g, b, p.kids[k], path + (k == 0 ? "L" : "R"), false, leaves, w))
            return false;
    return true;
}

int fieldWidth(int n)
{
    int w = 1;
    while ((1L << w) <= n)
        w++;
    return w;
}

// Numbers the build's rules: in the grammar's order, but for the jumps of
// the build's numbers list. False when a number is too large.
bool numberRules(Grammar &g, const std::string &name)
{
    const std::map<int, int> noJumps;
    auto jl = g.jumps.find(name);
    const std::map<int, int> &jumps = jl == g.jumps.end() ? noJumps : jl->second;
    std::set<int> jumped;
    int prev = 0;
    for (Rule &r : g.rules) {
        if (!r.builds.count(name))
            continue;
        auto j = jumps.find(prev);
        if (j != jumps.end() && !jumped.count(prev)) {
            jumped.insert(prev);
            prev = j->second;
        } else {
            prev++;
        }
        if (prev > 32767) {
            error(r.where, "rule number " + std::to_string(prev) + " of build " + name + " above 32767");
            return false;
        }
        r.number[name] = prev;
    }
    for (auto &j : jumps)
        if (!jumped.count(j.first))
            error(g.jumpsWhere.at(name), "build " + name + ": the jump " + std::to_string(j.first) + ">" +
                                             std::to_string(j.second) + " is not met (no rule of the build follows rule " +
                                             std::to_string(j.first) + ")");
    return true;
}

bool makeBuild(const Grammar &g, const std::string &name, Build &b)
{
    b.name = name;
    std::map<int, std::string> byNum;
    for (const std::string &n : g.ntOrder) {
        const Nonterm &nt = g.nts.at(n);
        auto it = nt.number.find(name);
        if (it == nt.number.end())
            continue;
        if (byNum.count(it->second)) {
            error(nt.where, "nonterminal number " + std::to_string(it->second) + " used twice");
            continue;
        }
        byNum[it->second] = n;
    }
    b.ntCount = (int)byNum.size();
    if (b.ntCount == 0) {
        error(name, "no nonterminals for this build");
        return false;
    }
    b.ntName.assign(b.ntCount + 1, "");
    for (auto &e : byNum) {
        if (e.first > b.ntCount) {
            error(g.nts.at(e.second).where, "nonterminal numbers of build " + name + " are not 1.." +
                                                 std::to_string(b.ntCount));
            return false;
        }
        b.ntName[e.first] = e.second;
        b.ntNum[e.second] = e.first;
    }
    for (const Rule &r : g.rules) {
        auto it = r.number.find(name);
        if (it == r.number.end())
            continue;
        BRule br;
        br.num = it->second;
        br.r = &r;
        if (b.rules.count(br.num)) {
            error(r.where, "rule number " + std::to_string(br.num) + " also used at " +
                               b.rules[br.num].r->where);
            continue;
        }
        auto lhs = b.ntNum.find(r.lhs);
        if (lhs == b.ntNum.end()) {
            error(r.where, "left side '" + r.lhs + "' is not a nonterminal of build " + name);
            continue;
        }
        br.lhs = lhs->second;
        if (!collectLeaves(g, b, r.pat, "", true, br.leaves, r.where))
            continue;
        br.chain = b.ntNum.count(r.pat.name) != 0;
        auto ov = r.cost.find(name);
        br.cost = ov != r.cost.end() && ov->second.set ? ov->second : r.cost.at("");
        for (int ph = 0; ph < 3; ph++) {
            Action a;
            auto base = r.act.find("");
            if (base != r.act.end())
                a = base->second[ph];
            auto bo = r.act.find(name);
            if (bo != r.act.end() && bo->second[ph].kind != A_UNSET)
                a = bo->second[ph];
            br.act[ph] = a;
        }
        if (br.chain && (!br.cost.fn.name.empty() || !br.cost.guard.name.empty()))
            error(r.where, "a chain rule's cost must be a constant");
        if (br.leaves.size() > 3)
            error(r.where, "a rule has at most three kids");
        b.rules[br.num] = br;
        b.maxRule = std::max(b.maxRule, br.num);
    }
    if (g_errors)
        return false;

    // Decode tables and rule fields.
    b.decode.assign(b.ntCount + 1, {});
    for (auto &e : b.rules) {
        b.decode[e.second.lhs].push_back(e.first);
        e.second.index = (int)b.decode[e.second.lhs].size();
    }
    b.field.assign(b.ntCount + 1, {0, 0, 0});
    int unit = 0, used = 0;
    for (int n = 1; n <= b.ntCount; n++) {
        int w = fieldWidth((int)b.decode[n].size());
        if (used + w > 32) {
            unit++;
            used = 0;
        }
        b.field[n] = {unit, used, w};
        used += w;
    }
    b.units = unit + 1;
    // Bits in use: the full units before the last, then the last one's fields.
    b.bitsUsed = unit * 32 + used;

    // Closures: chain rules by right side, descending.
    b.chainsFrom.assign(b.ntCount + 1, {});
    for (auto it = b.rules.rbegin(); it != b.rules.rend(); ++it)
        if (it->second.chain)
            b.chainsFrom[it->second.leaves[0].nt].push_back(it->first);

    // Kid lists and shapes.
    std::map<std::vector<int>, int> lists;
    std::map<std::string, int> shapes;
    for (auto &e : b.rules) {
        std::vector<int> l;
        std::string shape;
        for (const Leaf &lf : e.second.leaves) {
            l.push_back(lf.nt);
            if (!shape.empty())
                shape += ",";
            shape += lf.path.empty() ? "*" : lf.path;
        }
        auto li = lists.find(l);
        if (li == lists.end()) {
            li = lists.emplace(l, (int)b.ntsLists.size()).first;
            b.ntsLists.push_back(l);
        }
        e.second.ntsList = li->second;
        auto si = shapes.find(shape);
        if (si == shapes.end()) {
            si = shapes.emplace(shape, (int)b.shapes.size()).first;
            b.shapes.push_back(shape);
        }
        e.second.shape = si->second;
        if (!e.second.chain)
            b.byOp[e.second.r->pat.name].push_back(e.first);
    }
    return true;
}

// Counts the build, prints the counts and compares them with the grammar's
// figures; with strict set every difference is an error, otherwise a
// summary line is printed.
void checkCounts(const Grammar &g, const Build &b, bool strict)
{
    std::map<std::string, long> have;
    long acts[3] = {0, 0, 0};
    for (auto &e : b.rules) {
        have["chain"] += e.second.chain;
        for (int ph = 0; ph < 3; ph++) {
            ActKind k = e.second.act[ph].kind;
            if (k == A_NAMED || (ph == 2 && k == A_UNSET))
                acts[ph]++;
        }
    }
    have["rules"] = (long)b.rules.size();
    for (int n = 1; n <= b.ntCount; n++)
        have["closures"] += !b.chainsFrom[n].empty();
    have["nonterminals"] = b.ntCount;
    have["operators"] = (long)b.byOp.size();
    have["ntslists"] = (long)b.ntsLists.size();
    have["kidshapes"] = (long)b.shapes.size();
    have["units"] = b.units;
    have["bits"] = b.bitsUsed;
    have["act0"] = acts[0];
    have["act1"] = acts[1];
    have["act2"] = acts[2];
    std::string line, unitStarts;
    for (const char *k : kFigures)
        if (have.count(k))
            line += std::string(line.empty() ? "" : ", ") + k + " " + std::to_string(have[k]);
    for (int n = 1; n <= b.ntCount; n++)
        if (b.field[n].shift == 0)
            unitStarts += (unitStarts.empty() ? "" : ",") + b.ntName[n];
    std::printf("brggen: %s grammar: %s\n", b.name.c_str(), line.c_str());

    // Each difference, with the place of its figure.
    std::vector<std::pair<std::string, std::string>> diffs;
    auto fig = g.figures.find(b.name);
    if (fig != g.figures.end())
        for (auto &f : fig->second) {
            const std::string &want = f.second.first;
            std::string got;
            if (f.first == "unitstarts") {
                got = unitStarts;
            } else if (g.terms.count(f.first)) {
                auto op = b.byOp.find(f.first);
                got = ruleList(op == b.byOp.end() ? std::vector<int>() : op->second);
            } else {
                got = std::to_string(have[f.first]);
            }
            if (got != want)
                diffs.push_back({f.second.second, f.first + ": " + got + ", the figure is " + want});
        }
    if ((int)b.rules.size() != b.maxRule)
        diffs.push_back({"grammar " + b.name, "rule numbers are not dense: " + std::to_string(b.rules.size()) +
                                                  " rules up to " + std::to_string(b.maxRule)});
    for (int n = 1; n <= b.ntCount; n++) {
        const Nonterm &nt = g.nts.at(b.ntName[n]);
        auto x = nt.figure.find(b.name);
        if (x == nt.figure.end())
            continue;
        int rules = (int)b.decode[n].size();
        if (rules != x->second.first || b.field[n].width != x->second.second)
            diffs.push_back({nt.where, b.ntName[n] + ": " + std::to_string(rules) + "/" +
                                           std::to_string(b.field[n].width) + " rules/bits, the figure is " +
                                           std::to_string(x->second.first) + "/" +
                                           std::to_string(x->second.second)});
    }
    if (diffs.empty())
        return;
    if (strict) {
        for (auto &d : diffs)
            error(d.first, "build " + b.name + ": " + d.second);
    } else {
        std::fprintf(stderr, "brggen: %s grammar: %zu count(s) differ from the figures (--strict lists them)\n",
                     b.name.c_str(), diffs.size());
    }
}

// ------------------------------------------------------------- output

std::string pathExpr(const std::string &path)
{
    std::string e = "p";
    for (char c : path)
        e = std::string(c == 'L' ? "LEFT_CHILD(" : "RIGHT_CHILD(") + e + ")";
    return e;
}

void patternTests(const Pattern &p, const std::string &path, bool root, const Build &b,
                  std::vector<std::string> &tests)
{
    if (b.ntNum.count(p.name))
        return;
    if (!root)
        tests.push_back(pathExpr(path) + "->opcode == " + p.name);
    for (size_t k = 0; k < p.kids.size(); k++)
        patternTests(p.kids[k], path + (k == 0 ? "L" : "R"), false, b, tests);
}

std::string cString(const std::string &s)
{
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            o += '\\';
        o += c;
    }
    return o + "\"";
}

std::string ownCost(const Cost &c)
{
    std::string e = c.fn.name.empty() ? std::to_string(c.k) : c.fn.call;
    for (auto &pn : c.penalties)
        e = "(" + e + " + ((" + pn.pred.call + ") ? " + std::to_string(pn.amount) + " : 0))";
    if (!c.guard.name.empty())
        e = "((" + c.guard.call + ") ? " + e + " : " + std::to_string(c.fail) + ")";
    return e;
}

// Emits the store of cost `var` for rule br, with the call of its lhs's
// closure `closure` (none when empty or the lhs has no chain rules).
void emitStore(std::ostream &o, const Build &b, const BRule &br, const std::string &var,
               const std::string &ind, const std::string &closure = "_closure_")
{
    const Field &f = b.field[br.lhs];
    unsigned mask = f.width >= 32 ? 0xffffffffu : ((1u << f.width) - 1);
    o << ind << "if (" << var << " < s->cost[" << br.lhs << "]) {\n";
    o << ind << "    s->cost[" << br.lhs << "] = " << var << ";\n";
    o << ind << "    s->rule[" << f.unit << "] = (s->rule[" << f.unit << "] & ~(0x" << std::hex << mask
      << "u << " << std::dec << f.shift << ")) | (" << br.index << "u << " << f.shift << ");\n";
    if (!closure.empty() && !b.chainsFrom[br.lhs].empty())
        o << ind << "    " << closure << b.ntName[br.lhs] << "(p, " << var << ");\n";
    o << ind << "}\n";
}

bool writeIfChanged(const std::string &path, const std::string &text)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str() == text)
                return true;
        }
    }
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            error(path, "cannot write");
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error(path, "cannot rename the new file into place");
        return false;
    }
    return true;
}

const char *kBanner = "// Generated by brggen from the selection grammar; do not edit.\n";

// A generated file's banner and includes; `own`, when given, is a header
// of the file's own code.
std::string includes(const Grammar &g, const std::string &prefix, const char *own = nullptr)
{
    std::string s = kBanner;
    s += "#include <cstdint>\n#include <cstdlib>\n#include <vector>\n#include \"" + prefix + ".h\"\n";
    if (own != nullptr)
        s += std::string("#include \"") + own + "\"\n";
    for (const std::string &h : g.headers)
        s += "#include \"" + h + "\"\n";
    return s + "\n";
}

void emitHeader(const Grammar &g, const Build &b, std::ostream &o)
{
    o << kBanner;
    o << "#ifndef BRG_GENERATED_H\n#define BRG_GENERATED_H\n\n";
    o << "#include <cstdint>\n\n#include \"brg.h\"\n#include \"pcodell.h\"\n\n";
    o << "enum {\n";
    for (int n = 1; n <= b.ntCount; n++)
        o << "    brg_nt_" << b.ntName[n] << " = " << n << ",\n";
    o << "    brg_nt_count = " << b.ntCount << ",\n";
    o << "    brg_rule_max = " << b.maxRule << ",\n";
    o << "    brg_rule_units = " << b.units << "\n};\n\n";
    o << "struct brg_state_t {\n";
    o << "    int32_t cost[" << b.ntCount + 1 << "]; // BRG_NO_COST: no derivation\n";
    o << "    uint32_t rule[" << b.units << "]; // packed rule fields, see brg_field\n";
    o << "};\n\nnamespace brg {\n\n";
    o << "// The closure of a nonterminal whose cost at p has just become c: what\n"
         "// its chain rules derive from it. The state's other derivations are\n"
         "// closed already.\n";
    for (int n = 1; n <= b.ntCount; n++)
        if (!b.chainsFrom[n].empty())
            o << "void _closure_" << b.ntName[n] << "(pcodell_t *p, int32_t c);\n";
    o << "\n// The same closure one chain rule at a time, each target it improves\n"
         "// closed at once: the closure as the grammar defines it, at any cost.\n";
    for (int n = 1; n <= b.ntCount; n++)
        if (!b.chainsFrom[n].empty())
            o << "void _chain_" << b.ntName[n] << "(pcodell_t *p, int32_t c);\n";
    o << "\n// Both, by nonterminal; null for one without chain rules.\n";
    o << "typedef void (*brg_closure_fn)(pcodell_t *p, int32_t c);\n";
    o << "extern brg_closure_fn const _closure_of[];\n";
    o << "extern brg_closure_fn const _chain_of[];\n";
    o << "\n";
    for (const std::string &t : g.termOrder)
        if (g.terms.at(t).kids >= 0)
            o << "void _label_" << t << "(pcodell_t *p);\n";
    o << "\n";
    for (int n = 1; n <= b.ntCount; n++)
        o << "extern const int16_t _decode_" << b.ntName[n] << "[];\n";
    o << "\n} // namespace brg\n\n#endif\n";
}

void emitTables(const Grammar &g, const Build &b, const std::string &prefix, std::ostream &o)
{
    o << includes(g, prefix, "walk_stack.h"); // the labeler's
    o << "namespace brg {\n\n";
    o << "const int brg_nonterm_count = " << b.ntCount << ";\n";
    o << "const int brg_rule_count = " << b.maxRule << ";\n\n";
    o << "const char *const _ntname[] = {\n    nullptr,\n";
    for (int n = 1; n <= b.ntCount; n++)
        o << "    " << cString(b.ntName[n]) << ",\n";
    o << "    nullptr,\n};\n\n";
    o << "const char *const _string[] = {\n    nullptr,\n";
    for (int r = 1; r <= b.maxRule; r++) {
        auto it = b.rules.find(r);
        o << "    " << (it == b.rules.end() ? "nullptr" : cString(it->second.r->text)) << ", // " << r
          << "\n";
    }
    o << "};\n\n";
    for (size_t k = 0; k < b.ntsLists.size(); k++) {
        o << "static const int16_t _nts_" << k << "[] = {";
        for (int n : b.ntsLists[k])
            o << n << ", ";
        o << "0};\n";
    }
    o << "\nconst int16_t *const _nts[] = {\n    nullptr,\n";
    for (int r = 1; r <= b.maxRule; r++) {
        auto it = b.rules.find(r);
        o << "    "
          << (it == b.rules.end() ? std::string("nullptr") : "_nts_" + std::to_string(it->second.ntsList))
          << ", // " << r << "\n";
    }
    o << "};\n\n";
    for (int n = 1; n <= b.ntCount; n++) {
        o << "const int16_t _decode_" << b.ntName[n] << "[] = {0";
        for (int r : b.decode[n])
            o << ", " << r;
        o << "};\n";
    }
    o << "\nstatic const int16_t *const brg_decode[] = {\n    nullptr,\n";
    for (int n = 1; n <= b.ntCount; n++)
        o << "    _decode_" << b.ntName[n] << ",\n";
    o << "};\n\n";
    o << "// unit, shift, width of each nonterminal's rule field\n";
    o << "static const uint8_t brg_field[][3] = {\n    {0, 0, 0},\n";
    for (int n = 1; n <= b.ntCount; n++)
        o << "    {" << b.field[n].unit << ", " << b.field[n].shift << ", " << b.field[n].width << "}, // "
          << b.ntName[n] << "\n";
    o << "};\n\n";
    // Action tables.
    for (int ph = 0; ph < 3; ph++)
        for (auto &e : b.rules) {
            ActKind k = e.second.act[ph].kind;
            if (k == A_NAMED || (ph == 2 && k == A_UNSET))
                o << "void _action_" << ph << "_" << e.first << "(brg_ctx_t &c);\n";
        }
    for (int ph = 0; ph < 3; ph++) {
        o << "\nbrg_action_fn const _action_" << ph << "_tbl[] = {\n    nullptr,\n";
        for (int r = 1; r <= b.maxRule; r++) {
            auto it = b.rules.find(r);
            bool set = false;
            if (it != b.rules.end()) {
                ActKind k = it->second.act[ph].kind;
                set = k == A_NAMED || (ph == 2 && k == A_UNSET);
            }
            o << "    "
              << (set ? "_action_" + std::to_string(ph) + "_" + std::to_string(r) : std::string("nullptr"))
              << ",\n";
        }
        o << "};\n";
    }
    // _rule
    o << "\nint _rule(const brg_state_t *state, int goal)\n{\n";
    o << "    if (goal < 1 || goal > " << b.ntCount << ")\n";
    o << "        fatal(\"_rule\", \"Bad goal nonterminal %d\\n\", goal);\n";
    o << "    if (state == nullptr)\n        return 0;\n";
    o << "    const uint8_t *f = brg_field[goal];\n";
    o << "    uint32_t index = (state->rule[f[0]] >> f[1]) & ((1u << f[2]) - 1u);\n";
    o << "    return brg_decode[goal][index];\n}\n\n";
    // Which rules have written phase-2 code (the others post the
    // missing-code diagnostic when reduced).
    o << "static const uint8_t brg_written[] = {\n    0,\n";
    for (int r = 1; r <= b.maxRule; r++) {
        auto it = b.rules.find(r);
        bool written = it != b.rules.end() &&
                       it->second.act[2].kind == A_NAMED;
        o << "    " << (written ? 1 : 0) << ",\n";
    }
    o << "};\n\n";
    o << "bool brg_rule_has_code(int rule)\n{\n";
    o << "    return rule >= 1 && rule <= " << b.maxRule << " && brg_written[rule] != 0;\n}\n\n";
    // brg_guard_holds
    o << "int brg_guard_holds(int rule, pcodell_t *p)\n{\n";
    o << "    (void)p;\n    switch (rule) {\n";
    for (auto &e : b.rules)
        if (!e.second.cost.guard.name.empty())
            o << "    case " << e.first << ":\n        return (" << e.second.cost.guard.call << ") ? 1 : 0;\n";
    o << "    default:\n        return 1;\n    }\n}\n\n";
    o << "const char *dbg_brg_rule_string(int rule)\n{\n";
    o << "    return rule >= 0 && rule <= " << b.maxRule << " ? _string[rule] : nullptr;\n}\n\n";
    o << "int brg_cost(const brg_state_t *state, int nt)\n{\n";
    o << "    return state != nullptr && nt >= 1 && nt <= " << b.ntCount
      << " ? state->cost[nt] : BRG_NO_COST;\n}\n\n";
    // _kids
    o << "static const uint8_t brg_kid_shape[] = {\n    0,\n";
    for (int r = 1; r <= b.maxRule; r++) {
        auto it = b.rules.find(r);
        o << "    " << (it == b.rules.end() ? 255 : it->second.shape) << ",\n";
    }
    o << "};\n\n";
    o << "void _kids(pcodell_t *p, int rule, pcodell_t **kids)\n{\n";
    o << "    if (p == nullptr)\n        fatal(\"_kids\", \"Null tree\\n\");\n";
    o << "    if (kids == nullptr)\n        fatal(\"_kids\", \"Null kids\\n\");\n";
    o << "    if (rule <= 0 || rule > " << b.maxRule << ")\n";
    o << "        fatal(\"_kids\", \"Bad rule number %d\\n\", rule);\n";
    o << "    switch (brg_kid_shape[rule]) {\n";
    for (size_t k = 0; k < b.shapes.size(); k++) {
        o << "    case " << k << ": // " << (b.shapes[k].empty() ? "none" : b.shapes[k]) << "\n";
        std::stringstream ss(b.shapes[k]);
        std::string part;
        int idx = 0;
        while (std::getline(ss, part, ','))
            o << "        kids[" << idx++ << "] = " << (part == "*" ? std::string("p") : pathExpr(part))
              << ";\n";
        o << "        break;\n";
    }
    o << "    default:\n        fatal(\"_kids\", \"Bad rule number %d\\n\", rule);\n    }\n}\n\n";
    // _label: a node's state is made when the walk first meets it, its
    // labeler runs once its kids are labeled (left, then right); the nodes
    // waiting for their kids are on a stack of the walk's own, so a tree of
    // any depth needs no more host stack (its first entries are in the
    // walk's frame). A new state is a copy of the empty one, which derives
    // nothing.
    o << "// Each operator's labeler and the kids labeled before it (0, 1: the left\n"
         "// one, 2: left, then right), by operator code from PCODELL_FIRST_OPCODE;\n"
         "// no labeler: an operator no tree brings to the selector.\n";
    o << "struct brg_op_t {\n    int opcode;\n    void (*label)(pcodell_t *p);\n    int kids;\n};\n";
    o << "static constexpr brg_op_t brg_ops[] = {\n";
    for (const std::string &t : g.termOrder) {
        const Terminal &term = g.terms.at(t);
        if (term.kids < 0)
            o << "    {" << t << ", nullptr, 0},\n";
        else
            o << "    {" << t << ", _label_" << t << ", " << term.kids << "},\n";
    }
    o << "};\n";
    o << "static constexpr bool brg_ops_by_code()\n{\n";
    o << "    for (int k = 0; k < static_cast<int>(sizeof brg_ops / sizeof brg_ops[0]); k++)\n";
    o << "        if (brg_ops[k].opcode != PCODELL_FIRST_OPCODE + k)\n            return false;\n";
    o << "    return sizeof brg_ops / sizeof brg_ops[0] == PCODELL_LAST_OPCODE - PCODELL_FIRST_OPCODE + 1;\n}\n";
    o << "static_assert(brg_ops_by_code(), \"one row per operator code, in order\");\n\n";
    o << "// The row of p's operator; an operator without a labeler is fatal.\n";
    o << "static const brg_op_t &brg_op(const pcodell_t *p)\n{\n";
    o << "    const unsigned k = static_cast<unsigned>(p->opcode - PCODELL_FIRST_OPCODE);\n";
    o << "    if (k >= sizeof brg_ops / sizeof brg_ops[0] || brg_ops[k].label == nullptr)\n";
    o << "        fatal(\"_label\", \"Bad terminal %d\\n\", p->opcode);\n";
    o << "    return brg_ops[k];\n}\n\n";
    o << "// The state of a node before its labeler runs: no derivation, no rule.\n";
    o << "static const brg_state_t brg_empty_state = {\n    {0";
    for (int n = 1; n <= b.ntCount; n++)
        o << (n % 8 == 0 ? ",\n     " : ", ") << "BRG_NO_COST";
    o << "},\n    {0}};\n\n";
    o << "void _label(unit_t &u, pcodell_t *p)\n{\n";
    o << "    // A node met, and its row once its kids wait above it.\n";
    o << "    struct pending_t {\n        pcodell_t *p;\n        const brg_op_t *op;\n    };\n";
    o << "    walk_stack_t<pending_t, 64> stack;\n";
    o << "    stack.push({p, nullptr});\n";
    o << "    while (!stack.empty()) {\n";
    o << "        pending_t &next = stack.back();\n";
    o << "        pcodell_t *n = next.p;\n";
    o << "        if (next.op != nullptr) {\n            stack.pop();\n            next.op->label(n);\n"
         "            continue;\n        }\n";
    o << "        if (n == nullptr)\n            fatal(\"_label\", \"Null tree\\n\");\n";
    o << "        const brg_op_t &op = brg_op(n);\n";
    o << "        next.op = &op;\n";
    o << "        brg_free_state(u, n->state);\n";
    o << "        n->state = static_cast<brg_state_t *>(brg_new_state(u, &brg_empty_state, sizeof(brg_state_t)));\n";
    o << "        if (op.kids >= 2)\n            stack.push({RIGHT_CHILD(n), nullptr});\n";
    o << "        if (op.kids >= 1)\n            stack.push({LEFT_CHILD(n), nullptr});\n";
    o << "    }\n}\n";
    o << "\n} // namespace brg\n";
}

// The highest own cost a chain rule can have, or -1 when it has none
// known: a cost function, or a negative constant or penalty.
long chainCostBound(const Cost &c)
{
    if (!c.fn.name.empty() || c.k < 0)
        return -1;
    long most = c.k;
    for (const Penalty &pn : c.penalties) {
        if (pn.amount < 0)
            return -1;
        most += pn.amount;
    }
    if (!c.guard.name.empty())
        most = c.fail < 0 ? -1 : std::max(most, c.fail);
    return most;
}

// The cost below which a derivation's closure never reaches the sum held
// below BRG_NO_COST, however long its chain: BRG_NO_COST - 1 less the sum
// of every chain rule's highest cost (a chain uses each rule once at most).
// 0 when a chain rule's cost has no bound.
long closureLimit(const Build &b)
{
    long chains = 0;
    for (auto &e : b.rules) {
        if (!e.second.chain)
            continue;
        long most = chainCostBound(e.second.cost);
        if (most < 0 || chains + most >= 0x7ffffffeL)
            return 0;
        chains += most;
    }
    return 0x7ffffffeL - chains;
}

// The predicates (guards and penalties, by their calls) that the costs of
// the chains from nonterminal n depend on, in the order first met; false
// when a chain from n has a cost function or a negative price.
bool chainPredicates(const Build &b, int n, std::vector<std::string> &preds)
{
    preds.clear();
    std::vector<bool> seen(b.ntCount + 1, false);
    std::vector<int> todo{n};
    seen[n] = true;
    while (!todo.empty()) {
        const int m = todo.back();
        todo.pop_back();
        for (int r : b.chainsFrom[m]) {
            const BRule &br = b.rules.at(r);
            if (chainCostBound(br.cost) < 0)
                return false;
            std::vector<std::string> calls;
            if (!br.cost.guard.name.empty())
                calls.push_back(br.cost.guard.call);
            for (const Penalty &pn : br.cost.penalties)
                calls.push_back(pn.pred.call);
            for (const std::string &call : calls)
                if (std::find(preds.begin(), preds.end(), call) == preds.end())
                    preds.push_back(call);
            if (!seen[br.lhs]) {
                seen[br.lhs] = true;
                todo.push_back(br.lhs);
            }
        }
    }
    return true;
}

// A chain rule's own cost when its predicates have the values `holds`
// gives them (by call).
long chainCost(const Cost &c, const std::map<std::string, bool> &holds)
{
    if (!c.guard.name.empty() && !holds.at(c.guard.call))
        return c.fail;
    long cost = c.k;
    for (const Penalty &pn : c.penalties)
        if (holds.at(pn.pred.call))
            cost += pn.amount;
    return cost;
}

// What the closure of nonterminal n derives from a state that derives
// nothing else, its chains' predicates having the values `holds` gives
// them: by nonterminal, the cost above n's and the chain rule that derives
// it, as the closure finds them (the first of the cheapest chains it
// tries).
void freshClosure(const Build &b, int n, const std::map<std::string, bool> &holds,
                  std::map<int, std::pair<long, int>> &derived)
{
    std::vector<long> cost(b.ntCount + 1, -1); // -1: not derived
    std::vector<int> rule(b.ntCount + 1, 0);
    cost[n] = 0;
    // The closure's order: a nonterminal's chain rules in turn, each target
    // improved closing over its own at once.
    struct Frame {
        int nt;
        long c;
        size_t next;
    };
    std::vector<Frame> walk{{n, 0, 0}};
    while (!walk.empty()) {
        Frame &f = walk.back();
        if (f.next == b.chainsFrom[f.nt].size()) {
            walk.pop_back();
            continue;
        }
        const BRule &br = b.rules.at(b.chainsFrom[f.nt][f.next++]);
        const long t = f.c + chainCost(br.cost, holds);
        if (cost[br.lhs] < 0 || t < cost[br.lhs]) {
            cost[br.lhs] = t;
            rule[br.lhs] = br.num;
            walk.push_back({br.lhs, t, 0});
        }
    }
    derived.clear();
    for (int m = 1; m <= b.ntCount; m++)
        if (m != n && cost[m] >= 0)
            derived[m] = {cost[m], rule[m]};
}

// The closures. _chain_N tries each chain rule from N in turn and closes
// over every target it improves at once. _closure_N, which the labelers
// call on a state whose other derivations are closed already, gives the
// same result in one pass when every chain from N has a constant cost: a
// target improves exactly when the cheapest chain to it does, and then
// takes the rule the closure of a state deriving nothing else would, the
// first cheapest chain it tries. Costs of `limit` or more, whose chains may
// reach the sum held below BRG_NO_COST, go through _chain_N.
void emitClosures(const Grammar &g, const Build &b, const std::string &prefix, long limit, std::ostream &o)
{
    o << includes(g, prefix);
    o << "namespace brg {\n\n";
    for (int n = 1; n <= b.ntCount; n++) {
        if (b.chainsFrom[n].empty())
            continue;
        o << "void _chain_" << b.ntName[n] << "(pcodell_t *p, int32_t c)\n{\n";
        o << "    brg_state_t *s = p->state;\n    int32_t t;\n";
        for (int r : b.chainsFrom[n]) {
            const BRule &br = b.rules.at(r);
            o << "    // " << r << ": " << br.r->text << "\n";
            o << "    t = brg_cost_sum(c, " << ownCost(br.cost) << ");\n";
            emitStore(o, b, br, "t", "    ", "_chain_");
        }
        o << "}\n\n";
    }
    std::map<int, std::pair<long, int>> derived;
    std::vector<std::string> preds;
    for (int n = 1; n <= b.ntCount; n++) {
        if (b.chainsFrom[n].empty())
            continue;
        o << "void _closure_" << b.ntName[n] << "(pcodell_t *p, int32_t c)\n{\n";
        // A chain cost that depends on the node takes one pass per value of
        // its predicates: at most two predicates.
        if (limit <= 0 || !chainPredicates(b, n, preds) || preds.size() > 2) {
            o << "    _chain_" << b.ntName[n] << "(p, c);\n}\n\n";
            continue;
        }
        o << "    if (c >= " << limit << ") {\n        _chain_" << b.ntName[n]
          << "(p, c);\n        return;\n    }\n";
        o << "    brg_state_t *s = p->state;\n    int32_t t;\n";
        std::string ind = "    ";
        if (!preds.empty()) {
            o << "    switch (";
            for (size_t q = 0; q < preds.size(); q++)
                o << (q ? " | " : "") << "((" << preds[q] << ") ? " << (1 << q) << " : 0)";
            o << ") {\n";
            ind = "        ";
        }
        for (unsigned v = 0; v < (1u << preds.size()); v++) {
            std::map<std::string, bool> holds;
            for (size_t q = 0; q < preds.size(); q++)
                holds[preds[q]] = (v >> q) & 1;
            if (!preds.empty()) {
                o << "    case " << v << ": //";
                for (size_t q = 0; q < preds.size(); q++)
                    o << " " << (holds[preds[q]] ? "" : "!") << preds[q];
                o << "\n";
            }
            freshClosure(b, n, holds, derived);
            for (auto &d : derived) {
                const BRule &br = b.rules.at(d.second.second);
                o << ind << "// " << b.ntName[d.first] << " +" << d.second.first << ", " << br.num << ": "
                  << br.r->text << "\n";
                o << ind << "t = c + " << d.second.first << ";\n";
                emitStore(o, b, br, "t", ind, "");
            }
            if (!preds.empty())
                o << ind << "break;\n";
        }
        if (!preds.empty())
            o << "    }\n";
        o << "}\n\n";
    }
    for (const char *kind : {"_closure_", "_chain_"}) {
        o << "brg_closure_fn const " << kind << "of[] = {\n    nullptr,\n";
        for (int n = 1; n <= b.ntCount; n++)
            o << "    " << (b.chainsFrom[n].empty() ? std::string("nullptr") : kind + b.ntName[n]) << ",\n";
        o << "};\n\n";
    }
    o << "} // namespace brg\n";
}

void emitLabeler(const Build &b, const std::string &op, std::ostream &o)
{
    auto it = b.byOp.find(op);
    o << "void _label_" << op << "(pcodell_t *p)\n{\n";
    if (it == b.byOp.end()) {
        o << "    (void)p;\n}\n\n";
        return;
    }
    o << "    brg_state_t *s = p->state;\n    int32_t c;\n";
    for (int r : it->second) {
        const BRule &br = b.rules.at(r);
        std::vector<std::string> tests;
        patternTests(br.r->pat, "", true, b, tests);
        o << "    // " << r << ": " << br.r->text << "\n";
        std::string ind = "    ";
        if (!tests.empty()) {
            o << "    if (";
            for (size_t k = 0; k < tests.size(); k++)
                o << (k ? " && " : "") << tests[k];
            o << ") {\n";
            ind = "        ";
        } else {
            o << "    {\n";
            ind = "        ";
        }
        // The kids' costs and the rule's own, summed without ever
        // reaching the no-derivation value unless a kid has none.
        std::string sum = ownCost(br.cost);
        for (const Leaf &lf : br.leaves)
            sum = "brg_cost_sum(" + pathExpr(lf.path) + "->state->cost[" + std::to_string(lf.nt) +
                  "], " + sum + ")";
        o << ind << "c = " << sum << ";\n";
        emitStore(o, b, br, "c", ind);
        o << "    }\n";
    }
    o << "}\n\n";
}

// The text of a code-notation action, seq("TEXT") or mov("TEXT"): false
// for any other action.
bool seqText(const Action &a, std::string &text, bool &mov)
{
    if (a.kind != A_NAMED || (a.text != "seq" && a.text != "mov"))
        return false;
    const std::string &s = a.args;
    if (s.size() < 2 || s.front() != '"' || s.back() != '"' ||
        s.find_first_of("\\\"", 1) != s.size() - 1)
        return false;
    text = s.substr(1, s.size() - 2);
    mov = a.text == "mov";
    return true;
}

SeqResult seqOf(const BRule &br, const Action &a, const std::string &build, bool &is)
{
    std::string text;
    SeqText how;
    is = seqText(a, text, how.mov);
    if (!is)
        return SeqResult{};
    how.kids = (int)br.leaves.size();
    how.trad = build == "trad";
    how.straight = br.r->straight;
    return seqGenerate(text, how);
}

// An action's arguments with each register or math-library symbol (a name
// ending in "sym" or "Sym" that is no member) named as the unit's: R.name.
std::string unitRegisters(const std::string &args)
{
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    for (size_t i = 0; i < args.size();) {
        if (!word(args[i])) {
            out += args[i++];
            continue;
        }
        size_t j = i;
        while (j < args.size() && word(args[j]))
            j++;
        const std::string name = args.substr(i, j - i);
        const bool member = i > 0 && (args[i - 1] == '.' || args[i - 1] == '>');
        const bool reg = name.size() > 3 && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                         (name.compare(name.size() - 3, 3, "sym") == 0 || name.compare(name.size() - 3, 3, "Sym") == 0);
        out += (reg && !member ? "R." : "") + name;
        i = j;
    }
    return out;
}

void emitAction(const BRule &br, int ph, const std::string &build, std::ostream &o)
{
    const Action &a = br.act[ph];
    if (a.kind == A_NONE || (a.kind == A_UNSET && ph != 2))
        return;
    o << "// " << br.num << ": " << br.r->text << "\n";
    o << "void _action_" << ph << "_" << br.num << "(brg_ctx_t &c)\n{\n";
    if (a.kind == A_UNSET) {
        o << "    brg_no_action(c.u, " << br.num << ", c.p);\n}\n\n";
        return;
    }
    bool is = false;
    SeqResult sr = seqOf(br, a, build, is);
    if (is) {
        // A code text: its calls.
        for (const std::string &call : sr.calls)
            o << "    " << call << "\n";
        o << "    sq_done(c);\n}\n\n";
        return;
    }
    o << "    [[maybe_unused]] pcodell_t *p = c.p;\n";
    o << "    [[maybe_unused]] attrib_t &D = c.self;\n";
    for (size_t k = 0; k < br.leaves.size(); k++)
        o << "    [[maybe_unused]] attrib_t &K" << k << " = c.kid[" << k << "];\n";
    std::string args = unitRegisters(a.args);
    if (args != a.args)
        o << "    const regsyms_t &R = regsyms(c.u);\n";
    o << "    " << a.text << "(c" << (args.empty() ? "" : ", " + args) << ");\n";
    o << "}\n\n";
}

// The kid frames K0, K1, ... that an action's text names.
std::set<int> kidRefs(const std::string &text)
{
    std::set<int> refs;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            for (i++; i < text.size() && text[i] != c; i++)
                if (text[i] == '\\')
                    i++;
            continue;
        }
        if (!isIdentChar(c))
            continue;
        size_t j = i;
        while (j < text.size() && isIdentChar(text[j]))
            j++;
        std::string w = text.substr(i, j - i);
        if (w.size() >= 2 && w[0] == 'K' &&
            std::all_of(w.begin() + 1, w.end(), [](char d) { return std::isdigit((unsigned char)d); }))
            refs.insert(std::atoi(w.c_str() + 1));
        i = j - 1;
    }
    return refs;
}

// Every named action calls a declared shape and names only its own kids.
void checkActions(const Grammar &g, const Build &b)
{
    for (auto &e : b.rules) {
        const Cost &k = e.second.cost;
        if (!k.fn.name.empty() && !g.costs.count(k.fn.name))
            error(k.fn.where, "cost '" + k.fn.name + "' is not declared in a guards file");
        if (!k.guard.name.empty() && !g.guards.count(k.guard.name))
            error(k.guard.where, "guard '" + k.guard.name + "' is not declared in a guards file");
        for (const Penalty &pn : k.penalties)
            if (!g.guards.count(pn.pred.name))
                error(pn.pred.where, "penalty '" + pn.pred.name + "' is not declared in a guards file");
    }
    for (auto &e : b.rules)
        for (int ph = 0; ph < 3; ph++) {
            const Action &a = e.second.act[ph];
            if (a.kind != A_NAMED)
                continue;
            bool text = a.text == "seq" || a.text == "mov";
            if (!text && !g.shapes.count(a.text))
                error(a.where, "shape '" + a.text + "' is not declared in a shapes file");
            bool is = false;
            SeqResult sr = seqOf(e.second, a, b.name, is);
            if (text && !is)
                error(a.where, "rule " + std::to_string(e.first) + ": " + a.text + " takes one plain string");
            if (is && !sr.fault.empty())
                error(a.where, "rule " + std::to_string(e.first) + ": " + a.text + " text: " + sr.fault);
            for (int k : kidRefs(a.args))
                if (k >= (int)e.second.leaves.size())
                    error(a.where, "K" + std::to_string(k) + " named, but rule " + std::to_string(e.first) +
                                       " has " + std::to_string(e.second.leaves.size()) + " kid(s)");
        }
}

struct Options {
    std::string build, ops, out, prefix = "genzx", grammar;
    int split = 4, actsplit = 2;
    bool strict = false;
};

int usage()
{
    std::fprintf(stderr, "usage: brggen --build ext|trad --ops TABLE --out DIR [--prefix P] "
                         "[--split N] [--actsplit N] [--strict] GRAMMAR\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    Options opt;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto val = [&](std::string &dst) {
            if (i + 1 >= argc)
                return false;
            dst = argv[++i];
            return true;
        };
        std::string v;
        long n;
        if (a == "--build") {
            if (!val(opt.build) || !isBuild(opt.build))
                return usage();
        } else if (a == "--ops") {
            if (!val(opt.ops))
                return usage();
        } else if (a == "--out") {
            if (!val(opt.out))
                return usage();
        } else if (a == "--prefix") {
            if (!val(opt.prefix))
                return usage();
        } else if (a == "--split" || a == "--actsplit") {
            if (!val(v) || !parseLong(v, n) || n < 1 || n > 64)
                return usage();
            (a == "--split" ? opt.split : opt.actsplit) = (int)n;
        } else if (a == "--strict") {
            opt.strict = true;
        } else if (!a.empty() && a[0] != '-' && opt.grammar.empty()) {
            opt.grammar = a;
        } else {
            return usage();
        }
    }
    if (opt.build.empty() || opt.ops.empty() || opt.out.empty() || opt.grammar.empty())
        return usage();

    Grammar g;
    if (!readOps(g, opt.ops))
        return 1;
    parseFile(g, opt.grammar);
    for (const Rule &r : g.rules) {
        // The text must be the canonical print of the parsed rule.
        if (r.lhs + ": " + printPattern(r.pat) != r.text)
            error(r.where, "rule text is not in canonical form");
    }
    if (g_errors)
        return 1;
    Build b;
    if (!numberRules(g, opt.build) || g_errors || !makeBuild(g, opt.build, b) || g_errors)
        return 1;
    checkActions(g, b);
    if (g_errors)
        return 1;
    checkCounts(g, b, opt.strict);
    if (g_errors)
        return 1;

    const std::string base = opt.out + "/" + opt.prefix;
    std::stringstream h, tables, closures;
    emitHeader(g, b, h);
    emitTables(g, b, opt.prefix, tables);
    const long limit = closureLimit(b);
    emitClosures(g, b, opt.prefix, limit, closures);
    writeIfChanged(base + ".h", h.str());
    writeIfChanged(base + "_tables.cpp", tables.str());
    writeIfChanged(base + "_closures.cpp", closures.str());

    // Labelers: operators dealt to the files so that rule counts balance.
    std::vector<std::string> ops;
    for (const std::string &t : g.termOrder)
        if (g.terms.at(t).kids >= 0)
            ops.push_back(t);
    std::vector<std::string> sorted = ops;
    auto count = [&](const std::string &op) {
        auto it = b.byOp.find(op);
        return it == b.byOp.end() ? 0 : (int)it->second.size();
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const std::string &x, const std::string &y) { return count(x) > count(y); });
    std::vector<int> load(opt.split, 0);
    std::map<std::string, int> fileOf;
    for (const std::string &op : sorted) {
        int best = (int)(std::min_element(load.begin(), load.end()) - load.begin());
        fileOf[op] = best;
        load[best] += count(op) + 1;
    }
    for (int k = 0; k < opt.split; k++) {
        std::stringstream o;
        o << includes(g, opt.prefix);
        o << "namespace brg {\n\n";
        for (const std::string &op : ops)
            if (fileOf[op] == k)
                emitLabeler(b, op, o);
        o << "} // namespace brg\n";
        writeIfChanged(base + "_label_" + std::to_string(k) + ".cpp", o.str());
    }
    // Actions, in rule order, cut into equal runs.
    std::vector<int> nums;
    for (auto &e : b.rules)
        nums.push_back(e.first);
    for (int k = 0; k < opt.actsplit; k++) {
        std::stringstream o;
        o << includes(g, opt.prefix);
        o << "#include \"reduce.h\"\n";
        for (const std::string &h : g.shapeHeaders)
            o << "#include \"" << h << "\"\n";
        o << "\nnamespace brg {\n\n";
        size_t lo = nums.size() * k / opt.actsplit, hi = nums.size() * (k + 1) / opt.actsplit;
        for (size_t i = lo; i < hi; i++)
            for (int ph = 0; ph < 3; ph++)
                emitAction(b.rules.at(nums[i]), ph, opt.build, o);
        o << "} // namespace brg\n";
        writeIfChanged(base + "_actions_" + std::to_string(k) + ".cpp", o.str());
    }
    return g_errors ? 1 : 0;
}
