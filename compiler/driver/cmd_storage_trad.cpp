// The non-extended build's storage-class and access-memory options: overlay
// wins over static and static over auto, whatever their order, a conflict
// being one unnumbered warning line; -Ol and -Ol+ are -scs, -Ol- asks for
// auto locals unless overlay was asked for; -Oa+ makes data near, -Oa- far.
#include "cmd_storage.h"

#include <cstdio>

#include "diag.h"

void cmd_storage_option(options_t &opt, int handler)
{
    switch (handler) {
    case CMD_ACCESS:
        opt.default_ram_range = 101; // data memory, near
        return;
    case CMD_NO_ACCESS:
        opt.default_ram_range = 100; // data memory, far
        return;
    default:
        break;
    }
    enum { STATIC_LOCALS = 101, OVERLAY_LOCALS = 102, AUTO_LOCALS = 103 };
    static const char *const static_overlay =
        "Warning: conflicting local storage classes of 'static' and 'overlay' specified; will use 'overlay'\n";
    static const char *const overlay_auto =
        "Warning: conflicting local storage classes of 'overlay' and 'auto' specified; will use 'overlay'\n";
    static const char *const static_auto =
        "Warning: conflicting local storage classes of 'static' and 'auto' specified; will use 'static'\n";
    int &current = opt.default_local_storage_class;
    KV_ASSERT(current == STATIC_LOCALS || current == OVERLAY_LOCALS || current == AUTO_LOCALS);
    switch (handler) {
    case CMD_OVERLAY_LOCALS:
        if (current == STATIC_LOCALS)
            std::printf("%s", static_overlay);
        current = OVERLAY_LOCALS;
        break;
    case CMD_STATIC_LOCALS:
    case CMD_OL_ON:
        if (current == OVERLAY_LOCALS)
            std::printf("%s", static_overlay);
        else
            current = STATIC_LOCALS;
        break;
    case CMD_OL_OFF:
        if (current != OVERLAY_LOCALS)
            current = AUTO_LOCALS;
        break;
    case CMD_AUTO_LOCALS:
        if (current == STATIC_LOCALS)
            std::printf("%s", static_auto);
        else if (current == OVERLAY_LOCALS)
            std::printf("%s", overlay_auto);
        break;
    default:
        KV_ASSERT(!"storage option without handler");
    }
}
