// Every kind of data file the game reads, damaged the ways files get damaged
// (emptied, cut in half, 60 bits flipped, a value out of range) in the mod
// archive, and the archives themselves cut in half or missing, and the game
// played to where it uses the file: a file it cannot go on without ends it
// with its message and code 4 (the box's text in its log too), a level that
// cannot be played is refused with a message and the player is back where
// the level was started, and what the game does without is told once in its
// log. No row scores anything: pref.dat (a career at day 3) stays byte for
// byte.
#include "ProgramPlayer.h"

#include "framework/base/StringUtil.h"
#include "framework/base/Utf16.h"
#include "game/core/StringTable.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/SurvivalScreen.h"
#include "platform/app/ExitCodes.h"
#include "platform/app/ProcessEnd.h"
#include "platform/text/Utf8.h"
#include "tools/makepak/PakWriter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::string;

// How a row damages its file (an archive may also be missing).
enum class Damage { kEmpty, kCut, kFlipped, kValue, kMissing };
// How far the player goes: the start, the main menu, Start on the career
// screen (day 3) or on the survival screen (month 1).
enum class Stage { kStart, kFrontEnd, kCareerDay, kSurvivalDay };
// What the game does: ends (code 4, its box), refuses the level (a box, back
// on the screen the level was started from), or tells its log and goes on.
enum class Outcome { kEnds, kRefuses, kLogs };

struct Row {
    const char* file;
    Damage damage;
    Stage stage;
    Outcome outcome;
    // The reason told after "file: " (its beginning; empty: any reason).
    const char* why;
    // The value put out of range, for kValue.
    std::function<void(Bytes&)> change = nullptr;
    // The file the messages name, when another than the damaged one (a
    // font's picture is told as its description's).
    const char* named = nullptr;
    // The whole text of the box, when it names no file (a missing archive:
    // the data the start then lacks, and the archive).
    const char* box = nullptr;
};

// A text of a configuration file replaced where it first stands (it must be
// there), or wherever it stands.
std::function<void(Bytes&)> Replace(const std::wstring& from, const std::wstring& to, bool all = false)
{
    return [from, to, all](Bytes& bytes) {
        std::wstring text = Zelk::Utf16LEToWide(reinterpret_cast<const uint8_t*>(bytes.data()) + 2, bytes.size() - 2);
        size_t at = text.find(from);
        ASSERT_NE(at, std::wstring::npos) << Zelk::WStringToString(from);
        do {
            text.replace(at, from.size(), to);
            at = text.find(from, at + to.size());
        } while (all && at != std::wstring::npos);
        bytes = "\xFF\xFE" + Zelk::WideToUtf16LE(text);
    };
}

// The text between two marks (both kept) replaced.
std::function<void(Bytes&)> ReplaceBetween(const std::wstring& start, const std::wstring& end, const std::wstring& to)
{
    return [start, end, to](Bytes& bytes) {
        std::wstring text = Zelk::Utf16LEToWide(reinterpret_cast<const uint8_t*>(bytes.data()) + 2, bytes.size() - 2);
        const size_t from = text.find(start);
        ASSERT_NE(from, std::wstring::npos) << Zelk::WStringToString(start);
        const size_t until = text.find(end, from);
        ASSERT_NE(until, std::wstring::npos) << Zelk::WStringToString(end);
        text.replace(from + start.size(), until - from - start.size(), to);
        bytes = "\xFF\xFE" + Zelk::WideToUtf16LE(text);
    };
}

// Changes made one after the other.
std::function<void(Bytes&)> Both(std::function<void(Bytes&)> first, std::function<void(Bytes&)> second)
{
    return [first, second](Bytes& bytes) {
        first(bytes);
        second(bytes);
    };
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

uint32_t Get32BE(const Bytes& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(bytes[at + i]);
    return v;
}

// A PNG whose header says it is 100000 pixels wide, its checksum made
// right, so only the size is wrong.
void WidePng(Bytes& png)
{
    ASSERT_EQ(png.compare(12, 4, "IHDR"), 0);
    for (int i = 0; i < 4; ++i)
        png[16 + i] = char(100000u >> (24 - 8 * i));
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= uint8_t(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    ASSERT_EQ(Get32BE(png, 16), 100000u);
}

// A WAV file with nine channels.
void NineChannels(Bytes& wav)
{
    ASSERT_EQ(wav.compare(12, 4, "fmt "), 0);
    wav[22] = 9;
}

const char* kCut = "not well-formed XML (line ";

const Row kRows[] = {
    // What the game cannot go on without.
    {"cfg\\ui.xml", Damage::kEmpty, Stage::kStart, Outcome::kEnds, "the file is empty"},
    {"cfg\\ui.xml", Damage::kCut, Stage::kStart, Outcome::kEnds, kCut},
    {"cfg\\ui.xml", Damage::kFlipped, Stage::kStart, Outcome::kEnds, ""},
    {"cfg\\ui.xml", Damage::kValue, Stage::kStart, Outcome::kEnds, "no layout \"career\"",
     Replace(L"type=\"quordialog\" name=\"career\"", L"type=\"quordialog\" name=\"careers\"")},
    {"cfg\\loc.xml", Damage::kEmpty, Stage::kStart, Outcome::kEnds, "the file is empty"},
    {"cfg\\loc.xml", Damage::kCut, Stage::kStart, Outcome::kEnds, kCut},
    {"cfg\\loc.xml", Damage::kFlipped, Stage::kStart, Outcome::kEnds, ""},
    {"cfg\\loc.xml", Damage::kValue, Stage::kStart, Outcome::kEnds, "no \"root\" element", Replace(L"root>", L"toor>", true)},
    {"cfg\\office.xml", Damage::kEmpty, Stage::kStart, Outcome::kEnds, "the file is empty"},
    {"cfg\\office.xml", Damage::kCut, Stage::kStart, Outcome::kEnds, kCut},
    {"cfg\\office.xml", Damage::kFlipped, Stage::kStart, Outcome::kEnds, ""},
    {"cfg\\office.xml", Damage::kValue, Stage::kStart, Outcome::kEnds, "no object \"boss\"",
     Replace(L"class=\"boss\" name=\"boss\"", L"class=\"boss\" name=\"bo5s\"")},
    {"fonts\\big.txt", Damage::kEmpty, Stage::kStart, Outcome::kEnds, "no layer to draw with"},
    {"fonts\\big.txt", Damage::kCut, Stage::kStart, Outcome::kEnds, ""},
    {"fonts\\big.txt", Damage::kFlipped, Stage::kStart, Outcome::kEnds, ""},
    {"fonts\\big_fill.png", Damage::kCut, Stage::kStart, Outcome::kEnds, "", nullptr, "fonts\\big.txt"},
    // The player's own figure.
    {"anm\\boss.anm", Damage::kEmpty, Stage::kStart, Outcome::kEnds, "not an animation file (no \"ANM!\")"},
    {"anm\\boss.anm", Damage::kCut, Stage::kStart, Outcome::kEnds, "the image is cut short"},
    {"anm\\boss.anm", Damage::kFlipped, Stage::kStart, Outcome::kEnds, ""},
    {"anm\\boss.anm", Damage::kValue, Stage::kStart, Outcome::kEnds, "the -5 records do not lie inside the image",
     [](Bytes& anm) { Put32(anm, 12, uint32_t(-5)); }},
    // The archives: one there that cannot be used is told as damaged, a
    // missing one is named with what the start lacks.
    {"data.pak", Damage::kCut, Stage::kStart, Outcome::kEnds, "cut short: its files reach past its end"},
    {"loc.pak", Damage::kCut, Stage::kStart, Outcome::kEnds, "cut short: its files reach past its end"},
    {"loc.pak", Damage::kFlipped, Stage::kStart, Outcome::kEnds, ""},
    {"data.pak", Damage::kMissing, Stage::kStart, Outcome::kEnds, "", nullptr, nullptr,
     "Resource file not found: properties\\resources.xml (missing: data.pak)"},
    {"loc.pak", Damage::kMissing, Stage::kStart, Outcome::kEnds, "", nullptr, nullptr,
     "Failed to load font: fonts\\tiny.txt (missing: loc.pak)"},

    // One level.
    {"cfg\\l3.xml", Damage::kEmpty, Stage::kCareerDay, Outcome::kRefuses, "the file is empty"},
    {"cfg\\l3.xml", Damage::kCut, Stage::kCareerDay, Outcome::kRefuses, kCut},
    {"cfg\\l3.xml", Damage::kFlipped, Stage::kCareerDay, Outcome::kRefuses, ""},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "the goals cannot be played (goal -2147483648, expert 150)", Replace(L"normal=\"90\"", L"normal=\"-2147483648\"")},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "the goals cannot be played (goal 90, expert 89)", Replace(L"expert=\"150\"", L"expert=\"89\"")},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses, "the goals cannot be played (goal -1, expert -1)",
     Replace(L"<params normal=\"90\" expert=\"150\"/>", L"")},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "normal=\"4294967386\" in <params> does not fit its field", Replace(L"normal=\"90\"", L"normal=\"4294967386\"")},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "normal=\"99999999999\" in <params> does not fit its field", Replace(L"normal=\"90\"", L"normal=\"99999999999\"")},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "no client can come: the clients timeline is empty",
     ReplaceBetween(L"<clients_timeline>", L"</clients_timeline>", L"")},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "the client at 1 s is of the kind \"martian\", which the office does not have",
     Both(Replace(L"event=\"clerk\"", L"event=\"martian\"", true),
          Replace(L"event=\"student\"", L"event=\"martian\"", true))},
    {"cfg\\l3.xml", Damage::kValue, Stage::kCareerDay, Outcome::kRefuses,
     "the order \"9999\" of the client at 48.6 s cannot be made: nothing in the level makes it",
     Replace(L"<order name=\"0102\"/>", L"<order name=\"9999\"/>")},
    // Why a survival stage cannot be played is the level loader's to say
    // (its own table); here the game's answer to a survival level refused.
    {"cfg\\endless1.xml", Damage::kEmpty, Stage::kSurvivalDay, Outcome::kRefuses, "the file is empty"},
    {"cfg\\endless1.xml", Damage::kCut, Stage::kSurvivalDay, Outcome::kRefuses, kCut},
    {"cfg\\endless1.xml", Damage::kFlipped, Stage::kSurvivalDay, Outcome::kRefuses, ""},
    {"cfg\\endless1.xml", Damage::kValue, Stage::kSurvivalDay, Outcome::kRefuses, "no first stage with clients",
     Replace(L"stages>", L"nostages>", true)},

    // What the game does without: an animation, the pictures of the boss
    // (drawn as a stand-in), a screen's picture, the effects, a sound and the
    // music.
    {"anm\\client.anm", Damage::kCut, Stage::kCareerDay, Outcome::kLogs, "the image is cut short"},
    {"images\\anm\\boss_man.png", Damage::kEmpty, Stage::kCareerDay, Outcome::kLogs, "PNG picture that cannot be read"},
    {"images\\anm\\boss_man.png", Damage::kCut, Stage::kCareerDay, Outcome::kLogs, "PNG picture that cannot be read"},
    {"images\\anm\\boss_man.png", Damage::kFlipped, Stage::kCareerDay, Outcome::kLogs, "PNG picture that cannot be read"},
    {"images\\anm\\boss_man.png", Damage::kValue, Stage::kCareerDay, Outcome::kLogs, "PNG picture that cannot be read",
     WidePng},
    {"images\\ui\\panel_career.png", Damage::kCut, Stage::kCareerDay, Outcome::kLogs, "PNG picture that cannot be read"},
    {"cfg\\effect.xml", Damage::kEmpty, Stage::kFrontEnd, Outcome::kLogs, "the file is empty"},
    {"cfg\\effect.xml", Damage::kCut, Stage::kFrontEnd, Outcome::kLogs, kCut},
    {"cfg\\effect.xml", Damage::kFlipped, Stage::kFrontEnd, Outcome::kLogs, ""},
    {"sounds\\click.wav", Damage::kEmpty, Stage::kStart, Outcome::kLogs, "a sound that cannot be played"},
    {"sounds\\click.wav", Damage::kCut, Stage::kStart, Outcome::kLogs, "a sound that cannot be played"},
    {"sounds\\client_spawn.ogg", Damage::kFlipped, Stage::kStart, Outcome::kLogs, "a sound that cannot be played"},
    {"sounds\\click.wav", Damage::kValue, Stage::kStart, Outcome::kLogs, "a sound that cannot be played", NineChannels},
    {"music\\main_menu.ogg", Damage::kEmpty, Stage::kFrontEnd, Outcome::kLogs, "a sound that cannot be played"},
};

const char* DamageName(Damage d)
{
    switch (d) {
    case Damage::kEmpty:
        return "emptied";
    case Damage::kCut:
        return "cut in half";
    case Damage::kFlipped:
        return "60 bits flipped";
    case Damage::kValue:
        return "a value out of range";
    case Damage::kMissing:
        return "missing";
    }
    return "";
}

bool IsArchive(const Row& row) { return std::string(row.file).find(".pak") != std::string::npos; }

// The file damaged. Bits are flipped at places a fixed seed picks; in a
// sound or an animation, within its first 200 bytes (the header pages, the
// header and the first records), which its reader checks: neither format
// has a checksum, and flips in the samples or the frames make a file that
// reads as sound.
Bytes Damaged(const Row& row, const Bytes& bytes)
{
    switch (row.damage) {
    case Damage::kEmpty:
    case Damage::kMissing:
        return Bytes();
    case Damage::kCut:
        return bytes.substr(0, bytes.size() / 2);
    case Damage::kFlipped: {
        Bytes out = bytes;
        std::mt19937 pick(45);
        const std::string file = row.file;
        const bool binary = file.find(".ogg") != std::string::npos || file.find(".anm") != std::string::npos ||
                            IsArchive(row);
        const size_t span = binary ? 200 : out.size();
        for (int i = 0; i < 60; ++i) {
            const size_t bit = pick() % (span * 8);
            out[bit / 8] = char(out[bit / 8] ^ (1 << (bit % 8)));
        }
        return out;
    }
    case Damage::kValue: {
        Bytes out = bytes;
        row.change(out);
        return out;
    }
    }
    return bytes;
}

// A POSIX extended expression matching the text as it is.
std::string Literal(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::string("\\.[](){}*+?^$|").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class DamagedData : public playtest::ProgramPlayer {
protected:
    // The game folder of the row: the generated archives, and a mod archive
    // holding the damaged file; pref.dat of a career at day 3.
    // An archive row damages (or leaves out) the archive itself.
    void LayOut(const Row& row)
    {
        const bool archive = IsArchive(row);
        Bytes damaged;
        if (archive) {
            damaged = Damaged(row, ReadFile((std::filesystem::path(sGame->Path()) / row.file).string()));
        } else {
            const auto& files = contentgentest::Generated().files;
            auto found = files.find(row.file);
            ASSERT_NE(found, files.end()) << row.file;
            damaged = Damaged(row, contentgentest::Bytes(found->second));
        }
        ASSERT_FALSE(HasFatalFailure());
        const std::string replaced = archive ? row.file : "mod.pak";
        for (const auto& entry : std::filesystem::directory_iterator(sGame->Path()))
            if (entry.path().filename() != replaced)
                std::filesystem::create_symlink(entry.path(), std::filesystem::path(folder->Path()) / entry.path().filename());
        if (!archive) {
            PakWriter mod;
            mod.Add(row.file, damaged, 0);
            Bytes error;
            ASSERT_TRUE(mod.Build(damaged, error)) << error;
        }
        if (row.damage != Damage::kMissing)
            folder->Write(replaced, damaged);
        platform.folders.programPath = *folder / "quillmore";

        prefBefore = ReadFile(std::string(ZELK_FIXTURES) + "/prefs/career3.dat");
        ASSERT_FALSE(prefBefore.empty());
        std::filesystem::create_directories(std::filesystem::path(prefPath).parent_path());
        std::ofstream(prefPath, std::ios::binary) << prefBefore;
    }

    static std::string Named(const Row& row) { return row.named ? row.named : row.file; }

    std::string LogPath() const { return (std::filesystem::path(prefPath).parent_path() / "quillmore.log").string(); }

    // The lines of the game's log about the file.
    std::vector<std::string> LogLines(const Row& row) const { return LogLinesFrom(Named(row) + ": "); }

    // The lines the log begins with a text (the fatal box's among them).
    std::vector<std::string> LogLinesFrom(const std::string& start) const
    {
        std::vector<std::string> lines;
        std::istringstream log(ReadFile(LogPath()));
        for (std::string line; std::getline(log, line);)
            if (line.rfind(start, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // The start, in a process of its own: it ends with 4, its box naming the
    // file and why, and the log tells the box's text.
    void ExpectTheEnd(const Row& row)
    {
        // A font's description shows its own error.
        const bool fontTellsItself = row.why[0] == 0 && Named(row).rfind("fonts\\", 0) == 0;
        const std::string box = row.box                ? "box: " + Literal(row.box)
                                : fontTellsItself      ? "box: Font Descriptor Error in " + Literal(Named(row))
                                                       : "box: The game cannot use its data file " + Literal(Named(row)) + ": ";
        EXPECT_EXIT(
            {
                struct Box : plat::MessageBoxes {
                    int Show(const std::wstring& text, const std::wstring&, uint32_t) override
                    {
                        fprintf(stderr, "box: %s\n", plat::WideToUtf8(text).c_str());
                        return plat::IDOK;
                    }
                } boxes;
                plat::Services s = plat::Get();
                s.messageBoxes = &boxes;
                plat::Install(s);
                // The process ends as the real platform ends it: at once,
                // with the objects of the running game left as they are.
                plat::SetProcessEnder([](int code) {
                    fflush(nullptr);
                    _exit(code);
                });
                // A start that goes on ends here, with another code: once
                // its loading is done, after a while of its main loop (the
                // loading thread works in real time while the main loop's
                // sleeps pass at once, so they are not counted before), or
                // when the loading takes longer than any machine would.
                int sleeps = 0;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
                platform.clock.onSleep = [&](uint32_t) {
                    if (std::chrono::steady_clock::now() > deadline)
                        _exit(98);
                    if (!gGameApp || !gGameApp->mLoadingFinished.load()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        return;
                    }
                    if (++sleeps > 20000)
                        _exit(99);
                };
                WinMain(0, 0, "", 1);
            },
            ::testing::ExitedWithCode(plat::kExitMissingData), box + (fontTellsItself ? "" : Literal(row.why)));
        const std::vector<std::string> fatal = LogLinesFrom("FATAL ERROR: ");
        ASSERT_EQ(fatal.size(), 1u) << ReadFile(LogPath());
        if (row.box) {
            EXPECT_EQ(fatal[0], "FATAL ERROR: " + std::string(row.box));
        } else if (!fontTellsItself) {
            EXPECT_EQ(fatal[0].rfind("FATAL ERROR: The game cannot use its data file " + Named(row) + ": " + row.why, 0),
                      0u)
                << fatal[0];
        }
        if (row.damage == Damage::kMissing)
            return;
        const std::vector<std::string> lines = LogLines(row);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(Named(row) + ": " + row.why, 0), 0u) << lines[0];
    }

    // The game played to the row's stage and closed.
    void Play(const Row& row)
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        std::string what;
        if (row.stage != Stage::kStart) {
            ASSERT_NO_FATAL_FAILURE(PassTheSplash());
            ASSERT_TRUE(Until([&] { return Shown(Find(app->mMainMenu, "main_menu_dlg/career")); }, 3000));
            EXPECT_EQ(app->GetCurrentProfile()->mName, L"Ada");
        }
        UiElement* from = nullptr;
        if (row.stage == Stage::kCareerDay) {
            Click(app->mMainMenu, "main_menu_dlg/career");
            from = app->mCareerScreen;
            ASSERT_TRUE(Until([&] { return Shown(Find(from, "start")); }, 3000));
            EXPECT_EQ(app->mCareerScreen->GetSelectedLevel(), 3);
        } else if (row.stage == Stage::kSurvivalDay) {
            Click(app->mMainMenu, "main_menu_dlg/survival");
            from = app->mSurvivalScreen;
            ASSERT_TRUE(Until([&] { return Shown(Find(from, "start")); }, 3000));
        }
        OfficeScreen* office = app->GetOfficeScreen();
        if (from) {
            platform.messageBoxes.Clear();
            Click(from, "start");
            if (row.outcome == Outcome::kRefuses) {
                // Back where the level was started from, told why.
                ASSERT_TRUE(Until([&] { return Shown(Find(from, "start")); }, 3000)) << "not back";
                EXPECT_FALSE(app->mWidgetManager->HasWidget(office));
                EXPECT_FALSE(office->GetDay().IsDayRunning());
                const auto boxes = platform.messageBoxes.Log();
                ASSERT_EQ(boxes.size(), 1u);
                const std::string text = Zelk::WStringToString(boxes[0].text);
                EXPECT_EQ(text.rfind("This day cannot be played: " + std::string(row.file) + ": " + row.why, 0), 0u)
                    << text;
                // Played again after the box: refused again, once more told.
                Click(from, "start");
                ASSERT_TRUE(Until([&] { return platform.messageBoxes.Log().size() == 2; }, 3000));
                ASSERT_TRUE(Until([&] { return Shown(Find(from, "start")); }, 3000)) << "not back";
            } else {
                ASSERT_TRUE(Until([&] { return Shown(Find(office->GetBriefing(), "continue")); }, 3000));
                EXPECT_EQ(office->GetDay().GetLevel(), 3);
            }
        }
        Ticks(50);
        program->Release();
        EXPECT_EQ(program->ExitCode(), 0);
        if (row.outcome == Outcome::kLogs)
            ExpectNoReportBoxes();
        const std::vector<std::string> lines = LogLines(row);
        ASSERT_EQ(lines.size(), 1u) << ReadFile(LogPath());
        EXPECT_EQ(lines[0].rfind(Named(row) + ": " + row.why, 0), 0u) << lines[0];
    }

    void Check(Outcome outcome)
    {
        int rows = 0;
        for (const Row& row : kRows) {
            if (row.outcome != outcome)
                continue;
            ++rows;
            SCOPED_TRACE(std::string(row.file) + " " + DamageName(row.damage));
            folder = std::make_unique<testsupport::TempDir>();
            std::filesystem::remove_all(std::filesystem::path(prefPath).parent_path());
            ASSERT_NO_FATAL_FAILURE(LayOut(row));
            if (outcome == Outcome::kEnds)
                ExpectTheEnd(row);
            else
                Play(row);
            program.reset();
            EXPECT_EQ(ReadFile(prefPath), prefBefore) << "pref.dat changed";
            if (HasFatalFailure())
                return;
        }
        EXPECT_GT(rows, 0);
    }

    std::unique_ptr<testsupport::TempDir> folder;
    Bytes prefBefore;
};

TEST_F(DamagedData, AFileTheGameCannotGoOnWithoutEndsItWithItsMessage)
{
    if (Ready())
        Check(Outcome::kEnds);
}

TEST_F(DamagedData, ALevelThatCannotBePlayedIsRefusedAndThePlayerIsBackWhereTheyStartedIt)
{
    if (Ready())
        Check(Outcome::kRefuses);
}

TEST_F(DamagedData, WhatTheGameDoesWithoutIsToldOnceInItsLog)
{
    if (Ready())
        Check(Outcome::kLogs);
}

} // namespace
