// The compilation's configuration-byte table and its varlocate queue.
#include "pragma_config.h"

#include "diag.h"
#include "ir_state.h"

// Hands out the unit's configuration bytes and its placement queue by reference, so callers change
// them in place, and appends new requests at the end to keep their order.
std::vector<config_byte_t> &pragma_config_bytes(unit_t &u)
{
    return u.ir->config.bytes;
}

std::vector<varlocate_request_t> &opt_varlocate_requests(unit_t &u)
{
    return u.ir->config.varlocate;
}

void opt_varlocate_bank(unit_t &u, const char *name, int bank)
{
    KV_ASSERT(name != nullptr);
    opt_varlocate_requests(u).push_back({name, true, bank, std::string()});
}

void opt_varlocate_section(unit_t &u, const char *name, const char *section)
{
    KV_ASSERT(name != nullptr && section != nullptr);
    // With by_bank false the bank 0 is a filler, and section holds the target.
    opt_varlocate_requests(u).push_back({name, false, 0, section});
}
