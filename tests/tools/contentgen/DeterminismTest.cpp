/*
 * Runs the content generator as a separate process, through the shell, and judges it by its exit
 * status, its captured output and the files it leaves in temporary folders. Whole output folders
 * are read into maps from relative name to bytes, so that two runs can be compared file by file.
 * The archive time is checked by a direct call inside the test process. Environment variables
 * steer both kinds of test; they belong to the whole process and pass on to the programs it
 * starts, so each test that sets one clears it again.
 */
#include "GeneratedData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace contentgentest;

// Every regular file below a folder: relative name -> bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // Names are relative to the folder and use forward slashes, so the same file has the same
        // key in two different output folders.
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        std::ifstream in(entry.path(), std::ios::binary);
        tree[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return tree;
}

// Returns the raw status of std::system: 0 means the program ran and succeeded. The arguments go
// in as they stand, so the shell splits them at spaces.
int RunTool(const std::string& arguments)
{
    const std::string command = std::string(CONTENTGEN_PROGRAM) + " " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(ContentDeterminism, TwoRunsWithDifferentThreadCountsWriteTheSameBytes)
{
    testsupport::TempDir dir;
    ASSERT_EQ(RunTool("--out " + (dir / "one") + " --threads 1"), 0);
    ASSERT_EQ(RunTool("--out " + (dir / "four") + " --threads 4"), 0);
    const auto one = Tree(dir / "one");
    const auto four = Tree(dir / "four");
    // Equal counts, together with finding each name of the first run in the second, prove that
    // both runs wrote the same set of names.
    ASSERT_EQ(one.size(), four.size());
    for (const auto& file : one) {
        auto other = four.find(file.first);
        ASSERT_NE(other, four.end()) << file.first;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not the bytes of
        // both archives.
        EXPECT_TRUE(file.second == other->second) << file.first << " differs";
    }
    // Without these names two empty folders would pass the comparison above.
    EXPECT_TRUE(one.count("data.pak"));
    EXPECT_TRUE(one.count("loc.pak"));
    EXPECT_TRUE(one.count("mod.pak"));
}

// The data step writes nothing the checks refuse: a first survival stage
// whose clients come after 1e9 s (put into the generator through
// ZELK_FAULT_LATE_CLIENTS) fails the step, each finding named on its error
// output, and leaves the folder without its archives.
TEST(ContentDeterminism, TheDataStepFailsOnAFindingNamingItAndWritesNothing)
{
    testsupport::TempDir dir;
    ASSERT_EQ(setenv("ZELK_FAULT_LATE_CLIENTS", "1", 1), 0);
    const std::string said = dir / "said.txt";
    // RunTool throws the output away, so the command is built here with both streams sent to a
    // file that the checks below search.
    const int code = std::system((std::string(CONTENTGEN_PROGRAM) + " --out " + (dir / "late") + " >" + said + " 2>&1").c_str());
    // Cleared before the first check on the result, so a failure there cannot leave the variable
    // set for later tests.
    ASSERT_EQ(unsetenv("ZELK_FAULT_LATE_CLIENTS"), 0);
    EXPECT_NE(code, 0);
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* file : {"cfg\\endless1.xml", "cfg\\endless2.xml", "cfg\\endless3.xml"})
        EXPECT_NE(text.find(std::string(file) + ": day: cannot be won: stage 1: "), std::string::npos) << file << "\n" << text;
    EXPECT_NE(text.find("comes after 1e+09 to 1e+09 s, and a stage waits at most 3600 s for a client"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" problems in the generated data (the first: cfg\\endless1.xml: day: "), std::string::npos)
        << text;
    EXPECT_NE(text.find("; nothing written to " + (dir / "late")), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "late/data.pak"));
}

TEST(ContentDeterminism, ArchiveTimesComeFromSourceDateEpoch)
{
    ASSERT_EQ(unsetenv("SOURCE_DATE_EPOCH"), 0);
    EXPECT_EQ(contentgen::ArchiveFileTime(), 132539328000000000ULL);  // 2021-01-01 00:00 UTC
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "0", 1), 0);
    EXPECT_EQ(contentgen::ArchiveFileTime(), 116444736000000000ULL);  // 1970-01-01
    // The result counts 100 ns steps from 1601: 116444736000000000 for 1970 plus 1609459200 *
    // 10000000 gives 132539328000000000, the same value as with the variable unset.
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1609459200", 1), 0);
    EXPECT_EQ(contentgen::ArchiveFileTime(), 132539328000000000ULL);
    ASSERT_EQ(unsetenv("SOURCE_DATE_EPOCH"), 0);
}

TEST(ContentDeterminism, TheProgramRefusesBadCommandLinesAndReportsBadFolders)
{
    EXPECT_NE(RunTool(""), 0);
    EXPECT_NE(RunTool("--out x --only nothing"), 0);
    testsupport::TempDir dir;
    dir.Write("cfg/loc.xml", "<root/>");  // no byte-order mark
    EXPECT_NE(RunTool("--check " + dir.Path()), 0);
}

// The contact sheets go alone into their folder: one picture per data
// folder, none of a game folder's own files.
TEST(ContentSheets, TheProgramWritesOnlyTheSheets)
{
    testsupport::TempDir dir;
    ASSERT_EQ(RunTool("--sheets " + (dir / "sheets")), 0);
    const auto sheets = Tree(dir / "sheets");
    // Tree also descends into subfolders, and a file there would carry its folder's name in front
    // and fail the prefix test.
    for (const auto& file : sheets)
        EXPECT_TRUE(file.first.rfind("sheet_", 0) == 0 && file.first.size() > 4 &&
                    file.first.compare(file.first.size() - 4, 4, ".png") == 0)
            << file.first;
    EXPECT_TRUE(sheets.count("sheet_fonts.png"));
    EXPECT_TRUE(sheets.count("sheet_images_help.png"));
}

} // namespace
