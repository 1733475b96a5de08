// Constants, types and conversions of kvcc's dialect.
#include "Semantics.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace diff {

namespace {

// Works out the types and constant values of expression trees. Literal text becomes a type and a
// bit pattern in scanLiteral, and the Typer builds on that, deriving a node's type from its kids,
// the declarations and the record members. Values travel as raw bits in a uint64_t, integers
// masked to their width, with small helpers converting to host numbers and back. The Typer
// remembers its answers by node id, so ids must be unique and a tree must not change while a Typer
// is in use on it.
uint64_t widthMask(Scalar s)
{
    // A 3-byte type gives (1 << 24) - 1, which is 0xFFFFFF.
    return scalarSize(s) == 4 ? 0xFFFFFFFFu : (uint64_t(1) << (8 * scalarSize(s))) - 1;
}

// The type of an integer constant by its value, its suffix and whether it
// is written in decimal: a constant takes the smallest type that holds
// it, unsigned types only for U or for a non-decimal form.
Scalar integerConstantType(uint64_t v, bool isUnsigned, bool isLong, bool decimal)
{
    // L forces 32 bits however small the value: 1L is S32.
    if (isLong)
        return isUnsigned ? Scalar::U32 : Scalar::S32;
    if (isUnsigned)
        return v <= 0xFF ? Scalar::U8 : v <= 0xFFFF ? Scalar::U16 : v <= 0xFFFFFF ? Scalar::U24 : Scalar::U32;
    // Decimal 200 does not fit S8 and becomes S16, and 32768 becomes S24, as the unsigned types
    // are not considered here.
    if (decimal)
        return v <= 0x7F ? Scalar::S8 : v <= 0x7FFF ? Scalar::S16 : v <= 0x7FFFFF ? Scalar::S24 : Scalar::S32;
    // Signed and unsigned types alternate by size: 0xC8 becomes U8 and 0x8000 becomes U16.
    return v <= 0x7F ? Scalar::S8 : v <= 0xFF ? Scalar::U8 : v <= 0x7FFF ? Scalar::S16 : v <= 0xFFFF ? Scalar::U16
         : v <= 0x7FFFFF ? Scalar::S24 : v <= 0xFFFFFF ? Scalar::U24 : v <= 0x7FFFFFFF ? Scalar::S32 : Scalar::U32;
}

bool scanCharacter(const std::string &text, Literal &out)
{
    // 'c', '\n' and the like, '\ooo', '\xhh': always unsigned char.
    if (text.size() < 3 || text.back() != '\'')
        return false;
    // The length check above leaves at least one character between the quotes, so body[0] exists.
    const std::string body = text.substr(1, text.size() - 2);
    unsigned v = 0;
    if (body[0] != '\\') {
        v = static_cast<unsigned char>(body[0]);
    } else if (body.size() >= 2 && std::isdigit(static_cast<unsigned char>(body[1]))) {
        // For '\101' v goes 1, 8, 65.
        for (size_t i = 1; i < body.size() && body[i] >= '0' && body[i] <= '7'; ++i)
            v = v * 8 + static_cast<unsigned>(body[i] - '0');
    } else if (body.size() >= 2 && body[1] == 'x') {
        v = static_cast<unsigned>(std::strtoul(body.c_str() + 2, nullptr, 16));
    } else if (body.size() == 2) {
        static const char *const from = "\"'?\\abfnrtv";
        static const unsigned to[] = {'"', '\'', '?', '\\', 7, 8, 12, 10, 13, 9, 11};
        // The two tables run in parallel: n is at index 7 of the first, and entry 7 of the second
        // is 10.
        const char *at = std::strchr(from, body[1]);
        if (!at)
            return false;
        v = to[at - from];
    } else {
        return false;
    }
    out.type = Scalar::U8;
    // Keeps the low byte: '\777' is 511 and becomes 255.
    out.bits = v & 0xFF;
    return true;
}

} // namespace

bool scanLiteral(const std::string &text, Literal &out)
{
    if (text.empty())
        return false;
    if (text[0] == '\'')
        return scanCharacter(text, out);
    std::string t = text;
    for (char &c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool hex = t.size() > 1 && t[0] == '0' && t[1] == 'X';
    // Hex has to be ruled out first, because E is also a hex digit: 0x1E is an integer.
    if (!hex && t.find_first_of(".E") != std::string::npos) {
        out.type = Scalar::F32;
        out.bits = bitsOf(static_cast<float>(std::strtod(text.c_str(), nullptr)));
        return true;
    }
    const size_t suffix = t.find_first_of("UL");
    const std::string digits = t.substr(0, suffix);
    const std::string tail = suffix == std::string::npos ? "" : t.substr(suffix);
    uint64_t v = 0;
    // Binary is read by hand, as base 0 below is relied on just for hex, octal and decimal.
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == 'B') {
        for (size_t i = 2; i < digits.size(); ++i)
            v = v * 2 + static_cast<unsigned>(digits[i] - '0');
    } else {
        errno = 0;
        // Base 0 goes by the prefix, so 010 is 8.
        v = std::strtoull(digits.c_str(), nullptr, 0);
    }
    // Larger values are clamped to 32 bits, including the maximum that strtoull returns on
    // overflow.
    if (v > 0xFFFFFFFFu)
        v = 0xFFFFFFFFu;
    // A plain 0 counts as non-decimal here, which makes no difference: it is S8 either way.
    out.type = integerConstantType(v, tail.find('U') != std::string::npos, tail.find('L') != std::string::npos,
                                   t[0] != '0');
    out.bits = v & widthMask(out.type);
    return true;
}

int64_t integerValue(Scalar s, uint64_t bits)
{
    bits &= widthMask(s);
    // For S8 the bits 0xFF have bit 7 set, which gives 255 - 256 = -1.
    if (isSigned(s) && (bits >> (8 * scalarSize(s) - 1)) & 1)
        return static_cast<int64_t>(bits) - (int64_t(1) << (8 * scalarSize(s)));
    return static_cast<int64_t>(bits);
}

uint64_t integerBits(Scalar s, int64_t value)
{
    // Wraps modulo the width: 300 as U8 gives 44, and -1 as U24 gives 0xFFFFFF.
    return static_cast<uint64_t>(value) & widthMask(s);
}

float floatOf(uint64_t bits)
{
    const uint32_t b = static_cast<uint32_t>(bits);
    float f;
    // Copies the bytes, since reading the integer through a float pointer would break C++ aliasing
    // rules.
    std::memcpy(&f, &b, sizeof f);
    return f;
}

uint64_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool isPlainFloat(float f)
{
    // Accepts both zeros, as -0.0 equals 0.0, and rejects subnormals, infinities and NaN.
    return f == 0.0f || std::isnormal(f);
}

const Type *Typer::promote(const Type *t) const
{
    // Both byte types go to S16, which holds 255 as well as -128. Without cPromote, two S8
    // operands give an S8 result.
    if (cPromote && t->isScalar() && scalarSize(t->scalar) == 1)
        return scalarType(Scalar::S16);
    return t;
}

// Float wins; otherwise both promoted, then the larger type of equal
// signedness, and with mixed signedness the unsigned type when it is at
// least as large as the signed one, else the signed type.
const Type *Typer::usual(const Type *a, const Type *b) const
{
    if (a->isFloatType() || b->isFloatType())
        return scalarType(Scalar::F32);
    a = promote(a);
    b = promote(b);
    if (a == b)
        return a;
    // Both must be scalars by now; Add and Sub deal with pointers before they call this.
    const Scalar x = a->scalar, y = b->scalar;
    if (isSigned(x) == isSigned(y))
        return scalarSize(x) >= scalarSize(y) ? a : b;
    const Scalar u = isSigned(x) ? y : x, s = isSigned(x) ? x : y;
    // U8 with S16 gives S16, while U16 with S16 gives U16.
    return scalarType(scalarSize(u) >= scalarSize(s) ? u : s);
}

bool Typer::isLvalue(const Expr &e) const
{
    switch (e.op) {
    case Op::Var: case Op::Index: case Op::Member: case Op::Arrow: case Op::Deref: return true;
    default: return false;
    }
}

const Member *Typer::bitField(const Expr &e) const
{
    if (e.op != Op::Member && e.op != Op::Arrow)
        return nullptr;
    const Member &m = cP.records.at(e.type->record).members.at(e.member);
    // A field of width 8 fills its byte and is treated as an ordinary member.
    return m.bitWidth && m.bitWidth < 8 ? &m : nullptr;
}

const Type *Typer::type(const Expr &e)
{
    auto it = cTypes.find(e.id);
    if (it != cTypes.end())
        return it->second;
    const Type *t = compute(e);
    cTypes.emplace(e.id, t);
    return t;
}

// The type after reading a place: an array becomes a pointer to its element and a byte may be
// promoted. A computed value is returned unpromoted, so the operators that need promotion apply it
// themselves.
const Type *Typer::valueType(const Expr &e)
{
    const Type *t = type(e);
    if (!isLvalue(e))
        return t;
    if (t->isArray())
        return pointerTo(t->target);
    return promote(t);
}

const Type *Typer::compute(const Expr &e)
{
    switch (e.op) {
    case Op::Const:
    case Op::FConst: {
        Literal l;
        if (!scanLiteral(e.text, l))
            throw std::runtime_error("bad literal " + e.text);
        return scalarType(l.type);
    }
    case Op::Var: return cP.vars.at(e.var).type;
    case Op::Index: {
        const Type *a = valueType(*e.kids[0]);
        const Type *b = valueType(*e.kids[1]);
        // Either operand may be the pointer, so i[a] works like a[i].
        return a->isPointer() ? a->target : b->target;
    }
    case Op::Member:
    case Op::Arrow: return cP.records.at(e.type->record).members.at(e.member).type;
    case Op::Deref: return valueType(*e.kids[0])->target;
    // Takes type and not valueType, so the address of an array points to the whole array, not to
    // its element.
    case Op::Addr: return pointerTo(type(*e.kids[0]));
    case Op::Neg:
    case Op::Plus:
    case Op::BitNot: return promote(valueType(*e.kids[0]));
    case Op::LogNot: return testType();
    case Op::Cast: return e.type;
    case Op::Add: {
        const Type *a = valueType(*e.kids[0]), *b = valueType(*e.kids[1]);
        if (a->isPointer())
            return a;
        if (b->isPointer())
            return b;
        return usual(a, b);
    }
    case Op::Sub: {
        const Type *a = valueType(*e.kids[0]), *b = valueType(*e.kids[1]);
        if (a->isPointer())
            return b->isPointer() ? scalarType(Scalar::S16) : a;
        return usual(a, b);
    }
    case Op::Mul: case Op::Div: case Op::Mod: case Op::And: case Op::Or: case Op::Xor:
        return usual(valueType(*e.kids[0]), valueType(*e.kids[1]));
    case Op::Shl:
    // The left operand alone decides: an S16 shifted by an S32 stays S16.
    case Op::Shr: return promote(valueType(*e.kids[0]));
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne:
    case Op::LogAnd: case Op::LogOr: return testType();
    case Op::Cond: {
        const Type *a = valueType(*e.kids[1]), *b = valueType(*e.kids[2]);
        if (a->isScalar() && b->isScalar())
            return usual(a, b);
        return a;
    }
    case Op::Comma: {
        // The right operand's type, not promoted: sizeof (0, c) is 1.
        const Type *t = type(*e.kids[1]);
        return t->isArray() ? pointerTo(t->target) : t;
    }
    case Op::Call: return cP.funcs.at(e.func).ret;
    case Op::SizeofType:
    case Op::SizeofExpr: return scalarType(Scalar::U16);
    default: break;
    }
    // The result has the left operand's own type, unpromoted.
    if (e.op == Op::Assign || isCompound(e.op) || (e.op >= Op::PreInc && e.op <= Op::PostDec))
        return type(*e.kids[0]);
    throw std::runtime_error("no type for an operator");
}

// Judges by form, not by value; reading a variable, assigning or calling makes an expression
// non-constant.
bool Typer::isConstant(const Expr &e)
{
    auto it = cConstant.find(e.id);
    if (it != cConstant.end())
        return it->second;
    bool c = false;
    switch (e.op) {
    // The operand of sizeof is not evaluated, so it need not be constant.
    case Op::Const: case Op::FConst: case Op::SizeofType: case Op::SizeofExpr: c = true; break;
    case Op::Cast: case Op::Neg: case Op::Plus: case Op::BitNot: case Op::LogNot:
        c = isConstant(*e.kids[0]);
        break;
    case Op::Cond: c = isConstant(*e.kids[0]) && isConstant(*e.kids[1]) && isConstant(*e.kids[2]); break;
    case Op::Comma: c = isConstant(*e.kids[0]) && isConstant(*e.kids[1]); break;
    default:
        // The operator is tested first, so kids[1] is not touched for operators with one operand.
        c = (isBinaryArith(e.op) || isComparison(e.op) || e.op == Op::LogAnd || e.op == Op::LogOr) &&
            isConstant(*e.kids[0]) && isConstant(*e.kids[1]);
        break;
    }
    cConstant.emplace(e.id, c);
    return c;
}

} // namespace diff
