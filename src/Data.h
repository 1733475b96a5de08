// An owned byte buffer with value semantics: a section's raw contents.
#ifndef KV_DATA_H
#define KV_DATA_H

#include <cstdint>
#include <ostream>
#include <vector>

class Data {
public:
    Data() = default;
    // Copies `size` bytes from `bytes` (nothing when size is 0).
    Data(uint32_t size, const void *bytes);
    // `size` zero bytes.
    explicit Data(uint32_t size);

    // The contents, null when the buffer is empty.
    uint8_t *bytes() { return cBytes.empty() ? nullptr : cBytes.data(); }
    const uint8_t *bytes() const { return cBytes.empty() ? nullptr : cBytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(cBytes.size()); }

    // Appends the bytes of `other`.
    void append(const Data &other);

    // Hex dump: groups of four bytes separated by blanks, 32 bytes a line,
    // a final newline.
    void print(std::ostream &out) const;

    bool operator==(const Data &other) const { return cBytes == other.cBytes; }
    bool operator!=(const Data &other) const { return cBytes != other.cBytes; }

private:
    std::vector<uint8_t> cBytes;
};

#endif
