// A section name with an address, and orderings by address.
#ifndef KV_SCNADDR_H
#define KV_SCNADDR_H

#include <cstdint>
#include <string>

struct ScnAddr {
    ScnAddr() = default;
    ScnAddr(const std::string &n, uint32_t a) : name(n), address(a) {}

    std::string name;
    uint32_t address = 0;
};

// Compare the addresses alone (unsigned).
bool scnaddr_less(const ScnAddr &a, const ScnAddr &b);
bool scnaddr_greater(const ScnAddr &a, const ScnAddr &b);

#endif
