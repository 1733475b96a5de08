// The emitters: program words, data bytes and configuration bytes at the
// location counter, with the listing's code text, the address and range
// checks and their diagnostics; what passes the checks goes in pass 2 to
// the run's code sinks.
#ifndef KVASM_EMIT_H
#define KVASM_EMIT_H

#include <cstdint>
#include <string>

namespace kvasm {

// Fits a value to the family's program word (message 303 when it does not).
uint32_t TruncateToWordSize(int32_t value);
// A program word at the location counter with its listing text.
void EmitWord(int32_t value);
// One byte of program-memory data in object mode, written to the current
// section (pass 2); advances by one address.
void EmitDataByte(uint32_t value);
// One configuration byte at the location counter.
void EmitConfigByte(uint32_t value);
// Four hexadecimal digits with those the linker fills (by RelocationType and
// family) shown as "?".
std::string RelocationMaskText(std::string digits);

// Stores one program word at the location counter and advances it (in both
// passes; the word goes to the sinks in pass 2).
void StoreCodeWord(uint32_t word);
// One data byte at the location counter (pass 2), which stays.
void StoreDataByte(uint8_t byte);
bool InEepromRange();
// Whether the hex format can carry a byte address.
bool HexFormatReaches(uint32_t address);

}  // namespace kvasm

#endif
