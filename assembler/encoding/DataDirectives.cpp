// The data directives DB, DW, DATA, DA, DE, DT and FILL.
#include "DataDirectives.h"

#include <algorithm>

#include "CoreOps.h"
#include "Device.h"
#include "Diagnostics.h"
#include "Emit.h"
#include "ObjectModule.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Bytes are packed two to a program word, except on the 8-bit data parts
// and, in object mode, in initialised-data and packed code sections, where
// each goes to the section as it is.
struct DataPacker {
    DataPacker(const Device &d, Emitter &e, Evaluator &v) : device(d), emitter(e), eval(v) {}

    const Device &device;
    Emitter &emitter;
    Evaluator &eval;
    // Makes pack join two 7-bit characters into one 14-bit word instead of two 8-bit bytes into a
    // 16-bit one.
    bool sevenBit = false;
    bool byteMode = false;
    // In byte mode this makes writeWord send a high byte after the low one.
    bool words = false;           // the data kind is words
    bool tracking = false;        // byte positions are tracked for relocations
    uint32_t start = 0;           // address of the first byte
    uint32_t count = 0;           // bytes packed so far
    // A first byte waits here for its partner. DB keeps it across items, so DB 1, 2 fills one
    // word, not two.
    bool pending = false;
    // Copied when the first byte arrives, because evaluating the second item overwrites
    // eval.Relocatable.
    bool pendingRelocatable = false;
    uint32_t pendingByte = 0;

    void reset() { pending = false; }
    // Before a byte's value is evaluated: where its relocation goes.
    void nextByte()
    {
        // With start 0x100 and three bytes already packed, the next relocation belongs at 0x103.
        // The strings' characters are counted by pack as well, so a value after a string still
        // gets its own address.
        if (tracking)
            eval.DataByteAddress = start + count;
    }
    // A word of data: the bytes themselves in byte mode (low byte first).
    void writeWord(uint32_t word)
    {
        // The 8-bit data part is in byte mode too but goes through EmitWord, which stores a single
        // byte there.
        if (byteMode && !device.Data8()) {
            emitter.EmitDataByte(word & 0xFF);
            if (words)
                emitter.EmitDataByte((word >> 8) & 0xFF);
            return;
        }
        emitter.EmitWord(static_cast<int32_t>(word));
    }
    void pack(uint32_t b)
    {
        b &= 0xFF;
        ++count;
        if (byteMode) {
            writeWord(b);
            return;
        }
        if (!pending) {
            pendingByte = b;
            pending = true;
            pendingRelocatable = eval.Relocatable;
            return;
        }
        // For the bytes 0x41 and 0x42, seven-bit packing gives (0x41 << 7) + 0x42 = 0x20C2. Rusk
        // puts the first byte low and gives 0x4241; the other families give 0x4142.
        uint32_t word = sevenBit ? (pendingByte << 7) + (b & 0x7F)
                        : device.Family == KD_FAMILY_RUSK ? (b << 8) + pendingByte
                                                  : (pendingByte << 8) + b;
        pending = false;
        emitter.PackedRelocatable = static_cast<uint8_t>((pendingRelocatable ? 1 : 0) | (eval.Relocatable ? 2 : 0));
        emitter.EmitWord(static_cast<int32_t>(word));
        emitter.PackedRelocatable = 0;
    }
};

bool s_needProcessor(Diagnostics &diag, const Device &device)
{
    if (device.ProcessorSelected())
        return true;
    diag.ReportError(31, "");
    return false;
}

// One character of a string item at `i` (after its backslash escapes); i
// ends after it.
int32_t s_stringChar(Diagnostics &diag, const std::string &s, size_t &i, size_t end)
{
    // The cast keeps characters from 0x80 up positive: 0xE9 becomes 233, not -23, and passes the
    // caller's check for 0 to 255.
    if (s[i] != '\\')
        return static_cast<unsigned char>(s[i++]);
    // A backslash with nothing after it yields 0. Setting i to end also ends the caller's loop.
    if (i + 1 >= end) {
        diag.ReportError(7, "\\");
        i = end;
        return 0;
    }
    char next = s[i + 1];
    if (next == 'x' || next == 'X') {
        // The length is cut at end, so the closing quote and what follows it are not read as
        // digits.
        std::string digits = s.substr(i + 2, std::min<size_t>(2, end - (i + 2)));
        i += 2 + digits.size();
        return HexValue(diag, digits);
    }
    if (next >= '0' && next <= '7') {
        std::string digits = s.substr(i + 1, std::min<size_t>(3, end - (i + 1)));
        // For \101 the digits are "101" and i moves on by four, past the backslash and the three
        // digits.
        i += 1 + digits.size();
        return OctalValue(diag, digits);
    }
    i += 2;
    return EscapeChar(diag, next);
}

}  // namespace

void DataDirectives::defineData(const std::string &text, DataKind kind, int32_t addend, bool sevenBit)
{
    // A byte item takes the low part of a relocatable address, a word item the whole of it. This
    // is set before the loop because the evaluator and the listing mask both work from it.
    eval_.RelocationType = kind == DATA_BYTES ? RELOCT_LOW : RELOCT_ALL;
    DataPacker packer(device_, emitter_, eval_);
    packer.sevenBit = sevenBit;
    packer.words = kind != DATA_BYTES;
    uint32_t flags = sections_.CurrentSectionFlags();
    packer.byteMode =
        device_.Data8() ||
        (options_.ObjectMode && ((flags & SCN_IDATA) || ((flags & SCN_CODE) && sections_.CurrentSectionPacked())));
    // Positions matter for DB in an object-mode code section, where two relocatable bytes can
    // share a word and the word's address alone would not tell them apart.
    packer.tracking = kind == DATA_BYTES && options_.ObjectMode && (flags & SCN_CODE);
    // Taken before anything is emitted, since the location counter lags behind the bytes while one
    // is pending.
    packer.start = run_.LocationCounter;
    // Stays on for the whole operand and is switched off after the loop, so that expressions in
    // later lines are not treated as packed bytes.
    eval_.PackingData = packer.tracking;
    // Must come before the first word goes out, while the location counter still shows where the
    // directive starts.
    MakeLocationText(run_, device_);
    bool wordValues = kind != DATA_BYTES && !device_.Data8();
    // The ranges accept both signed and unsigned spellings: -1 and 0xFFFF are both valid words, -1
    // and 255 both valid bytes.
    int32_t largest = wordValues ? 0xFFFF : 255, smallest = wordValues ? -32768 : -128;
    size_t pos = 0;
    while (pos < text.size()) {
        SkipBlanks(text, pos);
        if (pos >= text.size())
            break;
        if (text[pos] == '"') {
            size_t close = MatchQuote(text, pos);
            if (close >= text.size())
                diag_.ReportWarning(9, "");
            // Each string of a word directive starts on a fresh word. This also drops the zero
            // that an even-length string before it left pending.
            if (kind == DATA_WORDS)
                packer.reset();
            for (size_t i = pos + 1; i < close;) {
                int32_t ch = s_stringChar(diag_, text, i, close);
                diag_.CheckRangeWarning(ch, 0, 255);
                if (kind == DATA_WORD_PER_VALUE)
                    emitter_.EmitWord((ch & 0xFF) + addend);
                else
                    packer.pack(static_cast<uint32_t>(ch));
            }
            // Fills the second half of the last word of an odd-length string. After an even length
            // the zero just stays pending and is not emitted.
            if (kind == DATA_WORDS)
                packer.pack(0);
            // An unclosed string has close at or past the end of the text, so pos is held to the
            // text's size.
            pos = std::min(close + 1, text.size());
            SkipBlanks(text, pos);
            if (pos < text.size() && text[pos] == ',')
                ++pos;
            continue;
        }
        std::string item = NextField(text, pos, ",", FIELD_QUOTES);
        packer.nextByte();
        int32_t v = eval_.EvaluateExpression(item, kLineMax, true);
        // A relocatable value is not final until the linker has placed its section, so its range
        // is not judged here.
        if (!eval_.Relocatable)
            diag_.CheckRangeWarning(v, smallest, largest);
        // A word value goes out by itself and is not paired with a neighbour; in byte mode the
        // next branch splits it, 0x1234 becoming 0x34 and then 0x12.
        if (kind == DATA_WORDS && !packer.byteMode)
            emitter_.EmitWord(v + addend);
        else if (kind == DATA_WORDS && !device_.Data8())
            packer.writeWord(static_cast<uint32_t>(v));
        else if (kind == DATA_WORD_PER_VALUE)
            emitter_.EmitWord((v & 0xFF) + addend);
        else
            packer.pack(static_cast<uint32_t>(v));
    }
    // Pads an odd number of bytes: DB 1, 2, 3 ends with a word made of 3 and 0. With an even
    // number the zero is left pending and goes away with the packer. Relocatable is cleared first
    // so that the padding is not marked for the linker.
    if (kind == DATA_BYTES && !packer.byteMode) {
        eval_.Relocatable = false;
        packer.pack(0);
    }
    eval_.PackingData = false;
    if (!TrimTrailing(text).empty() && TrimTrailing(text).back() == ',')
        diag_.ReportWarning(10, "");
}

void DataDirectives::dataDirective(const DirectiveCall &c, DataKind kind, int32_t addend, bool sevenBit)
{
    if (!s_needProcessor(diag_, device_))
        return;
    defineData(c.operand, kind, addend, sevenBit);
}

// On the 8-bit data part a program word is one byte, so DATA_WORDS does not reach defineData
// there.
DataDirectives::DataKind DataDirectives::wordsOrBytes() const { return device_.Data8() ? DATA_BYTES : DATA_WORDS; }

void DataDirectives::Db(const DirectiveCall &c) { dataDirective(c, DATA_BYTES, 0, false); }
void DataDirectives::Dw(const DirectiveCall &c) { dataDirective(c, wordsOrBytes(), 0, false); }
void DataDirectives::Da(const DirectiveCall &c)
{
    // Seven-bit packing affects strings; a numeric item is still emitted as one whole word.
    dataDirective(c, wordsOrBytes(), 0, device_.Family == KD_FAMILY_MELL);
}
void DataDirectives::De(const DirectiveCall &c)
{
    dataDirective(c, device_.Family == KD_FAMILY_RUSK ? DATA_BYTES : DATA_WORD_PER_VALUE, 0, false);
}
void DataDirectives::Dt(const DirectiveCall &c)
{
    int row = ops_.FindInstruction("RETLW");
    // Row 0 means the instruction was not found, and the values then go out with nothing added.
    int32_t retlw = row ? ops_.InstructionAt(row).opcode : 0;
    dataDirective(c, DATA_WORD_PER_VALUE, retlw, false);
}

void DataDirectives::Fill(const DirectiveCall &c)
{
    if (!s_needProcessor(diag_, device_))
        return;
    MakeLocationText(run_, device_);
    const std::string &op = c.operand;
    size_t split = 0;
    int depth = 0;
    // Finds the comma before the count, skipping those inside parentheses: in "(ADDWF 3,1),4" the
    // split falls before the 4.
    for (; split < op.size(); ++split) {
        if (op[split] == '(')
            ++depth;
        else if (op[split] == ')')
            --depth;
        else if (op[split] == ',' && depth <= 0)
            break;
    }
    // With unbalanced parentheses no comma is found at depth 0, so the first one anywhere is used
    // and the later checks can still report on the parts.
    if (split >= op.size())
        split = op.find(',');
    std::string first = split == std::string::npos ? TrimBlanks(op) : TrimBlanks(op.substr(0, split));
    std::string countText = split == std::string::npos ? "" : TrimBlanks(op.substr(split + 1));
    if (first.empty() || countText.empty()) {
        diag_.ReportError(28, "");
        return;
    }
    int32_t count = eval_.EvaluateExpression(countText, kLineMax, false);
    // On Rusk the count is in bytes, two to a word: 6 stores three words, and an odd count is
    // refused. From here on count is in words.
    if (device_.Family == KD_FAMILY_RUSK) {
        if (count % 2 != 0) {
            diag_.ReportError(59, "");
            return;
        }
        count /= 2;
    }
    // A count of zero or less stores nothing and reports nothing.
    if (count <= 0)
        return;
    // A count beyond program memory would only run for ages.
    if (count > emitter_.WordsLeft()) {
        diag_.ReportError(26, countText);
        return;
    }
    if (first[0] != '(') {
        eval_.RelocationType = RELOCT_ALL;
        // The first word goes through EmitWord and so appears in the listing; the rest are stored
        // without adding text. The expression is evaluated again for each word, after the location
        // counter has moved.
        emitter_.EmitWord(eval_.EvaluateExpression(first, kLineMax, true));
        for (int32_t i = 1; i < count; ++i)
            emitter_.StoreCodeWord(emitter_.TruncateToWordSize(eval_.EvaluateExpression(first, kLineMax, true)));
        return;
    }
    // The last parenthesis is the closing one, so operands may hold parentheses of their own.
    size_t close = first.rfind(')');
    std::string inner;
    if (close == std::string::npos || close == 0) {
        diag_.ReportWarning(14, "");
        inner = first.substr(1);
    } else {
        inner = first.substr(1, close - 1);
    }
    inner = TrimBlanks(inner);
    size_t blank = inner.find(' ');
    // Without a blank the position is npos and the whole text is the mnemonic.
    std::string mnemonic = inner.substr(0, blank);
    std::string operands = blank == std::string::npos ? "" : TrimBlanks(inner.substr(blank));
    int row = ops_.FindInstruction(mnemonic);
    if (row == 0) {
        diag_.ReportError(22, mnemonic);
        return;
    }
    // Operand errors are caught here, before the loop, so they are reported once and not for each
    // repetition.
    uint8_t rule = ops_.InstructionAt(row).operandRule;
    if (rule == OPERAND_NONE && !operands.empty()) {
        diag_.ReportError(27, "");
        return;
    }
    if (rule == OPERAND_REQUIRED && operands.empty()) {
        diag_.ReportError(28, "");
        return;
    }
    // The line lists the first instruction only.
    std::string shown;
    for (int32_t i = 0; i < count; ++i) {
        ops_.AssembleInstruction(row, operands);
        if (i == 0)
            shown = run_.ListCodeText;
        run_.ListCodeText = shown;
    }
}

}  // namespace kvasm
