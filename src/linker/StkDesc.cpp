/*
 * Stores stack size and run region as given, without checks.
 */
#include "StkDesc.h"

StackDesc::StackDesc(uint32_t size, const std::string &runMemory)
    : cSize(size), cRunMemory(runMemory)
{
}
