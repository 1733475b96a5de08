// Where encoding puts what the second pass produces, at byte addresses of
// program memory: program words, data bytes of initialised-data and packed
// sections, and configuration bytes. Every output that keeps code (the
// object file, the COD page store, the hex file) implements it; encoding
// checks addresses and ranges before it hands anything on.
#ifndef KVASM_CODESINK_H
#define KVASM_CODESINK_H

#include <cstdint>

namespace kvasm {

// A program word as it is stored from its address: its bytes, low byte
// first (high byte first on the byte-addressed data parts); the data parts
// of 8-bit words store the low byte alone.
struct StoredWord {
    uint8_t bytes[2];
    unsigned count;
};

class CodeSink {
public:
    virtual ~CodeSink() = default;
    virtual void word(uint32_t at, const StoredWord &w) = 0;
    virtual void dataByte(uint32_t at, uint8_t b) = 0;
    virtual void configByte(uint32_t at, uint8_t b) = 0;
};

}  // namespace kvasm

#endif
