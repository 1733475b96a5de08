// Blocks of temporaries: per translation unit (default), per interrupt
// function and per function under a tmpdata pragma. Offsets are handed out
// per statement and restart at 0 with every statement; a block's size is
// the largest extent any statement reached. Calls in the default block are
// bracketed by push and pop markers, which tmp_save_and_restore replaces by
// the code that saves and restores the temporary bytes live across them.
#ifndef COMPILER_TMP_H
#define COMPILER_TMP_H

#include <cstdint>
#include <vector>

struct ocode_t;
struct symbol_t;
struct unit_t;

// Highest offset + 1 that the save-and-restore pass can track.
constexpr int32_t TMP_MAX_OFFSETS = 129 * 32;

// A block of temporaries: its symbol (null while closed), the next offset
// of the statement under way and the largest extent a statement reached.
struct tmp_block_t {
    symbol_t *sym = nullptr;
    int32_t next_off = 0;
    int32_t scn_sz = 0;
};

// One piece of work of the save-and-restore pass (tmp.cpp).
struct tmp_pair_work_t;

// The temporaries of one compilation, in the unit's select record: the
// default block, the interrupt function's and the pragma's, which of them
// is in use, and the stack the save-and-restore pass works from (kept from
// statement to statement for its room, let go after generation).
struct tmp_state_t {
    tmp_block_t main;
    tmp_block_t irq;
    tmp_block_t pragma;
    bool in_int = false;
    bool in_pragmatmp = false;
    std::vector<tmp_pair_work_t> pair_work;

    tmp_state_t();
    ~tmp_state_t();
    tmp_state_t(const tmp_state_t &) = delete;
    tmp_state_t &operator=(const tmp_state_t &) = delete;
};

void tmp_enter_main(unit_t &u);
void tmp_exit_main(unit_t &u);
void tmp_enter_int(unit_t &u);
void tmp_exit_int(unit_t &u, const char *section_name);
void tmp_enter_pragmatmp(unit_t &u);
void tmp_exit_pragmatmp(unit_t &u, const char *section_name);

// The symbol of the block in use.
symbol_t *tmp_get_sym(unit_t &u);
// The next offset of the block in use; advances it by size bytes.
int32_t tmp_alloc(unit_t &u, int32_t size);
// Ends a statement: records the extent, restarts at 0; returns the size.
int32_t tmp_clear(unit_t &u);
// True while the interrupt or the pragma block is in use.
int tmp_non_default(unit_t &u);

// Replaces every push/pop marker pair of one statement's code by the save
// and restore code of the live temporary bytes; returns the new head.
ocode_t *tmp_save_and_restore(unit_t &u, ocode_t *list);
// Frees the stack that pass works from (it is allocated again when needed).
void tmp_free_work(unit_t &u);

// The location an instruction node writes and its byte offset (through
// `offset`): the destination of MOVFF (its second record) and of CLRF,
// MOVWF and SETF (the extended build: also MOVSF); null with offset 0 for
// other instructions and literal destinations.
symbol_t *s_get_inst_dst(const ocode_t *node, int32_t *offset);

#endif
