// Directive table, dispatch and the symbol-defining directives.
#include "Directiv.h"

#include <algorithm>

#include "AsmInit.h"
#include "CodFile.h"
#include "Config.h"
#include "CoreOps.h"
#include "KVASM.h"
#include "Lex.h"
#include "Lister.h"
#include "Macro.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "ObjFile.h"
#include "Parse.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

namespace {


// Carries out the assembler's directives. FindDirective searches a sorted table and gives a
// one-based row, 0 for no match; RunDirective checks the row's label and operand rules and calls
// its handler with the label, operand and table name. The handlers work on the shared state in g,
// such as the location counter, radix, relocation type and processor family, so each depends on
// what earlier lines left there. Data directives meet in s_defineData, which pairs bytes through
// DataPacker, while LIST reuses other handlers through s_call. CblockLine reads the entries of a
// CBLOCK and advances the counter that s_cblock set.
void s_equate(const DirectiveCall &c, uint8_t kind)
{
    if (c.label.empty()) {
        ReportError(11, "");
        return;
    }
    int32_t v = EvaluateExpression(c.operand, kLineMax, false);
    g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(v));
    DefineSymbol(c.label, kind, v);
}

void s_equ(const DirectiveCall &c) { s_equate(c, SYM_CONSTANT); }
void s_set(const DirectiveCall &c) { s_equate(c, SYM_VARIABLE); }
void s_constant(const DirectiveCall &c) { DefineSymbolList(c.operand, SYM_CONSTANT); }
void s_variable(const DirectiveCall &c) { DefineSymbolList(c.operand, SYM_VARIABLE); }

void s_cblock(const DirectiveCall &c)
{
    // Without an operand the block goes on from the last one's counter. If CBLOCK 0x20 held two
    // plain names, a bare CBLOCK starts at 0x22; 0 with message 13 is for a bare CBLOCK that no
    // other came before.
    if (!c.operand.empty()) {
        g.CblockCounter = EvaluateExpression(c.operand, kLineMax, false);
    } else if (g.CblockNeverStarted) {
        ReportMessage(13, "");
        g.CblockCounter = 0;
    }
    g.InsideCblock = true;
    g.CblockNeverStarted = false;
}

void s_endc(const DirectiveCall &c)
{
    // Errors here don't keep the block open: the flag is cleared in each case, so the lines after
    // ENDC are read normally again.
    if (!c.operand.empty())
        ReportError(27, c.operand);
    if (!g.InsideCblock)
        ReportError(44, "");
    g.InsideCblock = false;
}

void s_end(const DirectiveCall &c)
{
    // Set before the checks, so END takes effect even when it reports. An open CBLOCK or WHILE is
    // an error, an open IF just a warning.
    g.EndSeen = true;
    if (!c.operand.empty())
        ReportError(27, c.operand);
    if (g.InsideCblock)
        ReportError(29, "ENDC");
    if (g.WhileDepth > 0)
        ReportError(29, "ENDW");
    if (g.IfDepth > 0)
        ReportWarning(12, "ENDIF");
}

void s_maxRam(const DirectiveCall &c) { MaxRamDirective(c.operand); }
void s_badRam(const DirectiveCall &c) { BadRamDirective(c.operand); }
void s_maxRom(const DirectiveCall &c) { MaxRomDirective(c.operand); }
void s_badRom(const DirectiveCall &c) { BadRomDirective(c.operand); }

void s_config(const DirectiveCall &c) { ConfigDirective(c.operand); }
void s_oldConfig(const DirectiveCall &c) { OldConfigDirective(c.operand); }
void s_idlocs(const DirectiveCall &c) { IdlocsDirective(c.operand); }

void s_error(const DirectiveCall &c)
{
    std::string t = TrimBlanks(c.operand);
    // Strips one pair of matching quotes; the size test keeps a lone quote from counting as both
    // ends.
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    ReportError(1, t);
}

void s_messg(const DirectiveCall &c) { ReportMessage(1, TrimBlanks(c.operand)); }

// Items are read in decimal.
void s_errorlevel(const DirectiveCall &c)
{
    // Saved here and put back after the loop. The loop must not return early, or the source would
    // go on in radix 0.
    uint8_t radix = g.Radix;
    g.Radix = 0;
    size_t pos = 0;
    const std::string &text = c.operand;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string item = TrimBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) {
            pos = text.size() + 1;
        } else {
            // A comma with nothing but blanks after it brings warning 10 and ends the loop, yet
            // the item before it is still handled below.
            pos = comma + 1;
            if (TrimBlanks(text.substr(pos)).empty()) {
                ReportWarning(10, "");
                pos = text.size() + 1;
            }
        }
        if (item.empty())
            continue;
        if (item[0] == '+' || item[0] == '-') {
            int32_t n = EvaluateExpression(item.substr(1), kLineMax, false);
            // A number that doesn't fit 16 bits is passed on as 0 rather than cut to some other
            // message's number.
            uint16_t number = n < 0 || n > 0xFFFF ? 0 : static_cast<uint16_t>(n);
            if (item[0] == '+')
                EnableMessage(number);
            else
                DisableMessage(number);
        } else if (g.WarningLevelFromCommandLine) {
            // A level given on the command line wins over the source; items with + or - are still
            // obeyed.
            ReportMessage(8, std::to_string(g.WarningLevel));
        } else {
            int32_t level = EvaluateExpression(item, kLineMax, false);
            if (level < 0 || level > 2) {
                ReportError(24, "expected 0, 1, 2, or +|-<message number>");
                // A level out of range is reported and then replaced by 0, not ignored.
                level = 0;
            }
            g.WarningLevel = level;
        }
    }
    g.Radix = radix;
}

void s_include(const DirectiveCall &c) { IncludeFile(c.operand); }

// ---- Text substitution, macros, loops and conditionals.

void s_define(const DirectiveCall &c)
{
    const std::string &op = c.operand;
    size_t end = 0;
    // The name ends at a blank or a parenthesis, so the blank matters: "SQ(x) x*x" has the
    // parameter x and the value x*x, but "SQ (x)" has no parameters and the value (x).
    while (end < op.size() && op[end] != ' ' && op[end] != '(')
        ++end;
    std::string name = TrimBlanks(op.substr(0, end)).substr(0, kNameMax);
    std::string parameters;
    bool withParameters = end < op.size() && op[end] == '(';
    size_t rest = end;
    if (withParameters) {
        size_t close = op.find(')', end);
        if (close == std::string::npos) {
            ReportError(9, "");
            return;
        }
        // For "SQ(x) x*x", end is 2 and close 4: the parameters are the one character between, and
        // the value starts after the parenthesis.
        parameters = op.substr(end + 1, close - end - 1);
        rest = close + 1;
    }
    std::string value = TrimBlanks(op.substr(std::min(rest, op.size())));
    // An empty value is accepted for a plain name but refused once there are parameters.
    if (withParameters && value.empty()) {
        ReportError(28, "");
        return;
    }
    DefineText(name, parameters, value, true);
}

void s_undefine(const DirectiveCall &c) { UndefineText(c.operand); }
void s_macro(const DirectiveCall &c) { DefineMacro(c.label, c.operand); }
void s_endm(const DirectiveCall &c) { EndMacroDirective(c.operand); }
void s_exitm(const DirectiveCall &c) { ExitMacroDirective(c.operand); }
void s_local(const DirectiveCall &c) { LocalDirective(c.operand); }
void s_if(const DirectiveCall &c) { IfDirective(c.operand); }
void s_ifdef(const DirectiveCall &c) { IfdefDirective(c.operand, true); }
void s_ifndef(const DirectiveCall &c) { IfdefDirective(c.operand, false); }
void s_else(const DirectiveCall &c) { ElseDirective(c.operand); }
void s_endif(const DirectiveCall &c) { EndifDirective(c.operand); }
void s_while(const DirectiveCall &c) { WhileDirective(c.operand); }
void s_endw(const DirectiveCall &c) { EndwDirective(c.operand); }

// ---- Data.

enum DataKind { DATA_BYTES, DATA_WORDS, DATA_WORD_PER_VALUE };

// Bytes are packed two to a program word, except on the 8-bit data parts
// and, in object mode, in initialised-data and packed code sections, where
// each goes to the section as it is.
struct DataPacker {
    // Puts 7 bits of each byte in a word, 14 in all; s_da asks for it on MELL.
    bool sevenBit = false;
    // Each byte goes out on its own, with none held back for a partner.
    bool byteMode = false;
    bool words = false;           // the data kind is words
    bool tracking = false;        // byte positions are tracked for relocations
    uint32_t start = 0;           // address of the first byte
    uint32_t count = 0;           // bytes packed so far
    // The first byte of a pair is waiting in pendingByte for its second.
    bool pending = false;
    // The waiting byte's own g.Relocatable, kept because evaluating the second item overwrites it.
    bool pendingRelocatable = false;
    uint32_t pendingByte = 0;

    // Drops the waiting byte without writing it. s_defineData relies on this to discard a string's
    // spare zero.
    void reset() { pending = false; }
    // Before a byte's value is evaluated: where its relocation goes.
    void nextByte()
    {
        // count doesn't include the byte about to be evaluated, so the sum is that byte's own
        // address. This must run before the evaluation.
        if (tracking)
            g.DataByteAddress = start + count;
    }
    // A word of data: the bytes themselves in byte mode (low byte first).
    void writeWord(uint32_t word)
    {
        // With words set, 0x1234 goes out as 0x34 and then 0x12. The 8-bit data parts are in byte
        // mode too but take the EmitWord path below.
        if (byteMode && g.Family != FAMILY_DATA8) {
            EmitDataByte(word & 0xFF);
            if (words)
                EmitDataByte((word >> 8) & 0xFF);
            return;
        }
        EmitWord(static_cast<int32_t>(word));
    }
    void pack(uint32_t b)
    {
        b &= 0xFF;
        // Counted before the branches, so bytes held back and bytes written at once both move the
        // next relocation address.
        ++count;
        if (byteMode) {
            writeWord(b);
            return;
        }
        if (!pending) {
            pendingByte = b;
            pending = true;
            // Nothing is written yet. The caller must supply a partner, which s_defineData does
            // with a zero at the end of byte data.
            pendingRelocatable = g.Relocatable;
            return;
        }
        // For the bytes 0x41 and 0x42: seven-bit packing gives 0x2080 + 0x42 = 0x20C2, RUSK puts
        // the first byte low and gives 0x4241, the others give 0x4142.
        uint32_t word = sevenBit ? (pendingByte << 7) + (b & 0x7F)
                        : g.Family == FAMILY_RUSK ? (b << 8) + pendingByte
                                                  : (pendingByte << 8) + b;
        pending = false;
        // Bit 0 stands for the first byte and bit 1 for the second. The mask is cleared right
        // after the word is emitted, so that it can't mark later words.
        g.PackedRelocatable = static_cast<uint8_t>((pendingRelocatable ? 1 : 0) | (g.Relocatable ? 2 : 0));
        EmitWord(static_cast<int32_t>(word));
        g.PackedRelocatable = 0;
    }
};

bool s_needProcessor()
{
    // Reports error 31 itself, so callers just return on false.
    if (g.Family != FAMILY_NONE)
        return true;
    ReportError(31, "");
    return false;
}

// One character of a string item at `i` (after its backslash escapes); i
// ends after it.
int32_t s_stringChar(const std::string &s, size_t &i, size_t end)
{
    // The cast keeps characters above 0x7F positive; as a signed char they would fail the 0 to 255
    // check in s_defineData.
    if (s[i] != '\\')
        return static_cast<unsigned char>(s[i++]);
    // A backslash as the last character has nothing to escape: it gives 0, and moving i to the end
    // stops the caller's loop.
    if (i + 1 >= end) {
        ReportError(7, "\\");
        i = end;
        return 0;
    }
    char next = s[i + 1];
    if (next == 'x' || next == 'X') {
        // At most two characters are taken, and none past the closing quote. In "\x41B" the digits
        // are 41 and B is the next character.
        std::string digits = s.substr(i + 2, std::min<size_t>(2, end - (i + 2)));
        i += 2 + digits.size();
        return HexValue(digits);
    }
    if (next >= '0' && next <= '7') {
        // The digits start right after the backslash and are at most three: \101 gives 65, the
        // letter A.
        std::string digits = s.substr(i + 1, std::min<size_t>(3, end - (i + 1)));
        i += 1 + digits.size();
        return OctalValue(digits);
    }
    i += 2;
    return EscapeChar(next);
}

void s_defineData(const std::string &text, DataKind kind, int32_t addend, bool sevenBit)
{
    // Set before any item is evaluated. A single byte can hold just the low part of a relocatable
    // address.
    g.RelocationType = kind == DATA_BYTES ? RELOCT_LOW : RELOCT_ALL;
    DataPacker packer;
    packer.sevenBit = sevenBit;
    packer.words = kind != DATA_BYTES;
    uint32_t flags = CurrentSectionFlags();
    // The three cases that write bytes unpaired: 8-bit data parts, initialised data, and code
    // sections opened as packed.
    packer.byteMode = g.Family == FAMILY_DATA8 ||
                      (g.ObjectMode && ((flags & SCN_IDATA) || ((flags & SCN_CODE) && CurrentSectionPacked())));
    // Positions are needed just for byte data in code sections of object mode, where a byte may be
    // either half of a word.
    packer.tracking = kind == DATA_BYTES && g.ObjectMode && (flags & SCN_CODE);
    packer.start = g.LocationCounter;
    // Stays set over the whole item loop and is cleared after it; a return added in between would
    // leave it set for later lines.
    g.PackingData = packer.tracking;
    MakeLocationText();
    bool wordValues = kind != DATA_BYTES && g.Family != FAMILY_DATA8;
    // The limits take both signed and unsigned readings: -128 to 255 for a byte, -32768 to 0xFFFF
    // for a word.
    int32_t largest = wordValues ? 0xFFFF : 255, smallest = wordValues ? -32768 : -128;
    size_t pos = 0;
    while (pos < text.size()) {
        SkipBlanks(text, pos);
        if (pos >= text.size())
            break;
        if (text[pos] == '"') {
            size_t close = MatchQuote(text, pos);
            // If the quote is never closed, warning 9 is given and the rest of the text is taken
            // as the string.
            if (close >= text.size())
                ReportWarning(9, "");
            // A word string starts on a fresh word, so the zero left over from the string before
            // it is thrown away.
            if (kind == DATA_WORDS)
                packer.reset();
            for (size_t i = pos + 1; i < close;) {
                int32_t ch = s_stringChar(text, i, close);
                CheckRangeWarning(ch, 0, 255);
                // Each character gets a word of its own with addend added, which is how DT makes
                // one RETLW per character.
                if (kind == DATA_WORD_PER_VALUE)
                    EmitWord((ch & 0xFF) + addend);
                else
                    packer.pack(static_cast<uint32_t>(ch));
            }
            // Completes an odd string: "ABC" gives the words AB and C with 0. After an even string
            // such as "AB" the zero stays pending when bytes are paired, and is never written.
            if (kind == DATA_WORDS)
                packer.pack(0);
            // The comma after a string is optional, so two strings side by side are read as two
            // items.
            pos = std::min(close + 1, text.size());
            SkipBlanks(text, pos);
            if (pos < text.size() && text[pos] == ',')
                ++pos;
            continue;
        }
        std::string item = NextField(text, pos, ",", FIELD_QUOTES);
        // Must precede the evaluation, since a relocation made for this item uses the address set
        // here.
        packer.nextByte();
        int32_t v = EvaluateExpression(item, kLineMax, true);
        // A relocatable value isn't final until the linker has placed its section, so its range
        // isn't checked here.
        if (!g.Relocatable)
            CheckRangeWarning(v, smallest, largest);
        // Numbers in word data bypass the pairing: one whole word each, or two bytes in byte mode.
        if (kind == DATA_WORDS && !packer.byteMode)
            EmitWord(v + addend);
        else if (kind == DATA_WORDS && g.Family != FAMILY_DATA8)
            packer.writeWord(static_cast<uint32_t>(v));
        else if (kind == DATA_WORD_PER_VALUE)
            EmitWord((v & 0xFF) + addend);
        else
            packer.pack(static_cast<uint32_t>(v));
    }
    // Fills up an odd count: DB 1,2,3 gives 0x0102 and 0x0300, or on RUSK 0x0201 and 0x0003. After
    // an even count the zero just stays pending and is lost with the packer. The flag is cleared
    // first so the filler doesn't inherit the last item's relocation.
    if (kind == DATA_BYTES && !packer.byteMode) {
        g.Relocatable = false;
        packer.pack(0);
    }
    g.PackingData = false;
    if (!TrimTrailing(text).empty() && TrimTrailing(text).back() == ',')
        ReportWarning(10, "");
}

void s_dataDirective(const DirectiveCall &c, DataKind kind, int32_t addend, bool sevenBit)
{
    // Defined before the processor check, so the label exists even when the data is refused and
    // references to it don't fail as well.
    if (!c.label.empty())
        DefineLabel(c.label);
    if (!s_needProcessor())
        return;
    s_defineData(c.operand, kind, addend, sevenBit);
}

// The 8-bit data parts have no wider unit, so DATA, DW and DA fall back to bytes there.
DataKind s_wordsOrBytes() { return g.Family == FAMILY_DATA8 ? DATA_BYTES : DATA_WORDS; }

void s_db(const DirectiveCall &c) { s_dataDirective(c, DATA_BYTES, 0, false); }
void s_dw(const DirectiveCall &c) { s_dataDirective(c, s_wordsOrBytes(), 0, false); }
void s_da(const DirectiveCall &c) { s_dataDirective(c, s_wordsOrBytes(), 0, g.Family == FAMILY_MELL); }
void s_de(const DirectiveCall &c)
{
    // RUSK pairs DE bytes like DB; on other families each value takes a whole word.
    s_dataDirective(c, g.Family == FAMILY_RUSK ? DATA_BYTES : DATA_WORD_PER_VALUE, 0, false);
}
void s_dt(const DirectiveCall &c)
{
    // Row 0 means the current instruction set has no RETLW. The addend is then 0 and the words
    // hold the bare values.
    int row = FindInstruction("RETLW");
    int32_t retlw = row ? InstructionAt(row).opcode : 0;
    s_dataDirective(c, DATA_WORD_PER_VALUE, retlw, false);
}

// Program words from the current address to the end of program memory.
int64_t s_wordsLeft()
{
    // MaxRom is the last address, so 1 is added. With AddressUnit 1, MaxRom 0x7FF and the counter
    // at 0x10 this gives 2048 - 8 = 2040 words. With AddressUnit 2 the difference is in bytes and
    // is halved at the end.
    int64_t unitsLeft = static_cast<int64_t>(g.MaxRom) + 1 -
                        static_cast<int64_t>(g.AddressUnit == 1 ? g.LocationCounter / 2 : g.LocationCounter);
    return g.AddressUnit == 2 ? unitsLeft / 2 : unitsLeft;
}

void s_fill(const DirectiveCall &c)
{
    if (!c.label.empty())
        DefineLabel(c.label);
    if (!s_needProcessor())
        return;
    MakeLocationText();
    const std::string &op = c.operand;
    size_t split = 0;
    int depth = 0;
    // Finds the comma before the count while skipping commas inside parentheses, which belong to
    // an instruction's operands: "(MOVWF 5,1),4" splits before the 4.
    for (; split < op.size(); ++split) {
        if (op[split] == '(')
            ++depth;
        else if (op[split] == ')')
            --depth;
        else if (op[split] == ',' && depth <= 0)
            break;
    }
    // An unclosed parenthesis hides the commas after it, so the first comma of all is taken. With
    // none, split is npos and the count comes out empty.
    if (split >= op.size())
        split = op.find(',');
    std::string first = split == std::string::npos ? TrimBlanks(op) : TrimBlanks(op.substr(0, split));
    std::string countText = split == std::string::npos ? "" : TrimBlanks(op.substr(split + 1));
    if (first.empty() || countText.empty()) {
        ReportError(28, "");
        return;
    }
    int32_t count = EvaluateExpression(countText, kLineMax, false);
    if (g.Family == FAMILY_RUSK) {
        // The RUSK count is in bytes: 6 fills 3 words, and an odd count is refused since it would
        // end inside a word.
        if (count % 2 != 0) {
            ReportError(59, "");
            return;
        }
        count /= 2;
    }
    // A count of zero or less writes nothing and reports nothing; the label has been defined all
    // the same.
    if (count <= 0)
        return;
    // A count beyond program memory would only run for ages.
    if (count > s_wordsLeft()) {
        ReportError(26, countText);
        return;
    }
    if (first[0] != '(') {
        g.RelocationType = RELOCT_ALL;
        // The first word goes through EmitWord and the rest through StoreCodeWord, with the cut to
        // word size done here. The expression is evaluated anew for each word rather than repeated
        // from the first result.
        EmitWord(EvaluateExpression(first, kLineMax, true));
        for (int32_t i = 1; i < count; ++i)
            StoreCodeWord(TruncateToWordSize(EvaluateExpression(first, kLineMax, true)));
        return;
    }
    // The last parenthesis closes the instruction, so those in its operands survive: "(RETLW
    // (1+2))" gives RETLW (1+2).
    size_t close = first.rfind(')');
    std::string inner;
    if (close == std::string::npos || close == 0) {
        ReportWarning(14, "");
        inner = first.substr(1);
    } else {
        inner = first.substr(1, close - 1);
    }
    inner = TrimBlanks(inner);
    // With no blank the whole text is the mnemonic and the operands are empty.
    size_t blank = inner.find(' ');
    std::string mnemonic = inner.substr(0, blank);
    std::string operands = blank == std::string::npos ? "" : TrimBlanks(inner.substr(blank));
    int row = FindInstruction(mnemonic);
    if (row == 0) {
        ReportError(22, mnemonic);
        return;
    }
    // Checked once before the loop, so a wrong operand is reported once and not for each
    // repetition.
    uint8_t rule = InstructionAt(row).operandRule;
    if (rule == OPERAND_NONE && !operands.empty()) {
        ReportError(27, "");
        return;
    }
    if (rule == OPERAND_REQUIRED && operands.empty()) {
        ReportError(28, "");
        return;
    }
    // The line lists the first instruction only.
    std::string shown;
    for (int32_t i = 0; i < count; ++i) {
        AssembleInstruction(row, operands);
        // Assembling writes g.ListCodeText each time, so the first text is kept and put back after
        // each round.
        if (i == 0)
            shown = g.ListCodeText;
        g.ListCodeText = shown;
    }
}

void s_bcdirect(const DirectiveCall &c)
{
    // Without a comma the whole operand becomes the type and the text stays empty, which one of
    // the checks below reports.
    size_t comma = c.operand.find(',');
    std::string type = TrimBlanks(c.operand.substr(0, comma));
    std::string text = comma == std::string::npos ? "" : TrimBlanks(c.operand.substr(comma + 1));
    // The type must be exactly one character, as its first character alone is passed on.
    if (type.size() > 1) {
        ReportError(29, "single character rather than " + type);
        return;
    }
    if (type.empty()) {
        ReportError(29, "single character");
        return;
    }
    if (text.empty()) {
        ReportError(29, "string");
        return;
    }
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        text = text.substr(1, text.size() - 2);
    WriteDebugMessage(type[0], text);
}

// ---- Addresses, sections, linkage and bank and page selection.

struct SectionRow {
    const char *directive;
    // Used when the directive has no label; otherwise the label names the section.
    const char *defaultName;
    // Goes to BeginSection, with SCN_ABSOLUTE added when an address is given.
    uint32_t flags;
};

// Section handlers find their row here by exact name. CODE_PACK has no flag of its own: s_section
// works the packing out from the directive's name.
const SectionRow kSections[] = {
    {"CODE", ".code", SCN_CODE},
    {"CODE_PACK", ".code", SCN_CODE},
    {"IDATA", ".idata", SCN_IDATA},
    {"IDATA_ACS", ".idata_acs", SCN_ACCESS | SCN_IDATA},
    {"UDATA", ".udata", SCN_UDATA},
    {"UDATA_ACS", ".udata_acs", SCN_ACCESS | SCN_UDATA},
    {"UDATA_OVR", ".udata_ovr", SCN_OVERLAY | SCN_UDATA},
    {"UDATA_SHR", ".udata_shr", SCN_SHARED | SCN_UDATA},
    {"ACCESS_OVR", ".access_ovr", SCN_ACCESS | SCN_OVERLAY | SCN_UDATA},
};

void s_sectionDirective(const std::string &name, const std::string &operand, uint32_t flags, bool packed)
{
    // Refused before anything changes, so the counter keeps its value outside object mode.
    if (!g.ObjectMode) {
        ReportError(49, "");
        return;
    }
    // The old section is closed first, while the counter still holds its last address.
    EndSection();
    uint32_t address = 0;
    g.LocationCounter = 0;
    if (!operand.empty()) {
        int32_t v = EvaluateExpression(operand, kLineMax, false);
        address = static_cast<uint32_t>(v);
        // The counter moves two steps per address unless AddressUnit is 2; address keeps the value
        // as written for the section itself.
        g.LocationCounter = LocationOf(v, g.AddressUnit == 2 ? 1 : 2);
        flags |= SCN_ABSOLUTE;
    }
    BeginSection(name, address, flags, packed);
}

void s_section(const DirectiveCall &c)
{
    for (const SectionRow &r : kSections) {
        if (c.name != r.directive)
            continue;
        std::string directive = r.directive;
        bool packed = directive == "CODE_PACK";
        // Error 60 doesn't stop the directive: the section is still opened, unpacked, so the code
        // after it has a place to go.
        if (packed && g.Family != FAMILY_RUSK) {
            ReportError(60, "");
            packed = false;
        }
        // Returns before s_sectionDirective, leaving the current section and counter as they were.
        if ((directive == "IDATA" || directive == "IDATA_ACS") && g.Family == FAMILY_LORN) {
            ReportError(23, "IDATA");
            return;
        }
        // A label here names the section and isn't defined as a symbol.
        std::string name = c.label.empty() ? r.defaultName : c.label.substr(0, kNameMax);
        s_sectionDirective(name, c.operand, r.flags, packed);
        return;
    }
}

// The operand of a selection: in object mode a relocatable one is left to
// the linker (true), with a relocation of `type` at the first word.
bool s_selectOperand(const std::string &operand, uint16_t type, int32_t &value)
{
    // False tells the caller that the value is final and that it must write the select words
    // itself.
    if (!g.ObjectMode) {
        value = EvaluateExpression(operand, kLineMax, false);
        return false;
    }
    // Set ahead of the evaluation, which is where a relocatable operand is met; g.Relocatable
    // afterwards gives the outcome.
    g.RelocationType = type;
    value = EvaluateExpression(operand, kLineMax, true);
    return g.Relocatable;
}

// Placeholder words the linker fills.
void s_placeholders(int32_t word, bool second)
{
    EmitWord(word);
    if (second)
        EmitWord(word);
}

void s_linkage(const DirectiveCall &c)
{
    if (!g.ObjectMode) {
        ReportError(49, "");
        return;
    }
    // One handler serves both names. RunDirective passes the table's spelling, so an upper-case
    // comparison is enough.
    DefineSymbolList(c.operand, c.name == "EXTERN" ? SYM_EXTERNAL : SYM_GLOBAL);
}

void s_org(const DirectiveCall &c)
{
    if (c.operand.empty()) {
        ReportError(28, "");
        return;
    }
    if (g.ObjectMode) {
        // An absolute code section of a name unique in the run; pass 2
        // revisits the sections in order, so they keep pass 1's names.
        s_sectionDirective(UniqueOrgLabel(), c.operand, SCN_CODE, false);
        // After the section is open, so that the label takes the new address and not the old one.
        if (!c.label.empty())
            DefineLabel(c.label);
        return;
    }
    int32_t v = EvaluateExpression(c.operand, kLineMax, false);
    // An odd address is reported on RUSK, but the counter is still set from it.
    if (g.Family == FAMILY_RUSK && (v & 1))
        ReportError(57, "");
    g.LocationCounter = LocationOf(v, g.AddressUnit == 1 ? 2 : 1);
    if (!c.label.empty())
        DefineLabel(c.label);
    // Made last, so the listing shows the address moved to.
    MakeLocationText();
}

void s_res(const DirectiveCall &c)
{
    // Kept to find out at the end whether anything was reserved; equal addresses bring warning 31.
    const uint32_t start = g.LocationCounter;
    MakeLocationText();
    if (!c.label.empty())
        DefineLabel(c.label);
    if (c.operand.empty()) {
        ReportError(28, "");
        return;
    }
    int32_t count = EvaluateExpression(c.operand, kLineMax, false);
    if (count < 0) {
        ReportError(61, c.operand);
        return;
    }
    uint32_t flags = CurrentSectionFlags();
    // Sections with contents are filled word by word or byte by byte. Other reservations write
    // nothing and just move the counter further down.
    if (g.ObjectMode && (flags & (SCN_CODE | SCN_IDATA))) {
        if ((flags & SCN_CODE) && g.Family == FAMILY_RUSK) {
            if (g.LocationCounter & 1)
                ReportError(58, "");
            // RUSK counts bytes: 6 reserves 3 words, while 1 comes to 0 words and ends in warning
            // 31.
            count /= 2;
        }
        if (count > s_wordsLeft()) {
            ReportError(26, c.operand);
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            if (flags & SCN_CODE) {
                // All bits set for the family's word: 12 on LORN, 14 on MELL, 16 on the others.
                EmitWord(g.Family == FAMILY_LORN ? 0xFFF : g.Family == FAMILY_MELL ? 0x3FFF : 0xFFFF);
            } else {
                // The byte is written in pass 2 alone, but the counter moves in both passes, so
                // labels after it get the same address in each.
                if (!g.Pass1)
                    WriteSectionByte(0);
                g.LocationCounter += g.Family == FAMILY_RUSK ? 1 : 2;
            }
        }
        if (g.LocationCounter == start)
            ReportWarning(31, "");
        return;
    }
    // Worked out in 64 bits, so doubling a large count can't overflow before it is compared with
    // the limit.
    int64_t advance = g.AddressUnit == 2 ? count : 2 * static_cast<int64_t>(count);
    // Reserving beyond program memory, or in a data section beyond the
    // addresses of data memory (every bank), is refused rather than wrapped.
    int64_t units = g.ObjectMode ? (static_cast<int64_t>(g.MaxRam) + 1) * std::max<int64_t>(g.BankCount, 1)
                                 : static_cast<int64_t>(g.MaxRom) + 1;
    // Turns addresses into counter steps: outside object mode, MaxRom 0x7FF with AddressUnit 1
    // gives 4096. A reservation that ends exactly at the limit passes.
    int64_t end = units * (g.AddressUnit == 1 ? 2 : 1);
    // Without a processor, or in object mode without an open section, there is no limit to test
    // against.
    if (g.Family != FAMILY_NONE && (!g.ObjectMode || InSection()) && start + advance > end) {
        ReportError(26, c.operand);
        return;
    }
    RoomForBytes(static_cast<uint64_t>(advance));
    g.LocationCounter += static_cast<uint32_t>(advance);
    if (g.LocationCounter == start)
        ReportWarning(31, "");
}

void s_banksel(const DirectiveCall &c)
{
    // With one bank or none there is nothing to select, so the line gives message 12 and no code.
    if (g.BankCount <= 1) {
        ReportMessage(12, "");
        return;
    }
    MakeLocationText();
    int32_t v = 0;
    if (!s_selectOperand(c.operand, RELOCT_BANKSEL, v))
        EmitBanksel(v, g.BankCount);
    else if (g.Family == FAMILY_RUSK)
        s_placeholders(InstructionAt(FindInstruction("MOVLB")).opcode, false);   // MOVLB 0
    else
        s_placeholders(0, g.Family == FAMILY_LORN || (g.Family == FAMILY_MELL && g.BankCount > 2));
}

void s_bankisel(const DirectiveCall &c)
{
    // LORN, RUSK and MELL with fewer than 3 banks get the message and no words.
    if (g.Family == FAMILY_LORN || g.Family == FAMILY_RUSK || (g.Family == FAMILY_MELL && g.BankCount < 3)) {
        ReportMessage(12, "");
        return;
    }
    MakeLocationText();
    int32_t v = 0;
    if (!s_selectOperand(c.operand, RELOCT_IBANKSEL, v))
        EmitBankisel(v);
    else
        s_placeholders(0, false);
}

// Program pages of the processor (0 on the data-only parts).
int32_t s_pageCount()
{
    // Pages hold 512, 2048 or 8192 addresses. MaxRom 0x1FFF gives 16 pages on LORN, 4 on MELL and
    // 1 on NEDD.
    switch (g.Family) {
    case FAMILY_LORN: return (g.MaxRom + 1) / 512;
    case FAMILY_MELL: return (g.MaxRom + 1) / 2048;
    case FAMILY_NEDD: case FAMILY_NEDD_MUL: return (g.MaxRom + 1) / 8192;
    case FAMILY_RUSK: return 1;
    default: return 0;
    }
}

void s_pagesel(const DirectiveCall &c)
{
    g.RelocationType = RELOCT_PAGESEL_BITS;
    int32_t pages = s_pageCount();
    // Chosen before the page count is tested, because message 16 and s_selectOperand below both
    // read it.
    if (g.Family == FAMILY_NEDD || g.Family == FAMILY_NEDD_MUL)
        g.RelocationType = RELOCT_PAGESEL_WREG;
    if (pages <= 1) {
        ReportMessage(12, "");
        return;
    }
    if (g.RelocationType == RELOCT_PAGESEL_WREG)
        ReportMessage(16, "");
    MakeLocationText();
    int32_t v = 0;
    // A relocatable operand gets one placeholder on MELL with 2 pages and two with 4; both NEDD
    // families get two.
    if (!s_selectOperand(c.operand, g.RelocationType, v))
        EmitPagesel(v, pages, false);
    else
        s_placeholders(0, g.Family == FAMILY_NEDD || g.Family == FAMILY_NEDD_MUL || pages > 2);
}

void s_pageselw(const DirectiveCall &c)
{
    // Replaced by the real count on LORN alone; the other families pass 2 on to EmitPagesel.
    int32_t pages = 2;
    if (g.Family == FAMILY_LORN) {
        g.RelocationType = RELOCT_PAGESEL_BITS;
        pages = s_pageCount();
        if (pages < 2) {
            ReportMessage(12, "");
            return;
        }
        ReportMessage(17, "");
    } else {
        g.RelocationType = RELOCT_PAGESEL_WREG;
    }
    MakeLocationText();
    int32_t v = 0;
    // A relocatable operand takes two placeholders, or one on a LORN part with 2 pages.
    if (!s_selectOperand(c.operand, g.RelocationType, v))
        EmitPagesel(v, pages, true);
    else
        s_placeholders(0, !(g.Family == FAMILY_LORN && pages <= 2));
}

// ---- Listing and assembly control.

std::string s_unquoted(const std::string &given)
{
    std::string t = TrimBlanks(given);
    // Quotes go only as a matching pair, so text with a quote at one end keeps it.
    if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0])
        t = t.substr(1, t.size() - 2);
    return t;
}

void s_expand(const DirectiveCall &)
{
    // The command line has the last word: the source's request brings message 9 and changes
    // nothing.
    if (g.MacroExpansionFromCommandLine)
        ReportMessage(9, "");
    else
        g.MacroExpansion = true;
}

void s_noexpand(const DirectiveCall &)
{
    if (g.MacroExpansionFromCommandLine)
        ReportMessage(9, "");
    else
        g.MacroExpansion = false;
}

void s_nolist(const DirectiveCall &c)
{
    if (!c.operand.empty())
        ReportWarning(11, "");
    Listing().on = false;
    // Recorded in pass 1 alone, so the switch isn't entered a second time when pass 2 reads the
    // same line.
    if (g.ObjectMode && g.Pass1)
        AddListSymbol(false);
}

void s_page(const DirectiveCall &c)
{
    if (!c.operand.empty())
        ReportWarning(11, "");
    if (Listing().on)
        StartPageIfNeeded(0);
}

void s_space(const DirectiveCall &c)
{
    // A bare SPACE means one line, and a negative number is refused.
    int32_t n = c.operand.empty() ? 1 : EvaluateExpression(c.operand, kLineMax, false);
    if (n < 0) {
        ReportError(26, DecimalText(n));
        return;
    }
    g.ListCodeText.clear();
    ListingState &l = Listing();
    if (!l.on || g.Pass1)
        return;
    // Blank lines stop at the end of the page: with 60 lines to a page and 58 used, SPACE 5 gives
    // 2.
    int32_t room = l.linesPerPage - l.linesOnPage;
    for (int32_t i = 0; i < std::min(n, room); ++i)
        ListBlankLine();
}

void s_title(const DirectiveCall &c) { Listing().title = s_unquoted(c.operand); }
void s_subtitle(const DirectiveCall &c) { Listing().subtitle = s_unquoted(c.operand); }


void s_radix(const DirectiveCall &c)
{
    if (g.RadixFromCommandLine) {
        ReportWarning(16, "");
        return;
    }
    // An unknown radix doesn't keep the old one: after warning 18 the radix code becomes 1.
    if (!SelectRadix(TrimBlanks(c.operand))) {
        ReportWarning(18, "");
        g.Radix = 1;
    }
}

std::string s_withoutBrand(const std::string &name)
{
    std::string u = UpperCase(name);
    // Removes a four-letter prefix, so names with and without it compare equal. A name that is
    // nothing but the prefix is kept whole.
    return u.size() > 4 && u.compare(0, 4, "TAVO") == 0 ? u.substr(4) : u;
}

void s_processor(const DirectiveCall &c)
{
    std::string name = TrimBlanks(c.operand);
    // The processor from the command line stays. The name in the source is just compared, and a
    // different one brings warning 15.
    if (g.ProcessorFromCommandLine) {
        if (s_withoutBrand(name) != s_withoutBrand(g.CommandProcessor))
            ReportWarning(15, "");
        return;
    }
    // A result of 0 and a negative one are separate failures, and just the first names the
    // processor.
    int r = SelectProcessor(name, kNameMax);
    if (r == 0)
        ReportError(32, name);
    else if (r < 0)
        ReportError(30, "");
}

// A number option of LIST inside low..high, else error 126 and no change.
void s_setListNumber(const std::string &text, int32_t low, int32_t high, int32_t &target)
{
    int32_t v = EvaluateExpression(text, kLineMax, false);
    if (v < low || v > high)
        ReportError(26, text);
    else
        target = v;
}

// ON or OFF into `target`; anything else reports and leaves it.
void s_setOnOff(const std::string &text, bool &target)
{
    std::string t = UpperCase(text);
    if (t == "ON" || t == "OFF")
        target = t == "ON";
    else
        ParseOnOff(text);
}

void s_call(DirectiveHandler h, const std::string &operand)
{
    // Lets LIST run another directive's handler with an empty label and name. It doesn't pass
    // through RunDirective, so the label and operand rules of the table aren't applied.
    std::string label, name;
    h(DirectiveCall{label, operand, name});
}

void s_listOption(const std::string &option, bool &keepRadix)
{
    // s_list has already removed the blanks, so "C=80" splits cleanly into C and 80. Without an
    // equals sign the whole option is the name.
    size_t eq = option.find('=');
    std::string name = UpperCase(option.substr(0, eq));
    bool hasValue = eq != std::string::npos;
    std::string value = hasValue ? option.substr(eq + 1) : "";
    ListingState &l = Listing();
    if (name == "WRAP" || name == "NOWRAP") {
        if (hasValue)
            ReportError(27, "");
        else
            l.wrap = name == "WRAP";
        return;
    }
    if (name == "FIXED" || name == "FREE") {
        g.ColumnWarnings = name == "FIXED";
        return;
    }
    // Accepted so that sources using it assemble, but it changes nothing.
    if (name == "XREF")
        return;
    if (name == "MM") {
        s_setOnOff(value, l.memoryMapOn);
        return;
    }
    if (name == "ST") {
        s_setOnOff(value, l.symbolTableOn);
        return;
    }
    if (name == "PE") {
        // The processor comes first, because whether the extended set is available depends on it.
        s_call(s_processor, value);
        if (g.Family == FAMILY_NONE)
            return;
        if (g.ExtendedAvailable) {
            // A request already made by the source or held at 2 is left as it is, with a warning.
            if (g.ExtendedRequest == 2 || g.ExtendedSetBySource)
                ReportWarning(29, "");
            else
                g.ExtendedRequest = 1;
            g.ExtendedSetBySource = true;
        } else {
            ReportError(65, "");
            g.ExtendedRequest = 0;
            g.ExtendedRefused = true;
        }
        return;
    }
    bool single = name.size() == 1;
    // These long names share the cases of C, L and T below, which look at the first letter alone.
    // Other names longer than one letter are refused.
    bool byFirstLetter = name == "COLUMNS" || name == "LINES" || name == "TRUNC";
    if (!single && !byFirstLetter) {
        ReportError(24, option);
        return;
    }
    if (!hasValue) {
        ReportError(28, "");
        return;
    }
    int32_t n = 0;
    switch (name[0]) {
    case 'A': {
        // The value is checked as ON or OFF, then dropped: A has no effect.
        bool ignored = false;
        s_setOnOff(value, ignored);
        break;
    }
    case 'B': s_setListNumber(value, 1, 20, g.TabSize); break;
    case 'C': s_setListNumber(value, 28, 255, l.columns); break;
    // Accepted with a value, which is not looked at.
    case 'D': case 'E': break;
    case 'F':
        if (g.HexFormatFromCommandLine)
            ReportWarning(17, "");
        else if (!SelectHexFormat(UpperCase(value)))
            ReportError(34, value);
        break;
    case 'L': case 'N':
        n = EvaluateExpression(value, kLineMax, false);
        // Page lengths from 6 up and the special value 0 are taken; 1 to 5 and negative numbers
        // are refused.
        if (n >= 6)
            l.linesPerPage = n & 0xFF;
        else if (n == 0)
            l.linesPerPage = 0;
        else
            ReportError(26, value);
        break;
    case 'M': MaxRomDirective(value); break;
    case 'P':
        s_call(s_processor, value);
        // A new processor may lack the extended set that an earlier PE asked for, so the request
        // is tested again after each change.
        if ((g.ExtendedRequest == 1 || g.ExtendedRefused) && g.Family != FAMILY_NONE && !g.ExtendedAvailable) {
            ReportError(65, "");
            g.ExtendedRequest = 0;
            // The second pass starts with the request cleared: it reports
            // the refusal again from here.
            g.ExtendedRefused = true;
        }
        break;
    case 'R':
        s_call(s_radix, value);
        // Tells s_list not to put the old radix back, as that would undo this option at once.
        keepRadix = !g.RadixFromCommandLine;
        break;
    case 'T': {
        // T is the reverse of wrap. Starting from the present setting means a bad value leaves
        // wrap as it was.
        bool truncate = !l.wrap;
        s_setOnOff(value, truncate);
        l.wrap = !truncate;
        break;
    }
    case 'W': s_call(s_errorlevel, value); break;
    case 'X': {
        std::string v = UpperCase(value);
        // ON and OFF go through the directives' own handlers, so the command line's choice wins
        // here as well.
        if (v == "ON")
            s_call(s_expand, "");
        else if (v == "OFF")
            s_call(s_noexpand, "");
        else
            ParseOnOff(value);
        break;
    }
    default: ReportError(24, option); break;
    }
}

void s_list(const DirectiveCall &c)
{
    if (c.operand.empty()) {
        // A bare LIST can't turn on a listing that wasn't asked for or whose file isn't open.
        Listing().on = g.ListFileWanted && Listing().file != nullptr;
        if (g.ObjectMode && g.Pass1)
            AddListSymbol(true);
        return;
    }
    size_t pos = 0;
    const std::string &text = c.operand;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string option = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // One past the end marks the last option as taken and ends the loop.
        pos = comma == std::string::npos ? text.size() + 1 : comma + 1;
        // Blanks go everywhere in the option, inside the value too, so "C = 80" reads as C=80.
        option.erase(std::remove(option.begin(), option.end(), ' '), option.end());
        if (option.empty())
            continue;
        // Option values are read in decimal.
        uint8_t radix = g.Radix;
        g.Radix = 0;
        bool keepRadix = false;
        // keepRadix is false for each new option, so just an R option can carry its radix beyond
        // its own turn; the options after it are still read in radix 0.
        s_listOption(option, keepRadix);
        if (!keepRadix)
            g.Radix = radix;
    }
}

// Short names for the operand rule in the table's second column. The third column is 1 where a
// label may stand, and the last is 1 where the directive counts as producing code.
constexpr uint8_t R = OPERAND_REQUIRED, N = OPERAND_NONE, O = OPERAND_OPTIONAL;

// Sorted by name in byte order ("#" < "." < letters < "_"), a prefix before
// the longer name: searched by binary search.
const DirectiveRow kDirectives[] = {
    {"#DEFINE", R, 0, s_define, 0},    {"#ELSE", N, 0, s_else, 0},      {"#ENDIF", N, 0, s_endif, 0},
    {"#IF", R, 0, s_if, 0},        {"#IFDEF", R, 0, s_ifdef, 0},     {"#IFNDEF", R, 0, s_ifndef, 0},
    {"#INCLUDE", R, 0, s_include, 0},    {"#UNDEFINE", R, 0, s_undefine, 0},  {".ELSE", N, 0, s_else, 0},
    {".ENDIF", N, 0, s_endif, 0},     {".ENDW", N, 0, s_endw, 0},      {".FI", N, 0, s_endif, 0},
    {".IF", R, 0, s_if, 0},        {".LOCAL", R, 0, s_local, 0},     {".SET", R, 1, s_set, 0},
    {".WHILE", R, 0, s_while, 0},     {"ACCESS_OVR", O, 1, s_section, 1}, {"BANKISEL", R, 0, s_bankisel, 1},
    {"BANKSEL", R, 0, s_banksel, 1},    {"BCDIRECT", R, 0, s_bcdirect, 1},   {"CBLOCK", O, 0, s_cblock, 0},
    {"CODE", O, 1, s_section, 1},       {"CODE_PACK", O, 1, s_section, 1},  {"CONFIG", R, 0, s_config, 1},
    {"CONSTANT", R, 0, s_constant, 0},   {"DA", R, 1, s_da, 1},         {"DATA", R, 1, s_dw, 1},
    {"DB", R, 1, s_db, 1},         {"DE", R, 1, s_de, 1},         {"DT", R, 1, s_dt, 1},
    {"DW", R, 1, s_dw, 1},         {"ELSE", N, 0, s_else, 0},       {"END", N, 0, s_end, 0},
    {"ENDC", N, 0, s_endc, 0},           {"ENDIF", N, 0, s_endif, 0},      {"ENDM", N, 0, s_endm, 0},
    {"ENDW", N, 0, s_endw, 0},       {"EQU", R, 1, s_equ, 0},             {"ERROR", R, 0, s_error, 0},
    {"ERRORLEVEL", R, 0, s_errorlevel, 0}, {"EXITM", N, 0, s_exitm, 0},      {"EXPAND", N, 0, s_expand, 0},
    {"EXTERN", R, 0, s_linkage, 0},     {"FILL", R, 1, s_fill, 1},       {"GLOBAL", R, 0, s_linkage, 0},
    {"IDATA", O, 1, s_section, 1},      {"IDATA_ACS", O, 1, s_section, 1},  {"IF", R, 0, s_if, 0},
    {"IFDEF", R, 0, s_ifdef, 0},      {"IFNDEF", R, 0, s_ifndef, 0},     {"INCLUDE", R, 0, s_include, 0},
    {"LIST", O, 0, s_list, 0},       {"LOCAL", R, 0, s_local, 0},      {"MACRO", O, 1, s_macro, 0},
    {"MESSG", R, 0, s_messg, 0},      {"NOEXPAND", N, 0, s_noexpand, 0},   {"NOLIST", N, 0, s_nolist, 0},
    {"ORG", O, 1, s_org, 1},        {"PAGE", N, 0, s_page, 0},       {"PAGESEL", R, 0, s_pagesel, 1},
    {"PAGESELW", R, 0, s_pageselw, 1},   {"PROCESSOR", R, 0, s_processor, 0}, {"RADIX", R, 0, s_radix, 0},
    {"RES", R, 1, s_res, 1},        {"SET", R, 1, s_set, 0},             {"SPAC", O, 0, s_space, 0},
    {"SPACE", O, 0, s_space, 0},      {"STITLE", R, 0, s_subtitle, 0},     {"SUBTITL", R, 0, s_subtitle, 0},
    {"SUBTITLE", R, 0, s_subtitle, 0},   {"TITLE", R, 0, s_title, 0},      {"UDATA", O, 1, s_section, 1},
    {"UDATA_ACS", O, 1, s_section, 1},  {"UDATA_OVR", O, 1, s_section, 1},  {"UDATA_SHR", O, 1, s_section, 1},
    {"VARIABLE", R, 0, s_variable, 0},   {"WHILE", R, 0, s_while, 0},      {"__BADRAM", R, 0, s_badRam, 0},
    {"__BADROM", R, 0, s_badRom, 0},   {"__CONFIG", R, 0, s_oldConfig, 1},   {"__FUSES", R, 0, s_oldConfig, 1},
    {"__IDLOCS", R, 0, s_idlocs, 1},   {"__MAXRAM", R, 0, s_maxRam, 0},   {"__MAXROM", R, 0, s_maxRom, 0},
};

constexpr int kDirectiveCount = static_cast<int>(sizeof kDirectives / sizeof kDirectives[0]);
// A row added or removed must change this number too; the check doesn't notice rows out of order.
static_assert(kDirectiveCount == 84, "directive table has 84 rows");

}  // namespace

int FindDirective(const std::string &given)
{
    std::string name = UpperCase(given.substr(0, kNameMax));
    // Bounds are one-based to match the row numbers handed out, which leaves 0 free for "not
    // found"; hence the - 1 on each table access.
    int lo = 1, hi = kDirectiveCount;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int cmp = name.compare(kDirectives[mid - 1].name);
        if (cmp == 0)
            return mid;
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

// The row must come from a successful FindDirective, 1 to DirectiveCount(). It isn't checked, and
// 0 would index before the table.
const DirectiveRow &DirectiveAt(int row) { return kDirectives[row - 1]; }
int DirectiveCount() { return kDirectiveCount; }
bool DirectiveProducesCode(int row) { return kDirectives[row - 1].producesCode != 0; }

void RunDirective(const std::string &label, int row, const std::string &operand)
{
    const DirectiveRow &d = kDirectives[row - 1];
    // A label that isn't allowed is reported but the directive still runs, whereas a missing
    // operand stops it. Surplus operands aren't caught here: handlers such as s_endc and s_nolist
    // report them.
    if (!d.labelAllowed && !label.empty())
        ReportError(21, label);
    if (d.operandRule == OPERAND_REQUIRED && operand.empty()) {
        ReportError(28, "");
        return;
    }
    // The table's name is passed, not the source's spelling, so handlers can compare it in upper
    // case.
    std::string name = d.name;
    d.handler(DirectiveCall{label, operand, name});
}

void DefineSymbolList(const std::string &text, uint8_t kind)
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != '=')
            ++pos;
        std::string name = TrimBlanks(text.substr(start, pos - start)).substr(0, kNameMax);
        // Makes the name private to one macro expansion: in expansion 7, loop becomes _7loop.
        if (kind == SYM_LOCAL)
            name = "_" + std::to_string(CurrentExpansionNumber()) + name;
        bool hasValue = pos < text.size() && text[pos] == '=';
        std::string expression;
        if (hasValue) {
            ++pos;
            size_t exprPos = pos;
            // Commas inside parentheses belong to the expression. The position is then held to the
            // text's length, as NextField may leave it beyond.
            expression = NextField(text, exprPos, ",", FIELD_PARENS);
            pos = exprPos > text.size() ? text.size() : exprPos;
        } else if (pos < text.size()) {
            ++pos;   // the comma
        }
        bool accepted = true;
        // Externals and globals may not have a value and constants must have one; variables and
        // locals without one start at 0. A refused entry is skipped and the rest of the list goes
        // on.
        if (hasValue && (kind == SYM_EXTERNAL || kind == SYM_GLOBAL)) {
            ReportError(27, "external \"" + name + "\"");
            accepted = false;
        } else if (hasValue && expression.empty()) {
            ReportError(28, "");
            accepted = false;
        } else if (!hasValue && kind == SYM_CONSTANT) {
            ReportError(28, "value for \"" + name + "\"");
            accepted = false;
        }
        // A LOCAL name that pass 1 made a label keeps its address, so that
        // references before the label resolve to it in pass 2 as well.
        const SymbolRecord *existing = FindExactSymbol(name);
        if (accepted && kind == SYM_LOCAL && !hasValue && existing && existing->kind == SYM_LABEL) {
            AddReference(name, true);
        } else if (accepted) {
            int32_t v = hasValue ? EvaluateExpression(expression, kLineMax, false) : 0;
            DefineSymbol(name, kind, v);
            // The listing has room for one value, so it shows the first symbol defined.
            if (first)
                g.ListCodeText = "  " + HexWord(static_cast<uint32_t>(v));
            first = false;
        }
    }
    if (!TrimTrailing(text).empty() && TrimTrailing(text).back() == ',')
        ReportError(28, "");
}

void CblockLine(const std::string &line)
{
    g.ListCodeText.clear();
    size_t pos = 0;
    SkipBlanks(line, pos);
    // ENDC counts in any case but must be followed by a blank or the line's end, so a name like
    // ENDCOUNT is still an entry.
    if (UpperCase(line.substr(pos, 4)) == "ENDC" && (pos + 4 >= line.size() || line[pos + 4] == ' ')) {
        if (pos == 0)
            ReportWarning(5, "ENDC");
        std::string rest = TrimBlanks(line.substr(std::min(pos + 4, line.size())));
        std::string label, name = "ENDC";
        s_endc(DirectiveCall{label, rest, name});
        return;
    }
    std::string body = TrimBlanks(line);
    if (body.empty())
        return;
    // Taken off before the loop, so that it brings warning 10 at the end and not the error for an
    // empty entry.
    bool trailingComma = body.back() == ',';
    if (trailingComma)
        body.pop_back();
    bool first = true;
    size_t p = 0;
    while (p <= body.size()) {
        std::string item = NextField(body, p, ",", FIELD_PARENS);
        if (item.empty()) {
            ReportError(28, "");
            continue;
        }
        size_t colon = item.find(':');
        std::string name = TrimBlanks(item.substr(0, colon));
        // The name gets the counter before its increment is added. From 0x20, "a:2,b" makes a 0x20
        // and b 0x22, and leaves 0x23 for the next entry.
        int32_t value = g.CblockCounter;
        DefineSymbol(name, SYM_CONSTANT, value);
        if (first)
            g.ListCodeText = "  " + HexLong(static_cast<uint32_t>(value));
        first = false;
        int32_t increment = 1;
        if (colon != std::string::npos) {
            std::string inc = TrimBlanks(item.substr(colon + 1));
            // A colon with nothing after it is reported, and the increment stays 1.
            if (inc.empty())
                ReportError(28, "");
            else
                increment = EvaluateExpression(inc, kLineMax, false);
        }
        // Added as unsigned so that passing the largest value wraps; a signed overflow would be
        // undefined.
        g.CblockCounter = static_cast<int32_t>(static_cast<uint32_t>(g.CblockCounter) + static_cast<uint32_t>(increment));
    }
    if (trailingComma)
        ReportWarning(10, "");
}

}  // namespace kvasm
