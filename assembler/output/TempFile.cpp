// Unique, nameless scratch files.
#include "TempFile.h"

#include <cstdlib>
#include <unistd.h>

namespace kvasm {

bool TempFile::create(const std::string &tag)
{
    // Lets one object be used again: an earlier scratch file is dropped and the block count starts
    // over.
    close();
    const char *dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/kvasm-" + tag + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());   // O_CREAT | O_EXCL: never an existing file or link
    if (fd < 0)
        return false;
    unlink(name.data());
    file_ = fdopen(fd, "w+b");
    // On failure no stream owns the descriptor, so it is closed directly; the plain name would
    // call the member function.
    if (!file_) {
        ::close(fd);
        return false;
    }
    blocks_ = 0;
    return true;
}

void TempFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    blocks_ = 0;
}

bool TempFile::writeBlock(const std::vector<uint8_t> &block)
{
    if (!file_ || block.size() != kBlockSize)
        return false;
    // The seek places the block after the last complete one, and stdio also needs it when
    // switching from reading to writing. The count rises only after a full write, so a failed
    // block is overwritten by the next.
    if (std::fseek(file_, static_cast<long>(blocks_) * static_cast<long>(kBlockSize), SEEK_SET) != 0 ||
        std::fwrite(block.data(), 1, kBlockSize, file_) != kBlockSize)
        return false;
    ++blocks_;
    return true;
}

bool TempFile::readBlock(uint32_t n, std::vector<uint8_t> &block)
{
    // Sized and zeroed before the checks, so a refused block number still leaves 512 zero bytes.
    block.assign(kBlockSize, 0);
    if (!file_ || n >= blocks_)
        return false;
    return std::fseek(file_, static_cast<long>(n) * static_cast<long>(kBlockSize), SEEK_SET) == 0 &&
           std::fread(block.data(), 1, kBlockSize, file_) == kBlockSize;
}

}  // namespace kvasm
