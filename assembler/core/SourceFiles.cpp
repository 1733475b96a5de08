// The register of source files.
#include "SourceFiles.h"

#include "AsmUi.h"
#include "ToolBox.h"

namespace kvasm {

// Keeps one separately allocated record per source file added, found again by its number or its
// upper-cased name. Pointers handed out stay valid while more files are added, until
// FreeSourceFiles closes the open handles and drops the records. The line total and the progress
// display are computed from the line fields of these records.
SourceFileRecord *SourceFiles::AddSourceFile(uint16_t number, const std::string &name)
{
    auto rec = std::make_unique<SourceFileRecord>();
    rec->number = number;
    rec->name = UpperCase(name);
    rec->path = name;
    files_.push_back(std::move(rec));
    return files_.back().get();
}

std::string SourceFiles::SourceFileName(uint16_t number) const
{
    for (const auto &r : files_)
        if (r->number == number)
            return r->name;
    return "";
}

SourceFileRecord *SourceFiles::FindSourceFile(const std::string &name) const
{
    std::string u = UpperCase(name);
    for (const auto &r : files_)
        if (r->name == u)
            return r.get();
    return nullptr;
}

const std::vector<std::unique_ptr<SourceFileRecord>> &SourceFiles::SourceFileRegister() const { return files_; }

void SourceFiles::ClearLineNumbers()
{
    for (const auto &r : files_)
        r->lineNumber = 0;
}

uint16_t SourceFiles::TotalSourceLines() const
{
    uint32_t sum = 0;
    for (const auto &r : files_)
        sum += r->lineCount;
    return static_cast<uint16_t>(sum);
}

void SourceFiles::FreeSourceFiles()
{
    // A null handle is skipped, since fclose needs an open file. Code that closes a file earlier
    // must null this field, or it is closed twice.
    for (const auto &r : files_)
        if (r->file)
            std::fclose(r->file);
    files_.clear();
}

void SourceFiles::ShowProgressFile(AsmUi &ui, uint8_t file) const
{
    const SourceFileRecord *rec = nullptr;
    for (const auto &r : files_)
        if (r->number == file)
            rec = r.get();
    if (!rec)
        return;
    int32_t percent = rec->lineCount ? rec->lineNumber * 100 / rec->lineCount : rec->lineNumber;
    ui.showProgressFile(FileNamePart(rec->path), percent);
}

}  // namespace kvasm
