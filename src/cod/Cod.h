// The COD symbol and line file in memory: one class per record kind and
// `Cod`, which holds a whole file. A COD file is a sequence of 512-byte
// blocks: directories (one per 64 KB program-memory region), code pages and
// the tables of symbols, source names, line records, memory map, local
// groups, long symbols and debug messages.
//
// Every record is read from and written to its file image through the one
// table of its fields (CodRecords.cpp), little-endian except the two
// big-endian fields of long symbols and debug messages; no host structure is
// ever copied to or from a file. kv2cod lays a file out with preWrite and
// write; the assembler's layout is CodBuilder.h.
#ifndef COD_COD_H
#define COD_COD_H

#include <array>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <vector>

class OutputFile;

// The 152 symbol kinds of the COD format, in code order.
#define COD_SYMBOL_TYPES(X) \
    X(a_reg) X(x_reg) X(c_short) X(c_long) X(c_ushort) X(c_ulong) \
    X(c_pointer) X(c_upointer) X(table) X(m_byte) X(m_boolean) X(m_index) \
    X(byte_array) X(u_byte_array) X(word_array) X(u_word_array) \
    X(func_void_none) X(func_void_byte) X(func_void_twobyte) \
    X(func_void_long) X(func_void_undef) X(func_int_none) X(func_int_byte) \
    X(func_int_twobyte) X(func_int_long) X(func_int_undef) \
    X(func_long_none) X(func_long_byte) X(func_long_twobyte) \
    X(func_long_long) X(func_long_undef) X(pfun_void_none) \
    X(pfun_void_byte) X(pfun_void_twobyte) X(pfun_void_long) \
    X(pfun_void_undef) X(pfun_int_none) X(pfun_int_byte) \
    X(pfun_int_twobyte) X(pfun_int_long) X(pfun_int_undef) \
    X(pfun_long_none) X(pfun_long_byte) X(pfun_long_twobyte) \
    X(pfun_long_long) X(pfun_long_undef) X(address) X(constant) \
    X(bad_und) X(br_und) X(upper_und) X(byte_und) X(add_und) X(m_keyword) \
    X(add_mi_und) X(c_vector) X(port_w) X(port_r) X(port_rw) X(port_rmw) \
    X(endif) X(exundef) X(macro_s) X(macro_a) X(macro_c) X(c_keyword) \
    X(c_void) X(c_enum) X(c_typedef1) X(c_utypedef1) X(c_typedef2) \
    X(c_utypedef2) X(cp_typedef1) X(cp_utypedef1) X(cp_typedef2) \
    X(cp_utypedef2) X(c_struct) X(i_struct) X(l_const) X(s_short) \
    X(s_ushort) X(s_long) X(s_ulong) X(sa_short) X(sa_ushort) X(sa_long) \
    X(sa_ulong) X(sp_short) X(sp_ushort) X(sp_long) X(sp_ulong) \
    X(FixedPointer) X(PointerFunction) X(cc_reg) X(PtrF_void_none) \
    X(PtrF_void_byte) X(PtrF_void_twobyte) X(PtrF_void_long) \
    X(PtrF_void_undef) X(PtrF_int_none) X(PtrF_int_byte) \
    X(PtrF_int_twobyte) X(PtrF_int_long) X(PtrF_int_undef) \
    X(PtrF_long_none) X(PtrF_long_byte) X(PtrF_long_twobyte) \
    X(PtrF_long_long) X(PtrF_long_undef) X(PfAR_void_none) \
    X(PfAR_void_byte) X(PfAR_void_twobyte) X(PfAR_void_long) \
    X(PfAR_void_undef) X(PfAR_int_none) X(PfAR_int_byte) \
    X(PfAR_int_twobyte) X(PfAR_int_long) X(PfAR_int_undef) \
    X(PfAR_long_none) X(PfAR_long_byte) X(PfAR_long_twobyte) \
    X(PfAR_long_long) X(PfAR_long_undef) X(FWDlit) X(PFunc) X(mgoto) \
    X(mcgoto) X(mcgoto2) X(mcgoto3) X(mcgoto4) X(mcgoto74) X(mcgoto17) \
    X(mccall17) X(mcall) X(mc_call) X(res_word) X(local) X(unknown) \
    X(varlabel) X(c_extern) X(global) X(segment) X(Bankaddr) X(bit_0) \
    X(bit_1) X(bit_2) X(bit_3) X(bit_4) X(bit_5) X(bit_6) X(bit_7)

#define COD_SYMBOL_ENUM(name) SYM_##name,
enum SymbolTypes : uint8_t { COD_SYMBOL_TYPES(COD_SYMBOL_ENUM) SYM_COUNT };
#undef COD_SYMBOL_ENUM

// Names of the symbol kinds, indexed by code (SYM_COUNT entries).
extern const char *const SymbolNames[SYM_COUNT];

// ", <name>" for a known code, ", <bad type>" above the table.
std::string codSymbolTypeText(unsigned code);

// One 512-byte block of a COD file.
class Block {
public:
    static const unsigned SIZE = 512;

    Block();
    Block(const Block &other);
    Block &operator=(const Block &other);
    void init(const Block &other);

    uint8_t *bytes() { return cBytes.data(); }
    const uint8_t *bytes() const { return cBytes.data(); }
    void clear();

    bool operator==(const Block &other) const;
    bool operator!=(const Block &other) const { return !(*this == other); }
    void print(std::ostream &os) const;

private:
    std::array<uint8_t, SIZE> cBytes;
};

// A directory block: the header of the file (first directory only) and the
// block numbers of one 64 KB region's code pages and tables.
class Directory {
public:
    static const unsigned PAGES = 128;
    static const unsigned SOURCE_WIDTH = 63, DATE_WIDTH = 7, VERSION_WIDTH = 19,
                          COMPILER_WIDTH = 11, NOTICE_WIDTH = 63, PROCESSOR_WIDTH = 8,
                          SPARE_WIDTH = 41;

    uint16_t Index[PAGES];
    uint8_t SourceLen;
    char Source[SOURCE_WIDTH];
    uint8_t DateLen;
    char Date[DATE_WIDTH];
    uint16_t Time;
    uint8_t VersionLen;
    char Version[VERSION_WIDTH];
    uint8_t CompilerLen;
    char Compiler[COMPILER_WIDTH];
    uint8_t NoticeLen;
    char Notice[NOTICE_WIDTH];
    uint16_t SymTab, SymEnd, NamTab, NamEnd, LineTab, LineEnd;
    uint8_t AddrSize;
    uint16_t HighAddr, NextDir, MemMapOfs, MemMapEnd, LocalVars, LocalEnd, CodType;
    uint8_t ProcessorLen;
    char Processor[PROCESSOR_WIDTH];
    uint16_t LSymTab, LSymEnd, MessTab, MessEnd;
    uint8_t IsExtended;
    uint8_t Spare[SPARE_WIDTH];

    Directory();
    Directory(const Directory &other);
    Directory &operator=(const Directory &other);
    void init(const Directory &other);

    // String fields: the setters store at most the field's width and set
    // the length byte to the number stored; the getters return the first
    // length characters (never more than the field holds).
    void setSource(const std::string &s);
    void setDate(const std::string &s);
    void setVersion(const std::string &s);
    void setCompiler(const std::string &s);
    void setNotice(const std::string &s);
    void setProcessor(const std::string &s);
    std::string source() const;
    std::string date() const;
    std::string version() const;
    std::string compiler() const;
    std::string notice() const;
    std::string processor() const;

    void pack(Block &block) const;
    void unpack(const Block &block);
    void print(std::ostream &os) const;
};

// Short-symbol record, 16 bytes, 32 per block.
class Symbol {
public:
    static const unsigned MAX_LENGTH = 12, SIZE = 16;
    typedef void (*Hook)(void *context, Symbol &record);

    uint8_t NameLen;
    char Name[MAX_LENGTH];
    SymbolTypes SymbolType;
    uint16_t SymbolValue;

    Symbol();
    Symbol(const std::string &name, SymbolTypes type, uint16_t value);
    Symbol(const Symbol &other);
    Symbol &operator=(const Symbol &other);
    void init(const Symbol &other);

    std::string name() const;
    bool operator==(const Symbol &other) const { return name() == other.name(); }
    bool operator<(const Symbol &other) const { return name() < other.name(); }
    void print(std::ostream &os) const;

    void pack(uint8_t *out) const;
    void unpack(const uint8_t *in);
    static void maker(const Block &block, Hook hook, void *context);
};

// Source-name record, 64 bytes, 8 per block.
class SourceName {
public:
    static const unsigned MAX_LENGTH = 63, SIZE = 64;
    typedef void (*Hook)(void *context, SourceName &record);

    uint8_t FileNameLen;
    char FileName[MAX_LENGTH];

    SourceName();
    explicit SourceName(const std::string &name);
    SourceName(const SourceName &other);
    SourceName &operator=(const SourceName &other);
    void init(const SourceName &other);

    std::string name() const;
    // Stores at most MAX_LENGTH characters of the name: the assembler's
    // names may fill the field, without a closing 0.
    void setName(const std::string &name);
    bool operator==(const SourceName &other) const { return name() == other.name(); }
    bool operator<(const SourceName &other) const { return name() < other.name(); }
    void print(std::ostream &os) const;

    void pack(uint8_t *out) const;
    void unpack(const uint8_t *in);
    static void maker(const Block &block, Hook hook, void *context);
};

// Line record, 6 bytes, 85 per block.
class LineInfo {
public:
    static const unsigned SIZE = 6;
    typedef void (*Hook)(void *context, LineInfo &record);
    // Flag bits.
    static const uint8_t FIRST = 0x80, NO_CODE = 0x10, NOT_SOURCE = 0x02;

    uint8_t FileNum;
    uint8_t Flags;
    uint16_t Line;
    uint16_t CodeAddress;

    LineInfo();
    LineInfo(uint8_t fileNum, uint8_t flags, uint16_t line, uint16_t codeAddress);
    LineInfo(const LineInfo &other);
    LineInfo &operator=(const LineInfo &other);
    void init(const LineInfo &other);

    bool operator==(const LineInfo &other) const;
    bool operator<(const LineInfo &other) const;
    void print(std::ostream &os) const;

    void pack(uint8_t *out) const;
    void unpack(const uint8_t *in);
    static void maker(const Block &block, Hook hook, void *context);
};

// Memory-map record, 4 bytes, 128 per block.
class MemoryMap {
public:
    static const unsigned SIZE = 4;
    typedef void (*Hook)(void *context, MemoryMap &record);

    uint16_t Start;
    uint16_t Last;

    MemoryMap();
    MemoryMap(uint16_t start, uint16_t last);
    MemoryMap(const MemoryMap &other);
    MemoryMap &operator=(const MemoryMap &other);
    void init(const MemoryMap &other);

    bool operator==(const MemoryMap &other) const { return Start == other.Start; }
    bool operator<(const MemoryMap &other) const { return Start < other.Start; }
    void print(std::ostream &os) const;

    void pack(uint8_t *out) const;
    void unpack(const uint8_t *in);
    static void maker(const Block &block, Hook hook, void *context);
};

// Long-symbol record, 7 + name length bytes: the name's length and
// characters, the type and the value, big-endian in the file.
class LongSymbol {
public:
    static const unsigned MAX_LENGTH = 127, TAIL_SIZE = 6;
    typedef void (*Hook)(void *context, LongSymbol &record);

    uint8_t NameLen;
    std::string Name;
    uint16_t Type;
    uint32_t Value;

    LongSymbol();
    LongSymbol(const LongSymbol &other);
    LongSymbol &operator=(const LongSymbol &other);
    void init(const LongSymbol &other);

    bool operator==(const LongSymbol &other) const { return Name == other.Name; }
    bool operator<(const LongSymbol &other) const { return Name < other.Name; }
    void print(std::ostream &os) const;

    // Bytes the record takes in a block.
    size_t size() const { return 1 + Name.size() + TAIL_SIZE; }
    // Writes the record's size() bytes.
    void pack(uint8_t *out) const;
    static void maker(const Block &block, Hook hook, void *context);
};

// A group of local symbols: a header slot and one short-symbol slot per
// symbol in the 16-byte slots of the local-group table.
class LocalGroup {
public:
    typedef void (*Hook)(void *context, LocalGroup &record);

    uint32_t StartAddr;
    uint32_t EndAddr;
    std::list<Symbol> Symbols;

    LocalGroup();
    LocalGroup(uint32_t startAddr, uint32_t endAddr, const std::list<Symbol> &symbols);
    LocalGroup(const LocalGroup &other);
    LocalGroup &operator=(const LocalGroup &other);
    void init(const LocalGroup &other);

    bool operator==(const LocalGroup &other) const { return StartAddr == other.StartAddr; }
    bool operator<(const LocalGroup &other) const { return StartAddr < other.StartAddr; }
    void print(std::ostream &os) const;
    // Writes the group's header slot (Symbol::SIZE bytes).
    void packHeader(uint8_t *out) const;

    // A group's symbols may run on into the next block of the table; the
    // reader keeps the group in progress from block to block.
    struct ReadState;
    // Reads one block of the table; completed groups go to the hook.
    static void maker(const Block &block, Hook hook, void *context, ReadState &state);
    // Hands over the group still in progress at the end of the table.
    static void finish(Hook hook, void *context, ReadState &state);
};

struct LocalGroup::ReadState {
    LocalGroup group;
    bool open = false;
};

// Debug-message record, 6 + text length bytes: the address, big-endian in
// the file, the type, and the text's length and characters.
class DebugMsg {
public:
    static const unsigned MAX_LENGTH = 127, HEAD_SIZE = 5;
    typedef void (*Hook)(void *context, DebugMsg &record);

    uint32_t Address;
    char Type;
    uint8_t MsgLen;
    std::string Msg;

    DebugMsg();
    DebugMsg(uint32_t address, char type, uint8_t msgLen, const std::string &msg);
    DebugMsg(const DebugMsg &other);
    DebugMsg &operator=(const DebugMsg &other);
    void init(const DebugMsg &other);

    bool operator==(const DebugMsg &other) const
    {
        return Address == other.Address && Msg == other.Msg;
    }
    bool operator<(const DebugMsg &other) const { return Address < other.Address; }
    void print(std::ostream &os) const;

    size_t size() const { return HEAD_SIZE + 1 + Msg.size(); }
    // Writes the record's size() bytes.
    void pack(uint8_t *out) const;
    static void maker(const Block &block, Hook hook, void *context);
};

// Packs fixed-size records into blocks: the block list is emptied, then each
// record goes into the next free slot, a new block after `perBlock` records
// (by default as many as the block holds).
template <class Record>
void makeBlockList(const std::list<Record> &records, std::vector<Block> &blocks,
                   unsigned perBlock = Block::SIZE / Record::SIZE);

// A whole COD file.
class Cod {
public:
    // The format's limits: block numbers are 16 bits, the line record's file
    // number is 8 bits.
    static const uint32_t MAX_BLOCKS = 65536;
    static const unsigned MAX_SOURCE_FILES = 256;
    static const unsigned PAGE_SIZE = Block::SIZE;

    typedef std::map<int, Block> PageMap;

    std::vector<Directory> cDirectory;
    std::list<Symbol> cSymbol;
    std::list<SourceName> cSourceName;
    std::vector<std::list<LineInfo>> cLineInfoTable;
    std::vector<std::list<MemoryMap>> cMemoryMapList;
    std::list<LongSymbol> cLongSymbol;
    std::list<LocalGroup> cLocalGroup;
    std::list<DebugMsg> cDebugMsg;
    std::vector<PageMap> cRawDataMap;

    Cod();

    // Appends a fresh directory (HighAddr = its index) with empty entries in
    // the three vectors that run parallel to cDirectory.
    void addDirectory();

    // Hooks of the block readers: each appends a copy of the record.
    static void makeSymbolHook(void *context, Symbol &record);
    static void makeSourceNameHook(void *context, SourceName &record);
    static void makeLineInfoHook(void *context, LineInfo &record);
    static void makeMemoryMapHook(void *context, MemoryMap &record);
    static void makeLongSymbolHook(void *context, LongSymbol &record);
    static void makeLocalGroupHook(void *context, LocalGroup &record);
    static void makeDebugMsgHook(void *context, DebugMsg &record);

    void print(std::ostream &os) const;

    // Numbers every block and stores the numbers, the date and the time in
    // the directories.
    void preWrite();
    // Stores a creation date and time in a directory ("%d%b%y", hours * 100
    // + minutes).
    static void setDateTime(Directory &dir, const std::tm &when);
    // Writes the file named by the first directory's Source; false after an
    // error was reported.
    bool write() const;
    // The same, to the file `name` (the Source field holds the name cut to
    // its width; a producer that knows the whole name writes there).
    bool write(const std::string &name) const;

    // Reads a COD file; null after an error was reported.
    static Cod *make(const char *path);

    // Packers: each empties the block list, then appends the blocks.
    static void makeRawDataBlockList(const PageMap &pages, std::vector<Block> &blocks);
    static void makeLocalGroupBlockList(const std::list<LocalGroup> &groups,
                                        std::vector<Block> &blocks);
    static void makeLongSymbolBlockList(const std::list<LongSymbol> &symbols,
                                        std::vector<Block> &blocks);
    // Messages fill the first `capacity` bytes of each block (all by default).
    static void makeDebugMsgBlockList(const std::list<DebugMsg> &messages,
                                      std::vector<Block> &blocks,
                                      unsigned capacity = Block::SIZE);
    // Writes the blocks in order; on a failed write reports the error, closes
    // and discards the file and answers false.
    static bool writeBlockList(OutputFile &file, const std::string &name,
                               const std::vector<Block> &blocks, const char *kind);

    // Number of blocks the file takes as the model now stands.
    uint32_t blockCount() const;
};

#endif
