// Lookup in the CONFIG settings database.
#include "ConfigTable.h"

namespace kvasm {

const ConfigPartEntry *LookupConfigPart(const std::string &name)
{
    int count = 0;
    const ConfigPartEntry *parts = ConfigSettingsTable(count);
    for (int i = 0; i < count; ++i)
        if (name == parts[i].name)
            return &parts[i];
    return nullptr;
}

}  // namespace kvasm
