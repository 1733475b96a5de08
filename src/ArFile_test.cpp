/*
 * Tests the library code from single header fields up to whole files written, read back and
 * damaged. Modules come from a shared fixture, and files live in a scratch directory made by each
 * test that needs one. Where the exact error text or exit status matters, the code runs in a child
 * process whose output is compared; other cases run directly in the test process. The damaged
 * files are cut from a good library at offsets worked out from its layout: 8 bytes of magic, then
 * 280 bytes of header before each image.
 */
#include "ArFile.h"
#include "ChildRun_test.h"
#include "CoffFixture_test.h"
#include "UtError.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

std::string errorOutput(const std::string &message)
{
    // The text expected when exactly one error is reported and Error::terminate() then adds the
    // count. Cases with more errors, or with another way of ending, spell their output out.
    return "Error - " + message + "\nErrors    : 1\n\n";
}

ChildResult readLibraryInChild(const std::string &path)
{
    // The child exits with 0 when the library could be read and 1 when it could not, so a test can
    // check the status as well as the messages.
    return runChild([&] {
        std::unique_ptr<Archive> a(Archive::make(path));
        Error::terminate(a ? 0 : 1);
    });
}

Coff *member(const std::string &name, const std::string &ext)
{
    // The result is a bare pointer meant for cMembers, where the archive takes over deleting it.
    // preWrite() is called before the tests ask for the module's size or write it.
    Coff *c = new Coff(sampleModule(name, ext));
    c->preWrite();
    return c;
}

TEST(ArchiveHeader, Fields)
{
    ar_hdr h;
    Archive::setName(h, "a.o");
    Archive::setDate(h, 0);
    Archive::setSize(h, 42);
    Archive::setMagic(h);
    uint8_t b[ar_hdr::SIZE];
    h.toBytes(b);
    // The name takes four bytes with its "/", and the rest of the 256 must be blanks, not zeros.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b), 4), "a.o/");
    for (int i = 4; i < 256; ++i)
        ASSERT_EQ(b[i], ' ') << i;
    // The length is given explicitly because the expected text contains zero bytes, at which a
    // plain literal would be cut.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b + 256), 12), std::string("0l\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b + 268), 10), std::string("42l\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(b[278], '`');
    EXPECT_EQ(b[279], '\n');
    EXPECT_EQ(Archive::getName(h), "a.o");
    EXPECT_EQ(Archive::getDate(h), 0u);
    EXPECT_EQ(Archive::getSize(h), 42u);

    Archive::setDate(h, -1);  // printed unsigned: ten digits, "l" and one zero byte
    EXPECT_EQ(std::string(h.ar_date, 12), std::string("4294967295l\0", 12));
    EXPECT_EQ(Archive::getDate(h), 4294967295u);
    Archive::setSize(h, 123456789);  // nine digits lose the "l"
    EXPECT_EQ(std::string(h.ar_size, 10), std::string("123456789\0", 10));
    Archive::setSize(h, 1234567890);
    EXPECT_EQ(std::string(h.ar_size, 10), std::string("123456789\0", 10));

    // The longest name that fits: 255 characters and the "/" fill the field, leaving neither blank
    // nor terminator.
    std::string n255(255, 'n');
    Archive::setName(h, n255);
    EXPECT_EQ(std::string(h.ar_name, 256), n255 + "/");
    Archive::setName(h, std::string(300, 'm'));
    EXPECT_EQ(Archive::getName(h), std::string(255, 'm'));
    // Only the base name goes into the header.
    Archive::setName(h, "obj/sub\\b.o");
    EXPECT_EQ(Archive::getName(h), "b.o");
    // The bytes are placed directly, since setName() would have dropped the "ab/cd" directory
    // part. Reading must stop at the first "/".
    std::memcpy(h.ar_name, "ab/cd/", 6);
    EXPECT_EQ(Archive::getName(h), "ab");
    // With neither "/" nor a zero byte, the whole field is the name and the scan must end at its
    // edge.
    std::memset(h.ar_name, 'x', sizeof h.ar_name);
    EXPECT_EQ(Archive::getName(h), std::string(256, 'x'));
    // A field that does not start with a digit reads as 0.
    std::memcpy(h.ar_size, "abc", 3);
    EXPECT_EQ(Archive::getSize(h), 0u);
}

TEST(ArchiveFile, RoundTripMemberForMember)
{
    ScratchDir dir;
    Archive a;
    a.cName = dir.path("lib.lib");
    // Two members carry a directory in their names, which the header drops. That is why the names
    // read back are compared with bare file names.
    a.cMembers.push_back(member(dir.path("one.o"), "_main"));
    a.cMembers.push_back(member("obj/two.o", "_second_long_name"));
    Coff *plain = new Coff;
    plain->cName = "three.o";
    // A module without symbols still needs its optional header size set, or Coff::write() refuses
    // it.
    plain->cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    plain->preWrite();
    a.cMembers.push_back(plain);
    EXPECT_TRUE(a.makeSymbols());
    ASSERT_TRUE(a.write());

    std::vector<uint8_t> bytes = readFile(a.cName);
    // The file must be exactly the magic plus a header and image per member, with no padding in
    // between.
    uint64_t expected = 8;
    for (Coff *m : a.cMembers)
        expected += 280 + m->size();
    EXPECT_EQ(bytes.size(), expected);

    std::unique_ptr<Archive> back(Archive::make(a.cName));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->cMembers.size(), 3u);
    const char *names[] = {"one.o", "two.o", "three.o"};
    auto orig = a.cMembers.begin();
    int k = 0;
    for (Coff *m : back->cMembers) {
        EXPECT_EQ(m->cName, names[k]);
        // A copy is renamed, so that the directory lost in the header does not count as a
        // difference and the original stays as it was.
        Coff renamed(**orig);
        renamed.cName = names[k];
        EXPECT_EQ(moduleDifference(renamed, *m), "") << names[k];
        ++orig;
        ++k;
    }
    EXPECT_TRUE(back->hasExtDefinition("_main"));
    EXPECT_TRUE(back->hasExtDefinition("_second_long_name"));
    EXPECT_FALSE(back->hasExtDefinition("_ext"));     // a reference
    EXPECT_FALSE(back->hasExtDefinition("counter"));  // static

    // Written again: the same bytes.
    back->cName = dir.path("again.lib");
    // Names are already bare and time stamps come from the modules themselves, so nothing in the
    // second file may differ.
    ASSERT_TRUE(back->write());
    EXPECT_EQ(readFile(back->cName), bytes);

    // getCoff hands over an independent copy.
    std::unique_ptr<Coff> copy(back->getCoff("_main"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->cName, "one.o");
    // Emptying the copy's symbol table must leave the member in the archive with its seven
    // entries.
    copy->cSymTab.clear();
    EXPECT_EQ(back->cMembers.front()->cSymTab.size(), 7u);
    EXPECT_EQ(back->getCoff("nothing"), nullptr);

    // Copies of the archive own their members.
    Archive c(*back);
    EXPECT_EQ(c.cMembers.size(), 3u);
    // The pointers must differ, because both archives delete their members when they go out of
    // scope.
    EXPECT_NE(c.cMembers.front(), back->cMembers.front());
    EXPECT_TRUE(c.hasExtDefinition("_main"));
    const Archive &self = c;
    // Self-assignment must keep the members, not delete them before copying.
    c = self;
    EXPECT_EQ(c.cMembers.size(), 3u);
}

TEST(ArchiveFile, EmptyLibrary)
{
    ScratchDir dir;
    Archive a;
    a.cName = dir.path("empty.lib");
    ASSERT_TRUE(a.write());
    // ARMAG + 8 leaves out the terminator of the literal, which is not part of the file.
    EXPECT_EQ(readFile(a.cName), std::vector<uint8_t>(ARMAG, ARMAG + 8));
    std::unique_ptr<Archive> back(Archive::make(a.cName));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->cMembers.empty());
    EXPECT_TRUE(back->cIndex.empty());
}

TEST(ArchiveFile, DuplicateDefinitionsKeepTheFirst)
{
    // The child's output holds both the reports and the line printed below, so one comparison
    // covers messages, result and winner. It ends with std::exit(), so no error count follows.
    ChildResult r = runChild([] {
        Archive a;
        a.cMembers.push_back(member("a.o", "_dup"));
        a.cMembers.push_back(member("b.o", "_dup"));
        a.cMembers.push_back(member("c.o", "_dup"));
        bool ok = a.makeSymbols();
        std::unique_ptr<Coff> c(a.getCoff("_dup"));
        std::printf("%d %s\n", ok ? 1 : 0, c->cName.c_str());
        std::exit(0);
    });
    // The first definition is accepted silently and the other two are each reported, while a.o
    // stays the one that getCoff() returns.
    EXPECT_EQ(r.out, "Error - Symbol '_dup' has multiple external definitions.\n"
                     "Error - Symbol '_dup' has multiple external definitions.\n"
                     "0 a.o\n");
}

TEST(ArchiveFile, LastSymbolIsIndexed)
{
    Archive a;
    Coff *m = new Coff;
    m->cName = "last.o";
    // Both symbols are external definitions and the second is the last in the table, so a loop
    // that ended one entry early would lose it.
    m->cSymTab.push_back(makeSym(*m, "first", 1, C_EXT, 0, 0));
    m->cSymTab.push_back(makeSym(*m, "last", 1, C_EXT, 0, 0));
    m->cSymKind = {0, 0};
    a.cMembers.push_back(m);
    // A member with an empty symbol table adds nothing to the index but must still be listed by
    // print().
    Coff *none = new Coff;
    none->cName = "none.o";
    a.cMembers.push_back(none);
    EXPECT_TRUE(a.makeSymbols());
    EXPECT_EQ(a.cIndex.size(), 2u);
    EXPECT_TRUE(a.hasExtDefinition("last"));

    std::ostringstream o;
    a.print(o);
    // Position 0 means the output starts with this text; what the modules print about themselves
    // is left open.
    EXPECT_EQ(o.str().find("Archive: \n  Symbols: \n    'first' -> last.o\n    'last' -> last.o\n\n"
                           "  Members: \n    Member[0] = CoffFile: \n"),
              0u);
    EXPECT_NE(o.str().find("    Member[1] = CoffFile: \n"), std::string::npos);
}

TEST(ArchiveFile, MalformedLibraries)
{
    ScratchDir dir;
    Archive a;
    a.cName = dir.path("good.lib");
    a.cMembers.push_back(member("m.o", "_main"));
    a.cMembers.push_back(member("n.o", "_other"));
    ASSERT_TRUE(a.write());
    const std::vector<uint8_t> good = readFile(a.cName);
    // The size of the first image locates the second header, at 8 + 280 + firstSize.
    const uint32_t firstSize = a.cMembers.front()->size();
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };

    const std::string path = dir.path("bad.lib");
    const std::string invalid = "File '" + path + "' is not a valid library file.";
    struct Case {
        const char *title;
        std::vector<uint8_t> bytes;
        std::string out;
    };
    // The cuts go through the reader's checks in order: a short magic, a wrong magic, 100 bytes of
    // a header, a header with nothing behind it, a second header one byte short at 279, and a
    // second image missing its last three bytes. Only that last cut gets as far as Coff::make(),
    // so it gives two messages.
    std::vector<Case> cases = {
        {"three bytes", {'!', '<', 'a'},
         errorOutput("Could not read archive magic string in library file '" + path + "'.")},
        {"text file", std::vector<uint8_t>(std::begin("hello, world\n"), std::end("hello, world\n") - 1),
         errorOutput(invalid)},
        {"cut in the first header", cut(8 + 100), errorOutput(invalid)},
        {"header without member", cut(8 + 280),
         errorOutput("Library file '" + path + "' has a missing member object file.")},
        {"cut in the second header", cut(8 + 280 + firstSize + 279), errorOutput(invalid)},
        {"cut in the second member", cut(good.size() - 3),
         "Error - Coff file 'n.o' could not read string table.\n"
         "Error - Could not build member 'n.o' in library file '" + path + "'. \n"
         "Errors    : 2\n\n"},
    };
    for (const Case &c : cases) {
        // The same path is overwritten for each case, which lets the expected messages be built
        // once with that name.
        writeFile(path, c.bytes);
        ChildResult r = readLibraryInChild(path);
        EXPECT_EQ(r.out, c.out) << c.title;
        EXPECT_EQ(r.status, 1) << c.title;
    }

    // A member whose image is longer than its contents: the next header is
    // looked for too early and is not a member header.
    std::vector<uint8_t> padded = good;
    // Four zero bytes shift everything from the second header on. The reader takes them as the
    // start of the name and looks for the image four bytes too early, inside the real header. Only
    // the start of the message is checked.
    padded.insert(padded.begin() + 8 + 280 + firstSize, 4, 0);
    writeFile(path, padded);
    ChildResult r = readLibraryInChild(path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error - Could not build member '"), std::string::npos) << r.out;

    r = readLibraryInChild(dir.path("missing.lib"));
    EXPECT_EQ(r.out, errorOutput("Could not open library file '" + dir.path("missing.lib") +
                                 "' for reading."));
    EXPECT_EQ(r.status, 1);
}

TEST(ArchiveFile, FailedWriteKeepsTheOldLibrary)
{
    ScratchDir dir;
    std::string path = dir.path("keep.lib");
    writeFile(path, {'o', 'l', 'd'});
    ChildResult r = runChild([&] {
        Archive a;
        a.cName = path;
        // The first member can be written, so the failure comes when output has already begun and
        // the old file is really at stake.
        a.cMembers.push_back(member("m.o", "_main"));
        Coff *broken = new Coff;  // no optional header: cannot be written
        broken->cName = "broken.o";
        a.cMembers.push_back(broken);
        Error::terminate(a.write() ? 0 : 1);
    });
    // One message only: Archive::write() adds none of its own when a member has reported its
    // failure.
    EXPECT_EQ(r.out, errorOutput("Coff file 'broken.o' missing optional file header."));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{'o', 'l', 'd'}));

    r = runChild([&] {
        Archive a;
        // The directory does not exist, so opening the output fails before anything is written.
        a.cName = dir.path("nodir/x.lib");
        Error::terminate(a.write() ? 0 : 1);
    });
    EXPECT_EQ(r.out, errorOutput("Could not open library file '" + dir.path("nodir/x.lib") +
                                 "' for writing."));
    EXPECT_EQ(r.status, 1);
}

} // namespace

namespace {

TEST(ArchiveFile, EveryTruncationIsHandled)
{
    ScratchDir dir;
    Archive a;
    a.cName = dir.path("t.lib");
    a.cMembers.push_back(member("m.o", "_main"));
    a.cMembers.push_back(member("n.o", "_other"));
    ASSERT_TRUE(a.write());
    const std::vector<uint8_t> good = readFile(a.cName);
    // The end of the first image, the only cut besides 8 that falls between whole members.
    const size_t boundary = 8 + 280 + a.cMembers.front()->size();
    const std::string path = dir.path("cut.lib");
    // No truncation reaches a fatal name lookup: read here, quietly.
    const int savedErrors = Error::cErrors;
    Error::quiet(true);
    // Lengths run from 0 to one byte short of the full file; the complete library is not a
    // truncation and is left out.
    for (size_t n = 0; n < good.size(); ++n) {
        writeFile(path, std::vector<uint8_t>(good.begin(), good.begin() + n));
        std::unique_ptr<Archive> lib(Archive::make(path));
        // Only a cut between whole members leaves a valid library.
        EXPECT_EQ(lib != nullptr, n == 8 || n == boundary) << "cut at " << n;
    }
    Error::quiet(false);
    Error::cErrors = savedErrors;  // later tests start from a clean count
}

} // namespace
