// Expression parser and evaluator.
#include "Parse.h"

#include <cctype>

#include "Device.h"
#include "Diagnostics.h"
#include "ObjectModule.h"
#include "Options.h"
#include "RunState.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"
#include "kdreloc.h"

namespace kvasm {

namespace {

// Turns an operand's text into a 32-bit value, or in object mode into a relocation record when the
// value depends on a symbol the linker places. The parser reads the text left to right into a tree
// of leaves (kind 0), binary nodes (kind 1) and unary nodes (kind 2), and starts a fresh parser
// for each parenthesised group and each operand needed at once. Outside object mode the tree is
// simply evaluated. In object mode it is first folded, and what remains must be one relocatable
// symbol with at most a constant offset and one wrapping operator. The caller's relocation
// settings are read from the evaluator's members, and Relocatable tells afterwards which kind of
// result was produced.
const char *const kOperatorWords[] = {
    "UPPER", "HIGH", "LOW", "PAGE", "BANK", "SCNSZ_LOW", "SCNSZ_HIGH", "SCNSZ_UPPER", "SCNEND_LOW",
    "SCNEND_HIGH", "SCNEND_UPPER", "SCNSTART_LOW", "SCNSTART_HIGH", "SCNSTART_UPPER"};

// The comparison is exact, so the caller must pass the word in upper case, as symbolNode does.
bool s_isOperatorWord(const std::string &upper)
{
    for (const char *w : kOperatorWords)
        if (upper == w)
            return true;
    return false;
}

// Only the first three letters are tested, so a word added to kOperatorWords with this prefix is
// also refused outside object mode.
bool s_isSectionOperator(const std::string &op) { return op.compare(0, 3, "SCN") == 0; }

bool s_isDigit(char c) { return c >= '0' && c <= '9'; }
bool s_isHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool s_isQuote(char c) { return c == '"' || c == '\''; }

std::unique_ptr<ExprNode> s_constant(int32_t v)
{
    auto n = std::make_unique<ExprNode>();
    n->value = v;
    return n;
}

}  // namespace

// Parses one text once: pos_ moves forward, and ok_ stays false after the first failure. Nested
// texts get their own Parser through Evaluator::parseText, and report through the same
// diagnostics.
class Evaluator::Parser {
public:
    Parser(const std::string &text, Evaluator &ev)
        : text_(text), ev_(ev), diag_(ev.diag_), options_(ev.options_), run_(ev.run_), device_(ev.device_),
          symbols_(ev.symbols_), sections_(ev.sections_)
    {
    }
    std::unique_ptr<ExprNode> parse(bool &ok);

private:
    // T_UNARY arrives in two ways: a sign or symbol operator comes back in `op`, while a word such
    // as LOW comes back as a prepared kind 2 node in `operand`.
    enum TokenKind { T_END, T_OPERAND, T_BINARY, T_UNARY, T_ERROR };

    TokenKind nextToken(std::unique_ptr<ExprNode> &operand, std::string &op);
    bool scanOperand(std::unique_ptr<ExprNode> &operand);
    int32_t charConstant(char quote);
    int32_t quotedDigits(char radixLetter);
    int32_t number();
    std::unique_ptr<ExprNode> symbol();
    std::unique_ptr<ExprNode> symbolNode(const std::string &name);
    std::unique_ptr<ExprNode> currentAddress();
    std::unique_ptr<ExprNode> operandAtOnce();
    bool attachOperand(std::unique_ptr<ExprNode> node);
    // True when the tree could end here: a lone leaf, or an operator whose right side is filled.
    // nextToken uses it to tell a binary sign from a unary one.
    bool complete() const { return root_ && (root_->kind == 0 || root_->right); }
    // Clearing ok_ is what ends the loop in parse, so callers there may ignore the false that is
    // returned.
    bool fail(int errorSlot, const std::string &detail = "")
    {
        if (errorSlot)
            diag_.ReportError(errorSlot, detail);
        ok_ = false;
        return false;
    }

    // Held by reference, so the text must outlive the parser; parseText keeps both within one
    // call.
    const std::string &text_;
    Evaluator &ev_;
    Diagnostics &diag_;
    const Options &options_;
    const RunState &run_;
    const Device &device_;
    SymbolTable &symbols_;
    const Sections &sections_;
    size_t pos_ = 0;
    bool ok_ = true;
    // If an operator still waits for its right operand, it is this root and no deeper node, which
    // is why attachOperand looks nowhere else.
    std::unique_ptr<ExprNode> root_;
};

std::unique_ptr<ExprNode> Evaluator::parseText(const std::string &text, bool &ok)
{
    Parser p(text, *this);
    return p.parse(ok);
}

// Expects pos_ at the opening quote and leaves it after the closing one. Without a closing quote
// it warns and takes the rest of the text as the body.
int32_t Evaluator::Parser::charConstant(char quote)
{
    size_t close = MatchQuote(text_, pos_);
    std::string body;
    if (close >= text_.size()) {
        diag_.ReportWarning(9, "");
        body = text_.substr(pos_ + 1);
        pos_ = text_.size();
    } else {
        body = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
    }
    (void)quote;
    if (!body.empty() && body[0] == '\\') {
        if (body.size() == 2)
            return EscapeChar(diag_, body[1]);
        // Three octal digits can exceed a byte, so the value is masked: '\101' gives 65, and
        // '\777' is 511, cut to 255.
        if (body.size() == 4 && body[1] >= '0' && body[1] <= '7' && body[2] >= '0' && body[2] <= '7' &&
            body[3] >= '0' && body[3] <= '7')
            return OctalValue(diag_, body.substr(1)) & 0xFF;
        if (body.size() == 4 && (body[1] == 'x' || body[1] == 'X') &&
            std::isxdigit(static_cast<unsigned char>(body[2])) && std::isxdigit(static_cast<unsigned char>(body[3])))
            return HexValue(diag_, body.substr(2));
        diag_.ReportError(8, "\\");
        return 0;
    }
    // Empty and longer bodies are reported and count as 0, but parsing goes on, since ok_ is
    // untouched.
    if (body.size() != 1) {
        diag_.ReportError(24, "expected single character");
        return 0;
    }
    // The cast keeps characters above 0x7F positive where char is signed.
    return static_cast<unsigned char>(body[0]);
}

// Reads forms such as H'1F' (31), where the letter fixes the radix whatever the Radix option says.
// O and Q both reach the octal default.
int32_t Evaluator::Parser::quotedDigits(char radixLetter)
{
    ++pos_;   // the letter; pos_ now at the quote
    size_t close = MatchQuote(text_, pos_);
    std::string digits;
    if (close >= text_.size()) {
        diag_.ReportWarning(9, "");
        digits = text_.substr(pos_ + 1);
        pos_ = text_.size();
    } else {
        digits = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
    }
    switch (std::toupper(static_cast<unsigned char>(radixLetter))) {
    case 'B': return BinaryValue(diag_, digits);
    case 'D': return DecimalValue(diag_, digits);
    case 'H': return HexValue(diag_, digits);
    default: return OctalValue(diag_, digits);
    }
}

// Expects pos_ at a digit, so the run collected below is never empty and run.back() is valid. A
// hex number that begins with a letter needs a leading 0, or scanOperand takes it for a symbol:
// 0FFH is 255, FFH is a name.
int32_t Evaluator::Parser::number()
{
    size_t start = pos_;
    if (pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        pos_ += 2;
        size_t d = pos_;
        // The whole run of symbol characters goes to HexValue, so a wrong digit stays part of this
        // number instead of starting a new token.
        while (pos_ < text_.size() && IsSymbolChar(text_[pos_]) && text_[pos_] != '.' && text_[pos_] != '#')
            ++pos_;
        return HexValue(diag_, text_.substr(d, pos_ - d));
    }
    while (pos_ < text_.size() && (s_isDigit(text_[pos_]) || s_isHexLetter(text_[pos_])))
        ++pos_;
    std::string run = text_.substr(start, pos_ - start);
    char next = pos_ < text_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_]))) : 0;
    // H, O and Q are no hex digits, so they stand just after the run. They must be tested before
    // the B and D endings: in 1BH the B is a digit and the value is 27.
    if (next == 'H') {
        ++pos_;
        return HexValue(diag_, run);
    }
    if (next == 'O' || next == 'Q') {
        ++pos_;
        return OctalValue(diag_, run);
    }
    char last = static_cast<char>(std::toupper(static_cast<unsigned char>(run.back())));
    // B and D are hex digits too, so they were collected into the run and count as suffixes only
    // when the default radix is not hex. 10B is 2 normally, but 267 with Radix 1.
    if (options_.Radix != 1 && last == 'B')
        return BinaryValue(diag_, run.substr(0, run.size() - 1));
    if (options_.Radix != 1 && last == 'D')
        return DecimalValue(diag_, run.substr(0, run.size() - 1));
    switch (options_.Radix) {
    case 1: return HexValue(diag_, run);
    case 2: return OctalValue(diag_, run);
    default: return DecimalValue(diag_, run);
    }
}

std::unique_ptr<ExprNode> Evaluator::Parser::symbol()
{
    size_t start = pos_;
    while (pos_ < text_.size() && IsSymbolChar(text_[pos_]))
        ++pos_;
    // The name is cut to kNameMax while pos_ has passed the full run, so the cut tail is not read
    // as another operand.
    std::string name = text_.substr(start, pos_ - start).substr(0, kNameMax);
    return symbolNode(name);
}

std::unique_ptr<ExprNode> Evaluator::Parser::symbolNode(const std::string &given)
{
    std::string name = given;
    auto node = std::make_unique<ExprNode>();
    std::string upper = UpperCase(name);
    // Operator words are matched in any case and before the symbol table, so a symbol with such a
    // name cannot be reached from an expression.
    if (s_isOperatorWord(upper)) {
        node->kind = 2;
        node->op = upper;
        return node;
    }
    SymbolRecord *rec = symbols_.FindSymbol(name);
    node->name = name;
    // An unknown name is reported but still returned as a leaf, so parsing continues and further
    // unknown names in the same expression are reported as well.
    if (!rec) {
        diag_.ReportError(13, name);
        node->symbolKind = SYM_UNDEFINED;
        return node;
    }
    symbols_.AddReference(name, false);
    if (IsInvalidOperandKind(rec->kind))
        diag_.ReportWarning(25, "");
    // Section and objectSymbol are copied because fold compares sections and relocate hands the
    // symbol number to the relocation records.
    node->value = rec->value;
    node->symbolKind = rec->kind;
    node->section = rec->section;
    node->symbolNumber = rec->objectSymbol;
    return node;
}

// "$": the current address; in object mode a label defined there, so that
// the linker relocates it with its section.
std::unique_ptr<ExprNode> Evaluator::Parser::currentAddress()
{
    uint32_t lc = run_.LocationCounter;
    // With AddressUnit 1 the location counter runs at two counts per address: a counter of 6 is
    // address 3.
    int32_t address = static_cast<int32_t>(device_.AddressUnit == 1 ? lc / 2 : lc);
    if (!options_.ObjectMode)
        return s_constant(address);
    if (!sections_.InSection()) {
        diag_.ReportError(50, "");
        return s_constant(0);
    }
    std::string name = "_" + sections_.CurrentSectionName() + "_" + HexWord(static_cast<uint32_t>(address) & 0xFFFF);
    symbols_.DefineSymbol(name, SYM_LABEL, address);
    // Going through symbolNode gives the leaf the name, kind and section that make it relocatable;
    // a plain constant would be folded away.
    return symbolNode(name.substr(0, kNameMax));
}

// Reads one operand at pos_. Returning false promises that pos_ has not moved, because nextToken
// then tries the same character as an operator.
bool Evaluator::Parser::scanOperand(std::unique_ptr<ExprNode> &operand)
{
    char c = text_[pos_];
    char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : 0;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s_isQuote(c)) {
        operand = s_constant(charConstant(c));
        return true;
    }
    // This test and the next one must precede IsSymbolStart, or the letter would be read as a
    // one-letter symbol. Only an apostrophe counts here, not a double quote.
    if (upper == 'A' && next == '\'') {
        ++pos_;
        operand = s_constant(charConstant('\''));
        return true;
    }
    if ((upper == 'B' || upper == 'D' || upper == 'H' || upper == 'O' || upper == 'Q') && next == '\'') {
        operand = s_constant(quotedDigits(c));
        return true;
    }
    if (s_isDigit(c)) {
        operand = s_constant(number());
        return true;
    }
    // A leading dot forces decimal whatever the default radix: .15 is 15. The first character
    // after it must be a digit, otherwise an error is reported and the operand is 0.
    if (c == '.') {
        ++pos_;
        size_t d = pos_;
        while (pos_ < text_.size() && IsSymbolChar(text_[pos_]))
            ++pos_;
        if (d == pos_ || !s_isDigit(text_[d])) {
            diag_.ReportError(7, "");
            operand = s_constant(0);
        } else {
            operand = s_constant(DecimalValue(diag_, text_.substr(d, pos_ - d)));
        }
        return true;
    }
    if (c == '\\') {
        ++pos_;
        size_t d = pos_;
        while (pos_ < text_.size() && s_isDigit(text_[pos_]))
            ++pos_;
        if (d == pos_)
            diag_.ReportError(7, "");
        operand = s_constant(OctalValue(diag_, text_.substr(d, pos_ - d)));
        return true;
    }
    if (IsSymbolStart(c)) {
        operand = symbol();
        return true;
    }
    if (c == '$') {
        ++pos_;
        operand = currentAddress();
        return true;
    }
    return false;
}

Evaluator::Parser::TokenKind Evaluator::Parser::nextToken(std::unique_ptr<ExprNode> &operand, std::string &op)
{
    SkipBlanks(text_, pos_);
    if (pos_ >= text_.size())
        return T_END;
    char c = text_[pos_];
    // A sign is unary only when an operand is still due and something other than a blank follows
    // directly. In 1+-2 the minus is unary, but in 1+ - 2 it is taken as binary and parse rejects
    // it for lack of a left operand.
    if (c == '+' || c == '-') {
        bool last = pos_ + 1 >= text_.size();
        bool blankAfter = !last && text_[pos_ + 1] == ' ';
        op = std::string(1, c);
        ++pos_;
        return last || blankAfter || complete() ? T_BINARY : T_UNARY;
    }
    if (scanOperand(operand))
        return operand->kind == 2 ? T_UNARY : T_OPERAND;
    // The two-character operators must be tried before the single ones, or <= would be split at <
    // and != would begin as a unary !.
    static const char *const kTwo[] = {"<<", ">>", "&&", "||", "==", "<=", ">=", "!="};
    for (const char *t : kTwo)
        if (text_.compare(pos_, 2, t) == 0) {
            op = t;
            pos_ += 2;
            return T_BINARY;
        }
    if (std::string("*/&|^%<>").find(c) != std::string::npos) {
        op = std::string(1, c);
        ++pos_;
        return T_BINARY;
    }
    if (c == '!' || c == '~') {
        op = std::string(1, c);
        ++pos_;
        return T_UNARY;
    }
    diag_.ReportError(8, std::string(1, c));
    return T_ERROR;
}

// The next operand text (an optional "-", then a parenthesised group, or a
// run of symbol characters with an optional quoted part), parsed on its own.
std::unique_ptr<ExprNode> Evaluator::Parser::operandAtOnce()
{
    SkipBlanks(text_, pos_);
    size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-')
        ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '(') {
        size_t close = MatchParen(text_, pos_);
        if (close >= text_.size()) {
            fail(9);
            return nullptr;
        }
        pos_ = close + 1;
    } else {
        // Letters, digits and then a quoted part cover forms such as H'1F' and A'x' in one piece.
        while (pos_ < text_.size() && IsSymbolChar(text_[pos_]))
            ++pos_;
        if (pos_ < text_.size() && s_isQuote(text_[pos_]))
            pos_ = std::min(MatchQuote(text_, pos_) + 1, text_.size());
    }
    std::string sub = text_.substr(start, pos_ - start);
    if (TrimBlanks(sub).empty()) {
        fail(28);
        return nullptr;
    }
    bool ok = true;
    auto node = ev_.parseText(sub, ok);
    // The nested parse has already reported its error, so only the flag is passed on.
    if (!ok || !node) {
        ok_ = false;
        return nullptr;
    }
    return node;
}

// An operand either starts the tree or fills the waiting binary operator. Anything else means two
// operands in a row, as in "1 2", and is an error.
bool Evaluator::Parser::attachOperand(std::unique_ptr<ExprNode> node)
{
    if (!root_) {
        root_ = std::move(node);
        return true;
    }
    if (root_->kind == 1 && !root_->right) {
        root_->right = std::move(node);
        return true;
    }
    return fail(12);
}

// Returns null with ok false after an error, but null with ok true for blank text, so callers must
// test both.
std::unique_ptr<ExprNode> Evaluator::Parser::parse(bool &ok)
{
    while (ok_) {
        SkipBlanks(text_, pos_);
        if (pos_ >= text_.size())
            break;
        char c = text_[pos_];
        if (c == '(') {
            size_t close = MatchParen(text_, pos_);
            if (close >= text_.size()) {
                fail(9);
                break;
            }
            std::string inner = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            if (TrimBlanks(inner).empty()) {
                fail(24);
                break;
            }
            bool innerOk = true;
            auto group = ev_.parseText(inner, innerOk);
            if (!innerOk || !group) {
                ok_ = false;
                break;
            }
            // A rank of 9 lets a following operator of equal or lower rank take the group whole as
            // its left operand: (1+2)*3 is 9. A leaf needs no rank, since the binary branch tests
            // its kind first.
            if (group->kind != 0)
                group->precedence = 9;
            attachOperand(std::move(group));
            continue;
        }
        if (c == ')') {
            fail(10);
            break;
        }
        std::unique_ptr<ExprNode> operand;
        std::string op;
        TokenKind kind = nextToken(operand, op);
        if (kind == T_END)
            break;
        if (kind == T_ERROR) {
            ok_ = false;
            break;
        }
        if (kind == T_OPERAND) {
            attachOperand(std::move(operand));
            continue;
        }
        if (kind == T_UNARY) {
            // A unary operator may only start the tree or follow a waiting binary operator; in "2
            // ~1" an operator is missing between the two.
            if (root_ && !(root_->kind == 1 && !root_->right)) {
                fail(28);
                break;
            }
            auto node = operand ? std::move(operand) : std::make_unique<ExprNode>();
            node->kind = 2;
            if (node->op.empty())
                node->op = op;
            // With rank 8 the finished unary node is taken whole by a following operator of that
            // rank or lower.
            node->precedence = 8;
            if (s_isSectionOperator(node->op) && !options_.ObjectMode) {
                fail(24, node->op + " needs an object file");
                break;
            }
            node->right = operandAtOnce();
            if (!ok_)
                break;
            attachOperand(std::move(node));
            continue;
        }
        // Binary operator.
        if (!root_ || (root_->kind == 1 && !root_->right)) {
            fail(28);
            break;
        }
        auto node = std::make_unique<ExprNode>();
        node->kind = 1;
        node->op = op;
        node->precedence = OperatorPrecedence(op);
        // An operator that binds no tighter than the root takes the whole tree as its left side,
        // which makes equal ranks group from the left: 10-4-3 is 3. Its right side stays open
        // until the next operand arrives.
        if (root_->kind == 0 || root_->precedence >= node->precedence) {
            node->left = std::move(root_);
            root_ = std::move(node);
        } else {
            // A tighter operator takes over the root's right operand. In 1+2*3, with * ranked
            // above +, the 2 moves under *, the 3 is fetched at once, and the product becomes the
            // right side of +. Fetching it here keeps the root complete for the next token.
            node->left = std::move(root_->right);
            node->right = operandAtOnce();
            if (!ok_)
                break;
            root_->right = std::move(node);
        }
    }
    // Catches a text that ends after a binary operator, as in "1+".
    if (ok_ && root_ && root_->kind == 1 && !root_->right)
        fail(28);
    ok = ok_;
    return ok_ ? std::move(root_) : nullptr;
}

namespace {

// A negative count shifts the other way. The right shift works on an unsigned value and fills with
// zeros, so -1 >> 28 is 15.
uint32_t s_shift(uint32_t v, int32_t count, bool left)
{
    if (count < 0) {
        left = !left;
        // Negating through uint32_t avoids signed overflow for the lowest int32_t.
        count = static_cast<int32_t>(0u - static_cast<uint32_t>(count));
    }
    // C++ leaves a shift by 32 or more undefined, so only the low five bits count: 33 shifts by 1,
    // and 32 changes nothing.
    unsigned n = static_cast<uint32_t>(count) & 31;
    return left ? v << n : v >> n;
}

}  // namespace

// Text beyond maxLength is dropped before parsing, without a message from here.
std::unique_ptr<ExprNode> Evaluator::ParseExpressionTree(const std::string &text, size_t maxLength, bool &ok)
{
    return parseText(text.substr(0, maxLength), ok);
}

// Needs a tree in which binary nodes have both sides, which parse ensures before it returns one.
// Sums, differences and products are computed unsigned so that they wrap at 32 bits instead of
// overflowing.
int32_t Evaluator::EvaluateTree(const ExprNode &n)
{
    if (n.kind == 0)
        return n.value;
    if (n.kind == 2) {
        uint32_t r = n.right ? static_cast<uint32_t>(EvaluateTree(*n.right)) : 0;
        const std::string &op = n.op;
        if (op == "-")
            return static_cast<int32_t>(0u - r);
        if (op == "+")
            return static_cast<int32_t>(r);
        if (op == "!")
            return r == 0;
        if (op == "~")
            return static_cast<int32_t>(~r);
        if (op == "UPPER")
            return static_cast<int32_t>((r >> 16) & 0xFF);
        if (op == "HIGH" || op == "PAGE" || op == "BANK") {
            // The message does not change the result, which is still bits 8 to 15: HIGH 0x12345
            // gives 0x23.
            if (r > 0xFFFF)
                diag_.ReportMessage(11, "");
            return static_cast<int32_t>((r >> 8) & 0xFF);
        }
        if (op == "LOW")
            return static_cast<int32_t>(r & 0xFF);
        return 0;   // section operators
    }
    const std::string &op = n.op;
    uint32_t l = static_cast<uint32_t>(EvaluateTree(*n.left));
    // The right side is evaluated only if the left does not decide, so 0 && 1/0 gives 0 without a
    // division error when the tree is evaluated directly. In object mode fold has evaluated both
    // sides beforehand.
    if (op == "&&")
        return l == 0 ? 0 : EvaluateTree(*n.right) != 0;
    if (op == "||")
        return l != 0 ? 1 : EvaluateTree(*n.right) != 0;
    uint32_t r = static_cast<uint32_t>(EvaluateTree(*n.right));
    int32_t sl = static_cast<int32_t>(l), sr = static_cast<int32_t>(r);
    if (op == "*")
        return static_cast<int32_t>(l * r);
    if (op == "/" || op == "%") {
        if (r == 0) {
            diag_.ReportError(14, "");
            return 0;
        }
        if (sr == -1)   // the one quotient that overflows: wrap it
            return op == "/" ? static_cast<int32_t>(0u - l) : 0;
        // C++ division truncates toward zero: -7/2 is -3 and -7%2 is -1.
        return op == "/" ? sl / sr : sl % sr;
    }
    if (op == "+")
        return static_cast<int32_t>(l + r);
    if (op == "-")
        return static_cast<int32_t>(l - r);
    if (op == "<<")
        return static_cast<int32_t>(s_shift(l, sr, true));
    if (op == ">>")
        return static_cast<int32_t>(s_shift(l, sr, false));
    if (op == "&")
        return static_cast<int32_t>(l & r);
    if (op == "^")
        return static_cast<int32_t>(l ^ r);
    if (op == "|")
        return static_cast<int32_t>(l | r);
    // Comparisons use the signed values, so -1 < 0 holds, and yield 1 or 0.
    if (op == "<")
        return sl < sr;
    if (op == ">")
        return sl > sr;
    if (op == "<=")
        return sl <= sr;
    if (op == ">=")
        return sl >= sr;
    if (op == "==")
        return sl == sr;
    if (op == "!=")
        return sl != sr;
    return 0;
}

// Object mode: an operand naming a label, an external, a global or a
// section is relocatable; the linker fills its value.
static bool s_isRelocatable(const ExprNode &n)
{
    return n.kind == 0 && !n.name.empty() &&
           (n.symbolKind == SYM_LABEL || n.symbolKind == SYM_EXTERNAL || n.symbolKind == SYM_GLOBAL ||
            n.symbolKind == SYM_SECTION);
}

// A missing child counts as constant, which lets fold treat unary nodes, with no left side, like
// binary ones.
static bool s_isConstant(const std::unique_ptr<ExprNode> &n) { return !n || (n->kind == 0 && !s_isRelocatable(*n)); }

// Works from the leaves up, replacing each part whose value is already known by a constant, so
// that relocate has only a few shapes to recognise.
void Evaluator::fold(std::unique_ptr<ExprNode> &n)
{
    if (n->kind == 0)
        return;
    if (n->left)
        fold(n->left);
    if (n->right)
        fold(n->right);
    auto isLabel = [](const std::unique_ptr<ExprNode> &x) {
        return x && x->kind == 0 && !x->name.empty() && (x->symbolKind == SYM_LABEL || x->symbolKind == SYM_GLOBAL);
    };
    // Two labels of one section move together at link time, so their distance is already fixed:
    // 0x18 - 0x10 is 8. Externals are left out because their addresses are not known here. This
    // must come before the constant test, which treats labels as unknown.
    if (n->kind == 1 && n->op == "-" && isLabel(n->left) && isLabel(n->right) &&
        n->left->section == n->right->section) {
        n = s_constant(
            static_cast<int32_t>(static_cast<uint32_t>(n->left->value) - static_cast<uint32_t>(n->right->value)));
        return;
    }
    if (s_isConstant(n->left) && s_isConstant(n->right))
        n = s_constant(EvaluateTree(*n));
}

// The relocation types of the operators that may wrap a relocatable term.
static uint16_t s_wrapperType(const std::string &op)
{
    static const struct {
        const char *op;
        uint16_t type;
    } kTypes[] = {{"LOW", RELOCT_LOW},
                  {"HIGH", RELOCT_HIGH},
                  {"UPPER", RELOCT_UPPER},
                  {"SCNSZ_LOW", RELOCT_SCNSZ_LOW},
                  {"SCNSZ_HIGH", RELOCT_SCNSZ_HIGH},
                  {"SCNSZ_UPPER", RELOCT_SCNSZ_UPPER},
                  {"SCNEND_LOW", RELOCT_SCNEND_LOW},
                  {"SCNEND_HIGH", RELOCT_SCNEND_HIGH},
                  {"SCNEND_UPPER", RELOCT_SCNEND_UPPER},
                  {"SCNSTART_LOW", RELOCT_LOW},
                  {"SCNSTART_HIGH", RELOCT_HIGH},
                  {"SCNSTART_UPPER", RELOCT_UPPER}};
    for (const auto &t : kTypes)
        if (op == t.op)
            return t.type;
    return 0;
}

// Returns the value itself if folding leaves a constant. Otherwise it records a relocation and
// returns 0, with Relocatable set. RelocationType, PackingData and DataByteAddress must be set
// before the call, as they describe the place to be patched.
int32_t Evaluator::relocate(std::unique_ptr<ExprNode> &tree, bool resolveRelocation)
{
    fold(tree);
    if (tree->kind == 0 && !s_isRelocatable(*tree))
        return tree->value;
    const ExprNode *n = tree.get();
    // One wrapper is stripped, and its type replaces the one the caller set. LOW (lab+2) thus
    // yields symbol lab with offset 2, while LOW lab+2 parses as (LOW lab)+2 and matches no shape
    // below.
    if (resolveRelocation && n->kind == 2 && n->right)
        if (uint16_t type = s_wrapperType(n->op)) {
            RelocationType = type;
            n = n->right.get();
        }
    const ExprNode *symbol = nullptr;
    int32_t offset = 0;
    if (s_isRelocatable(*n)) {
        symbol = n;
    } else if (n->kind == 2 && n->op == "+" && n->right && s_isRelocatable(*n->right)) {
        symbol = n->right.get();
    } else if (n->kind == 1 && (n->op == "+" || n->op == "-") && n->left && n->right) {
        // A constant may stand on either side of +, but only on the right of -, since a negated
        // address has no relocation here.
        if (s_isRelocatable(*n->left) && s_isConstant(n->right)) {
            symbol = n->left.get();
            offset = n->op == "+" ? n->right->value : -n->right->value;
        } else if (n->op == "+" && s_isConstant(n->left) && s_isRelocatable(*n->right)) {
            symbol = n->right.get();
            offset = n->left->value;
        }
    }
    // Reached with a relocatable value where the caller allows none, or with a shape not matched
    // above, such as the sum of two labels.
    if (!resolveRelocation || !symbol) {
        diag_.ReportError(51, "");
        return 0;
    }
    // Pass 1 records nothing but takes the same path, so both passes emit
    // the same words.
    const RelocationSite site{RelocationType, PackingData, DataByteAddress};
    if (!relocations_.AddRelocation(symbol->symbolNumber, static_cast<int16_t>(offset), site) && !run_.Pass1)
        diag_.ReportError(51, "");
    Relocatable = true;
    return 0;
}

int32_t Evaluator::EvaluateExpression(const std::string &text, size_t maxLength, bool resolveRelocation)
{
    // Cleared first, so that a caller never sees the result of an earlier expression.
    Relocatable = false;
    bool ok = true;
    auto tree = ParseExpressionTree(text, maxLength, ok);
    // Blank text gives 0 silently; a failed parse also gives 0, after its error was reported.
    if (!ok || !tree)
        return 0;
    if (options_.ObjectMode)
        return relocate(tree, resolveRelocation);
    return EvaluateTree(*tree);
}

}  // namespace kvasm
