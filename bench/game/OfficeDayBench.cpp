// A career day as the game runs it, headless, on the null platform.
//
// The content tool's fixture office (day 1: clients coming by the level's
// schedule, the HUD with its bar and clock; no clicks), as a multiple of real
// time: each tick is the widget manager's update followed by a fraction step
// of 1.0, as the loop gives it when it is not paced (10 ms of day time a
// tick). DayTicks runs ticks only (goal: at least 200 x real time);
// DayTicksDrawn draws the office and the HUD into an 800 x 600 screen image
// every 4 ticks; ServedDayTicks runs the career day 3 with the staff at work:
// every 50 ticks each clickable object is clicked at the middle of its
// polygon, so the boss walks, serves clients and hands items to the workers.
// The counter "x_real_time" is the day time run per second of CPU time.
//
// Day 60 of the generated data (the build's game folder), started as the
// program starts and played by the scripted player through the window's
// queue, its updates paced as the full-screen loop paces them by a 60 Hz
// display (5 updates and 3 fraction steps every 3 refreshes): Day60Tick is
// one update of it with its share of the fraction steps; Day60Frame one
// frame as the loop draws it (the looks, the widgets into the display's
// screen image, the present to the window) after the updates of one
// refresh, through the 3D renderer and the 2D blitters; Day60Looks the looks
// of such a frame alone (GameApp::PrepareFrame); Day60Clients the
// same 60th of a second (its updates and its frame) with 1, 4 and 8 clients
// kept in the office; Day60Stopped the same 60th of a second with the day
// stopped under the escape menu; Day60ColdCaches the 60th of a second with 1
// client as well, after other work has taken the caches (64 MB touched,
// untimed), as the game's thread finds them when it wakes for the next
// frame: part 0 times all of it, part 1 its updates, part 2 its frame, each
// after the caches were taken; its counters give the objects and parts the
// walks go through and the size of each. When the day ends it begins again, a level
// load that is not timed with the day's ticks (content_load_bench times it;
// a load that falls inside a refresh of Day60Clients counts with it).
// Day60WorstTick is the dearest tick of the whole day, played twice alike,
// each tick counted with the lesser of its two times (goal: 1 ms).
// FrameMemcpy copies an 800 x 600 frame of 32-bit pixels, the measure of the
// table at the end.
#include "bench/common/RatioReporter.h"
#include "bench/common/TakeCaches.h"
#include "bench/game/GeneratedDay.h"
#include "framework/app/Random.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/FontRegistry.h"
#include "game/app/GameApp.h"
#include "game/core/LocTable.h"
#include "game/core/TextureRegistry.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/OfficeScreen.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"
#include "game/world/Pickable.h"
#include "platform/NullPlatform.h"
#include "tools/contentgen/GameFolder.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/TextTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

namespace {

constexpr double kTickSeconds = 0.01;
// A day is started again after this many ticks (the fixture's day 1 has
// brought its clients in by then).
constexpr int kDayTicks = 6000;

// One null platform for the program; one day at a time lives on it.
std::unique_ptr<plat::NullPlatform> gPlatform;

plat::NullPlatform& Platform()
{
    if (!gPlatform)
        gPlatform = std::make_unique<plat::NullPlatform>();
    return *gPlatform;
}

struct Day {
    Day() : platform(Platform())
    {
        std::string folderTemplate = (std::filesystem::temp_directory_path() / "zelk-day-bench-XXXXXX").string();
        folder = mkdtemp(folderTemplate.data());
        contentgen::TextTable texts;
        contentgen::DataSet data;
        std::map<std::string, std::string> files;
        std::string error;
        contentgen::FolderLayout layout;
        layout.loose = true;
        if (!contentgen::LoadTexts(texts, error) || !contentgen::GenerateFixtureOffice(texts, data, error) ||
            !contentgen::LayOut(data, layout, files, error) ||
            !contentgen::WriteGameFolder(folder, files, true, error)) {
            std::fprintf(stderr, "office_day: %s\n", error.c_str());
            std::abort();
        }
        platform.folders.programPath = folder + "/quillmore";
        platform.folders.appData = folder + "/appdata";
        platform.folders.documents = folder + "/documents";
        app = std::make_unique<GameApp>(0);
        app->GetLocTable()->Load();
        XmlLoadFile("cfg\\ui.xml", ui);
        root = ui.Node().SelectSingle(L"root");
        app->GetTextureRegistry()->Load(root);
        app->mFontRegistry->Load(root);
        image.Create(800, 600);
        app->mWidgetManager->Resize(Zelk::Rect(0, 0, 800, 600), Zelk::Rect(0, 0, 800, 600));
        app->mWidgetManager->mImage = &image;
        screen = new OfficeScreen(app.get(), root);
        app->mWidgetManager->AddWidget(screen);
        screen->Show();
        Zelk::SRand(3);
        StartDay();
    }
    ~Day()
    {
        app->mWidgetManager->RemoveWidget(screen);
        delete screen;
        app->mWidgetManager->mImage = nullptr;
        app.reset();
        std::filesystem::remove_all(folder);
    }
    void StartDay()
    {
        screen->GetDay().SetSurvival(false);
        screen->LoadLevel(level);
        screen->StartDay();
        screen->GetBriefing()->Continue();
        ticks = 0;
    }
    void Tick()
    {
        if (++ticks == kDayTicks)
            StartDay();
        if (clicks && ticks % 50 == 0)
            ClickEverything();
        app->mWidgetManager->UpdateFrame();
        app->mWidgetManager->UpdateFrameFraction(1.0f);
    }

    void ClickEverything()
    {
        const std::list<Pickable*> pickables = screen->GetDay().GetWorld().Pickables();
        for (Pickable* object : pickables) {
            const auto& points = object->GetRegion().Points();
            if (points.empty())
                continue;
            int64_t x = 0, y = 0;
            for (const auto& point : points) {
                x += point.x;
                y += point.y;
            }
            screen->GetDay().Click(int(x / int64_t(points.size())), int(y / int64_t(points.size())));
        }
    }

    int32_t level = 1;
    bool clicks = false;
    plat::NullPlatform& platform;
    std::string folder;
    std::unique_ptr<GameApp> app;
    XmlDocument ui;
    XmlNode root;
    Zelk::MemoryImage image;
    OfficeScreen* screen = nullptr;
    int ticks = 0;
};

// The day in use; asking for another takes the last one down first, and the
// one left is destroyed at the end, which takes its folder away.
std::unique_ptr<Day> gFixtureDay;
std::unique_ptr<GeneratedDay> gGeneratedDay;
int gGeneratedKey = -1;

Day& TheDay()
{
    gGeneratedDay.reset();
    gGeneratedKey = -1;
    if (!gFixtureDay)
        gFixtureDay = std::make_unique<Day>();
    return *gFixtureDay;
}

// Day 60 through the renderer asked for, with its own schedule (clients 0)
// or that many clients kept.
GeneratedDay& Day60(bool use3D, int clients)
{
    const int key = clients * 2 + (use3D ? 1 : 0);
    if (gGeneratedKey != key) {
        gFixtureDay.reset();
        gGeneratedDay.reset();
        gGeneratedDay = std::make_unique<GeneratedDay>(Platform(), 60, use3D, clients);
        gGeneratedKey = key;
    }
    return *gGeneratedDay;
}

void DayTicks(benchmark::State& state)
{
    Day& day = TheDay();
    for (auto _ : state)
        day.Tick();
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) * kTickSeconds,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(DayTicks)->Unit(benchmark::kMicrosecond);

void DayTicksDrawn(benchmark::State& state)
{
    Day& day = TheDay();
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            day.Tick();
        day.screen->MarkDirty();
        day.app->mWidgetManager->DrawScreen();
    }
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) * 4 * kTickSeconds,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(DayTicksDrawn)->Unit(benchmark::kMicrosecond);

void ServedDayTicks(benchmark::State& state)
{
    Day& day = TheDay();
    day.level = 3;
    day.clicks = true;
    day.StartDay();
    for (auto _ : state)
        day.Tick();
    day.level = 1;
    day.clicks = false;
    day.StartDay();
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) * kTickSeconds,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(ServedDayTicks)->Unit(benchmark::kMicrosecond);

constexpr int kFrameBytes = 800 * 600 * 4;

void FrameMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(FrameMemcpy)->Unit(benchmark::kMicrosecond);

// An ended day begins again outside the timing: a level load is not a tick.
void BeginUntimedIfOver(benchmark::State& state, GeneratedDay& day)
{
    if (!day.Over())
        return;
    state.PauseTiming();
    day.Begin();
    state.ResumeTiming();
}

void Day60Tick(benchmark::State& state)
{
    GeneratedDay& day = Day60(true, 0);
    for (auto _ : state) {
        BeginUntimedIfOver(state, day);
        day.Tick();
    }
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) * kTickSeconds,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(Day60Tick)->Unit(benchmark::kMicrosecond);

// The processor time of this thread so far, in seconds.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The dearest tick of a whole day 60, from its briefing's "continue" to its
// end, each tick timed on the thread's processor clock. The day is played
// through until two plays in a row went alike (the same draws, the player
// begun afresh; the first play after the bench's start takes another
// course) and each tick counts with the lesser of its times in those two: what a tick does costs it in both, while a tick the machine
// interrupted (a page fault, a neighbour on the core) is dear in one only, at
// a place that differs from run to run. The iteration's time is that tick's.
void Day60WorstTick(benchmark::State& state)
{
    GeneratedDay& day = Day60(true, 0);
    constexpr size_t kMostTicks = 360000; // an hour of day time: a day that never ends
    constexpr int kMostPlays = 4;
    for (auto _ : state) {
        std::vector<double> last, times;
        bool alike = false;
        for (int play = 0; play < kMostPlays && !alike; ++play) {
            day.Begin();
            times.clear();
            while (!day.Over() && times.size() < kMostTicks) {
                const double from = ThreadSeconds();
                day.Tick();
                times.push_back(ThreadSeconds() - from);
            }
            if (times.size() == kMostTicks)
                bench::CannotRun(state, "Day60WorstTick", "day 60 did not end");
            alike = times.size() == last.size();
            if (!alike)
                last.swap(times);
        }
        if (!alike)
            bench::CannotRun(state, "Day60WorstTick", "no two plays of day 60 in a row went alike");
        double worst = 0.0;
        for (size_t tick = 0; tick < times.size(); ++tick)
            worst = std::max(worst, std::min(times[tick], last[tick]));
        state.SetIterationTime(worst);
    }
}
BENCHMARK(Day60WorstTick)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void Day60Frame(benchmark::State& state)
{
    GeneratedDay& day = Day60(state.range(0) != 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        day.Refresh();
        state.ResumeTiming();
        day.Frame();
    }
}
BENCHMARK(Day60Frame)->ArgName("3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The looks of one frame alone (what the frame's draw is told changed), the
// updates of its refresh and its drawing untimed.
void Day60Looks(benchmark::State& state)
{
    GeneratedDay& day = Day60(true, 0);
    for (auto _ : state) {
        state.PauseTiming();
        if (day.Over())
            day.Begin();
        day.Refresh();
        state.ResumeTiming();
        day.App().PrepareFrame();
        state.PauseTiming();
        day.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(Day60Looks)->Unit(benchmark::kMicrosecond);

void Day60Clients(benchmark::State& state)
{
    GeneratedDay& day = Day60(true, int(state.range(0)));
    for (auto _ : state) {
        BeginUntimedIfOver(state, day);
        day.Refresh();
        day.Frame();
    }
}
BENCHMARK(Day60Clients)->ArgName("clients")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The part of the 60th of a second timed: both, its updates alone or its
// frame alone (the other part runs untimed, with the caches as it found
// them), each after the caches were taken.
enum ColdPart { kColdBoth, kColdUpdates, kColdFrame };

void Day60ColdCaches(benchmark::State& state)
{
    GeneratedDay& day = Day60(true, 1);
    const auto part = ColdPart(state.range(0));
    auto untimed = [&state](auto&& work) {
        state.PauseTiming();
        work();
        state.ResumeTiming();
    };
    auto timedIf = [&untimed](bool timed, auto&& work) {
        if (timed)
            work();
        else
            untimed(work);
    };
    for (auto _ : state) {
        BeginUntimedIfOver(state, day);
        if (part != kColdFrame)
            untimed(bench::TakeCaches);
        timedIf(part != kColdFrame, [&day] { day.Refresh(); });
        if (part == kColdFrame)
            untimed(bench::TakeCaches);
        timedIf(part != kColdUpdates, [&day] { day.Frame(); });
    }
    // What the walks go through: the day's objects and their parts, each an
    // allocation of its own.
    // Read without changing the day: the day's GetWorld for changing would
    // wake every resting walk of the next update.
    const OfficeWorld& world = std::as_const(day.App().GetOfficeScreen()->GetDay()).GetWorld();
    size_t parts = 0;
    for (const SceneObject* object : world.Objects())
        parts += object->GetParts().size();
    state.counters["objects"] = double(world.Objects().size());
    state.counters["parts"] = double(parts);
    state.counters["object_bytes"] = double(sizeof(SceneObject));
    state.counters["part_bytes"] = double(sizeof(ObjectPart));
}
BENCHMARK(Day60ColdCaches)->ArgName("part")->Arg(kColdBoth)->Arg(kColdUpdates)->Arg(kColdFrame)->Unit(benchmark::kMicrosecond);

// The same 60th of a second under the escape menu, the day stopped: its
// updates and its frame, which finds nothing changed. The menu stays up
// from one run to the next (nothing after this uses day 60 in 3D).
void Day60Stopped(benchmark::State& state)
{
    GeneratedDay& day = Day60(true, 0);
    OfficeScreen* office = day.App().GetOfficeScreen();
    auto refresh = [&day] {
        day.Refresh();
        day.Frame();
    };
    if (!office->GetEscapeMenu()->mVisible) {
        // Its briefing goes first; then the menu comes in.
        for (int n = 0; n < 600 && !office->GetDay().IsDayRunning(); ++n)
            refresh();
        constexpr int kEscapeKey = 27;
        office->KeyUp(kEscapeKey);
        for (int n = 0; n < 120; ++n)
            refresh();
    }
    if (office->GetDay().IsDayRunning() || !office->GetEscapeMenu()->mVisible)
        bench::CannotRun(state, "Day60Stopped", "day 60 did not stop under the escape menu");
    for (auto _ : state)
        refresh();
}
BENCHMARK(Day60Stopped)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        bench::RatioReporter::PrintHeader("day 60 / a memcpy of the 800 x 600 frame");
        r.PrintRatio("a tick", "Day60Tick", "FrameMemcpy", 0.10);
        r.PrintRatio("a drawn frame, 3D", "Day60Frame/3D:1", "FrameMemcpy", 4.0);
        r.PrintRatio("a drawn frame, 2D", "Day60Frame/3D:0", "FrameMemcpy", 4.0);
        r.PrintRatio("the looks of a frame", "Day60Looks", "FrameMemcpy");
        for (const char* clients : {"1", "4", "8"})
            r.PrintRatio(std::string("a 60th of a second (updates, frame), ") + clients + " clients",
                         std::string("Day60Clients/clients:") + clients, "FrameMemcpy");
        r.PrintRatio("a 60th of a second under the escape menu", "Day60Stopped", "FrameMemcpy");
        bench::RatioReporter::PrintHeader("day 60 with the caches taken / with them warm");
        r.PrintRatio("a 60th of a second, 1 client", "Day60ColdCaches/part:0", "Day60Clients/clients:1");
        r.PrintRatio("its frame", "Day60ColdCaches/part:2", "Day60Frame/3D:1");
        bench::RatioReporter::PrintHeader("day 60 whole, in milliseconds");
        r.PrintTime("its worst tick", "Day60WorstTick/iterations:1/manual_time", 1.0);
    });
    // Taken down before the program's static objects go.
    gGeneratedDay.reset();
    gFixtureDay.reset();
    gPlatform.reset();
    return result;
}
