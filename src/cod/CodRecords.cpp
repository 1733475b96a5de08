// COD record classes: construction, file images, block readers and dumps.
#include "Cod.h"

#include "Data.h"
#include "UtMisc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ostream>


// Broken invariants of the record constructors: callers check lengths first.
#define COD_ASSERT(cond) \
    ((cond) ? (void)0 : codAssertFail(#cond, __FILE__, __LINE__))

[[noreturn]] static void codAssertFail(const char *cond, const char *file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", cond, file, line);
    std::fflush(stderr);
    std::abort();
}

#define COD_SYMBOL_NAME(name) #name,
const char *const SymbolNames[SYM_COUNT] = {COD_SYMBOL_TYPES(COD_SYMBOL_NAME)};
#undef COD_SYMBOL_NAME

std::string codSymbolTypeText(unsigned code)
{
    if (code < SYM_COUNT)
        return std::string(", <") + SymbolNames[code] + ">";
    return ", <bad type>";
}

// A string field: `len` stored characters of a field `width` wide.
static std::string fieldText(uint8_t len, const char *field, size_t width)
{
    return std::string(field, std::min<size_t>(len, width));
}

static void setField(uint8_t &len, char *field, size_t width, const std::string &s)
{
    size_t n = std::min(s.size(), width);
    std::memset(field, 0, width);
    std::memcpy(field, s.data(), n);
    len = uint8_t(n);
}

// Hands every used fixed-size slot of a block to the hook.
template <class Record, class IsEmpty>
static void readSlots(const Block &block, void (*hook)(void *, Record &), void *context,
                      IsEmpty isEmpty)
{
    for (unsigned off = 0; off + Record::SIZE <= Block::SIZE; off += Record::SIZE) {
        Record r;
        r.unpack(block.bytes() + off);
        if (!isEmpty(r))
            hook(context, r);
    }
}

// ---------------------------------------------------------------- Block

Block::Block() { clear(); }
Block::Block(const Block &other) { init(other); }
Block &Block::operator=(const Block &other)
{
    if (this != &other)
        init(other);
    return *this;
}
void Block::init(const Block &other) { cBytes = other.cBytes; }
void Block::clear() { cBytes.fill(0); }
bool Block::operator==(const Block &other) const { return cBytes == other.cBytes; }

void Block::print(std::ostream &os) const
{
    os << "Block: " << "--sizeof(Block)=" << SIZE << "\n";
    Data data(SIZE, cBytes.data());
    data.print(os);
    os << "\n";
}

// ---------------------------------------------------------------- Directory

// Byte offsets of the directory fields in the block.
namespace {
enum DirOffset : unsigned {
    D_INDEX = 0, D_SOURCE = 256, D_DATE = 320, D_TIME = 328, D_VERSION = 330,
    D_COMPILER = 350, D_NOTICE = 362, D_SYMTAB = 426, D_SYMEND = 428,
    D_NAMTAB = 430, D_NAMEND = 432, D_LINETAB = 434, D_LINEEND = 436,
    D_ADDRSIZE = 438, D_HIGHADDR = 439, D_NEXTDIR = 441, D_MEMMAPOFS = 443,
    D_MEMMAPEND = 445, D_LOCALVARS = 447, D_LOCALEND = 449, D_CODTYPE = 451,
    D_PROCESSOR = 453, D_LSYMTAB = 462, D_LSYMEND = 464, D_MESSTAB = 466,
    D_MESSEND = 468, D_ISEXTENDED = 470, D_SPARE = 471
};
}

Directory::Directory()
{
    std::memset(Index, 0, sizeof Index);
    SourceLen = DateLen = VersionLen = CompilerLen = NoticeLen = ProcessorLen = 0;
    std::memset(Source, 0, sizeof Source);
    std::memset(Date, 0, sizeof Date);
    std::memset(Version, 0, sizeof Version);
    std::memset(Compiler, 0, sizeof Compiler);
    std::memset(Notice, 0, sizeof Notice);
    std::memset(Processor, 0, sizeof Processor);
    std::memset(Spare, 0, sizeof Spare);
    Time = 0;
    SymTab = SymEnd = NamTab = NamEnd = LineTab = LineEnd = 0;
    AddrSize = 0;
    HighAddr = NextDir = MemMapOfs = MemMapEnd = LocalVars = LocalEnd = 0;
    CodType = 1;
    LSymTab = LSymEnd = MessTab = MessEnd = 0;
    IsExtended = 0;
}

Directory::Directory(const Directory &other) { init(other); }
Directory &Directory::operator=(const Directory &other)
{
    if (this != &other)
        init(other);
    return *this;
}

void Directory::init(const Directory &other)
{
    Block image;
    other.pack(image);
    unpack(image);
}

void Directory::setSource(const std::string &s) { setField(SourceLen, Source, SOURCE_WIDTH, s); }
void Directory::setDate(const std::string &s) { setField(DateLen, Date, DATE_WIDTH, s); }
void Directory::setVersion(const std::string &s) { setField(VersionLen, Version, VERSION_WIDTH, s); }
void Directory::setCompiler(const std::string &s) { setField(CompilerLen, Compiler, COMPILER_WIDTH, s); }
void Directory::setNotice(const std::string &s) { setField(NoticeLen, Notice, NOTICE_WIDTH, s); }
void Directory::setProcessor(const std::string &s)
{
    setField(ProcessorLen, Processor, PROCESSOR_WIDTH, s);
}
std::string Directory::source() const { return fieldText(SourceLen, Source, SOURCE_WIDTH); }
std::string Directory::date() const { return fieldText(DateLen, Date, DATE_WIDTH); }
std::string Directory::version() const { return fieldText(VersionLen, Version, VERSION_WIDTH); }
std::string Directory::compiler() const { return fieldText(CompilerLen, Compiler, COMPILER_WIDTH); }
std::string Directory::notice() const { return fieldText(NoticeLen, Notice, NOTICE_WIDTH); }
std::string Directory::processor() const
{
    return fieldText(ProcessorLen, Processor, PROCESSOR_WIDTH);
}

void Directory::pack(Block &block) const
{
    block.clear();
    uint8_t *b = block.bytes();
    for (unsigned k = 0; k < PAGES; ++k)
        putLE16(b + D_INDEX + 2 * k, Index[k]);
    b[D_SOURCE] = SourceLen;
    std::memcpy(b + D_SOURCE + 1, Source, SOURCE_WIDTH);
    b[D_DATE] = DateLen;
    std::memcpy(b + D_DATE + 1, Date, DATE_WIDTH);
    putLE16(b + D_TIME, Time);
    b[D_VERSION] = VersionLen;
    std::memcpy(b + D_VERSION + 1, Version, VERSION_WIDTH);
    b[D_COMPILER] = CompilerLen;
    std::memcpy(b + D_COMPILER + 1, Compiler, COMPILER_WIDTH);
    b[D_NOTICE] = NoticeLen;
    std::memcpy(b + D_NOTICE + 1, Notice, NOTICE_WIDTH);
    putLE16(b + D_SYMTAB, SymTab);
    putLE16(b + D_SYMEND, SymEnd);
    putLE16(b + D_NAMTAB, NamTab);
    putLE16(b + D_NAMEND, NamEnd);
    putLE16(b + D_LINETAB, LineTab);
    putLE16(b + D_LINEEND, LineEnd);
    b[D_ADDRSIZE] = AddrSize;
    putLE16(b + D_HIGHADDR, HighAddr);
    putLE16(b + D_NEXTDIR, NextDir);
    putLE16(b + D_MEMMAPOFS, MemMapOfs);
    putLE16(b + D_MEMMAPEND, MemMapEnd);
    putLE16(b + D_LOCALVARS, LocalVars);
    putLE16(b + D_LOCALEND, LocalEnd);
    putLE16(b + D_CODTYPE, CodType);
    b[D_PROCESSOR] = ProcessorLen;
    std::memcpy(b + D_PROCESSOR + 1, Processor, PROCESSOR_WIDTH);
    putLE16(b + D_LSYMTAB, LSymTab);
    putLE16(b + D_LSYMEND, LSymEnd);
    putLE16(b + D_MESSTAB, MessTab);
    putLE16(b + D_MESSEND, MessEnd);
    b[D_ISEXTENDED] = IsExtended;
    std::memcpy(b + D_SPARE, Spare, SPARE_WIDTH);
}

void Directory::unpack(const Block &block)
{
    const uint8_t *b = block.bytes();
    for (unsigned k = 0; k < PAGES; ++k)
        Index[k] = getLE16(b + D_INDEX + 2 * k);
    SourceLen = b[D_SOURCE];
    std::memcpy(Source, b + D_SOURCE + 1, SOURCE_WIDTH);
    DateLen = b[D_DATE];
    std::memcpy(Date, b + D_DATE + 1, DATE_WIDTH);
    Time = getLE16(b + D_TIME);
    VersionLen = b[D_VERSION];
    std::memcpy(Version, b + D_VERSION + 1, VERSION_WIDTH);
    CompilerLen = b[D_COMPILER];
    std::memcpy(Compiler, b + D_COMPILER + 1, COMPILER_WIDTH);
    NoticeLen = b[D_NOTICE];
    std::memcpy(Notice, b + D_NOTICE + 1, NOTICE_WIDTH);
    SymTab = getLE16(b + D_SYMTAB);
    SymEnd = getLE16(b + D_SYMEND);
    NamTab = getLE16(b + D_NAMTAB);
    NamEnd = getLE16(b + D_NAMEND);
    LineTab = getLE16(b + D_LINETAB);
    LineEnd = getLE16(b + D_LINEEND);
    AddrSize = b[D_ADDRSIZE];
    HighAddr = getLE16(b + D_HIGHADDR);
    NextDir = getLE16(b + D_NEXTDIR);
    MemMapOfs = getLE16(b + D_MEMMAPOFS);
    MemMapEnd = getLE16(b + D_MEMMAPEND);
    LocalVars = getLE16(b + D_LOCALVARS);
    LocalEnd = getLE16(b + D_LOCALEND);
    CodType = getLE16(b + D_CODTYPE);
    ProcessorLen = b[D_PROCESSOR];
    std::memcpy(Processor, b + D_PROCESSOR + 1, PROCESSOR_WIDTH);
    LSymTab = getLE16(b + D_LSYMTAB);
    LSymEnd = getLE16(b + D_LSYMEND);
    MessTab = getLE16(b + D_MESSTAB);
    MessEnd = getLE16(b + D_MESSEND);
    IsExtended = b[D_ISEXTENDED];
    std::memcpy(Spare, b + D_SPARE, SPARE_WIDTH);
}

void Directory::print(std::ostream &os) const
{
    os << "Directory: \n";
    for (unsigned k = 0; k < PAGES; ++k)
        if (Index[k] != 0)
            os << "   Index[" << k << "]=" << Index[k] << "\n";
    os << "   SourceLen=" << unsigned(SourceLen) << "\n"
       << "   Source=" << source() << "\n"
       << "   DateLen=" << unsigned(DateLen) << "\n"
       << "   Date=" << date() << "\n"
       << "   Time=" << Time << "\n"
       << "   VersionLen=" << unsigned(VersionLen) << "\n"
       << "   Version=" << version() << "\n"
       << "   CompilerLen=" << unsigned(CompilerLen) << "\n"
       << "   Compiler=" << compiler() << "\n"
       << "   NoticeLen=" << unsigned(NoticeLen) << "\n"
       << "   Notice=" << notice() << "\n"
       << "   SymTab=" << SymTab << "\n"
       << "   SymEnd=" << SymEnd << "\n"
       << "   NamTab=" << NamTab << "\n"
       << "   NamEnd=" << NamEnd << "\n"
       << "   LineTab=" << LineTab << "\n"
       << "   LineEnd=" << LineEnd << "\n"
       << "   AddrSize=" << unsigned(AddrSize) << "\n"
       << "   HighAddr=" << HighAddr << "\n"
       << "   NextDir=" << NextDir << "\n"
       << "   MemMapOfs=" << MemMapOfs << "\n"
       << "   MemMapEnd=" << MemMapEnd << "\n"
       << "   LocalVars=" << LocalVars << "\n"
       << "   LocalEnd=" << LocalEnd << "\n"
       << "   CodType=" << CodType << "\n"
       << "   ProcessorLen=" << unsigned(ProcessorLen) << "\n"
       << "   Processor=" << processor() << "\n"
       << "   LSymTab=" << LSymTab << "\n"
       << "   LSymEnd=" << LSymEnd << "\n"
       << "   MessTab=" << MessTab << "\n"
       << "   MessEnd=" << MessEnd << "\n"
       << "   IsExtended=" << unsigned(IsExtended) << "\n"
       << "   Spare=";
    for (unsigned i = 0; i < SPARE_WIDTH; ++i)
        os << unsigned(Spare[i]) << " ";
    os << "\n";
}

// ---------------------------------------------------------------- Symbol

Symbol::Symbol() : NameLen(0), SymbolType(SymbolTypes(0)), SymbolValue(0)
{
    std::memset(Name, 0, sizeof Name);
}

Symbol::Symbol(const std::string &name, SymbolTypes type, uint16_t value)
{
    size_t len = name.size();
    COD_ASSERT(len <= MAX_LENGTH);
    setField(NameLen, Name, MAX_LENGTH, name);
    SymbolType = type;
    SymbolValue = value;
}

Symbol::Symbol(const Symbol &other) { init(other); }
Symbol &Symbol::operator=(const Symbol &other)
{
    if (this != &other)
        init(other);
    return *this;
}

void Symbol::init(const Symbol &other)
{
    NameLen = other.NameLen;
    std::memset(Name, 0, sizeof Name);
    std::memcpy(Name, other.Name, std::min<size_t>(NameLen, MAX_LENGTH));
    SymbolType = other.SymbolType;
    SymbolValue = other.SymbolValue;
}

std::string Symbol::name() const { return fieldText(NameLen, Name, MAX_LENGTH); }

void Symbol::print(std::ostream &os) const
{
    os << "Symbol: " << "   NameLen=" << std::setw(3) << unsigned(NameLen)
       << ",  Name=" << std::setw(13) << name()
       << ",  SymbolType=" << std::setw(3) << unsigned(SymbolType)
       << ",  SymbolValue=" << std::setw(4) << SymbolValue
       << codSymbolTypeText(SymbolType) << "\n\n";
}

void Symbol::pack(uint8_t *out) const
{
    out[0] = NameLen;
    std::memcpy(out + 1, Name, MAX_LENGTH);
    out[13] = SymbolType;
    putLE16(out + 14, SymbolValue);
}

void Symbol::unpack(const uint8_t *in)
{
    NameLen = in[0];
    std::memcpy(Name, in + 1, MAX_LENGTH);
    SymbolType = SymbolTypes(in[13]);
    SymbolValue = getLE16(in + 14);
}

void Symbol::maker(const Block &block, Hook hook, void *context)
{
    readSlots(block, hook, context, [](const Symbol &r) { return r.NameLen == 0; });
}

// ---------------------------------------------------------------- SourceName

SourceName::SourceName() : FileNameLen(0) { std::memset(FileName, 0, sizeof FileName); }

SourceName::SourceName(const std::string &name)
{
    size_t len = name.size();
    COD_ASSERT(len < MAX_LENGTH);
    setField(FileNameLen, FileName, MAX_LENGTH, name);
}

SourceName::SourceName(const SourceName &other) { init(other); }
SourceName &SourceName::operator=(const SourceName &other)
{
    if (this != &other)
        init(other);
    return *this;
}

void SourceName::init(const SourceName &other)
{
    FileNameLen = other.FileNameLen;
    std::memset(FileName, 0, sizeof FileName);
    std::memcpy(FileName, other.FileName, std::min<size_t>(FileNameLen, MAX_LENGTH));
}

std::string SourceName::name() const { return fieldText(FileNameLen, FileName, MAX_LENGTH); }

void SourceName::print(std::ostream &os) const
{
    os << "SourceName: " << "   FileNameLen=" << std::setw(3) << unsigned(FileNameLen)
       << ",  FileName=" << name() << "\n";
}

void SourceName::pack(uint8_t *out) const
{
    out[0] = FileNameLen;
    std::memcpy(out + 1, FileName, MAX_LENGTH);
}

void SourceName::unpack(const uint8_t *in)
{
    FileNameLen = in[0];
    std::memcpy(FileName, in + 1, MAX_LENGTH);
}

void SourceName::maker(const Block &block, Hook hook, void *context)
{
    readSlots(block, hook, context, [](const SourceName &r) { return r.FileNameLen == 0; });
}

// ---------------------------------------------------------------- LineInfo

LineInfo::LineInfo() : FileNum(0), Flags(0), Line(0), CodeAddress(0) {}
LineInfo::LineInfo(uint8_t fileNum, uint8_t flags, uint16_t line, uint16_t codeAddress)
    : FileNum(fileNum), Flags(flags), Line(line), CodeAddress(codeAddress)
{
}
LineInfo::LineInfo(const LineInfo &other) { init(other); }
LineInfo &LineInfo::operator=(const LineInfo &other)
{
    init(other);
    return *this;
}
void LineInfo::init(const LineInfo &other)
{
    FileNum = other.FileNum;
    Flags = other.Flags;
    Line = other.Line;
    CodeAddress = other.CodeAddress;
}

bool LineInfo::operator==(const LineInfo &other) const
{
    return FileNum == other.FileNum && Line == other.Line;
}

bool LineInfo::operator<(const LineInfo &other) const
{
    if (FileNum != other.FileNum)
        return FileNum < other.FileNum;
    return Line < other.Line;
}

void LineInfo::print(std::ostream &os) const
{
    os << "LineInfo: " << "   FileNum=" << std::setw(3) << unsigned(FileNum)
       << ",  Flags=" << std::setw(4) << hexPrint(Flags, 1)
       << ",  Line=" << std::setw(5) << Line
       << ",  CodeAddress=" << std::setw(5) << hexPrint(CodeAddress, 2) << "\n";
}

void LineInfo::pack(uint8_t *out) const
{
    out[0] = FileNum;
    out[1] = Flags;
    putLE16(out + 2, Line);
    putLE16(out + 4, CodeAddress);
}

void LineInfo::unpack(const uint8_t *in)
{
    FileNum = in[0];
    Flags = in[1];
    Line = getLE16(in + 2);
    CodeAddress = getLE16(in + 4);
}

void LineInfo::maker(const Block &block, Hook hook, void *context)
{
    readSlots(block, hook, context, [](const LineInfo &r) { return r.FileNum == 0 && r.Line == 0 && r.CodeAddress == 0; });
}

// ---------------------------------------------------------------- MemoryMap

MemoryMap::MemoryMap() : Start(0), Last(0) {}
MemoryMap::MemoryMap(uint16_t start, uint16_t last) : Start(start), Last(last) {}
MemoryMap::MemoryMap(const MemoryMap &other) { init(other); }
MemoryMap &MemoryMap::operator=(const MemoryMap &other)
{
    init(other);
    return *this;
}
void MemoryMap::init(const MemoryMap &other)
{
    Start = other.Start;
    Last = other.Last;
}

void MemoryMap::print(std::ostream &os) const
{
    os << "MemoryMap: " << "   Start=" << std::setw(5) << hexPrint(Start, 2)
       << ",  Last=" << std::setw(5) << hexPrint(Last, 2) << "\n";
}

void MemoryMap::pack(uint8_t *out) const
{
    putLE16(out, Start);
    putLE16(out + 2, Last);
}

void MemoryMap::unpack(const uint8_t *in)
{
    Start = getLE16(in);
    Last = getLE16(in + 2);
}

void MemoryMap::maker(const Block &block, Hook hook, void *context)
{
    readSlots(block, hook, context, [](const MemoryMap &r) { return r.Start == 0 && r.Last == 0; });
}

// ---------------------------------------------------------------- LongSymbol

LongSymbol::LongSymbol() : NameLen(0), Type(0), Value(0) {}
LongSymbol::LongSymbol(const LongSymbol &other) { init(other); }
LongSymbol &LongSymbol::operator=(const LongSymbol &other)
{
    if (this != &other)
        init(other);
    return *this;
}
void LongSymbol::init(const LongSymbol &other)
{
    NameLen = other.NameLen;
    Name = other.Name;
    Type = other.Type;
    Value = other.Value;
}

void LongSymbol::print(std::ostream &os) const
{
    os << "LongSymbol: " << "   NameLen=" << std::setw(3) << unsigned(NameLen)
       << ",  Type=" << std::setw(3) << Type
       << ",  Value=" << std::setw(10) << hexPrint(Value, 4) << ",  Name= " << Name
       << codSymbolTypeText(Type) << "\n\n";
}

void LongSymbol::maker(const Block &block, Hook hook, void *context)
{
    const uint8_t *b = block.bytes();
    for (unsigned p = 0; p < Block::SIZE;) {
        int n = int8_t(b[p]);
        if (n <= 0 || p + 7 + unsigned(n) > Block::SIZE)
            break;
        LongSymbol s;
        s.NameLen = uint8_t(n);
        s.Name.assign(reinterpret_cast<const char *>(b + p + 1), size_t(n));
        s.Type = getLE16(b + p + 1 + n);
        s.Value = swapBytes(getLE32(b + p + 3 + n));
        hook(context, s);
        p += unsigned(n) + 7;
    }
}

// ---------------------------------------------------------------- LocalGroup

LocalGroup::LocalGroup() : StartAddr(0), EndAddr(0) {}
LocalGroup::LocalGroup(uint32_t startAddr, uint32_t endAddr, const std::list<Symbol> &symbols)
    : StartAddr(startAddr), EndAddr(endAddr), Symbols(symbols)
{
}
LocalGroup::LocalGroup(const LocalGroup &other) { init(other); }
LocalGroup &LocalGroup::operator=(const LocalGroup &other)
{
    if (this != &other)
        init(other);
    return *this;
}
void LocalGroup::init(const LocalGroup &other)
{
    StartAddr = other.StartAddr;
    EndAddr = other.EndAddr;
    Symbols = other.Symbols;
}

void LocalGroup::print(std::ostream &os) const
{
    os << "LocalGroup----{\n"
       << "   StartAddr=" << std::setw(10) << hexPrint(StartAddr, 4)
       << ",  EndAddr=" << std::setw(10) << hexPrint(EndAddr, 4) << "\n";
    for (const Symbol &s : Symbols)
        s.print(os);
    os << "}----LocalGroup\n\n";
}

void LocalGroup::maker(const Block &block, Hook hook, void *context, ReadState &state)
{
    const uint8_t *b = block.bytes();
    for (unsigned off = 0; off + Symbol::SIZE <= Block::SIZE; off += Symbol::SIZE) {
        const uint8_t *slot = b + off;
        if (slot[1] == 0)
            break;
        if (std::memcmp(slot + 1, "__LOCAL", 7) == 0) {
            finish(hook, context, state);
            state.group = LocalGroup(getLE32(slot + 8), getLE32(slot + 12), std::list<Symbol>());
            state.open = true;
            continue;
        }
        if (!state.open) {
            state.group = LocalGroup();
            state.open = true;
        }
        Symbol s;
        s.unpack(slot);
        state.group.Symbols.push_back(s);
    }
}

void LocalGroup::finish(Hook hook, void *context, ReadState &state)
{
    if (!state.open)
        return;
    state.open = false;
    hook(context, state.group);
    state.group = LocalGroup();
}

// ---------------------------------------------------------------- DebugMsg

DebugMsg::DebugMsg() : Address(0), Type(0), MsgLen(0) {}
DebugMsg::DebugMsg(uint32_t address, char type, uint8_t msgLen, const std::string &msg)
    : Address(address), Type(type), MsgLen(msgLen), Msg(msg)
{
}
DebugMsg::DebugMsg(const DebugMsg &other) { init(other); }
DebugMsg &DebugMsg::operator=(const DebugMsg &other)
{
    if (this != &other)
        init(other);
    return *this;
}
void DebugMsg::init(const DebugMsg &other)
{
    Address = other.Address;
    Type = other.Type;
    MsgLen = other.MsgLen;
    Msg = other.Msg;
}

void DebugMsg::print(std::ostream &os) const
{
    os << "DebugMsg: " << "   Address=" << std::setw(10) << hexPrint(Address, 4)
       << ",  Type=" << std::setw(3) << Type
       << ",  MsgLen=" << std::setw(3) << unsigned(MsgLen) << ",  Msg= " << Msg << "\n";
}

void DebugMsg::maker(const Block &block, Hook hook, void *context)
{
    const uint8_t *b = block.bytes();
    for (unsigned p = 0; p + 6 <= Block::SIZE;) {
        int n = int8_t(b[p + 5]);
        if (n <= 0 || p + 6 + unsigned(n) > Block::SIZE)
            break;
        DebugMsg m(swapBytes(getLE32(b + p)), char(b[p + 4]), uint8_t(n),
                   std::string(reinterpret_cast<const char *>(b + p + 6), size_t(n)));
        hook(context, m);
        p += unsigned(n) + 6;
    }
}
