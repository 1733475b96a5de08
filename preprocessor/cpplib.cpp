// kvcpp: the macro table and expansion, the directives with the include
// search, and the evaluator of conditional expressions.
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cpp.h"
#include "platform.h"

// ============================================================ macro table

static macro_t *s_macro_list = nullptr;

// A macro's expansion is no longer pushed while this many expansions of it
// are still being read: a bound on self-feeding definitions.
static const int MAX_ACTIVE_EXPANSIONS = 1000;

static char *s_strdup(const char *s)
{
    char *p = static_cast<char *>(std::malloc(std::strlen(s) + 1));
    if (p == nullptr)
        post_error(cpp_diag, 101);
    std::strcpy(p, s);
    return p;
}

static void *s_calloc(size_t n, size_t size)
{
    // An element count of zero is raised to one, because calloc may return null for an empty block
    // and that would look like running out of memory. cpp_define relies on this for macros with no
    // parameters or no replacements.
    void *p = std::calloc(n == 0 ? 1 : n, size);
    if (p == nullptr)
        post_error(cpp_diag, 101);
    return p;
}

// The line of the directive being handled, or -1; its diagnostics are
// reported there, however far its operands reach.
static long s_directive_line = -1;

// Saving the old line lets scopes nest: cpp_else opens one and then calls s_end_of_directive,
// which opens another, and the outer line is back in force when the inner scope ends. An early
// return restores it too.
struct s_directive_scope {
    long saved;
    s_directive_scope() : saved(s_directive_line) { s_directive_line = cpp_current_line(); }
    ~s_directive_scope() { s_directive_line = saved; }
};

// Posts a diagnostic at the directive's line, else at the line of the token
// just scanned.
#define s_post(...) \
    post_error_at(cpp_diag, s_directive_line >= 0 ? s_directive_line : cpp_current_line(), nullptr, __VA_ARGS__)

macro_t *macro_find(const char *name)
{
    for (macro_t *m = s_macro_list; m != nullptr; m = m->next)
        if (std::strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

macro_t *macro_new(const char *name)
{
    // Callers look the name up first; two entries of one name would leave macro_delete removing
    // the newer and uncovering the older.
    KV_ASSERT(macro_find(name) == nullptr);
    macro_t *m = static_cast<macro_t *>(s_calloc(1, sizeof(macro_t)));
    m->name = s_strdup(name);
    // New macros go in at the head. The block comes zeroed from s_calloc, so prev stays null, and
    // macro_delete takes a null prev to mean the head of the list.
    m->next = s_macro_list;
    if (s_macro_list != nullptr)
        s_macro_list->prev = m;
    s_macro_list = m;
    return m;
}

// The macro owns its name, parameter names, body and replacement array, each a separate heap
// block. The caller must unlink the macro first, since nothing here touches the list.
static void s_macro_free(macro_t *m)
{
    std::free(m->name);
    for (int i = 0; i < m->num_params; i++)
        std::free(m->params[i]);
    std::free(m->params);
    std::free(m->body);
    std::free(m->replacements);
    std::free(m);
}

// A name that is not defined is left alone without a diagnostic, so "#undef" of an unknown macro
// is silent.
void macro_delete(const char *name)
{
    macro_t *m = macro_find(name);
    if (m == nullptr)
        return;
    if (m->prev != nullptr)
        m->prev->next = m->next;
    else
        s_macro_list = m->next;
    if (m->next != nullptr)
        m->next->prev = m->prev;
    s_macro_free(m);
}

// A null body equals only another null body: a macro defined with no body differs from one whose
// body is an empty string.
static bool s_bodies_equal(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Adds an object-like macro whose body needs no parameter handling, and copies both strings. If
// the name is taken, the existing macro is kept and returned; a diagnostic is posted only when its
// kind, shape or body differs.
macro_t *macro_new_simple(const char *name, const char *body, int kind)
{
    macro_t *m = macro_find(name);
    if (m != nullptr) {
        if (!(m->kind == kind && !m->funclike && !m->variadic && s_bodies_equal(m->body, body)))
            s_post(1034, name);
        return m;
    }
    m = macro_new(name);
    m->body = body != nullptr ? s_strdup(body) : nullptr;
    m->kind = kind;
    return m;
}

// Splits at the first "=", so "A=b=c" defines A as "b=c". Both "A" and "A=" give the body "1",
// while "=5" has no name and is reported.
void s_command_line_macro(const char *arg)
{
    const char *eq = std::strchr(arg, '=');
    std::string name = eq != nullptr ? std::string(arg, static_cast<size_t>(eq - arg)) : arg;
    const char *body = eq != nullptr && eq[1] != '\0' ? eq + 1 : "1";
    if (name.empty()) {
        s_post(1035, arg);
        return;
    }
    // A second definition of a name keeps the first, as "#define" does.
    macro_new_simple(name.c_str(), body, MACRO_ORDINARY);
}

// ----------------------------------------------------------------- #define

static void s_discard_line()
{
    int c;
    do
        c = cpp_input();
    while (c != '\n' && c != -1);
}

// With a repeated parameter name the first position wins. The result is the index later stored in
// replacement_t and used to pick the argument in cpp_expand_macro.
static int s_param_index(const std::vector<std::string> &params, const char *name)
{
    for (size_t i = 0; i < params.size(); i++)
        if (params[i] == name)
            return static_cast<int>(i);
    return -1;
}

static bool s_is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the name, an optional parameter list and the body, then enters the macro or compares it
// with the one already there. Parameters are taken out of the body text and kept as offsets into
// it. Each way out, errors included, ends with cpp_lineno_here, and a new exit has to do the same.
void cpp_define()
{
    s_directive_scope scope;
    int t = cpp_lex();
    if (t != TOK_IDENT) {
        s_post(1035, t == 0 ? "" : yytext);
        cpp_lineno_here();
        return;
    }
    // Copied at once, because the next cpp_lex overwrites yytext.
    std::string name = yytext;
    bool funclike = false, variadic = false, has_body = false;
    std::vector<std::string> params;
    // The raw character right after the name decides the form: "#define F(x)" is function-like,
    // while "#define F (x)" is object-like with the body "(x)". Lexing a token here could lose
    // that difference.
    int c = cpp_input();
    if (c == '(') {
        funclike = has_body = true;
        for (;;) {
            t = cpp_lex();
            if (t == TOK_IDENT || t == TOK_ELLIPSIS) {
                if (params.size() >= static_cast<size_t>(MAX_PARAMS - 1)) {
                    s_post(1000, ("too many parameters in macro '" + name + "'").c_str());
                    s_discard_line();
                    cpp_lineno_here();
                    return;
                }
            }
            if (t == TOK_IDENT) {
                // A repeated parameter is reported but still added, so the parameter count and the
                // later indexes stay as written.
                for (const std::string &p : params)
                    if (p == yytext)
                        s_post(1037, yytext, name.c_str());
                params.push_back(yytext);
            } else if (t == TOK_ELLIPSIS) {
                // The variable arguments become a last parameter with this name, so the body finds
                // them through s_param_index like the others, and num_params counts them.
                params.push_back("__VA_ARGS__");
                variadic = true;
                t = cpp_lex();
                if (t != ')') {
                    s_post(1036);
                    t = cpp_lex();
                    if (t != ')') {
                        s_post(1038);
                        // The rest of the line is thrown away only if the newline has not been
                        // lexed yet; otherwise the next source line would go with it.
                        if (t != '\n' && t != 0)
                            s_discard_line();
                        cpp_lineno_here();
                        return;
                    }
                }
                break;
            } else {
                break; // ends the list as ")" would
            }
            t = cpp_lex();
            if (t == ')')
                break;
            if (t == ',')
                continue;
            s_post(1038);
            if (t != '\n' && t != 0)
                s_discard_line();
            cpp_lineno_here();
            return;
        }
    } else if (c == ' ' || c == '\t') {
        has_body = true;
    } else if (c == '\n' || c == -1) {
        has_body = false;
    } else {
        char ch = static_cast<char>(c);
        s_post(1039, ch);
        s_discard_line();
        cpp_lineno_here();
        return;
    }

    std::string body;
    // One entry per use of a parameter, in body order, so the offsets never decrease. Two entries
    // may share an offset, as in "a##b", where no body text stands between them.
    std::vector<replacement_t> positions;
    bool too_many = false;
    // Notes that an argument belongs at the current end of the body. Past the limit it sets a flag
    // instead of stopping, so that the body is still read to its end before the definition is
    // refused.
    auto record = [&](int index, bool stringize) {
        if (positions.size() >= static_cast<size_t>(MAX_REPLACEMENTS - 1)) {
            too_many = true;
            return;
        }
        positions.push_back({static_cast<uint32_t>(body.size()), static_cast<uint32_t>(index),
                             stringize});
    };
    if (has_body) {
        cpp_startmacrobody();
        t = cpp_lex();
        while (t == ' ')
            t = cpp_lex();
        // Set by "##" and cleared by whatever token follows. While it is set, a parameter is
        // recorded without a separator, so its argument joins the text before it: "x##b" gives the
        // body "x" with b at offset 1.
        bool paste = false;
        while (t != '\n' && t != 0) {
            if (t == '#') {
                if (!funclike) {
                    s_post(1040, name.c_str());
                    body += '#';
                } else {
                    // Blanks may stand between "#" and the parameter.
                    int t2 = cpp_lex();
                    while (t2 == ' ')
                        t2 = cpp_lex();
                    if (t2 != TOK_IDENT) {
                        s_post(1041);
                        if (t2 == '\n' || t2 == 0) {
                            t = t2;
                            break;
                        }
                    } else {
                        int index = s_param_index(params, yytext);
                        if (index >= 0) {
                            // The quotes are stored in the body and the position lies between
                            // them. A body of just "#x" becomes two quote characters with a
                            // stringized replacement at offset 1.
                            body += '"';
                            record(index, true);
                            body += '"';
                        }
                    }
                }
                paste = false;
            } else if (t == TOK_PASTE) {
                if (funclike)
                    paste = true;
            } else if (t == TOK_IDENT) {
                int index = funclike ? s_param_index(params, yytext) : -1;
                if (index >= 0) {
                    // The separator marks the border between earlier text and the argument. For
                    // "a+b", a is recorded at offset 0, "+" and the separator follow, and b is
                    // recorded at offset 2; with arguments 1 and 2 the expansion reads 1, "+",
                    // separator, 2, blank.
                    if (!body.empty() && !paste)
                        body += static_cast<char>(CPP_SEPARATOR);
                    record(index, false);
                } else if (name == yytext) {
                    // The macro's own name in its body is marked when it is stored, unless a
                    // parameter has the same name, in which case the parameter wins.
                    body += static_cast<char>(CPP_NOEXPAND);
                    body += yytext;
                } else {
                    body += yytext;
                }
                paste = false;
            } else if (t == ' ') {
                // Runs of blanks shrink to one. A blank before a recorded position does not count
                // as a repeat, because the argument will stand between the two blanks.
                bool ends_blank = !body.empty() && body.back() == ' ';
                bool position_at_end =
                    !positions.empty() && positions.back().offset == body.size();
                if (!ends_blank || position_at_end)
                    body += ' ';
                paste = false;
            } else {
                if (t == TOK_STRING || t == TOK_OP)
                    body += yytext;
                else
                    body += static_cast<char>(t);
                paste = false;
            }
            t = cpp_lex();
        }
        // Trailing white space is trimmed, but not below the last recorded offset; cutting further
        // would leave that position pointing past the end of the body. A single blank is then
        // added to separate the body from what follows the call.
        size_t keep = positions.empty() ? 0 : positions.back().offset;
        while (body.size() > keep && s_is_blank(body.back()))
            body.pop_back();
        body += ' ';
    }
    if (too_many) {
        s_post(1000, ("too many parameter references in macro '" + name + "'").c_str());
        cpp_lineno_here();
        return;
    }

    // The first definition stays in force. A later one is only compared with it, and a
    // disagreement is reported without replacing anything.
    macro_t *old = macro_find(name.c_str());
    if (old == nullptr) {
        macro_t *m = macro_new(name.c_str());
        m->funclike = funclike;
        m->variadic = variadic;
        m->num_params = static_cast<int>(params.size());
        m->params = static_cast<char **>(s_calloc(params.size(), sizeof(char *)));
        for (size_t i = 0; i < params.size(); i++)
            m->params[i] = s_strdup(params[i].c_str());
        m->body = has_body ? s_strdup(body.c_str()) : nullptr;
        m->num_replacements = static_cast<int>(positions.size());
        m->replacements =
            static_cast<replacement_t *>(s_calloc(positions.size(), sizeof(replacement_t)));
        for (size_t i = 0; i < positions.size(); i++)
            m->replacements[i] = positions[i];
        m->kind = MACRO_ORDINARY;
    } else {
        bool agree = old->num_params == static_cast<int>(params.size()) &&
                     static_cast<bool>(old->variadic) == variadic &&
                     old->num_replacements == static_cast<int>(positions.size()) &&
                     s_bodies_equal(old->body, has_body ? body.c_str() : nullptr);
        if (!agree)
            s_post(1034, name.c_str());
    }
    cpp_lineno_here();
}

// The macro is removed before the rest of the line is checked, so extra tokens are reported but do
// not keep the definition alive.
void cpp_undef()
{
    s_directive_scope scope;
    int t = cpp_lex();
    if (t != TOK_IDENT) {
        s_post(1030, "#undef");
    } else {
        macro_delete(yytext);
        t = cpp_lex();
        if (t != '\n' && t != 0)
            s_post(1020, "#undef");
    }
    cpp_lineno_here();
}

// -------------------------------------------------------------- expansion

// The spelling of an argument as a string literal's contents: each run of
// white space (line breaks too) becomes one blank, none at either end; a
// backslash or double quote is escaped only inside a string literal or
// character constant of the argument; the markers are no part of it.
static std::string s_stringize(const char *arg)
{
    std::string out;
    char quote = 0;     // the literal being copied
    bool blank = false; // white space met since the last character
    for (const char *p = arg; *p != '\0'; p++) {
        unsigned char u = static_cast<unsigned char>(*p);
        // Markers are dropped before the literal handling, so they vanish inside literals as well
        // as between tokens.
        if (u == CPP_NOEXPAND || u == CPP_SEPARATOR)
            continue;
        char c = *p;
        if (quote == 0) {
            if (std::isspace(u)) {
                blank = true;
                continue;
            }
            // The blank is written only when another character follows, which is what drops white
            // space at the end; the test for empty output drops it at the start.
            if (blank && !out.empty())
                out += ' ';
            blank = false;
            if (c == '"' || c == '\'')
                quote = c;
            if (c == '"')
                out += '\\';
            out += c;
            continue;
        }
        // Inside a literal white space is copied unchanged. The argument "a\n", quotes included,
        // comes out as \"a\\n\", so that reading the result as a string gives back the original
        // spelling.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
        // The character after a backslash is copied in the same step, so an escaped quote does not
        // end the literal.
        if (c == '\\' && p[1] != '\0') {
            c = *++p;
            if (c == '\\' || c == '"')
                out += '\\';
            out += c;
        } else if (c == quote) {
            quote = 0;
        }
    }
    return out;
}

// Builds the replacement text and pushes it back as input for the lexer. Every character of the
// text has an entry in contexts saying which macros are disabled there. args may be null for
// macros called without arguments.
void cpp_expand_macro(macro_t *macro, const macro_arg_t *args, int context)
{
    // The body is read in the call's context with this macro added, so
    // neither it nor a macro whose body led here expands again; an argument
    // keeps the context it was read in, so a macro used in its own argument
    // does expand.
    int body_context = cpp_context_enter(context, macro->name);
    std::string text;
    std::vector<int> contexts;
    if (macro->kind == MACRO_LINE) {
        // The line the name stands on, not the one the look-ahead reached.
        text = std::to_string(cpp_current_line());
    } else if (macro->kind == MACRO_FILE) {
        text = cpp_quote(cpp_diag.file);
    } else {
        const char *body = macro->body != nullptr ? macro->body : "";
        size_t len = std::strlen(body), at = 0;
        for (int i = 0; i < macro->num_replacements; i++) {
            const replacement_t &r = macro->replacements[i];
            // The clamp keeps an offset within the body. With positions at equal offsets, no body
            // text is copied between the two arguments.
            size_t off = r.offset < len ? r.offset : len;
            if (off > at) {
                text.append(body + at, off - at);
                at = off;
            }
            // Fills in the body context for the text just copied, before the argument brings its
            // own entries. Without this the insert below would place them against the wrong
            // characters.
            contexts.resize(text.size(), body_context);
            const macro_arg_t *arg = args != nullptr ? &args[r.param] : nullptr;
            if (r.stringize) {
                text += s_stringize(arg != nullptr ? arg->text.c_str() : "");
                contexts.resize(text.size(), body_context);
            } else if (arg != nullptr) {
                text += arg->text;
                contexts.insert(contexts.end(), arg->contexts.begin(), arg->contexts.end());
            }
        }
        text.append(body + at);
    }
    // Covers the tail of the body and the built-in line and file texts, so contexts is as long as
    // text when both are pushed.
    contexts.resize(text.size(), body_context);
    cpp_push_expansion(macro, text.data(), text.size(), contexts.data(), body_context);
}

// Copies a string literal or character constant that begins with `quote`
// from the raw input into `out`; ends at its closing quote or the line's end.
static bool s_copy_literal(int quote, macro_arg_t &out)
{
    for (;;) {
        int c = cpp_input();
        if (c == -1)
            return false;
        out.add(static_cast<char>(c), cpp_input_context());
        if (c == '\\') {
            c = cpp_input();
            if (c == -1)
                return false;
            out.add(static_cast<char>(c), cpp_input_context());
            continue;
        }
        if (c == quote || c == '\n')
            return true;
    }
}

// The variable arguments: raw characters up to the ")" at depth 0;
// parentheses inside literals and comments do not count.
static bool s_collect_valist(macro_arg_t &out)
{
    int depth = 0;
    int prev = 0;
    for (;;) {
        int c = cpp_input();
        if (c == -1)
            return false;
        // The context belongs to the character just read, so it is fetched before s_copy_literal
        // reads further.
        int context = cpp_input_context();
        if (c == '"' || c == '\'') {
            out.add(static_cast<char>(c), context);
            if (!s_copy_literal(c, out))
                return false;
            prev = 0;
            continue;
        }
        if (prev == '/' && c == '*') {
            out.add('*', context);
            int p = 0;
            for (;;) {
                c = cpp_input();
                if (c == -1)
                    return false;
                out.add(static_cast<char>(c), cpp_input_context());
                if (p == '*' && c == '/')
                    break;
                p = c;
            }
            // Forgetting the last character keeps the "/" that closed this comment from opening
            // another with a following "*".
            prev = 0;
            continue;
        }
        if (c == '(') {
            depth++;
        } else if (c == ')') {
            if (depth == 0)
                return true;
            depth--;
        }
        out.add(static_cast<char>(c), context);
        prev = c;
    }
}

// Decides whether the identifier in yytext is a macro call. Returns 1 when yytext is to be used as
// an ordinary token, and 0 when an expansion was pushed or a broken call dropped, so the caller
// has to read on. Arguments are collected here and handed to cpp_expand_macro.
int s_identifier()
{
    macro_t *m = macro_find(yytext);
    if (m == nullptr)
        return 1;
    // Not inside its own body, nor inside the body of a macro it led to.
    int context = cpp_token_context();
    if (cpp_context_disables(context, m->name))
        return 1;
    if (cpp_expansions_active(m) >= MAX_ACTIVE_EXPANSIONS)
        return 1;
    // Taken before the arguments are read, since a call may run over several lines; its
    // diagnostics are posted at this line.
    long line = cpp_current_line();
    if (!m->funclike) {
        if (std::strcmp(m->name, "_CONFIG_DECL") == 0)
            post_error_at(cpp_diag, line, nullptr, 2003);
        cpp_expand_macro(m, nullptr, context);
        return 0;
    }
    // A function-like name without a parenthesis is no call. The name is copied back into yytext
    // because the look-ahead may have changed it. When a call does follow, reading continues just
    // after its "(".
    if (!cpp_macrocall_lookahead()) {
        std::strcpy(yytext, m->name);
        cpp_mark_boundary_after_next();
        return 1;
    }
    if (m->num_params == 0) {
        int c;
        // Between the parentheses of a call without parameters only blanks and tabs are accepted;
        // anything else, a newline too, is reported.
        do
            c = cpp_input();
        while (c == ' ' || c == '\t');
        if (c != ')') {
            post_error_at(cpp_diag, line, nullptr, 1032, m->name);
            // The call is dropped with what was read of it, but a newline
            // stays, and with it the line count.
            if (c == '\n')
                cpp_unput(c);
            return 0;
        }
    } else {
        // The lexer state is put back before each return below. An early return added here must do
        // so too, or the text after the call would be read as macro arguments.
        int saved = cpp_state();
        cpp_set_state(CPP_MACROARGS);
        std::vector<macro_arg_t> args(static_cast<size_t>(m->num_params));
        // The variable part is left to s_collect_valist. The last named parameter of a variadic
        // macro is thus not the last parameter, and its argument has to end with a comma.
        int ordinary = m->variadic ? m->num_params - 1 : m->num_params;
        for (int i = 0; i < ordinary; i++) {
            bool last = i == m->num_params - 1;
            int depth = 0;
            macro_arg_t &arg = args[static_cast<size_t>(i)];
            int t = cpp_lex();
            // Leading white space, line breaks included, is no part of an argument; trailing white
            // space is popped after the loop.
            while (t == ' ' || t == '\t' || t == '\v' || t == '\n' || t == '\r' || t == '\f')
                t = cpp_lex();
            for (;;) {
                if (t == 0) {
                    post_error_at(cpp_diag, line, nullptr, 1022, m->params[i], m->name);
                    cpp_exit_failure();
                }
                // Commas separate arguments only at depth 0, so F((1,2),3) passes "(1,2)" and "3".
                // In the last argument a comma does not end anything and is kept as text.
                if (depth == 0 && ((t == ')' && last) || (t == ',' && !last)))
                    break;
                if (t == '(') {
                    depth++;
                } else if (t == ')' && --depth < 0) {
                    // Too few arguments: for two parameters, F(1) meets ")" while reading the
                    // first, depth falls to -1, and the message gets 2 expected and 1 found. The
                    // name and the text read are dropped, and the ")" is handed on as an ordinary
                    // token.
                    post_error_at(cpp_diag, line, nullptr, 1024, m->name, m->num_params, i + 1);
                    cpp_set_state(saved);
                    std::strcpy(yytext, ")");
                    return 1;
                }
                // Identifiers and strings have their spelling in yytext; other tokens are stored
                // as the single character of their code. The context goes in with the text so that
                // cpp_expand_macro can copy both together.
                if (t == TOK_IDENT || t == TOK_STRING)
                    arg.add(yytext, cpp_token_context());
                else
                    arg.add(static_cast<char>(t), cpp_token_context());
                t = cpp_lex();
            }
            while (!arg.text.empty() && s_is_blank(arg.text.back()))
                arg.pop();
        }
        if (m->variadic) {
            // Input ending here drops the call and returns, unlike an ordinary argument, where it
            // ends the program.
            if (!s_collect_valist(args[static_cast<size_t>(ordinary)])) {
                post_error_at(cpp_diag, line, nullptr, 1023, m->name);
                cpp_set_state(saved);
                return 0;
            }
        }
        cpp_set_state(saved);
        if (std::strcmp(m->name, "_CONFIG_DECL") == 0)
            post_error_at(cpp_diag, line, nullptr, 2003);
        // Compared before the expansion is pushed, while the current line still reflects how far
        // the arguments reached.
        const bool spanned = cpp_current_line() != line;
        cpp_expand_macro(m, args.data(), context);
        if (spanned)
            cpp_marker_after_expansion();
        return 0;
    }
    if (std::strcmp(m->name, "_CONFIG_DECL") == 0)
        post_error_at(cpp_diag, line, nullptr, 2003);
    cpp_expand_macro(m, nullptr, context);
    return 0;
}

// =========================================================== include search

int level = 0;
// The directory include_user_file searches first for quoted includes; when empty, "." is used.
std::string source_file_dir;
// Hands an opened include over to the caller of cpp_include, together with its path. cpp_include
// sets it to null without closing it, so the caller must have taken the previous file over by
// then. A file still here at cpp_reset is closed.
FILE *cpp_pending_include = nullptr;
std::string cpp_pending_include_name;

// Searched in the order added. Entries use "/" and end with one, so a header name can be appended
// directly.
static std::vector<std::string> sysinclude_dir;

void cpp_add_sysinclude_dir(const char *dir)
{
    std::string d = dir;
    for (char &c : d)
        if (c == '\\')
            c = '/';
    // An empty directory would become "/", the root, which is why cpp_add_sysinclude_dir_list
    // leaves empty entries out.
    if (d.empty() || d.back() != '/')
        d += '/';
    sysinclude_dir.push_back(d);
}

void cpp_add_sysinclude_dir_list(const char *list)
{
    std::string entry;
    for (const char *p = list;; p++) {
        // The terminating null is handled like a ";" so that the last entry is added too. For
        // "a;;b" the directories "a/" and "b/" are added.
        if (*p == ';' || *p == '\0') {
            // Empty entries (";;", a leading or trailing ";") add nothing.
            if (!entry.empty())
                cpp_add_sysinclude_dir(entry.c_str());
            entry.clear();
            if (*p == '\0')
                break;
        } else {
            entry += *p;
        }
    }
}

FILE *cpp_open_source(const std::string &path)
{
    std::string native = plat_native_path(path);
    struct stat st;
    // The check comes first because on POSIX systems fopen can succeed in read mode on a
    // directory. If stat fails, fopen is left to decide, and a missing file gives null.
    if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return nullptr; // a directory is no source
    return std::fopen(native.c_str(), "r");
}

static FILE *s_open(const std::string &path)
{
    return cpp_open_source(path);
}

static bool s_try_include(const std::string &path)
{
    FILE *f = s_open(path);
    if (f == nullptr)
        return false;
    cpp_pending_include = f;
    cpp_pending_include_name = path;
    return true;
}

// The first directory holding the file wins. This is also the last step for quoted includes, so
// the "not found" diagnostic for both forms is posted here, once.
static void s_include_system_header(const std::string &name)
{
    for (const std::string &dir : sysinclude_dir)
        if (s_try_include(dir + name))
            return;
    s_post(1027, name.c_str());
}

static void include_user_file(const std::string &name)
{
    // The order is the source file's directory, then the name as given, then the system
    // directories.
    std::string dir = source_file_dir.empty() ? "." : source_file_dir;
    if (s_try_include(dir + "/" + name) || s_try_include(name))
        return;
    s_include_system_header(name);
}

// Finds the path of an include named on the command line, trying the name itself before the system
// directories. The file is opened just to see that it can be and closed again. path is changed
// only on success.
bool makeCommandLineIncFileName(const char *name, std::string &path)
{
    std::vector<std::string> candidates{name};
    for (const std::string &dir : sysinclude_dir)
        candidates.push_back(dir + name);
    for (const std::string &c : candidates) {
        FILE *f = s_open(c);
        if (f != nullptr) {
            std::fclose(f);
            path = c;
            return true;
        }
    }
    s_post(1027, name);
    return false;
}

// The header name up to `delim`; false (after 1025) at the end of input.
static bool s_get_header_name(int delim, std::string &name)
{
    long line = cpp_current_line();
    for (;;) {
        int t = cpp_lex();
        if (t == 0) {
            post_error_at(cpp_diag, line, nullptr, 1025, static_cast<char>(delim));
            return false;
        }
        if (t == delim)
            return true;
        if (t == '\n')
            name += '\n';
        else
            name += yytext;
    }
}

// Returns 1 if no header name could be read and 0 otherwise, even when the name is too long or the
// file is not found. Success shows in cpp_pending_include, not in the return value.
static int s_include(int delim)
{
    std::string name;
    if (!s_get_header_name(delim, name))
        return 1;
    if (name.empty()) {
        s_post(1026);
        return 1;
    }
    if (name.size() > MAX_FILENAME_PATH_LEN) {
        s_post(1042, "#include");
        return 0;
    }
    if (delim == '"')
        include_user_file(name);
    else
        s_include_system_header(name);
    // The name was within the limit, but the directory put in front of it may push the full path
    // over. The file is already open then and has to be closed before the pointer is dropped.
    if (cpp_pending_include != nullptr &&
        cpp_pending_include_name.size() > MAX_FILENAME_PATH_LEN) {
        std::fclose(cpp_pending_include);
        cpp_pending_include = nullptr;
        s_post(1042, "#include");
    }
    return 0;
}

int cpp_include()
{
    s_directive_scope scope;
    cpp_pending_include = nullptr;
    int t = cpp_lex();
    if (t == '"')
        return s_include('"');
    if (t == '<')
        return s_include('>');
    s_post(1026);
    return 0;
}

// ============================================================ other directives

void cpp_line()
{
    s_directive_scope scope;
    int t = cpp_lex();
    if (t != TOK_CONST) {
        s_post(1016);
        cpp_lineno_here();
        return;
    }
    // val was filled when the constant was lexed and has to be read before the next cpp_lex.
    long number = val.kind == UINT ? static_cast<long>(val.u) : static_cast<long>(val.i);
    t = cpp_lex();
    bool has_name = false;
    std::string name;
    if (t == TOK_STRING) {
        // Drops the two quotes: for "a.c", five characters with them, three are copied starting at
        // the second.
        name.assign(yytext + 1, std::strlen(yytext) - 2);
        if (name.size() > MAX_FILENAME_PATH_LEN)
            s_post(1042, "#line");
        else
            has_name = true;
        t = cpp_lex();
    }
    if (t != '\n' && t != 0)
        s_post(1020, "#line");
    // The file name and line change only after the rest of the line has been checked, so
    // diagnostics about this directive still carry the old file name. The new name is also what a
    // MACRO_FILE macro expands to from here on.
    if (has_name)
        cpp_diag.file = name;
    cpp_set_current_line(number);
    cpp_lineno_here();
}

void cpp_error()
{
    s_directive_scope scope;
    std::string text;
    for (;;) {
        int t = cpp_lex();
        if (t == '\n' || t == 0)
            break;
        text += yytext;
    }
    s_post(1099, text.c_str());
}

void cpp_nul()
{
}

// Reads the rest of a directive line in the state ifexpr.
static void s_skip_line()
{
    while (curtok != '\n' && curtok != 0)
        curtok = cpp_lex();
}

// Set when parsing cannot go on and cleared by s_condition before each expression. Functions that
// see it return at once, and s_condition then posts one diagnostic for the whole expression.
static bool s_expr_malformed = false;

static bool s_is_constant_zero(const value_t &v)
{
    switch (v.kind) {
    case SINT: return v.i == 0;
    case UINT: return v.u == 0;
    default: return v.f == 0.0L;
    }
}

// Evaluates the expression of "#if" or "#elif" named `directive`.
static int s_condition(const char *directive)
{
    s_directive_scope scope;
    int saved = cpp_state();
    cpp_set_state(CPP_IFEXPR);
    s_expr_malformed = false;
    value_t v = s_expr(1);
    if ((curtok != '\n' && curtok != 0) || s_expr_malformed) {
        s_post(1029, directive);
        s_skip_line();
    }
    cpp_set_state(saved);
    cpp_lineno_here();
    return s_is_constant_zero(v) ? 0 : 1;
}

int cpp_if()
{
    // Counted before the expression is evaluated, so a malformed "#if" still pairs with its
    // "#endif". cpp_ifdef does the same.
    level++;
    return s_condition("#if");
}

// Returns -1 when no conditional is open, else the truth of the expression as 1 or 0. level stays
// unchanged, since the branch belongs to the conditional already open.
int cpp_elif()
{
    s_directive_scope scope;
    if (level == 0) {
        s_post(1028, "#elif");
        int saved = cpp_state();
        cpp_set_state(CPP_IFEXPR);
        // curtok may still hold the newline that ended an earlier expression, and s_skip_line
        // would then stop without reading. The value -1 makes it read this line.
        curtok = -1;
        s_skip_line();
        cpp_set_state(saved);
        cpp_lineno_here();
        return -1;
    }
    return s_condition("#elif");
}

// A missing name is reported and counts as not defined. Only the name is read here; what follows
// it stays in the input.
int cpp_ifdef()
{
    s_directive_scope scope;
    int saved = cpp_state();
    cpp_set_state(CPP_IFDEFNAME);
    level++;
    int t = cpp_lex();
    int result = 0;
    if (t != TOK_IDENT)
        s_post(1030, "#ifdef");
    else
        result = macro_find(yytext) != nullptr ? 1 : 0;
    cpp_set_state(saved);
    return result;
}

// The rest of an "#else" or "#endif" line must be empty.
static void s_end_of_directive(const char *directive)
{
    s_directive_scope scope;
    int saved = cpp_state();
    cpp_set_state(CPP_IFEXPR);
    curtok = cpp_lex();
    if (curtok != '\n' && curtok != 0) {
        s_post(1020, directive);
        s_skip_line();
    }
    cpp_set_state(saved);
    cpp_lineno_here();
}

int cpp_else()
{
    // Holds the directive's line across s_end_of_directive, which reads the newline, so that an
    // unmatched "#else" is still reported where it stands.
    s_directive_scope scope;
    s_end_of_directive("#else");
    if (level == 0) {
        s_post(1028, "#else");
        return -1;
    }
    return 0;
}

int cpp_endif()
{
    s_directive_scope scope;
    // The conditional is closed before the rest of the line is read, which
    // may run on past the end of an include.
    bool open = level > 0;
    if (open)
        level--;
    s_end_of_directive("#endif");
    if (!open) {
        s_post(1028, "#endif");
        return -1;
    }
    return 0;
}

// ================================================== conditional expressions

value_t val = {SINT, 0, 0, 0.0L};
// The one token of look-ahead the evaluator works with. Each parsing function starts with it on
// its first token and leaves it on the first token not used; -1 means none has been read.
int curtok = -1;

static value_t s_sint(int32_t v)
{
    value_t r = {SINT, v, 0, 0.0L};
    return r;
}

static value_t s_uint(uint32_t v)
{
    value_t r = {UINT, 0, v, 0.0L};
    return r;
}

static value_t s_flt(long double v)
{
    value_t r = {FLOAT, 0, 0, v};
    return r;
}

static int s_advance()
{
    // The directive's newline (or the end of input) is never read past.
    if (curtok != '\n' && curtok != 0)
        curtok = cpp_lex();
    return curtok;
}

static int s_match(int token)
{
    return curtok == token;
}

// Brings both operands to one kind, FLOAT before UINT before SINT, so that the callers can test l
// alone. A negative SINT meeting a UINT wraps: in "-1 < 0u" the left side becomes 4294967295 and
// the result is 0.
static void s_arithmetic_conversions(value_t &a, value_t &b)
{
    auto to_float = [](value_t &v) {
        if (v.kind == SINT)
            v = s_flt(static_cast<long double>(v.i));
        else if (v.kind == UINT)
            v = s_flt(static_cast<long double>(v.u));
    };
    if (a.kind == FLOAT || b.kind == FLOAT) {
        to_float(a);
        to_float(b);
    } else if (a.kind == UINT || b.kind == UINT) {
        if (a.kind == SINT)
            a = s_uint(static_cast<uint32_t>(a.i));
        if (b.kind == SINT)
            b = s_uint(static_cast<uint32_t>(b.i));
    }
}

static value_t s_compound(int evaluate);
static value_t s_conditional(int evaluate);
static value_t s_unary(int evaluate);

// The evaluator recurses once per unary operator and nested conditional and
// twice per parenthesis; deeper expressions than this (some 250 parentheses)
// are refused as malformed rather than run the stack out.
static const int MAX_EXPR_DEPTH = 512;
static int s_expr_depth = 0;

struct s_depth_guard {
    bool too_deep;
    // The count goes up even when the limit is passed, and the destructor takes it down again, so
    // the two stay balanced on each return.
    s_depth_guard() : too_deep(++s_expr_depth > MAX_EXPR_DEPTH) {}
    ~s_depth_guard() { --s_expr_depth; }
};

// Gives up on the expression: the rest of the line is skipped and the
// caller reports it as malformed.
static value_t s_too_deep()
{
    s_expr_malformed = true;
    // Skipping to the end of the line leaves no operator in curtok, so the loops of the callers
    // still on the stack stop by themselves.
    s_skip_line();
    return s_sint(0);
}

// Reads a constant, an identifier or a parenthesized expression. An identifier that reaches this
// point has the value 0. A wrong token is reported and stepped over so that parsing moves on; at
// the end of the line there is nothing to step over, and the expression is marked malformed.
static value_t s_primary(int evaluate)
{
    value_t r = s_sint(0);
    switch (curtok) {
    case TOK_IDENT:
        break;
    case TOK_CONST:
        r = val;
        break;
    case '(':
        s_advance();
        r = s_compound(evaluate);
        // The line has already been skipped, so looking for ")" would only add a second
        // diagnostic.
        if (s_expr_malformed)
            return r;
        if (!s_match(')')) {
            s_post(1002, "')'");
            if (curtok == '\n' || curtok == 0) {
                s_expr_malformed = true;
                return r;
            }
        }
        break;
    default:
        s_post(1002, "constant");
        if (curtok == '\n' || curtok == 0) {
            s_expr_malformed = true;
            return r;
        }
        break;
    }
    s_advance();
    return r;
}

static value_t s_unary(int evaluate)
{
    s_depth_guard depth;
    if (depth.too_deep)
        return s_too_deep();
    int op = curtok;
    if (op != '+' && op != '-' && op != '~' && op != '!')
        return s_primary(evaluate);
    s_advance();
    value_t v = s_unary(evaluate);
    switch (op) {
    case '+':
        return v;
    case '-':
        // Negating in unsigned arithmetic avoids signed overflow: the smallest value, -2147483648,
        // comes out as itself.
        if (v.kind == SINT)
            return s_sint(static_cast<int32_t>(0u - static_cast<uint32_t>(v.i)));
        if (v.kind == UINT)
            return s_uint(0u - v.u);
        return s_flt(-v.f);
    case '~':
        if (v.kind == SINT)
            return s_sint(~v.i);
        if (v.kind == UINT)
            return s_uint(~v.u);
        s_post(1140);
        return s_sint(0);
    default:
        return s_sint(s_is_constant_zero(v) ? 1 : 0);
    }
}

// Operands are parsed and converted even when evaluate is 0, which keeps the token position and
// kind right, but nothing is computed. That is why "0 && 1/0" posts no division by zero.
static value_t s_multiplicative(int evaluate)
{
    value_t l = s_unary(evaluate);
    while (curtok == '*' || curtok == '/' || curtok == '%') {
        int op = curtok;
        s_advance();
        value_t r = s_unary(evaluate);
        s_arithmetic_conversions(l, r);
        if (l.kind == FLOAT && op == '%') {
            s_post(1135);
            l = s_sint(0);
            continue;
        }
        if (!evaluate)
            continue;
        if (l.kind == FLOAT) {
            if (op == '*')
                l.f *= r.f;
            else if (r.f == 0.0L)
                s_post(1104);
            else
                l.f /= r.f;
        } else if (op == '*') {
            if (l.kind == UINT)
                l.u *= r.u;
            else
                l.i = static_cast<int32_t>(static_cast<uint32_t>(l.i) *
                                           static_cast<uint32_t>(r.i));
        } else if (l.kind == UINT) {
            // On a zero divisor the left operand is kept as the result after the diagnostic, so
            // 7/0 goes on as 7; the host would otherwise trap or be undefined here.
            if (r.u == 0)
                s_post(1104);
            else
                l.u = op == '/' ? l.u / r.u : l.u % r.u;
        } else {
            if (r.i == 0)
                s_post(1104);
            else if (l.i == INT32_MIN && r.i == -1)
                l.i = op == '/' ? INT32_MIN : 0;
            else
                l.i = op == '/' ? l.i / r.i : l.i % r.i;
        }
    }
    return l;
}

static value_t s_additive(int evaluate)
{
    value_t l = s_multiplicative(evaluate);
    while (curtok == '+' || curtok == '-') {
        int op = curtok;
        s_advance();
        value_t r = s_multiplicative(evaluate);
        s_arithmetic_conversions(l, r);
        if (l.kind == FLOAT)
            l.f = op == '+' ? l.f + r.f : l.f - r.f;
        else if (l.kind == UINT)
            l.u = op == '+' ? l.u + r.u : l.u - r.u;
        else
            l.i = static_cast<int32_t>(op == '+'
                                           ? static_cast<uint32_t>(l.i) + static_cast<uint32_t>(r.i)
                                           : static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i));
    }
    return l;
}

static value_t s_shift(int evaluate)
{
    value_t l = s_additive(evaluate);
    while (curtok == TOK_SHL || curtok == TOK_SHR) {
        int op = curtok;
        s_advance();
        value_t r = s_additive(evaluate);
        s_arithmetic_conversions(l, r);
        if (l.kind == FLOAT) {
            s_post(1136);
            continue;
        }
        // Just the low five bits of the count are used, since shifting a 32-bit value by 32 or
        // more is undefined in C++: 1 << 33 is computed as 1 << 1, which is 2.
        unsigned count = (r.kind == UINT ? r.u : static_cast<uint32_t>(r.i)) & 31u;
        if (l.kind == UINT)
            l.u = op == TOK_SHL ? l.u << count : l.u >> count;
        else if (op == TOK_SHL)
            l.i = static_cast<int32_t>(static_cast<uint32_t>(l.i) << count);
        else // the sign copied in, without the host's shift of a negative value
            l.i = l.i >= 0 ? l.i >> count : ~(~l.i >> count);
    }
    return l;
}

// Both operands must have the same kind, which s_arithmetic_conversions sees to; only the kind of
// l is looked at.
static int s_compare(int op, const value_t &l, const value_t &r)
{
    auto cmp = [op](auto a, auto b) {
        switch (op) {
        case '<': return a < b;
        case '>': return a > b;
        case TOK_LE: return a <= b;
        case TOK_GE: return a >= b;
        case TOK_EQ: return a == b;
        default: return a != b;
        }
    };
    if (l.kind == FLOAT)
        return cmp(l.f, r.f) ? 1 : 0;
    if (l.kind == UINT)
        return cmp(l.u, r.u) ? 1 : 0;
    return cmp(l.i, r.i) ? 1 : 0;
}

static value_t s_relational(int evaluate)
{
    value_t l = s_shift(evaluate);
    while (curtok == '<' || curtok == '>' || curtok == TOK_LE || curtok == TOK_GE) {
        int op = curtok;
        s_advance();
        value_t r = s_shift(evaluate);
        s_arithmetic_conversions(l, r);
        // The result is a signed 0 or 1 whatever the operands were, so "3 > 2 > 1" compares 1 > 1
        // and gives 0.
        l = s_sint(s_compare(op, l, r));
    }
    return l;
}

static value_t s_equality(int evaluate)
{
    value_t l = s_relational(evaluate);
    while (curtok == TOK_EQ || curtok == TOK_NE) {
        int op = curtok;
        s_advance();
        value_t r = s_relational(evaluate);
        s_arithmetic_conversions(l, r);
        l = s_sint(s_compare(op, l, r));
    }
    return l;
}

// One of the bitwise operators "&", "^" and "|" over `next`.
static value_t s_bitwise(int evaluate, int op, int diagnostic, value_t (*next)(int))
{
    value_t l = next(evaluate);
    while (curtok == op) {
        s_advance();
        value_t r = next(evaluate);
        s_arithmetic_conversions(l, r);
        if (l.kind == FLOAT) {
            s_post(diagnostic);
            continue;
        }
        if (l.kind == UINT)
            l.u = op == '&' ? (l.u & r.u) : op == '^' ? (l.u ^ r.u) : (l.u | r.u);
        else
            l.i = op == '&' ? (l.i & r.i) : op == '^' ? (l.i ^ r.i) : (l.i | r.i);
    }
    return l;
}

static value_t s_band(int evaluate)
{
    return s_bitwise(evaluate, '&', 1137, s_equality);
}

static value_t s_bxor(int evaluate)
{
    return s_bitwise(evaluate, '^', 1139, s_band);
}

static value_t s_bor(int evaluate)
{
    return s_bitwise(evaluate, '|', 1138, s_bxor);
}

static value_t s_land(int evaluate)
{
    value_t l = s_bor(evaluate);
    while (curtok == TOK_ANDAND) {
        s_advance();
        bool left = !s_is_constant_zero(l);
        // The right side has to be parsed even when the left is zero, since its tokens must be
        // consumed. Passing evaluate as 0 keeps it from reporting a division by zero.
        value_t r = s_bor(evaluate && left);
        l = s_sint(left && !s_is_constant_zero(r) ? 1 : 0);
    }
    return l;
}

static value_t s_lor(int evaluate)
{
    value_t l = s_land(evaluate);
    while (curtok == TOK_OROR) {
        s_advance();
        bool left = !s_is_constant_zero(l);
        // Here a nonzero left side switches evaluation off, so "1 || 1/0" gives 1 without a
        // diagnostic.
        value_t r = s_land(evaluate && !left);
        l = s_sint(left || !s_is_constant_zero(r) ? 1 : 0);
    }
    return l;
}

static value_t s_conditional(int evaluate)
{
    s_depth_guard depth;
    if (depth.too_deep)
        return s_too_deep();
    value_t c = s_lor(evaluate);
    if (curtok != '?')
        return c;
    s_advance();
    bool nonzero = !s_is_constant_zero(c);
    // Both branches are parsed, but just the chosen one is evaluated. The middle takes a full
    // comma expression, while the last recurses into this function, so "a ? b : c ? d : e" groups
    // to the right.
    value_t middle = s_compound(evaluate && nonzero);
    if (s_expr_malformed)
        return middle;
    if (!s_match(':')) {
        s_post(1002, ":");
        return middle;
    }
    s_advance();
    value_t last = s_conditional(evaluate && !nonzero);
    return nonzero ? middle : last;
}

static value_t s_compound(int evaluate)
{
    value_t v = s_conditional(evaluate);
    while (curtok == ',') {
        s_advance();
        // The value of the last operand is the result; earlier ones are evaluated for their
        // diagnostics alone.
        v = s_conditional(evaluate);
    }
    return v;
}

// The caller sets the lexer state beforehand and afterwards checks curtok, since parsing stops at
// the first token that does not fit.
value_t s_expr(int evaluate)
{
    curtok = -1;
    // Calls cpp_lex directly and not s_advance, with curtok cleared first, so a newline left from
    // the previous directive cannot block the first read.
    curtok = cpp_lex();
    return s_compound(evaluate);
}

// ------------------------------------------------------- constant tokens

static uint64_t s_read_digits(const char *p, const char *end, unsigned base)
{
    uint64_t v = 0;
    for (; p < end; p++) {
        int c = static_cast<unsigned char>(*p);
        unsigned d;
        if (std::isdigit(c))
            d = static_cast<unsigned>(c - '0');
        else if (std::isxdigit(c))
            d = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        else
            break;
        if (d >= base)
            break;
        v = v * base + d;
        // The cap is one above the largest 32-bit value, so callers can tell overflow with a
        // simple comparison. A further digit multiplies the cap by at most 16, which fits in 64
        // bits, and is capped again.
        if (v > 0xFFFFFFFFull)
            v = 0x100000000ull; // saturates; limited below
    }
    return v;
}

// Leaves the constant in val. Without a suffix a decimal is held to the signed range, so
// 3000000000 becomes 2147483647; with "u" it keeps its value. The other bases turn unsigned once
// bit 31 is set, so 0xFFFFFFFF is 4294967295.
void s_integer(const char *text, int decimal)
{
    size_t n = std::strlen(text), end = n;
    // Finds where the suffix begins by walking back over characters that are no hexadecimal
    // digits: "0x1Fu" ends after "F", and the "u" is then found in the remainder.
    while (end > 0 && !std::isxdigit(static_cast<unsigned char>(text[end - 1])))
        end--;
    bool is_unsigned = false;
    for (size_t i = end; i < n; i++)
        if (text[i] == 'u' || text[i] == 'U')
            is_unsigned = true;
    const char *stop = text + end;
    if (decimal) {
        uint64_t v = s_read_digits(text, stop, 10);
        if (is_unsigned)
            val = s_uint(v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v));
        else
            val = s_sint(v > 2147483647ull ? 2147483647 : static_cast<int32_t>(v));
        return;
    }
    uint64_t v;
    if (text[1] == 'b' || text[1] == 'B')
        v = s_read_digits(text + 2, stop, 2);
    else if (text[1] == 'x' || text[1] == 'X')
        v = s_read_digits(text + 2, stop, 16);
    else
        v = s_read_digits(text + 1, stop, 8);
    uint32_t u = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    if (is_unsigned || (u & 0x80000000u))
        val = s_uint(u);
    else
        val = s_sint(static_cast<int32_t>(u));
}

void s_float(const char *text)
{
    // strtod stops at the first character that is no part of the number, so a suffix is ignored.
    // The precision is that of double, though the value is held as long double.
    val = s_flt(static_cast<long double>(std::strtod(text, nullptr)));
}

// Takes the value from the first character or escape in yytext and leaves it in val. A plain
// character is signed, so byte 0xE9 gives -23, while an escape gives an unsigned value, so '\377'
// is 255.
void s_character_constant()
{
    const char *p = yytext;
    if (*p == 'L')
        p++;
    p++; // the opening quote
    if (*p != '\\') {
        val = s_sint(static_cast<signed char>(*p));
        return;
    }
    p++;
    uint32_t v;
    if (*p >= '0' && *p <= '7') {
        v = 0;
        while (*p >= '0' && *p <= '7')
            v = v * 8 + static_cast<uint32_t>(*p++ - '0');
    } else if (*p == 'x') {
        p++;
        v = 0;
        while (std::isxdigit(static_cast<unsigned char>(*p))) {
            int c = std::tolower(static_cast<unsigned char>(*p++));
            v = v * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
        }
    } else {
        switch (*p) {
        case 'a': v = 7; break;
        case 'b': v = 8; break;
        case 'f': v = 12; break;
        case 'n': v = 10; break;
        case 'r': v = 13; break;
        case 't': v = 9; break;
        case 'v': v = 11; break;
        case '"':
        case '\'':
        case '?':
        case '\\': v = static_cast<unsigned char>(*p); break;
        default:
            s_post(1103, yytext);
            v = 0;
            break;
        }
    }
    val = s_uint(v);
}

// Handles both "defined X" and "defined(X)" and leaves 1 or 0 in val as a signed constant. A
// missing ")" is reported but does not change the answer. Without parentheses no token beyond the
// name is read.
void s_defined()
{
    int saved = cpp_state();
    cpp_set_state(CPP_IFDEFNAME);
    int t = cpp_lex();
    int result = 0;
    if (t == '(') {
        t = cpp_lex();
        if (t != TOK_IDENT) {
            s_post(1030, "'defined'");
        } else {
            result = macro_find(yytext) != nullptr ? 1 : 0;
            t = cpp_lex();
            if (t != ')')
                s_post(1031, ')');
        }
    } else if (t == TOK_IDENT) {
        result = macro_find(yytext) != nullptr ? 1 : 0;
    } else {
        s_post(1031, '(');
    }
    // Both forms and the error cases come through here, so the state of the surrounding expression
    // is back before its next token is lexed.
    cpp_set_state(saved);
    val = s_sint(result);
}

// ================================================================== reset

void cpp_reset()
{
    while (s_macro_list != nullptr) {
        macro_t *m = s_macro_list;
        // The link is read before the macro is freed, as m->next is gone afterwards.
        s_macro_list = m->next;
        s_macro_free(m);
    }
    level = 0;
    source_file_dir.clear();
    if (cpp_pending_include != nullptr)
        std::fclose(cpp_pending_include);
    cpp_pending_include = nullptr;
    cpp_pending_include_name.clear();
    sysinclude_dir.clear();
    s_directive_line = -1;
    s_expr_malformed = false;
    val = value_t{SINT, 0, 0, 0.0L};
    curtok = -1;
    s_expr_depth = 0;
}
