// Line markers and "#pragma" lines, read token by token through the scanner
// in its directive state. Every directive ends at the end of its line: what
// is left of a line after a diagnostic is dropped, never scanned as C.
#include "pragma.h"
#include "unit.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <functional>
#include <string>

#include "build_facts.h"
#include "diag.h"
#include "options.h"
#include "platform.h"
#include "position.h"
#include "pragma_config.h"
#include "scan.h"
#include "util.h"

// ------------------------------------------------------------ look-ahead

// Tokens whose value owns heap copies the directive handling does not keep.
static void s_release_value(hl_value_t &value, int token)
{
    // The tests are on ranges of token numbers, so a token added inside one of them is taken to
    // own a string. ELLIPSIS lies within the keyword range without owning one and is excluded by
    // name.
    bool owns_name = token == IDENTIFIER || token == STRING_LITERAL || token == SIZEOF ||
                     (token >= KW_TYPEDEF && token <= KW_OVERLAY && token != ELLIPSIS) ||
                     token == TYPEDEF_NAME || (token >= NEAR && token <= ROM) ||
                     token == ASM_MNEMONIC || token == ASM_LABEL ||
                     (token >= 2000 && token < 3000);
    if (owns_name) {
        std::free(value.w[0].s);
        value.w[0].s = nullptr;
    }
    // A mnemonic owns a second string besides its name.
    if (token == ASM_MNEMONIC) {
        std::free(value.w[2].s);
        value.w[2].s = nullptr;
    }
}

// Frees what the current token owns and marks the look-ahead as empty with -1. Calling it again
// does nothing, so advance and resetlookahead can both rely on it.
void pragma_release(pragma_state_t &P)
{
    if (P.lookahead != -1)
        s_release_value(P.value, P.lookahead);
    P.lookahead = -1;
}

// Reads the next token into the unit's look-ahead and returns it. The previous token's value is
// freed first, so a caller that still needs its text or number must copy it before calling.
int advance(unit_t &u)
{
    // No look-ahead while the scanner runs: a scan that ends the unit
    // leaves nothing for the next unit to release.
    pragma_state_t &P = u.front->pragmas;
    pragma_release(P);
    int token = yylex(&P.value, u);
    P.lookahead = token;
    return token;
}

void resetlookahead(unit_t &u)
{
    pragma_release(u.front->pragmas);
}

// Reads a token just when none is held, so tests such as match may be repeated without moving
// along the line. The first test in a directive is what starts the scan.
static int s_current(unit_t &u)
{
    if (u.front->pragmas.lookahead == -1)
        advance(u);
    return u.front->pragmas.lookahead;
}

// Compares without consuming; the caller advances when it accepts the token.
bool match(unit_t &u, int token)
{
    return s_current(u) == token;
}

// The end of a directive line: its line end, or the end of the input.
static bool s_at_end(unit_t &u)
{
    int t = s_current(u);
    return t == TOK_NEWLINE || t == TOK_EOF;
}

static void s_skip_line(unit_t &u)
{
    // The end of the input stops this loop as well, so a last line without a line end does not
    // keep it running.
    while (!s_at_end(u))
        advance(u);
}

static bool s_is_word(unit_t &u, const char *word)
{
    // The order matters: s_current may first have to read a token, and scan_text then gives the
    // text of that one. Words of the directives are plain identifiers to the scanner and are told
    // apart here.
    return s_current(u) == IDENTIFIER && std::strcmp(scan_text(u), word) == 0;
}

// A pragma record's texts are read by the passes after the syntax tree and
// stay until the compiler exits.
static char *s_dup(const char *text)
{
    char *copy = strdup(text != nullptr ? text : "");
    KV_ASSERT(copy != nullptr);
    return static_cast<char *>(util_kept(copy));
}

// Meaningful just while the current token is an INTEGER_CONSTANT; the value is cut to 32 bits.
static uint32_t s_constant_value(unit_t &u)
{
    return static_cast<uint32_t>(u.front->pragmas.value.w[1].i);
}

// ------------------------------------------------------------ line markers

// The file name of a marker. The preprocessor writes a backslash or a double
// quote of a name as a backslash pair; every other character, a lone
// backslash included, stands for itself.
static std::string s_marker_name(const char *text)
{
    std::string name;
    for (const char *p = text; *p != '\0'; p++) {
        // "a\\b" in the marker gives "a\b", and "C:\x" stays as it is. A backslash at the very end
        // is followed by the terminator, matches neither case and is copied, so the loop does not
        // run past the text.
        if (p[0] == '\\' && (p[1] == '\\' || p[1] == '"'))
            p++;
        name += *p;
    }
    return name;
}

// Handles a marker such as: 10 "x.c". The number is applied before the name is looked at, so a
// marker without a name changes just the line. A marker whose number is missing gives 1016 and
// changes nothing.
void line_directive(unit_t &u)
{
    if (!match(u, INTEGER_CONSTANT)) {
        post_error(u.diag, 1016);
    } else {
        // Stored one lower, here 9 for 10, while the end of the marker's own line is still to be
        // read. The value has to be taken before advance releases the token.
        diag_set_position(u.diag, static_cast<long>(s_constant_value(u)) - 1, nullptr);
        advance(u);
        if (match(u, STRING_LITERAL)) {
            // Passes the line set just above back in, so that this call changes the file name
            // alone.
            diag_set_position(u.diag, diag_line(u.diag),
                              s_marker_name(u.front->pragmas.value.w[0].s).c_str());
            advance(u);
        }
        // The file counts as a dependency just when nothing follows the marker; trailing text
        // gives 1020 instead. With no name given, the current file is the one added.
        if (!s_at_end(u))
            post_error(u.diag, 1020, "#line");
        else
            scan_add_dependent_file(u, plat_fullpath(diag_file(u.diag)).c_str());
    }
    s_skip_line(u);
    // Drops the line end itself, so that the next directive starts by reading a fresh token.
    resetlookahead(u);
}

// ------------------------------------------------------------ records

void pragma_free(pragma_t *record)
{
    if (record == nullptr)
        return;
    std::free(record->file);
    switch (record->kind) {
    case PRAGMA_SECTION:
        std::free(record->section.name);
        break;
    case PRAGMA_INTERRUPT:
        std::free(record->interrupt.function);
        std::free(record->interrupt.tmpdata);
        // Takes the first entry off the list before freeing it, so that the link is read while the
        // entry still exists.
        while (save_entry_t *e = record->interrupt.save_list) {
            record->interrupt.save_list = e->next;
            std::free(e->name);
            std::free(e);
        }
        break;
    case PRAGMA_CONFIG:
        while (config_choice_t *c = record->config.settings) {
            record->config.settings = c->next;
            std::free(c);
        }
        break;
    case PRAGMA_TMPDATA:
        std::free(record->tmpdata.name);
        break;
    default:
        break;
    }
    // Leaves no pointer to freed memory behind in the caller's record.
    std::memset(record, 0, sizeof *record);
}

// ------------------------------------------------------------ section pragmas

static int s_section_pragma(unit_t &u, pragma_t *record, const std::string &word)
{
    record->kind = PRAGMA_SECTION;
    // The caller passes just code, idata, udata or romdata, which differ in their first letter.
    switch (word[0]) {
    case 'c': record->section.type = SECT_CODE; break;
    case 'i': record->section.type = SECT_IDATA; break;
    case 'u': record->section.type = SECT_UDATA; break;
    default: record->section.type = SECT_ROMDATA; break;
    }
    bool overlay = false, access = false, any_attribute = false;
    for (;;) {
        // "overlay" is a keyword of the scanner while "access" arrives as an identifier, hence the
        // two kinds of test. They may come in either order; a repeated one gives 1014 and the line
        // is still read on.
        if (match(u, KW_OVERLAY)) {
            if (overlay)
                post_error(u.diag, 1014, "overlay");
            overlay = true;
        } else if (s_is_word(u, "access")) {
            if (access)
                post_error(u.diag, 1014, "access");
            access = true;
        } else {
            break;
        }
        any_attribute = true;
        advance(u);
    }
    // Without attributes the name may be missing, which selects the default section and leaves the
    // name null. After an attribute a name is required: "udata overlay" alone fails the next check
    // with 1013.
    if (!any_attribute && s_current(u) != IDENTIFIER) {
        if (s_at_end(u))
            return 1; // the default section of the type
        post_error(u.diag, 1013);
        return 0;
    }
    if (s_current(u) != IDENTIFIER) {
        post_error(u.diag, 1013);
        return 0;
    }
    record->section.name = s_dup(scan_text(u));
    advance(u);
    if (match(u, '=')) {
        advance(u);
        if (!match(u, INTEGER_CONSTANT)) {
            post_error(u.diag, 1013);
            return 0;
        }
        // A flag of its own, since 0 is an address that can be written.
        record->section.has_address = 1;
        record->section.address = static_cast<intptr_t>(s_constant_value(u));
        advance(u);
    }
    if (!s_at_end(u)) {
        post_error(u.diag, 1013);
        return 0;
    }
    record->section.overlay = overlay;
    record->section.access = access;
    return 1;
}

// ------------------------------------------------------------ interrupt pragmas

static void s_clear_save_flags(intptr_t *save)
{
    for (int i = 0; i < SAVE_COUNT; i++)
        save[i] = 0;
}

static void s_clear_nosave_flags(intptr_t *nosave)
{
    for (int i = 0; i < NOSAVE_COUNT; i++)
        nosave[i] = 0;
}

static bool s_in(const char *name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (std::strcmp(name, n) == 0)
            return true;
    }
    return false;
}

// "MATH_DATA", or the math data's register where the build has one.
static bool s_names_math_data(const char *name)
{
    const char *reg = kBuild.interrupt_pragma.math_data_register;
    return s_in(name, {"MATH_DATA"}) || (reg != nullptr && std::strcmp(name, reg) == 0);
}

static void s_set_save_flag(unit_t &u, const char *name, intptr_t *save)
{
    // Saving a location the compiler manages gives 2074, except for these two upper bytes when
    // memory_model is 0. The flag below is set in either case.
    bool quiet = u.opt.memory_model == 0 && s_in(name, {"TBLPTRU", "PCLATU"});
    if (!quiet)
        post_error(u.diag, 2074, name);
    // The parts of a wider register share one flag: "PRODL" marks the whole of PROD. A name that
    // matches no branch leaves the flag at -1 and sets nothing beyond the diagnostic.
    int flag = -1;
    if (s_in(name, {"WREG"}))
        flag = SAVE_WREG;
    else if (s_in(name, {"BSR"}))
        flag = SAVE_BSR;
    else if (kBuild.interrupt_pragma.save_takes_status && s_in(name, {"STATUS"}))
        flag = SAVE_STATUS;
    else if (s_in(name, {"FSR0", "FSR0L", "FSR0H"}))
        flag = SAVE_FSR0;
    else if (s_in(name, {"FSR2", "FSR2L", "FSR2H"}))
        flag = SAVE_FSR2;
    else if (s_in(name, {"PROD", "PRODL", "PRODH"}))
        flag = SAVE_PROD;
    else if (s_in(name, {"TBLPTR", "TBLPTRL", "TBLPTRH"}))
        flag = SAVE_TBLPTR;
    else if (s_in(name, {"TBLPTRU"}))
        flag = SAVE_TBLPTRU;
    else if (s_in(name, {"TABLAT"}))
        flag = SAVE_TABLAT;
    else if (s_in(name, {".tmpdata"}))
        flag = SAVE_TMPDATA;
    else if (s_names_math_data(name))
        flag = SAVE_MATH_DATA;
    else if (s_in(name, {"PCLATH"}))
        flag = SAVE_PCLATH;
    else if (s_in(name, {"PCLATU"}))
        flag = SAVE_PCLATU;
    if (flag >= 0)
        save[flag] = 1;
}

// Marks a location that is not to be saved. Each branch picks the nosave flag and the save flag of
// the same location, and the latter reveals a location named in both clauses. An unknown name
// gives 2077 and changes nothing.
static void s_set_nosave_flag(unit_t &u, const char *name, intptr_t *nosave, const intptr_t *save,
                              int high)
{
    int flag = -1, same = -1;
    bool shadowed = false;
    if (s_in(name, {"WREG"})) {
        flag = NOSAVE_WREG, same = SAVE_WREG, shadowed = true;
    } else if (s_in(name, {"BSR"})) {
        flag = NOSAVE_BSR, same = SAVE_BSR, shadowed = true;
    } else if (s_in(name, {"STATUS"})) {
        flag = NOSAVE_STATUS, same = SAVE_STATUS, shadowed = true;
    } else if (s_in(name, {"PROD", "PRODL", "PRODH"})) {
        flag = NOSAVE_PROD, same = SAVE_PROD;
    } else if (s_in(name, {"TBLPTR", "TBLPTRL", "TBLPTRH"})) {
        flag = NOSAVE_TBLPTR, same = SAVE_TBLPTR;
    } else if (s_in(name, {"TBLPTRU"})) {
        flag = NOSAVE_TBLPTRU, same = SAVE_TBLPTRU;
    } else if (s_in(name, {"TABLAT"})) {
        flag = NOSAVE_TABLAT, same = SAVE_TABLAT;
    } else if (s_in(name, {"FSR0", "FSR0L", "FSR0H"})) {
        flag = NOSAVE_FSR0, same = SAVE_FSR0;
    } else if (s_in(name, {"PCLATH"})) {
        flag = NOSAVE_PCLATH, same = SAVE_PCLATH;
    } else if (s_in(name, {"PCLATU"})) {
        flag = NOSAVE_PCLATU, same = SAVE_PCLATU;
    } else if (s_names_math_data(name)) {
        flag = NOSAVE_MATH_DATA, same = SAVE_MATH_DATA;
    } else if (s_in(name, {".tmpdata"})) {
        flag = NOSAVE_TMPDATA, same = SAVE_TMPDATA;
    } else {
        post_error(u.diag, 2077, name);
        return;
    }
    if (shadowed && high)
        post_error(u.diag, 2076, name); // the hardware's shadow registers keep it
    else
        nosave[flag] = 1;
    // Works because the save clause is read before the nosave clause. With PROD already marked by
    // "save=PROD", "nosave=PRODL" finds SAVE_PROD set and gives 1228.
    if (save[same])
        post_error(u.diag, 1228, name);
}

// Reads `section ( "name" )` after the word "section"; the current token is
// "(". Returns the name (heap) or null after diagnostic 1002, leaving the
// token that did not fit as the current one.
static char *s_section_form(unit_t &u)
{
    advance(u);
    if (!match(u, STRING_LITERAL)) {
        post_error(u.diag, 1002, "string constant");
        return nullptr;
    }
    char *name = s_dup(u.front->pragmas.value.w[0].s);
    advance(u);
    if (!match(u, ')')) {
        post_error(u.diag, 1002, ")");
        std::free(name);
        return nullptr;
    }
    advance(u);
    return name;
}

static void s_add_save_entry(unit_t &u, pragma_t *record, int kind, char *name)
{
    save_entry_t *e = static_cast<save_entry_t *>(util_kept(std::calloc(1, sizeof(save_entry_t))));
    if (e == nullptr) {
        std::free(name);
        post_error(u.diag, 101);
        return;
    }
    e->kind = kind;
    e->name = name;
    e->next = record->interrupt.save_list;
    record->interrupt.save_list = e;
}

static bool s_is_managed(const char *name)
{
    const interrupt_pragma_facts_t &facts = kBuild.interrupt_pragma;
    for (int i = 0; i < facts.compiler_managed_count; i++) {
        if (std::strcmp(facts.compiler_managed_locations[i], name) == 0)
            return true;
    }
    return false;
}

// The comma-separated items of a save or nosave clause. `item` gets each
// name and whether it was written as `section ( "name" )`; the section name
// is handed over as a heap string. A malformed section form ends the clause
// at the token that did not fit; an item that is no name gives 1017 and
// ends the line.
static void s_clause_items(unit_t &u, const std::function<void(char *name, bool section)> &item)
{
    for (;;) {
        if (s_current(u) != IDENTIFIER) {
            post_error(u.diag, 1017);
            // Skipping the line makes the caller find its end, so that no 1020 for leftover text
            // follows the 1017.
            s_skip_line(u);
            return;
        }
        // Copied before advance, because the scanner's text then belongs to the next token. The
        // look at that token is needed to decide whether "section" opens a section form or is
        // itself the name of an item.
        char *name = s_dup(scan_text(u));
        advance(u);
        if (std::strcmp(name, "section") == 0 && match(u, '(')) {
            std::free(name);
            char *sect = s_section_form(u);
            if (sect == nullptr)
                return;
            item(sect, true);
        } else {
            item(name, false);
        }
        // Without a comma the clause is over and the token stays current. In "save=a nosave=b"
        // that token is "nosave", which the caller tests for next.
        if (!match(u, ','))
            return;
        advance(u);
    }
}

// The items after "save =".
static void s_save_items(unit_t &u, pragma_t *record)
{
    // The callback owns the name it gets. A name the compiler manages, or one of its two data
    // sections, becomes a flag and the string is freed; other names are handed to the entry list.
    s_clause_items(u, [&u, record](char *name, bool section) {
        if (section)
            record->interrupt.has_section_save = 1;
        if (section ? s_in(name, {"MATH_DATA", ".tmpdata"}) : s_is_managed(name)) {
            s_set_save_flag(u, name, record->interrupt.save);
            std::free(name);
        } else {
            s_add_save_entry(u, record, section ? 1 : 0, name);
        }
    });
}

// The items after "nosave =".
static void s_nosave_items(unit_t &u, pragma_t *record)
{
    s_clause_items(u, [&u, record](char *name, bool section) {
        intptr_t *nosave = record->interrupt.nosave;
        const intptr_t *save = record->interrupt.save;
        if (!section)
            s_set_nosave_flag(u, name, nosave, save,
                              static_cast<int>(record->interrupt.high));
        else if (s_in(name, {"MATH_DATA", ".tmpdata"}))
            s_set_nosave_flag(u, name, nosave, save, 0); // as for a low-priority interrupt
        else
            post_error(u.diag, 2077, name);
        std::free(name);
    });
}

// Reads a function name, an optional name for the temporary data section, then "save" and "nosave"
// in that fixed order. A nosave clause written first leaves "save" unread, and the line fails with
// 1020. Returns 1 to keep the record and 0 to have it freed.
static int s_interrupt_pragma(unit_t &u, pragma_t *record, const std::string &word)
{
    record->kind = PRAGMA_INTERRUPT;
    record->interrupt.high = word == "interrupt";
    s_clear_save_flags(record->interrupt.save);
    s_clear_nosave_flags(record->interrupt.nosave);
    if (s_current(u) != IDENTIFIER) {
        post_error(u.diag, 1018);
        return 0;
    }
    record->interrupt.function = s_dup(scan_text(u));
    advance(u);
    // A second identifier is the temporary data name unless it is one of the clause words: in "isr
    // mytmp save=x" it is mytmp.
    if (s_current(u) == IDENTIFIER && !s_is_word(u, "save") && !s_is_word(u, "nosave")) {
        record->interrupt.tmpdata = s_dup(scan_text(u));
        advance(u);
    }
    if (s_is_word(u, "save")) {
        advance(u);
        // "save" or "nosave" as the last word of the line is accepted as an empty clause.
        if (!s_at_end(u)) {
            if (!match(u, '=')) {
                post_error(u.diag, 1002, "=");
                s_skip_line(u);
            } else {
                advance(u);
                s_save_items(u, record);
            }
        }
    }
    if (s_is_word(u, "nosave")) {
        advance(u);
        if (!s_at_end(u)) {
            if (!match(u, '=')) {
                post_error(u.diag, 1002, "=");
                return 0;
            }
            advance(u);
            s_nosave_items(u, record);
        }
    }
    if (!s_at_end(u)) {
        post_error(u.diag, 1020, "interrupt");
        return 0;
    }
    return 1;
}

// ------------------------------------------------------------ varlocate

static void s_varlocate_pragma(unit_t &u)
{
    bool by_bank;
    int bank = 0;
    std::string section;
    if (match(u, INTEGER_CONSTANT)) {
        by_bank = true;
        // Reduces the bank to the range 0 to 255, so 257 becomes 1.
        bank = static_cast<int>(s_constant_value(u) % 256);
    } else if (match(u, STRING_LITERAL)) {
        by_bank = false;
        // Copied now, because the names that follow replace the scanner's text.
        section = scan_text(u); // as written, quotes included
    } else {
        post_error(u.diag, 1013);
        return;
    }
    advance(u);
    if (s_current(u) == IDENTIFIER) {
        // Each name is handed to the options as soon as it is read. An error further along the
        // line does not take back the names before it.
        for (;;) {
            if (by_bank)
                opt_varlocate_bank(u, scan_text(u), bank);
            else
                opt_varlocate_section(u, scan_text(u), section.c_str());
            advance(u);
            if (!match(u, ','))
                break;
            advance(u);
            if (s_current(u) != IDENTIFIER) {
                post_error(u.diag, 1013); // a comma must be followed by a name
                return;
            }
        }
    }
    if (!s_at_end(u))
        post_error(u.diag, 1013);
}

// ------------------------------------------------------------ config

static config_choice_t *s_locate_setting(unit_t &u, const char *name)
{
    // Taken by reference so that the node points at the table's element and not at a loop copy
    // that is gone after the search.
    for (config_byte_t &table_byte : pragma_config_bytes(u)) {
        config_byte_t *byte = &table_byte;
        for (const config_setting_t *s = byte->settings; s != nullptr && s->name != nullptr; s++) {
            if (std::strcmp(s->name, name) == 0) {
                config_choice_t *node =
                    static_cast<config_choice_t *>(util_kept(std::calloc(1, sizeof(config_choice_t))));
                if (node == nullptr)
                    post_error(u.diag, 101);
                node->byte = byte;
                node->setting = s;
                return node;
            }
        }
    }
    return nullptr;
}

// Fills in the node's value if the setting allows one of that name; otherwise the node stays as it
// was. The table of values ends at an entry with a null name.
static bool s_locate_value(config_choice_t *node, const char *name)
{
    for (const config_value_t *v = node->setting->values; v != nullptr && v->name != nullptr; v++) {
        if (std::strcmp(v->name, name) == 0) {
            node->value = v;
            return true;
        }
    }
    return false;
}

// The text of the current token as a setting or value name; a line end
// has none.
static std::string s_token_name(unit_t &u)
{
    return s_at_end(u) ? std::string() : std::string(scan_text(u));
}

static int s_parse_pragma_config(unit_t &u, pragma_t *record)
{
    for (;;) {
        std::string setting = s_token_name(u);
        config_choice_t *node = s_locate_setting(u, setting.c_str());
        if (node == nullptr) {
            post_error(u.diag, 1224, setting.c_str());
            return 0;
        }
        advance(u);
        if (!match(u, '=')) {
            post_error(u.diag, 1002, "=");
            std::free(node);
            return 0;
        }
        advance(u);
        std::string value = s_token_name(u);
        if (!s_locate_value(node, value.c_str())) {
            post_error(u.diag, 1225, value.c_str(), setting.c_str());
            std::free(node);
            return 0;
        }
        advance(u);
        bool more = match(u, ',');
        // Checked before linking, so a pair followed by stray text is rejected along with the
        // line.
        if (!more && !s_at_end(u)) {
            post_error(u.diag, 1002, ",");
            std::free(node);
            return 0;
        }
        // Linked at the front: "A=x, B=y" leaves B first and A second. A setting named twice gets
        // two nodes, the later one in front.
        node->next = record->config.settings;
        record->config.settings = node;
        if (!more)
            return 1;
        advance(u);
    }
}

// ------------------------------------------------------------ pragma lines

int pragma_directive(unit_t &u, pragma_t *record)
{
    std::memset(record, 0, sizeof *record);
    record->line = diag_line(u.diag);
    record->file = s_dup(diag_file(u.diag));

    int result = 0;
    if (match(u, IDENTIFIER)) {
        std::string word = scan_text(u);
        advance(u);
        // Accepted without effect; what follows the word is dropped.
        if (word == "list" || word == "nolist") {
            result = 0;
        } else if (word == "code" || word == "idata" || word == "udata" || word == "romdata") {
            result = s_section_pragma(u, record, word);
        } else if (word == "tmpdata") {
            record->kind = PRAGMA_TMPDATA;
            // The name is optional and stays null when missing. Text after it is dropped without a
            // diagnostic.
            if (s_current(u) == IDENTIFIER) {
                record->tmpdata.name = s_dup(scan_text(u));
                advance(u);
            }
            result = 1;
        } else if (word == "interrupt" || word == "interruptlow") {
            result = s_interrupt_pragma(u, record, word);
        } else if (word == "varlocate") {
            s_varlocate_pragma(u);
            result = 0;
        } else if (word == "config") {
            if (u.opt.generic_processor_flag) {
                post_error(u.diag, 1227);
                result = 0;
            } else {
                record->kind = PRAGMA_CONFIG;
                result = s_parse_pragma_config(u, record);
            }
        } else {
            post_error(u.diag, 2002, word.c_str());
            result = 0;
        }
    }
    s_skip_line(u);
    resetlookahead(u);
    if (result == 0)
        pragma_free(record);
    return result;
}
