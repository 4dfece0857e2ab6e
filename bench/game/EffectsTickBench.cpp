// One tick of a busy screen: 500 dialog-like effects (two timers, three
// controls) updated and sent "render_ps", and 60 stars plus eight smoke
// systems updated and drawn into an 800 x 600 memory image, against an empty
// tick (the same image cleared) in the same process. Also the heap
// allocations of a tick after warm-up: step_allocs for the effects and
// particle updates (goal 0), draw_allocs for the drawing.
#include "framework/app/Random.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/core/TextureRegistry.h"
#include "game/core/XmlFunctions.h"
#include "game/effects/AnimRecords.h"
#include "game/effects/Effect.h"
#include "game/effects/ExportedFunctions.h"
#include "game/effects/ParticleRegistry.h"
#include "game/effects/ParticleSystem.h"
#include "platform/NullPlatform.h"
#include "tests/game/effects/FakeImageApp.h"

#include "bench/common/AllocationCount.h"
#include "bench/common/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// Adding each progress value to a global gives the callback a visible effect, so its work cannot
// be optimised away.
float gSink = 0;
int32_t Fade(void* argument)
{
    gSink += static_cast<AnimCallbackArgs*>(argument)->progress;
    return 1;
}
// Does nothing, so a "render_ps" message costs only its way through the effect to the call.
int32_t RenderPs(void*) { return 0; }

// The names must match those used in kDialog: "Fade" in the controls' function attributes and
// "RenderPs" in the message with the call command.
const ExportedFunction kExports[] = {{"Fade", Fade, CallForm::Track}, {"RenderPs", RenderPs, CallForm::Message}};

// One "onshow" starts both timers. At the 0.01 s step of Tick, the 0.5 s timer spans 50 ticks and
// the 1 s cycle 100. In the "render_ps" message timer_id holds the name of an exported function,
// not of a timer.
const wchar_t kDialog[] =
    L"<effect><timers>"
    L"<timer name='show' type='usual' ftime='0.5' direction='forward'>"
    L"<control id='1' type='point' starttime='0' function='Fade' active='true'/>"
    L"<control id='2' type='range' starttime='0' endtime='0.5' function='Fade' active='true'/></timer>"
    L"<timer name='pulse' type='cycle' ftime='1' direction='forward'>"
    L"<control id='3' type='range' starttime='0.2' endtime='0.8' function='Fade' active='true'/></timer>"
    L"</timers><messages>"
    L"<message name='onshow' command='start' timer_id='show'/>"
    L"<message name='onshow' command='start' timer_id='pulse'/>"
    L"<message name='render_ps' command='call' timer_id='RenderPs'/>"
    L"</messages></effect>";

ParticleEmitterConfig Stars()
{
    ParticleEmitterConfig c;
    c.imageName = "star";
    c.rate = 30;
    c.speed = 400;
    c.startSize = 0.3f;
    c.endSize = 1.2f;
    c.life = 1.0f;
    c.x = 400;
    c.y = 300;
    c.spread = 360;
    c.speedFadeTime = 1.3f;
    c.randomisation = 0.5f;
    c.randomFlags = 15;
    c.driftY = 20;
    c.colorKeyCount = 3;
    c.colorKeys[0] = {0, Zelk::Color(0x01FFFFFFu)};
    c.colorKeys[1] = {0.1f, Zelk::Color(0xFFFFFFFFu)};
    c.colorKeys[2] = {1.01f, Zelk::Color(0x01FFFFFFu)};
    return c;
}

ParticleEmitterConfig Smoke(int i)
{
    // Whatever is not set below carries over from Stars, among it the three colour keys and the
    // randomisation, so a change there alters the smoke too.
    ParticleEmitterConfig c = Stars();
    c.imageName = "smoke";
    c.rate = 5;
    c.speed = 30;
    c.startSize = 0.5f;
    c.endSize = 1.0f;
    c.life = 1.5f;
    // The eight systems stand 90 pixels apart, from x = 60 for i = 0 to x = 690 for i = 7, all
    // within the 800-pixel image.
    c.x = float(60 + i * 90);
    c.y = 400;
    c.spread = 180;
    c.speedFadeTime = 1.5f;
    c.randomFlags = 10;
    c.driftY = 0;
    return c;
}

// The order of the members matters: textures takes the app's address, registry that of textures,
// and each effect that of registry. Destruction runs the other way, so the effects go before the
// registry they point to.
struct Scene {
    Scene()
    {
        // The functions are installed before any effect is loaded or sent a message; the 2 has to
        // follow the size of kExports.
        ExportedFunctions::Install(kExports, 2);
        app.width = app.height = 16;
        textures.Load(XmlNode(doc).SelectSingle(L"root"));
        XmlNode node = XmlNode(effectDoc).SelectSingle(L"effect");
        for (int i = 0; i < 500; ++i) {
            effects.push_back(std::make_unique<Effect>(&registry));
            effects.back()->Load(node);
            effects.back()->SendMessage("onshow");
        }
        // All ten systems get the first effect as their owner, which is why Tick calls UpdateOwner
        // just once.
        owner = effects[0].get();
        systems.push_back(ParticleSystem::Create(Stars(), owner));
        ParticleEmitterConfig big = Stars();
        big.speed = 300;
        big.life = 0.8f;
        systems.push_back(ParticleSystem::Create(big, owner));
        for (int i = 0; i < 8; ++i)
            systems.push_back(ParticleSystem::Create(Smoke(i), owner));
        for (ParticleSystem* s : systems)
            s->Start();
        target.Create(800, 600);
    }
    static XmlDocument Parse(const wchar_t* text)
    {
        XmlDocument d;
        d.LoadText(text);
        return d;
    }
    plat::NullPlatform platform;
    FakeImageApp app;
    // The ids must equal the imageName values in Stars and Smoke. Both documents are parsed as
    // members, before the constructor's body selects nodes from them.
    XmlDocument doc = Parse(L"<root><texture id='star' file='s.png'/><texture id='smoke' file='k.png'/></root>");
    XmlDocument effectDoc = Parse(kDialog);
    TextureRegistry textures{&app};
    ParticleRegistry registry{&textures};
    std::vector<std::unique_ptr<Effect>> effects;
    Effect* owner = nullptr;
    std::vector<ParticleSystem*> systems;
    Zelk::MemoryImage target;
};

Scene& TheScene()
{
    // Destroyed at the end, which takes its platform's folder away.
    static const std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    return *scene;
}

// The allocations of the effects and particle updates, and of the drawing
// (the framework's stretched blit), counted apart.
uint64_t gStepAllocations = 0;
uint64_t gDrawAllocations = 0;

// Reads the allocation counter three times and splits the tick at the middle reading. With
// readings of 100, 100 and 108, the step adds 0 and the drawing adds 8.
void Tick(Scene& s, Zelk::Graphics& g)
{
    uint64_t start = bench::Allocations();
    for (auto& effect : s.effects) {
        effect->Update(0.01f);
        effect->SendMessage("render_ps");
    }
    s.registry.UpdateOwner(s.owner, 0.01f);
    uint64_t stepped = bench::Allocations();
    // The same clear as in EmptyTick, so what the ratio shows above 1 comes from the effects and
    // particles.
    g.SetColor(Zelk::Color(0, 0, 0));
    g.FillRect(0, 0, 800, 600);
    for (ParticleSystem* system : s.systems)
        system->Render(&g);
    gStepAllocations += stepped - start;
    gDrawAllocations += bench::Allocations() - stepped;
}

void EffectsTick(benchmark::State& state)
{
    Scene& s = TheScene();
    // A fixed seed starts the framework's random numbers at the same point in each call of this
    // function.
    Zelk::SRand(7);
    Zelk::Graphics g(&s.target);
    // 300 ticks of 0.01 s are 3 seconds of the scene, twice the longest configured particle life
    // of 1.5 seconds.
    for (int i = 0; i < 300; ++i) // warm-up: the systems fill
        Tick(s, g);
    // Cleared after the warm-up, so that buffers growing for the first time are not charged to the
    // measured ticks.
    gStepAllocations = gDrawAllocations = 0;
    for (auto _ : state) {
        Tick(s, g);
        benchmark::ClobberMemory();
    }
    // Avoids dividing by zero when no iteration ran. The counters are averages: 600 allocations
    // over 300 ticks show as 2.
    double ticks = double(state.iterations() ? state.iterations() : 1);
    state.counters["step_allocs"] = double(gStepAllocations) / ticks;
    state.counters["draw_allocs"] = double(gDrawAllocations) / ticks;
}
BENCHMARK(EffectsTick)->Unit(benchmark::kMicrosecond);

void EmptyTick(benchmark::State& state)
{
    // Clears the same image that EffectsTick draws into, so both rows write to the same memory.
    Scene& s = TheScene();
    Zelk::Graphics g(&s.target);
    for (auto _ : state) {
        g.SetColor(Zelk::Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EmptyTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        bench::RatioReporter::PrintHeader("ratio");
        // The two names must equal the registered functions' names, since the rows are looked up
        // by them.
        r.PrintRatio("effects tick / empty tick (500 effects, 10 systems)", "EffectsTick", "EmptyTick");
    });
}
