// The object writer's symbol table: names and strings, type codes and
// storage classes, source-file, function and block records, tags and their
// members, variables, externals and the references waiting for an index.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "emit.h"
#include "gen_interrupt.h"
#include "sym.h"
#include "type.h"
#include "util.h"

// ------------------------------------------------------------ entries

uint32_t s_append_entry(const coff_entry_t &entry)
{
    uint32_t index = static_cast<uint32_t>(emit_state->cCoffSymbolList.size());
    emit_state->cCoffSymbolList.push_back(entry);
    return index;
}

coff_entry_t &s_entry(uint32_t index)
{
    KV_ASSERT(index < emit_state->cCoffSymbolList.size());
    return emit_state->cCoffSymbolList[index];
}

uint32_t s_add_coff_string(const std::string &text)
{
    uint32_t offset = emit_state->cCoffStringOffset;
    emit_state->cCoffStringList.push_back(text);
    emit_state->cCoffStringOffset += static_cast<uint32_t>(text.size()) + 1;
    return offset;
}

// Names of up to `inline_max` characters are stored in place, longer ones
// as a zero word and their string-table offset.
static void s_set_name(uint8_t *field, const std::string &name, size_t inline_max)
{
    std::memset(field, 0, 8);
    if (name.empty()) {
        field[1] = 1; // keeps the first word non-zero
    } else if (name.size() <= inline_max) {
        std::memcpy(field, name.data(), name.size());
    } else {
        uint32_t offset = s_add_coff_string(name);
        for (int i = 0; i < 4; i++)
            field[4 + i] = static_cast<uint8_t>(offset >> (8 * i));
    }
}

void s_set_coff_symbol_name(coff_entry_t &entry, const std::string &name)
{
    s_set_name(entry.b, name, 7);
}

void s_set_coff_section_name(coff_scnhdr_t &header, const std::string &name)
{
    s_set_name(header.s_name, name, 6);
}

static coff_entry_t s_new_entry(const std::string &name, uint32_t value, int16_t scnum,
                                uint32_t type, int sclass)
{
    coff_entry_t e{};
    s_set_coff_symbol_name(e, name);
    coff_set_n_value(e, value);
    coff_set_n_scnum(e, scnum);
    coff_set_n_type(e, type);
    coff_set_n_sclass(e, sclass);
    return e;
}

// Appends an auxiliary entry to the entry just before it.
static uint32_t s_append_aux(uint32_t owner, const coff_entry_t &aux)
{
    coff_set_n_numaux(s_entry(owner), 1);
    return s_append_entry(aux);
}

// ------------------------------------------------------------ classes, types

int s_convert_storage_class(const symbol_t *sym)
{
    if (sym->type == SYM_LABEL)
        return 6;
    int32_t linkage = sym->data.var.linkage;
    if (linkage == EXTERNAL_LINKAGE)
        return 2;
    if (linkage > EXTERNAL_LINKAGE)
        return 3;
    KV_ASSERT(linkage == NO_LINKAGE);
    switch (sym->data.var.sclass) {
    case SC_STATIC:
    case SC_OVERLAY: return 3;
    case SC_AUTO: return 1;
    default: KV_ASSERT(!"storage class"); return 0;
    }
}

static uint32_t s_pointer_code(const type_t *target)
{
    if (target != nullptr && target->location == ROM_LOC) {
        if (target->range == NEAR_RANGE)
            return 4;
        if (target->range == FAR_RANGE)
            return 5;
    }
    return 1;
}

static uint32_t s_base_code(const type_t *t)
{
    switch (t->type) {
    case BASIC_TYPE: {
        bool s = t->data.basic.is_signed;
        switch (t->data.basic.base) {
        case BT_VOID: return 1;
        case BT_CHAR: return s ? 2 : 12;
        case BT_INT:
            if (t->data.basic.is_short && t->data.basic.is_long)
                return s ? 17 : 18;
            if (t->data.basic.is_short)
                return s ? 3 : 13;
            if (t->data.basic.is_long)
                return s ? 5 : 15;
            return s ? 4 : 14;
        case BT_FLOAT: return 6;
        case BT_DOUBLE: return 7;
        default: KV_ASSERT(!"basic type"); return 0;
        }
    }
    case SUE_TYPE: {
        const tag_t *tag = t->data.sue.tag;
        if (tag == nullptr || tag->type == nullptr)
            return 1;
        switch (tag->type->type) {
        case STRUCT_TAG: return 8;
        case UNION_TAG: return 9;
        case ENUM_TAG: return 10;
        default: KV_ASSERT(!"tag kind"); return 0;
        }
    }
    default: KV_ASSERT(!"type kind"); return 0;
    }
}

uint32_t s_convert_type(const type_t *type)
{
    uint32_t code = 0;
    int shift = 5;
    bool after_function = false;
    const type_t *t = type;
    for (; t != nullptr; t = t->next) {
        uint32_t derived;
        if (t->type == POINTER_TYPE)
            derived = s_pointer_code(t->next);
        else if (t->type == FUNCTION_TYPE)
            derived = 2;
        else if (t->type == ARRAY_TYPE)
            derived = after_function ? s_pointer_code(t) : 3;
        else
            break;
        if (t->type == FUNCTION_TYPE)
            after_function = true;
        if (shift < 16)
            code |= derived << shift;
        shift += 3;
    }
    KV_ASSERT(t != nullptr);
    code |= s_base_code(t);
    return code & 0xFFFF;
}

// ------------------------------------------------------------ maps, references

bool s_lookup_var_func_label(const symbol_t *sym, uint32_t *index)
{
    auto it = emit_state->symbol_index.find(sym);
    if (it == emit_state->symbol_index.end())
        return false;
    if (index != nullptr)
        *index = it->second;
    return true;
}

void s_patch_references(const symbol_t *sym, uint32_t index)
{
    emit_state_t &st = *emit_state;
    st.symbol_index[sym] = index;
    auto calls = st.cReferenceCalls.find(sym);
    if (calls != st.cReferenceCalls.end()) {
        for (uint32_t entry : calls->second)
            coff_put32(s_entry(entry), X_CALL_CALLEENDX, index);
        st.cReferenceCalls.erase(calls);
    }
    auto it = st.cReferenceHash.find(sym);
    if (it == st.cReferenceHash.end())
        return;
    for (const emit_reloc_ref_t &ref : it->second)
        st.cSectionList[ref.first - 1]->relocs[ref.second].r_symndx = index;
    st.cReferenceHash.erase(it);
}

void s_add_reference_auxcall(const symbol_t *sym, uint32_t entry)
{
    emit_state_t &st = *emit_state;
    if (st.cReferenceHash.count(sym) == 0 && st.cReferenceCalls.count(sym) == 0)
        st.cReferenceList.push_back(sym);
    st.cReferenceCalls[sym].push_back(entry);
}

// ------------------------------------------------------------ source files

void s_source_file_begin(const std::string &name, uint32_t include_line, int flag)
{
    emit_state_t &st = *emit_state;
    if (st.prev_file_sym >= 0) {
        s_source_file_end();
        coff_set_n_value(s_entry(static_cast<uint32_t>(st.prev_file_sym)),
                         static_cast<uint32_t>(st.cCoffSymbolList.size()));
    }
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    if (st.cSourceFileIndex < 0)
        st.cSourceFileIndex = index;
    st.entered_file_hash.emplace(name, index);
    s_append_entry(s_new_entry(".file", 0, -2, 0, 103));
    coff_entry_t aux{};
    coff_put32(aux, X_FILE_OFFSET, s_add_coff_string(name));
    coff_put32(aux, X_FILE_INCLINE, include_line);
    aux.b[X_FILE_FLAGS] = static_cast<uint8_t>(flag);
    s_append_aux(index, aux);
    st.prev_file_sym = index;
}

void s_source_file_end()
{
    s_append_entry(s_new_entry(".eof", 0, -2, 0, 107));
}

uint32_t s_file_index(const char *file)
{
    if (file != nullptr && file == emit_state->last_index_file)
        return emit_state->last_index;
    const std::string full = util_fullpath(file);
    auto it = emit_state->entered_file_hash.find(full);
    if (it == emit_state->entered_file_hash.end() && full.size() >= 260) {
        // The symbol table keeps long file names cut to 259 characters.
        it = emit_state->entered_file_hash.find(full.substr(0, 259));
    }
    KV_ASSERT(it != emit_state->entered_file_hash.end());
    emit_state->last_index_file = file;
    emit_state->last_index = it->second;
    return it->second;
}

// ------------------------------------------------------------ tags

// The struct or union tag with a definition that the type chain ends in.
static const tag_t *s_chain_tag(const type_t *type)
{
    const type_t *t = type;
    while (t != nullptr && t->next != nullptr)
        t = t->next;
    if (t == nullptr || t->type != SUE_TYPE)
        return nullptr;
    const tag_t *tag = t->data.sue.tag;
    if (tag == nullptr || tag->type == nullptr || tag->type->type == ENUM_TAG)
        return nullptr;
    return tag;
}

// The index of a tag already in the table: -1 while it is being written;
// fatal 154 when it was never entered.
static int64_t s_lookup_sue_def(const tag_t *tag, const char *who)
{
    auto it = emit_state->tag_index.find(tag);
    if (it == emit_state->tag_index.end())
        post_error(154, who != nullptr ? who : "");
    return it->second;
}

void s_process_tag_type(const type_t *type)
{
    for (const type_t *t = type; t != nullptr; t = t->next) {
        if (t->type != SUE_TYPE)
            continue;
        const tag_t *tag = t->data.sue.tag;
        if (tag != nullptr && tag->type != nullptr && tag->type->type != ENUM_TAG)
            s_define_sue_tag(tag);
    }
}

static void s_sue_member(const member_t *m, bool is_union)
{
    std::string name;
    if (m->name != nullptr) {
        name = m->name;
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "__member_%d", emit_state->member_counter++);
        name = buf;
    }
    uint32_t type = s_convert_type(m->type);
    if (m->is_bitfield) {
        uint32_t idx = s_append_entry(
            s_new_entry(name, static_cast<uint32_t>(m->offset * 8 + m->bit_offset), -1, type, 18));
        coff_entry_t aux{};
        coff_put16(aux, X_FIELD_SIZE, static_cast<uint16_t>(m->bit_size));
        s_append_aux(idx, aux);
    } else {
        uint32_t idx = s_append_entry(
            s_new_entry(name, static_cast<uint32_t>(m->offset), -1, type, is_union ? 11 : 8));
        s_add_aux_arr_or_sue_var(m->type, idx);
    }
}

void s_define_sue_tag(const tag_t *tag)
{
    emit_state_t &st = *emit_state;
    if (st.tag_index.count(tag) != 0)
        return;
    const tagdef_t *def = tag->type;
    KV_ASSERT(def != nullptr && (def->type == STRUCT_TAG || def->type == UNION_TAG));
    st.tag_index[tag] = -1;
    for (const member_t *m = def->members; m != nullptr; m = m->next)
        s_process_tag_type(m->type);
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    st.tag_index[tag] = index;
    while (!st.s_forward_tag_references.empty() && st.s_forward_tag_references.back().second == tag) {
        coff_put32(s_entry(st.s_forward_tag_references.back().first), 0, index);
        st.s_forward_tag_references.pop_back();
    }
    bool is_union = def->type == UNION_TAG;
    s_append_entry(s_new_entry(tag->name != nullptr ? tag->name : "", 0, -2, is_union ? 9 : 8,
                               is_union ? 12 : 10));
    coff_entry_t aux{};
    coff_put16(aux, X_TAG_SIZE, static_cast<uint16_t>(def->size));
    uint32_t aux_index = s_append_aux(index, aux);
    if (st.s_previous_tag_aux >= 0)
        coff_put32(s_entry(static_cast<uint32_t>(st.s_previous_tag_aux)), X_TAG_ENDNDX, index);
    st.s_previous_tag_aux = aux_index;
    for (const member_t *m = def->members; m != nullptr; m = m->next)
        s_sue_member(m, is_union);
    uint32_t eos = s_append_entry(s_new_entry(".eos", 0, -2, 0, 102));
    coff_entry_t eaux{};
    coff_put32(eaux, X_EOS_TAGNDX, index);
    coff_put16(eaux, X_EOS_SIZE, static_cast<uint16_t>(def->size));
    s_append_aux(eos, eaux);
}

static std::string s_entry_name(uint32_t entry)
{
    const coff_entry_t &e = s_entry(entry);
    if (coff_get32(e, 0) != 0) {
        size_t n = 0;
        while (n < 8 && e.b[n] != 0)
            n++;
        return std::string(reinterpret_cast<const char *>(e.b), n);
    }
    uint32_t offset = coff_get32(e, 4);
    uint32_t pos = 4;
    for (const std::string &s : emit_state->cCoffStringList) {
        if (pos == offset)
            return s;
        pos += static_cast<uint32_t>(s.size()) + 1;
    }
    return "";
}

void s_add_aux_arr_or_sue_var(const type_t *type, uint32_t entry)
{
    emit_state_t &st = *emit_state;
    const tag_t *tag = s_chain_tag(type);
    int64_t tag_idx = 0;
    if (tag != nullptr)
        tag_idx = s_lookup_sue_def(tag, s_entry_name(entry).c_str());
    coff_entry_t aux{};
    if (coff_is_array(s_entry(entry))) {
        if (tag != nullptr && tag_idx >= 0)
            coff_put32(aux, X_ARR_TAGNDX, static_cast<uint32_t>(tag_idx));
        coff_put16(aux, X_ARR_SIZE, static_cast<uint16_t>(ll_sizeof_type(type)));
        int level = 0;
        for (const type_t *t = type; t != nullptr && level < 6; t = t->next) {
            if (t->type == ARRAY_TYPE)
                coff_put16(aux, X_ARR_DIMEN + 2 * level++, static_cast<uint16_t>(t->data.array.count));
        }
    } else {
        uint32_t base = coff_n_type(s_entry(entry)) & 0x1F;
        if (base < 8 || base > 10)
            return;
        if (tag == nullptr) {
            // An enumeration has no tag entry to refer to: no auxiliary entry.
            KV_ASSERT(base == 10);
            return;
        }
        if (tag_idx >= 0)
            coff_put32(aux, X_VAR_TAGNDX, static_cast<uint32_t>(tag_idx));
        coff_put16(aux, X_VAR_SIZE, static_cast<uint16_t>(tag->type->size));
    }
    uint32_t aux_index = s_append_aux(entry, aux);
    if (tag != nullptr && tag_idx < 0)
        st.s_forward_tag_references.emplace_back(aux_index, tag);
}

// ------------------------------------------------------------ functions, blocks

#ifdef KVCC_TRADITIONAL
// The function's call graph after its function auxiliary entry: one entry
// per callee (0xFFFFFFFF for calls through pointers) and, for an interrupt
// function, one naming its priority (1 low, 2 high); at most 255 auxiliary
// entries in all.
static void s_call_entries(const symbol_t *func, uint32_t index)
{
    constexpr int MAX_AUX = 255;
    const interrupt_record_t *irq = func->data.var.interrupt;
    int numaux = 1;
    const call_t *c = func->data.var.calls;
    for (; c != nullptr && numaux < MAX_AUX; c = c->next, numaux++) {
        coff_entry_t call{};
        uint32_t callee = 0xFFFFFFFF;
        bool pending = c->type == CALL_DIRECT && !s_lookup_var_func_label(c->callee, &callee);
        coff_put32(call, X_CALL_CALLEENDX, pending ? 0 : callee);
        uint32_t at = s_append_entry(call);
        if (pending)
            s_add_reference_auxcall(c->callee, at);
    }
    int number = 0;
    if (irq != nullptr) {
        if (numaux < MAX_AUX) {
            coff_entry_t priority{};
            coff_put32(priority, X_CALL_IS_INTERRUPT, irq->high_priority ? 2 : 1);
            s_append_entry(priority);
            numaux++;
        } else {
            number = 1072;
        }
    } else if (c != nullptr) {
        number = 1073;
    }
    if (number != 0)
        post_error_at(func->line, func->file != nullptr ? func->file : "", number, func->name);
    coff_set_n_numaux(s_entry(index), numaux);
}
#endif

void s_function_begin(const symbol_t *record, const symbol_t *func)
{
    emit_state_t &st = *emit_state;
    if (s_lookup_var_func_label(func, nullptr))
        post_error(153, func->name);
    const type_t *type = func->data.var.type;
    s_process_tag_type(type);
    int16_t act_scnum = 0;
    if (func->data.var.act_rec) {
        char *name = sym_make_act_rec_scn_name(func->name);
        obj_section_t *scn = s_section(name, 5, 0, 0, 0, 0, 0);
        act_scnum = static_cast<int16_t>(s_section_number(scn));
        std::free(name);
    }
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    s_patch_references(func, index);
    s_append_entry(s_new_entry(func->name, 0, 0, s_convert_type(type), s_convert_storage_class(func)));
    st.record_entry[func] = index;
    coff_entry_t aux{};
    uint32_t tag_idx = 0;
    for (const type_t *t = type; t != nullptr; t = t->next) {
        if (t->type != SUE_TYPE)
            continue;
        const tag_t *tag = t->data.sue.tag;
        if (tag == nullptr || tag->type == nullptr || tag->type->type == ENUM_TAG)
            continue;
        int64_t idx = s_lookup_sue_def(tag, func->name);
        if (idx < 0)
            post_error(154, func->name);
        tag_idx = static_cast<uint32_t>(idx);
    }
    coff_put32(aux, X_FCN_TAGNDX, tag_idx);
    coff_put16(aux, X_FCN_ACTSCNUM, static_cast<uint16_t>(act_scnum));
    s_append_aux(index, aux);
#ifdef KVCC_TRADITIONAL
    s_call_entries(func, index);
#endif

    uint32_t bf = s_append_entry(s_new_entry(".bf", 0, 0, 0, 101));
    coff_entry_t baux{};
    coff_put16(baux, X_BOBF_LNNO, static_cast<uint16_t>(record->line));
    uint32_t bf_aux = s_append_aux(bf, baux);
    if (st.prev_func_bf_aux >= 0)
        coff_put32(s_entry(static_cast<uint32_t>(st.prev_func_bf_aux)), X_BOBF_ENDNDX, bf);
    st.prev_func_bf_aux = bf_aux;
    st.record_entry[record] = bf;
}

void s_function_end(const symbol_t *record)
{
    uint32_t ef = s_append_entry(s_new_entry(".ef", 0, 0, 0, 101));
    coff_entry_t aux{};
    coff_put16(aux, X_EOBF_LNNO, static_cast<uint16_t>(record->line));
    s_append_aux(ef, aux);
    emit_state->record_entry[record] = ef;
}

// A ".bb" or ".eb" entry at the current code address with its auxiliary
// entry (the source and line fields sit at the same offsets in both kinds);
// returns the auxiliary entry's index.
static uint32_t s_block_entry(const char *name, const symbol_t *record)
{
    emit_state_t &st = *emit_state;
    obj_section_t *code = st.cCurrent[1];
    uint32_t address = code != nullptr ? code->loc : 0;
    int16_t scnum = code != nullptr ? static_cast<int16_t>(s_section_number(code)) : 0;
    uint32_t entry = s_append_entry(s_new_entry(name, address, scnum, 0, 100));
    coff_entry_t aux{};
    coff_put32(aux, X_BOBF_SRCNDX, static_cast<uint32_t>(st.cSourceFileIndex < 0 ? 0 : st.cSourceFileIndex));
    coff_put16(aux, X_BOBF_LNNO, static_cast<uint16_t>(record->line));
    st.record_entry[record] = entry;
    return s_append_aux(entry, aux);
}

void s_block_begin(const symbol_t *record)
{
    emit_state->cAuxBobfList.push_back(s_block_entry(".bb", record));
}

void s_block_end(const symbol_t *record)
{
    emit_state_t &st = *emit_state;
    uint32_t eb_aux = s_block_entry(".eb", record);
    KV_ASSERT(!st.cAuxBobfList.empty());
    coff_put32(s_entry(st.cAuxBobfList.back()), X_BOBF_ENDNDX, eb_aux);
    st.cAuxBobfList.pop_back();
}

// ------------------------------------------------------------ variables, externals

uint32_t s_variable_entry(const symbol_t *sym, uint32_t value, int16_t scnum)
{
    uint32_t index = static_cast<uint32_t>(emit_state->cCoffSymbolList.size());
    s_patch_references(sym, index);
    const type_t *type = sym->data.var.type;
    s_append_entry(s_new_entry(sym->name, value, scnum, type != nullptr ? s_convert_type(type) : 0,
                               s_convert_storage_class(sym)));
    emit_state->record_entry[sym] = index;
    if (type != nullptr)
        s_add_aux_arr_or_sue_var(type, index);
    return index;
}

void s_populate_external_references()
{
    emit_state_t &st = *emit_state;
    for (const symbol_t *sym : st.cReferenceList) {
        if (st.cReferenceHash.count(sym) == 0 && st.cReferenceCalls.count(sym) == 0)
            continue;
        int32_t sclass = sym->data.var.sclass;
        bool is_var = sym->type == VARIABLE;
        if (is_var && (sclass == SC_STATIC || sclass == SC_OVERLAY || sym->data.var.is_defined ||
                       sym->data.var.is_tentative || sym->data.var.is_initialized))
            post_error(151, sym->name);
        uint32_t type = is_var && sym->data.var.type != nullptr ? s_convert_type(sym->data.var.type) : 0;
        uint32_t index = s_append_entry(s_new_entry(sym->name, 0, 0, type, s_convert_storage_class(sym)));
        s_patch_references(sym, index);
    }
    st.cReferenceList.clear();
}

void s_make_symbol_table()
{
    emit_state_t &st = *emit_state;
    st.cOutput->symbols = st.cCoffSymbolList;
    st.cOutput->file_header.f_nsyms = static_cast<uint32_t>(st.cCoffSymbolList.size());
}

void s_make_string_table()
{
    emit_state_t &st = *emit_state;
    std::vector<uint8_t> &out = st.cOutput->strings;
    uint32_t length = st.cCoffStringOffset;
    out.clear();
    out.reserve(length);
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    for (const std::string &s : st.cCoffStringList) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
}
