// The extended build's storage-class and access-memory options: locals are
// on the stack and data is reached through full addresses, so each option
// is a warning that it is ignored.
#include "cmd_storage.h"

#include <cstdio>

#include "diag.h"

void cmd_storage_option(options_t &, int handler)
{
    switch (handler) {
    case CMD_OVERLAY_LOCALS:
        std::printf("Warning [2025] default overlay locals is unsupported in extended mode, -sco ignored\n");
        break;
    case CMD_STATIC_LOCALS:
        std::printf("Warning [2026] default static locals is unsupported in extended mode, -scs ignored\n");
        break;
    case CMD_AUTO_LOCALS:
        std::printf("Warning [2027] default auto locals is redundant in extended mode, -sca ignored\n");
        break;
    case CMD_OL_ON:
    case CMD_OL_OFF:
        std::printf("Warning [2028] default static locals is unsupported in extended mode, -Ol ignored\n");
        break;
    case CMD_ACCESS:
    case CMD_NO_ACCESS:
        std::printf("Warning [2029] default access RAM is unsupported in extended mode, -Oa ignored\n");
        break;
    default:
        KV_ASSERT(!"storage option without handler");
    }
}
