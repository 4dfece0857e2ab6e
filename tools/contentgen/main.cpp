// contentgen: writes the game's data set, checks a game folder, writes
// contact sheets, the fixture office or the game's icon.
#include "GameFolder.h"
#include "assets/Assets.h"
#include "Generator.h"
#include "Options.h"
#include "Validator.h"

#include "tools/makepak/PakWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Returns the exit code along with the message, so callers can write return Fail(...). A bad
// command line exits with 2 instead.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "contentgen: %s\n", message.c_str());
    return 1;
}

// Applies the same validation as a full --out style run does before writing. Every finding is
// printed, and a single one is enough to fail.
int Check(const std::string& folder)
{
    contentgen::DataSet data;
    std::string error;
    if (!contentgen::ReadGameFolder(folder, data, error))
        return Fail(error);
    const std::vector<contentgen::Finding> findings = contentgen::Validate(data, true);
    for (const contentgen::Finding& finding : findings)
        std::fprintf(stderr, "%s\n", finding.Text().c_str());
    if (!findings.empty())
        return Fail(std::to_string(findings.size()) + " problems in " + folder);
    std::printf("contentgen: %s passes (%zu files)\n", folder.c_str(), data.files.size());
    return 0;
}

int Write(const std::string& folder, const contentgen::DataSet& data, bool loose)
{
    std::map<std::string, std::string> files;
    std::string error;
    contentgen::FolderLayout layout;
    layout.loose = loose;
    layout.fileTime = contentgen::ArchiveFileTime();
    // The whole layout is built in memory first, and the || stops there on failure, so a data set
    // that cannot be laid out never reaches the folder.
    if (!contentgen::LayOut(data, layout, files, error) || !contentgen::WriteGameFolder(folder, files, loose, error))
        return Fail(error);
    return 0;
}

// Writes each file into folder, its folders made as needed.
bool WriteFiles(const std::string& folder, const std::vector<contentgen::OutFile>& files, std::string& error)
{
    for (const contentgen::OutFile& file : files) {
        std::string name = file.path;
        // Data paths use backslashes: fonts\tiny_fill.png ends up as fonts/tiny_fill.png below
        // folder.
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code ec;
        // The error code is not looked at, because a folder that could not be made shows up as a
        // failed write just below.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!WriteWholeFile(path.string(), std::string(file.bytes.begin(), file.bytes.end()))) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    contentgen::Options options;
    std::string error;
    if (!contentgen::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "contentgen: %s\n%s", error.c_str(), contentgen::kUsage);
        return 2;
    }
    // The texts are loaded before any task, so even a run that only checks a folder stops here if
    // they cannot be read.
    contentgen::TextTable texts;
    if (!contentgen::LoadTexts(texts, error))
        return Fail(error);
    // The tasks do not exclude each other. Each option that is set runs in this order, and the
    // first failure ends the program.
    if (!options.out.empty()) {
        contentgen::GenerateOptions generate;
        generate.only = options.only;
        generate.threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
        generate.report = true;
        contentgen::DataSet data;
        if (!contentgen::GenerateDataSet(texts, generate, data, error))
            return Fail(error);
        // Data the checks refuse is never written: the game would refuse it
        // too, or play a day nobody can win.
        if (options.only.empty()) {
            // Only a full set is validated; a part chosen with options.only goes straight to
            // Write.
            const std::vector<contentgen::Finding> findings = contentgen::Validate(data, true);
            for (const contentgen::Finding& finding : findings)
                std::fprintf(stderr, "%s\n", finding.Text().c_str());
            // With this environment variable set, the findings are still printed but no longer
            // stop the write.
            if (!findings.empty() && !std::getenv("ZELK_FAULT_OUT_IGNORES_FINDINGS"))
                return Fail(std::to_string(findings.size()) + " problems in the generated data (the first: " +
                            findings.front().Text() + "); nothing written to " + options.out);
        }
        if (int code = Write(options.out, data, options.loose))
            return code;
    }
    if (!options.fixture.empty()) {
        contentgen::DataSet data;
        if (!contentgen::GenerateFixtureOffice(texts, data, error))
            return Fail(error);
        // The fixture is written loose whatever options.loose says.
        if (int code = Write(options.fixture, data, true))
            return code;
    }
    if (!options.sheets.empty()) {
        // The sheets generate their own data and do not pass options.only on, so they show the
        // full set even when the output above was limited.
        contentgen::GenerateOptions generate;
        generate.threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
        contentgen::DataSet data;
        if (!contentgen::GenerateDataSet(texts, generate, data, error))
            return Fail(error);
        // Only the sheets: none of the game folder's own files.
        if (!WriteFiles(options.sheets, contentgen::DrawContactSheets(data.files), error))
            return Fail(error);
    }
    if (!options.icons.empty() && !WriteFiles(options.icons, contentgen::DrawGameIcons(), error))
        return Fail(error);
    // Checking comes last, so one run can write a folder and then check it.
    if (!options.check.empty())
        return Check(options.check);
    return 0;
}
