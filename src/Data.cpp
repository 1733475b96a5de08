/*
 * Keeps a size and, apart from it, the bytes: cBytes is either empty, which stands for all zeros,
 * or holds exactly cSize bytes. stored() turns the first form into the second, while append() and
 * the comparison leave two unstored buffers unstored.
 */
#include "Data.h"

#include <cstdio>

Data::Data(uint32_t size, const void *bytes) : cSize(size)
{
    if (size > 0 && bytes) {
        const uint8_t *p = static_cast<const uint8_t *>(bytes);
        cBytes.assign(p, p + size);
    }
}

std::vector<uint8_t> &Data::stored() const
{
    // The sizes differ only while the zeros are unstored, so this never overwrites real contents.
    if (cBytes.size() != cSize)
        cBytes.assign(cSize, 0);
    return cBytes;
}

void Data::append(const Data &other)
{
    if (other.cSize == 0)
        return;
    if (cBytes.empty() && other.cBytes.empty()) {
        cSize += other.cSize;
        return;
    }
    stored();
    if (other.cBytes.empty())
        cBytes.resize(cBytes.size() + other.cSize, 0);
    else
        cBytes.insert(cBytes.end(), other.cBytes.begin(), other.cBytes.end());
    cSize += other.cSize;
}

bool Data::operator==(const Data &other) const
{
    if (cSize != other.cSize)
        return false;
    if (cBytes.empty() && other.cBytes.empty())
        return true;
    if (!cBytes.empty() && !other.cBytes.empty())
        return cBytes == other.cBytes;
    // Just one side is stored here; at() supplies the zeros of the other.
    for (uint32_t i = 0; i < cSize; ++i)
        if (at(i) != other.at(i))
            return false;
    return true;
}

void Data::print(std::ostream &out) const
{
    for (uint32_t i = 0; i < cSize; ++i) {
        if (i != 0) {
            // At byte 32 both tests hold, so a full line ends in a blank before its newline.
            if (i % 4 == 0)
                out << ' ';
            if (i % 32 == 0)
                out << '\n';
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "%0*x", 2, static_cast<unsigned>(at(i)));
        out << buf;
    }
    out << '\n';
}
