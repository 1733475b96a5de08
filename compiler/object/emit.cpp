// The object writer's driver: walks the master symbol list and the code
// sections, places variables and their initial data, encodes every
// instruction through the device database with its relocations and line
// numbers, and writes the object file.
#include <cstdio>
#include "unit.h"
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "build_facts.h"
#include "builtin.h"
#include "diag.h"
#include "emit.h"
#include "init.h"
#include "kdinst.h"
#include "kdproc.h"
#include "kdreloc.h"
#include "ocode.h"
#include "options.h"
#include "platform.h"
#include "sym.h"
#include "type.h"
#include "util.h"
#include "UtMisc.h"

namespace {

constexpr uint32_t VERSION_STAMP = 31000;

// A code section keeps its contents as 16-bit words, every other kind as bytes; this test decides
// which of the two vectors gives positions and raw data.
bool is_code(const obj_section_t *s) { return s->kind == SCN_CODE; }

// Sections whose contents the file does not hold, only their size.
bool is_reserved_only(const obj_section_t *s)
{
    return s->kind == SCN_UDATA || s->kind == SCN_TMPDATA || s->kind == KIND_ACTREC;
}

// The writer's settings for the unit's device.
void s_init(emit_state_t &st, const std::string &path, int device, int generic)
{
    // Offsets into the string block start at 4 because the block opens with its own four-byte
    // length word, so no name can lie below that.
    st.cOutput.cName = path;
    st.cObjFileName = path;
    st.cProcType = device;
    opthdr &oh = st.cOutput.cOptHdr;
    oh.vstamp = VERSION_STAMP;
    oh.proc_type = getQelProcType(device);
    oh.rom_width_bits = getRomWidth(device);
    oh.ram_width_bits = getRamWidth(device);
    st.cOutput.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    st.cOutput.cFileHdr.f_flags =
        static_cast<uint16_t>((kBuild.extended_instructions ? F_EXTENDED : 0) | (generic ? F_GENERIC : 0));
    // An activation record's section gives its size only, as uninitialised
    // data does.
    st.cOutput.cActRecContents = false;
    st.cCoffStringOffset = 4;
}

// A linear search by exact name, null when there is none. s_section relies on it to keep names
// unique, which matters because the finished module files headers, data and relocations under the
// section's name.
obj_section_t *s_get_section(emit_state_t &st, const std::string &name)
{
    for (obj_section_t *s : st.cSectionList)
        if (s->name == name)
            return s;
    return nullptr;
}

// Appends without looking for a duplicate, so callers go through s_section. The list owns the new
// object and the destructor of emit_state_t deletes it. loc starts at the absolute address, or at
// 0 for a relocatable section, so loc minus s_paddr is the size used so far.
obj_section_t *s_add_section(emit_state_t &st, const std::string &name, int kind, int share,
                             int overlay, int access, int absolute, uint32_t address)
{
    obj_section_t *s = new obj_section_t();
    s->name = name;
    s->kind = kind;
    s->header = scnhdr{};
    s_set_coff_section_name(st, s->header, name);
    s->header.s_flags = s_section_flags(kind, absolute, share, overlay, access);
    s->header.s_paddr = absolute ? address : 0;
    s->loc = s->header.s_paddr;
    st.cSectionList.push_back(s);
    return s;
}

// Reports a diagnostic at a symbol's declaration.
template <class... A> void post_at(emit_state_t &st, const symbol_t *sym, int number, A... args)
{
    post_error_at(st.u.diag, sym->line, sym->file != nullptr ? sym->file : "", number, args...);
}

bool has_initializer(const symbol_t *sym) { return sym->data.var.init != nullptr; }

// Only reports; the caller still places the variable, and the error count later keeps the object
// from being written. It tests RAM variables that take static storage here: a section named for
// the variable must be the current one, an access section needs near variables, and another
// section needs far ones.
void s_check_variable(emit_state_t &st, const symbol_t *sym)
{
    const type_t *type = sym->data.var.type;
    int32_t sclass = sym->data.var.sclass;
    if (type == nullptr || type->location != RAM_LOC || sclass == SC_EXTERN || sclass == SC_AUTO ||
        sym->data.var.is_temp)
        return;
    // This must pick between initialised and uninitialised data as s_variable does, or the check
    // would be made against a section the variable does not go to.
    obj_section_t *s = st.cCurrent[has_initializer(sym) ? SCN_IDATA : SCN_UDATA];
    if (s == nullptr)
        return;
    if (sclass != SC_OVERLAY && sym->data.var.has_section && sym->data.var.section_name != nullptr &&
        s->name != sym->data.var.section_name)
        post_at(st, sym, 1520, sym->name, sym->data.var.section_name, s->name.c_str());
    if (s->header.s_flags & STYP_ACCESS) {
        if (type->range != NEAR_RANGE)
            post_at(st, sym, 2001, sym->name, s->name.c_str());
    } else if (type->range != FAR_RANGE) {
        post_at(st, sym, 1303);
    }
}

// Every auto variable is written, a prototype's parameters included (as
// frame entries they take no memory); a static or overlay variable only
// when it is no prototype's parameter, whose storage is its function
// definition's.
bool s_is_written(const symbol_t *sym)
{
    const type_t *type = sym->data.var.type;
    if (type != nullptr && type->type == FUNCTION_TYPE)
        return false;
    if (sym->data.var.is_enum_constant)
        return false;
    int32_t sclass = sym->data.var.sclass;
    if (sclass == SC_AUTO)
        return true;
    if (sym->data.var.is_param)
        return false;
    // What remains with other storage classes is written only where this unit defines it,
    // tentatively or with an initializer. A mere declaration gets no storage, and relocations
    // against it wait in cReferenceHash.
    return sclass == SC_STATIC || sclass == SC_OVERLAY || sym->data.var.is_tentative ||
           sym->data.var.is_initialized;
}

void s_append_data_byte(obj_section_t *s, uint8_t byte)
{
    s->bytes.push_back(byte);
}

// A section whose variables together outgrow their memory on the device
// is reported at the variable that would pass the end, which is then not
// placed (no object is written after an error).
bool s_section_overflows(emit_state_t &st, const obj_section_t *s, const symbol_t *sym, int32_t size,
                         bool rom)
{
    // The test is on the bytes used in this section, not on its address: a section at 0x100 whose
    // loc is 0x180 has used 0x80. The sum is made in 64 bits so that a huge size cannot wrap below
    // the limit; filling the memory exactly is allowed.
    const uint32_t limit = type_memory_limit(st.u, rom ? ROM_LOC : RAM_LOC);
    const uint64_t end = static_cast<uint64_t>(s->loc - s->header.s_paddr) + static_cast<uint32_t>(size);
    if (end <= limit)
        return false;
    const std::string text = "section '" + s->name + "' too large for the device's " + (rom ? "program" : "data") +
                             " memory (" + std::to_string(limit) + " bytes) at '" + sym->name + "'";
    post_at(st, sym, 1000, text.c_str());
    return true;
}

// Enters one variable in the symbol table and gives it room in the current section of its kind.
// The entry takes loc as it stands before the size is added, so variables lie in the order of the
// calls.
void s_variable(emit_state_t &st, const symbol_t *sym, const initializer_t *init)
{
    // A symbol that already has an entry is left alone, so a second record for it neither takes
    // memory twice nor repeats its initial data.
    if (s_lookup_var_func_label(st, sym, nullptr))
        return;
    const type_t *type = sym->data.var.type;
    s_process_tag_type(st, type);
    int32_t sclass = sym->data.var.sclass;
    if (sclass == SC_AUTO) {
        // An auto variable's value is its frame offset, not an address, hence the absolute section
        // number; no section grows.
        s_variable_entry(st, sym, static_cast<uint32_t>(sym->data.var.offset), N_ABS);
        return;
    }
    if (sym->data.var.is_alias) {
        // The alias of a statically stored parameter shares its bytes: the
        // section's end, which the parameter written next takes.
        obj_section_t *at = st.cCurrent[sclass == SC_OVERLAY ? KIND_ACTREC : SCN_UDATA];
        KV_ASSERT(at != nullptr);
        // loc is not advanced here. That is what makes the next variable placed in the section
        // start at the same address as the alias.
        s_variable_entry(st, sym, at->loc, static_cast<int16_t>(s_section_number(st, at)));
        return;
    }
    bool rom = type != nullptr && type->location == ROM_LOC;
    obj_section_t *s;
    if (rom)
        s = st.cCurrent[SCN_ROMDATA];
    else if (sclass == SC_OVERLAY)
        s = st.cCurrent[KIND_ACTREC];
    else if (init != nullptr)
        s = st.cCurrent[SCN_IDATA];
    else if (sym->data.var.is_temp)
        s = st.cCurrent[SCN_TMPDATA];
    else
        s = st.cCurrent[SCN_UDATA];
    KV_ASSERT(s != nullptr);
    int32_t size = type != nullptr ? ll_sizeof_type(st.u, type) : 0;
    if (s_section_overflows(st, s, sym, size, rom))
        return;
    s_variable_entry(st, sym, s->loc, static_cast<int16_t>(s_section_number(st, s)));
    // Each node stands for one byte of the contents. The list has to supply as many nodes as the
    // type has bytes, since loc grows by the type's size while relocations take their position
    // from the byte count.
    for (const initializer_t *i = init; i != nullptr; i = i->next) {
        if (i->type == VALUE_INITIALIZER) {
            s_append_data_byte(s, static_cast<uint8_t>(i->data.value));
        } else {
            KV_ASSERT(i->type == ADDRESS_INITIALIZER);
            // An address is stored byte by byte, each with its own relocation: byte 0 is the low
            // part, 1 the high and 2 the upper.
            int rtype = 0;
            switch (i->byte) {
            case 0: rtype = RELOCT_LOW; break;
            case 1: rtype = RELOCT_HIGH; break;
            case 2: rtype = RELOCT_UPPER; break;
            default: KV_ASSERT(!"address byte"); break;
            }
            // The relocation comes before the byte is appended because its position is the current
            // length of the contents; the other way round it would point one byte too far. The
            // zero appended next is a placeholder for the linker.
            s_generate_relocation(st, s, rtype, i->offset, i->data.sym);
            s_append_data_byte(s, 0);
        }
    }
    // Program-memory data is held in the file, so a variable without an initializer still needs
    // real bytes: one of size 3 appends three zeros. Uninitialised RAM data needs only the advance
    // of loc.
    if (rom) {
        KV_ASSERT(st.cInstSet == KD_FAMILY_RUSK);
        if (init == nullptr)
            for (int32_t k = 0; k < size; k++)
                s_append_data_byte(s, 0);
    }
    s->loc += static_cast<uint32_t>(size);
}

// Encodes one section's instruction list in order. Functions already have their symbol entries
// from the first walk; here those entries get their addresses, which are known only as loc
// advances. function_index is the entry of the latest function begun, or -1 before the first.
void s_write_code(emit_state_t &st, obj_section_t *scn, ocode_t *code)
{
    int64_t function_index = -1;
    int printed = 0;
    int16_t scnum = static_cast<int16_t>(s_section_number(st, scn));
    const bool emit_assembly = st.u.opt.emit_assembly_flag != 0;
    for (ocode_t *node = code; node != nullptr; node = node->next) {
        if (emit_assembly) {
            // The listing shows the running total of what printOcode returned for the earlier
            // nodes in front of each node.
            std::printf("%4d", printed);
            printed += printOcode(st.u, node, 1);
        }
        switch (node->type) {
        case OC_INST: {
            // The label is entered before the instruction is encoded, so it takes that
            // instruction's address. Removing it afterwards binds it to the first instruction of
            // its line only; later instructions of the same line do not enter it again.
            symbol_t *label = getBuiltinEnumLabelSymbol(st.u, node->line, node->file);
            if (label != nullptr) {
                s_add_label_to_symbol_table(st, label);
                removeEnumLabelInfo(st.u, node->line, node->file);
            }
            s_instruction(st, node->data.inst.ins, node->line, node->file, function_index);
            break;
        }
        case OC_BFUNCT: {
            symbol_t *func = node->data.function.sym;
            KV_ASSERT(func != nullptr);
            uint32_t index;
            KV_ASSERT(s_lookup_var_func_label(st, func, &index));
            s_entry(st, index).n_value = scn->loc;
            s_entry(st, index).n_scnum = scnum;
            function_index = index;
            const uint32_t *bf = st.record_entry.find(func->data.var.bfunct);
            KV_ASSERT(bf != nullptr);
            s_entry(st, *bf).n_value = scn->loc;
            s_entry(st, *bf).n_scnum = scnum;
            break;
        }
        case OC_EFUNCT: {
            symbol_t *func = node->data.function.sym;
            KV_ASSERT(func != nullptr);
            const uint32_t *ef = st.record_entry.find(func->data.var.efunct);
            KV_ASSERT(ef != nullptr);
            // loc already points past the last instruction, and instructions are two bytes each,
            // so the function's end is the address of the last one. A function at 0 with three
            // instructions leaves loc at 6 and ends at 4.
            s_entry(st, *ef).n_value = scn->loc - 2;
            s_entry(st, *ef).n_scnum = scnum;
            break;
        }
        case OC_LABEL:
            // Labels become symbols only so that relocations can name them; one that no relocation
            // uses must not reach this point.
            KV_ASSERT(node->data.label.used_in_relocation);
            KV_ASSERT(node->data.label.sym != nullptr);
            s_add_label_to_symbol_table(st, node->data.label.sym);
            break;
        default: break;
        }
    }
}

// Sorted by key with each key once, which the binary search in s_span depends on.
typedef std::vector<std::pair<uint64_t, emit_line_span_t>> emit_spans_t;

// The spans of the keys of `entries` (key, address), which it sorts.
void s_collect_spans(emit_spans_t &spans, std::vector<std::pair<uint64_t, uint32_t>> &entries)
{
    // Entries come in address order, their lines mostly rising: often they
    // are in order already (always for the lines of a one-file module).
    if (!std::is_sorted(entries.begin(), entries.end()))
        std::sort(entries.begin(), entries.end());
    // Equal keys are neighbours after the sort, lowest address first, so one pass suffices. The
    // entries (5, 0x10), (5, 0x18), (7, 0x12) become 5: 0x10 to 0x18 and 7: 0x12 to 0x12.
    spans.clear();
    for (const auto &[key, paddr] : entries) {
        if (!spans.empty() && spans.back().first == key)
            spans.back().second.high = paddr; // sorted: the highest comes last
        else
            spans.push_back({key, emit_line_span_t{paddr, paddr}});
    }
}

// The section's line index, built once its code is complete.
const emit_line_index_t &s_line_index(emit_state_t &st, const obj_section_t *code)
{
    // The index is rebuilt whenever the number of line entries differs from the number it was
    // built from. Asking for it while code is still being added would give right answers but sort
    // again each time.
    emit_line_index_t &x = st.line_indexes[code];
    if (x.built != code->lines.size()) {
        std::vector<std::pair<uint64_t, uint32_t>> entries;
        entries.reserve(code->lines.size());
        for (const coff_lineno &l : code->lines)
            entries.push_back({static_cast<uint64_t>(l.l_srcndx) << 16 | l.l_lnno, l.l_paddr});
        s_collect_spans(x.by_file, entries);
        // The same entries serve the second index with the file part dropped. Lines of different
        // files now share keys, so the order may be lost and s_collect_spans checks it again.
        for (auto &e : entries)
            e.first &= 0xFFFF;
        s_collect_spans(x.by_line, entries);
        x.built = code->lines.size();
    }
    return x;
}

// Widens low..high by the spans of the keys from `first` to `last`.
void s_span(const emit_spans_t &spans, uint64_t first, uint64_t last, bool &found, uint32_t &low, uint32_t &high)
{
    // Finds the first key not below the range; the loop then runs through the last key inclusive.
    // Lines without code simply have no span.
    auto from = std::lower_bound(spans.begin(), spans.end(), first,
                                 [](const std::pair<uint64_t, emit_line_span_t> &x, uint64_t key) { return x.first < key; });
    for (; from != spans.end() && from->first <= last; ++from) {
        // Until something is found, low and high hold no real address. Taking the minimum with
        // their initial 0 would pin the block's start to 0.
        low = found ? std::min(low, from->second.low) : from->second.low;
        high = found ? std::max(high, from->second.high) : from->second.high;
        found = true;
    }
}

// Gives a block's ".bb" and ".eb" the lowest and highest code address among
// the current code section's line entries of the block's file and lines.
void s_revise_block(emit_state_t &st, const symbol_t *begin, const symbol_t *end)
{
    const uint32_t *bb_entry = st.record_entry.find(begin);
    const uint32_t *eb_entry = st.record_entry.find(end);
    KV_ASSERT(bb_entry != nullptr && eb_entry != nullptr);
    const uint32_t bb = *bb_entry, eb = *eb_entry;
    obj_section_t *code = st.cCurrent[SCN_CODE];
    bool found = false;
    uint32_t low = 0, high = 0;
    // Line numbers are 16 bits in the entries; a block beyond is empty.
    if (code != nullptr && begin->line <= 0xFFFF && begin->line <= end->line && end->line >= 0) {
        const emit_line_index_t &x = s_line_index(st, code);
        const uint16_t first = static_cast<uint16_t>(std::max<long>(begin->line, 0));
        const uint16_t last = static_cast<uint16_t>(std::min<long>(end->line, 0xFFFF));
        auto file = st.entered_file_hash.find(diag_fullpath(st.u.diag, begin->file));
        // The block's file normally narrows the search. If that path was never entered, line
        // numbers alone decide, and entries of any file with such a line count.
        if (file != st.entered_file_hash.end()) {
            const uint64_t f = static_cast<uint64_t>(file->second) << 16;
            s_span(x.by_file, f | first, f | last, found, low, high);
        } else {
            s_span(x.by_line, first, last, found, low, high);
        }
    }
    // A block that produced no code gets 0 for both ends.
    if (!found || high < low)
        low = high = 0;
    s_entry(st, bb).n_value = low;
    s_entry(st, eb).n_value = high;
    if (code != nullptr) {
        s_entry(st, bb).n_scnum = static_cast<int16_t>(s_section_number(st, code));
        s_entry(st, eb).n_scnum = static_cast<int16_t>(s_section_number(st, code));
    }
}

// A list item is the address of a slot holding the record's pointer, not the record itself.
const symbol_t *record_at(void *item) { return *static_cast<symbol_t **>(item); }

void *first_record(unit_t &u) { return sym_master_list(u) != nullptr ? list_first(sym_master_list(u)) : nullptr; }

// Lays out everything except code. The order of the records matters: a section record makes its
// section current for its kind, and the variables after it go there. Functions and blocks only get
// their entries now; the second walk finds them through record_entry and fills in the addresses.
void s_first_walk(emit_state_t &st)
{
    // Without an open module there are no records to walk.
    for (void *item = first_record(st.u); item != nullptr; item = list_next(item)) {
        const symbol_t *rec = record_at(item);
        switch (rec->type) {
        case SYM_SECTION: {
            const section_t *scn = rec->data.var.section;
            KV_ASSERT(scn != nullptr);
            s_section(st, scn->name, scn->kind, scn->attributes & SCN_SHARE,
                      scn->attributes & SCN_OVERLAY, scn->attributes & SCN_ACCESS,
                      scn->attributes & SCN_ABSOLUTE, scn->address);
            break;
        }
        case VARIABLE:
            // An alias is written just before its parameter, at its place.
            if (rec->data.var.is_alias)
                break;
            s_check_variable(st, rec);
            if (s_is_written(rec)) {
                if (rec->data.var.alias != nullptr)
                    s_variable(st, rec->data.var.alias, nullptr);
                s_variable(st, rec, rec->data.var.init);
            }
            break;
        case SYM_BFUNCT: s_function_begin(st, rec, rec->data.var.func); break;
        case SYM_EFUNCT: s_function_end(st, rec); break;
        case SYM_FILE:
            s_source_file_begin(st, rec->name != nullptr ? rec->name : "", 0,
                                static_cast<int>(rec->data.var.file_flag));
            break;
        case SYM_BBLOCK: s_block_begin(st, rec); break;
        case SYM_EBLOCK: s_block_end(st, rec); break;
        default: KV_ASSERT(!"master record kind"); break;
        }
    }
    if (st.u.dependent_files != nullptr)
        for (void *item = list_first(st.u.dependent_files); item != nullptr; item = list_next(item))
            s_source_file_begin(st, *static_cast<char **>(item), 0, 1);
    s_source_file_end(st);
}

// Encodes the code sections and then dates the blocks from it. A block looks up its addresses
// among the line entries of the current code section, so the section's record has to come before
// the block's; otherwise the block would find no lines or those of another section.
void s_second_walk(emit_state_t &st)
{
    std::vector<const symbol_t *> open_blocks;
    std::unordered_set<const section_t *> written;
    for (void *item = first_record(st.u); item != nullptr; item = list_next(item)) {
        const symbol_t *rec = record_at(item);
        switch (rec->type) {
        case SYM_BFUNCT: {
            const symbol_t *func = rec->data.var.func;
            KV_ASSERT(func != nullptr && st.record_entry.find(rec) != nullptr &&
                      st.record_entry.find(func->data.var.efunct) != nullptr);
            break;
        }
        case SYM_BBLOCK: open_blocks.push_back(rec); break;
        case SYM_EBLOCK:
            // Blocks nest, so an end record closes the one opened last: begin A, begin B, end, end
            // revises B and then A.
            KV_ASSERT(!open_blocks.empty());
            s_revise_block(st, open_blocks.back(), rec);
            open_blocks.pop_back();
            break;
        case SYM_SECTION: {
            const section_t *scn = rec->data.var.section;
            if (scn->kind != SCN_CODE)
                break;
            // The section is selected again even if its code has been written, because
            // s_revise_block reads the current one.
            obj_section_t *s = s_section(st, scn->name, scn->kind, scn->attributes & SCN_SHARE,
                                         scn->attributes & SCN_OVERLAY, scn->attributes & SCN_ACCESS,
                                         scn->attributes & SCN_ABSOLUTE, scn->address);
            // A section may be recorded more than once, for instance when the source switches back
            // to it; its code list is encoded only the first time.
            if (written.insert(scn).second)
                s_write_code(st, s, scn->code);
            break;
        }
        default: break;
        }
    }
}

// Hands the sections to the module: header, contents (a reserved-only
// section's as zeros of its size, which the image leaves out), relocations
// and line numbers (moved: the sections are not read after this).
void s_make_sections(emit_state_t &st)
{
    Coff &out = st.cOutput;
    int number = 0;
    for (obj_section_t *s : st.cSectionList) {
        scnhdr h{};
        std::memcpy(h.s_name, s->header.s_name, sizeof h.s_name);
        h.s_flags = s->header.s_flags;
        h.s_paddr = s->header.s_paddr;
        // Numbers run from 1 in list order, exactly as s_section_number counts. Symbol entries
        // already carry those numbers, so the two must not drift apart.
        out.cScnNum[++number] = s->name;
        // The count must fit 16 bits: 65535 relocations pass, 65536 are reported and not handed
        // over.
        if (s->relocs.size() > 0xFFFF)
            post_error(st.u.diag, 1071, s->name.c_str());
        else
            out.cRelocs[s->name] = std::move(s->relocs);
        if (s->lines.size() > 0xFFFF)
            post_error(st.u.diag, 1070, s->name.c_str());
        else
            out.cLines[s->name] = std::move(s->lines);
        Data &raw = out.cRawData[s->name];
        if (is_reserved_only(s)) {
            raw = Data(s->loc - s->header.s_paddr);
        } else if (is_code(s)) {
            raw = Data(static_cast<uint32_t>(2 * s->words.size()));
            // Words go out low byte first whatever the host's order: 0x1234 becomes 34 12.
            for (size_t k = 0; k < s->words.size(); k++)
                putLE16(raw.bytes() + 2 * k, s->words[k]);
        } else {
            raw = Data(static_cast<uint32_t>(s->bytes.size()), s->bytes.data());
        }
        // Apart from name, flags and address the header is still zero here; the line-number
        // pointer, for one, has its value only after preWrite.
        out.cScnHdr[s->name] = h;
    }
}

// Points every function's auxiliary entry at the function's first line
// entry in its section (the compiler's line entries name their function
// without the function flag, so the module's own rule finds none).
void s_point_functions_at_lines(emit_state_t &st)
{
    Coff &out = st.cOutput;
    // By section number: each function's entry and the index of its first
    // line entry, sorted by the function's entry. A function's entries
    // come in runs: the start of each run is kept, then the first of each
    // function's.
    typedef std::pair<uint32_t, uint32_t> first_t;
    std::map<int, std::vector<first_t>> first_line;
    for (const auto &num : out.cScnNum) {
        std::vector<first_t> &first = first_line[num.first];
        uint32_t k = 0;
        for (const coff_lineno &l : out.cLines[num.second]) {
            // A new run starts when the function differs from the previous entry's; k == 0 guards
            // the look at the last element of an empty vector.
            if (k == 0 || first.back().first != l.l_fcnndx)
                first.push_back({l.l_fcnndx, k});
            k++;
        }
        // The sort compares functions only and must be stable so that a function's earliest run
        // stays first, which is the one unique keeps. Line entries of functions 8, 8, 3, 3, 8 give
        // the runs (8,0), (3,2), (8,4), sorted (3,2), (8,0), (8,4), and finally (3,2), (8,0).
        std::stable_sort(first.begin(), first.end(),
                         [](const first_t &a, const first_t &b) { return a.first < b.first; });
        first.erase(std::unique(first.begin(), first.end(),
                                [](const first_t &a, const first_t &b) { return a.first == b.first; }),
                    first.end());
    }
    std::vector<syment> &symbols = out.cSymTab;
    // The step skips a symbol's auxiliary entries, which would be misread as symbols. Stopping one
    // short of the end keeps symbols[i + 1] within the table.
    for (size_t i = 0; i + 1 < symbols.size(); i += 1 + symbols[i].n_numaux) {
        const syment &sym = symbols[i];
        if (sym.n_numaux == 0 || !isFcn(sym))
            continue;
        // A function defined elsewhere has no section of this module as its number and so keeps
        // its auxiliary entry unchanged.
        auto scn = first_line.find(sym.n_scnum);
        if (scn == first_line.end())
            continue;
        if (i > UINT32_MAX)
            continue;
        auto k = std::lower_bound(scn->second.begin(), scn->second.end(), static_cast<uint32_t>(i),
                                  [](const first_t &a, uint32_t entry) { return a.first < entry; });
        // lower_bound gives the next larger function when this one has no line entries, so the
        // match is checked.
        if (k == scn->second.end() || k->first != i)
            continue;
        aux_fcn aux = getAux<aux_fcn>(symbols[i + 1]);
        // The section's first line entry lies at s_lnnoptr, which is why this runs after preWrite.
        // A function whose first entry has index 3 points three entry sizes further on.
        aux.x_lnnoptr = out.cScnHdr[out.cScnNum[sym.n_scnum]].s_lnnoptr + coff_lineno::SIZE * k->second;
        setAux(symbols[i + 1], aux);
    }
}

// 0 when the file could not be written. A section with more relocations or
// line numbers than its header counts (1071, 1070) fails the compilation,
// and no object is written: without its relocation table it would link
// into a wrong program.
int s_write(emit_state_t &st)
{
    // The symbol work comes before s_make_sections because pending references name a relocation by
    // section number and index, and that function moves the relocation vectors away.
    s_populate_external_references(st);
    s_make_symbol_table(st);
    s_make_string_table(st);
    const unsigned errors = get_error_count(st.u.diag);
    s_make_sections(st);
    // Returns 1 although nothing was written: the fault has been reported already, and 0 would add
    // the message that the file could not be written.
    if (get_error_count(st.u.diag) != errors)
        return 1;
    Coff &out = st.cOutput;
    out.preWrite();
    s_point_functions_at_lines(st);
    return out.write() ? 1 : 0;
}

} // namespace

// ------------------------------------------------------------ sections

uint32_t s_section_flags(int kind, int absolute, int shared, int overlay, int access)
{
    // Indexed by section kind; 0 is not a kind. Uninitialised and temporary data both become
    // STYP_BSS, so the flags alone do not tell them apart. An absolute romdata section comes out
    // as 0x1100, with no other attribute set.
    static const uint32_t kind_flag[7] = {0,         STYP_TEXT,   STYP_DATA, STYP_BSS,
                                          STYP_DATA_ROM, STYP_ACTREC, STYP_BSS};
    uint32_t flags = kind >= 1 && kind <= 6 ? kind_flag[kind] : 0;
    if (absolute)
        flags |= STYP_ABS;
    if (shared)
        flags |= STYP_SHARED;
    if (overlay)
        flags |= STYP_OVERLAY;
    if (access)
        flags |= STYP_ACCESS;
    return flags;
}


// Finds or creates the section and makes it current for its kind. For a name already known, the
// attributes and address passed are ignored; those of the first call stand.
obj_section_t *s_section(emit_state_t &st, const char *name, int kind, int share, int overlay,
                         int access, int absolute, uint32_t address)
{
    KV_ASSERT(name != nullptr && kind >= 1 && kind <= 6);
    obj_section_t *s = s_get_section(st, name);
    if (s == nullptr)
        s = s_add_section(st, name, kind, share, overlay, access, absolute, address);
    st.cCurrent[kind] = s;
    return s;
}

int s_section_number(emit_state_t &st, const obj_section_t *section)
{
    // The number is the position in the list plus one. New sections are appended, so a number
    // already stored in a symbol entry stays right.
    const std::vector<obj_section_t *> &list = st.cSectionList;
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == section)
            return static_cast<int>(i) + 1;
    KV_ASSERT(!"section not in the list");
    return 0;
}

// ------------------------------------------------------------ code

void s_generate_relocation(emit_state_t &st, obj_section_t *section, int type, int32_t offset,
                           const symbol_t *sym)
{
    if (sym == nullptr)
        post_error(st.u.diag, 100, "attempting relocation on NULL symbol");
    // The record's offset is a signed 16-bit field; without this check 40000 would be stored as
    // -25536.
    if (offset < INT16_MIN || offset > INT16_MAX) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "offset %ld from symbol '%s' does not fit in a relocation entry",
                      static_cast<long>(offset), sym->name != nullptr ? sym->name : "");
        post_error(st.u.diag, 1000, text);
    }
    reloc r{};
    // The position counts from the section's start, not from its absolute address, and is the
    // length of the contents so far. The call must therefore precede the append of the word or
    // byte it applies to: after five words it gives 10.
    r.r_vaddr = is_code(section) ? static_cast<uint32_t>(2 * section->words.size())
                                 : static_cast<uint32_t>(section->bytes.size());
    r.r_offset = static_cast<int16_t>(offset);
    r.r_type = static_cast<uint16_t>(type);
    uint32_t index;
    if (s_lookup_var_func_label(st, sym, &index)) {
        r.r_symndx = index;
    } else {
        // The symbol has no entry yet, so the relocation is noted by section number and by the
        // index it gets from the push_back below; its symbol index stays 0 until then.
        // cReferenceList takes each symbol at its first reference, which keeps an order that does
        // not depend on the hash.
        auto &pending = st.cReferenceHash[sym];
        if (pending.empty())
            st.cReferenceList.push_back(sym);
        pending.emplace_back(s_section_number(st, section), section->relocs.size());
    }
    section->relocs.push_back(r);
}

void s_instruction(emit_state_t &st, const inst_t *ins, long line, const char *file,
                   int64_t function_index)
{
    obj_section_t *code = st.cCurrent[SCN_CODE];
    KV_ASSERT(code != nullptr && ins != nullptr);
    if (line != 0) {
        coff_lineno l{};
        l.l_srcndx = s_file_index(st, file);
        l.l_lnno = static_cast<uint16_t>(line);
        l.l_paddr = code->loc;
        l.l_flags = 0;
        l.l_fcnndx = function_index >= 0 ? static_cast<uint32_t>(function_index) : 0;
        code->lines.push_back(l);
    }
    KV_ASSERT(ins->opcode != INST_BANKSEL);
    uint16_t word = 0;
    // The opcode is set first and the operands are merged into that word one after another, each
    // step starting from the result of the last.
    setInstType(&word, static_cast<InstType>(ins->opcode), st.cInstSet);
    for (int k = 0; k < 3; k++) {
        const operand_t &op = ins->operand[k];
        if (op.type == SYMBOL_OP) {
            // A symbol operand puts nothing into the word, since its address is the linker's to
            // fill in. A reloc of -1 means the operand needs no relocation either.
            if (op.reloc != -1)
                s_generate_relocation(st, code, op.reloc, op.data.symbol.offset, op.data.symbol.sym);
        } else if (op.type == LITERAL_OP) {
            word = st.operand_memo.set(word, k, static_cast<uint16_t>(op.data.literal));
        }
    }
    // The two advance together, so loc equals the section's address plus twice the number of
    // words.
    code->words.push_back(word);
    code->loc += 2;
}

void s_add_label_to_symbol_table(emit_state_t &st, const symbol_t *label)
{
    obj_section_t *code = st.cCurrent[SCN_CODE];
    KV_ASSERT(code != nullptr && label != nullptr);
    // The index is taken before the entry is appended, and waiting relocations are patched with
    // it. Nothing may add an entry in between, or they would name the wrong symbol.
    uint32_t index = static_cast<uint32_t>(st.cCoffSymbolList.size());
    syment e;
    s_set_coff_symbol_name(st, e, label->name != nullptr ? label->name : "");
    e.n_value = code->loc;
    e.n_scnum = static_cast<int16_t>(s_section_number(st, code));
    e.n_sclass = static_cast<int8_t>(s_convert_storage_class(label));
    s_patch_references(st, label, index);
    s_append_entry(st, e);
}

uint16_t emit_operand_memo_t::set(uint16_t word, int index, uint16_t value)
{
    // A cache in front of the operand encoders, whose result depends on the word, the operand's
    // place, its value and the fixed family. The first three are packed into the key: place 1,
    // word 0x6E00 and value 5 give 0x56E000005.
    KV_ASSERT(index >= 0 && index <= 2);
    // Bit 34 keeps every key apart from an empty slot.
    const uint64_t key = uint64_t{1} << 34 | static_cast<uint64_t>(index) << 32 | uint64_t{word} << 16 | value;
    // The multiplication spreads the key into the high bits, and the top kBits of the product
    // choose the slot. Two keys may share a slot; the later one replaces the earlier, which costs
    // only a new encoding.
    uint64_t &slot = m_slots[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (slot >> 16 == key)
        return static_cast<uint16_t>(slot);
    uint16_t answer = word;
    if (index == 0)
        setOperandOne(&answer, value, m_family);
    else if (index == 1)
        setOperandTwo(&answer, value, m_family);
    else
        setOperandThree(&answer, value, m_family);
    // The key needs 35 bits, so shifted by 16 it still fits beside the 16-bit answer, and one
    // comparison of the upper part proves a hit.
    slot = key << 16 | answer;
    return answer;
}

// ------------------------------------------------------------ entry point

emit_state_t::~emit_state_t()
{
    for (obj_section_t *s : cSectionList)
        delete s;
}

// Runs the two walks and writes the object only if the whole compilation is free of errors,
// including those the walks themselves reported. ok starts at 1 so that a skipped write does not
// add a second message about the file.
void emit_write_object_file(unit_t &u)
{
    const std::string &path = u.names.object;
    int ok = 1;
    {
        emit_state_t st(u, KD_FAMILY_RUSK);
        s_init(st, path, u.opt.processor, u.opt.generic_processor_flag);
        s_first_walk(st);
        s_second_walk(st);
        if (get_error_count(u.diag) == 0)
            ok = s_write(st);
    }
    if (!ok) {
        std::string text = "could not write object file '" + path + "'";
        post_error(u.diag, 100, text.c_str());
    }
}
