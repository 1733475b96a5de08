// Expression evaluator: operand, directive and assignment texts to 32-bit
// values. Numbers in several radixes and notations, character constants,
// symbols, "$" and a fixed operator set. Arithmetic is done on unsigned
// 32-bit values, so every result wraps at 32 bits without undefined
// behaviour (INT_MIN / -1 is INT_MIN, INT_MIN % -1 is 0).
#ifndef KVASM_PARSE_H
#define KVASM_PARSE_H

#include <cstdint>
#include <memory>
#include <string>

#include "RunContext.h"

namespace kvasm {

struct ExprNode {
    int kind = 0;   // 0 operand, 1 binary operator, 2 unary operator
    std::unique_ptr<ExprNode> left, right;
    std::string op;
    int precedence = 0;   // binary: table value; unary 8; parenthesised group 9
    int32_t value = 0;
    std::string name;     // operand: symbol name, empty for numbers
    uint8_t symbolKind = 47;
    int32_t section = 0, symbolNumber = 0;
};

class Relocations;
class Sections;
class SymbolTable;

class Evaluator {
public:
    Evaluator(RunContext &ctx, SymbolTable &symbols, const Sections &sections, Relocations &relocations)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), symbols_(symbols),
          sections_(sections), relocations_(relocations)
    {
    }

    // Parses and evaluates; 0 after a syntax error. In object mode a
    // relocatable operand is recorded as a relocation (with
    // `resolveRelocation`) and gives 0.
    int32_t EvaluateExpression(const std::string &text, size_t maxLength, bool resolveRelocation);
    std::unique_ptr<ExprNode> ParseExpressionTree(const std::string &text, size_t maxLength, bool &ok);
    int32_t EvaluateTree(const ExprNode &tree);

    // The relocation type under which a relocatable operand is recorded;
    // set before evaluating.
    uint16_t RelocationType = 0;
    // The last expression was relocatable.
    bool Relocatable = false;
    // While a data directive packs bytes into the words of a code section:
    // the address of the byte being evaluated.
    bool PackingData = false;
    uint32_t DataByteAddress = 0;

private:
    class Parser;

    std::unique_ptr<ExprNode> parseText(const std::string &text, bool &ok);
    // Folds the differences of labels of one section and every operator
    // over constants into constants.
    void fold(std::unique_ptr<ExprNode> &n);
    int32_t relocate(std::unique_ptr<ExprNode> &tree, bool resolveRelocation);

    Diagnostics &diag_;
    const Options &options_;
    const RunState &run_;
    const Device &device_;
    SymbolTable &symbols_;
    const Sections &sections_;
    Relocations &relocations_;
};

}  // namespace kvasm

#endif
