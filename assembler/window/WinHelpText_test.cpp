// The help pages' sentences on the user's guide and the settings file.
#include "WinHelpText.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Each test gets a fresh directory under /tmp with an empty installation prefix: bin and
// share/doc/tavo exist but guide.md does not, so a test decides for itself whether the guide is
// installed.
class WinHelpTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kvasm-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "/prefix/bin' '" + dir + "/prefix/share/doc/tavo'").c_str()), 0);
    }
    void TearDown() override
    {
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << dir;
    }
    std::string dir;
};

const char *const kGuideLead =
    "The full description of the assembler, its directives and its command line is in the user's guide, ";

TEST_F(WinHelpTextTest, TheGuideIsNamedWhereItIsInstalledElseInTheSourceTree)
{
    const std::string bin = dir + "/prefix/bin/";
    const std::string guide = dir + "/prefix/share/doc/tavo/guide.md";
    EXPECT_EQ(kvasm::InstalledGuidePath(bin), guide);
    EXPECT_EQ(kvasm::InstalledGuidePath("/usr/bin/"), "/usr/share/doc/tavo/guide.md");

    // Not installed (a program in a build tree), or only a directory of that name.
    const std::string fromSource = std::string(kGuideLead) +
        "doc/guide.md in the toolchain's source tree; \"make install\" installs it as "
        "share/doc/tavo/guide.md under the installation prefix.";
    EXPECT_EQ(kvasm::GuideText(bin), fromSource);
    // With a directory at the guide's path, a plain existence check would succeed; the sentence
    // must still name the source tree. The rmdir below frees the name for the real file.
    ASSERT_EQ(mkdir(guide.c_str(), 0755), 0);
    EXPECT_EQ(kvasm::GuideText(bin), fromSource);
    ASSERT_EQ(rmdir(guide.c_str()), 0);

    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // GuideText looks for it.
    std::ofstream(guide) << "# Guide\n";
    EXPECT_EQ(kvasm::GuideText(bin), std::string(kGuideLead) + "installed as " + guide + ".");
}

TEST_F(WinHelpTextTest, PagesCarryTheGuideAndTheSettingsSentences)
{
    std::vector<kvasm::HelpPage> pages = kvasm::HelpPages("GUIDE.", kvasm::SettingsText("/h/.config/tavo/OSTRAND.INI"));
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_STREQ(pages[0].caption, "Introduction");
    // The match includes the text before the sentence and the line break after it, so a misplaced
    // sentence fails too.
    EXPECT_NE(pages[0].text.find("run. GUIDE.\n"), std::string::npos) << pages[0].text;
    EXPECT_STREQ(pages[5].caption, "Exit");
    EXPECT_NE(pages[5].text.find("\nThe settings are kept in /h/.config/tavo/OSTRAND.INI.\n"), std::string::npos)
        << pages[5].text;
    EXPECT_STREQ(pages[6].caption, "FAQ");
    EXPECT_EQ(kvasm::SettingsText(""),
              "The settings cannot be kept: neither XDG_CONFIG_HOME nor HOME is an absolute path.");
}

}  // namespace
