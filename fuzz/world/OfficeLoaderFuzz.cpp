// Any bytes as an office and a level: a little-endian u32 length, that many
// bytes of cfg\office.xml, and the rest as cfg\l1.xml, both read through the
// archive layer. The office is built, the level applied, the visible objects
// switched on, 100 ticks run, every part drawn, every object hit-tested on a
// grid and asked for its link, the level applied again, and everything
// deleted. Parts named "fuzz" find an animation file, and the objects' and
// parts' effects come from a fixed cfg\effect.xml.
#include "fuzz/world/WorldFuzz.h"
#include "game/effects/EffectFile.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/SceneObject.h"
#include "tools/makeanm/AnmText.h"
#include "tools/makeanm/AnmWriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Source text that Prepare turns into the binary entry anm\fuzz.anm. The animations cover the
// cycle, once and backward modes with two or three frames each.
const char kAnimations[] =
    "animation images\\fuzz.png fuzzidle 64 cycle 10\n"
    "frame 0 0 16 16 0 -16\nframe 16 0 16 16 2 -16\nframe 32 0 16 16 4 -16\n"
    "animation images\\fuzz.png fuzzplainbridle 64 cycle 5\n"
    "frame 0 16 16 16 0 -16\nframe 16 16 16 16 0 -16\n"
    "animation missing.png fuzzwave 64 once 20\n"
    "frame 0 0 16 16 0 0\nframe 16 0 16 16 0 0\nframe 32 0 16 16 0 0\n"
    "animation images\\fuzz.png fuzzback 64 backward 10\n"
    "frame 0 0 16 16 0 0\nframe 48 48 16 16 0 0\n";

// Effects that cover the usual, cycle and ping_pong timers, point and range controls, and messages
// that either start a timer or call a function by name. In "fade", for example, onshow starts the
// timer "in", while onhide and fade_out both start "out". The text must stay plain ASCII, because
// Utf16WithMark widens it by putting a zero after each byte.
const char kEffects[] =
    "<effects>"
    "<effect name='fade'><timers><timer name='in' type='usual' ftime='0.3' direction='forward'>"
    "<control id='1' type='point' starttime='0' function='EffectItemShow' active='true'/>"
    "<control id='2' type='range' starttime='0' endtime='0.3' function='EffectFadeIn' active='true'/></timer>"
    "<timer name='out' type='usual' ftime='0.3' direction='forward'>"
    "<control id='1' type='range' starttime='0' endtime='0.3' function='WindowFadeOut' active='true'/>"
    "<control id='2' type='point' starttime='0.3' function='EffectItemHide' active='true'/></timer></timers>"
    "<messages><message name='onshow' command='start' timer_id='in'/>"
    "<message name='onhide' command='start' timer_id='out'/>"
    "<message name='fade_out' command='start' timer_id='out'/>"
    "<message name='window_reset' command='call' timer_id='WindowReset'/></messages></effect>"
    "<effect name='pulse'><timers><timer name='t' type='cycle' ftime='0.5' direction='forward'>"
    "<control id='1' type='range' starttime='0' endtime='0.5' function='EffectScalePulse' active='true'/>"
    "<control id='2' type='range' starttime='0' endtime='0.5' function='EffectShake' active='true'/>"
    "<control id='3' type='range' starttime='0' endtime='0.5' function='UpgradeEffectBlink' active='true'/>"
    "<control id='4' type='point' starttime='0.2' function='EffectSetCheckmarkScalepoint' active='true'/>"
    "</timer></timers><messages><message name='onstart' command='start' timer_id='t'/>"
    "<message name='onsetskin' command='start' timer_id='t'/></messages></effect>"
    "<effect name='tint'><timers><timer name='t' type='ping_pong' ftime='0.4' direction='forward'>"
    "<control id='1' type='point' starttime='0.1' function='EffectTableSpecColor' active='true'/>"
    "<control id='2' type='range' starttime='0' endtime='0.4' function='EffectSlideUpAccel' active='true'/>"
    "</timer></timers><messages><message name='onstart' command='start' timer_id='t'/></messages></effect>"
    "<effect name='smoke'><messages><message name='onstart' command='call' timer_id='FuncOnWorkerWorkingPSEffect'/>"
    "<message name='render_ps' command='call' timer_id='RenderPSFunc'/>"
    "<message name='onhide' command='call' timer_id='StopPSFunc'/></messages></effect>"
    "<effect name='cash'><timers><timer name='t' type='usual' ftime='1' direction='forward'>"
    "<control id='1' type='point' starttime='0' function='EffectSetCashBonusColor' active='true'/>"
    "</timer></timers><messages><message name='oncreate' command='start' timer_id='t'/></messages></effect>"
    "</effects>";

// Fills the archive with the entries that stay the same for every input. They outlast a run
// because the archive is one static object, so the work is done once per process.
void Prepare()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a failed conversion is not tried again on later inputs.
    done = true;
    makeanm::AnmFile file;
    std::string error;
    std::vector<uint8_t> bytes;
    // The && chain writes the binary form only after the text has parsed. If either step fails the
    // entry is not added, and the target still runs without it.
    if (makeanm::ParseAnmText(kAnimations, file, error) && makeanm::WriteAnm(file, bytes, error))
        fuzzsupport::Archive().Add("anm\\fuzz.anm", std::string(bytes.begin(), bytes.end()));
    // The entry has to be in the archive before LoadEffectFile is called.
    fuzzsupport::Archive().Add("cfg\\effect.xml", fuzzsupport::Utf16WithMark(kEffects));
    LoadEffectFile();
}

// The load result is not checked, so whatever SelectSingle gives for an unreadable file goes on to
// the loaders. The document belongs to the caller and stays alive while the node is in use.
XmlNode Root(XmlDocument& document, const char* path, const wchar_t* root)
{
    XmlLoadFile(path, document);
    return document.Node().SelectSingle(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    worldfuzz::World& w = worldfuzz::TheWorld();
    Prepare();
    // Stays 0 when the input has fewer than 4 bytes; start is then the whole size and both files
    // are served empty.
    uint32_t length = 0;
    if (size >= 4)
        std::memcpy(&length, data, 4);
    const size_t start = size < 4 ? size : 4;
    // Clamps the length to what is left, so neither the pointer nor the level's size can run past
    // the input. With 10 bytes, a length of 2 gives 2 office bytes and 4 level bytes, while a
    // length of 100 gives 6 and 0.
    const size_t officeBytes = std::min<size_t>(length, size - start);
    fuzzsupport::Serve("cfg\\office.xml", data + start, officeBytes);
    // Served even when empty, so that a level from an earlier input is not read again.
    fuzzsupport::Serve("cfg\\l1.xml", data + start + officeBytes, size - start - officeBytes);

    // Both documents live to the end of the function, since levelRoot is used for a second load
    // further down.
    XmlDocument office, level;
    LoadOfficeDefinitions(w.world, Root(office, "cfg\\office.xml", L"office"));
    XmlNode levelRoot = Root(level, "cfg\\l1.xml", L"level");
    LoadLevelObjects(w.world, levelRoot);
    w.world.ActivateVisible();
    // The steps of 0.01 add up to 1, which is also the largest ftime in kEffects.
    for (int tick = 0; tick < 100; ++tick) {
        w.world.Update(0.01f);
        w.world.UpdateSmooth(0.5f);
    }
    Zelk::Graphics g(&w.target);
    for (SceneObject* object : w.world.Objects())
        for (ObjectPart* part : object->GetParts()) {
            part->Draw(&g);
            part->GetParentZPart();
        }
    for (SceneObject* object : w.world.Objects()) {
        // Gives 16 rows, from -20 to 580, and 21 columns, from -20 to 780: 336 points per object,
        // with the first row and column at negative coordinates.
        for (int y = -20; y < 620; y += 40)
            for (int x = -20; x < 820; x += 40)
                object->HitTest({x, y});
        int out = 0;
        // The object is passed to its own Interact, so it plays both sides of the call.
        object->Interact(object, true, &out);
        // Flips each object's visibility, so the second level load meets a world in a different
        // state from the first.
        object->SetVisible(!object->IsVisible());
        object->IsMessageEnabled("onshow");
    }
    // Nothing is deleted beforehand: the level is applied on top of the objects that are already
    // there.
    LoadLevelObjects(w.world, levelRoot);
    w.world.DeactivateAll();
    w.world.DeleteObjects();

    // The world is shared by all inputs, so the level's parameters and timelines are put back to
    // empty here. Otherwise a result could depend on the inputs that ran before it. A new field
    // that loading fills needs a reset here as well.
    w.world.levelParams = LevelParams();
    w.world.clientParams.clear();
    w.world.workerParams.clear();
    w.world.persParams.clear();
    w.world.levelTimelines.Clear();
    // Comes after DeleteObjects, when the parts that drew the images are gone.
    w.app.PurgeSharedImages();
    return 0;
}
