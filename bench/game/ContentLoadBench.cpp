// Loading the generated data as the game does: GameApp::OnLoadingComplete
// (office.xml's sounds and music, the texts, the 60 levels' expert money,
// ui.xml with every screen built) and OfficeScreen::LoadLevel for career
// days 1, 21 and 60 and survival file 3, from the three archives and from
// the loose tree, against pugixml parsing the same XML bytes from memory.
// The data is the content tool's whole set, made once at start.
#include "game/app/GameApp.h"
#include "game/core/LocTable.h"
#include "game/core/FontRegistry.h"
#include "game/core/TextureRegistry.h"
#include "game/core/XmlFunctions.h"
#include "game/flow/OfficeScreen.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/NullPlatform.h"
#include "tools/contentgen/GameFolder.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/TextTable.h"

#include "bench/common/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The set is generated on the first call and never deleted, so references and pointers into it
// stay valid until the program ends. A failure prints its reason and aborts, as no row could run
// without the data.
const contentgen::DataSet& Data()
{
    static contentgen::DataSet* data = [] {
        auto* set = new contentgen::DataSet;
        contentgen::TextTable texts;
        std::string error;
        contentgen::GenerateOptions options;
        options.threads = 4;
        if (!contentgen::LoadTexts(texts, error) || !contentgen::GenerateDataSet(texts, options, *set, error)) {
            std::fprintf(stderr, "content_load: %s\n", error.c_str());
            std::abort();
        }
        return set;
    }();
    return *data;
}

// A game folder of the generated data, archives or loose, with the game
// started in it; only one exists at a time (each installs the platform).
struct Game {
    // Writes the folder first and then points a new platform at it. No GameApp is made here: the
    // loading rows make their own, and Office() makes one when it is first asked.
    explicit Game(bool loose) : loose(loose)
    {
        std::string folderTemplate = (std::filesystem::temp_directory_path() / "zelk-content-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer rather than a
        // temporary's c_str().
        folder = mkdtemp(folderTemplate.data());
        std::map<std::string, std::string> files;
        std::string error;
        contentgen::FolderLayout layout;
        layout.loose = loose;
        if (!contentgen::LayOut(Data(), layout, files, error) || !contentgen::WriteGameFolder(folder, files, loose, error)) {
            std::fprintf(stderr, "content_load: %s\n", error.c_str());
            std::abort();
        }
        platform = std::make_unique<plat::NullPlatform>();
        platform->folders.programPath = folder + "/quillmore";
        platform->folders.appData = folder + "/appdata";
        platform->folders.documents = folder + "/documents";
    }
    ~Game()
    {
        // Teardown runs against the order of setup: the screen and its app go first, then the
        // platform they ran on, and the folder last.
        StopOffice();
        platform.reset();
        std::filesystem::remove_all(folder);
    }
    // An office screen without the loading screen, as the day's tests use.
    OfficeScreen& Office()
    {
        // Built once per game and then reused. The texts, textures and fonts are loaded before the
        // screen is constructed from the same root node. That node comes from ui, which is a
        // member so that the document stays alive as long as the screen.
        if (!screen) {
            app = std::make_unique<GameApp>(0);
            app->GetLocTable()->Load();
            XmlLoadFile("cfg\\ui.xml", ui);
            root = ui.Node().SelectSingle(L"root");
            app->GetTextureRegistry()->Load(root);
            app->mFontRegistry->Load(root);
            app->mWidgetManager->Resize(Zelk::Rect(0, 0, 800, 600), Zelk::Rect(0, 0, 800, 600));
            screen = new OfficeScreen(app.get(), root);
            app->mWidgetManager->AddWidget(screen);
        }
        return *screen;
    }
    void StopOffice()
    {
        // A null screen means there is nothing to stop, so calling this twice, or before Office(),
        // does no harm.
        if (!screen)
            return;
        // The widget manager has to let go of the screen before it is deleted, or it would keep a
        // dangling pointer; the app, which owns that manager, goes last.
        app->mWidgetManager->RemoveWidget(screen);
        delete screen;
        screen = nullptr;
        app.reset();
    }

    bool loose;
    std::string folder;
    std::unique_ptr<plat::NullPlatform> platform;
    std::unique_ptr<GameApp> app;
    XmlDocument ui;
    XmlNode root;
    OfficeScreen* screen = nullptr;
};

// Rows with the same source share one game; a change of source replaces it, which costs writing
// the whole folder again.
Game& TheGame(bool loose)
{
    static std::unique_ptr<Game> game;
    if (!game || game->loose != loose) {
        // The old game is destroyed before the new one is constructed. Assigning make_unique
        // directly would build the second game while the first still existed, and the old one's
        // teardown would then run after the new platform was in place.
        game.reset();
        game = std::make_unique<Game>(loose);
    }
    return *game;
}

void LoadingComplete(benchmark::State& state, bool loose)
{
    Game& game = TheGame(loose);
    // An office left by a LoadLevel row holds a GameApp of its own, which must not live on beside
    // the ones made below.
    game.StopOffice();
    for (auto _ : state) {
        // Every iteration needs a fresh app, but making, checking and destroying it stay outside
        // the clock, so only OnLoadingComplete is timed.
        state.PauseTiming();
        auto app = std::make_unique<GameApp>(0);
        state.ResumeTiming();
        app->OnLoadingComplete();
        state.PauseTiming();
        if (!app->GetOfficeScreen())
            state.SkipWithError("the screens were not built");
        app.reset();
        state.ResumeTiming();
    }
}

// Days 1, 21 and 60 of the career, survival file 3 (argument -3).
void LoadLevel(benchmark::State& state, bool loose)
{
    // The office is built here, before the loop, so the row times LoadLevel alone on a screen that
    // is reused from one iteration to the next.
    OfficeScreen& office = TheGame(loose).Office();
    const int level = int(state.range(0));
    // The sign of the argument picks the mode: -3 turns survival on and loads level 3, while 21
    // turns it off and loads day 21.
    office.GetDay().SetSurvival(level < 0);
    for (auto _ : state)
        office.LoadLevel(level < 0 ? -level : level);
}

// pugixml over the same bytes: the files each load reads.
void ParseFromMemory(benchmark::State& state, const std::vector<std::string>& names)
{
    std::vector<const std::vector<uint8_t>*> files;
    // A name that the generated set lacks makes at() throw, so a wrong file list cannot pass as a
    // quicker parse.
    for (const std::string& name : names)
        files.push_back(&Data().files.at(name));
    // Compiled once, outside the loop, so that only parsing and evaluating are timed.
    pugi::xpath_query params("//params");
    for (auto _ : state)
        for (const std::vector<uint8_t>* bytes : files) {
            pugi::xml_document document;
            // Parsing starts after the first two bytes, the room a UTF-16 byte-order mark takes,
            // and the encoding is named so pugixml need not detect it. load_buffer works on its
            // own copy, which leaves the shared data unchanged for the next iteration.
            document.load_buffer(bytes->data() + 2, bytes->size() - 2, pugi::parse_default, pugi::encoding_utf16_le);
            benchmark::DoNotOptimize(params.evaluate_node(document).node());
        }
}

// Gives 63 names: three fixed files and the career levels l1.xml to l60.xml.
std::vector<std::string> LoadingCompleteFiles()
{
    std::vector<std::string> names = {"cfg\\office.xml", "cfg\\loc.xml", "cfg\\ui.xml"};
    for (int level = 1; level <= 60; ++level)
        names.push_back("cfg\\l" + std::to_string(level) + ".xml");
    return names;
}

// Reads the sign as LoadLevel does: -3 gives cfg\endless3.xml and 21 gives cfg\l21.xml.
std::string LevelFile(int level)
{
    return level < 0 ? "cfg\\endless" + std::to_string(-level) + ".xml" : "cfg\\l" + std::to_string(level) + ".xml";
}

// These wrappers give each source a function name of its own, and so a row name that main can put
// together from "Archives" or "Loose".
void ArchivesLoadingComplete(benchmark::State& state) { LoadingComplete(state, false); }
void ArchivesLoadLevel(benchmark::State& state) { LoadLevel(state, false); }
void LooseLoadingComplete(benchmark::State& state) { LoadingComplete(state, true); }
void LooseLoadLevel(benchmark::State& state) { LoadLevel(state, true); }
void MemoryParseLoadingComplete(benchmark::State& state) { ParseFromMemory(state, LoadingCompleteFiles()); }
void MemoryParseLevel(benchmark::State& state)
{
    ParseFromMemory(state, {"cfg\\office.xml", LevelFile(int(state.range(0)))});
}

// Has to agree with the Arg lists below, because main looks the rows up by these numbers.
const int kLevels[] = {1, 21, 60, -3};

BENCHMARK(ArchivesLoadingComplete)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchivesLoadLevel)->Arg(1)->Arg(21)->Arg(60)->Arg(-3)->Unit(benchmark::kMillisecond);
BENCHMARK(LooseLoadingComplete)->Unit(benchmark::kMillisecond);
BENCHMARK(LooseLoadLevel)->Arg(1)->Arg(21)->Arg(60)->Arg(-3)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryParseLoadingComplete)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryParseLevel)->Arg(1)->Arg(21)->Arg(60)->Arg(-3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        bench::RatioReporter::PrintHeader("ratio");
        for (const char* source : {"Archives", "Loose"}) {
            const std::string s = source;
            r.PrintRatio(("OnLoadingComplete from " + s + " / pugixml, same bytes").c_str(),
                         (s + "LoadingComplete").c_str(), "MemoryParseLoadingComplete", 0);
            for (int level : kLevels) {
                // Google Benchmark appends the argument to the row's name, so level -3 gives
                // "ArchivesLoadLevel/-3", set against "MemoryParseLevel/-3".
                const std::string arg = "/" + std::to_string(level);
                const std::string day = level < 0 ? "survival " + std::to_string(-level) : "day " + std::to_string(level);
                r.PrintRatio(("LoadLevel " + day + " from " + s + " / pugixml, same bytes").c_str(),
                             (s + "LoadLevel" + arg).c_str(), ("MemoryParseLevel" + arg).c_str(), 0);
            }
        }
    });
}
