// Builders over records of the scanner and the parser: inline-assembly
// blocks and pragma records.
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "ll.h"
#include "obj_asm.h"
#include "pragma.h"
#include "sym.h"

pcodell_t *ll_assembly(unit_t &u, asm_item_t *block, long line, const char *file)
{
    // The node stands where the block starts.
    if (block != nullptr) {
        line = block->line;
        file = block->file;
    }
    pcodell_t *p = pcodell_create(u, I_ASM, nullptr, nullptr, line, file);
    p->asm_items() = block;
    return p;
}

static_assert(sizeof(pragma_t) == PCODELL_PRAGMA_WORDS * sizeof(intptr_t), "an I_PRAGMA node holds a whole record");

pcodell_t *ll_pragma(unit_t &u, const pragma_t *record, long line, const char *file)
{
    KV_ASSERT(record != nullptr);
    if (record->kind == PRAGMA_SECTION || record->kind == PRAGMA_TMPDATA) {
        symbol_t *rec;
        if (record->kind == PRAGMA_SECTION)
            rec = sym_enter_section(u, static_cast<int>(record->section.type), record->section.name,
                                    static_cast<int>(record->section.unused6),
                                    static_cast<int>(record->section.overlay),
                                    static_cast<int>(record->section.access),
                                    static_cast<int>(record->section.has_address),
                                    static_cast<uint32_t>(record->section.address));
        else
            // Opened as the temporaries' block closes it again at the end
            // of the next function, so the two entries agree.
            rec = sym_enter_section(u, SCN_TMPDATA, record->tmpdata.name, 0, 0, SCN_TMPDATA_ACCESS, 0, 0);
        pcodell_t *p = pcodell_create(u, I_SECTION, nullptr, nullptr, line, file);
        p->section = rec->data.var.section;
        return p;
    }
    pcodell_t *p = pcodell_create(u, I_PRAGMA, nullptr, nullptr, line, file);
    p->pragma() = static_cast<intptr_t *>(std::malloc(sizeof(pragma_t)));
    if (p->pragma() == nullptr)
        post_error(u.diag, 101);
    std::memcpy(p->pragma(), record, sizeof(pragma_t));
    return p;
}
