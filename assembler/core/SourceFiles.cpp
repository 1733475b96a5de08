// The register of source files.
#include "SourceFiles.h"

#include "AsmUi.h"
#include "NewTypes.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

std::vector<std::unique_ptr<SourceFileRecord>> s_sources;

}  // namespace

SourceFileRecord *AddSourceFile(uint16_t number, const std::string &name)
{
    auto rec = std::make_unique<SourceFileRecord>();
    rec->number = number;
    rec->name = UpperCase(name);
    rec->path = name;
    s_sources.push_back(std::move(rec));
    return s_sources.back().get();
}

std::string SourceFileName(uint16_t number)
{
    for (const auto &r : s_sources)
        if (r->number == number)
            return r->name;
    return "";
}

SourceFileRecord *FindSourceFile(const std::string &name)
{
    std::string u = UpperCase(name);
    for (const auto &r : s_sources)
        if (r->name == u)
            return r.get();
    return nullptr;
}

const std::vector<std::unique_ptr<SourceFileRecord>> &SourceFileRegister() { return s_sources; }

void ClearLineNumbers()
{
    for (const auto &r : s_sources)
        r->lineNumber = 0;
}

uint16_t TotalSourceLines()
{
    uint32_t sum = 0;
    for (const auto &r : s_sources)
        sum += r->lineCount;
    return static_cast<uint16_t>(sum);
}

void FreeSourceFiles()
{
    for (const auto &r : s_sources)
        if (r->file)
            std::fclose(r->file);
    s_sources.clear();
}

void ShowProgressFile()
{
    const SourceFileRecord *rec = nullptr;
    for (const auto &r : s_sources)
        if (r->number == g.LineFile)
            rec = r.get();
    if (!rec)
        return;
    int32_t percent = rec->lineCount ? rec->lineNumber * 100 / rec->lineCount : rec->lineNumber;
    Ui().showProgressFile(FileNamePart(rec->path), percent);
}

}  // namespace kvasm
