// COD file of the assembler: the header fields, the code bytes into the
// store with its diagnostics, and the tables gathered until the end.
#include "CodFile.h"

#include <cstdio>

#include "CodBuilder.h"
#include "Device.h"
#include "Diagnostics.h"
#include "RunState.h"
#include "SourceFiles.h"
#include "ToolBox.h"
#include "Types.h"
#include "platform.h"

namespace kvasm {

std::string CodPathName(const std::string &path)
{
    return path.size() < 64 ? path : FileNamePart(path).substr(0, 63);
}

CodFile::CodFile(RunContext &ctx, const SourceFiles &sources)
    : diag_(ctx.diag), run_(ctx.run), device_(ctx.device), sources_(sources), store_(new CodBuilder),
      tables_(new CodTables)
{
    Directory &d = store_->directory();
    d.setDate(DateText(run_.Start));
    d.Time = static_cast<uint16_t>(TimeHHMM(run_.Start));
    d.setVersion(VersionBanner());
    d.setCompiler("KVASM");
    d.AddrSize = 4;
    d.CodType = 0;
}

CodFile::~CodFile()
{
    if (file_)
        std::fclose(file_);
}

void CodFile::OpenCodFile(const std::string &name)
{
    fileName_ = name;
    file_ = OpenBinaryFile(diag_, name, "code file", true);
    if (!file_)
        diag_.CannotOpenMessage(name, "code file");
}

bool CodFile::CloseCodFile()
{
    if (!file_)
        return true;
    // The code of an assembly that counted errors is no program to debug:
    // its COD file is not written, and none of an earlier run stays.
    if (diag_.ErrorCount != 0) {
        DeleteCodFile();
        return true;
    }
    bool ok = store_->write(file_);
    ok = CloseOutputFile(file_, fileName_) && ok;
    if (!ok)
        plat_remove_file(fileName_);
    return ok;
}

void CodFile::DeleteCodFile()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!fileName_.empty())
        plat_remove_file(fileName_);
}

void CodFile::SetCodSourceName(const std::string &name) { store_->directory().setSource(CodPathName(name)); }

void CodFile::SetCodProcessor(const std::string &name) { store_->directory().setProcessor(name.substr(0, 8)); }

void CodFile::SetCodExtended() { store_->directory().IsExtended = device_.ExtendedRequest == 1 ? 1 : 0; }

void CodFile::CloseProgram()
{
    if (store_->closeProgram() & CodBuilder::MAP_OUTGROWN)
        diag_.ReportError(19, "");
}

// What the store met is reported in the order it met it: the map of the
// range left, the range that found no directory, the byte already used.
void CodFile::StoreCodeByte(uint32_t at, uint8_t b)
{
    run_.LineRecordFlags &= static_cast<uint8_t>(~0x10);
    const unsigned events = store_->store(at, b);
    if (events & CodBuilder::MAP_OUTGROWN)
        diag_.ReportError(19, "");
    if (events & CodBuilder::DIRECTORIES_FULL)
        diag_.ReportError(2, "");
    if (events & CodBuilder::REUSED)
        diag_.ReportError(18, HexWord(device_.Family == KD_FAMILY_RUSK ? at : at / 2));
}

void CodFile::word(uint32_t at, const StoredWord &w)
{
    for (unsigned i = 0; i < w.count; ++i)
        StoreCodeByte(at + i, w.bytes[i]);
}

void CodFile::dataByte(uint32_t at, uint8_t b) { StoreCodeByte(at, b); }

void CodFile::configByte(uint32_t at, uint8_t b) { StoreCodeByte(at, b); }

void CodFile::WriteDebugMessage(char type, const std::string &given)
{
    if (run_.Pass1)
        return;
    // The format's reader takes at most 127 characters, and a record of
    // none would end the block's records.
    const std::string text = given.substr(0, DebugMsg::MAX_LENGTH);
    if (text.empty())
        return;
    // The word address, of which the record keeps 16 bits.
    const uint32_t address = (run_.LocationCounter / 2) & 0xFFFF;
    tables_->debugMessages.push_back(DebugMsg(address, type, static_cast<uint8_t>(text.size()), text));
}

void CodFile::Bcdirect(const DirectiveCall &c)
{
    size_t comma = c.operand.find(',');
    std::string type = TrimBlanks(c.operand.substr(0, comma));
    std::string text = comma == std::string::npos ? "" : TrimBlanks(c.operand.substr(comma + 1));
    if (type.size() > 1) {
        diag_.ReportError(29, "single character rather than " + type);
        return;
    }
    if (type.empty()) {
        diag_.ReportError(29, "single character");
        return;
    }
    if (text.empty()) {
        diag_.ReportError(29, "string");
        return;
    }
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        text = text.substr(1, text.size() - 2);
    WriteDebugMessage(type[0], text);
}

void CodFile::OpenLineRecords()
{
    tables_->lines.clear();
    lineRecords_ = true;
}

void CodFile::AddLineRecord(uint8_t flags)
{
    if (run_.Pass1 || !lineRecords_)
        return;
    tables_->lines.push_back(
        LineInfo(run_.LineFile, flags, run_.LineNumber, static_cast<uint16_t>(run_.ListAddress)));
}

void CodFile::AddSymbol(const std::string &name, uint8_t kind, int32_t value)
{
    LongSymbol l;
    l.Name = name;
    l.NameLen = static_cast<uint8_t>(name.size());
    l.Type = kind;
    l.Value = static_cast<uint32_t>(value);
    tables_->longSymbols.push_back(l);
    tables_->symbols.push_back(
        Symbol(name.substr(0, Symbol::MAX_LENGTH), static_cast<SymbolTypes>(kind), static_cast<uint16_t>(value)));
}

void CodFile::WriteTables()
{
    for (const auto &rec : sources_.SourceFileRegister()) {
        SourceName name;
        name.setName(CodPathName(rec->name));
        tables_->sourceNames.push_back(name);
    }
    store_->addTables(*tables_);
    lineRecords_ = false;
}

}  // namespace kvasm
