// The partial map written when a link stops after its definitions were
// collected: every memory region with the sections placed in it so far.
#include "Linker.h"

#include <cstdio>
#include <ctime>
#include <sstream>

#include "UtError.h"
#include "UtMisc.h"
#include "Version.h"

void Linker::writeErrorMapFile()
{
    if (cMapFile.empty())
        return;

    std::ostringstream map;
    std::time_t now = std::time(nullptr);
    const char *stamp = std::ctime(&now);
    map << Version::linker() << "\nLinker Error Map File - Created " << (stamp ? stamp : "\n")
        << "\n*Warning* - This is only a partial map file due to a link time error.\n"
        << "   Only sections which were allocated prior to the error are shown below.\n\n";
    const std::pair<const char *, const std::list<Memory> *> lists[] = {
        {"CODEPAGES:", &cCodePage},
        {"SHAREBANKS:", &cShareBanks},
        {"DATABANKS:", &cDataBanks},
        {"ACCESSBANKS:", &cAccessBanks}};
    for (const auto &list : lists) {
        map << list.first << "\n";
        bool first = true;
        for (const Memory &m : *list.second) {
            m.display(map, first);
            first = false;
        }
        map << "\n";
    }

    // Written completely or not at all.
    const std::string text = map.str();
    OutputFile out;
    FILE *fp = out.open(cMapFile);
    if (fp && std::fwrite(text.data(), 1, text.size(), fp) == text.size() && out.commit()) {
        cErrorMapWritten = true;
        return;
    }
    Error::report(Error::error, "Linker::writeErrorMapFile()", cannotWrite("map", cMapFile),
                  false);
}
