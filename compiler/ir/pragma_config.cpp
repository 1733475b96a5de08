// Storage of the configuration-byte table and the varlocate queue.
#include "pragma_config.h"

#include "diag.h"

config_byte_t *config_bytes = nullptr;
int number_of_config_bytes = 0;

std::vector<varlocate_request_t> &opt_varlocate_requests()
{
    static std::vector<varlocate_request_t> requests;
    return requests;
}

void opt_varlocate_bank(const char *name, int bank)
{
    KV_ASSERT(name != nullptr);
    opt_varlocate_requests().push_back({name, true, bank, std::string()});
}

void opt_varlocate_section(const char *name, const char *section)
{
    KV_ASSERT(name != nullptr && section != nullptr);
    opt_varlocate_requests().push_back({name, false, 0, section});
}
