// The STACK directive of a linker command file.
#ifndef LINKER_STKDESC_H
#define LINKER_STKDESC_H

#include <cstdint>
#include <string>

class StackDesc {
public:
    StackDesc(uint32_t size, const std::string &runMemory);
    StackDesc(const StackDesc &other) = default;
    StackDesc &operator=(const StackDesc &other) = default;

    uint32_t getSize() const { return cSize; }
    std::string getRunMemory() const { return cRunMemory; }

private:
    uint32_t cSize;         // SIZE= in bytes
    std::string cRunMemory; // data region of RAM=, empty when none
};

#endif
