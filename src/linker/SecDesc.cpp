#include "SecDesc.h"

SectionDesc::SectionDesc(const std::string &name, const std::string &loadMemory,
                         const std::string &runMemory)
    : cName(name), cLoadMemory(loadMemory), cRunMemory(runMemory)
{
}
