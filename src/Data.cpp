#include "Data.h"

#include <cstdio>

Data::Data(uint32_t size, const void *bytes)
{
    if (size > 0 && bytes) {
        const uint8_t *p = static_cast<const uint8_t *>(bytes);
        cBytes.assign(p, p + size);
    } else if (size > 0) {
        cBytes.assign(size, 0);
    }
}

Data::Data(uint32_t size) : cBytes(size, 0) {}

void Data::append(const Data &other)
{
    if (other.cBytes.empty())
        return;
    cBytes.insert(cBytes.end(), other.cBytes.begin(), other.cBytes.end());
}

void Data::print(std::ostream &out) const
{
    for (size_t i = 0; i < cBytes.size(); ++i) {
        if (i != 0) {
            if (i % 4 == 0)
                out << ' ';
            if (i % 32 == 0)
                out << '\n';
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "%0*x", 2, static_cast<unsigned>(cBytes[i]));
        out << buf;
    }
    out << '\n';
}
