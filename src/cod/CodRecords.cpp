// COD record classes: construction, file images, block readers and dumps.
#include "Cod.h"

#include "Data.h"
#include "FieldTable.h"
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
    // abort need not flush stdio streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// Turns each entry of the type list into its own name as a string. A type code is used directly as
// the index into the resulting array, so the list has to stay in the order of the codes.
#define COD_SYMBOL_NAME(name) #name,
const char *const SymbolNames[SYM_COUNT] = {COD_SYMBOL_TYPES(COD_SYMBOL_NAME)};
#undef COD_SYMBOL_NAME

// Takes an unsigned so that it serves both the one-byte type of a Symbol and the two-byte type of
// a LongSymbol. Codes read from a file can be any number, hence the range check before indexing.
// The text starts with a comma because the print methods append it to a line they have begun.
std::string codSymbolTypeText(unsigned code)
{
    if (code < SYM_COUNT)
        return std::string(", <") + SymbolNames[code] + ">";
    return ", <bad type>";
}

// A string field: `len` stored characters of a field `width` wide.
static std::string fieldText(uint8_t len, const char *field, size_t width)
{
    // The length byte may come from a file and exceed the field, so it is clamped: a length of 200
    // in a 12-character field gives 12 characters. The field need not hold a closing 0, which is
    // why the length decides where the text ends.
    return std::string(field, std::min<size_t>(len, width));
}

// Stores a text in a fixed field, cutting it to the width without any report: 70 characters put
// into a 63-wide field leave 63 and a length of 63. The width must fit the one-byte length.
static void setField(uint8_t &len, char *field, size_t width, const std::string &s)
{
    size_t n = std::min(s.size(), width);
    // Clearing the whole field first keeps the tail of a longer earlier text out of the packed
    // image.
    std::memset(field, 0, width);
    std::memcpy(field, s.data(), n);
    len = uint8_t(n);
}

// Hands every used fixed-size slot of a block to the hook.
template <class Record, class IsEmpty>
static void readSlots(const Block &block, void (*hook)(void *, Record &), void *context,
                      IsEmpty isEmpty)
{
    // Only whole slots are read. With 6-byte line records, 84 slots fill 504 of the 512 bytes and
    // the last 8 are ignored.
    for (unsigned off = 0; off + Record::SIZE <= Block::SIZE; off += Record::SIZE) {
        // The record lives for one round only, so a hook that wants to keep it must copy it.
        Record r;
        r.unpack(block.bytes() + off);
        // An empty slot is passed over and does not end the scan; used slots after it still reach
        // the hook.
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
// The constructor calls this, so bytes that no record writes stay 0. The block readers below take
// zeros as an empty slot or as the end of the records.
void Block::clear() { cBytes.fill(0); }
bool Block::operator==(const Block &other) const { return cBytes == other.cBytes; }

void Block::print(std::ostream &os) const
{
    os << "Block: " << "--sizeof(Block)=" << SIZE << "\n";
    Data data(SIZE, cBytes.data());
    data.print(os);
    os << "\n";
}

// ---------------------------------------------------------------- field tables
//
// Every record is described once, as the table of its fields (name, offset,
// width); packing and unpacking both walk the table (FieldTable.h). The
// variable-size records (long symbols, debug messages) are a counted text
// and the fixed fields of a table around it.

#define COD_NUMBER(R, member, offset, width) KV_NUMBER_FIELD(R, member, offset, width, LE)
#define COD_CHARS(R, member, offset, width) KV_CHARS_FIELD(R, member, offset, width)

namespace {

// The table fixes the directory's place in its block: 256 bytes of page index, two for each page,
// then the header texts, each a length byte followed by its characters, with the block numbers of
// the tables between them. One-byte fields push later numbers to odd offsets, HighAddr to 439 for
// instance, so the image cannot simply be laid over a struct. Copying a Directory also goes
// through this table.
KV_FIELD_TABLE(Directory, kDirectory, Block::SIZE, true,
               KV_NUMBERS_FIELD(Directory, Index, 0, Directory::PAGES, 2, LE),
               COD_NUMBER(Directory, SourceLen, 256, 1),
               COD_CHARS(Directory, Source, 257, Directory::SOURCE_WIDTH),
               COD_NUMBER(Directory, DateLen, 320, 1),
               COD_CHARS(Directory, Date, 321, Directory::DATE_WIDTH),
               COD_NUMBER(Directory, Time, 328, 2),
               COD_NUMBER(Directory, VersionLen, 330, 1),
               COD_CHARS(Directory, Version, 331, Directory::VERSION_WIDTH),
               COD_NUMBER(Directory, CompilerLen, 350, 1),
               COD_CHARS(Directory, Compiler, 351, Directory::COMPILER_WIDTH),
               COD_NUMBER(Directory, NoticeLen, 362, 1),
               COD_CHARS(Directory, Notice, 363, Directory::NOTICE_WIDTH),
               COD_NUMBER(Directory, SymTab, 426, 2),
               COD_NUMBER(Directory, SymEnd, 428, 2),
               COD_NUMBER(Directory, NamTab, 430, 2),
               COD_NUMBER(Directory, NamEnd, 432, 2),
               COD_NUMBER(Directory, LineTab, 434, 2),
               COD_NUMBER(Directory, LineEnd, 436, 2),
               COD_NUMBER(Directory, AddrSize, 438, 1),
               COD_NUMBER(Directory, HighAddr, 439, 2),
               COD_NUMBER(Directory, NextDir, 441, 2),
               COD_NUMBER(Directory, MemMapOfs, 443, 2),
               COD_NUMBER(Directory, MemMapEnd, 445, 2),
               COD_NUMBER(Directory, LocalVars, 447, 2),
               COD_NUMBER(Directory, LocalEnd, 449, 2),
               COD_NUMBER(Directory, CodType, 451, 2),
               COD_NUMBER(Directory, ProcessorLen, 453, 1),
               COD_CHARS(Directory, Processor, 454, Directory::PROCESSOR_WIDTH),
               COD_NUMBER(Directory, LSymTab, 462, 2),
               COD_NUMBER(Directory, LSymEnd, 464, 2),
               COD_NUMBER(Directory, MessTab, 466, 2),
               COD_NUMBER(Directory, MessEnd, 468, 2),
               COD_NUMBER(Directory, IsExtended, 470, 1),
               COD_CHARS(Directory, Spare, 471, Directory::SPARE_WIDTH));

// One length byte, 12 name characters, one type byte and a two-byte value make a 16-byte slot, so
// a block holds 32 symbols.
KV_FIELD_TABLE(Symbol, kSymbol, Symbol::SIZE, true,
               COD_NUMBER(Symbol, NameLen, 0, 1),
               COD_CHARS(Symbol, Name, 1, Symbol::MAX_LENGTH),
               COD_NUMBER(Symbol, SymbolType, 13, 1),
               COD_NUMBER(Symbol, SymbolValue, 14, 2));

// The length byte and 63 characters make a 64-byte slot, eight to a block.
KV_FIELD_TABLE(SourceName, kSourceName, SourceName::SIZE, true,
               COD_NUMBER(SourceName, FileNameLen, 0, 1),
               COD_CHARS(SourceName, FileName, 1, SourceName::MAX_LENGTH));

// CodeAddress has only 16 bits, so it cannot name the region; that follows from the directory
// whose line table holds the record.
KV_FIELD_TABLE(LineInfo, kLineInfo, LineInfo::SIZE, true,
               COD_NUMBER(LineInfo, FileNum, 0, 1),
               COD_NUMBER(LineInfo, Flags, 1, 1),
               COD_NUMBER(LineInfo, Line, 2, 2),
               COD_NUMBER(LineInfo, CodeAddress, 4, 2));

// Both ends are 16-bit offsets within the directory's region and Last is inclusive: a single used
// byte at 0x10 is stored as Start 0x10, Last 0x10.
KV_FIELD_TABLE(MemoryMap, kMemoryMap, MemoryMap::SIZE, true,
               COD_NUMBER(MemoryMap, Start, 0, 2),
               COD_NUMBER(MemoryMap, Last, 2, 2));

// The header slot of a local group, in the 16-byte slots of the table.
struct LocalHeader {
    // The defaults already hold the marker text and its length, so a writer has only the two
    // addresses to fill in. LocalGroup::maker recognises a header by this same text, and both
    // places must change together.
    uint8_t NameLen = 7;
    char Name[7] = {'_', '_', 'L', 'O', 'C', 'A', 'L'};
    uint32_t StartAddr = 0;
    uint32_t EndAddr = 0;
};

// The header has the size of a Symbol so that both share one grid of slots. Its addresses take
// bytes 8 to 15, where a symbol keeps the end of its name, its type and its value, so a slot must
// be told apart before it is unpacked.
KV_FIELD_TABLE(LocalHeader, kLocalHeader, Symbol::SIZE, true,
               COD_NUMBER(LocalHeader, NameLen, 0, 1),
               COD_CHARS(LocalHeader, Name, 1, 7),
               COD_NUMBER(LocalHeader, StartAddr, 8, 4),
               COD_NUMBER(LocalHeader, EndAddr, 12, 4));

// A long symbol: the name's length and characters, then these fields, the
// value big-endian.
KV_FIELD_TABLE(LongSymbol, kLongSymbolTail, LongSymbol::TAIL_SIZE, true,
               COD_NUMBER(LongSymbol, Type, 0, 2),
               KV_NUMBER_FIELD(LongSymbol, Value, 2, 4, BE));

// A debug message: these fields, the address big-endian, then the text's
// length and characters.
KV_FIELD_TABLE(DebugMsg, kDebugMsgHead, DebugMsg::HEAD_SIZE, true,
               KV_NUMBER_FIELD(DebugMsg, Address, 0, 4, BE),
               COD_NUMBER(DebugMsg, Type, 4, 1));

// A counted text: its length byte and its characters.
void putText(uint8_t *at, const std::string &text)
{
    // Writes text.size() + 1 bytes, for which the caller must have made room. The length has a
    // single byte, so the text may not exceed 255 characters.
    at[0] = uint8_t(text.size());
    std::memcpy(at + 1, text.data(), text.size());
}

} // namespace

// ---------------------------------------------------------------- Directory

Directory::Directory()
{
    std::memset(Index, 0, sizeof Index);
    // With the table fields and NextDir at 0, a new directory has no tables and ends its chain.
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
    // The one field that does not start at 0; a producer that needs 0 here has to set it.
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

// Copies by packing the other directory into a block and unpacking it here. Only members listed in
// kDirectory are carried over, so a new member has to be added to that table or copies will lack
// it.
void Directory::init(const Directory &other)
{
    Block image;
    other.pack(image);
    unpack(image);
}

// The setters go through setField, so the length and the characters change together and an
// overlong text is cut to its field. Writing a character array directly would leave its length
// behind.
void Directory::setSource(const std::string &s) { setField(SourceLen, Source, SOURCE_WIDTH, s); }
void Directory::setDate(const std::string &s) { setField(DateLen, Date, DATE_WIDTH, s); }
void Directory::setVersion(const std::string &s) { setField(VersionLen, Version, VERSION_WIDTH, s); }
void Directory::setCompiler(const std::string &s) { setField(CompilerLen, Compiler, COMPILER_WIDTH, s); }
void Directory::setNotice(const std::string &s) { setField(NoticeLen, Notice, NOTICE_WIDTH, s); }
void Directory::setProcessor(const std::string &s)
{
    setField(ProcessorLen, Processor, PROCESSOR_WIDTH, s);
}
// The getters trust the stored length only up to the field's width, so they also work on a
// directory unpacked from a damaged file.
std::string Directory::source() const { return fieldText(SourceLen, Source, SOURCE_WIDTH); }
std::string Directory::date() const { return fieldText(DateLen, Date, DATE_WIDTH); }
std::string Directory::version() const { return fieldText(VersionLen, Version, VERSION_WIDTH); }
std::string Directory::compiler() const { return fieldText(CompilerLen, Compiler, COMPILER_WIDTH); }
std::string Directory::notice() const { return fieldText(NoticeLen, Notice, NOTICE_WIDTH); }
std::string Directory::processor() const
{
    return fieldText(ProcessorLen, Processor, PROCESSOR_WIDTH);
}

void Directory::pack(Block &block) const { fieldtable::write(kDirectory, *this, block.bytes()); }

void Directory::unpack(const Block &block) { fieldtable::read(kDirectory, block.bytes(), *this); }

void Directory::print(std::ostream &os) const
{
    os << "Directory: \n";
    // Only index entries in use are listed, which spares the dump a line for each unused page.
    for (unsigned k = 0; k < PAGES; ++k)
        if (Index[k] != 0)
            os << "   Index[" << k << "]=" << Index[k] << "\n";
    // The one-byte lengths are widened to unsigned because a stream would print a uint8_t as a
    // character.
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
    // A longer name aborts the program here, although setField could cut it. The caller shortens
    // it first, as with a_long_label_name, which has to become the 12 characters a_long_label.
    COD_ASSERT(len <= MAX_LENGTH);
    setField(NameLen, Name, MAX_LENGTH, name);
    SymbolType = type;
    SymbolValue = value;
}

Symbol::Symbol(const Symbol &other) { init(other); }
Symbol &Symbol::operator=(const Symbol &other)
{
    // Here the check is needed: init clears Name before copying, so assigning a symbol to itself
    // would wipe its name.
    if (this != &other)
        init(other);
    return *this;
}

void Symbol::init(const Symbol &other)
{
    NameLen = other.NameLen;
    std::memset(Name, 0, sizeof Name);
    // Only the characters covered by the length are copied, at most the field's width, and the
    // rest stays 0. NameLen itself is kept as it was read, even when it is larger than the field.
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

// Fills one slot; the caller provides Symbol::SIZE bytes.
void Symbol::pack(uint8_t *out) const { fieldtable::write(kSymbol, *this, out); }

void Symbol::unpack(const uint8_t *in) { fieldtable::read(kSymbol, in, *this); }

void Symbol::maker(const Block &block, Hook hook, void *context)
{
    // A length of 0 marks an unused slot, whatever its other bytes hold.
    readSlots(block, hook, context, [](const Symbol &r) { return r.NameLen == 0; });
}

// ---------------------------------------------------------------- SourceName

SourceName::SourceName() : FileNameLen(0) { std::memset(FileName, 0, sizeof FileName); }

SourceName::SourceName(const std::string &name)
{
    size_t len = name.size();
    // The constructor takes at most 62 characters and aborts on more; setName accepts any length.
    COD_ASSERT(len < MAX_LENGTH);
    setField(FileNameLen, FileName, MAX_LENGTH, name);
}

SourceName::SourceName(const SourceName &other) { init(other); }
SourceName &SourceName::operator=(const SourceName &other)
{
    // As in Symbol, init clears the field before it copies, so self-assignment must not reach it.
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

// Cuts the name to 63 characters. A name of that length fills the field and leaves no closing 0,
// so its end must be found through FileNameLen.
void SourceName::setName(const std::string &name) { setField(FileNameLen, FileName, MAX_LENGTH, name); }

void SourceName::print(std::ostream &os) const
{
    os << "SourceName: " << "   FileNameLen=" << std::setw(3) << unsigned(FileNameLen)
       << ",  FileName=" << name() << "\n";
}

void SourceName::pack(uint8_t *out) const { fieldtable::write(kSourceName, *this, out); }

void SourceName::unpack(const uint8_t *in) { fieldtable::read(kSourceName, in, *this); }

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
    // Copying the four plain numbers onto themselves changes nothing, so no self-check is needed.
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

// Orders by file number first and by line within a file. It looks at the same two members as
// operator==, so of two equal records neither is less than the other.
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

void LineInfo::pack(uint8_t *out) const { fieldtable::write(kLineInfo, *this, out); }

void LineInfo::unpack(const uint8_t *in) { fieldtable::read(kLineInfo, in, *this); }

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

void MemoryMap::pack(uint8_t *out) const { fieldtable::write(kMemoryMap, *this, out); }

void MemoryMap::unpack(const uint8_t *in) { fieldtable::read(kMemoryMap, in, *this); }

void MemoryMap::maker(const Block &block, Hook hook, void *context)
{
    // Two zeros are the form of both an unused slot and the map's closing entry. A run made of the
    // single byte at offset 0 looks the same and is not delivered either, while a run from 0 to 1
    // is.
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

// Writes 1 + Name.size() + TAIL_SIZE bytes and takes the length from Name, not from NameLen. For
// the name start, the length goes to byte 0, the name to 1 to 5, the type to 6 and 7 and the value
// to 8 to 11.
void LongSymbol::pack(uint8_t *out) const
{
    putText(out, Name);
    fieldtable::write(kLongSymbolTail, *this, out + 1 + Name.size());
}

// The records vary in size and lie back to back, so each can be found only through the length of
// the one before it. The first length that cannot be valid therefore ends the block.
void LongSymbol::maker(const Block &block, Hook hook, void *context)
{
    const uint8_t *b = block.bytes();
    for (unsigned p = 0; p < Block::SIZE;) {
        // Read as a signed byte, a length of 128 or more turns negative and ends the block like a
        // 0, so the longest name read here has 127 characters.
        int n = int8_t(b[p]);
        // The whole record must lie within the block. At p = 500 a name of 5 characters ends
        // exactly at 512 and is taken, while one of 6 would reach 513 and stops the scan.
        if (n <= 0 || p + 1 + unsigned(n) + TAIL_SIZE > Block::SIZE)
            break;
        LongSymbol s;
        s.NameLen = uint8_t(n);
        s.Name.assign(reinterpret_cast<const char *>(b + p + 1), size_t(n));
        fieldtable::read(kLongSymbolTail, b + p + 1 + n, s);
        hook(context, s);
        p += 1 + unsigned(n) + TAIL_SIZE;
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

// Writes the header slot only. The group's symbols belong in the slots after it, each through
// Symbol::pack.
void LocalGroup::packHeader(uint8_t *out) const
{
    LocalHeader header;
    header.StartAddr = StartAddr;
    header.EndAddr = EndAddr;
    fieldtable::write(kLocalHeader, header, out);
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

// Called once for each block of the table, with the same state throughout. A group is delivered
// when the next header appears; the last one stays in the state until the caller runs finish().
void LocalGroup::maker(const Block &block, Hook hook, void *context, ReadState &state)
{
    const uint8_t *b = block.bytes();
    for (unsigned off = 0; off + Symbol::SIZE <= Block::SIZE; off += Symbol::SIZE) {
        const uint8_t *slot = b + off;
        // The test is on the first character of the name, not on the length byte. It ends only
        // this block: an open group stays open and goes on collecting from the next one.
        if (slot[1] == 0)
            break;
        // Only the seven characters are compared, so a symbol whose name begins with them is read
        // as a header too.
        if (std::memcmp(slot + 1, "__LOCAL", 7) == 0) {
            // Hands over the group before this header, which would otherwise be overwritten below.
            // For the first header there is no open group and the call does nothing.
            finish(hook, context, state);
            LocalHeader header;
            fieldtable::read(kLocalHeader, slot, header);
            state.group = LocalGroup(header.StartAddr, header.EndAddr, std::list<Symbol>());
            state.open = true;
            continue;
        }
        if (!state.open) {
            // Symbols that come before any header are gathered in a group with both addresses 0,
            // so they are not lost.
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
    // Once the flag is cleared, a second call without a new group returns at once, so no group is
    // delivered twice.
    state.open = false;
    hook(context, state.group);
    // Empties the group for the next header; the hook has to take what it needs during its call.
    state.group = LocalGroup();
}

// ---------------------------------------------------------------- DebugMsg

DebugMsg::DebugMsg() : Address(0), Type(0), MsgLen(0) {}
// MsgLen is stored as given and not checked against the text. The print method shows it, but
// pack() counts the characters of Msg.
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

// Writes HEAD_SIZE + 1 + Msg.size() bytes into space the caller provides: the message note takes 5
// bytes of address and type, one of length and 4 of text, 10 in all.
void DebugMsg::pack(uint8_t *out) const
{
    fieldtable::write(kDebugMsgHead, *this, out);
    putText(out + HEAD_SIZE, Msg);
}

void DebugMsg::maker(const Block &block, Hook hook, void *context)
{
    const uint8_t *b = block.bytes();
    // Going on only while the head and the length byte fit keeps the read of that byte inside the
    // block.
    for (unsigned p = 0; p + HEAD_SIZE + 1 <= Block::SIZE;) {
        // Signed as in LongSymbol::maker: 0 and lengths from 128 up end the block, so a message
        // read here has at most 127 characters.
        int n = int8_t(b[p + HEAD_SIZE]);
        if (n <= 0 || p + HEAD_SIZE + 1 + unsigned(n) > Block::SIZE)
            break;
        DebugMsg m;
        fieldtable::read(kDebugMsgHead, b + p, m);
        // The field table covers only the address and the type, so the length and the text are
        // filled in by hand.
        m.MsgLen = uint8_t(n);
        m.Msg.assign(reinterpret_cast<const char *>(b + p + HEAD_SIZE + 1), size_t(n));
        hook(context, m);
        // Steps to the next message: a text of 121 characters moves p by 127, so three of them
        // followed by one of 124 end at byte 511.
        p += HEAD_SIZE + 1 + unsigned(n);
    }
}
