// Scratch files of one run. Each is created with a unique name in the
// system's temporary directory (TMPDIR, else /tmp), opened exclusively (so a
// planted link is never followed) and unlinked at once: the file has no
// name while it is used and disappears on every way out of the program,
// an aborted or killed run included.
#ifndef KVASM_TEMPFILE_H
#define KVASM_TEMPFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kvasm {

class TempFile {
public:
    TempFile() = default;
    ~TempFile() { close(); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    // Creates the file; false when that fails.
    bool create(const std::string &tag);
    bool isOpen() const { return file_ != nullptr; }
    void close();
    // Appends one block; reads block n back (false past the end).
    bool writeBlock(const std::vector<uint8_t> &block);
    bool readBlock(uint32_t n, std::vector<uint8_t> &block);
    uint32_t blockCount() const { return blocks_; }

    static constexpr size_t kBlockSize = 512;

private:
    FILE *file_ = nullptr;
    uint32_t blocks_ = 0;
};

}  // namespace kvasm

#endif
