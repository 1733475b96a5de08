// Link phases that are not built yet: each one is an empty step that
// succeeds, so the phase driver runs through in its fixed order. A phase's
// real implementation replaces its entry here.
#include "Linker.h"
#include "MapFile.h"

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
bool Linker::buildOutputScnNum(std::string &) { return true; }
bool Linker::buildOutputSymbolTbl(std::string &) { return true; }
bool Linker::buildOutputRawData(std::string &) { return true; }
bool Linker::buildOutputLineInfo(std::string &) { return true; }
bool Linker::addInitScnNames(std::string &) { return true; }
bool Linker::buildOutputScnHdrs(std::string &) { return true; }
bool Linker::buildOutputHdrs(std::string &) { return true; }
void Linker::buildOutputHoles() {}
void Linker::buildOutputHole(void *, const std::string &, uint32_t, uint32_t, const std::string &) {}
uint32_t Linker::calcProgMemSize() { return 0; }

bool MapFile::write(const std::string &, Coff &, uint32_t) { return true; }
