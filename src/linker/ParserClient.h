// Interface through which the command-line and command-file parser hands
// every setting to the linker. An operation that returns false has put the
// whole message into `error` and changed nothing.
#ifndef LINKER_PARSERCLIENT_H
#define LINKER_PARSERCLIENT_H

#include <cstdint>
#include <string>

#include "MemTarg.h"
#include "SecDesc.h"
#include "StkDesc.h"

class ParserClient {
public:
    virtual bool AddMinHeapSize(uint32_t size, std::string &error) = 0;
    virtual bool AddMapFile(const std::string &name, std::string &error) = 0;
    virtual bool AddOutputFile(const std::string &name, std::string &error) = 0;
    virtual bool AddObjectFile(const std::string &name, std::string &error) = 0;
    virtual bool AddLibraryFile(const std::string &name, std::string &error) = 0;
    virtual bool AddCodePage(const Memory &region, std::string &error) = 0;
    virtual bool AddDataBank(const Memory &region, std::string &error) = 0;
    virtual bool AddShareBank(const Memory &region, std::string &error) = 0;
    virtual bool AddAccessBank(const Memory &region, std::string &error) = 0;
    virtual bool AddSectionDesc(const SectionDesc &desc, std::string &error) = 0;
    virtual bool AddStackDesc(const StackDesc &desc, std::string &error) = 0;
    virtual bool AddLibPath(const std::string &dir, std::string &error) = 0;
    virtual bool AddStrip(bool strip, std::string &error) = 0;
    virtual void SymbolToBeAddedToSymbolTable(std::string name, int32_t value) = 0;
    virtual void AddStripSection(std::string name) = 0;

protected:
    // Clients are never destroyed through this interface.
    ~ParserClient() = default;
};

#endif
