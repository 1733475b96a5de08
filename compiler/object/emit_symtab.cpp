// The object writer's symbol table: names and strings, type codes and
// storage classes, source-file, function and block records, tags and their
// members, variables, externals and the references waiting for an index.
#include <cstdio>
#include <cstring>

#include "build_facts.h"
#include "diag.h"
#include "emit.h"
#include "gen_interrupt.h"
#include "sym.h"
#include "type.h"
#include "unit.h"
#include "util.h"

// ------------------------------------------------------------ entries

uint32_t s_append_entry(emit_state_t &st, const syment &entry)
{
    // The size before the push is the new entry's index, so an empty table hands out 0. Callers
    // such as s_function_begin read the same size beforehand to learn an index early, which holds
    // only if nothing is appended in between.
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    st.cCoffSymbolList.push_back(entry);
    return index;
}

// Code here carries indices across appends and takes this reference for immediate use, so growth
// of the list cannot leave it dangling. An index past the end stops at the assertion.
syment &s_entry(emit_state_t &st, uint32_t index)
{
    KV_ASSERT(index < st.cCoffSymbolList.size());
    return st.cCoffSymbolList[index];
}

uint32_t s_add_coff_string(emit_state_t &st, const std::string &text)
{
    // The returned offset is where this text starts; the running offset then moves on by the
    // length plus one for the terminating zero, so an 8-character name advances it by 9.
    // s_entry_name and s_make_string_table recompute offsets from 4 with the same step, and the
    // three must stay in agreement.
    uint32_t offset = st.cCoffStringOffset;
    st.cCoffStringList.push_back(text);
    st.cCoffStringOffset += static_cast<uint32_t>(text.size()) + 1;
    return offset;
}

// Names of up to `inline_max` characters are stored in place, longer ones
// as a zero word and their string-table offset (every long name gets an
// entry of its own in the string table, in the order they come).
static void s_set_name(emit_state_t &st, char (&name8)[8], uint32_t &zeroes, uint32_t &offset,
                       const std::string &name, size_t inline_max)
{
    // Clearing the field first pads short names with zero bytes, which is how s_entry_name finds
    // their end.
    std::memset(name8, 0, sizeof name8);
    if (name.empty()) {
        // Byte 0 stays zero, so a reader that stops at the first zero byte still gets an empty
        // name.
        name8[1] = 1; // keeps the first word non-zero
    } else if (name.size() <= inline_max) {
        std::memcpy(name8, name.data(), name.size());
    } else {
        // Both are references into the same entry as name8, so these two stores replace the name
        // bytes.
        zeroes = 0;
        offset = s_add_coff_string(st, name);
    }
}

void s_set_coff_symbol_name(emit_state_t &st, syment &entry, const std::string &name)
{
    // The limit of 7 leaves a zero byte at the end of the 8-byte field; a name of 8 characters
    // already goes to the string table.
    s_set_name(st, entry.n_name, entry.n_zeroes, entry.n_offset, name, 7);
}

void s_set_coff_section_name(emit_state_t &st, scnhdr &header, const std::string &name)
{
    // Section names have a lower limit than symbols: "seven77" is stored in place as a symbol but
    // goes to the string table as a section.
    s_set_name(st, header.s_name, header.s_zeroes, header.s_offset, name, 6);
}

// Builds an entry without appending it. A long name is added to the string table right here, so
// strings follow the order in which entries are built. The auxiliary count is left to
// s_append_aux_slot and s_call_entries.
static syment s_new_entry(emit_state_t &st, const std::string &name, uint32_t value, int16_t scnum,
                          uint32_t type, int sclass)
{
    syment e;
    s_set_coff_symbol_name(st, e, name);
    e.n_value = value;
    e.n_scnum = scnum;
    e.n_type = type;
    e.n_sclass = static_cast<int8_t>(sclass);
    return e;
}

// Appends an auxiliary entry to the entry just before it.
static uint32_t s_append_aux_slot(emit_state_t &st, uint32_t owner, const syment &slot)
{
    // The count is set, not incremented, so this suits owners with a single auxiliary entry. A
    // function with call records gets its real count afterwards from s_call_entries.
    s_entry(st, owner).n_numaux = 1;
    return s_append_entry(st, slot);
}

// makeAux packs the typed record into a slot shaped like a symbol entry. Auxiliary entries
// therefore use up indices too: a symbol at 10 with one auxiliary entry puts the next symbol at
// 12.
template <class A> static uint32_t s_append_aux(emit_state_t &st, uint32_t owner, const A &aux)
{
    return s_append_aux_slot(st, owner, makeAux(aux));
}

// Changes fields of the auxiliary entry of kind A at `index`; its other
// bytes stay as they are.
template <class A, class F> static void s_patch_aux(emit_state_t &st, uint32_t index, F change)
{
    // The record is copied out, changed and written back whole. A has to be a layout that fits
    // what was stored there, since nothing here checks the kind.
    A aux = getAux<A>(s_entry(st, index));
    change(aux);
    setAux(s_entry(st, index), aux);
}

// ------------------------------------------------------------ classes, types

int s_convert_storage_class(const symbol_t *sym)
{
    // Labels are answered first because the rest reads data.var, which describes variables and
    // functions.
    if (sym->type == SYM_LABEL)
        return C_LABEL;
    int32_t linkage = sym->data.var.linkage;
    if (linkage == EXTERNAL_LINKAGE)
        return C_EXT;
    // Linkage is compared by order: values above EXTERNAL_LINKAGE become static, and what is left
    // must be NO_LINKAGE, where the storage class decides.
    if (linkage > EXTERNAL_LINKAGE)
        return C_STAT;
    KV_ASSERT(linkage == NO_LINKAGE);
    switch (sym->data.var.sclass) {
    // Overlay locals have fixed storage like static ones, so both get C_STAT; a class other than
    // these and SC_AUTO is a broken symbol.
    case SC_STATIC:
    case SC_OVERLAY: return C_STAT;
    case SC_AUTO: return C_AUTO;
    default: KV_ASSERT(!"storage class"); return 0;
    }
}

static uint32_t s_pointer_code(const type_t *target)
{
    // The code depends on where the target lives, not on the pointer itself. A null target, a RAM
    // target and a ROM target of neither range all come out as DT_RAMPTR.
    if (target != nullptr && target->location == ROM_LOC) {
        if (target->range == NEAR_RANGE)
            return DT_ROMPTR;
        if (target->range == FAR_RANGE)
            return DT_FARROMPTR;
    }
    return DT_RAMPTR;
}

static uint32_t s_base_code(const type_t *t)
{
    switch (t->type) {
    case BASIC_TYPE: {
        bool s = t->data.basic.is_signed;
        switch (t->data.basic.base) {
        case BT_VOID: return T_VOID;
        case BT_CHAR: return s ? T_CHAR : T_UCHAR;
        case BT_INT:
            // The combination has to be tested before its parts, because a short long type would
            // otherwise be taken for a plain short by the next test.
            if (t->data.basic.is_short && t->data.basic.is_long)
                return s ? T_SLONG : T_USLONG;
            if (t->data.basic.is_short)
                return s ? T_SHORT : T_USHORT;
            if (t->data.basic.is_long)
                return s ? T_LONG : T_ULONG;
            return s ? T_INT : T_UINT;
        case BT_FLOAT: return T_FLOAT;
        case BT_DOUBLE: return T_DOUBLE;
        default: KV_ASSERT(!"basic type"); return 0;
        }
    }
    case SUE_TYPE: {
        const tag_t *tag = t->data.sue.tag;
        // A structure, union or enumeration that was never defined has no kind to report and is
        // coded as void. s_add_aux_arr_or_sue_var counts on this when it meets such a base.
        if (tag == nullptr || tag->type == nullptr)
            return T_VOID;
        switch (tag->type->type) {
        case STRUCT_TAG: return T_STRUCT;
        case UNION_TAG: return T_UNION;
        case ENUM_TAG: return T_ENUM;
        default: KV_ASSERT(!"tag kind"); return 0;
        }
    }
    default: KV_ASSERT(!"type kind"); return 0;
    }
}

uint32_t s_convert_type(const type_t *type)
{
    // The base type sits in the low bits and the derivations above it, outermost lowest. A
    // function returning a pointer to int gives DT_FCN at bit 5 and DT_RAMPTR at bit 8: 2 << 5 | 1
    // << 8 | 4 = 324.
    uint32_t code = 0;
    int shift = N_BTSHFT;
    bool after_function = false;
    const type_t *t = type;
    for (; t != nullptr; t = t->next) {
        uint32_t derived;
        // An array met after a function level is coded as a pointer, chosen by the array's own
        // location and range.
        if (t->type == POINTER_TYPE)
            derived = s_pointer_code(t->next);
        else if (t->type == FUNCTION_TYPE)
            derived = DT_FCN;
        else if (t->type == ARRAY_TYPE)
            derived = after_function ? s_pointer_code(t) : static_cast<uint32_t>(DT_ARY);
        else
            break;
        if (t->type == FUNCTION_TYPE)
            after_function = true;
        // With derivations starting at bit 5 in steps of 3, levels fall at bits 5, 8, 11 and 14. A
        // fifth would start at 17 and is left out, while the walk goes on to reach the base type.
        if (shift < 16)
            code |= derived << shift;
        shift += N_TSHIFT;
    }
    // The chain must end in a basic or tagged type; a null type or a derivation with nothing
    // behind it stops here.
    KV_ASSERT(t != nullptr);
    code |= s_base_code(t);
    return code & 0xFFFF;
}

// ------------------------------------------------------------ maps, references

bool s_lookup_var_func_label(emit_state_t &st, const symbol_t *sym, uint32_t *index)
{
    // On a miss *index is left untouched. A null index is allowed for callers that just ask
    // whether the symbol has been entered, as s_function_begin does.
    const uint32_t *known = st.symbol_index.find(sym);
    if (known == nullptr)
        return false;
    if (index != nullptr)
        *index = *known;
    return true;
}

void s_patch_references(emit_state_t &st, const symbol_t *sym, uint32_t index)
{
    // Recording the index first lets later references resolve at once. The waiting ones are then
    // filled in and dropped from both maps, which is also how s_populate_external_references
    // recognises a settled symbol.
    st.symbol_index.set(sym, index);
    auto calls = st.cReferenceCalls.find(sym);
    if (calls != st.cReferenceCalls.end()) {
        for (uint32_t entry : calls->second)
            s_patch_aux<aux_fcn_calls>(st, entry, [&](aux_fcn_calls &a) { a.x_calleendx = index; });
        st.cReferenceCalls.erase(calls);
    }
    auto it = st.cReferenceHash.find(sym);
    if (it == st.cReferenceHash.end())
        return;
    // Each reference is a section number and a position in that section's relocations. Section
    // numbers start at 1, hence the subtraction.
    for (const emit_reloc_ref_t &ref : it->second)
        st.cSectionList[ref.first - 1]->relocs[ref.second].r_symndx = index;
    st.cReferenceHash.erase(it);
}

void s_add_reference_auxcall(emit_state_t &st, const symbol_t *sym, uint32_t entry)
{
    // The symbol joins the list just once while it waits, whichever map it is in. The test must
    // precede the insertion below, which would make the symbol look known. The list preserves the
    // order of first reference for the externals.
    if (st.cReferenceHash.count(sym) == 0 && st.cReferenceCalls.count(sym) == 0)
        st.cReferenceList.push_back(sym);
    st.cReferenceCalls[sym].push_back(entry);
}

// ------------------------------------------------------------ source files

void s_source_file_begin(emit_state_t &st, const std::string &name, uint32_t include_line, int flag)
{
    // A negative prev_file_sym means no file has begun. Otherwise the old file's ".eof" goes in
    // first, so that the size read next is the index of the new ".file" entry, which the old one
    // stores as its value.
    if (st.prev_file_sym >= 0) {
        s_source_file_end(st);
        s_entry(st, static_cast<uint32_t>(st.prev_file_sym)).n_value =
            static_cast<uint32_t>(st.cCoffSymbolList.size());
    }
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    // Just the first file is kept here; s_block_entry uses it as the source of its entries.
    if (st.cSourceFileIndex < 0)
        st.cSourceFileIndex = index;
    // A name entered again keeps the index of its first ".file" entry, because emplace leaves an
    // existing key alone.
    st.entered_file_hash.emplace(name, index);
    s_append_entry(st, s_new_entry(st, ".file", 0, N_DEBUG, T_NULL, C_FILE));
    aux_file aux;
    aux.x_offset = s_add_coff_string(st, name);
    aux.x_incline = include_line;
    aux.x_flags = static_cast<uint8_t>(flag);
    s_append_aux(st, index, aux);
    st.prev_file_sym = index;
}

void s_source_file_end(emit_state_t &st)
{
    s_append_entry(st, s_new_entry(st, ".eof", 0, N_DEBUG, T_NULL, C_EOF));
}

uint32_t s_file_index(emit_state_t &st, const char *file)
{
    // A one-entry cache for runs of lines from the same file. It compares the pointer, not the
    // text, so a name's storage must not be reused for a different name while the writer runs.
    if (file != nullptr && file == st.last_index_file)
        return st.last_index;
    const std::string full = diag_fullpath(st.u.diag, file);
    auto it = st.entered_file_hash.find(full);
    if (it == st.entered_file_hash.end() && full.size() >= 260) {
        // The symbol table keeps long file names cut to 259 characters.
        it = st.entered_file_hash.find(full.substr(0, 259));
    }
    // Asking for a file that was never begun is an internal error; the cache is filled after this
    // check.
    KV_ASSERT(it != st.entered_file_hash.end());
    st.last_index_file = file;
    st.last_index = it->second;
    return it->second;
}

// ------------------------------------------------------------ tags

// The struct or union tag with a definition that the type chain ends in.
static const tag_t *s_chain_tag(const type_t *type)
{
    // Derivations are skipped down to the last link. A null chain, a basic type, an undefined tag
    // and an enumeration all yield null, meaning there is no tag index to store.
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
static int64_t s_lookup_sue_def(emit_state_t &st, const tag_t *tag, const char *who)
{
    const int64_t *index = st.tag_index.find(tag);
    if (index == nullptr)
        post_error(st.u.diag, 154, who != nullptr ? who : "");
    return *index;
}

void s_process_tag_type(emit_state_t &st, const type_t *type)
{
    // Entering a tag appends a whole run of entries, so callers do this before they take an index
    // for an entry of their own.
    for (const type_t *t = type; t != nullptr; t = t->next) {
        if (t->type != SUE_TYPE)
            continue;
        const tag_t *tag = t->data.sue.tag;
        if (tag != nullptr && tag->type != nullptr && tag->type->type != ENUM_TAG)
            s_define_sue_tag(st, tag);
    }
}

static void s_sue_member(emit_state_t &st, const member_t *m, bool is_union)
{
    std::string name;
    if (m->name != nullptr) {
        name = m->name;
    } else {
        // The counter belongs to the writer's state rather than to the structure, so unnamed
        // members of different structures get different names.
        char buf[32];
        std::snprintf(buf, sizeof buf, "__member_%d", st.member_counter++);
        name = buf;
    }
    uint32_t type = s_convert_type(m->type);
    if (m->is_bitfield) {
        // A bit-field's value is its position in bits from the start of the structure: byte 2, bit
        // 3 gives 2 * 8 + 3 = 19. The auxiliary entry holds the width in bits. Other members store
        // a byte offset.
        uint32_t idx = s_append_entry(
            st, s_new_entry(st, name, static_cast<uint32_t>(m->offset * 8 + m->bit_offset), N_ABS, type, C_FIELD));
        aux_field aux;
        aux.x_size = static_cast<uint16_t>(m->bit_size);
        s_append_aux(st, idx, aux);
    } else {
        uint32_t idx = s_append_entry(
            st, s_new_entry(st, name, static_cast<uint32_t>(m->offset), N_ABS, type, is_union ? C_MOU : C_MOS));
        s_add_aux_arr_or_sue_var(st, m->type, idx);
    }
}

void s_define_sue_tag(emit_state_t &st, const tag_t *tag)
{
    // A tag that is still being written (-1) also returns here, which ends the recursion for a
    // structure that contains a pointer to itself.
    if (st.tag_index.find(tag) != nullptr)
        return;
    const tagdef_t *def = tag->type;
    KV_ASSERT(def != nullptr && (def->type == STRUCT_TAG || def->type == UNION_TAG));
    st.tag_index.insert(tag, -1);
    // Tags used by the members are written first, so their entries do not land between this tag
    // and its ".eos". The index below has to be taken after this loop for the same reason.
    for (const member_t *m = def->members; m != nullptr; m = m->next)
        s_process_tag_type(st, m->type);
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    // The real index is in place before the members are written, so a pointer to the structure
    // itself gets it directly.
    st.tag_index.set(tag, index);
    // If struct a contains a struct b with a pointer to a, b's members are written while a stands
    // at -1, and that pointer's auxiliary entry is queued without an index. It receives the index
    // here.
    while (!st.s_forward_tag_references.empty() && st.s_forward_tag_references.back().second == tag) {
        // An array's and a variable's entry hold the tag index in the same place.
        s_patch_aux<aux_var>(st, st.s_forward_tag_references.back().first,
                             [&](aux_var &a) { a.x_tagndx = index; });
        st.s_forward_tag_references.pop_back();
    }
    bool is_union = def->type == UNION_TAG;
    s_append_entry(st, s_new_entry(st, tag->name != nullptr ? tag->name : "", 0, N_DEBUG,
                                   is_union ? T_UNION : T_STRUCT, is_union ? C_UNTAG : C_STRTAG));
    aux_tag aux;
    aux.x_size = static_cast<uint16_t>(def->size);
    uint32_t aux_index = s_append_aux(st, index, aux);
    // Tags form a chain: the previous tag's auxiliary entry learns where this one starts. The last
    // tag keeps its end index unset.
    if (st.s_previous_tag_aux >= 0)
        s_patch_aux<aux_tag>(st, static_cast<uint32_t>(st.s_previous_tag_aux),
                             [&](aux_tag &a) { a.x_endndx = index; });
    st.s_previous_tag_aux = aux_index;
    for (const member_t *m = def->members; m != nullptr; m = m->next)
        s_sue_member(st, m, is_union);
    uint32_t eos = s_append_entry(st, s_new_entry(st, ".eos", 0, N_DEBUG, T_NULL, C_EOS));
    aux_eos eaux;
    eaux.x_tagndx = index;
    eaux.x_size = static_cast<uint16_t>(def->size);
    s_append_aux(st, eos, eaux);
}

static std::string s_entry_name(emit_state_t &st, uint32_t entry)
{
    // Recovers a name from the finished entry for the message of s_lookup_sue_def. A long name is
    // found by walking the string list and adding up lengths from offset 4 until the offsets meet;
    // no match gives an empty string.
    const syment &e = s_entry(st, entry);
    if (!Coff::needsString(e)) {
        size_t n = 0;
        while (n < 8 && e.n_name[n] != 0)
            n++;
        return std::string(e.n_name, n);
    }
    uint32_t offset = e.n_offset;
    uint32_t pos = 4;
    for (const std::string &s : st.cCoffStringList) {
        if (pos == offset)
            return s;
        pos += static_cast<uint32_t>(s.size()) + 1;
    }
    return "";
}

void s_add_aux_arr_or_sue_var(emit_state_t &st, const type_t *type, uint32_t entry)
{
    const tag_t *tag = s_chain_tag(type);
    int64_t tag_idx = 0;
    // The tag must have been entered by now, or the lookup ends the compilation. A result of -1 is
    // legal and means the index is supplied later.
    if (tag != nullptr)
        tag_idx = s_lookup_sue_def(st, tag, s_entry_name(st, entry).c_str());
    syment slot;
    if (isAry(s_entry(st, entry))) {
        aux_arr aux;
        if (tag != nullptr && tag_idx >= 0)
            aux.x_tagndx = static_cast<uint32_t>(tag_idx);
        aux.x_size = static_cast<uint16_t>(ll_sizeof_type(st.u, type));
        int level = 0;
        // Dimensions are stored outermost first and other links are passed over, up to six: char
        // [2][3] gives 2, 3 and a total size of 6.
        for (const type_t *t = type; t != nullptr && level < 6; t = t->next) {
            if (t->type == ARRAY_TYPE)
                aux.x_dimen[level++] = static_cast<uint16_t>(t->data.array.count);
        }
        slot = makeAux(aux);
    } else {
        // Masking off the derivations means that a pointer to a structure also gets an auxiliary
        // entry, with the structure's size rather than the pointer's.
        uint32_t base = s_entry(st, entry).n_type & N_BTMASK;
        if (base != T_STRUCT && base != T_UNION && base != T_ENUM)
            return;
        if (tag == nullptr) {
            // An enumeration has no tag entry to refer to: no auxiliary entry.
            KV_ASSERT(base == T_ENUM);
            return;
        }
        aux_var aux;
        if (tag_idx >= 0)
            aux.x_tagndx = static_cast<uint32_t>(tag_idx);
        aux.x_size = static_cast<uint16_t>(tag->type->size);
        slot = makeAux(aux);
    }
    uint32_t aux_index = s_append_aux_slot(st, entry, slot);
    // The reference is queued by the auxiliary entry's index, so this has to wait until the entry
    // is appended.
    if (tag != nullptr && tag_idx < 0)
        st.s_forward_tag_references.emplace_back(aux_index, tag);
}

// ------------------------------------------------------------ functions, blocks

// The function's call graph after its function auxiliary entry: one entry
// per callee (0xFFFFFFFF for calls through pointers) and, for an interrupt
// function, one naming its priority (1 low, 2 high); at most 255 auxiliary
// entries in all.
static void s_call_entries(emit_state_t &st, const symbol_t *func, uint32_t index)
{
    // The count is stored in eight bits. It starts at 1 for the function's own auxiliary entry,
    // which leaves room for 254 call records.
    constexpr int MAX_AUX = 255;
    const interrupt_record_t *irq = func->data.var.interrupt;
    int numaux = 1;
    const call_t *c = func->data.var.calls;
    for (; c != nullptr && numaux < MAX_AUX; c = c->next, numaux++) {
        aux_fcn_calls call;
        uint32_t callee = X_CALLEE_NONE;
        // A direct callee without an index is pending: it is stored as 0 and patched by
        // s_patch_references. Calls through pointers skip the lookup and keep X_CALLEE_NONE.
        bool pending = c->type == CALL_DIRECT && !s_lookup_var_func_label(st, c->callee, &callee);
        call.x_calleendx = pending ? 0 : callee;
        uint32_t at = s_append_entry(st, makeAux(call));
        if (pending)
            s_add_reference_auxcall(st, c->callee, at);
    }
    int number = 0;
    // For an interrupt function the priority record needs a free slot, and a full table gives
    // 1072. For other functions 1073 is reported when callees were left over.
    if (irq != nullptr) {
        if (numaux < MAX_AUX) {
            aux_fcn_calls priority;
            priority.x_is_interrupt = irq->high_priority ? 2 : 1;
            s_append_entry(st, makeAux(priority));
            numaux++;
        } else {
            number = 1072;
        }
    } else if (c != nullptr) {
        number = 1073;
    }
    if (number != 0)
        post_error_at(st.u.diag, func->line, func->file != nullptr ? func->file : "", number, func->name);
    s_entry(st, index).n_numaux = static_cast<uint8_t>(numaux);
}

void s_function_begin(emit_state_t &st, const symbol_t *record, const symbol_t *func)
{
    if (s_lookup_var_func_label(st, func, nullptr))
        post_error(st.u.diag, 153, func->name);
    const type_t *type = func->data.var.type;
    // Tags of the return type come first, since they append entries and the function's index is
    // read from the table size below.
    s_process_tag_type(st, type);
    int16_t act_scnum = 0;
    if (func->data.var.act_rec) {
        char *name = sym_make_act_rec_scn_name(st.u, func->name);
        obj_section_t *scn = s_section(st, name, KIND_ACTREC, 0, 0, 0, 0, 0);
        // The section number is kept for the auxiliary entry; 0 stands for a function without an
        // activation record.
        act_scnum = static_cast<int16_t>(s_section_number(st, scn));
        std::free(name);
    }
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    // Done before the call records are written, so a function that calls itself finds its own
    // index.
    s_patch_references(st, func, index);
    s_append_entry(st, s_new_entry(st, func->name, 0, N_UNDEF, s_convert_type(type),
                                   s_convert_storage_class(func)));
    st.record_entry.set(func, index);
    aux_fcn aux;
    uint32_t tag_idx = 0;
    for (const type_t *t = type; t != nullptr; t = t->next) {
        if (t->type != SUE_TYPE)
            continue;
        const tag_t *tag = t->data.sue.tag;
        if (tag == nullptr || tag->type == nullptr || tag->type->type == ENUM_TAG)
            continue;
        int64_t idx = s_lookup_sue_def(st, tag, func->name);
        // A tag still being written has no index to store, and functions have no queue for later
        // patching, so it is an error here.
        if (idx < 0)
            post_error(st.u.diag, 154, func->name);
        tag_idx = static_cast<uint32_t>(idx);
    }
    aux.x_tagndx = tag_idx;
    aux.x_actscnum = act_scnum;
    s_append_aux(st, index, aux);
    // Call records must directly follow the function's auxiliary entry, before ".bf", because they
    // are counted as part of the function's entry.
    if (kBuild.translation.object_call_graph)
        s_call_entries(st, func, index);

    uint32_t bf = s_append_entry(st, s_new_entry(st, ".bf", 0, N_UNDEF, T_NULL, C_FCN));
    aux_bobf baux;
    baux.x_lnno = static_cast<uint16_t>(record->line);
    uint32_t bf_aux = s_append_aux(st, bf, baux);
    // The previous function's ".bf" is linked to this one, so a reader can step from function to
    // function.
    if (st.prev_func_bf_aux >= 0)
        s_patch_aux<aux_bobf>(st, static_cast<uint32_t>(st.prev_func_bf_aux),
                              [&](aux_bobf &a) { a.x_endndx = bf; });
    st.prev_func_bf_aux = bf_aux;
    st.record_entry.set(record, bf);
}

void s_function_end(emit_state_t &st, const symbol_t *record)
{
    uint32_t ef = s_append_entry(st, s_new_entry(st, ".ef", 0, N_UNDEF, T_NULL, C_FCN));
    aux_eobf aux;
    aux.x_lnno = static_cast<uint16_t>(record->line);
    s_append_aux(st, ef, aux);
    st.record_entry.set(record, ef);
}

// A ".bb" or ".eb" entry at the current code address with its auxiliary
// entry (the source and line fields sit at the same offsets in both kinds);
// returns the auxiliary entry's index.
static uint32_t s_block_entry(emit_state_t &st, const char *name, const symbol_t *record)
{
    obj_section_t *code = st.cCurrent[SCN_CODE];
    // Without a current code section the entry gets address 0 and section 0.
    uint32_t address = code != nullptr ? code->loc : 0;
    int16_t scnum = code != nullptr ? static_cast<int16_t>(s_section_number(st, code)) : 0;
    uint32_t entry = s_append_entry(st, s_new_entry(st, name, address, scnum, T_NULL, C_BLOCK));
    aux_bobf aux;
    aux.x_srcndx = static_cast<uint32_t>(st.cSourceFileIndex < 0 ? 0 : st.cSourceFileIndex);
    aux.x_lnno = static_cast<uint16_t>(record->line);
    st.record_entry.set(record, entry);
    return s_append_aux(st, entry, aux);
}

void s_block_begin(emit_state_t &st, const symbol_t *record)
{
    // The list works as a stack of open blocks, holding the auxiliary entries that still lack an
    // end index.
    st.cAuxBobfList.push_back(s_block_entry(st, ".bb", record));
}

void s_block_end(emit_state_t &st, const symbol_t *record)
{
    // The ".eb" pair is written first because the innermost open ".bb" stores the index of its
    // auxiliary entry. An end without an open block stops at the assertion.
    uint32_t eb_aux = s_block_entry(st, ".eb", record);
    KV_ASSERT(!st.cAuxBobfList.empty());
    s_patch_aux<aux_bobf>(st, st.cAuxBobfList.back(), [&](aux_bobf &a) { a.x_endndx = eb_aux; });
    st.cAuxBobfList.pop_back();
}

// ------------------------------------------------------------ variables, externals

uint32_t s_variable_entry(emit_state_t &st, const symbol_t *sym, uint32_t value, int16_t scnum)
{
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    // The index is announced before the entry exists, so the append must come next. A structure or
    // union in the type must already have its tag entered, as this function does not do it.
    s_patch_references(st, sym, index);
    const type_t *type = sym->data.var.type;
    s_append_entry(st, s_new_entry(st, sym->name, value, scnum, type != nullptr ? s_convert_type(type) : 0,
                                   s_convert_storage_class(sym)));
    st.record_entry.set(sym, index);
    if (type != nullptr)
        s_add_aux_arr_or_sue_var(st, type, index);
    return index;
}

void s_populate_external_references(emit_state_t &st)
{
    for (const symbol_t *sym : st.cReferenceList) {
        // Symbols that were defined after being referenced are still in the list but no longer in
        // either map. What remains gets an undefined entry, in order of first reference.
        if (st.cReferenceHash.count(sym) == 0 && st.cReferenceCalls.count(sym) == 0)
            continue;
        int32_t sclass = sym->data.var.sclass;
        bool is_var = sym->type == VARIABLE;
        // A variable that is defined in this unit, or is static or overlay, should have received
        // its own entry, so finding it here is reported as 151.
        if (is_var && (sclass == SC_STATIC || sclass == SC_OVERLAY || sym->data.var.is_defined ||
                       sym->data.var.is_tentative || sym->data.var.is_initialized))
            post_error(st.u.diag, 151, sym->name);
        uint32_t type = is_var && sym->data.var.type != nullptr ? s_convert_type(sym->data.var.type) : 0;
        uint32_t index =
            s_append_entry(st, s_new_entry(st, sym->name, 0, N_UNDEF, type, s_convert_storage_class(sym)));
        s_patch_references(st, sym, index);
    }
    st.cReferenceList.clear();
}

void s_make_symbol_table(emit_state_t &st)
{
    // The entries are copied as they stand, so indices patched after this call would not reach the
    // output.
    st.cOutput.cSymTab = st.cCoffSymbolList;
}

void s_make_string_table(emit_state_t &st)
{
    Coff::StringTable &out = st.cOutput.cStrTab;
    out.clear();
    // Offsets start at 4 because a COFF string table opens with its 4-byte length. They rise with
    // each string, which makes the end of the map the right insertion hint.
    uint32_t offset = 4;
    for (const std::string &s : st.cCoffStringList) {
        out.emplace_hint(out.end(), static_cast<int>(offset), s);
        offset += static_cast<uint32_t>(s.size()) + 1;
    }
}
