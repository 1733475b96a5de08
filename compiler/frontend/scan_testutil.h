// Runs the scanner over a text in a child process, with a unit of its own,
// and returns the token stream as one line of text: tokens separated by
// blanks, each diagnostic shown as "#<number>" where it was posted (the
// child's standard output is what the test reads).
#ifndef COMPILER_SCAN_TESTUTIL_H
#define COMPILER_SCAN_TESTUTIL_H

#include "child_testutil.h"
#include "unit.h"
#include "diag.h"
#include "kdproc.h"
#include "pragma.h"
#include "pragma_config.h"
#include "scan.h"
#include "unit_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include "TextMatch_testutil.h"
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace scantest {

// The scanner runs in a child with its own unit, and the test compares the text this produces.
// run() sets up the unit, applies the caller's setup, opens the input and calls yylex until it
// returns 0, printing each token on its own line through token_text(). Diagnostics arrive on the
// same standard output, so they fall between the tokens. normalise() then joins the lines into
// one, unless raw output is wanted.
struct options {
    int memory_model = 3;
    int generic = 0;
    bool tail = false; // append line, file and dependent files after the tokens
    bool raw = false;  // return standard output as it stands
    const char *path = nullptr; // scan this file instead of the input text
    std::function<void(unit_t &)> setup; // runs in the child before scanning
};

inline int rusk_device()
{
    for (int id = 1; id <= KD_NUM_DEVICES; id++) {
        if (getInstSet(id) == KD_FAMILY_RUSK && supports_extended_mode(id))
            return id;
    }
    // With no matching device, the first id is used.
    return 1;
}

// Blanks, control bytes, bytes from 0x7F up and the backslash are escaped, so a literal can't be
// mistaken for several tokens: "a b" becomes a\20b.
inline std::string bytes(const char *s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++) {
        // As a signed char, a byte such as 0x80 would be negative and print as FFFFFF80.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x21 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%02X", c);
            out += buf;
        }
    }
    return out;
}

inline std::string str(const char *s)
{
    return s == nullptr ? "null" : s;
}

// Any nonzero word counts as set: 1, 0, 5 gives "101".
inline std::string flags(const intptr_t *w, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += w[i] ? '1' : '0';
    return out;
}

inline std::string pragma_text(const pragma_t &p)
{
    std::ostringstream o;
    o << "P<";
    switch (p.kind) {
    case PRAGMA_SECTION:
        o << "sect " << p.section.type << " " << str(p.section.name) << " ov" << p.section.overlay
          << " acc" << p.section.access;
        if (p.section.has_address)
            o << " @" << p.section.address;
        break;
    case PRAGMA_INTERRUPT:
        o << (p.interrupt.high ? "int " : "intlow ") << str(p.interrupt.function);
        if (p.interrupt.tmpdata)
            o << " tmp=" << p.interrupt.tmpdata;
        o << " ns=" << flags(p.interrupt.nosave, NOSAVE_COUNT)
          << " sv=" << flags(p.interrupt.save, SAVE_COUNT);
        if (p.interrupt.has_section_save)
            o << " secsave";
        for (save_entry_t *e = p.interrupt.save_list; e; e = e->next)
            o << " " << (e->kind ? "S:" : "N:") << e->name;
        break;
    case PRAGMA_CONFIG:
        o << "config";
        for (config_choice_t *c = p.config.settings; c; c = c->next)
            o << " " << c->setting->name << "=" << c->value->name;
        break;
    case PRAGMA_TMPDATA:
        o << "tmpdata " << str(p.tmpdata.name);
        break;
    default:
        o << "kind" << p.kind;
    }
    o << ">@" << p.line << ":" << str(p.file);
    return o.str();
}

inline std::string token_text(const hl_value_t &v, int t)
{
    std::ostringstream o;
    switch (t) {
    case INTEGER_CONSTANT:
        // The cast keeps the low 32 bits, so a value word of -1 prints as 4294967295.
        o << "I" << v.w[0].i << ":" << static_cast<uint32_t>(v.w[1].i);
        break;
    case FLOATING_CONSTANT: {
        // Narrowing to 32 bits before the copy picks the float's pattern whatever the byte order
        // of the wider word.
        uint32_t bits = static_cast<uint32_t>(v.w[1].i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        o << "F" << v.w[0].i << ":" << f;
        break;
    }
    case IDENTIFIER:
        o << "id(" << v.w[0].s << ")";
        break;
    case STRING_LITERAL:
        // The length comes from word 1, not from the terminator, so a zero byte inside the literal
        // still shows, as in s(a\00b)/3.
        o << "s(" << bytes(v.w[0].s, static_cast<size_t>(v.w[1].i)) << ")/" << v.w[1].i;
        break;
    case TYPEDEF_NAME:
        o << "T(" << v.w[0].s << "," << static_cast<const char *>(v.w[1].p) << ")";
        break;
    case ASM_MNEMONIC:
        o << "M(" << v.w[0].s << "," << v.w[1].i << "," << v.w[2].s << ")";
        break;
    case ASM_LABEL:
        o << "L(" << v.w[0].s << ")";
        break;
    case ASM_BEGIN:
        o << "ASM";
        break;
    case ASM_END:
        o << "ENDASM";
        break;
    case TOK_NEWLINE:
        o << "NL";
        break;
    case PRAGMA:
        o << pragma_text(*reinterpret_cast<const pragma_t *>(&v));
        break;
    default:
        // A character token must carry its own code in word 0; otherwise 59 prints as ?59 instead
        // of ';'. From 256 up, word 0 must be null or a terminated string, because it is printed
        // as text after the code.
        if (t < 256 && v.w[0].i == t)
            o << "'" << static_cast<char>(t) << "'";
        else if (t < 256)
            o << "?" << t;
        else if (v.w[0].s != nullptr)
            o << t << "(" << v.w[0].s << ")";
        else
            o << t;
    }
    return o.str();
}

// Diagnostic lines of standard output become "#<number>".
inline std::string normalise(const std::string &out)
{
    // The whole line must have the form file:line:severity [number] text, so "t.c:3:Error [12]
    // text" becomes "#12". Other lines pass unchanged.
    const char *const diag = R"(^.*:-?\d+:(?:Fatal|Error|Warning|Message) \[(\d+)\] .*$)";
    std::istringstream in(out);
    std::string line, result;
    while (std::getline(in, line)) {
        std::vector<std::string> m;
        std::string item = textmatch::match(line, diag, &m) ? "#" + m[1] : line;
        // The test is on the result so far, so leading empty lines leave no trace, while a later
        // one adds an extra blank.
        if (!result.empty())
            result += ' ';
        result += item;
    }
    return result;
}

inline std::string run(const std::string &input, const options &opt = options())
{
    ChildResult child = run_compiler_child([&] {
        unit_test::scoped_unit scoped;
        unit_t &u = scoped.u;
        u.device = rusk_device();
        u.opt.memory_model = opt.memory_model;
        u.opt.generic_processor_flag = opt.generic;
        u.diag.line = 1;
        u.diag.file = "t.c";
        // The elements are char pointers; the tail loop below copies them out at that same size.
        u.dependent_files = list_create(sizeof(char *));
        // Setup comes after the defaults, so it can override them, and before yyinitlex, so its
        // changes are in place when the scanner starts.
        if (opt.setup)
            opt.setup(u);
        yyinitlex(u);
        FILE *f = fmemopen(const_cast<char *>(input.data()), input.size(), "r");
        // fmemopen may refuse a size of zero, so an empty text is read from /dev/null. A given
        // path wins over the input text.
        if (input.empty() || opt.path != nullptr)
            f = std::fopen(opt.path != nullptr ? opt.path : "/dev/null", "r");
        yyrestart(u, f);
        hl_value_t v;
        for (int t; (t = yylex(&v, u)) != 0;)
            std::printf("%s\n", token_text(v, t).c_str());
        // For example, "| line=3 file=t.c deps=[a.h][b.h]".
        if (opt.tail) {
            std::printf("| line=%ld file=%s deps=", u.diag.line, u.diag.file.c_str());
            for (void *i = list_first(u.dependent_files); i; i = list_next(i)) {
                char *p;
                std::memcpy(&p, i, sizeof p);
                std::printf("[%s]", p);
            }
            std::printf("\n");
        }
        // These requests are printed after the tokens whether or not tail is set.
        for (const varlocate_request_t &r : opt_varlocate_requests(u)) {
            if (r.by_bank)
                std::printf("VB(%s,%d)\n", r.symbol.c_str(), r.bank);
            else
                std::printf("VS(%s,%s)\n", r.symbol.c_str(), r.section.c_str());
        }
        yyuninitlex(u);
        return 0;
    });
    // A Fatal diagnostic ends the run; nothing follows its marker.
    if (child.status == KVCC_CHILD_ABORTED) {
        // The marker is added before normalise(), so it becomes the last item of the line.
        // Clearing the status keeps child_exit_note() from seeing an abort already shown here.
        child.out += "ABORT\n";
        child.status = 0;
    }
    std::string out = opt.raw ? child.out : normalise(child.out);
    return out + child_exit_note(child);
}

} // namespace scantest

#endif
