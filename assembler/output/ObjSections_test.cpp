// Object-file sections through the section interface of the object writer:
// a section that is opened again is refused and the open one goes on.
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "AsmInit.h"
#include "AsmState_test.h"
#include "Assembly.h"
#include "Coff.h"
#include "ObjFile.h"

using namespace kvasm;

namespace {

class ObjSectionTest : public AsmStateTest {};

// "c1 CODE / <section> / RES 2 / c1 CODE / END": the refused re-open leaves
// the absolute section open where it was, so that it ends with the two
// bytes reserved in it rather than a size counted back from zero (which
// once made a 4 GiB section).
TEST_F(ObjSectionTest, RefusedReopenResumesTheOpenSection)
{
    struct Case {
        const char *name;
        uint32_t address, flags;
    };
    const Case cases[] = {
        {".udata", 0x250, SCN_UDATA},
        {".udata_acs", 0x20, SCN_UDATA | SCN_ACCESS},
        {".code", 0x300, SCN_CODE},   // CODE_PACK
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_EQ(a().SelectProcessor("9R6416", 32), 1);
        a().ctx.options.ObjectMode = true;
        a().ctx.run.Pass1 = true;
        char path[] = "/tmp/kvasm-obj-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        a().object.OpenObjectFile(path);
        a().object.StartObjectPass();
        a().ctx.run.LocationCounter = 0;
        a().object.BeginSection("c1", 0, SCN_CODE, false);
        a().object.EndSection();
        a().ctx.run.LocationCounter = static_cast<int32_t>(c.address);
        a().object.BeginSection(c.name, c.address, c.flags | SCN_ABSOLUTE, false);
        a().ctx.run.LocationCounter += 2;
        a().object.EndSection();
        a().ctx.run.LocationCounter = 0;
        a().object.BeginSection("c1", 0, SCN_CODE, false);
        EXPECT_EQ(a().object.CurrentSectionName(), c.name);
        EXPECT_EQ(a().ctx.run.LocationCounter, static_cast<int32_t>(c.address) + 2);
        ASSERT_TRUE(a().object.WriteObjectFile());
        std::unique_ptr<Coff> coff(Coff::make(path));
        ASSERT_NE(coff, nullptr);
        // A data section's size is its header's; a code section's comes
        // from its words, of which there are none here.
        if (c.flags & SCN_UDATA) {
            EXPECT_EQ(coff->cScnHdr[c.name].s_size, 2u);
        }
        EXPECT_EQ(coff->cScnHdr["c1"].s_size, 0u);
        std::remove(path);
    }
}

} // namespace
