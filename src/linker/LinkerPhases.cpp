// Link phases that are not built yet: each one is an empty step that
// succeeds, so the phase driver runs through in its fixed order. A phase's
// real implementation replaces its entry here.
#include "Linker.h"

void Linker::buildCallGraph() {}
void Linker::buildInterferenceGraph() {}
void Linker::buildScnActivationRecordMap() {}
bool Linker::allocateActUnassigned(ActRecSet &, std::list<Memory> &, std::string &) { return true; }

bool Linker::actRecScnExists() { return false; }
bool Linker::relocateSymbols(std::string &) { return true; }
bool Linker::relocateLineInfo(std::string &) { return true; }
bool Linker::resolveExternals(std::string &) { return true; }
bool Linker::verifyRelocations(std::string &) { return true; }
bool Linker::patchSections(std::string &) { return true; }
