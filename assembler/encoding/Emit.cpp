// Emitters, their address and range checks, and the hand-over to the sinks.
#include "Emit.h"

#include <initializer_list>

#include "CodeSink.h"
#include "CoreOps.h"
#include "Device.h"
#include "Diagnostics.h"
#include "Mapper.h"
#include "ObjectModule.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

std::string Emitter::RelocationMaskText(std::string digits) const
{
    // The digits the linker fills, d1 (most significant) to d4, by type.
    struct MaskRow {
        std::initializer_list<uint16_t> types;
        const char *mask;
    };
    static const MaskRow kRows[] = {
        {{3, 4, 10, 21, 17, 18, 20, 22}, "..??"}, {{5}, ".?.."}, {{8, 9, 23, 24}, "????"},
        {{11, 13, 33}, "...?"},                  {{12}, "..?."}, {{14, 15, 16, 19}, ".???"},
    };
    const char *mask = "....";
    uint16_t type = eval_.RelocationType;
    bool dataOnly = device_.DataOnly();
    bool shortTarget = device_.Family == KD_FAMILY_LORN || device_.Family == KD_FAMILY_RUSK;
    if (type == RELOCT_CALL || type == RELOCT_GOTO)
        mask = dataOnly ? "...." : shortTarget ? "..??" : ".???";
    else if (type == RELOCT_BANKSEL)
        mask = device_.Family == KD_FAMILY_RUSK ? "...?" : "????";
    else
        for (const MaskRow &r : kRows)
            for (uint16_t t : r.types)
                if (t == type)
                    mask = r.mask;
    // Two packed data bytes: the digits of each relocatable byte, the first
    // byte being the low one on Rusk and the high one elsewhere.
    bool byteType = type == RELOCT_HIGH || type == RELOCT_LOW || type == RELOCT_F || type == RELOCT_UPPER;
    if (PackedRelocatable && byteType) {
        bool lowFirst = device_.Family == KD_FAMILY_RUSK;
        bool low = (PackedRelocatable & (lowFirst ? 1 : 2)) != 0;
        bool high = (PackedRelocatable & (lowFirst ? 2 : 1)) != 0;
        mask = high && low ? "????" : high ? "??.." : "..??";
    }
    for (size_t i = 0; i < 4 && i < digits.size(); ++i)
        if (mask[i] == '?')
            digits[i] = '?';
    return digits;
}

// An out-of-range value is reported but still cut to fit. On Lorn, 0x1234 exceeds 4095, gives the
// message and returns 0x234. A part that matches no branch gets its value back unchanged.
uint32_t Emitter::TruncateToWordSize(int32_t value)
{
    struct WordRange {
        int32_t low, high;
        uint32_t mask;
        int digits;
    };
    WordRange r;
    // Tested before the family, so an 8-bit data part gets its byte limits whatever family it
    // reports.
    if (device_.Data8())
        r = {-127, 255, 0xFF, 4};
    else if (device_.Family == KD_FAMILY_LORN)
        r = {-2047, 4095, 0xFFF, 4};
    else if (device_.Family == KD_FAMILY_MELL)
        r = {-8191, 0x3FFF, 0x3FFF, 4};
    else if (device_.Family == KD_FAMILY_NEDD || device_.Family == KD_FAMILY_RUSK || device_.Data16())
        r = {-0x7FFF, 0xFFFF, 0xFFFF, 8};
    else
        return static_cast<uint32_t>(value);
    if (value < r.low || value > r.high)
        diag_.ReportMessage(3, r.digits == 4 ? HexWord(static_cast<uint32_t>(value))
                                             : HexLong(static_cast<uint32_t>(value)));
    return static_cast<uint32_t>(value) & r.mask;
}

void Emitter::EmitWord(int32_t value)
{
    // Outside a code section in object mode the word is dropped: no listing text, nothing stored,
    // and the location counter stays.
    if (options_.ObjectMode && !(sections_.CurrentSectionFlags() & SCN_CODE)) {
        diag_.ReportError(52, "");
        return;
    }
    uint32_t word = TruncateToWordSize(value);
    std::string text = device_.Data8() ? HexByte(word) : HexWord(word);
    // The digits of a relocatable word are provisional. The sinks still receive the number itself;
    // the question marks are for the listing.
    if (options_.ObjectMode && (eval_.Relocatable || PackedRelocatable))
        text = device_.Data8() ? "??" : RelocationMaskText(text);
    run_.ListCodeText += text + " ";
    StoreCodeWord(word);
}

void Emitter::EmitConfigByte(uint32_t value)
{
    if (!options_.ObjectMode)
        run_.ListCodeText += HexByte(value & 0xFF) + " ";
    // The location counter does not move here, so a caller that writes several bytes has to
    // advance it between calls.
    if (!run_.Pass1)
        for (CodeSink *sink : sinks_)
            sink->configByte(run_.LocationCounter, static_cast<uint8_t>(value));
}

void Emitter::EmitDataByte(uint32_t value)
{
    // Stored before the counter moves, so the sinks see the byte's own address.
    StoreDataByte(static_cast<uint8_t>(value));
    run_.ListCodeText += (options_.ObjectMode && eval_.Relocatable ? std::string("??") : HexByte(value & 0xFF)) + " ";
    // The counter runs in bytes. Where an address names a whole word, one data byte takes up that
    // address and the counter moves by two.
    uint32_t step = device_.AddressUnit == 2 ? 1 : 2;
    RoomForBytes(step);
    run_.LocationCounter += step;
}

void Emitter::RoomForBytes(uint64_t bytes)
{
    // The 64-bit parameter makes the sum 64-bit, so it cannot wrap round before it is compared.
    if (run_.LocationCounter + bytes > kLastLocation) {
        diag_.ReportError(17, "");
        run_.LocationCounter = 0;
    }
}

int64_t Emitter::WordsLeft() const
{
    // MaxRom is the last valid address, hence the + 1. With byte addresses, MaxRom 0x7FFF and the
    // counter at 0x7FF0 leave 16 bytes, or 8 words. Past the end the result is negative, which the
    // signed 64-bit type allows, and FILL then refuses any positive count.
    int64_t unitsLeft =
        static_cast<int64_t>(device_.MaxRom) + 1 -
        static_cast<int64_t>(device_.AddressUnit == 1 ? run_.LocationCounter / 2 : run_.LocationCounter);
    return device_.AddressUnit == 2 ? unitsLeft / 2 : unitsLeft;
}

bool Emitter::InEepromRange() const
{
    uint32_t a = device_.AddressUnit == 2 ? run_.LocationCounter : run_.LocationCounter / 2;
    // The first test guards the unsigned subtraction, which would wrap for an address below the
    // base. MaxEeprom is the highest offset, itself included.
    return a >= static_cast<uint32_t>(device_.EepromBase) &&
           a - static_cast<uint32_t>(device_.EepromBase) <= static_cast<uint32_t>(device_.MaxEeprom);
}

// 16-bit byte addresses reach below 64 KB, 16-bit word addresses below
// 128 KB; INHX32 and the dump reach everywhere.
bool Emitter::HexFormatReaches(uint32_t address) const
{
    const uint8_t f = options_.HexFormat;
    // A 16-bit word address ends at 0xFFFF * 2 + 1 = 0x1FFFF, so INHX16 and the two INHX8S halves
    // drop out from here up.
    if (address >= 0x20000)
        return f == HEX_INHX32 || f == HEX_ASCII;
    if (address >= 0x10000)
        return f == HEX_INHX32 || f == HEX_INHX8S_LOW || f == HEX_INHX8S_HIGH || f == HEX_INHX16 || f == HEX_ASCII;
    return true;
}

void Emitter::StoreCodeWord(uint32_t word)
{
    const uint32_t bytesPerWord = device_.Data8() ? 1 : 2;
    uint32_t lc = run_.LocationCounter;
    // Brings the byte counter into the units of MaxRom, which counts words when AddressUnit is 1.
    uint32_t address = device_.AddressUnit == 1 ? lc / 2 : lc;
    const uint32_t maxRom = static_cast<uint32_t>(device_.MaxRom);
    if (!options_.ObjectMode && address <= maxRom) {
        maps_.CheckRomAddress(static_cast<int32_t>(address));
        // Here the address is the counter itself, so a bad range that begins at a word's second
        // byte is caught as well.
        if (device_.AddressUnit != 1)
            maps_.CheckRomAddress(static_cast<int32_t>(lc + 1));
    }
    // This is just a warning: the word is still stored. EEPROM addresses and configuration words
    // lie beyond program memory by design and are exempt.
    if (address > maxRom && !(device_.MaxEeprom > 0 && InEepromRange()) && !StoringConfigWords)
        diag_.ReportWarning(20, "");
    // The format must reach the word's last byte too: a byte written at a
    // wrapped address would land on other code.
    const uint32_t last = lc > UINT32_MAX - (bytesPerWord - 1) ? UINT32_MAX : lc + (bytesPerWord - 1);
    // Returns without storing the word or moving the counter.
    if (!options_.ObjectMode && !HexFormatReaches(last)) {
        diag_.ReportError(33, "");
        return;
    }
    if (lc >= 0x20000 && !StoringConfigWords && device_.Family != KD_FAMILY_RUSK) {
        diag_.ReportError(17, "");
        run_.LocationCounter = 0;
    }
    // Has to run before the sinks are called, as it may set the counter back to 0. That is why
    // they are given run_.LocationCounter and not the lc saved above.
    RoomForBytes(bytesPerWord);
    // High byte first on the byte-addressed data parts, low byte first
    // elsewhere; the 8-bit data part keeps only the low byte.
    const uint8_t low = static_cast<uint8_t>(word), high = static_cast<uint8_t>(word >> 8);
    // The word 0x1234 is stored as 12 34 when AddressUnit is 0 and as 34 12 otherwise.
    StoredWord w = device_.Data8() ? StoredWord{{low, 0}, 1}
                   : device_.AddressUnit == 0 ? StoredWord{{high, low}, 2}
                                        : StoredWord{{low, high}, 2};
    if (!run_.Pass1)
        for (CodeSink *sink : sinks_)
            sink->word(run_.LocationCounter, w);
    // Moves in pass 1 too, although nothing is written then, so that labels get the same addresses
    // in both passes.
    run_.LocationCounter += w.count;
}

void Emitter::StoreDataByte(uint8_t byte)
{
    if (!run_.Pass1)
        for (CodeSink *sink : sinks_)
            sink->dataByte(run_.LocationCounter, byte);
}


}  // namespace kvasm
