// An owned byte buffer with value semantics: a section's raw contents. A
// buffer of zeros made by its size holds no storage until its bytes are
// asked for, so uninitialised data costs its size only as a number.
#ifndef KV_DATA_H
#define KV_DATA_H

#include <cstdint>
#include <ostream>
#include <vector>

class Data {
public:
    Data() = default;
    // Copies `size` bytes from `bytes` (`size` zeros when bytes is null).
    Data(uint32_t size, const void *bytes);
    // `size` zero bytes.
    explicit Data(uint32_t size) : cSize(size) {}

    // The contents, null when the buffer is empty.
    uint8_t *bytes() { return cSize == 0 ? nullptr : stored().data(); }
    const uint8_t *bytes() const { return cSize == 0 ? nullptr : stored().data(); }
    uint32_t size() const { return cSize; }

    // Appends the bytes of `other`.
    void append(const Data &other);

    // Hex dump: groups of four bytes separated by blanks, 32 bytes a line,
    // a final newline.
    void print(std::ostream &out) const;

    bool operator==(const Data &other) const;
    bool operator!=(const Data &other) const { return !(*this == other); }

private:
    // Byte i, whether stored or not.
    uint8_t at(uint32_t i) const { return cBytes.empty() ? 0 : cBytes[i]; }
    // The stored bytes, made as zeros on first use.
    std::vector<uint8_t> &stored() const;

    uint32_t cSize = 0;
    mutable std::vector<uint8_t> cBytes;  // empty while all zero, else cSize bytes
};

#endif
