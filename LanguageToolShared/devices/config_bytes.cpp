/*
 * Looks up settings and values in the generated tables, which end in an entry with a null name, so
 * each search is a linear walk to that entry.
 */
#include "config_bytes.h"

#include <cstring>

bool config_find_setting(int32_t id, const char *name, const config_byte_t *&byte,
                         const config_setting_t *&setting)
{
    int count = 0;
    const config_byte_t *bytes = devgen::config_table(id, &count);
    // A device without a table gives null, and the search then fails without touching the outputs.
    for (int i = 0; bytes != nullptr && i < count; ++i)
        for (const config_setting_t *s = bytes[i].settings; s->name != nullptr; ++s)
            if (std::strcmp(s->name, name) == 0) {
                byte = &bytes[i];
                setting = s;
                return true;
            }
    return false;
}

const config_value_t *config_value_of(const config_setting_t &setting, uint8_t byteValue)
{
    // With mask 0x18, byte 0x11 reduces to 0x10, the value whose bits are 0x10.
    for (const config_value_t *v = setting.values; v->name != nullptr; ++v)
        if ((byteValue & setting.mask) == v->bits)
            return v;
    return nullptr;
}

const config_value_t *config_value_named(const config_setting_t &setting, const char *name)
{
    for (const config_value_t *v = setting.values; v->name != nullptr; ++v)
        if (std::strcmp(v->name, name) == 0)
            return v;
    return nullptr;
}
