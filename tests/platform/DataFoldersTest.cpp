/*
 * Checks how the data folder of a program is found, in two steps. DataFolderCandidates works on
 * strings and lists the places in order of preference; FirstFolderHolding then looks on disk, here
 * in a temporary tree, and takes the first that holds one of the marker files.
 */
#include "platform/folders/DataFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace plat;

namespace {

using Folders = std::vector<std::string>;

} // namespace

// The program's own folder first (the build's game folder), the share folder
// of an installed tree beside bin/, then the data folders of the desktop.
TEST(DataFolders, TheProgramsFolderThenTheInstalledTreeThenTheDesktopsDataFolders)
{
    // The share folder hangs on the parent of the program's folder: /opt/q/bin gives
    // /opt/q/share/quillmore. With /usr/bin and /usr/share both ways lead to the same folder,
    // which is listed once.
    const struct {
        const char* what;
        std::string program, dirs;
        Folders expected;
    } cases[] = {
        {"installed in a prefix, no list", "/opt/q/bin", "",
         {"/opt/q/bin", "/opt/q/share/quillmore", "/usr/local/share/quillmore", "/usr/share/quillmore"}},
        {"the desktop's list, trailing slashes", "/home/a/build/game/", "/x/share/:/y//",
         {"/home/a/build/game", "/home/a/build/share/quillmore", "/x/share/quillmore", "/y/quillmore"}},
        {"relative and empty entries are not part of the list", "/usr/bin", "rel/share::/usr/share",
         {"/usr/bin", "/usr/share/quillmore"}},
        {"a program at the top", "/bin", "/", {"/bin", "/share/quillmore", "/quillmore"}},
        {"no program folder", "", "/d", {"/d/quillmore"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFolderCandidates(c.program, "quillmore", c.dirs), c.expected) << c.what;
}

TEST(DataFolders, TheFirstFolderHoldingADataFileIsChosen)
{
    testsupport::TempDir tmp;
    tmp.Write("bin/quillmore", "program");
    tmp.Write("share/quillmore/data.pak", "archive");
    tmp.Write("other/quillmore/properties/resources.xml", "loose");
    // Writing x below it makes data.pak a directory, which must not pass for the archive.
    tmp.Write("folder/quillmore/data.pak/x", "a folder of that name");
    const std::vector<std::string> markers = {"data.pak", "properties/resources.xml"};
    EXPECT_EQ(FirstFolderHolding({tmp / "bin", tmp / "share/quillmore", tmp / "other/quillmore"}, markers),
              tmp / "share/quillmore");
    EXPECT_EQ(FirstFolderHolding({tmp / "folder/quillmore", tmp / "other/quillmore"}, markers), tmp / "other/quillmore");
    // No candidate fits, and the last does not even exist: the answer is an empty string.
    EXPECT_EQ(FirstFolderHolding({tmp / "bin", tmp / "folder/quillmore", tmp / "none"}, markers), "");
}
