// A generated C program as a tree: the generator builds it, the printer
// writes it as C89 text for kvcc, and the oracle evaluates the same tree
// with this compiler's semantics for the Rusk target. Nothing here knows
// the compiler; the tree holds what the text says (a constant is its
// spelling, a declaration its type), and each reader draws its own
// conclusions from it.
#ifndef E2E_DIFFERENTIAL_PROGRAM_H
#define E2E_DIFFERENTIAL_PROGRAM_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace diff {

// The arithmetic types of the target: 8-, 16-, 24- and 32-bit integers,
// signed and unsigned, and the 32-bit float.
enum class Scalar : uint8_t { S8, U8, S16, U16, S24, U24, S32, U32, F32 };
constexpr int SCALAR_COUNT = 9;

unsigned scalarSize(Scalar s);
bool isSigned(Scalar s);
bool isFloat(Scalar s);
Scalar unsignedOf(Scalar s);
Scalar signedOf(Scalar s);
// The spellings of each scalar type the printer may choose from (index
// `spell` modulo their number); the first is the plain one.
const std::vector<const char *> &scalarSpellings(Scalar s);
const char *scalarName(Scalar s);  // "s8", "u16", ..., "float"

struct Type {
    enum class Kind : uint8_t { Void, Scalar, Pointer, Array, Record };
    Kind kind = Kind::Void;
    Scalar scalar = Scalar::S16;   // Scalar
    const Type *target = nullptr;  // Pointer: pointed-to; Array: element
    unsigned count = 0;            // Array
    int record = -1;               // Record: index in Program::records

    bool isScalar() const { return kind == Kind::Scalar; }
    bool isInteger() const { return kind == Kind::Scalar && !isFloat(scalar); }
    bool isFloatType() const { return kind == Kind::Scalar && isFloat(scalar); }
    bool isPointer() const { return kind == Kind::Pointer; }
    bool isArray() const { return kind == Kind::Array; }
    bool isRecord() const { return kind == Kind::Record; }
};

// A structure or union member; a bit-field has a width of 1 to 8 and sits
// at bit `bitPos` of the byte at `offset`.
struct Member {
    std::string name;
    const Type *type = nullptr;  // for a bit-field: the char type it reads as
    unsigned offset = 0;
    unsigned bitWidth = 0;       // 0: not a bit-field
    unsigned bitPos = 0;
    std::string declared;        // a bit-field's declared type ("unsigned int")
    int spell = 0;
};

struct Record {
    bool isUnion = false;
    std::string tag;
    std::vector<Member> members;
    unsigned size = 0;
};

enum class Op : uint8_t {
    Const, FConst, Var, Index, Member, Arrow, Deref, Addr,
    Neg, Plus, BitNot, LogNot, Cast,
    Add, Sub, Mul, Div, Mod, Shl, Shr, And, Or, Xor,
    Lt, Le, Gt, Ge, Eq, Ne, LogAnd, LogOr,
    Cond, Comma,
    Assign, AddA, SubA, MulA, DivA, ModA, ShlA, ShrA, AndA, OrA, XorA,
    PreInc, PreDec, PostInc, PostDec,
    Call, SizeofType, SizeofExpr,
};

bool isCompound(Op op);        // AddA ... XorA
Op compoundBase(Op op);        // AddA -> Add
Op compoundOf(Op op);          // Add -> AddA
bool isBinaryArith(Op op);     // Add ... Xor
bool isComparison(Op op);      // Lt ... Ne
bool hasSideEffect(Op op);     // assignments, increments, calls
const char *opText(Op op);     // "+", "+=", "++", ...

struct Expr;
using ExprP = std::unique_ptr<Expr>;

struct Expr {
    Op op = Op::Const;
    int id = 0;                 // unique within the program
    std::vector<ExprP> kids;
    std::string text;           // Const, FConst: the literal as written
    int var = -1;               // Var
    int member = -1;            // Member, Arrow: index in the record
    int func = -1;              // Call
    const Type *type = nullptr; // Cast, SizeofType: the type named;
                                // Member, Arrow: the record's type
    int spell = 0;              // the spelling of that type

    ExprP clone() const;
};

struct Init {
    ExprP value;               // a scalar initialiser
    std::vector<Init> items;   // a brace list (aggregates)
    bool braced = false;
    Init clone() const;
};

enum class Storage : uint8_t { Global, StaticGlobal, Local, StaticLocal, Param };

struct Var {
    std::string name;
    const Type *type = nullptr;
    Storage storage = Storage::Global;
    int func = -1;              // owner of a local or parameter
    int spell = 0;
    bool isVolatile = false;
    bool loopCounter = false;   // written only by its loop's own steps
    bool addrTaken = false;     // some pointer may point into it
    bool constTarget = false;   // a pointer to const: never written through
    bool hasInit = false;
    Init init;
    int irq = -1;               // a global of interrupt function irq (index in
                                // Program::interrupts), which alone uses it
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;

struct Case {
    std::vector<ExprP> labels;  // constant expressions; none for default only
    bool isDefault = false;
    std::vector<StmtP> body;
};

struct Stmt {
    enum class Kind : uint8_t { Expr, If, Switch, For, While, Do, Break, Continue, Return, Block };
    Kind kind = Kind::Expr;
    ExprP a, b, c;              // Expr: a; If: a cond; For: a init, b cond, c step;
                                // While/Do: b cond; Switch: a; Return: a (or none)
    std::vector<StmtP> body, orelse;
    std::vector<Case> cases;
    std::vector<int> locals;    // Block: variables declared at its start
    StmtP clone() const;
};

struct Func {
    std::string name;
    const Type *ret = nullptr;   // Void type for none
    std::vector<int> params;
    std::vector<int> locals;     // declared at the body's start, in order
    std::vector<StmtP> body;
    bool recursive = false;      // calls itself, its first parameter the depth
    bool tmpdata = false;        // its temporaries in a section of its own
};

// An interrupt function: a timer's overflow interrupts main (or, at high
// priority, a low-priority interrupt function) at the points its period
// gives, and the function runs on globals of its own, calling functions
// made for it and those of main's that use no static storage. It counts
// its runs in a global of its own and turns its interrupt off after
// `limit` of them, so that a run takes at most that many; main sets the
// timer and the interrupt going first thing.
struct Interrupt {
    int func = -1;            // void, no parameters; before main
    bool low = false;         // at 0x18, priorities on; else at 0x08
    bool timer1 = false;      // Timer1's overflow, else Timer0's
    unsigned prescale = 0;    // the timer's prescaler bits (T0PS, T1CKPS)
    unsigned start = 0;       // Timer0: TMR0L at the start; Timer1: the
                              // count it is set to at the start and each run
    unsigned limit = 1;       // runs at most, 1 to 255
    int runs = -1;            // the unsigned char global that counts them
};

// Types are interned for the whole process: one record per shape, so that
// types compare by address and a program copies without remapping them (a
// record type names its record by index in its own program).
const Type *voidType();
const Type *scalarType(Scalar s);
const Type *pointerTo(const Type *t);
const Type *arrayOf(const Type *t, unsigned n);
const Type *recordType(int record);

struct Program {
    uint64_t seed = 0;
    uint64_t index = 0;
    std::vector<Record> records;
    std::vector<Var> vars;
    std::vector<Func> funcs;     // callees before callers; main last
    std::vector<Interrupt> interrupts;  // at most one of each priority
    int nextId = 1;

    Program() = default;
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    std::unique_ptr<Program> clone() const;

    unsigned sizeOf(const Type *t) const;
    // Lays out a record's members (offsets, bit positions, size).
    void layOut(Record &r) const;

    ExprP expr(Op op);           // a fresh node with a new id
};

// Walks every expression of the program (initialisers included), parents
// before kids, with the slot that owns it.
void forEachExprSlot(Program &p, const std::function<void(ExprP &)> &fn);

} // namespace diff

#endif
