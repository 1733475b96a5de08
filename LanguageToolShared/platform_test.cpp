/*
 * Exercises the platform layer against the running system. Path functions get literal strings,
 * process start runs /bin/sh, and the output rules are tried on real files, links and a pipe in a
 * fresh directory under /tmp, which the test removes again.
 */
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Each path is split and joined again and must come back unchanged, mixed separators and a
    // lone trailing dot included.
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
    // "." vanishes, ".." cancels b, and '\' separates c from d. None of these directories has to
    // exist.
    EXPECT_EQ(plat_fullpath("/a/./b/../c\\d"), "/a/c/d");
    EXPECT_EQ(plat_fullpath("/.."), "/");
    std::string rel = plat_fullpath("x/y");
    EXPECT_EQ(rel, plat_getcwd() + "/x/y");
}

TEST(Platform, CaseInsensitiveCompare)
{
    EXPECT_EQ(plat_stricmp("9r6416", "9R6416"), 0);
    EXPECT_LT(plat_stricmp("abc", "abd"), 0);
    // The shorter string ends where the other has 'c', and the terminator compares lower.
    EXPECT_GT(plat_stricmp("abc", "ab"), 0);
    // Seven characters are compared, so the blank after LIBPATH is not reached.
    EXPECT_EQ(plat_strnicmp("LIBPATH x", "libpath", 7), 0);
}

TEST(Platform, SelfDirIsAbsolute)
{
    std::string d = plat_self_dir();
    ASSERT_FALSE(d.empty());
    // Also rules out the "./" fallback, which begins with a dot.
    EXPECT_EQ(d.front(), '/');
    EXPECT_EQ(d.back(), '/');
}

TEST(Platform, SpawnStatusesAndErrno)
{
    EXPECT_EQ(plat_spawn_wait("/bin/sh", {"sh", "-c", "exit 5"}), 5);
    EXPECT_EQ(plat_spawn_wait("/bin/sh", {"sh", "-c", "exit 0"}), 0);
    // Arguments reach the child literally, quotes included.
    EXPECT_EQ(plat_spawn_wait("/bin/sh", {"sh", "-c", "[ \"$0\" = '\"q a\"' ]", "\"q a\""}), 0);
    // Cleared first, so ENOENT must come from the failed start.
    errno = 0;
    EXPECT_EQ(plat_spawn_wait("/nonexistent/prog", {"prog"}), -1);
    EXPECT_EQ(errno, ENOENT);
}

// What each kind of thing named as an output allows: only a regular file (or
// a link to one) is written over or removed; everything else stays.
TEST(Platform, OutputsAreRegularFilesOnly)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char dirTemplate[] = "/tmp/kvplatXXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    auto at = [&](const char *name) { return dir + "/" + name; };
    FILE *f = std::fopen(at("file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(mkdir(at("empty").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    // The relative target is resolved from the link's own directory, not from the working
    // directory.
    ASSERT_EQ(symlink("file", at("tofile").c_str()), 0);
    ASSERT_EQ(symlink("empty", at("todir").c_str()), 0);

    struct Case {
        const char *name;
        const char *obstacle;  // null: may be written
        bool removed;
    } cases[] = {
        {"none", nullptr, false},
        {"tofile", nullptr, true},  // the link goes, the file stays
        {"file", nullptr, true},
        {"empty", "a directory", false},
        {"todir", "a directory", false},
        {"fifo", "not a regular file", false},
        {"", nullptr, false},
    };
    // The order matters: tofile comes before file, since with its target gone the link would
    // dangle and not be removed.
    for (const Case &c : cases) {
        // The empty name is passed as an empty path, not as the directory itself.
        const std::string path = c.name[0] ? at(c.name) : std::string();
        const char *obstacle = plat_output_obstacle(path);
        EXPECT_STREQ(obstacle, c.obstacle) << c.name;
        EXPECT_EQ(plat_remove_file(path), c.removed) << c.name;
    }
    struct stat st;
    EXPECT_EQ(stat(at("empty").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(stat(at("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // lstat looks at the link, proving that the link itself is still there and not just its
    // target.
    EXPECT_EQ(lstat(at("todir").c_str(), &st), 0);
    for (const char *name : {"todir", "fifo"})
        unlink(at(name).c_str());
    rmdir(at("empty").c_str());
    // rmdir succeeds on an empty directory only, so this also confirms that file and tofile are
    // gone.
    EXPECT_EQ(rmdir(dir.c_str()), 0);
}
