// Linked into every program of the sanitized test build only.
//
// At exit the leak checker reads every writable segment of every loaded
// module, most of which (the sanitizer runtime's own tables, some 6 MB) no
// code ever touched. Each page read that way is one page fault, and on a
// virtual machine a page fault costs tens of microseconds: the scan took
// two thirds of a small program's time and most of the test suite's system
// time. Mapping those segments in at start-up, one call per segment,
// costs a few milliseconds in the kernel and takes every one of those
// faults away; what the leak checker reads and reports is unchanged.
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstdint>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace {

int mapWritableSegments(struct dl_phdr_info *info, size_t, void *)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) == 0 || ph.p_memsz == 0)
            continue;
        const uintptr_t begin = (info->dlpi_addr + ph.p_vaddr) & ~(page - 1);
        const uintptr_t end = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + page - 1) & ~(page - 1);
        // A kernel without MADV_POPULATE_READ refuses it; the pages are
        // then faulted in one by one, as without this file.
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_READ);
    }
    return 0;
}

__attribute__((constructor)) void mapWritableSegmentsAtStart()
{
    dl_iterate_phdr(mapWritableSegments, nullptr);
}

} // namespace
