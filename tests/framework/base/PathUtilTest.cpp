/*
 * Checks the path helpers on plain strings and the recursive delete on real files in a temporary
 * folder. The string tests mix slashes and backslashes, since both count as separators. The delete
 * tests share a global hook that can veto single entries.
 */
#include "framework/base/PathUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Zelk;

TEST(Paths, Table)
{
    EXPECT_EQ(GetFileName("a/b\\c.png"), "c.png");
    EXPECT_EQ(GetFileName("plain"), "plain");
    EXPECT_EQ(GetFileNameNoExt("a/b\\c.png", true), "c");
    // The dot belongs to the folder, so no extension is cut.
    EXPECT_EQ(GetFileNameNoExt("a.b/c", true), "c");
    EXPECT_EQ(GetFileNameNoExt("a/c.tar.gz", true), "c.tar");
    EXPECT_EQ(GetFileNameNoExt("a/c.png", false), "c.png");
    EXPECT_EQ(GetFileDir("a/b\\c.png", false), "a/b");
    EXPECT_EQ(GetFileDir("a\\b/c.png", true), "a\\b/");
    EXPECT_EQ(GetFileDir("c.png", true), "");
    EXPECT_EQ(AddTrailingSlash("", true), "");
    // The flag picks the separator to add: a backslash for true.
    EXPECT_EQ(AddTrailingSlash("x", true), "x\\");
    EXPECT_EQ(AddTrailingSlash("x", false), "x/");
    EXPECT_EQ(AddTrailingSlash("x/", true), "x/");
    EXPECT_EQ(RemoveTrailingSlash("c:\\x\\"), "c:\\x");
    EXPECT_EQ(RemoveTrailingSlash("c:\\x"), "c:\\x");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
}

TEST(AppDataFolder, GetsOneTrailingSeparator)
{
    // The folder is a global, so its value is put back at the end.
    std::string saved = gAppDataFolder;
    SetAppDataFolder("/data/Product");
    EXPECT_EQ(GetAppDataFolder(), "/data/Product\\");
    SetAppDataFolder("/data/Product/");
    EXPECT_EQ(GetAppDataFolder(), "/data/Product/");
    gAppDataFolder = saved;
}

class DeleteTree : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    // A hook left set would veto deletions in later tests.
    void TearDown() override { gDeleteEntryHook = nullptr; }
};

TEST_F(DeleteTree, RemovesNestedTree)
{
    tmp.Write("t/a.txt", "a");
    tmp.Write("t/sub/deeper/b.txt", "b");
    CreateDirectories(tmp / "t\\empty\\x");
    EXPECT_TRUE(DeleteDirectoryTree(tmp / "t"));
    EXPECT_FALSE(tmp.Exists("t"));
}

TEST_F(DeleteTree, ShortPathIsRefused)
{
    EXPECT_FALSE(DeleteDirectoryTree(""));
    EXPECT_FALSE(DeleteDirectoryTree("/"));
}

TEST_F(DeleteTree, OneFailingEntryFailsButTheRestGoes)
{
    tmp.Write("t/keep.txt", "k");
    tmp.Write("t/go1.txt", "1");
    tmp.Write("t/sub/go2.txt", "2");
    // Returning false makes the deletion of that entry fail.
    gDeleteEntryHook = [](const std::string& p) { return p.find("keep.txt") == std::string::npos; };
    EXPECT_FALSE(DeleteDirectoryTree(tmp / "t"));
    EXPECT_TRUE(tmp.Exists("t/keep.txt"));
    EXPECT_FALSE(tmp.Exists("t/go1.txt"));
    // The folder t has to stay for keep.txt, but its sibling subfolder still goes.
    EXPECT_FALSE(tmp.Exists("t/sub"));
}

TEST_F(DeleteTree, LinkIsRemovedAndItsTargetKept)
{
    tmp.Write("outside/precious.txt", "p");
    tmp.Write("t/x.txt", "x");
    // Following this link would delete precious.txt outside the tree.
    ASSERT_EQ(symlink((tmp / "outside").c_str(), (tmp / "t/link").c_str()), 0);
    EXPECT_TRUE(DeleteDirectoryTree(tmp / "t"));
    EXPECT_FALSE(tmp.Exists("t"));
    EXPECT_EQ(tmp.Read("outside/precious.txt"), "p");
}
