/* The C grammar of the compiler: one translation unit into a syntax tree.
   No error recovery: the first syntax error ends the parse. The parser is
   pure: its stacks, look-ahead and value are the engine's locals, and the
   unit it is given holds the scanner, the scopes and the tree it builds. */

%code requires {
#include "tokens.h"
struct unit_t;
#define YYSTYPE parse_value_t
#define YYSTYPE_IS_TRIVIAL 1
#define YYSTYPE_IS_DECLARED 1
}

%define api.pure full
%parse-param {unit_t &u}
%lex-param {unit_t &u}

%{
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decl.h"
#include "diag.h"
#include "front_state.h"
#include "hl.h"
#include "parse.h"
#include "position.h"
#include "pragma.h"
#include "scan.h"
#include "unit.h"

/* The generated engine; yyparse below maps its results. */
#define yyparse s_engine_parse

#define YYINITDEPTH 200
#define YYMAXDEPTH 4096
/* The engine's own reports in the words of this compiler. */
#define YY_(msg) parse_message(msg)

static const char *parse_message(const char *msg)
{
    return std::strcmp(msg, "memory exhausted") == 0 ? "yacc stack overflow" : msg;
}

/* The engine's reports, posted in the unit's diagnostics. */
static void yyerror(unit_t &u, const char *msg)
{
    yyerror(u.diag, msg);
}

/* The next token for the engine: the scanner's value record cut to the
   parser's value, a pragma's record kept whole. */
static int s_next_token(parse_value_t *value, unit_t &u)
{
    hl_value_t token_value;
    const int token = yylex(&token_value, u);
    if (token == PRAGMA) {
        hl_value_t *record = static_cast<hl_value_t *>(hl_alloc(sizeof(hl_value_t)));
        *record = token_value;
        value->w[0].p = record;
        value->w[1] = value->w[2] = hl_word_t{};
    } else {
        std::memcpy(value->w, token_value.w, sizeof value->w);
    }
    return token;
}
#define yylex s_next_token

/* The scan's position: the unit's diagnostic line and file. */
#define LINE (u.diag.line)
#define FILE_ (u.diag.file.c_str())
#define NODE(v) (static_cast<pcodehl_t *>((v).w[0].p))
#define LIST(v, k) (static_cast<typehl_t *>((v).w[k].p))
#define WORD(v) (static_cast<typenodehl_t *>((v).w[0].p))
#define NODE_W2(v) (static_cast<pcodehl_t *>((v).w[2].p))
#define SET(v, k, x) ((v).w[k].p = (x))

static pcodehl_t *s_nop(unit_t &u)
{
    return new_pcodehl(u, H_NOP, nullptr, nullptr, LINE, FILE_);
}

static typehl_t *s_list1(unit_t &u, typenodehl_t *word)
{
    return typehl_single(u, word);
}

/* Appends a word to a list; the list is the result. */
static typehl_t *s_add(typehl_t *list, typenodehl_t *word)
{
    typehl_append(list, word);
    return list;
}

/* Links the words of `more` behind the words of `list`; `more`'s list
   record is released. */
static typehl_t *s_join(typehl_t *list, typehl_t *more)
{
    if (more != nullptr) {
        typehl_append(list, more->head);
        typehl_free_record(more);
    }
    return list;
}

static typehl_t *s_add_pointer(unit_t &u, typehl_t *list)
{
    return s_add(list, new_typenodehl(u, HT_POINTER));
}

static typehl_t *s_insert(typehl_t *list, typenodehl_t *word)
{
    typehl_insert(list, word);
    return list;
}

static typehl_t *s_typedef_copy(unit_t &u, const parse_value_t &token)
{
    typehl_t *copy = typehl_copy(u, static_cast<typehl_t *>(token.w[1].p));
    return copy != nullptr ? copy : new_typehl(u);
}

/* A declarator {name node, empty list}. */
static void s_name_declarator(unit_t &u, parse_value_t &value, char *name)
{
    SET(value, 0, identifier(u, name, LINE, FILE_));
    SET(value, 1, new_typehl(u));
}

static hl_param_t *s_param(pcodehl_t *ident, typehl_t *type)
{
    hl_param_t *p = static_cast<hl_param_t *>(hl_alloc(sizeof(hl_param_t)));
    p->ident = ident;
    p->type = type;
    return p;
}

static void s_link_param(hl_param_t *list, hl_param_t *param)
{
    while (list->next != nullptr)
        list = list->next;
    list->next = param;
}

static typehl_t *s_function_word(unit_t &u, hl_param_t *params, int prototype)
{
    typenodehl_t *w = new_typenodehl(u, HT_FUNCTION);
    w->data[0].p = params;
    w->data[1].i = prototype;
    return s_list1(u, w);
}

static typehl_t *s_array_word(unit_t &u, pcodehl_t *size)
{
    typenodehl_t *w = new_typenodehl(u, HT_ARRAY);
    w->data[0].p = size;
    return s_list1(u, w);
}

static typenodehl_t *s_enum_word(unit_t &u, char *tag, hl_enumerator_t *list)
{
    typenodehl_t *w = new_typenodehl(u, HT_ENUM);
    w->data[0].s = tag;
    w->data[1].p = list;
    return w;
}

static hl_enumerator_t *s_enumerator(char *name, pcodehl_t *value)
{
    hl_enumerator_t *e = static_cast<hl_enumerator_t *>(hl_alloc(sizeof(hl_enumerator_t)));
    e->name = name;
    e->value = value;
    return e;
}

/* The five forms of a function definition: S may be null. */
static pcodehl_t *s_function_def(unit_t &u, typehl_t *specifiers, const parse_value_t &declarator,
                                 pcodehl_t *body)
{
    hl_function_body(u, 0);
    pcodehl_t *ident = NODE(declarator);
    typehl_t *type = LIST(declarator, 1);
    pcodehl_t *f = function_definition(u, specifiers, type, ident->data[0].s, body, ident->line,
                                       ident->file);
    long line = ident->line;
    char *file = hl_strdup(ident->file);
    pcodehl_t *e = new_declaring_list(u, specifiers, ident, type, s_nop(u));
    pcodehl_t *def = new_pcodehl(u, H_DEFLST, e, f, line, file);
    std::free(file);
    decl_exit_function_scope(u);
    decl_discard_parameter_scopes(u);
    // Each declarator took a copy of the specifiers.
    typehl_free(specifiers);
    return def;
}

/* The end of a declaration: its declarators took copies of the specifiers
   kept in word 1. */
static void s_end_declaration(unit_t &u, parse_value_t &list)
{
    typehl_free(LIST(list, 1));
    SET(list, 1, nullptr);
    decl_discard_parameter_scopes(u);
}

/* The end of a member declaration: as above, for the members' specifiers. */
static void s_end_members(parse_value_t &list)
{
    typehl_free(LIST(list, 1));
    SET(list, 1, nullptr);
}

static void s_old_style(unit_t &u)
{
    post_error(u.diag, 1302);
}

static pcodehl_t *s_compound(unit_t &u, const parse_value_t &begin, pcodehl_t *decls,
                             pcodehl_t *stmts)
{
    pcodehl_t *n = compound_statement(u, decls, stmts, begin.w[0].i, begin.w[1].s, LINE, FILE_);
    std::free(begin.w[1].s);
    exit_typedef_scope(u);
    return n;
}

static pcodehl_t *s_enum_label(unit_t &u, const parse_value_t &str, const parse_value_t &cnst,
                               pcodehl_t *stmt, long line)
{
    size_t size = std::strlen(str.w[0].s) + 12;
    char *text = static_cast<char *>(hl_alloc(size));
    intptr_t code = cnst.w[0].i;
    uint32_t value = static_cast<uint32_t>(cnst.w[1].i);
    if (code == 0 || code == 1)
        std::snprintf(text, size, "%s%d", str.w[0].s, static_cast<int>(value & 0xFF));
    else if (code == 2 || code == 3)
        std::snprintf(text, size, "%s%d", str.w[0].s, static_cast<int>(value & 0xFFFF));
    else
        std::snprintf(text, size, "%s%ld", str.w[0].s,
                      static_cast<long>(static_cast<int32_t>(value)));
    std::free(str.w[0].s); // the scanner's copy of the name, used up here
    return enumerated_label_statement(u, stmt, text, line, FILE_);
}

static void *s_scan_lookup(unit_t &u, const char *name)
{
    typedef_entry_t *e = lookup_typedef(u, name);
    return e != nullptr ? e->type : nullptr;
}
%}

%token T_INTEGER_CONSTANT 257 T_FLOATING_CONSTANT 258 T_IDENTIFIER 259 T_STRING_LITERAL 260
%token T_SIZEOF 261 T_PTR_OP 262 T_INC_OP 263 T_DEC_OP 264 T_LEFT_OP 265 T_RIGHT_OP 266
%token T_LE_OP 267 T_GE_OP 268 T_EQ_OP 269 T_NE_OP 270 T_AND_OP 271 T_OR_OP 272
%token T_MUL_ASSIGN 273 T_DIV_ASSIGN 274 T_MOD_ASSIGN 275 T_ADD_ASSIGN 276 T_SUB_ASSIGN 277
%token T_LEFT_ASSIGN 278 T_RIGHT_ASSIGN 279 T_AND_ASSIGN 280 T_XOR_ASSIGN 281 T_OR_ASSIGN 282
%token T_TYPEDEF 284 T_EXTERN 285 T_STATIC 286 T_AUTO 287 T_REGISTER 288 T_CHAR 289
%token T_SHORT 290 T_INT 291 T_LONG 292 T_SIGNED 293 T_UNSIGNED 294 T_FLOAT 295 T_DOUBLE 296
%token T_CONST 297 T_VOLATILE 298 T_VOID 299 T_STRUCT 300 T_UNION 301 T_ENUM 302
%token T_ELLIPSIS 303 T_CASE 304 T_DEFAULT 305 T_IF 306 T_SWITCH 307 T_WHILE 308 T_DO 309
%token T_FOR 310 T_GOTO 311 T_CONTINUE 312 T_BREAK 313 T_RETURN 314 T_ELSE 315 T_OVERLAY 316
%token T_TYPEDEF_NAME 700 T_COLONCOLON 701 T_NEAR 806 T_FAR 807 T_RAM 808 T_ROM 809
%token T_ASM_BEGIN 900 T_ASM_END 901 T_ASM_MNEMONIC 902 T_ASM_LABEL 903 T_PRAGMA 1000
%token T_BUILTIN_ENUM_LABEL 2001 T_BUILTIN_ITTYPE 2002

/* What a token or a symbol holds of the heap when the parse ends before an
   action took it over: the scanner's copies of string literals and of
   inline assembly's labels, and a block's file name. */
%destructor { std::free($$.w[0].s); } T_STRING_LITERAL string_literal_list T_ASM_LABEL
%destructor { std::free($$.w[1].s); } block_begin

%expect 2
%initial-action { u.tree = nullptr; }
%start translation_unit

%%

translation_unit
    : external_definition_list
    ;

external_definition_list
    : external_definition { u.tree = NODE($1); }
    | external_definition_list external_definition
        { u.tree = new_pcodehl(u, H_DEFLST, u.tree, NODE($2), u.tree->line, u.tree->file); }
    ;

external_definition
    : function_def
    | declaration
    | pragma_item
    ;

pragma_item
    : T_PRAGMA
        {
            hl_value_t *record = static_cast<hl_value_t *>($1.w[0].p);
            pcodehl_t *n = new_pcodehl(u, H_PRAGMA, nullptr, nullptr, record->w[1].i, record->w[2].s);
            std::memcpy(n->data, record->w, sizeof(n->data));
            n->pragma = record;
            SET($$, 0, n);
        }
    ;

/* ------------------------------------------------------------ expressions */

constant
    : T_INTEGER_CONSTANT
    | T_FLOATING_CONSTANT
    ;

string_literal_list
    : T_STRING_LITERAL
    | string_literal_list T_STRING_LITERAL
        {
            size_t l1 = static_cast<size_t>($1.w[1].i), l2 = static_cast<size_t>($2.w[1].i);
            char *text = static_cast<char *>(std::realloc($1.w[0].s, l1 + l2 + 1));
            if (text == nullptr)
                post_error(u.diag, 101);
            std::memcpy(text + l1, $2.w[0].s, l2);
            text[l1 + l2] = 0;
            std::free($2.w[0].s);
            $$.w[0].s = text;
            $$.w[1].i = static_cast<intptr_t>(l1 + l2);
        }
    ;

primary_expr
    : T_IDENTIFIER { SET($$, 0, identifier(u, $1.w[0].s, LINE, FILE_)); }
    | constant { SET($$, 0, constant_primary_expression(u, $1.w[0].i, $1.w[1].i, LINE, FILE_)); }
    | string_literal_list { SET($$, 0, string_literal_expression(u, $1.w[0].s, $1.w[1].i, LINE, FILE_)); }
    | '(' comma_expr ')' { $$ = $2; }
    ;

postfix_expr
    : primary_expr
    | postfix_expr '[' comma_expr ']' { SET($$, 0, index_expression(u, NODE($1), NODE($3), LINE, FILE_)); }
    | postfix_expr '(' ')' { SET($$, 0, call_expression(u, NODE($1), s_nop(u), LINE, FILE_)); }
    | postfix_expr '(' argument_expr_list ')' { SET($$, 0, call_expression(u, NODE($1), NODE($3), LINE, FILE_)); }
    | postfix_expr '.' member_name { SET($$, 0, member_access_expression(u, NODE($1), $3.w[0].s, 1, LINE, FILE_)); }
    | postfix_expr T_PTR_OP member_name { SET($$, 0, member_access_expression(u, NODE($1), $3.w[0].s, 0, LINE, FILE_)); }
    | postfix_expr T_INC_OP { SET($$, 0, post_increment_expression(u, NODE($1), LINE, FILE_)); }
    | postfix_expr T_DEC_OP { SET($$, 0, post_decrement_expression(u, NODE($1), LINE, FILE_)); }
    ;

member_name
    : T_IDENTIFIER
    | T_TYPEDEF_NAME
    ;

argument_expr_list
    : assignment_expr { SET($$, 0, argument_expression(u, nullptr, NODE($1), LINE, FILE_)); }
    | argument_expr_list ',' assignment_expr { SET($$, 0, argument_expression(u, NODE($1), NODE($3), LINE, FILE_)); }
    ;

unary_expr
    : postfix_expr
    | T_INC_OP unary_expr { SET($$, 0, pre_increment_expression(u, NODE($2), LINE, FILE_)); }
    | T_DEC_OP unary_expr { SET($$, 0, pre_decrement_expression(u, NODE($2), LINE, FILE_)); }
    | unary_operator cast_expr { SET($$, 0, unary_expression(u, NODE($2), static_cast<int>($1.w[0].i), LINE, FILE_)); }
    | T_SIZEOF unary_expr { SET($$, 0, sizeof_expression_expression(u, NODE($2), LINE, FILE_)); }
    | T_BUILTIN_ITTYPE unary_expr { SET($$, 0, builtin_ittype_expression(u, NODE($2), LINE, FILE_)); }
    | T_SIZEOF '(' type_name ')' { SET($$, 0, sizeof_type_expression(u, LIST($3, 0), LINE, FILE_)); }
    ;

unary_operator
    : '&' { $$.w[0].i = '&'; }
    | '*' { $$.w[0].i = '*'; }
    | '+' { $$.w[0].i = '+'; }
    | '-' { $$.w[0].i = '-'; }
    | '~' { $$.w[0].i = '~'; }
    | '!' { $$.w[0].i = '!'; }
    ;

cast_expr
    : unary_expr
    | '(' type_name ')' cast_expr { SET($$, 0, explicit_cast_expression(u, NODE($4), LIST($2, 0), LINE, FILE_)); }
    ;

multiplicative_expr
    : cast_expr
    | multiplicative_expr '*' cast_expr { SET($$, 0, multiplicative_expression(u, NODE($1), NODE($3), '*', LINE, FILE_)); }
    | multiplicative_expr '/' cast_expr { SET($$, 0, multiplicative_expression(u, NODE($1), NODE($3), '/', LINE, FILE_)); }
    | multiplicative_expr '%' cast_expr { SET($$, 0, multiplicative_expression(u, NODE($1), NODE($3), '%', LINE, FILE_)); }
    ;

additive_expr
    : multiplicative_expr
    | additive_expr '+' multiplicative_expr { SET($$, 0, additive_expression(u, NODE($1), NODE($3), '+', LINE, FILE_)); }
    | additive_expr '-' multiplicative_expr { SET($$, 0, additive_expression(u, NODE($1), NODE($3), '-', LINE, FILE_)); }
    ;

shift_expr
    : additive_expr
    | shift_expr T_LEFT_OP additive_expr { SET($$, 0, shift_expression(u, NODE($1), NODE($3), LEFT_OP, LINE, FILE_)); }
    | shift_expr T_RIGHT_OP additive_expr { SET($$, 0, shift_expression(u, NODE($1), NODE($3), RIGHT_OP, LINE, FILE_)); }
    ;

relational_expr
    : shift_expr
    | relational_expr '<' shift_expr { SET($$, 0, comparison_expression(u, NODE($1), NODE($3), '<', LINE, FILE_)); }
    | relational_expr '>' shift_expr { SET($$, 0, comparison_expression(u, NODE($1), NODE($3), '>', LINE, FILE_)); }
    | relational_expr T_LE_OP shift_expr { SET($$, 0, comparison_expression(u, NODE($1), NODE($3), LE_OP, LINE, FILE_)); }
    | relational_expr T_GE_OP shift_expr { SET($$, 0, comparison_expression(u, NODE($1), NODE($3), GE_OP, LINE, FILE_)); }
    ;

equality_expr
    : relational_expr
    | equality_expr T_EQ_OP relational_expr { SET($$, 0, comparison_expression(u, NODE($1), NODE($3), EQ_OP, LINE, FILE_)); }
    | equality_expr T_NE_OP relational_expr { SET($$, 0, comparison_expression(u, NODE($1), NODE($3), NE_OP, LINE, FILE_)); }
    ;

and_expr
    : equality_expr
    | and_expr '&' equality_expr { SET($$, 0, binary_bitwise_expression(u, NODE($1), NODE($3), '&', LINE, FILE_)); }
    ;

exclusive_or_expr
    : and_expr
    | exclusive_or_expr '^' and_expr { SET($$, 0, binary_bitwise_expression(u, NODE($1), NODE($3), '^', LINE, FILE_)); }
    ;

inclusive_or_expr
    : exclusive_or_expr
    | inclusive_or_expr '|' exclusive_or_expr { SET($$, 0, binary_bitwise_expression(u, NODE($1), NODE($3), '|', LINE, FILE_)); }
    ;

logical_and_expr
    : inclusive_or_expr
    | logical_and_expr T_AND_OP inclusive_or_expr { SET($$, 0, logical_expression(u, NODE($1), NODE($3), AND_OP, LINE, FILE_)); }
    ;

logical_or_expr
    : logical_and_expr
    | logical_or_expr T_OR_OP logical_and_expr { SET($$, 0, logical_expression(u, NODE($1), NODE($3), OR_OP, LINE, FILE_)); }
    ;

conditional_expr
    : logical_or_expr
    | logical_or_expr '?' comma_expr ':' conditional_expr { SET($$, 0, conditional_expression(u, NODE($1), NODE($3), NODE($5), LINE, FILE_)); }
    ;

assignment_expr
    : conditional_expr
    | unary_expr assignment_operator assignment_expr { SET($$, 0, assignment_expression(u, NODE($1), NODE($3), static_cast<int>($2.w[0].i), LINE, FILE_)); }
    ;

assignment_operator
    : '=' { $$.w[0].i = '='; }
    | T_MUL_ASSIGN { $$.w[0].i = MUL_ASSIGN; }
    | T_DIV_ASSIGN { $$.w[0].i = DIV_ASSIGN; }
    | T_MOD_ASSIGN { $$.w[0].i = MOD_ASSIGN; }
    | T_ADD_ASSIGN { $$.w[0].i = ADD_ASSIGN; }
    | T_SUB_ASSIGN { $$.w[0].i = SUB_ASSIGN; }
    | T_LEFT_ASSIGN { $$.w[0].i = LEFT_ASSIGN; }
    | T_RIGHT_ASSIGN { $$.w[0].i = RIGHT_ASSIGN; }
    | T_AND_ASSIGN { $$.w[0].i = AND_ASSIGN; }
    | T_XOR_ASSIGN { $$.w[0].i = XOR_ASSIGN; }
    | T_OR_ASSIGN { $$.w[0].i = OR_ASSIGN; }
    ;

comma_expr
    : assignment_expr
    | comma_expr ',' assignment_expr { SET($$, 0, comma_expression(u, NODE($1), NODE($3), LINE, FILE_)); }
    ;

constant_expr
    : conditional_expr { SET($$, 0, constant_expression(NODE($1))); }
    ;

comma_expr_opt
    : %empty { SET($$, 0, s_nop(u)); }
    | comma_expr
    ;

/* ------------------------------------------------------------- statements */

statement
    : labeled_stmt
    | compound_stmt
    | expression_stmt
    | selection_stmt
    | iteration_stmt
    | jump_stmt
    | asm_stmt
    | pragma_item
    | builtin_enum_label_stmt
    ;

labeled_stmt
    : any_name { $$.w[0].i = LINE; } ':' statement
        { SET($$, 0, label_statement(u, NODE($4), $1.w[0].s, $2.w[0].i, FILE_)); }
    | T_CASE { $$.w[0].i = LINE; } constant_expr ':' statement
        { SET($$, 0, case_label_statement(u, NODE($5), NODE($3), $2.w[0].i, FILE_)); }
    | T_DEFAULT { $$.w[0].i = LINE; } ':' statement
        { SET($$, 0, default_label_statement(u, NODE($4), $2.w[0].i, FILE_)); }
    ;

compound_stmt
    : block_begin '}' { SET($$, 0, s_compound(u, $1, nullptr, nullptr)); }
    | block_begin declarations '}' { SET($$, 0, s_compound(u, $1, NODE($2), nullptr)); }
    | block_begin statements '}' { SET($$, 0, s_compound(u, $1, nullptr, NODE($2))); }
    | block_begin declarations statements '}' { SET($$, 0, s_compound(u, $1, NODE($2), NODE($3))); }
    ;

block_begin
    : '{'
        {
            $$.w[0].i = LINE;
            $$.w[1].s = hl_strdup(FILE_);
            enter_typedef_scope(u);
        }
    ;

declarations
    : declaration
    | declarations declaration { SET($$, 0, declaration_list(u, NODE($1), NODE($2))); }
    ;

statements
    : statement
    | statements statement { SET($$, 0, pcodehl_head_list(u, H_STMTLST, NODE($2), NODE($1), LINE, FILE_)); }
    ;

expression_stmt
    : comma_expr_opt ';'
    ;

selection_stmt
    : T_IF '(' comma_expr ')' statement
        { SET($$, 0, if_statement(u, NODE($3), NODE($5), NODE($3)->line, NODE($3)->file)); }
    | T_IF '(' comma_expr ')' statement T_ELSE { $$.w[0].i = LINE; } statement
        {
            SET($$, 0, if_else_statement(u, NODE($3), NODE($5), NODE($8), NODE($3)->line,
                                         NODE($3)->file, $7.w[0].i, FILE_));
        }
    | T_SWITCH { $$.w[0].i = LINE; } '(' comma_expr ')' statement
        { SET($$, 0, switch_statement(u, NODE($4), NODE($6), $2.w[0].i, FILE_)); }
    ;

iteration_stmt
    : T_WHILE { $$.w[0].i = LINE; } '(' comma_expr ')' statement
        { SET($$, 0, while_statement(u, NODE($4), NODE($6), $2.w[0].i, FILE_)); }
    | T_DO { $$.w[0].i = LINE; } statement T_WHILE '(' comma_expr ')' ';'
        { SET($$, 0, do_statement(u, NODE($6), NODE($3), $2.w[0].i, FILE_)); }
    | T_FOR { $$.w[0].i = LINE; } '(' comma_expr_opt ';' comma_expr_opt ';' comma_expr_opt ')' statement
        { SET($$, 0, for_statement(u, NODE($4), NODE($6), NODE($8), NODE($10), $2.w[0].i, FILE_)); }
    ;

jump_stmt
    : T_GOTO any_name ';' { SET($$, 0, goto_statement(u, $2.w[0].s, LINE, FILE_)); }
    | T_CONTINUE ';' { SET($$, 0, continue_statement(u, LINE, FILE_)); }
    | T_BREAK ';' { SET($$, 0, break_statement(u, LINE, FILE_)); }
    | T_RETURN comma_expr_opt ';' { SET($$, 0, return_statement(u, NODE($2), LINE, FILE_)); }
    ;

any_name
    : T_IDENTIFIER
    | T_TYPEDEF_NAME
    ;

builtin_enum_label_stmt
    : T_BUILTIN_ENUM_LABEL '(' T_STRING_LITERAL ',' T_INTEGER_CONSTANT ')' ';' { $$.w[0].i = LINE; } statement
        { SET($$, 0, s_enum_label(u, $3, $5, NODE($9), $8.w[0].i)); }
    ;

/* ------------------------------------------------------- inline assembly */

asm_stmt
    : T_ASM_BEGIN asm_body T_ASM_END
        {
            if ($2.w[0].p == nullptr) {
                SET($$, 0, s_nop(u));
            } else {
                pcodehl_t *n = new_pcodehl(u, H_ASM, nullptr, nullptr, LINE, FILE_);
                n->data[0].p = $2.w[0].p;
                SET($$, 0, n);
            }
        }
    ;

asm_body
    : asm_item_list
    | %empty { SET($$, 0, nullptr); }
    ;

asm_item_list
    : asm_item
    | asm_item_list asm_item
        {
            asm_item_t *p = static_cast<asm_item_t *>($1.w[0].p);
            while (p->next != nullptr)
                p = p->next;
            p->next = static_cast<asm_item_t *>($2.w[0].p);
        }
    ;

asm_item
    : T_ASM_MNEMONIC asm_operands_opt
        {
            SET($$, 0, asmInstruction(u, $1.w[0].s, static_cast<asm_operand_t *>($2.w[0].p),
                                      $1.w[1].i, $1.w[2].s));
        }
    | T_ASM_LABEL { SET($$, 0, asmLabel(u, $1.w[0].s, LINE, FILE_)); }
    ;

asm_operands_opt
    : asm_operand_list
    | %empty { SET($$, 0, nullptr); }
    ;

asm_operand_list
    : asm_operand
    | asm_operand_list ',' asm_operand
        {
            asm_operand_t *p = static_cast<asm_operand_t *>($1.w[0].p);
            while (p->next != nullptr)
                p = p->next;
            p->next = static_cast<asm_operand_t *>($3.w[0].p);
        }
    ;

asm_operand
    : constant_expr { SET($$, 0, resolve_asm_constant_expression(u, NODE($1))); }
    ;

/* ----------------------------------------------------------- declarations */

declaration
    : sue_declaration_specifier ';' { SET($$, 0, sue_specifier(u, LIST($1, 0))); decl_discard_parameter_scopes(u); }
    | sue_type_specifier ';' { SET($$, 0, sue_specifier(u, LIST($1, 0))); decl_discard_parameter_scopes(u); }
    | declarator_list ';' { s_end_declaration(u, $$); }
    | untyped_declarator_list ';' { s_end_declaration(u, $$); }
    ;

untyped_declarator_list
    : storage_and_qualifiers identifier_declarator initializer_opt
        { SET($$, 0, new_declaring_list(u, LIST($1, 0), NODE($2), LIST($2, 1), NODE($3))); SET($$, 1, LIST($1, 0)); }
    | type_qualifier_list identifier_declarator initializer_opt
        { SET($$, 0, new_declaring_list(u, LIST($1, 0), NODE($2), LIST($2, 1), NODE($3))); SET($$, 1, LIST($1, 0)); }
    | untyped_declarator_list ',' identifier_declarator initializer_opt
        { SET($$, 0, declaring_list(u, NODE($1), LIST($1, 1), NODE($3), LIST($3, 1), NODE($4))); }
    ;

declarator_list
    : declaration_specifier declarator initializer_opt
        { SET($$, 0, new_declaring_list(u, LIST($1, 0), NODE($2), LIST($2, 1), NODE($3))); SET($$, 1, LIST($1, 0)); }
    | type_specifier declarator initializer_opt
        { SET($$, 0, new_declaring_list(u, LIST($1, 0), NODE($2), LIST($2, 1), NODE($3))); SET($$, 1, LIST($1, 0)); }
    | declarator_list ',' declarator initializer_opt
        { SET($$, 0, declaring_list(u, NODE($1), LIST($1, 1), NODE($3), LIST($3, 1), NODE($4))); }
    ;

declaration_specifier
    : basic_declaration_specifier
    | sue_declaration_specifier
    | typedef_declaration_specifier
    ;

type_specifier
    : basic_type_specifier
    | sue_type_specifier
    | typedef_type_specifier
    ;

storage_and_qualifiers
    : storage_class { SET($$, 0, s_list1(u, WORD($1))); }
    | type_qualifier_list storage_class { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | storage_and_qualifiers storage_or_qualifier { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    ;

type_qualifier_list
    : type_qualifier { SET($$, 0, s_list1(u, WORD($1))); }
    | type_qualifier_list type_qualifier { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    ;

storage_or_qualifier
    : storage_class
    | type_qualifier
    ;

type_qualifier
    : T_CONST { SET($$, 0, new_typenodehl(u, HT_CONST)); }
    | T_VOLATILE { SET($$, 0, new_typenodehl(u, HT_VOLATILE)); }
    | T_RAM { SET($$, 0, new_typenodehl(u, HT_RAM)); }
    | T_ROM { SET($$, 0, new_typenodehl(u, HT_ROM)); }
    | T_NEAR { SET($$, 0, new_typenodehl(u, HT_NEAR)); }
    | T_FAR { SET($$, 0, new_typenodehl(u, HT_FAR)); }
    ;

storage_class
    : T_TYPEDEF { SET($$, 0, new_typenodehl(u, HT_TYPEDEF)); }
    | T_EXTERN { SET($$, 0, new_typenodehl(u, HT_EXTERN)); }
    | T_STATIC { SET($$, 0, new_typenodehl(u, HT_STATIC)); }
    | T_OVERLAY { SET($$, 0, new_typenodehl(u, HT_OVERLAY)); }
    | T_AUTO { SET($$, 0, new_typenodehl(u, HT_AUTO)); }
    | T_REGISTER { SET($$, 0, new_typenodehl(u, HT_REGISTER)); }
    ;

basic_type_name
    : T_INT { SET($$, 0, new_typenodehl(u, HT_INT)); }
    | T_CHAR { SET($$, 0, new_typenodehl(u, HT_CHAR)); }
    | T_SHORT { SET($$, 0, new_typenodehl(u, HT_SHORT)); }
    | T_LONG { SET($$, 0, new_typenodehl(u, HT_LONG)); }
    | T_FLOAT { SET($$, 0, new_typenodehl(u, HT_FLOAT)); }
    | T_DOUBLE { SET($$, 0, new_typenodehl(u, HT_DOUBLE)); }
    | T_SIGNED { SET($$, 0, new_typenodehl(u, HT_SIGNED)); }
    | T_UNSIGNED { SET($$, 0, new_typenodehl(u, HT_UNSIGNED)); }
    | T_VOID { SET($$, 0, new_typenodehl(u, HT_VOID)); }
    ;

basic_declaration_specifier
    : storage_and_qualifiers basic_type_name { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | basic_type_specifier storage_class { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | basic_declaration_specifier storage_or_qualifier { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | basic_declaration_specifier basic_type_name { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    ;

basic_type_specifier
    : basic_type_name { SET($$, 0, s_list1(u, WORD($1))); }
    | type_qualifier_list basic_type_name { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | basic_type_specifier type_qualifier { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | basic_type_specifier basic_type_name { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    ;

sue_declaration_specifier
    : storage_and_qualifiers elaborated_type_name { SET($$, 0, s_join(LIST($1, 0), LIST($2, 0))); }
    | sue_type_specifier storage_class { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | sue_declaration_specifier storage_or_qualifier { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    ;

sue_type_specifier
    : elaborated_type_name
    | type_qualifier_list elaborated_type_name { SET($$, 0, s_join(LIST($1, 0), LIST($2, 0))); }
    | sue_type_specifier type_qualifier { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    ;

typedef_declaration_specifier
    : typedef_type_specifier storage_class { SET($$, 0, s_add(LIST($1, 0), WORD($2))); }
    | storage_and_qualifiers T_TYPEDEF_NAME { SET($$, 0, s_join(LIST($1, 0), s_typedef_copy(u, $2))); }
    | typedef_declaration_specifier storage_or_qualifier { SET($$, 0, s_insert(LIST($1, 0), WORD($2))); }
    ;

typedef_type_specifier
    : T_TYPEDEF_NAME { SET($$, 0, s_typedef_copy(u, $1)); }
    | type_qualifier_list T_TYPEDEF_NAME { SET($$, 0, s_join(LIST($1, 0), s_typedef_copy(u, $2))); }
    | typedef_type_specifier type_qualifier { SET($$, 0, s_insert(LIST($1, 0), WORD($2))); }
    ;

/* --------------------------------------- structures, unions, enumerations */

elaborated_type_name
    : aggregate_specifier
    | enum_specifier { SET($$, 0, s_list1(u, WORD($1))); }
    ;

aggregate_specifier
    : aggregate_keyword members_open member_declaration_list '}'
        {
            decl_end_members(u);
            SET($$, 0, aggregate_name(u, static_cast<int>($1.w[0].i), nullptr, LIST($3, 0), nullptr));
        }
    | aggregate_keyword any_name aggregate_base_opt members_open member_declaration_list '}'
        {
            decl_end_members(u);
            SET($$, 0, aggregate_name(u, static_cast<int>($1.w[0].i), $2.w[0].s, LIST($5, 0), LIST($3, 0)));
        }
    | aggregate_keyword any_name
        { SET($$, 0, aggregate_name(u, static_cast<int>($1.w[0].i), $2.w[0].s, nullptr, nullptr)); }
    ;

members_open
    : '{' { decl_begin_members(u); }
    ;

aggregate_keyword
    : T_STRUCT { $$.w[0].i = 0; }
    | T_UNION { $$.w[0].i = 1; }
    ;

aggregate_base_opt
    : %empty { SET($$, 0, nullptr); }
    | ':' '(' type_name ')' { $$ = $3; }
    | ':' T_TYPEDEF_NAME { post_error(u.diag, 100, "base clause naming a type is not supported"); }
    ;

enum_specifier
    : T_ENUM '{' enumerator_list '}'
        { SET($$, 0, s_enum_word(u, decl_fake_tag_name(u), static_cast<hl_enumerator_t *>($3.w[0].p))); }
    | T_ENUM any_name '{' enumerator_list '}'
        { SET($$, 0, s_enum_word(u, $2.w[0].s, static_cast<hl_enumerator_t *>($4.w[0].p))); }
    | T_ENUM any_name '{' enumerator_list ',' '}'
        { SET($$, 0, s_enum_word(u, $2.w[0].s, static_cast<hl_enumerator_t *>($4.w[0].p))); }
    | T_ENUM any_name { SET($$, 0, s_enum_word(u, $2.w[0].s, nullptr)); }
    ;

enumerator_list
    : any_name enumerator_value_opt
        {
            decl_declare_enumerator(u, $1.w[0].s);
            SET($$, 0, s_enumerator($1.w[0].s, NODE($2)));
        }
    | enumerator_list ',' any_name enumerator_value_opt
        {
            decl_declare_enumerator(u, $3.w[0].s);
            hl_enumerator_t *p = static_cast<hl_enumerator_t *>($1.w[0].p);
            while (p->next != nullptr)
                p = p->next;
            p->next = s_enumerator($3.w[0].s, NODE($4));
        }
    ;

enumerator_value_opt
    : %empty { SET($$, 0, nullptr); }
    | '=' constant_expr { $$ = $2; }
    ;

member_declaration_list
    : member_declaration
    | member_declaration_list member_declaration { SET($$, 0, s_join(LIST($1, 0), LIST($2, 0))); }
    ;

member_declaration
    : sue_type_specifier ';'
        {
            SET($$, 0, s_list1(u, member_declaring_list(u, LIST($1, 0), nullptr, nullptr, nullptr)));
            typehl_free(LIST($1, 0));
        }
    | typed_member_list ';' { s_end_members($$); }
    | untyped_member_list ';' { s_end_members($$); }
    ;

typed_member_list
    : type_specifier member_declarator
        {
            SET($$, 0, s_list1(u, member_declaring_list(u, LIST($1, 0), NODE($2), NODE_W2($2), LIST($2, 1))));
            SET($$, 1, LIST($1, 0));
        }
    | typed_member_list ',' member_declarator
        { s_add(LIST($1, 0), member_declaring_list(u, LIST($1, 1), NODE($3), NODE_W2($3), LIST($3, 1))); }
    ;

untyped_member_list
    : type_qualifier_list untyped_member_declarator
        {
            SET($$, 0, s_list1(u, member_declaring_list(u, LIST($1, 0), NODE($2), NODE_W2($2), LIST($2, 1))));
            SET($$, 1, LIST($1, 0));
        }
    | untyped_member_list ',' untyped_member_declarator
        { s_add(LIST($1, 0), member_declaring_list(u, LIST($1, 1), NODE($3), NODE_W2($3), LIST($3, 1))); }
    ;

member_declarator
    : declarator bit_field_width { $$.w[2] = $2.w[0]; }
    | declarator { SET($$, 2, nullptr); }
    | bit_field_width { $$.w[2] = $1.w[0]; SET($$, 0, nullptr); SET($$, 1, nullptr); }
    ;

untyped_member_declarator
    : identifier_declarator bit_field_width { $$.w[2] = $2.w[0]; }
    | identifier_declarator { SET($$, 2, nullptr); }
    | bit_field_width { $$.w[2] = $1.w[0]; SET($$, 0, nullptr); SET($$, 1, nullptr); }
    ;

bit_field_width
    : ':' constant_expr { $$ = $2; }
    ;

/* ------------------------------------------------- type names, parameters */

type_name
    : type_specifier
    | type_qualifier_list
    | type_specifier abstract_declarator { SET($$, 0, s_join(LIST($2, 0), LIST($1, 0))); }
    | type_qualifier_list abstract_declarator { SET($$, 0, s_join(LIST($2, 0), LIST($1, 0))); }
    ;

parameter_type_list
    : parameter_list
        {
            hl_param_t *p = static_cast<hl_param_t *>($1.w[0].p);
            if (p->next == nullptr && p->type != nullptr && p->type->head != nullptr &&
                p->type->head == p->type->tail && p->type->head->kind == HT_VOID)
                SET($$, 0, nullptr);
        }
    | parameter_list ',' T_ELLIPSIS
        {
            hl_param_t *e = s_param(nullptr, nullptr);
            e->is_ellipsis = 1;
            s_link_param(static_cast<hl_param_t *>($1.w[0].p), e);
        }
    ;

parameter_list
    : parameter_declaration
    | parameter_list ',' parameter_declaration
        { s_link_param(static_cast<hl_param_t *>($1.w[0].p), static_cast<hl_param_t *>($3.w[0].p)); }
    ;

parameter_declaration
    : declaration_specifier { SET($$, 0, s_param(nullptr, LIST($1, 0))); }
    | storage_and_qualifiers { SET($$, 0, s_param(nullptr, LIST($1, 0))); }
    | type_specifier { SET($$, 0, s_param(nullptr, LIST($1, 0))); }
    | type_qualifier_list { SET($$, 0, s_param(nullptr, LIST($1, 0))); }
    | declaration_specifier abstract_declarator
        { SET($$, 0, s_param(nullptr, s_join(LIST($2, 0), LIST($1, 0)))); }
    | storage_and_qualifiers abstract_declarator
        { SET($$, 0, s_param(nullptr, s_join(LIST($2, 0), LIST($1, 0)))); }
    | type_specifier abstract_declarator
        { SET($$, 0, s_param(nullptr, s_join(LIST($2, 0), LIST($1, 0)))); }
    | type_qualifier_list abstract_declarator
        { SET($$, 0, s_param(nullptr, s_join(LIST($2, 0), LIST($1, 0)))); }
    | declaration_specifier identifier_declarator
        { SET($$, 0, s_param(NODE($2), s_join(LIST($2, 1), LIST($1, 0)))); }
    | storage_and_qualifiers identifier_declarator
        { SET($$, 0, s_param(NODE($2), s_join(LIST($2, 1), LIST($1, 0)))); }
    | type_specifier identifier_declarator
        { SET($$, 0, s_param(NODE($2), s_join(LIST($2, 1), LIST($1, 0)))); }
    | type_qualifier_list identifier_declarator
        { SET($$, 0, s_param(NODE($2), s_join(LIST($2, 1), LIST($1, 0)))); }
    | declaration_specifier parameter_typedef_declarator
        { SET($$, 0, s_param(NODE($2), s_join(LIST($2, 1), LIST($1, 0)))); }
    | type_specifier parameter_typedef_declarator
        { SET($$, 0, s_param(NODE($2), s_join(LIST($2, 1), LIST($1, 0)))); }
    ;

identifier_list
    : T_IDENTIFIER
    | identifier_list ',' T_IDENTIFIER
    ;

/* ----------------------------------------------------------- initializers */

initializer_opt
    : %empty { SET($$, 0, s_nop(u)); }
    | '=' initializer { $$ = $2; }
    ;

initializer
    : '{' initializer_items '}' { NODE($2)->data[0].i |= 1; $$ = $2; }
    | '{' initializer_items ',' '}' { NODE($2)->data[0].i |= 1; $$ = $2; }
    | assignment_expr
    | '{' '}' { post_error(u.diag, 1221); SET($$, 0, s_nop(u)); }
    ;

initializer_items
    : initializer { SET($$, 0, initializer_list(u, NODE($1), s_nop(u), LINE, FILE_)); }
    | initializer_items ',' initializer { SET($$, 0, initializer_list(u, NODE($1), NODE($3), LINE, FILE_)); }
    ;

/* ------------------------------------------------------------ declarators */

declarator
    : identifier_declarator
    | typedef_declarator
    ;

identifier_declarator
    : unary_identifier_declarator
    | paren_identifier_declarator
    ;

unary_identifier_declarator
    : postfix_identifier_declarator
    | '*' identifier_declarator { $$ = $2; s_add_pointer(u, LIST($2, 1)); }
    | '*' type_qualifier_list identifier_declarator
        { $$ = $3; s_add_pointer(u, s_join(LIST($3, 1), LIST($2, 0))); }
    ;

postfix_identifier_declarator
    : paren_identifier_declarator postfixing_abstract_declarator
        { SET($$, 1, s_join(LIST($2, 0), LIST($1, 1))); }
    | '(' unary_identifier_declarator ')' { $$ = $2; }
    | '(' unary_identifier_declarator ')' postfixing_abstract_declarator
        { $$ = $2; s_join(LIST($2, 1), LIST($4, 0)); }
    ;

paren_identifier_declarator
    : T_IDENTIFIER { s_name_declarator(u, $$, $1.w[0].s); }
    | '(' paren_identifier_declarator ')' { $$ = $2; }
    ;

typedef_declarator
    : paren_typedef_declarator
    | parameter_typedef_declarator
    ;

parameter_typedef_declarator
    : T_TYPEDEF_NAME { s_name_declarator(u, $$, $1.w[0].s); override_typedef(u, $1.w[0].s); }
    | T_TYPEDEF_NAME postfixing_abstract_declarator
        {
            SET($$, 0, identifier(u, $1.w[0].s, LINE, FILE_));
            SET($$, 1, LIST($2, 0));
            override_typedef(u, $1.w[0].s);
        }
    | clean_typedef_declarator
    ;

clean_typedef_declarator
    : clean_postfix_typedef_declarator
    | '*' parameter_typedef_declarator { $$ = $2; s_add_pointer(u, LIST($2, 1)); }
    | '*' type_qualifier_list parameter_typedef_declarator
        { $$ = $3; s_add_pointer(u, s_join(LIST($3, 1), LIST($2, 0))); }
    ;

clean_postfix_typedef_declarator
    : '(' clean_typedef_declarator ')' { $$ = $2; }
    | '(' clean_typedef_declarator ')' postfixing_abstract_declarator
        { $$ = $2; s_join(LIST($2, 1), LIST($4, 0)); }
    ;

paren_typedef_declarator
    : paren_postfix_typedef_declarator
    | '*' '(' simple_paren_typedef_declarator ')' { $$ = $3; s_add_pointer(u, LIST($3, 1)); }
    | '*' type_qualifier_list '(' simple_paren_typedef_declarator ')'
        { $$ = $4; s_add_pointer(u, s_join(LIST($4, 1), LIST($2, 0))); }
    | '*' paren_typedef_declarator { $$ = $2; s_add_pointer(u, LIST($2, 1)); }
    | '*' type_qualifier_list paren_typedef_declarator
        { $$ = $3; s_add_pointer(u, s_join(LIST($3, 1), LIST($2, 0))); }
    ;

paren_postfix_typedef_declarator
    : '(' paren_typedef_declarator ')' { $$ = $2; }
    | '(' simple_paren_typedef_declarator postfixing_abstract_declarator ')'
        { $$ = $2; SET($$, 1, s_join(LIST($3, 0), LIST($2, 1))); }
    | '(' paren_typedef_declarator ')' postfixing_abstract_declarator
        { $$ = $2; s_join(LIST($2, 1), LIST($4, 0)); }
    ;

simple_paren_typedef_declarator
    : T_TYPEDEF_NAME { s_name_declarator(u, $$, $1.w[0].s); override_typedef(u, $1.w[0].s); }
    | '(' simple_paren_typedef_declarator ')' { $$ = $2; }
    ;

old_function_declarator
    : postfix_old_function_declarator
    | '*' old_function_declarator
    | '*' type_qualifier_list old_function_declarator
    ;

postfix_old_function_declarator
    : paren_identifier_declarator '(' identifier_list ')'
    | '(' old_function_declarator ')'
    | '(' old_function_declarator ')' postfixing_abstract_declarator
    ;

/* --------------------------------------------------- abstract declarators */

abstract_declarator
    : unary_abstract_declarator
    | postfix_abstract_declarator
    | postfixing_abstract_declarator
    ;

postfixing_abstract_declarator
    : array_abstract_declarator
    | '(' ')' { SET($$, 0, s_function_word(u, nullptr, 0)); }
    | '(' { decl_enter_parameter_scope(u); } parameter_type_list ')'
        {
            typehl_t *list = s_function_word(u, static_cast<hl_param_t *>($3.w[0].p), 1);
            decl_exit_parameter_scope(u, list->head);
            SET($$, 0, list);
        }
    ;

array_abstract_declarator
    : '[' ']' { SET($$, 0, s_array_word(u, nullptr)); }
    | '[' constant_expr ']' { SET($$, 0, s_array_word(u, NODE($2))); }
    | array_abstract_declarator '[' constant_expr ']'
        { SET($$, 0, s_join(LIST($1, 0), s_array_word(u, NODE($3)))); }
    ;

unary_abstract_declarator
    : '*' { SET($$, 0, s_add_pointer(u, new_typehl(u))); }
    | '*' type_qualifier_list { SET($$, 0, s_add_pointer(u, LIST($2, 0))); }
    | '*' abstract_declarator { SET($$, 0, s_add_pointer(u, LIST($2, 0))); }
    | '*' type_qualifier_list abstract_declarator
        { SET($$, 0, s_join(LIST($3, 0), s_add_pointer(u, LIST($2, 0)))); }
    ;

postfix_abstract_declarator
    : '(' unary_abstract_declarator ')' { $$ = $2; }
    | '(' postfix_abstract_declarator ')' { $$ = $2; }
    | '(' postfixing_abstract_declarator ')' { $$ = $2; }
    | '(' unary_abstract_declarator ')' postfixing_abstract_declarator
        { SET($$, 0, s_join(LIST($2, 0), LIST($4, 0))); }
    ;

/* ---------------------------------------------------- function definitions */

function_def
    : identifier_declarator function_scope compound_stmt
        { SET($$, 0, s_function_def(u, nullptr, $1, NODE($3))); }
    | declaration_specifier identifier_declarator function_scope compound_stmt
        { SET($$, 0, s_function_def(u, LIST($1, 0), $2, NODE($4))); }
    | type_specifier identifier_declarator function_scope compound_stmt
        { SET($$, 0, s_function_def(u, LIST($1, 0), $2, NODE($4))); }
    | storage_and_qualifiers identifier_declarator function_scope compound_stmt
        { SET($$, 0, s_function_def(u, LIST($1, 0), $2, NODE($4))); }
    | type_qualifier_list identifier_declarator function_scope compound_stmt
        { SET($$, 0, s_function_def(u, LIST($1, 0), $2, NODE($4))); }
    | old_function_declarator compound_stmt { s_old_style(u); YYABORT; }
    | old_function_declarator declarations compound_stmt { s_old_style(u); YYABORT; }
    | declaration_specifier old_function_declarator compound_stmt { s_old_style(u); YYABORT; }
    | declaration_specifier old_function_declarator declarations compound_stmt { s_old_style(u); YYABORT; }
    | storage_and_qualifiers old_function_declarator compound_stmt { s_old_style(u); YYABORT; }
    | storage_and_qualifiers old_function_declarator declarations compound_stmt { s_old_style(u); YYABORT; }
    | type_specifier old_function_declarator compound_stmt { s_old_style(u); YYABORT; }
    | type_specifier old_function_declarator declarations compound_stmt { s_old_style(u); YYABORT; }
    | type_qualifier_list old_function_declarator compound_stmt { s_old_style(u); YYABORT; }
    | type_qualifier_list old_function_declarator declarations compound_stmt { s_old_style(u); YYABORT; }
    ;

/* The parameters of the definition stay visible in its body. */
function_scope
    : %empty { decl_enter_function_scope(u, LIST($0, 1)); hl_function_body(u, 1); }
    ;

%%

#undef yyparse

int yyparse(unit_t &u)
{
    // The engine returns 2 when its stacks cannot grow: that too is a
    // failed parse.
    return s_engine_parse(u) == 0 ? 0 : 1;
}

int yyinitparse(unit_t &u)
{
    if (yyinitlex(u) != 0)
        return 1;
    u.front->scan.lookup_typedef = s_scan_lookup;
    enter_typedef_scope(u);
    hl_function_body(u, 0);
    return 0;
}

pcodehl_t *hl_get_ast(unit_t &u)
{
    return u.tree;
}

void yyuninitparse(unit_t &u)
{
    decl_release(u.front->scopes);
    u.front->scan.lookup_typedef = nullptr;
    yyuninitlex(u);
}

front_state_t::~front_state_t()
{
    decl_release(scopes);
    pragma_release(pragmas);
    scan_release(scan);
    // Blocks of the syntax tree that outlive the record keep their chunks.
    util_group_release(&tree.tree);
    util_group_release(&tree.bodies);
}
