/*
 * Tests the Coff module class from both ends: modules built in memory are laid out by preWrite,
 * written and read back, and finished images are patched at chosen offsets and handed to the
 * reader. Many cases start from sampleModule, whose four sections, seven symbol records and long
 * section name fix the numbers checked here. preWrite must come before any check of header
 * positions, because it fills them in. The error count is shared by the whole process and some
 * errors end it, so cases that expect errors mostly run in a child, and its output and exit status
 * are compared.
 */
#include "ArFile.h"
#include "ChildRun_test.h"
#include "Coff.h"
#include "CoffFixture_test.h"
#include "UtDebug.h"
#include "UtError.h"
#include "UtMisc.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace Coff_tests {

namespace {

// Reads `path` in a child process and ends like a tool would: status 0 with
// a module, 1 without; returns everything printed.
ChildResult readInChild(const std::string &path)
{
    return runChild([&] {
        std::unique_ptr<Coff> c(Coff::make(path));
        Error::terminate(c ? 0 : 1);
    });
}

// Gives the complete output of a child that reports one error and ends through Error::terminate or
// a fatal error, closing count included. Children that leave with std::exit print no such count,
// so their tests spell out the expected text themselves.
std::string errorOutput(const std::string &message)
{
    return "Error - " + message + "\nErrors    : 1\n\n";
}

TEST(CoffWriter, EmptyModuleIs42BytesAndReadsBack)
{
    ScratchDir dir;
    Coff c;
    c.cName = dir.path("empty.o");
    c.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    c.preWrite();
    // The 20-byte file header, the 18-byte optional header and the 4-byte string table length make
    // 42. The length word is present even without strings and counts itself, which is why it reads
    // 4 below.
    EXPECT_EQ(c.size(), 42u);
    EXPECT_EQ(c.cFileHdr.f_magic, COFF_MAGIC);
    EXPECT_EQ(c.cFileHdr.f_nsyms, 0u);
    EXPECT_EQ(c.cFileHdr.f_symptr, 38u);  // where the string table starts
    ASSERT_TRUE(c.write());
    std::vector<uint8_t> bytes = readFile(c.cName);
    ASSERT_EQ(bytes.size(), 42u);
    EXPECT_EQ(getLE32(&bytes[38]), 4u);
    std::unique_ptr<Coff> back(Coff::make(c.cName));
    ASSERT_TRUE(back);
    EXPECT_EQ(moduleDifference(c, *back), "");

    // An image with no recorded symbol-table position still finds its
    // string table after the last part.
    putLE32(&bytes[8], 0);
    writeFile(dir.path("old.o"), bytes);
    // Without sections the last part is the optional header, so the length word is looked for at
    // 38, just where f_symptr pointed before it was cleared.
    std::unique_ptr<Coff> old(Coff::make(dir.path("old.o")));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->cStrTab.empty());
}

// The parts follow each other as headers, raw data, relocations, line numbers, symbols and
// strings. For the sample the headers end at 38 + 4 * 40 = 198, raw data starts at 198, 204 and
// 207, relocations at 219, line numbers at 243 and symbols at 307.
TEST(CoffWriter, BuiltModulePreWrittenVerifiedWrittenAndReadBack)
{
    ScratchDir dir;
    Coff c = sampleModule(dir.path("m.o"));
    c.preWrite();
    EXPECT_TRUE(c.verify());
    const scnhdr &text = c.cScnHdr[".text_longname"];
    const scnhdr &bss = c.cScnHdr[".udata"];
    const scnhdr &act = c.cScnHdr[".a_main"];
    const scnhdr &idata = c.cScnHdr[".idata"];
    EXPECT_EQ(text.s_scnptr, 38u + 4 * 40);
    EXPECT_EQ(idata.s_scnptr, text.s_scnptr + 6);
    // The section .udata keeps its size of 16 but has no bytes in the file. Its pointer is 0 and
    // it does not move the running position, so .a_main follows the 3 bytes of .idata directly.
    EXPECT_EQ(bss.s_scnptr, 0u);
    EXPECT_EQ(bss.s_size, 16u);
    EXPECT_EQ(act.s_scnptr, idata.s_scnptr + 3);
    EXPECT_EQ(idata.s_relptr, 0u);   // no relocations: 0, not the running position
    EXPECT_EQ(idata.s_lnnoptr, 0u);
    EXPECT_EQ(text.s_nreloc, 2);
    EXPECT_EQ(text.s_relptr, act.s_scnptr + 12);
    EXPECT_EQ(text.s_lnnoptr, text.s_relptr + 24);
    // The auxiliary record holds an absolute file position, not an index. Three 16-byte entries
    // come before the function's own entry, hence 48 past the start of the section's line numbers.
    EXPECT_EQ(getAux<aux_fcn>(c.cSymTab[3]).x_lnnoptr, text.s_lnnoptr + 48);
    EXPECT_EQ(c.cFileHdr.f_nscns, 4);
    EXPECT_EQ(c.cFileHdr.f_nsyms, 7u);
    EXPECT_EQ(c.cFileHdr.f_symptr, text.s_lnnoptr + 64);

    ASSERT_TRUE(c.write());
    std::vector<uint8_t> image = readFile(c.cName);
    EXPECT_EQ(image.size(), c.size());
    std::unique_ptr<Coff> back(Coff::make(c.cName));
    ASSERT_TRUE(back);
    // moduleDifference returns a text, and an empty one means that it found nothing different; on
    // failure the text shows up in the test output.
    EXPECT_EQ(moduleDifference(c, *back), "");
    EXPECT_TRUE(back->verify());

    // Written again without preWrite: byte for byte the same image.
    back->cName = dir.path("again.o");
    // The headers read from the file already carry the positions of every part, so write can use
    // them as they are. Only the name was changed, and that is not part of the image.
    ASSERT_TRUE(back->write());
    EXPECT_EQ(readFile(back->cName), image);
}

TEST(CoffWriter, UnstoredActivationRecordAndStringTableImage)
{
    ScratchDir dir;
    Coff c = sampleModule(dir.path("a.o"));
    c.preWrite();
    // As a compiler writes it: no raw data stored for the activation record.
    scnhdr &act = c.cScnHdr[".a_main"];
    // size() goes by the header's s_scnptr: once it is 0, the 12 bytes of the record are no longer
    // counted, although s_size is unchanged.
    uint32_t withData = c.size();
    act.s_scnptr = 0;
    EXPECT_EQ(c.size(), withData - 12);

    Coff s;
    s.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    // The keys are offsets from the start of the string table, length word included. The first
    // string is therefore at 4, and the next at 4 + 10 characters + 1 terminator = 15.
    s.cStrTab[4] = "0123456789";
    s.cStrTab[15] = "abc";
    s.cName = dir.path("s.o");
    s.preWrite();
    ASSERT_TRUE(s.write());
    std::vector<uint8_t> img = readFile(s.cName);
    // Here 38 bytes of headers are followed by the length word, then 11 and 4 bytes of strings.
    // The length word holds 4 + 11 + 4 = 19.
    ASSERT_EQ(img.size(), 38u + 4 + 11 + 4);
    EXPECT_EQ(getLE32(&img[38]), 19u);
    // The explicit count of 15 takes in both terminators; without it the expected string would end
    // at the first NUL.
    EXPECT_EQ(std::string(img.begin() + 42, img.end()), std::string("0123456789\0abc\0", 15));
}

TEST(CoffWriter, ActivationRecordsWithoutContentsKeepTheirSize)
{
    ScratchDir dir;
    Coff stored = sampleModule(dir.path("stored.o"));
    stored.preWrite();
    Coff c = sampleModule(dir.path("a.o"));
    // The flag must be set before preWrite, which then gives the record no place in the file but
    // leaves its size in the header. A reader needs that size to know how large the record is.
    c.cActRecContents = false;
    c.preWrite();
    const scnhdr &act = c.cScnHdr[".a_main"];
    EXPECT_EQ(act.s_scnptr, 0u);
    EXPECT_EQ(act.s_size, 12u);
    // Every part after the record's place moves up by its size.
    EXPECT_EQ(c.size(), stored.size() - 12);
    // Relocations come after all raw data, so leaving out the record's 12 bytes moves them, and
    // everything behind them, down by 12.
    EXPECT_EQ(c.cScnHdr[".text_longname"].s_relptr, stored.cScnHdr[".text_longname"].s_relptr - 12);
    EXPECT_EQ(c.cFileHdr.f_symptr, stored.cFileHdr.f_symptr - 12);
    ASSERT_TRUE(c.write());
    EXPECT_EQ(readFile(c.cName).size(), c.size());
    // Read back, the record is held as zeros of its size.
    std::unique_ptr<Coff> back(Coff::make(c.cName));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cRawData[".a_main"], Data(12));
    EXPECT_TRUE(back->verify());
}

TEST(CoffWriter, FixupAuxFcns)
{
    Coff c = sampleModule("f.o");
    c.preWrite();
    uint32_t base = c.cScnHdr[".text_longname"].s_lnnoptr;
    EXPECT_EQ(getAux<aux_fcn>(c.cSymTab[3]).x_lnnoptr, base + 48);

    // A record without the flag never matches.
    c.cLines[".text_longname"].back().l_flags = 0;
    aux_fcn f = getAux<aux_fcn>(c.cSymTab[3]);
    f.x_lnnoptr = 7;
    setAux(c.cSymTab[3], f);
    c.fixupAuxFcns();
    EXPECT_EQ(getAux<aux_fcn>(c.cSymTab[3]).x_lnnoptr, 7u);

    // A function symbol that is the last record is left alone.
    Coff last;
    // The final argument announces one auxiliary entry, yet the table ends with this symbol.
    // Looking at the following record without a bounds check would read past the end of cSymTab.
    last.cSymTab.push_back(makeSym(last, "f", 1, C_EXT, DT_FCN << 5, 1));
    last.cSymKind.push_back(0);
    last.fixupAuxFcns();
    EXPECT_EQ(last.cSymTab.size(), 1u);

    // A function in a section the module lacks is an error, not a crash.
    ChildResult r = runChild([] {
        Coff bad = sampleModule("bad.o");
        bad.cSymTab[2].n_scnum = 9;
        bad.preWrite();
        // preWrite reports this error and returns, so the child has to turn the error count into
        // its exit status itself.
        Error::terminate(Error::errors() ? 1 : 0);
    });
    EXPECT_EQ(r.out, errorOutput("Coff file 'bad.o' symbol[2] has an invalid n_scnum."));
    EXPECT_EQ(r.status, 1);
}

TEST(CoffWriter, RefusesCountsBeyondSixteenBitsAndKeepsOldFile)
{
    ScratchDir dir;
    std::string path = dir.path("big.o");
    writeFile(path, {1, 2, 3});
    ChildResult r = runChild([&] {
        Coff c = sampleModule(path);
        // The count field s_nreloc has 16 bits, so 65536 is the first value that no longer fits;
        // cut to 16 bits it would become 0 and the relocations would be lost silently.
        c.cRelocs[".idata"].resize(65536);
        c.preWrite();
        bool ok = c.write();
        Error::terminate(ok ? 0 : 1);
    });
    EXPECT_EQ(r.out, errorOutput("Coff file '" + path +
                                 "', section '.idata' has too many relocation entries."));
    EXPECT_EQ(r.status, 1);
    // The old three bytes are still there, which holds only if the counts are checked before the
    // file is opened for writing, since opening would truncate it.
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{1, 2, 3}));

    r = runChild([&] {
        // The directory nodir is never created, so opening the output fails and write has to
        // return false with a report.
        Coff c = sampleModule(dir.path("nodir/x.o"));
        Error::terminate(c.write() ? 0 : 1);
    });
    EXPECT_EQ(r.out, errorOutput("Could not open Coff file '" + dir.path("nodir/x.o") +
                                 "' for writing."));
    EXPECT_EQ(r.status, 1);
}

TEST(CoffModule, CopiesAreDeep)
{
    Coff a = sampleModule("a.o");
    Coff b(a);
    // Changing the raw data and the symbol table of the copy must not show in the original. A copy
    // that shared its raw data would turn the 'a' checked below into 'z'.
    b.cRawData[".idata"].bytes()[0] = 'z';
    b.cSymTab.pop_back();
    EXPECT_EQ(a.cRawData[".idata"].bytes()[0], 'a');
    EXPECT_EQ(a.cSymTab.size(), 7u);
    Coff c;
    c = a;
    // Assigning an object to itself must keep its contents; an assignment that released the old
    // data before copying would lose them.
    const Coff &self = c;
    c = self;
    EXPECT_EQ(moduleDifference(a, c), "");
}

TEST(CoffModule, NamesAndFlags)
{
    // The same string stands twice, at 4 and at 4 + 9 + 1 = 14. Setting a name picks the first
    // match in offset order, so 4 is expected, while reading follows the stored offset and works
    // for either.
    Coff::StringTable st{{4, "ninechars"}, {14, "ninechars"}};
    syment s;
    Coff::setName(s, st, "ninechars");
    EXPECT_TRUE(Coff::needsString(s));
    EXPECT_EQ(s.n_offset, 4u);
    EXPECT_EQ(Coff::getName(s, st), "ninechars");
    // Eight characters fill the name field exactly and leave no room for a terminator. Such a name
    // is still stored inline, so it needs no entry in the table, and reading it must stop after
    // eight bytes.
    Coff::setName(s, st, "12345678");
    EXPECT_FALSE(Coff::needsString(s));
    EXPECT_EQ(Coff::getName(s, st), "12345678");
    scnhdr h;
    Coff::setName(h, st, ".bss");
    EXPECT_EQ(Coff::getName(h, st), ".bss");
    aux_file af;
    af.x_offset = 14;
    EXPECT_EQ(Coff::getName(af, st), "ninechars");

    // Each body makes one name lookup fail. Offsets 9 and 5 lie inside the string that starts at
    // 4, which shows that only the start of a string counts as a match, not a position within one.
    struct {
        std::function<void()> body;
        const char *message;
    } fatal[] = {
        {[&] { syment x; x.n_zeroes = 0; x.n_offset = 9; Coff::getName(x, st); },
         "Unable to find symbol name in string table."},
        {[&] { scnhdr x; x.s_zeroes = 0; x.s_offset = 9; Coff::getName(x, st); },
         "Unable to find section name in string table."},
        {[&] { aux_file x; x.x_offset = 5; Coff::getName(x, st); },
         "Unable to find aux_file name in string table."},
        {[&] { scnhdr x; Coff::setName(x, st, "missing_long"); },
         "Could not find section name 'missing_long' in string table."},
        {[&] { syment x; Coff::setName(x, st, "missing_long"); },
         "Could not find symbol name 'missing_long' in string table."},
    };
    for (const auto &f : fatal) {
        // A failed lookup must end the process with status 1. If the call returned instead, the
        // exit below would give status 0 and the check of the status would fail.
        ChildResult r = runChild([&] { f.body(); std::exit(0); });
        EXPECT_EQ(r.out, errorOutput(f.message));
        EXPECT_EQ(r.status, 1) << f.message;
    }

    scnhdr x;
    x.s_flags = STYP_OVERLAY | STYP_DATA;
    EXPECT_EQ(Coff::getScnType(x), Coff::data);
    EXPECT_TRUE(Coff::isOverlay(x));
    // Setting the flags replaces the whole word instead of adding to it: the overlay and data bits
    // set above are gone afterwards.
    Coff::setScnFlags(x, Coff::actrec, true, true, true);
    EXPECT_EQ(x.s_flags, STYP_ABS | STYP_SHARED | STYP_ACCESS | STYP_ACTREC);
    EXPECT_FALSE(Coff::isOverlay(x));
    EXPECT_TRUE(Coff::isAbs(x) && Coff::isShared(x) && Coff::isAccess(x));
    EXPECT_EQ(Coff::getScnType(x), Coff::actrec);
    Coff::setScnFlags(x, Coff::none, false, false, false);
    EXPECT_EQ(x.s_flags, 0u);
    EXPECT_EQ(Coff::getScnType(x), Coff::none);

    syment e;
    e.n_sclass = C_EXT;
    e.n_scnum = 1;
    EXPECT_TRUE(Coff::isExtDefinition(e));
    e.n_scnum = 0;
    EXPECT_TRUE(Coff::isExtReference(e));
    // Section number -1 belongs to neither group: a definition needs a real section, and a
    // reference has number 0.
    e.n_scnum = -1;
    EXPECT_FALSE(Coff::isExtDefinition(e) || Coff::isExtReference(e));
}

TEST(CoffModule, EraseSectionKeepsOtherNumbers)
{
    Coff c = sampleModule("e.o");
    c.eraseSection(".idata");
    // Erasing a name the module lacks does nothing, so callers need not test for it first.
    c.eraseSection("not-there");
    EXPECT_EQ(c.cScnNum.size(), 3u);
    // The numbers of the remaining sections stay as they were, with a gap at 2. Symbols refer to
    // sections by number, so closing the gap would make their n_scnum point to the wrong section.
    EXPECT_EQ(c.cScnNum.count(2), 0u);
    EXPECT_EQ(c.cScnNum[3], ".udata");
    EXPECT_EQ(c.cScnHdr.count(".idata"), 0u);
    EXPECT_EQ(c.cRawData.count(".idata"), 0u);
}

TEST(CoffModule, VerifyReportsEveryFault)
{
    ChildResult r = runChild([] {
        Coff c = sampleModule("v.o");
        // The module has sections 1 to 4 and symbol records 0 to 6. The faults planted here go
        // beyond those ranges, and verify must carry on after each one, so that a single call
        // reports them all.
        c.cSymTab[5].n_scnum = 7;                 // symbol[5] section
        c.cSymTab[6].n_zeroes = 0;                // symbol[6] string offset
        c.cSymTab[6].n_offset = 99;
        // Headers are counted in the order of their names, where .a_main comes first and .idata
        // second. The report therefore says section[1], although the number of .idata in the
        // module is 2.
        c.cScnHdr[".idata"].s_zeroes = 0;         // section[1] in name order
        c.cScnHdr[".idata"].s_offset = 77;
        // With seven records the highest valid index is 6, so 7 is the nearest index that must be
        // refused; the same limit is tried for x_calleendx below.
        c.cRelocs[".text_longname"].back().r_symndx = 7;
        aux_fcn f = getAux<aux_fcn>(c.cSymTab[3]);
        f.x_tagndx = 100;
        f.x_endndx = 100;                         // one report for both
        setAux(c.cSymTab[3], f);
        aux_fcn_calls call;
        call.x_calleendx = 7;
        setAux(c.cSymTab[4], call);
        c.cLines[".text_longname"].front().l_srcndx = 8;
        c.cLines[".text_longname"].back().l_fcnndx = 9;
        // A fifth number now refers to a header that number 2 already has, which makes five
        // numbers against four headers.
        c.cScnNum[9] = ".idata";
        bool ok = c.verify();
        std::printf("%d\n", ok ? 1 : 0);
        std::exit(0);
    });
    EXPECT_EQ(r.out,
              "Error - Coff file 'v.o' symbol[5] has an invalid n_scnum.\n"
              "Error - Coff file 'v.o' symbol[6] has an invalid n_offset.\n"
              "Error - Coff file 'v.o' section[1] has an invalid s_offset.\n"
              "Error - Coff file 'v.o', section '.text_longname' reloc[1] has an invalid r_symndx.\n"
              "Error - Coff file 'v.o' symbol[3] has an invalid index.\n"
              "Error - Coff file 'v.o' symbol[4] has an invalid index.\n"
              "Error - Coff file 'v.o', section '.text_longname' line[0] has an invalid l_srcndx.\n"
              "Error - Coff file 'v.o', section '.text_longname' line[3] has an invalid l_fcnndx.\n"
              "Error - Coff file 'v.o', cScnHdr.size() != cScnNum.size() . \n"
              "0\n");

    r = runChild([] {
        Coff c = sampleModule("w.o");
        c.cSymTab.clear();
        c.cSymKind.clear();
        c.cLines.clear();
        // Two sections now have relocations, .text_longname with two entries and .idata with one.
        // The expected text has two reports, so the fault is reported once for a section and not
        // once for an entry.
        c.cRelocs[".idata"].push_back(reloc());
        std::printf("%d\n", c.verify() ? 1 : 0);
        std::exit(0);
    });
    EXPECT_EQ(r.out, "Error - Coff file 'w.o' has relocation entries but an empty symbol table.\n"
                     "Error - Coff file 'w.o' has relocation entries but an empty symbol table.\n"
                     "0\n");
}

TEST(CoffModule, PrintDump)
{
    Coff c = sampleModule("p.o");
    c.preWrite();
    c.cFileHdr.f_timdat = 0;
    std::ostringstream o;
    c.print(o);
    std::string s = o.str();
    EXPECT_EQ(s.substr(0, 26), "CoffFile: \n\nFile Header: \n");
    // The six bytes of the first section are printed as hex in groups of four bytes, which leaves
    // a short last group of two.
    EXPECT_NE(s.find("Raw Data: \n12003400 56ef\n\n\n"), std::string::npos);
    EXPECT_NE(s.find("Index[3]= Aux Fcn: "), std::string::npos);
    // The value 4294967295 is 0xFFFFFFFF, which the sample uses for a call entry without a callee
    // index. It is out of range for seven symbols, yet verify accepts it in the test of the built
    // module.
    EXPECT_NE(s.find("Index[4]= Aux Calls: x_calleendx=4294967295"), std::string::npos);
    EXPECT_NE(s.find("Index[1]= Aux File: x_offset=19,"), std::string::npos);
    EXPECT_NE(s.find("String Table: \nOffset[4]= .text_longname\nOffset[19]= source_file.c\n"),
              std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 2), "\n\n");
}

// ---- reading -------------------------------------------------------------

// Image of the sample module after preWrite.
std::vector<uint8_t> sampleImage(const ScratchDir &dir)
{
    Coff c = sampleModule(dir.path("img.o"));
    c.preWrite();
    c.write();
    return readFile(c.cName);
}

// A module read from an object whose parts do not lie in the writer's order
// is a good module, but written as it stands (as a library member or an
// extracted one is) its headers would place its parts where the image does
// not have them, and it would read back with other contents: the writer
// refuses it and writes nothing (a library of such a member used to be
// written, and reported as made).
TEST(CoffWriter, RefusesHeadersThatDoNotDescribeItsImage)
{
    ScratchDir dir;
    const std::vector<uint8_t> good = sampleImage(dir);
    const filehdr fh = filehdr::fromBytes(good.data());
    // The second header starts one 40-byte header after the first, at 38 + 40 = 78. Within a
    // header the cases below patch the size at 16, the raw data pointer at 20 and the line number
    // pointer at 28.
    const size_t text = 38, idata = 78;  // the first two section headers
    const scnhdr t = scnhdr::fromBytes(&good[text]);
    auto field = [](std::vector<uint8_t> &b, size_t at, uint32_t v) { putLE32(&b[at], v); };
    // Each change edits a good image so that it still reads well, and misplaced names the first
    // part the writer finds out of place. In the first case the empty section takes no room, so
    // .idata would be written at 198 while its header still says 204.
    const struct {
        const char *title;
        std::function<void(std::vector<uint8_t> &)> change;
        std::string misplaced;
    } cases[] = {
        {"a section's size zeroed, its raw data left in the file",
         [&](std::vector<uint8_t> &b) { field(b, text + 16, 0); },
         "the raw data of section '.idata'"},
        {"the raw data of two sections in the other order",
         [&](std::vector<uint8_t> &b) {
             // The nine bytes are the 6 of .text_longname followed by the 3 of .idata. Rotating by
             // 6 puts the 3 first, so .idata starts at the old position and .text_longname 3 bytes
             // later.
             std::vector<uint8_t> raw(b.begin() + t.s_scnptr, b.begin() + t.s_scnptr + 9);
             std::rotate(raw.begin(), raw.begin() + 6, raw.end());
             std::copy(raw.begin(), raw.end(), b.begin() + t.s_scnptr);
             field(b, idata + 20, t.s_scnptr);
             field(b, text + 20, t.s_scnptr + 3);
         },
         "the raw data of section '.text_longname'"},
        {"line numbers moved to the end of the file",
         [&](std::vector<uint8_t> &b) {
             field(b, text + 28, static_cast<uint32_t>(b.size()));
             // The four entries of 16 bytes are copied from the unchanged image to the end of this
             // one. The old copy stays where it was, so no other part moves.
             b.insert(b.end(), good.begin() + t.s_lnnoptr, good.begin() + t.s_lnnoptr + 64);
         },
         "the line numbers of section '.text_longname'"},
        {"padding before the symbol table",
         [&](std::vector<uint8_t> &b) {
             // Only the symbol table and the strings lie behind the insertion point. Adding 4 to
             // f_symptr is thus enough to keep the image readable.
             b.insert(b.begin() + fh.f_symptr, 4, 0);
             field(b, 8, fh.f_symptr + 4);
         },
         "the symbol table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<uint8_t> b = good;
        c.change(b);
        writeFile(dir.path("in.o"), b);
        ChildResult r = runChild([&] {
            std::unique_ptr<Coff> m(Coff::make(dir.path("in.o")));
            // Status 2 tells a bad test input apart from the refusal by write, which ends with 1.
            if (!m || Error::errors() != 0 || !m->verify())
                std::exit(2);  // the input must be one the tools take
            m->cName = dir.path("out.o");
            Error::terminate(m->write() ? 0 : 1);
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, errorOutput("Coff file '" + dir.path("out.o") +
                                     "' cannot be written as it stands: its headers place " +
                                     c.misplaced + " elsewhere than its image has it."));
        // The refusal must come before the output is opened, so not even an empty file may be left
        // behind.
        EXPECT_FALSE(std::ifstream(dir.path("out.o")));
    }
}

TEST(CoffReader, MalformedInputs)
{
    ScratchDir dir;
    const std::vector<uint8_t> good = sampleImage(dir);
    filehdr fh = filehdr::fromBytes(good.data());
    scnhdr text = scnhdr::fromBytes(&good[38]);
    // Symbol records take 20 bytes each and the string table follows them without a gap; its first
    // four bytes are the length.
    const size_t strPos = fh.f_symptr + 20 * fh.f_nsyms;

    auto truncated = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto patched = [&](size_t at, uint32_t value, int width) {
        std::vector<uint8_t> b = good;
        if (width == 2)
            putLE16(&b[at], static_cast<uint16_t>(value));
        else
            putLE32(&b[at], value);
        return b;
    };
    struct Case {
        const char *title;
        std::vector<uint8_t> bytes;
        const char *tail;  // after "Coff file '<name>'"
    };
    // The expected messages show the reading order: file header, optional header, string table,
    // and only then sections. Section names may refer to strings, so the table has to be there
    // first. For that reason a cut in the section headers, raw data or symbols is reported as a
    // missing string table length.
    std::vector<Case> cases = {
        {"empty file", {}, " could not read file header."},
        {"truncated file header", truncated(19), " could not read file header."},
        {"truncated optional header", truncated(20), " could not read optional file header."},
        {"truncated optional header 37", truncated(37), " could not read optional file header."},
        {"no section headers", truncated(38), " could not read string table length."},
        {"cut in the section headers", truncated(38 + 40 + 20), " could not read string table length."},
        {"cut in the raw data", truncated(text.s_scnptr + 3), " could not read string table length."},
        {"cut in the symbols", truncated(fh.f_symptr + 30), " could not read string table length."},
        {"cut in the length word", truncated(strPos + 2), " could not read string table length."},
        {"cut in the strings", truncated(good.size() - 1), " could not read string table."},
        {"huge string table", patched(strPos, 0xFFFFFFF0u, 4), " could not read string table."},
        {"huge symbol count", patched(12, 0x0FFFFFFFu, 4), " could not read string table length."},
        {"symbol pointer past end", patched(8, 0xFFFFFF00u, 4), " could not read string table length."},
        {"raw data past end", patched(38 + 20, 0xFFFFFFF0u, 4), " could not read raw data."},
        {"huge raw size", patched(38 + 16, 0xFFFFFFFFu, 4), " could not read raw data."},
        {"huge unstored size", [&] { auto b = patched(38 + 16, 0xFFFFFFFFu, 4); putLE32(&b[38 + 20], 0); return b; }(),
         " could not read raw data."},
        {"unstored sections together too large",
         [&] {
             std::vector<uint8_t> b = good;
             for (size_t n = 0; n < 4; ++n) {
                 // Each section asks for 0x500000 zero bytes without storing any, which makes
                 // 0x1400000 for the four together. Such sizes cannot be checked against the file
                 // length, so the reader has to limit their sum.
                 putLE32(&b[38 + 40 * n + 16], 0x500000u);
                 putLE32(&b[38 + 40 * n + 20], 0);
             }
             return b;
         }(),
         " could not read raw data."},
        {"relocations past end", patched(38 + 24, 0xFFFFFFF0u, 4), " could not read relocation info."},
        {"huge relocation count", patched(38 + 32, 0xFFFF, 2), " could not read relocation info."},
        {"line numbers past end", patched(38 + 28, static_cast<uint32_t>(good.size()) - 8, 4),
         " could not read line numbers."},
        {"huge line count", patched(38 + 34, 0xFFFF, 2), " could not read line numbers."},
        {"magic ZZ", patched(0, 'Z' | ('Z' << 8), 2), " does not appear to be a valid COFF file."},
        {"text file", std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o', '\n'}), " could not read file header."},
    };
    for (const Case &c : cases) {
        std::string path = dir.path("bad.o");
        writeFile(path, c.bytes);
        ChildResult r = readInChild(path);
        EXPECT_EQ(r.out, errorOutput("Coff file '" + path + "'" + c.tail)) << c.title;
        EXPECT_EQ(r.status, 1) << c.title;
    }

    // More section headers than the file holds.
    Coff empty;
    empty.cName = dir.path("nosec.o");
    empty.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    empty.preWrite();
    empty.write();
    std::vector<uint8_t> e = readFile(empty.cName);
    // The image keeps its 42 bytes but now claims 65535 sections. Its string table is still found
    // at 38, so reading gets as far as the first header, for which only 4 of 40 bytes remain.
    putLE16(&e[2], 0xFFFF);
    writeFile(empty.cName, e);
    ChildResult r = readInChild(empty.cName);
    EXPECT_EQ(r.out, errorOutput("Coff file '" + empty.cName + "' could not read section header."));
    EXPECT_EQ(r.status, 1);

    std::string path = dir.path("old.o");
    writeFile(path, patched(0, COFF_MAGIC_OLD, 2));
    r = readInChild(path);
    EXPECT_EQ(r.out, errorOutput("Coff file format for '" + path + "' is out of date."));
    EXPECT_EQ(r.status, 1);

    r = readInChild(dir.path("missing.o"));
    EXPECT_EQ(r.out, errorOutput("Could not open Coff file '" + dir.path("missing.o") + "' for reading."));
    EXPECT_EQ(r.status, 1);

    // A section name that refers to a string the table lacks is fatal.
    writeFile(path, patched(38 + 4, 200, 4));
    r = readInChild(path);
    EXPECT_EQ(r.out, errorOutput("Unable to find section name in string table."));
    EXPECT_EQ(r.status, 1);
}

TEST(CoffReader, TableQuirks)
{
    ScratchDir dir;
    Coff c = sampleModule(dir.path("q.o"));
    // s_size 0 with relocation counts: nothing read for the section.
    c.cRawData.erase(".idata");
    c.preWrite();
    c.cScnHdr[".idata"].s_nreloc = 3;
    c.cScnHdr[".idata"].s_relptr = 0xFFFFFF;
    // A string table whose second string is empty.
    c.preWrite();
    // The image now claims three relocations for a section of size 0. The reader must create no
    // entry for it in cRelocs or cRawData, as checked below.
    c.cScnHdr[".idata"].s_nreloc = 3;
    ASSERT_TRUE(c.write());
    std::vector<uint8_t> img = readFile(c.cName);
    size_t strPos = c.cFileHdr.f_symptr + 20 * c.cFileHdr.f_nsyms;
    // The first string takes 14 characters and a terminator, so the second starts 15 bytes after
    // the length word. Zeroing its first character ends the table there: the characters behind it
    // are not taken up as another string, and one entry remains.
    img[strPos + 4 + 15] = 0;  // the second string becomes empty
    writeFile(c.cName, img);

    std::unique_ptr<Coff> back(Coff::make(c.cName));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cStrTab.size(), 1u);
    EXPECT_EQ(back->cRelocs.count(".idata"), 0u);
    EXPECT_EQ(back->cRawData.count(".idata"), 0u);
    ASSERT_EQ(back->cSymKind.size(), 7u);
    EXPECT_EQ(back->cSymKind[3], AUX_FCN);
    EXPECT_EQ(back->cSymKind[4], AUX_FCN_CALLS);
    EXPECT_EQ(back->cRawData[".udata"], Data(16));  // stored nowhere: zero bytes

    // The last symbol's auxiliary entry is missing: dropped, walk ends.
    Coff last;
    last.cName = dir.path("last.o");
    last.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    last.cStrTab[4] = "x.c";
    // The symbol claims one auxiliary entry, but f_nsyms is 1. The string table position follows
    // from that count, so x.c is still found right behind the single record.
    last.cSymTab.push_back(makeSym(last, ".file", N_DEBUG, C_FILE, 0, 1));
    last.cSymKind.push_back(AUX_NONE);
    last.preWrite();
    ASSERT_TRUE(last.write());
    back.reset(Coff::make(last.cName));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cSymTab.size(), 1u);
    EXPECT_EQ(back->cStrTab.size(), 1u);
}

// A symbol whose auxiliary entries are of no kind that hasAux knows (here
// a plain variable, and a ".bf" renamed by one byte) leaves the layout of
// the entries after it open: the module is refused, by name.
TEST(CoffReader, AuxiliaryEntriesOfNoKindAreRefused)
{
    ScratchDir dir;
    Coff plain = sampleModule(dir.path("plain.o"));
    // The symbol count includes auxiliary records, so a blank record is appended to match the new
    // n_numaux. The table is complete, and only the kind of the added record is unknown.
    plain.cSymTab[6].n_numaux = 1;
    plain.cSymTab.push_back(syment());
    plain.cSymKind.push_back(AUX_NONE);
    Coff renamed = sampleModule(dir.path("renamed.o"));
    // The record inserted behind this symbol is a proper one for a .bf symbol. The reader decides
    // by the symbol's name and not by the contents of the record, so .bg is refused all the same.
    renamed.cSymTab.insert(renamed.cSymTab.begin() + 5, makeSym(renamed, ".bg", 1, C_FCN, 0, 1));
    renamed.cSymKind.insert(renamed.cSymKind.begin() + 5, AUX_NONE);
    renamed.cSymTab.insert(renamed.cSymTab.begin() + 6, makeAux(aux_bobf()));
    renamed.cSymKind.insert(renamed.cSymKind.begin() + 6, AUX_BOBF);
    for (Coff *c : {&plain, &renamed}) {
        c->preWrite();
        ASSERT_TRUE(c->write());
        ChildResult r = readInChild(c->cName);
        EXPECT_EQ(r.out, errorOutput("Coff file '" + c->cName +
                                     "' does not appear to be a valid COFF file."));
        EXPECT_EQ(r.status, 1);
    }
}

TEST(CoffReader, DuplicateSectionNames)
{
    ScratchDir dir;
    Coff c = sampleModule(dir.path("d.o"));
    // Sections 2 and 3 now share a name. The numbers stay four while the headers, which are kept
    // by name, are three; the same mismatch comes back after reading, and verify reports it.
    c.cScnNum[2] = ".udata";  // the image gets two headers named .udata
    c.cScnHdr.erase(".idata");
    c.cRawData.erase(".idata");
    c.preWrite();
    ASSERT_TRUE(c.write());
    ChildResult r = runChild([&] {
        std::unique_ptr<Coff> back(Coff::make(c.cName));
        std::printf("%zu %zu\n", back->cScnNum.size(), back->cScnHdr.size());
        back->verify();
        std::exit(0);
    });
    EXPECT_EQ(r.out, "4 3\nError - Coff file '" + c.cName +
                         "', cScnHdr.size() != cScnNum.size() . \n");
}

// A module in the GNU layout: no optional header, 10-byte relocations,
// 6-byte line numbers, file names inside the auxiliary entries.
std::vector<uint8_t> gnuImage()
{
    // Room for the file header and one section header is reserved first, which places the raw data
    // at 60, the relocation at 64 and the line numbers at 64 + 10 = 74.
    std::vector<uint8_t> b(20 + 40);
    filehdr fh;
    fh.f_magic = COFF_MAGIC;
    fh.f_nscns = 1;
    fh.f_opthdr = 0;
    scnhdr h;
    std::memcpy(h.s_name, ".text", 5);
    h.s_size = 4;
    h.s_scnptr = 60;
    h.s_relptr = 64;
    h.s_nreloc = 1;
    h.s_lnnoptr = 74;
    h.s_nlnno = 3;
    h.s_flags = STYP_TEXT;
    h.toBytes(&b[20]);
    b.insert(b.end(), {1, 2, 3, 4});
    std::vector<uint8_t> r(10);
    gnu_reloc gr;
    gr.r_vaddr = 2;
    gr.r_symndx = 4;
    // The type has no direct counterpart in the reader's own relocation: the test below expects 99
    // to come back as 4, with an r_offset of 0.
    gr.r_type = 99;
    gr.toBytes(r.data());
    b.insert(b.end(), r.begin(), r.end());
    gnu_lineno lines[3];
    // An entry with line number 0 carries a symbol index in place of an address and starts the
    // lines of that function. It yields no line of its own: the two entries after it take index 4
    // as their l_fcnndx.
    lines[0].l_symndx = 4;
    lines[0].l_lnno = 0;
    lines[1].l_paddr = 0;
    lines[1].l_lnno = 7;
    lines[2].l_paddr = 2;
    lines[2].l_lnno = 8;
    for (const gnu_lineno &l : lines) {
        std::vector<uint8_t> lb(6);
        l.toBytes(lb.data());
        b.insert(b.end(), lb.begin(), lb.end());
    }
    // The symbol table position is known only now, after the line numbers: 74 + 3 * 6 = 92. This
    // is why the file header is filled in last, into the bytes reserved at the front.
    fh.f_symptr = static_cast<uint32_t>(b.size());
    fh.f_nsyms = 5;
    auto sym = [&](const char *name, int sclass, uint8_t numaux, int16_t scnum) {
        syment s;
        std::memcpy(s.n_name, name, std::strlen(name));
        s.n_sclass = static_cast<int8_t>(sclass);
        s.n_numaux = numaux;
        s.n_scnum = scnum;
        std::vector<uint8_t> sb(20);
        s.toBytes(sb.data());
        b.insert(b.end(), sb.begin(), sb.end());
    };
    auto fileAux = [&](const char *name) {
        std::vector<uint8_t> ab(20, 0);
        std::memcpy(ab.data(), name, std::strlen(name));
        // A mark in the last byte, far behind the name, shows whether the reader keeps the rest of
        // the entry when it replaces the name by a string offset.
        ab[19] = 0x5A;
        b.insert(b.end(), ab.begin(), ab.end());
    };
    sym(".file", C_FILE, 1, N_DEBUG);
    fileAux("a.c");
    sym(".file", C_FILE, 1, N_DEBUG);
    fileAux("b.h");
    sym("main", C_EXT, 0, 1);
    // String table: one string of 15 characters, so it ends at offset 20.
    std::vector<uint8_t> st(4);
    putLE32(st.data(), 20);
    const char *longName = "a_fifteen_chars";
    // The 16 bytes copied include the terminator, so the table is 4 + 16 = 20 bytes long, as its
    // length word says.
    st.insert(st.end(), longName, longName + 16);
    b.insert(b.end(), st.begin(), st.end());
    fh.toBytes(b.data());
    return b;
}

TEST(CoffReader, GnuLayout)
{
    ScratchDir dir;
    std::string path = dir.path("gnu.o");
    writeFile(path, gnuImage());
    ChildResult r = runChild([&] {
        std::unique_ptr<Coff> c(Coff::make(path));
        // Status 3 would mean that no module came back. The lack of an optional header is reported
        // and counted, but the module is still returned.
        if (!c)
            std::exit(3);
        std::printf("errors=%d\n", Error::errors());
        for (const auto &s : c->cStrTab)
            std::printf("%d=%s\n", s.first, s.second.c_str());
        aux_file a1 = getAux<aux_file>(c->cSymTab[1]);
        aux_file a2 = getAux<aux_file>(c->cSymTab[3]);
        uint8_t raw[20];
        c->cSymTab[3].toBytes(raw);
        std::printf("x_offset %u %u incline %u byte19 %x\n", a1.x_offset, a2.x_offset,
                    a2.x_incline, raw[19]);
        const reloc &rl = c->cRelocs[".text"].front();
        std::printf("reloc %u %u %d %u\n", rl.r_vaddr, rl.r_symndx, rl.r_offset, rl.r_type);
        for (const coff_lineno &l : c->cLines[".text"])
            std::printf("line %u %u %u %u %u\n", l.l_srcndx, l.l_lnno, l.l_paddr, l.l_flags,
                        l.l_fcnndx);
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0);
    // The names from the auxiliary entries are added behind the existing strings: a.c at the old
    // end, 20, and b.h at 20 + 3 + 1 = 24. The entries then hold those offsets, and the mark in
    // byte 19 is unchanged.
    EXPECT_EQ(r.out, "Error - Coff file '" + path + "' missing optional file header.\n"
                     "errors=1\n"
                     "4=a_fifteen_chars\n20=a.c\n24=b.h\n"
                     "x_offset 20 24 incline 0 byte19 5a\n"
                     "reloc 2 4 0 4\n"
                     "line 0 7 0 1 4\n"
                     "line 0 8 2 1 4\n");

    // Such a module is not written back with a layout it does not have.
    r = runChild([&] {
        std::unique_ptr<Coff> c(Coff::make(path));
        c->cName = dir.path("gnu-copy.o");
        std::printf("%d\n", c->write() ? 1 : 0);
        std::exit(0);
    });
    // The first report comes from reading and the second, with the new name, from write, which
    // returns false.
    EXPECT_EQ(r.out, "Error - Coff file '" + path + "' missing optional file header.\n"
                     "Error - Coff file '" + dir.path("gnu-copy.o") + "' missing optional file header.\n0\n");
}

} // namespace

namespace {

// Every truncation and every single-byte corruption of a module ends in a
// module or a reported error, never in a crash.
TEST(CoffReader, EveryTruncationAndCorruptionIsHandled)
{
    ScratchDir dir;
    const std::vector<uint8_t> good = sampleImage(dir);
    const std::string path = dir.path("fuzz.o");
    // Truncations fail before any name is looked up, so no report is fatal
    // and they can be read here, counted but not printed.
    const int savedErrors = Error::cErrors;
    Error::quiet(true);
    for (size_t n = 0; n < good.size(); ++n) {
        writeFile(path, std::vector<uint8_t>(good.begin(), good.begin() + n));
        int before = Error::errors();
        std::unique_ptr<Coff> c(Coff::make(path));
        EXPECT_FALSE(c) << "cut at " << n;
        // Each cut must give exactly one report and no module, even if only the last byte of the
        // strings is missing.
        EXPECT_EQ(Error::errors(), before + 1) << "cut at " << n;
    }
    Error::quiet(false);
    Error::cErrors = savedErrors;  // later tests start from a clean count
    for (size_t at = 0; at < good.size(); ++at) {
        // One value is tried for each byte; where the image already has 0xFF there, it is read
        // unchanged and gives a module.
        for (uint8_t value : {uint8_t(0xFF)}) {
            std::vector<uint8_t> b = good;
            b[at] = value;
            writeFile(path, b);
            // A changed name offset can lead to a failed lookup, which ends the process, so each
            // image is read in a child of its own. Status 0 stands for a module and 1 for a
            // reported error.
            ChildResult r = readInChild(path);
            ASSERT_TRUE(r.status == 0 || r.status == 1) << "byte " << at << " = " << int(value);
        }
    }
}

} // namespace


namespace {

TEST(CoffWriter, DebugTraces)
{
    ChildResult r = runChild([] {
        Debug("Coff::size", 1);
        Debug("Coff::preWrite", 1);
        Debug("Coff::fixupAuxFcns", 1);
        Debug("Archive::makeSymbols", 1);
        Coff c = sampleModule("t.o");
        c.preWrite();
        c.size();
        Archive a;
        a.cMembers.push_back(new Coff(c));
        a.makeSymbols();
        // Leaving with std::exit skips the destructors of the local module and archive, so the
        // output compared below holds nothing from their destruction.
        std::exit(0);
    });
    // The section headers start at 38 = 0x26 and take 4 * 40 = 160 = 0xa0 bytes. Their sum, 198 =
    // 0xc6, is the raw data pointer expected for the first section.
    EXPECT_NE(r.out.find("\nCoff::preWrite\nsecHdrStart=0x00000026, secHdrLength=0x000000a0\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scnNum=1, secName=.text_longname\nraw data: size=0x00000006, "
                         "ptr=0x000000c6\nreloc: num=2, ptr="),
              std::string::npos);
    EXPECT_NE(r.out.find("Coff::fixupAuxFcns() - symbol '_main' in section '.text_longname'  from "
                         "0x00000000 to 0x"),
              std::string::npos);
    EXPECT_NE(r.out.find("\nCoff::size\n"), std::string::npos);
    EXPECT_NE(r.out.find("fileLength=0x"), std::string::npos);
    EXPECT_NE(r.out.find("  Symbols: \n            '_main' -> t.o\n\n"), std::string::npos);
}

} // namespace

TEST(CoffReader, BackslashSeparatesDirectories)
{
    ScratchDir dir;
    Coff c = sampleModule(dir.path("prog.o"));
    c.preWrite();
    ASSERT_TRUE(c.write());
    // The file is written under its normal path and then read by a name with every slash turned
    // into a backslash. It must be found all the same, while cName keeps the spelling the caller
    // gave.
    std::string dosName = c.cName;
    for (char &ch : dosName)
        if (ch == '/')
            ch = '\\';
    std::unique_ptr<Coff> back(Coff::make(dosName));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cName, dosName);
}

} // namespace Coff_tests
