#pragma once
// The data set the tool makes, made once per build (kept in the build's test
// cache between test processes), and a game folder laid out from it.
#include "DataSet.h"
#include "GameFolder.h"
#include "Generator.h"
#include "assets/Assets.h"
#include "tests/support/ByteMapCache.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace contentgentest {

inline const contentgen::TextTable& Texts()
{
    static const contentgen::TextTable texts = [] {
        contentgen::TextTable table;
        std::string error;
        EXPECT_TRUE(contentgen::LoadTexts(table, error)) << error;
        return table;
    }();
    return texts;
}

inline const contentgen::DataSet& Generated()
{
    static const contentgen::DataSet data = [] {
        contentgen::DataSet set;
        std::string error;
        const auto make = [&error](testsupport::ByteMap& files) {
            contentgen::DataSet made;
            const bool ok = contentgen::GenerateDataSet(Texts(), contentgen::GenerateOptions(), made, error);
            files = std::move(made.files);
            return ok;
        };
        EXPECT_TRUE(testsupport::CachedByteMap(ZELK_TEST_CACHE, "dataset",
                                               testsupport::ProgramKey({CONTENTGEN_TEXTS, CONTENTGEN_OGG_ENCODER}), make,
                                               set.files))
            << error;
        return set;
    }();
    return data;
}

// The data set laid out into a fresh folder: archives, or loose files.
inline void WriteFolder(const contentgen::DataSet& data, bool loose, const testsupport::TempDir& dir)
{
    contentgen::FolderLayout layout;
    layout.loose = loose;
    layout.fileTime = contentgen::ArchiveFileTime();
    std::map<std::string, std::string> files;
    std::string error;
    ASSERT_TRUE(contentgen::LayOut(data, layout, files, error)) << error;
    ASSERT_TRUE(contentgen::WriteGameFolder(dir.Path(), files, loose, error)) << error;
}

inline std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace contentgentest
