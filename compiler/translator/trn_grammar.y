/* Translation grammar: parses the threaded syntax tree, whose node kinds
   are the tokens, and calls the translator in reduction order. */
%code top {
#include "diag.h"
// The diagnostics routine, taken before the parser renames its own.
static void (*const s_report_error)(diag_t &, const char *, ...) = yyerror;
}
%code requires {
#include "hl.h"
#include "pcodell.h"
#include "sym.h"
#include "init.h"
#include "unit.h"
struct trn_value_t {
    void *w[5];
};
}
%code {
#include <cstdint>

#include "diag.h"
#include "ll.h"
#include "pragma.h"
#include "strtab.h"
#include "trn_decl.h"
#include "trn_driver.h"
#include "trn_expr.h"
#include "trn_state.h"
#include "trn_stmt.h"
#include "trn_types.h"
#include "type.h"

static void zzerror(unit_t &u, const char *text) { s_report_error(u.diag, "%s", text); }

/* The threaded tree gives a list in prefix form (a left-nested initializer
   list opens with one ILIST token per item), so the stack grows with the
   longest list: room for a million items, allocated only as needed. */
#define YYMAXDEPTH (1 << 20)

#define NODE(v) (static_cast<pcodehl_t *>((v).w[0]))
#define TREE(v) (static_cast<pcodell_t *>((v).w[0]))
#define LIST(v) (static_cast<stmt_t *>((v).w[0]))
#define SYM(v) (static_cast<symbol_t *>((v).w[0]))
#define ITEMS(v) (static_cast<init_item_t *>((v).w[0]))
#define LINE(v) (NODE(v)->line)
#define FILE_(v) (NODE(v)->file)
#define D0(v) (NODE(v)->data[0])
#define D1(v) (NODE(v)->data[1])

static_assert(int(TK_ITTYPE) == int(H_ITTYPE) && int(TK_NOP) == int(H_NOP), "tokens are node kinds");

static trn_value_t val0() { trn_value_t v = {}; return v; }
static trn_value_t of(void *p) { trn_value_t v = {}; v.w[0] = p; return v; }
static stmt_t *stmt_of(unit_t &u, pcodell_t *t) { return stmtCreate(u, t); }
static stmt_t *append(stmt_t *a, stmt_t *b)
{
    if (!a)
        return b;
    return stmtAppend(a, b);
}
// The pragma record that a pragma node carries in its data words.
static const pragma_t *pragma_of(pcodehl_t *n) { return reinterpret_cast<const pragma_t *>(n->pragma->w); }
}

%define api.prefix {zz}
%define api.pure full
%define api.value.type {trn_value_t}
%parse-param {unit_t &u}
%lex-param {unit_t &u}
%define parse.error simple
%expect 0

%token TK_NOP 1000
%token TK_ADD 1001
%token TK_SUB 1002
%token TK_MUL 1003
%token TK_DIV 1004
%token TK_MOD 1005
%token TK_PREINC 1006
%token TK_PSTINC 1007
%token TK_MINUS 1008
%token TK_PLUS 1009
%token TK_PREDEC 1010
%token TK_PSTDEC 1011
%token TK_INDIR 1012
%token TK_REF 1013
%token TK_INDEX 1014
%token TK_EQ 1015
%token TK_NE 1016
%token TK_LT 1017
%token TK_GT 1018
%token TK_LTE 1019
%token TK_GTE 1020
%token TK_LNOT 1021
%token TK_LAND 1022
%token TK_LOR 1023
%token TK_BNOT 1024
%token TK_BAND 1025
%token TK_BOR 1026
%token TK_BXOR 1027
%token TK_SHR 1028
%token TK_SHL 1029
%token TK_IF 1030
%token TK_IFE 1031
%token TK_JMP 1032
%token TK_CALL 1033
%token TK_SWITCH 1034
%token TK_CASE 1035
%token TK_WHILE 1036
%token TK_DO 1037
%token TK_FORPRE 1038
%token TK_FORCOND 1039
%token TK_FORPOST 1040
%token TK_BREAK 1041
%token TK_CONTINUE 1042
%token TK_ELSE 1043
%token TK_RETURN 1044
%token TK_DEFAULT 1045
%token TK_ASSIGN 1046
%token TK_MULA 1047
%token TK_DIVA 1048
%token TK_MODA 1049
%token TK_ADDA 1050
%token TK_SUBA 1051
%token TK_SHLA 1052
%token TK_SHRA 1053
%token TK_ANDA 1054
%token TK_ORA 1055
%token TK_XORA 1056
%token TK_COMMA 1057
%token TK_MEMBER 1058
%token TK_COND 1059
%token TK_CONDSEP 1060
%token TK_IDENT 1061
%token TK_CNST 1062
%token TK_STRING 1063
%token TK_ASM 1064
%token TK_SIZEOFEXPR 1065
%token TK_SIZEOFTYPE 1066
%token TK_CAST 1067
%token TK_STMTLST 1068
%token TK_LABEL 1069
%token TK_CSTMT 1070
%token TK_DECL 1071
%token TK_DECLLST 1072
%token TK_FUNCT 1073
%token TK_DEF 1074
%token TK_DEFLST 1075
%token TK_ARG 1076
%token TK_ILIST 1077
%token TK_PRAGMA 1078
%token TK_ENUM_LABEL 1079
%token TK_ITTYPE 1080

%start tr_unit

%%

tr_unit: tr_definition { u.trn->walk.result = trnPostProcess(u, LIST($1)); }
    ;

tr_definition: tr_definition_list
    | tr_declarations
    | tr_function
    | TK_PRAGMA { $$ = of(stmt_of(u, trnPragma(u, pragma_of(NODE($1)), pragma_of(NODE($1))->line, pragma_of(NODE($1))->file))); }
    ;

tr_definition_list: TK_DEFLST tr_definition tr_definition { $$ = of(append(LIST($2), LIST($3))); }
    ;

tr_function_begin: %empty
      {
          pcodehl_t *f = NODE($0);
          symbol_t *s = trn_begin_function(u, f->data[0].s);
          // A return value of an incomplete structure or union is reported;
          // the rest of the definition is still checked.
          trn_check_illegal_tag_reference(u, s->data.var.type->next, f->line, f->file);
          sym_begin_function(u, s, f->line, f->file);
          $$ = of(s);
      }
    ;

tr_body_begin: %empty { trn_begin_function_body(u); $$ = val0(); }
    ;

tr_function: TK_FUNCT tr_function_begin tr_parameters tr_body_begin tr_compound
      {
          long end_line = reinterpret_cast<intptr_t>($5.w[1]);
          const char *end_file = static_cast<const char *>($5.w[2]);
          sym_end_function(u, SYM($2), end_line, end_file);
          $$ = of(trnFunction(u, SYM($2), LIST($3), LIST($5), LINE($1), FILE_($1), end_line, end_file));
          // Nothing reads a function's syntax tree once the function is
          // translated: freeing it here keeps one function's tree alive at
          // a time instead of the whole unit's.
          hl_free_children(NODE($1));
      }
    ;

tr_parameters: TK_NOP { $$ = of(stmt_of(u, trnNop(u, LINE($1), FILE_($1)))); }
    | tr_declarations
    ;

tr_declarations: TK_DECLLST tr_declarations tr_declarations { $$ = of(append(LIST($2), LIST($3))); }
    | tr_declaration
    ;

tr_declarator_begin: %empty
      {
          pcodehl_t *decl = NODE($-1);
          pcodehl_t *ident = NODE($0);
          const typehl_t *words = static_cast<const typehl_t *>(decl->data[0].p);
          type_t *type = trnResolveType(u, words, decl->line, decl->file);
          // The type, and the symbol declared (null when the declaration
          // is in error), which the initializer's reduction reads.
          $$ = of(type);
          if (type && !trn_check_illegal_tag_reference(u, type, decl->line, decl->file))
              $$.w[1] = trn_declare_sym(u, ident->data[0].s, type, trnResolveSclass(u, words), 0,
                                        trnInFunction(u) && !trnInFunctionBody(u), decl->line, decl->file);
      }
    ;

tr_declaration: TK_DECL TK_IDENT tr_declarator_begin tr_initializer
      {
          if (symbol_t *declared = static_cast<symbol_t *>($3.w[1]))
              $$ = of(trnProcessInitializers(u, declared, ITEMS($4)));
          else
              $$ = of(stmt_of(u, trnNop(u, LINE($1), FILE_($1))));
      }
    | TK_DECL TK_NOP
      {
          if (D0($1).p)
              trnDeclareType(u, trnResolveType(u, static_cast<const typehl_t *>(D0($1).p), LINE($1), FILE_($1)),
                             LINE($1), FILE_($1));
          $$ = of(stmt_of(u, trnNop(u, LINE($1), FILE_($1))));
      }
    ;

tr_initializer: TK_NOP { $$ = of(nullptr); }
    | tr_rvalue { $$ = of(trnInitializerValue(u, TREE($1))); }
    | TK_ILIST tr_initializer tr_initializer { $$ = of(trnInitializerList(u, ITEMS($2), ITEMS($3), D0($1).i & 1)); }
    ;

tr_rvalue: TK_ADD tr_rvalue tr_rvalue { $$ = of(trnAdd(u, TREE($2), TREE($3), 1, LINE($1), FILE_($1))); }
    | TK_SUB tr_rvalue tr_rvalue { $$ = of(trnSub(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_MUL tr_rvalue tr_rvalue { $$ = of(trnMul(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_DIV tr_rvalue tr_rvalue { $$ = of(trnDiv(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_MOD tr_rvalue tr_rvalue { $$ = of(trnMod(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_BAND tr_rvalue tr_rvalue { $$ = of(trnBitwiseAnd(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_BOR tr_rvalue tr_rvalue { $$ = of(trnBitwiseOr(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_BXOR tr_rvalue tr_rvalue { $$ = of(trnBitwiseXor(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_SHL tr_rvalue tr_rvalue { $$ = of(trnShiftLeft(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_SHR tr_rvalue tr_rvalue { $$ = of(trnShiftRight(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_BNOT tr_rvalue { $$ = of(trnBitwiseNot(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_ASSIGN tr_lvalue tr_rvalue
      { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnAssign(u, TREE($2), TREE($3), 1, LINE($1), FILE_($1))) : $3; }
    | TK_ADDA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnAddAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_SUBA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnSubAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_MULA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnMulAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_DIVA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnDivAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_MODA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnModAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_SHLA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnShiftLeft_assign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_SHRA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnShiftRight_assign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_ANDA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnAndAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_ORA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnOrAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_XORA tr_lvalue tr_rvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnXorAssign(u, TREE($2), TREE($3), LINE($1), FILE_($1))) : $3; }
    | TK_EQ tr_rvalue tr_rvalue { $$ = of(trnEqual(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_NE tr_rvalue tr_rvalue { $$ = of(trnNotEqual(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_LT tr_rvalue tr_rvalue { $$ = of(trnLessThan(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_LTE tr_rvalue tr_rvalue { $$ = of(trnLessThanEqual(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_GT tr_rvalue tr_rvalue { $$ = of(trnGreaterThan(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_GTE tr_rvalue tr_rvalue { $$ = of(trnGreaterThanEqual(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_LOR tr_rvalue tr_rvalue { $$ = of(trn_logical_or(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_LAND tr_rvalue tr_rvalue { $$ = of(trnLogicalAnd(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_COND tr_rvalue TK_CONDSEP tr_rvalue tr_rvalue
      { $$ = of(trnConditional(u, TREE($2), TREE($4), TREE($5), LINE($1), FILE_($1))); }
    | TK_COMMA tr_rvalue tr_rvalue { $$ = of(trnCommaExpression(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | tr_lvalue { $$ = of(trnLvalueToRvalue(u, TREE($1), TREE($1)->line, TREE($1)->file)); }
    | TK_REF tr_lvalue
      { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnReference(u, TREE($2), LINE($1), FILE_($1))) : $2; }
    | TK_LNOT tr_rvalue { $$ = of(trnLogicalNot(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_PLUS tr_rvalue { $$ = of(trnUnaryPlus(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_MINUS tr_rvalue { $$ = of(trnUnaryMinus(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_PREINC tr_lvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnPreIncrement(u, TREE($2), LINE($1), FILE_($1))) : $2; }
    | TK_PSTINC tr_lvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnPostIncrement(u, TREE($2), LINE($1), FILE_($1))) : $2; }
    | TK_PREDEC tr_lvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnPreDecrement(u, TREE($2), LINE($1), FILE_($1))) : $2; }
    | TK_PSTDEC tr_lvalue { $$ = trnConfirmLval(u, TREE($2), LINE($1), FILE_($1)) ? of(trnPostDecrement(u, TREE($2), LINE($1), FILE_($1))) : $2; }
    | TK_CAST tr_rvalue
      { $$ = of(trnCast(u, TREE($2), trnResolveType(u, static_cast<const typehl_t *>(D0($1).p), LINE($1), FILE_($1)), LINE($1), FILE_($1))); }
    | TK_CNST { $$ = of(trnConstant(u, static_cast<int32_t>(D0($1).i), static_cast<uint32_t>(D1($1).i), LINE($1), FILE_($1))); }
    | TK_SIZEOFEXPR tr_rvalue { $$ = of(trnSizeofExpression(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_ITTYPE tr_rvalue { $$ = of(trnITTYPEExpression(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_SIZEOFTYPE { $$ = of(trn_sizeof_type(u, static_cast<const typehl_t *>(D0($1).p), LINE($1), FILE_($1))); }
    | TK_CALL tr_rvalue tr_call_begin tr_arguments
      { $$ = of(trn_call(u, TREE($2), static_cast<pcodell_t *>($4.w[1]), LINE($1), FILE_($1))); }
    ;

tr_lvalue: TK_IDENT { $$ = of(trnIdent(u, D0($1).s, static_cast<int>(D1($1).i), LINE($1), FILE_($1))); }
    | TK_INDIR tr_rvalue { $$ = of(trnIndir(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_INDEX tr_rvalue tr_rvalue { $$ = of(trnIndex(u, TREE($2), TREE($3), LINE($1), FILE_($1))); }
    | TK_MEMBER tr_rvalue { $$ = of(trnMemberAccess(u, TREE($2), D0($1).s, static_cast<int>(D1($1).i), LINE($1), FILE_($1))); }
    | TK_STRING { $$ = of(trnStringLiteral(u, D0($1).s, static_cast<int32_t>(D1($1).i), LINE($1), FILE_($1))); }
    ;

tr_call_begin: %empty
      {
          pcodell_t *callee = TREE($0);
          trn_value_t ctx = val0();
          const type_t *t = callee ? callee->type : nullptr;
          if (t && t->type == POINTER_TYPE && t->next && t->next->type == FUNCTION_TYPE) {
              const type_t *f = t->next;
              ctx.w[0] = reinterpret_cast<void *>(static_cast<intptr_t>((f->data.func.has_prototype ? 1 : 0) |
                                                                        (f->data.func.has_ellipsis ? 2 : 0)));
              ctx.w[2] = f->data.func.params;
              ctx.w[4] = callee;
          }
          $$ = ctx;
      }
    ;

tr_argument_begin: %empty
      {
          trn_value_t prev = $-2;
          pcodehl_t *arg_node = NODE($-1);
          intptr_t flags = reinterpret_cast<intptr_t>(prev.w[0]);
          intptr_t count = reinterpret_cast<intptr_t>(prev.w[3]) + 1;
          const param_t *param = static_cast<const param_t *>(prev.w[2]);
          int extra_allowed = (flags & 1) && !(flags & 2) ? 0 : 1;
          trn_value_t ctx = val0();
          ctx.w[0] = prev.w[0];
          ctx.w[1] = trnArg(u, TREE($0), param, static_cast<pcodell_t *>(prev.w[4]),
                            static_cast<int>(count), extra_allowed, arg_node->line, arg_node->file);
          ctx.w[2] = param ? param->next : nullptr;
          ctx.w[3] = reinterpret_cast<void *>(count);
          ctx.w[4] = prev.w[4];
          $$ = ctx;
      }
    ;

tr_arguments: TK_ARG tr_rvalue tr_argument_begin tr_arguments
      {
          $$ = $3;
          pcodell_t *node = static_cast<pcodell_t *>($3.w[1]);
          // The chain runs through the links' left children (the value is
          // the right child): the first argument is the outermost link,
          // the last one is pushed first.
          if (node)
              node->left = static_cast<pcodell_t *>($4.w[1]);
      }
    | TK_NOP
      {
          if ($0.w[2])
              post_error(u.diag, 1203);
          $$ = val0();
          $$.w[1] = trnNop(u, LINE($1), FILE_($1));
      }
    ;

tr_compound: tr_block_begin tr_declarations tr_statements
      {
          pcodehl_t *c = NODE($1);
          long end_line = c->data[0].i;
          const char *end_file = c->data[1].s;
          sym_end_block(u, end_line, end_file);
          $$ = of(trnCompoundStatement(LIST($3), LIST($2)));
          $$.w[1] = reinterpret_cast<void *>(static_cast<intptr_t>(end_line));
          $$.w[2] = const_cast<char *>(end_file);
      }
    | tr_block_begin TK_NOP tr_statements
      {
          pcodehl_t *c = NODE($1);
          long end_line = c->data[0].i;
          const char *end_file = c->data[1].s;
          sym_end_block(u, end_line, end_file);
          $$ = of(trnCompoundStatement(LIST($3), nullptr));
          $$.w[1] = reinterpret_cast<void *>(static_cast<intptr_t>(end_line));
          $$.w[2] = const_cast<char *>(end_file);
      }
    ;

tr_block_begin: TK_CSTMT { sym_begin_block(u, LINE($1), FILE_($1)); $$ = $1; }
    ;

tr_statements: TK_STMTLST tr_statements tr_statement { $$ = of(append(LIST($2), LIST($3))); }
    | tr_statement
    ;

tr_switch_begin: %empty
      {
          pcodehl_t *sw = NODE($-1);
          $0 = of(trnSwitchStatementBegin(u, TREE($0), sw->line, sw->file));
          $$ = val0();
      }
    ;

tr_while_begin: %empty
      {
          symbol_t *c, *b;
          trnEnterLoopStatement(u, "while", &c, &b);
          $$ = val0(); $$.w[0] = b; $$.w[1] = c;
      }
    ;
tr_do_begin: %empty
      {
          symbol_t *c, *b;
          trnEnterLoopStatement(u, "do", &c, &b);
          $$ = val0(); $$.w[0] = b; $$.w[1] = c;
      }
    ;
tr_for_begin: %empty
      {
          symbol_t *c, *b;
          trnEnterLoopStatement(u, "for", &c, &b);
          $$ = val0(); $$.w[0] = b; $$.w[1] = c;
      }
    ;

tr_optional: tr_rvalue
    | TK_NOP { $$ = of(nullptr); }
    ;

tr_statement: tr_compound
    | TK_ASM { $$ = of(trnAssembly(u, static_cast<asm_item_t *>(D0($1).p), LINE($1), FILE_($1))); }
    | tr_rvalue { $$ = of(stmt_of(u, trnUnusedValue(u, TREE($1)))); }
    | TK_NOP { $$ = of(stmt_of(u, trnNop(u, LINE($1), FILE_($1)))); }
    | TK_PRAGMA { $$ = of(stmt_of(u, trnPragma(u, pragma_of(NODE($1)), LINE($1), FILE_($1)))); }
    | TK_IF tr_rvalue tr_statement { $$ = of(trnIfStatement(u, TREE($2), LIST($3), LINE($1), FILE_($1))); }
    | TK_IFE tr_rvalue TK_ELSE tr_statement tr_statement
      { $$ = of(trnIfElseStatement(u, TREE($2), LIST($4), LIST($5), LINE($1), FILE_($1), LINE($3), FILE_($3))); }
    | TK_JMP TK_IDENT { $$ = of(trnJumpStatement(u, D0($2).s, LINE($1), FILE_($1))); }
    | TK_SWITCH tr_rvalue tr_switch_begin tr_statement
      { $$ = of(trnSwitchStatementEnd(u, TREE($2), LIST($4), LINE($1), FILE_($1))); }
    | TK_WHILE tr_while_begin tr_rvalue tr_statement
      { $$ = of(trnWhileStatement(u, TREE($3), LIST($4), static_cast<symbol_t *>($2.w[1]),
                                  static_cast<symbol_t *>($2.w[0]), LINE($1), FILE_($1))); }
    | TK_DO tr_do_begin tr_rvalue tr_statement
      { $$ = of(trnDoWhileStatement(u, TREE($3), LIST($4), static_cast<symbol_t *>($2.w[1]),
                                    static_cast<symbol_t *>($2.w[0]), TREE($3)->line, TREE($3)->file)); }
    | TK_FORPRE tr_optional tr_for_begin TK_FORCOND tr_optional TK_FORPOST tr_optional tr_statement
      { $$ = of(trnForStatement(u, TREE($2), TREE($5), TREE($7), LIST($8), static_cast<symbol_t *>($3.w[1]),
                                static_cast<symbol_t *>($3.w[0]), LINE($1), FILE_($1))); }
    | TK_RETURN TK_NOP { $$ = of(trnReturnStatement(u, nullptr, LINE($1), FILE_($1))); }
    | TK_RETURN tr_rvalue { $$ = of(trnReturnStatement(u, TREE($2), LINE($1), FILE_($1))); }
    | TK_BREAK { $$ = of(trnBreakStatement(u, LINE($1), FILE_($1))); }
    | TK_CONTINUE { $$ = of(trnContinueStatement(u, LINE($1), FILE_($1))); }
    | TK_LABEL tr_statement { $$ = of(trnLabel(u, D0($1).s, LIST($2), LINE($1), FILE_($1))); }
    | TK_ENUM_LABEL tr_statement { $$ = of(trnEnumLabel(u, D0($1).s, LIST($2), LINE($1), FILE_($1))); }
    | TK_CASE tr_rvalue tr_statement { $$ = of(trnCaseStatement(u, TREE($2), LIST($3), LINE($1), FILE_($1))); }
    | TK_DEFAULT tr_statement { $$ = of(trnDefaultStatement(u, LIST($2), LINE($1), FILE_($1))); }
    ;

%%
