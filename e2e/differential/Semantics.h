// The C dialect of kvcc for the Rusk target, as its documentation states
// it and as ISO C89 leaves or rules otherwise (README.md of this folder
// lists every difference from ISO C): the types of constants, integer
// promotion only with -Oi+, the usual arithmetic conversions, the test
// type of comparisons, conversions between the types. The oracle and the
// generator both type expressions through it.
#ifndef E2E_DIFFERENTIAL_SEMANTICS_H
#define E2E_DIFFERENTIAL_SEMANTICS_H

#include "Program.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace diff {

// A constant as the scanner reads its spelling: its type and its bits
// (an integer's masked to its width, a float's IEEE pattern).
struct Literal {
    Scalar type = Scalar::S8;
    uint64_t bits = 0;
};
bool scanLiteral(const std::string &text, Literal &out);

// Integer bits of type s as a signed or unsigned number by s.
int64_t integerValue(Scalar s, uint64_t bits);
// The bits of an integer value in type s (two's complement truncation).
uint64_t integerBits(Scalar s, int64_t value);
float floatOf(uint64_t bits);
uint64_t bitsOf(float f);
// A float the target's float library computes as IEEE single precision
// does: zero or normal and finite.
bool isPlainFloat(float f);

class Typer {
public:
    Typer(const Program &p, bool promote) : cP(p), cPromote(promote) {}

    // The type of the node: an lvalue's declared type (an array, a
    // bit-field's char type), otherwise the type of its value.
    const Type *type(const Expr &e);
    // The type of the value an operand delivers: arrays become pointers,
    // and with integer promotion char lvalues become int.
    const Type *valueType(const Expr &e);
    bool isLvalue(const Expr &e) const;
    // A constant expression that the compiler folds into one constant.
    bool isConstant(const Expr &e);
    // The bit-field an lvalue names, or null.
    const Member *bitField(const Expr &e) const;

    bool promotes() const { return cPromote; }
    // Comparisons and logical operators yield plain char, or int with
    // integer promotion.
    const Type *testType() const { return scalarType(cPromote ? Scalar::S16 : Scalar::S8); }
    const Type *promote(const Type *t) const;
    // The usual arithmetic conversions of two arithmetic types.
    const Type *usual(const Type *a, const Type *b) const;

private:
    const Type *compute(const Expr &e);
    const Program &cP;
    bool cPromote;
    std::unordered_map<int, const Type *> cTypes;
    std::unordered_map<int, bool> cConstant;
};

} // namespace diff

#endif
