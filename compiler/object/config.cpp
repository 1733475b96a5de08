// Configuration bits: the current device's table (generated from the device
// data file), the "--help-config" listing, and one absolute program-memory
// section per configuration byte that "#pragma config" touched.
#include "config.h"
#include "unit.h"

#include "diag.h"
#include "init.h"
#include "kdproc.h"
#include "options.h"
#include "pragma_config.h"
#include "sym.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The line of compiler-made declarations.
const long NO_LINENO = 0;

// The section of one byte: a one-byte absolute romdata section at the
// byte's address holding its merged value.
void s_make_config_section(unit_t &u, const config_byte_t &byte)
{
    char address[16];
    std::snprintf(address, sizeof address, "%lx", static_cast<unsigned long>(byte.address));
    const std::string name = std::string(".config_") + address + "_" + pathfile(u.names.object);
    sym_enter_section(u, SCN_ROMDATA, name.c_str(), 0, 0, 0, 1, byte.address);
    symbol_t *sym = sym_config_symbol(u);
    initializer_t *init = static_cast<initializer_t *>(std::calloc(1, sizeof(initializer_t)));
    if (init == nullptr)
        post_error(u.diag, 101);
    init->type = VALUE_INITIALIZER;
    init->data.value = byte.value;
    sym->data.var.init = init;
    sym_declare_symbol(u, sym, 1, NO_LINENO, nullptr);
}

} // namespace

const config_byte_t *get_config_bytes(int32_t device, int *count)
{
    KV_ASSERT(count != nullptr);
    return devgen::config_table(device, count);
}

void pragma_config_initialize(unit_t &u)
{
    int count = 0;
    const config_byte_t *table = get_config_bytes(u.device, &count);
    std::vector<config_byte_t> &bytes = pragma_config_bytes(u);
    if (table != nullptr)
        bytes.assign(table, table + count);
    else
        bytes.clear();
}

void pragma_config_help(unit_t &u)
{
    pragma_config_initialize(u);
    std::printf("Configuration settings available for processor %s\n", getQelProcName(u.device));
    for (const config_byte_t &byte : pragma_config_bytes(u))
        for (const config_setting_t *s = byte.settings; s->name != nullptr; s++) {
            std::printf("  %s:\n", s->description);
            for (const config_value_t *v = s->values; v->name != nullptr; v++) {
                const std::string choice = std::string(s->name) + " = " + v->name;
                std::printf("    %-15s\t%s\n", choice.c_str(), v->description);
            }
            std::printf("\n");
        }
}

void pragma_config_generate_info(unit_t &u)
{
    const symbol_t *decl = sym_lookup_sym(u, "_configuration", 0);
    section_t *romdata = sym_get_current_romdata_scn(u);
    bool touched = false;
    for (const config_byte_t &byte : pragma_config_bytes(u)) {
        if (byte.specified == 0)
            continue;
        touched = true;
        if (decl != nullptr) {
            post_error_at(u.diag, decl->line, decl->file, 1226);
            break;
        }
        s_make_config_section(u, byte);
    }
    // The program-memory data section that was current stays current (a
    // compilation without settings has switched nothing).
    if (touched && romdata != nullptr)
        sym_enter_section(u, romdata->kind, romdata->name, romdata->attributes & SCN_SHARE,
                          romdata->attributes & SCN_OVERLAY, romdata->attributes & SCN_ACCESS, 0, 0);
}
