#include "platform.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(Platform, SplitPathBothSeparators)
{
    struct Case { const char *path, *drive, *dir, *fname, *ext; };
    const Case cases[] = {
        {"D:\\tools/bin\\kvcc.exe", "D:", "\\tools/bin\\", "kvcc", ".exe"},
        {"a/b.c.o", "", "a/", "b.c", ".o"},
        {"noext", "", "", "noext", ""},
        {"dir.d/file", "", "dir.d/", "file", ""},
        {"/x.", "", "/", "x", "."},
    };
    for (const Case &c : cases) {
        plat_path_parts p = plat_splitpath(c.path);
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(p.dir, c.dir) << c.path;
        EXPECT_EQ(p.fname, c.fname) << c.path;
        EXPECT_EQ(p.ext, c.ext) << c.path;
        EXPECT_EQ(plat_makepath(p.drive, p.dir, p.fname, p.ext), c.path);
    }
    EXPECT_EQ(plat_makepath("", "dir", "f", "c"), "dir/f.c");
}

TEST(Platform, DirnameBasename)
{
    EXPECT_EQ(plat_dirname("a\\b/c"), "a\\b/");
    EXPECT_EQ(plat_basename("a\\b/c"), "c");
    EXPECT_EQ(plat_dirname("c"), "");
    EXPECT_EQ(plat_basename("a\\c.x"), "c.x");
}

TEST(Platform, FullPathIsLexical)
{
    EXPECT_EQ(plat_fullpath("/a/./b/../c\\d"), "/a/c/d");
    EXPECT_EQ(plat_fullpath("/.."), "/");
    std::string rel = plat_fullpath("x/y");
    EXPECT_EQ(rel, plat_getcwd() + "/x/y");
}

TEST(Platform, CaseInsensitiveCompare)
{
    EXPECT_EQ(plat_stricmp("9r6416", "9R6416"), 0);
    EXPECT_LT(plat_stricmp("abc", "abd"), 0);
    EXPECT_GT(plat_stricmp("abc", "ab"), 0);
    EXPECT_EQ(plat_strnicmp("LIBPATH x", "libpath", 7), 0);
}

TEST(Platform, SelfDirIsAbsolute)
{
    std::string d = plat_self_dir();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.front(), '/');
    EXPECT_EQ(d.back(), '/');
}

TEST(Platform, SpawnStatusesAndErrno)
{
    EXPECT_EQ(plat_spawn_wait("/bin/sh", {"sh", "-c", "exit 5"}), 5);
    EXPECT_EQ(plat_spawn_wait("/bin/sh", {"sh", "-c", "exit 0"}), 0);
    // Arguments reach the child literally, quotes included.
    EXPECT_EQ(plat_spawn_wait("/bin/sh", {"sh", "-c", "[ \"$0\" = '\"q a\"' ]", "\"q a\""}), 0);
    errno = 0;
    EXPECT_EQ(plat_spawn_wait("/nonexistent/prog", {"prog"}), -1);
    EXPECT_EQ(errno, ENOENT);
}
