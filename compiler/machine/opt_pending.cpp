// Passes of the per-function loop that are not built yet: peephole, banking
// and WREG tracking, straightening, tail merging, unreachable code, copy
// propagation, data flow with dead code, and procedural
// abstraction. Each leaves the code as it is and reports no change, so the
// loop already runs them in their final order.
#include "opt.h"

void s_peephole_optimizations(basic_block_t *) {}

void s_optimize_banking(basic_block_t *) {}

int s_straighten(basic_block_t *) { return 0; }

int s_tail_merging(basic_block_t *) { return 0; }

int s_unreachable_code_removal(basic_block_t *) { return 0; }

int opt_copy_propagation(basic_block_t *) { return 0; }


int opt_data_flow_and_dead_code(symbol_t *, basic_block_t *) { return 0; }

int perform_procedural_abstraction(symbol_t *, ocode_t *) { return 0; }
