// Blocks of temporaries: per translation unit (default), per interrupt
// function and per function under a tmpdata pragma. Offsets are handed out
// per statement and restart at 0 with every statement; a block's size is
// the largest extent any statement reached. Calls in the default block are
// bracketed by push and pop markers, which tmp_save_and_restore replaces by
// the code that saves and restores the temporary bytes live across them.
#ifndef COMPILER_TMP_H
#define COMPILER_TMP_H

#include <cstdint>

struct ocode_t;
struct symbol_t;

// Highest offset + 1 that the save-and-restore pass can track.
constexpr int32_t TMP_MAX_OFFSETS = 129 * 32;

void tmp_enter_main();
void tmp_exit_main();
void tmp_enter_int();
void tmp_exit_int(const char *section_name);
void tmp_enter_pragmatmp();
void tmp_exit_pragmatmp(const char *section_name);

// The symbol of the block in use.
symbol_t *tmp_get_sym();
// The next offset of the block in use; advances it by size bytes.
int32_t tmp_alloc(int32_t size);
// Ends a statement: records the extent, restarts at 0; returns the size.
int32_t tmp_clear();
// True while the interrupt or the pragma block is in use.
int tmp_non_default();

// Replaces every push/pop marker pair of one statement's code by the save
// and restore code of the live temporary bytes; returns the new head.
ocode_t *tmp_save_and_restore(ocode_t *list);
// Frees the stack that pass works from (it is allocated again when needed).
void tmp_free_work();

// The location an instruction node writes and its byte offset (through
// `offset`): the destination of MOVFF (its second record) and of CLRF,
// MOVWF and SETF (the extended build: also MOVSF); null with offset 0 for
// other instructions and literal destinations.
symbol_t *s_get_inst_dst(const ocode_t *node, int32_t *offset);

// The last save set computed: bit (offset % 32) of word (offset / 32).
extern uint32_t tmp_live_set[129];

#endif
