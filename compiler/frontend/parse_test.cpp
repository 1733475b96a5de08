// The C parser: trees of expressions, statements and declarations, the
// typedef scopes, inline assembly, the tree dump and the errors that end or
// accompany a parse. Each parse runs in a child process with a unit of its
// own; the child's standard output holds the diagnostics and the tree.
#include <gtest/gtest.h>
#include "unit.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TextMatch_testutil.h"
#include "child_testutil.h"
#include "decl.h"
#include "diag.h"
#include "driver.h"
#include "hl.h"
#include "kdproc.h"
#include "parse.h"
#include "scan.h"
#include "scan_testutil.h"
#include "unit_testutil.h"

namespace {

// The renderers call one another: a type word can hold an expression tree (an array size, a
// bit-field width, an enumerator's value), and a declaration, cast or sizeof node holds a type
// list. These forward declarations close that circle.
std::string render_type(const typehl_t *list);

std::string render(const pcodehl_t *n);

// Gives one word of a type list as text. Kinds up to HT_POINTER are plain words looked up in a
// table; the later kinds carry data, and the switch prints it. Expected strings in the tests are
// built from these forms, so a change here changes what many tests compare.
std::string render_word(const typenodehl_t *w)
{
    // Indexed by the word's kind, so the entries must stand in the order of the HT_ values from 0
    // to HT_POINTER. A kind added in between needs its name at the same place, or the words after
    // it print under the wrong name.
    static const char *const names[] = {
        "char", "int", "float", "double", "void", "unsigned", "signed", "short", "long",
        "const", "volatile", "rom", "ram", "near", "far", "extern", "static", "register",
        "typedef", "auto", "overlay", "*"};
    if (w->kind <= HT_POINTER)
        return names[w->kind];
    std::string s;
    switch (w->kind) {
    case HT_ARRAY:
        // An array without a size has a null data[0] and prints "[]"; with one, "int p[4]" gives
        // "[CNST 4]".
        return w->data[0].p ? "[" + render(static_cast<pcodehl_t *>(w->data[0].p)) + "]" : "[]";
    case HT_FUNCTION:
        // Bit 0 of data[1] tells a prototype from an empty parameter list. "int f(void)" has it
        // set and prints "()", while "int g()" has it clear and prints "(())", so the tests can
        // tell the two apart.
        s = (w->data[1].i & 1) ? "(" : "((";
        for (hl_param_t *p = static_cast<hl_param_t *>(w->data[0].p); p; p = p->next) {
            if (p != w->data[0].p)
                s += ",";
            // A named parameter prints as "sig:int" and an unnamed one as its type alone, so
            // "const char *, ..." becomes "* const char,...".
            if (p->is_ellipsis)
                s += "...";
            else
                s += (p->ident ? std::string(p->ident->data[0].s) + ":" : std::string()) +
                     render_type(p->type);
        }
        return s + ((w->data[1].i & 1) ? ")" : "))");
    case HT_STRUCT:
    case HT_UNION:
        s = std::string(w->kind == HT_STRUCT ? "struct " : "union ") + w->data[0].s;
        // The member list is present where the members were written and null where just the tag
        // was used: "struct S{a:int;}" against "struct S".
        if (w->data[2].p) {
            s += "{";
            for (const typenodehl_t *m = static_cast<typehl_t *>(w->data[2].p)->head; m;
                 m = m->next)
                s += render_word(m) + ";";
            s += "}";
        }
        return s;
    case HT_ENUM:
        s = std::string("enum ") + w->data[0].s;
        // An enumerator without a written value has a null value tree. "enum E { A, B = 2, C, }"
        // prints "enum E{A;B=CNST 2;C;}", so C shows no computed 3.
        if (w->data[1].p) {
            s += "{";
            for (hl_enumerator_t *e = static_cast<hl_enumerator_t *>(w->data[1].p); e;
                 e = e->next)
                s += std::string(e->name) + (e->value ? "=" + render(e->value) : "") + ";";
            s += "}";
        }
        return s;
    case HT_MEMBER:
        // A member without a name, such as a padding bit-field or an inner structure, prints "?"
        // in its place: "int : 2" becomes "?:int:CNST 2".
        s = w->data[0].s ? w->data[0].s : "?";
        s += ":" + render_type(static_cast<typehl_t *>(w->data[1].p));
        // The width is an expression tree, null for a member that is no bit-field.
        if (w->data[2].p)
            s += ":" + render(static_cast<pcodehl_t *>(w->data[2].p));
        return s;
    }
    // Reached for a kind the switch does not know; the odd text makes the comparison in the
    // calling test fail instead of passing over the word.
    return "???";
}

// Joins the words of a list with spaces, from the outermost part of the type inwards, so "int
// *p[4]" reads "[CNST 4] * int". It also checks the links of the list and writes a marker into the
// result when they disagree, which lets an ordinary string comparison test the structure too.
std::string render_type(const typehl_t *list)
{
    // A missing list prints "null", while a list without words gives an empty string.
    if (list == nullptr)
        return "null";
    std::string s;
    for (const typenodehl_t *w = list->head; w; w = w->next) {
        if (!s.empty())
            s += ' ';
        s += render_word(w);
        // Links both ways.
        if (w->next != nullptr && w->next->prev != w)
            s += "<BROKEN>";
    }
    // A list with words must have a tail, and that tail must be its last node, since appending
    // depends on it.
    if (list->head != nullptr && (list->tail == nullptr || list->tail->next != nullptr))
        s += "<BADTAIL>";
    return s;
}

// Compact form of a tree: KIND[data](child1,child2).
std::string render(const pcodehl_t *n)
{
    // A null pointer prints "-", unlike an H_NOP node, which prints "NOP". A parse that left no
    // tree shows up as "=1 -".
    if (n == nullptr)
        return "-";
    // The two characters skipped are the "H_" in front of the opcode names: "H_DEFLST" becomes
    // "DEFLST". An opcode without a name prints "?".
    const char *name = hl_opcode_name(n->opcode);
    std::string s = name ? name + 2 : "?";
    switch (n->opcode) {
    case H_IDENT:
        // The "!" shows that data[1] is set on the identifier. The tests see it on a name called
        // directly, as in "f()", which gives "IDENT f!", but not on the pointer in "(*fp)()".
        s += std::string(" ") + n->data[0].s + (n->data[1].i ? "!" : "");
        break;
    case H_CNST:
        // Shows just the integer field, so the constant's type does not appear.
        s += " " + std::to_string(n->data[1].i);
        break;
    case H_STRING:
        // The number after the slash is the stored length without a terminator: "a" "b" "c" prints
        // as "abc"/3.
        s += " \"" + std::string(n->data[0].s) + "\"/" + std::to_string(n->data[1].i);
        break;
    case H_MEMBER:
        // A nonzero data[1] stands for ".", zero for "->".
        s += std::string(n->data[1].i ? " ." : " ->") + n->data[0].s;
        break;
    case H_LABEL:
    case H_ENUM_LABEL:
    case H_FUNCT:
        s += std::string(" ") + n->data[0].s;
        break;
    case H_DECL:
    case H_CAST:
    case H_SIZEOFTYPE:
        s += "[" + render_type(static_cast<typehl_t *>(n->data[0].p)) + "]";
        break;
    case H_ILIST:
        // Bit 0 of data[0] marks a node made by a pair of braces; the nodes that merely chain the
        // elements inside lack it. "{ 2, 3 }" gives "ILIST{}(ILIST(CNST 2,NOP),CNST 3)".
        if (n->data[0].i & 1)
            s += "{}";
        break;
    case H_ASM:
        // One H_ASM node holds a whole block as a linked list. Labels get an "L:" prefix. An
        // operand prints as its value, after "symbol+" if it names one, so "movwf x, 0" becomes
        // "movwf x+0,0".
        for (asm_item_t *i = static_cast<asm_item_t *>(n->data[0].p); i; i = i->next) {
            s += std::string(" ") + (i->kind == INST_HINST ? "" : "L:") + i->name;
            for (asm_operand_t *o = i->operands; o; o = o->next)
                s += std::string(o == i->operands ? " " : ",") +
                     (o->symbol_name ? std::string(o->symbol_name) + "+" : "") +
                     std::to_string(o->value);
        }
        break;
    }
    // A leaf prints no parentheses. If just the second child exists, the first still shows as "-",
    // so a child's position can be read from the text.
    if (n->child1 || n->child2)
        s += "(" + render(n->child1) + (n->child2 ? "," + render(n->child2) : "") + ")";
    return s;
}

enum class out { tree, dump };

// Parses the text and returns what the child printed: diagnostics, then
// "=<yyparse result> <tree>" (or the -l dump).
std::string parse(const std::string &text, out mode = out::tree)
{
    // The tree lives in the child's memory, so the child must render it itself; what comes back is
    // its standard output and its exit status. A parse that aborts therefore leaves the test
    // process and later cases untouched.
    ChildResult child = run_compiler_child([&] {
        unit_test::scoped_unit scoped;
        unit_t &u = scoped.u;
        u.device = scantest::rusk_device();
        u.diag.line = 1;
        u.diag.file = "t.c";
        u.dependent_files = list_create(sizeof(char *));
        yyinitparse(u);
        // fmemopen may refuse a buffer of length zero, so an empty text is read from /dev/null
        // instead. The const_cast is needed for the signature; mode "r" does not write to the
        // buffer.
        FILE *f = text.empty() ? std::fopen("/dev/null", "r")
                               : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        yyrestart(u, f);
        int r = yyparse(u);
        if (mode == out::dump) {
            hl_print_ast(hl_get_ast(u));
        } else {
            std::printf("=%d %s\n", r, render(hl_get_ast(u)).c_str());
        }
        // After an error the tree is left alone and goes with the child process.
        if (get_error_count(u.diag) == 0)
            hl_free_ast(hl_get_ast(u));
        yyuninitparse(u);
        return 0;
    });
    // A Fatal diagnostic ends the parse; nothing follows its marker.
    if (child.status == KVCC_CHILD_ABORTED) {
        // Clearing the status keeps child_exit_note from reporting the expected abort as a failure
        // of the child; the ABORT line stands for it in the comparison.
        child.out += "ABORT\n";
        child.status = 0;
    }
    std::string s = child.out;
    // In tree mode the last newline is dropped so that expected strings need none. A dump keeps
    // it, since its expected text is made of whole lines.
    if (!s.empty() && s.back() == '\n' && mode == out::tree)
        s.pop_back();
    return s + child_exit_note(child);
}

std::string brief(const std::string &r);

// The tree of a statement inside "void f(void) { ... }", after the
// diagnostics.
std::string body(const std::string &stmts)
{
    std::string r = brief(parse("void f(void) {\n" + stmts + "\n}\n"));
    // The result of the fixed wrapper up to the point where the body's own tree begins. It holds
    // three parentheses still open: those of DEFLST, FUNCT and CSTMT.
    const std::string prefix = "=0 DEFLST(DECL[() void](IDENT f,NOP),FUNCT f(NOP,CSTMT(";
    size_t pos = r.find(prefix);
    // A failed parse or a different wrapper lacks the prefix. The whole text is then returned, so
    // the failing comparison shows what came out.
    if (pos == std::string::npos)
        return r;
    // Cuts out the prefix and the three closing parentheses at the end, and keeps diagnostics in
    // front. What stays is "declarations,statements" of the block: "f();" gives "NOP,CALL(IDENT
    // f!,NOP)", where the first NOP says there were no declarations.
    return r.substr(0, pos) + r.substr(pos + prefix.size(), r.size() - pos - prefix.size() - 3);
}

// A source text with its expected rendering. It serves both as the parameter of ParseExpr and as
// the row type of the tables in the ParseDecl tests.
struct tree_case {
    const char *source;
    const char *tree;
};

// Shared by the expression cases and the statement cases below, which differ just in the name of
// their instantiation.
class ParseExpr : public ::testing::TestWithParam<tree_case> {
};

// Case values print as their source, so test names stay the same from one
// run to the next.
static void PrintTo(const tree_case &c, std::ostream *os)
{
    *os << '"' << c.source << '"';
}

TEST_P(ParseExpr, Tree)
{
    EXPECT_EQ(body(GetParam().source), GetParam().tree) << GetParam().source;
}

// The nesting in the expected trees is the point of these cases. "a - b - c" groups to the left
// and "x = y = z" to the right, and the long "<<" to "||" chain puts one operator of nearly each
// precedence level inside the next. An argument list is a chain of ARG nodes closed by NOP, and
// the two arms of "?:" sit under one CONDSEP.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ParseExpr,
    ::testing::Values(
        tree_case{"x = y = z;", "NOP,ASSIGN(IDENT x,ASSIGN(IDENT y,IDENT z))"},
        tree_case{"a - b - c;", "NOP,SUB(SUB(IDENT a,IDENT b),IDENT c)"},
        tree_case{"a + b * c % d;", "NOP,ADD(IDENT a,MOD(MUL(IDENT b,IDENT c),IDENT d))"},
        tree_case{"a << 1 < b == c & d ^ e | f && g || h;",
                  "NOP,LOR(LAND(BOR(BXOR(BAND(EQ(LT(SHL(IDENT a,CNST 1),IDENT b),IDENT c),"
                  "IDENT d),IDENT e),IDENT f),IDENT g),IDENT h)"},
        tree_case{"a >> b >= c != d <= e > f;",
                  "NOP,NE(GTE(SHR(IDENT a,IDENT b),IDENT c),GT(LTE(IDENT d,IDENT e),IDENT f))"},
        tree_case{"c ? x : y ? 1 : 2;",
                  "NOP,COND(IDENT c,CONDSEP(IDENT x,COND(IDENT y,CONDSEP(CNST 1,CNST 2))))"},
        tree_case{"a *= 1; a /= 1; a %= 1; a += 1; a -= 1;",
                  "NOP,STMTLST(STMTLST(STMTLST(STMTLST(MULA(IDENT a,CNST 1),DIVA(IDENT a,CNST 1)),"
                  "MODA(IDENT a,CNST 1)),ADDA(IDENT a,CNST 1)),SUBA(IDENT a,CNST 1))"},
        tree_case{"a <<= 1, a >>= 1, a &= 1, a |= 1, a ^= 1;",
                  "NOP,COMMA(COMMA(COMMA(COMMA(SHLA(IDENT a,CNST 1),SHRA(IDENT a,CNST 1)),"
                  "ANDA(IDENT a,CNST 1)),ORA(IDENT a,CNST 1)),XORA(IDENT a,CNST 1))"},
        tree_case{"f();", "NOP,CALL(IDENT f!,NOP)"},
        tree_case{"(*fp)();", "NOP,CALL(INDIR(IDENT fp),NOP)"},
        tree_case{"f(a, b, c);", "NOP,CALL(IDENT f!,ARG(IDENT a,ARG(IDENT b,ARG(IDENT c,NOP))))"},
        tree_case{"s.m->n[2]++;", "NOP,PSTINC(INDEX(MEMBER ->n(MEMBER .m(IDENT s)),CNST 2))"},
        tree_case{"--p; ++p; p--;",
                  "NOP,STMTLST(STMTLST(PREDEC(IDENT p),PREINC(IDENT p)),PSTDEC(IDENT p))"},
        tree_case{"x = -a + +b - ~c - !d + *p + &q;",
                  "NOP,ASSIGN(IDENT x,ADD(ADD(SUB(SUB(ADD(MINUS(IDENT a),PLUS(IDENT b)),"
                  "BNOT(IDENT c)),LNOT(IDENT d)),INDIR(IDENT p)),REF(IDENT q)))"},
        tree_case{"x = sizeof a + sizeof(char *);",
                  "NOP,ASSIGN(IDENT x,ADD(SIZEOFEXPR(IDENT a),SIZEOFTYPE[* char]))"},
        tree_case{"x = (unsigned char)(const int *)p;",
                  "NOP,ASSIGN(IDENT x,CAST[unsigned char](CAST[* const int](IDENT p)))"},
        tree_case{"x = (int (*)[4])p;", "NOP,ASSIGN(IDENT x,CAST[* [CNST 4] int](IDENT p))"},
        tree_case{"s = \"a\" \"b\" \"c\";", "NOP,ASSIGN(IDENT s,STRING \"abc\"/3)"},
        tree_case{"x = __builtin_ittype y;", "NOP,ASSIGN(IDENT x,ITTYPE(IDENT y))"}));

// An "else" joins the nearest "if": the outer one stays IF, the inner one becomes IFE. DO lists
// its condition before its body, and CASE, DEFAULT and LABEL hold the statement they precede.
// Assembly operands are folded while parsing: "1+(char)5" gives 6 and "-8>>1" gives -4, while
// "7/0" reports 1104 and keeps 7.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParseExpr,
    ::testing::Values(
        tree_case{"if (a) if (b) s1(); else s2();",
                  "NOP,IF(IDENT a,IFE(IDENT b,ELSE(CALL(IDENT s1!,NOP),CALL(IDENT s2!,NOP))))"},
        tree_case{"for (;;) ;", "NOP,FORPRE(NOP,FORCOND(NOP,FORPOST(NOP,NOP)))"},
        tree_case{"for (i = 0; i < 3; i++) continue;",
                  "NOP,FORPRE(ASSIGN(IDENT i,CNST 0),FORCOND(LT(IDENT i,CNST 3),"
                  "FORPOST(PSTINC(IDENT i),CONTINUE)))"},
        tree_case{"while (a) break; do a--; while (a);",
                  "NOP,STMTLST(WHILE(IDENT a,BREAK),DO(IDENT a,PSTDEC(IDENT a)))"},
        tree_case{"switch (c) { case 1: default: return; }",
                  "NOP,SWITCH(IDENT c,CSTMT(NOP,CASE(CNST 1,DEFAULT(RETURN(NOP)))))"},
        tree_case{"l: goto l; return x;",
                  "NOP,STMTLST(LABEL l(JMP(IDENT l)),RETURN(IDENT x))"},
        tree_case{"{ }", "NOP,CSTMT(NOP,NOP)"},
        tree_case{"{ int a = 1, b; a; }",
                  "NOP,CSTMT(DECLLST(DECL[int](IDENT a,CNST 1),DECL[int](IDENT b,NOP)),IDENT a)"},
        tree_case{"_asm _endasm", "NOP,NOP"},
        tree_case{"_asm movlw 5 movwf x, 0 _endasm", "NOP,ASM movlw 5 movwf x+0,0"},
        tree_case{"_asm lbl: movlw x+2 movlw 2+x _endasm", "#1253 NOP,ASM L:lbl movlw x+2 movlw 2"},
        tree_case{"_asm movlw (char)5 movlw 1+(char)5 movlw 7/0 movlw -8>>1 _endasm",
                  "#1104 NOP,ASM movlw 5 movlw 6 movlw 7 movlw -4"},
        tree_case{"__builtin_enum_label(\"lbl\", 300); x;", "NOP,ENUM_LABEL lbl300(IDENT x)"}));

// Diagnostics show as "#<number>", syntax errors as "SYNTAX@<line>".
std::string brief(const std::string &r)
{
    // Group 1 is the severity and group 2 the number. Just the number goes into the result, so
    // "t.c:1:Error [1220] ..." becomes "#1220" and a warning looks the same as an error.
    const char *const numbered = ".*:[0-9]+:(Error|Warning|Message|Fatal) \\[([0-9]+)\\] .*";
    // A syntax error carries no number, so its line is kept instead, as in "SYNTAX@2".
    const char *const syntax = ".*:([0-9]+):Error: syntax error";
    std::string out;
    std::istringstream in(r);
    std::vector<std::string> m;
    // Lines that match none of the patterns, such as the "=0 ..." line with the tree, pass through
    // unchanged. All are joined by single spaces, so one string shows the diagnostics in their
    // order and then the tree.
    for (std::string line; std::getline(in, line);) {
        if (textmatch::match(line, numbered, &m))
            line = "#" + m[2];
        else if (textmatch::match(line, syntax, &m))
            line = "SYNTAX@" + m[1];
        else if (line.find("yacc stack overflow") != std::string::npos)
            line = "OVERFLOW";
        if (!out.empty())
            out += ' ';
        out += line;
    }
    return out;
}

TEST(ParseErrors, FirstSyntaxErrorEndsTheParse)
{
    EXPECT_EQ(brief(parse("")), "SYNTAX@1 =1 -");
    EXPECT_EQ(brief(parse("int x;\nint y $ z;\nint ;\n")), "SYNTAX@2 =1 DECL[int](IDENT x,NOP)");
    EXPECT_EQ(brief(parse("int x;\n\nint y :: z;\n")), "SYNTAX@3 =1 DECL[int](IDENT x,NOP)");
    // Only structure, union and enumeration specifiers stand alone.
    EXPECT_EQ(brief(parse("int;")), "SYNTAX@1 =1 -");
    EXPECT_EQ(brief(parse("const;")), "SYNTAX@1 =1 -");
    // A ":" after a member's tag starts a base clause.
    EXPECT_EQ(brief(parse("struct T { struct S : 3; };")).substr(0, 9), "SYNTAX@1 ");
}

TEST(ParseErrors, StackLimit)
{
    // 5000 open parentheses must all wait on the parser's stack for their partners, which is more
    // than it takes; the 100 below fit. The second tree also shows that parentheses leave no node
    // of their own.
    std::string deep = "int x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";";
    EXPECT_EQ(brief(parse(deep)), "OVERFLOW =1 -");
    std::string fits = "int x = " + std::string(100, '(') + "1" + std::string(100, ')') + ";";
    EXPECT_EQ(brief(parse(fits)), "=0 DECL[int](IDENT x,CNST 1)");
}

TEST(ParseErrors, DeclarationDiagnostics)
{
    // These errors let the parse go on: the result is still 0. The initializer of T is reported
    // and dropped, and T remains a type name for the next declaration.
    EXPECT_EQ(brief(parse("typedef int T = 5; T y;")),
              "#1220 =0 DEFLST(DECL[int](NOP),DECL[int](IDENT y,NOP))");
    // Compares just the diagnostic and the result, and leaves the tree of the empty initializer
    // open.
    EXPECT_EQ(brief(parse("int a[] = { };")).substr(0, 8), "#1221 =0");
    // The unnamed parameter is reported, stays in the function's type and is missing from the
    // parameter declarations under FUNCT.
    EXPECT_EQ(brief(parse("int f(int, int b) { }")),
              "#1154 =0 DEFLST(DECL[(int,b:int) int](IDENT f,NOP),"
              "FUNCT f(DECL[int](IDENT b,NOP),CSTMT(NOP,NOP)))");
    // A body after something that is not a function is reported, and a NOP takes the place of the
    // FUNCT node.
    EXPECT_EQ(brief(parse("int x { }")), "#1100 =0 DEFLST(DECL[int](IDENT x,NOP),NOP)");
    // Parameter declarations between the list and the body end the parse with result 1 and without
    // a tree, so the valid "int g;" after them is not reached.
    EXPECT_EQ(brief(parse("int f(a) int a; { }\nint g;")), "#1302 =1 -");
}

// A valid C89 unit using every statement form, nested and function-pointer
// declarators, casts and compound initializers parses without a diagnostic.
TEST(ParseCorpus, ValidProgramsParse)
{
    // The adjacent literals form one text and so one unit: the typedefs, tags and objects at the
    // top are used by the functions further down. The block with "byte byte;" declares a variable
    // that hides the typedef of the same name.
    const char *const corpus[] = {
        "typedef unsigned char byte;\n"
        "typedef struct node { struct node *next; byte data[4]; int (*cb)(void *, int); } node_t;\n"
        "typedef void (*handler_t)(int);\n"
        "static const rom char msg[] = \"hi\";\n"
        "extern int (*table[3])(int, char **);\n"
        "char *(*(*fpa)[2])(void);\n"
        "struct pt { int x, y; } pts[2] = { { 1, 2 }, { 3, 4 } }, *pp = &pts[0];\n"
        "union u { long l; float f; struct { unsigned lo : 8, hi : 8; } b; };\n"
        "enum color { RED, GREEN = 4, BLUE };\n"
        "handler_t handlers[2] = { 0, (handler_t)0 };\n"
        "#pragma interrupt isr\n"
        "void isr(void) { }\n"
        "int sum(const node_t *n, ...);\n"
        "static int count(node_t *list, int (*pred)(const node_t *))\n"
        "{\n"
        "    register int n = 0;\n"
        "    node_t *p;\n"
        "    for (p = list; p != 0; p = p->next)\n"
        "        if (pred == 0 || (*pred)(p))\n"
        "            n++;\n"
        "        else\n"
        "            continue;\n"
        "    return n;\n"
        "}\n"
        "int main(void)\n"
        "{\n"
        "    byte b = (byte)~0u;\n"
        "    long l = (long)(short)-1L;\n"
        "    int i, j = sizeof(struct pt) + sizeof pts[0], k[2][3] = { { 1 }, { 2, 3 } };\n"
        "    enum color c = BLUE;\n"
        "    float f = 1.5e3f;\n"
        "    union u uu;\n"
        "    uu.b.lo = 1;\n"
        "    i = 0;\n"
        "    while (i < 10) { i += 2; if (i == 6) break; }\n"
        "    do { --i; } while (i > 0 && !(i & 1));\n"
        "    switch (c) {\n"
        "    case RED: j = 1; break;\n"
        "    case GREEN: case BLUE: j = j << 2 | j >> 1 ^ 3; break;\n"
        "    default: goto out;\n"
        "    }\n"
        "    k[1][2] = j ? i % 3 : -i / 2;\n"
        "    l *= b, f /= 2;\n"
        "    handlers[0](k[0][0]);\n"
        "    {\n"
        "        byte byte;\n"
        "        byte = 'a';\n"
        "    }\n"
        "    _asm\n"
        "        movlw 0x12\n"
        "        movwf b, 0\n"
        "    _endasm\n"
        "    ;\n"
        "out:\n"
        "    return count((node_t *)0, 0) + (int)f + (int)l + c + uu.b.hi + msg[0];\n"
        "}\n",
    };
    for (const char *text : corpus) {
        std::string r = parse(text);
        // Diagnostics are printed before the "=0" line, so finding it at the very start shows both
        // that the parse succeeded and that nothing was reported.
        EXPECT_EQ(r.substr(0, 3), "=0 ") << r;
    }
}

TEST(ParseErrors, BaseClauseNamingATypedefIsFatal)
{
    // T is a typedef name, so the clause gets past the grammar, unlike the "3" in the syntax error
    // case above. The Fatal diagnostic 100 then ends the child before it can print a "=" line.
    EXPECT_EQ(brief(parse("typedef int T; struct S : T { int a; } s;")), "#100 ABORT");
}

// Checks the order of the words in a type. "int (*p)[4]" is "* [CNST 4] int", a pointer to an
// array, while "int *p[4]" is "[CNST 4] * int", an array of pointers. Declarators that share a
// declaration each show its full specifiers, as v and w do. Nested unnamed types are numbered from
// the inside out: the inner structure is __tag_0, the union around it __tag_1.
TEST(ParseDecl, TypeWordLists)
{
    const tree_case cases[] = {
        {"int *p;", "=0 DECL[* int](IDENT p,NOP)"},
        {"int *p[4];", "=0 DECL[[CNST 4] * int](IDENT p,NOP)"},
        {"int (*p)[4];", "=0 DECL[* [CNST 4] int](IDENT p,NOP)"},
        {"const char *s;", "=0 DECL[* const char](IDENT s,NOP)"},
        {"char * const s;", "=0 DECL[const * char](IDENT s,NOP)"},
        {"int f(void);", "=0 DECL[() int](IDENT f,NOP)"},
        {"int g();", "=0 DECL[(()) int](IDENT g,NOP)"},
        {"extern unsigned long far rom t[2][3];",
         "=0 DECL[[CNST 2] [CNST 3] extern unsigned long far rom](IDENT t,NOP)"},
        {"static near volatile int v, *w = &v;",
         "=0 DECLLST(DECL[static near volatile int](IDENT v,NOP),"
         "DECL[* static near volatile int](IDENT w,REF(IDENT v)))"},
        {"void (*signal(int sig, void (*h)(int)))(int);",
         "=0 DECL[(sig:int,h:* (int) void) * (int) void](IDENT signal,NOP)"},
        {"int printf(const char *, ...);", "=0 DECL[(* const char,...) int](IDENT printf,NOP)"},
        {"auto register overlay int q;", "=0 DECL[auto register overlay int](IDENT q,NOP)"},
        {"const x;", "=0 DECL[const](IDENT x,NOP)"},
        {"struct S { int a; char *b : 3; int : 2; };",
         "=0 DECL[struct S{a:int;b:* char:CNST 3;?:int:CNST 2;}](NOP)"},
        {"const struct S s;", "=0 DECL[const struct S](IDENT s,NOP)"},
        {"union { int i; struct { char c; }; } u;",
         "=0 DECL[union __tag_1{i:int;?:struct __tag_0{c:char;};}](IDENT u,NOP)"},
        {"enum E { A, B = 2, C, } e;", "=0 DECL[enum E{A;B=CNST 2;C;}](IDENT e,NOP)"},
        {"enum E;", "=0 DECL[enum E](NOP)"},
        {"int a[] = { 1, { 2, 3 }, };",
         "=0 DECL[[] int](IDENT a,ILIST{}(ILIST(CNST 1,NOP),"
         "ILIST{}(ILIST(CNST 2,NOP),CNST 3)))"},
    };
    // The output is compared without brief, so an unexpected diagnostic of any kind fails the
    // case.
    for (const tree_case &c : cases)
        EXPECT_EQ(parse(c.source), c.tree) << c.source;
}

// A typedef's declaration shows as "DECL[int](NOP)", without its name. Whether the name was taken
// as a type shows in later uses: "T x;" gives "DECL[int](IDENT x,NOP)", whereas a hidden T appears
// as "IDENT T". Most cases therefore end with a declaration through T after the hiding scope has
// closed.
TEST(ParseDecl, TypedefScopes)
{
    const tree_case cases[] = {
        {"typedef int T; T x;", "=0 DEFLST(DECL[int](NOP),DECL[int](IDENT x,NOP))"},
        {"typedef x; x y;", "=0 DEFLST(DECL[int](NOP),DECL[int](IDENT y,NOP))"},
        // A qualifier after the typedef name goes in front of its words.
        {"typedef char *P; P const far p;",
         "=0 DEFLST(DECL[* char](NOP),DECL[far const * char](IDENT p,NOP))"},
        // The typedef keeps the tag without its members.
        {"typedef struct S { int a; } U; U u;",
         "=0 DEFLST(DECL[struct S{a:int;}](NOP),DECL[struct S](IDENT u,NOP))"},
        // An inner typedef hides an outer one until the closing brace.
        {"typedef int T; void f(void) { T i; { typedef char T; T c; } { T d; } }",
         "=0 DEFLST(DECL[int](NOP),DEFLST(DECL[() void](IDENT f,NOP),FUNCT f(NOP,"
         "CSTMT(DECL[int](IDENT i,NOP),STMTLST(CSTMT(DECLLST(DECL[char](NOP),"
         "DECL[char](IDENT c,NOP)),NOP),CSTMT(DECL[int](IDENT d,NOP),NOP))))))"},
        // An identifier declared in a block hides the typedef there only.
        {"typedef int T; void f(void) { { int T; T = 1; } { T x; } }",
         "=0 DEFLST(DECL[int](NOP),DEFLST(DECL[() void](IDENT f,NOP),FUNCT f(NOP,"
         "CSTMT(NOP,STMTLST(CSTMT(DECL[int](IDENT T,NOP),ASSIGN(IDENT T,CNST 1)),"
         "CSTMT(DECL[int](IDENT x,NOP),NOP))))))"},
        // A parameter hides a typedef only in its list and the body.
        {"typedef int T; void f(int T); T x;",
         "=0 DEFLST(DEFLST(DECL[int](NOP),DECL[(T:int) void](IDENT f,NOP)),DECL[int](IDENT x,NOP))"},
        {"typedef int T; void f(char T) { T = 1; } T x;",
         "=0 DEFLST(DEFLST(DECL[int](NOP),DEFLST(DECL[(T:char) void](IDENT f,NOP),"
         "FUNCT f(DECL[char](IDENT T,NOP),CSTMT(NOP,ASSIGN(IDENT T,CNST 1))))),"
         "DECL[int](IDENT x,NOP))"},
        // Labels and members may be spelled like typedefs.
        {"typedef int T; struct S { int T; } s; void f(void) { T: s.T = 0; }",
         "=0 DEFLST(DEFLST(DECL[int](NOP),DECL[struct S{T:int;}](IDENT s,NOP)),"
         "DEFLST(DECL[() void](IDENT f,NOP),FUNCT f(NOP,CSTMT(NOP,LABEL T(ASSIGN(MEMBER .T(IDENT s),CNST 0))))))"},
        // A member named like a typedef leaves the typedef visible after it.
        {"typedef int T; struct S { int T; }; T x;",
         "=0 DEFLST(DEFLST(DECL[int](NOP),DECL[struct S{T:int;}](NOP)),DECL[int](IDENT x,NOP))"},
        {"typedef int T; union U { T T; T *p; }; T x;",
         "=0 DEFLST(DEFLST(DECL[int](NOP),DECL[union U{T:int;p:* int;}](NOP)),DECL[int](IDENT x,NOP))"},
        // A prototype inside a member list still hides in its own list.
        {"typedef int T; struct S { int (*fp)(int T); T m; };",
         "=0 DEFLST(DECL[int](NOP),DECL[struct S{fp:* (T:int) int;m:int;}](NOP))"},
        // An enumerator hides a typedef of an enclosing scope in its block.
        {"typedef int T; int f(void) { enum { T = 3, U = T + 1 }; return T; } T x;",
         "=0 DEFLST(DEFLST(DECL[int](NOP),DEFLST(DECL[() int](IDENT f,NOP),FUNCT f(NOP,"
         "CSTMT(DECL[enum __tag_0{T=CNST 3;U=ADD(IDENT T,CNST 1);}](NOP),RETURN(IDENT T))))),"
         "DECL[int](IDENT x,NOP))"},
    };
    for (const tree_case &c : cases)
        EXPECT_EQ(parse(c.source), c.tree) << c.source;
    // An enumerator of the typedef's own scope redeclares it.
    EXPECT_EQ(brief(parse("typedef int T; enum { T = 3 };")),
              "#1505 =0 DEFLST(DECL[int](NOP),DECL[enum __tag_0{T=CNST 3;}](NOP))");
}

// A definition yields two nodes: a DECL with the function's type, as a prototype would give, and a
// FUNCT with the parameters as declarations and the body. "g() { }" has no return type word at
// all, and the "..." of h appears in the type but not among the parameter declarations.
TEST(ParseDecl, FunctionDefinitions)
{
    EXPECT_EQ(parse("int f(void) { }"),
              "=0 DEFLST(DECL[() int](IDENT f,NOP),FUNCT f(NOP,CSTMT(NOP,NOP)))");
    EXPECT_EQ(parse("g() { }"), "=0 DEFLST(DECL[(())](IDENT g,NOP),FUNCT g(NOP,CSTMT(NOP,NOP)))");
    EXPECT_EQ(parse("static char *h(int a, char **b, ...) { return *b; }"),
              "=0 DEFLST(DECL[(a:int,b:* * char,...) * static char](IDENT h,NOP),"
              "FUNCT h(DECLLST(DECL[int](IDENT a,NOP),DECL[* * char](IDENT b,NOP)),"
              "CSTMT(NOP,RETURN(INDIR(IDENT b)))))");
}

TEST(ParseDump, PreOrderWithPositions)
{
    EXPECT_EQ(parse("int x;\nint f(void)\n{\n  return x;\n}\n", out::dump),
              "       t.c:   1: H_DEFLST\n"
              "       t.c:   1:     H_DECL\n"
              "       t.c:   1:         H_IDENT\n"
              "       t.c:   1:         H_NOP\n"
              "       t.c:   2:     H_DEFLST\n"
              "       t.c:   2:         H_DECL\n"
              "       t.c:   2:             H_IDENT\n"
              "       t.c:   5:             H_NOP\n"
              "       t.c:   2:         H_FUNCT\n"
              "       t.c:   5:             H_NOP\n"
              "       t.c:   3:             H_CSTMT\n"
              "       t.c:   3:                 H_NOP\n"
              "       t.c:   4:                 H_RETURN\n"
              "       t.c:   4:                     H_IDENT\n");
}

TEST(ParseDump, PragmaTakesItsRecordsPosition)
{
    std::string dump = parse("int x;\n\n#pragma interrupt isr\nvoid isr(void) { }\n", out::dump);
    const std::string head = "       t.c:   1: H_DEFLST\n"
                             "       t.c:   1:     H_DEFLST\n"
                             "       t.c:   1:         H_DECL\n"
                             "       t.c:   1:             H_IDENT\n"
                             "       t.c:   1:             H_NOP\n"
                             "       t.c:   3:         H_PRAGMA\n"
                             "       t.c:   4:     H_DEFLST\n";
    // Just the lines up to the function's DEFLST matter here; the rest of the dump is not
    // compared.
    EXPECT_EQ(dump.substr(0, head.size()), head);
}

TEST(ParseTree, Primitives)
{
    // Calls the tree builders directly in the test process, without a child or a parse.
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
    typehl_t *list = new_typehl(u);
    typenodehl_t *s = new_typenodehl(u, HT_STRUCT);
    typehl_t *members = typehl_single(u, new_typenodehl(u, HT_MEMBER));
    s->data[2].p = members;
    typehl_append(list, new_typenodehl(u, HT_POINTER));
    typehl_append(list, s);
    // Inserting puts the word in front, so the list now reads: const, pointer, structure.
    typehl_insert(list, new_typenodehl(u, HT_CONST));
    typehl_t *copy = typehl_copy(u, list);
    // The copy has word nodes of its own but points at the same member list, so a change to the
    // members would be seen through both lists.
    EXPECT_NE(copy->head->next->next, s);
    EXPECT_EQ(copy->head->next->next->data[2].p, members);
    EXPECT_EQ(copy->tail, copy->head->next->next);
    EXPECT_EQ(copy->tail->prev->prev, copy->head);
    // Appending null returns null and leaves the list as it was; copying null gives null.
    EXPECT_EQ(typehl_append(copy, nullptr), nullptr);
    EXPECT_EQ(typehl_copy(u, nullptr), nullptr);

    // Appending to a list of two arguments keeps its head.
    pcodehl_t *args =
        argument_expression(u, nullptr, identifier(u, hl_strdup("a"), 1, "t.c"), 1, "t.c");
    args = argument_expression(u, args, identifier(u, hl_strdup("b"), 1, "t.c"), 1, "t.c");
    // Remembers the first ARG node. Adding "c" must go to the end of the chain and hand back this
    // same node, or the earlier arguments would be lost to the caller.
    pcodehl_t *head = args;
    args = argument_expression(u, args, identifier(u, hl_strdup("c"), 1, "t.c"), 1, "t.c");
    EXPECT_EQ(args, head);
    EXPECT_EQ(render(args), "ARG(IDENT a,ARG(IDENT b,ARG(IDENT c,NOP)))");

    testing::internal::CaptureStdout();
    // 999 is an opcode without a name, which the dump prints as "--ERRROR--", spelled as in the
    // expected text. The child has another file and line than its parent, to show that each node
    // prints its own position.
    pcodehl_t *odd =
        new_pcodehl(u, 999, new_pcodehl(u, H_NOP, nullptr, nullptr, 2, "b.c"), nullptr, 1, "a.c");
    hl_print_ast(odd);
    hl_print_type(list);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "       a.c:   1: --ERRROR--\n       b.c:   2:     H_NOP\nconst * ??? \n");
    hl_free_ast(odd);
    hl_free_ast(args);
    typehl_free(copy);
    typehl_free(list);
    // The member list is shared by both type lists and not freed with either, so it is released
    // here, once.
    typehl_free(members);
}

// Two units parsed one after the other while both are open, each with its
// record: a typedef of the first is no typedef name in the second, and the
// second's tree and lines are its own.
TEST(ParseUnits, TwoOpenUnitsKeepTheirScopesApart)
{
    // "T * x;" reads both ways: with T a typedef it declares a pointer x, without it the statement
    // is a multiplication. A typedef table shared between units would turn the second tree into a
    // declaration.
    const std::string first = "typedef int T;\nvoid f(void) { T * x; }\n";
    const std::string second = "\n\nvoid f(void) { T * x; }\n";
    // Holds a unit with its input open for the life of the object, so that two can exist at the
    // same time. The scoped_unit used elsewhere is replaced by opening and closing the unit's
    // rooms here.
    struct open_unit {
        unit_t u;
        FILE *in = nullptr;
        // fmemopen reads the caller's buffer in place, so the string must outlive this object; the
        // test declares both texts before the units.
        open_unit(const std::string &text, const char *file)
        {
            unit_open_rooms(u);
            u.device = scantest::rusk_device();
            u.diag.line = 1;
            u.diag.file = file;
            yyinitparse(u);
            in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
            yyrestart(u, in);
        }
        ~open_unit()
        {
            // Takes things down in reverse: the tree first, then the parser, then the stream it
            // read from, and the unit's rooms last.
            hl_free_ast(u.tree);
            yyuninitparse(u);
            std::fclose(in);
            unit_close_rooms(u);
        }
    };
    // Both units are set up before either is parsed, so state that one leaves in a common place
    // would reach the other.
    open_unit a(first, "a.c"), b(second, "b.c");
    ASSERT_EQ(yyparse(a.u), 0);
    ASSERT_EQ(yyparse(b.u), 0);
    EXPECT_EQ(render(a.u.tree),
              "DEFLST(DECL[int](NOP),DEFLST(DECL[() void](IDENT f,NOP),"
              "FUNCT f(NOP,CSTMT(DECL[* int](IDENT x,NOP),NOP))))");
    EXPECT_EQ(render(b.u.tree),
              "DEFLST(DECL[() void](IDENT f,NOP),FUNCT f(NOP,CSTMT(NOP,MUL(IDENT T,IDENT x))))");
    EXPECT_EQ(b.u.tree->child2->line, 3);
    EXPECT_EQ(std::string(b.u.tree->child2->file), "b.c");
}

// A syntax error ends the parse with tokens and symbols on the engine's
// stack: what they held of the heap is freed with them (the leak checker
// of the sanitized build sees what is not).
TEST(ParseUnits, ASyntaxErrorFreesWhatTheStackHeld)
{
    const char *const texts[] = {
        "\"\"\002",                         // a string literal, then no token
        "char *s = \"a\" \"b\" 3;",        // a list of literals, then a constant
        "void f(void) { int x; $",            // an open block
        "void f(void) { _asm\nl: $",         // a label of inline assembly
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        // Runs in the test process instead of a child, so that memory left over is visible to the
        // leak checker here.
        unit_test::scoped_unit scoped;
        unit_t &u = scoped.u;
        u.device = scantest::rusk_device();
        u.diag.line = 1;
        u.diag.file = "t.c";
        yyinitparse(u);
        FILE *in = fmemopen(const_cast<char *>(text), std::strlen(text), "r");
        ASSERT_NE(in, nullptr);
        yyrestart(u, in);
        testing::internal::CaptureStdout();
        int result = 0;
        // A Fatal diagnostic leaves yyparse as an exception. Catching it lets the clean-up below
        // run in that case too, and -1 meets the same "not 0" check as an ordinary failed parse.
        try {
            result = yyparse(u);
        } catch (const compile_abort &) {
            result = -1;
        }
        // The diagnostics are captured just to keep them out of the test's own output; the checks
        // look at the result and the error count.
        testing::internal::GetCapturedStdout();
        EXPECT_NE(result, 0);
        EXPECT_NE(get_error_count(u.diag), 0u);
        // Must come after the failed parse in both cases, returned or thrown, since it ends what
        // yyinitparse began.
        yyuninitparse(u);
        std::fclose(in);
    }
}

} // namespace
