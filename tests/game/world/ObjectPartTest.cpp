// Object parts: orientation words, the animation names they ask for, their
// pictures, drawing with tint, opacity, scale, mirror, highlight and
// repeats, text parts and the parts' effects.
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/effects/AnimTrack.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectWorld.h"
#include "game/effects/ExportedFunctions.h"
#include "game/world/ObjectParams.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/SceneObject.h"
#include "tests/framework/graphics/GraphicsFixtures.h"
#include "tests/game/world/WorldFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using worldtest::Animation;
using Zelk::test::RecordingImage;

// Tests make their parts through MakePart, which wraps one part in an object named 'holder' at
// (100, 200). That is why 100 and 200 return in the expected rectangles below and why 'holder' is
// the owner's name in the pair and owner tests.
class ObjectPartTest : public worldtest::WorldTest {
protected:
    SceneObject* Make(const std::string& xml) { return CreateObjectFromDefinition(Parse(xml)); }
    // An object at (100, 200) with one part of that name.
    ObjectPart* MakePart(const std::string& partName, const std::string& partAttributes = std::string(),
                         const std::string& partChildren = std::string())
    {
        // The arguments are pasted into single-quoted XML without escaping. partAttributes must
        // therefore be whole attributes such as "mirror='1'", and an apostrophe inside a value
        // would end that value early.
        SceneObject* object = Make("<object class='item' name='holder' pos_x='100' pos_y='200'><part name='" +
                                   partName + "' " + partAttributes + ">" + partChildren + "</part></object>");
        // The flag is set here so that each test starts with a shown owner; the test of a hidden
        // owner turns it off again through GetOwner.
        object->SetVisibleFlag(true);
        // Only the part is returned. Tests get rid of it by deleting its owner or by
        // DeleteAllObjects, so the pointer must not be used after either.
        return object->GetParts()[0];
    }
};

// SetOrientation takes a word apart: for "mbr" it keeps "br" and sets the mirror flag. "mb" and
// "m" are kept whole, a plain word such as "b" clears the flag, and the empty word leaves it set.
TEST_F(ObjectPartTest, MirroredOrientationWordsPlayTheirPlainWordMirrored)
{
    const struct {
        const char* word;
        const char* orientation;
        bool mirror;
    } cases[] = {
        {"mbr", "br", true}, {"mtr", "tr", true}, {"mtl", "tl", true}, {"mbl", "bl", true}, {"mr", "r", true},
        {"mb", "mb", true},  {"m", "m", true},    {"b", "b", false},   {"br", "br", false}, {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The part starts mirrored so that the plain words prove something: "b" and "br" must end
        // unmirrored, which happens only if SetOrientation clears the flag.
        ObjectPart* part = MakePart("desk", "mirror='1'");
        ASSERT_TRUE(part->IsMirrored());
        part->SetOrientation(c.word, false);
        EXPECT_EQ(part->GetOrientation(), c.orientation);
        EXPECT_EQ(part->IsMirrored(), c.mirror);
        DeleteAllObjects();
    }
}

// The parts of the name are joined without separators: "desk", "red", "br" and "idle" give
// "deskredbridle". An animation plays only if the part's file has a record of exactly that name,
// so each play below is decided by the records written first.
TEST_F(ObjectPartTest, TheRequestedNameIsPartSkinOrientationAndAnimation)
{
    // There is deliberately a "tr" record only for the red skin, with a picture of its own: the
    // turn below then costs one picture load, and the same word without a skin finds nothing.
    WriteAnm("desk", Animation("deskidle", "cycle", 10, 4) + Animation("deskredbridle", "cycle", 10, 4) +
                         Animation("deskredtridle", "cycle", 10, 4, "images\\anm\\tr.png"));
    WriteAnm("checkmark", Animation("checkmarkidle", "cycle", 10, 4) + Animation("checkmarkredidle", "cycle", 10, 4));
    // The exchange is applied when the skin is set, so GetSkin gives back the replacement. A skin
    // that is not a 'from' word, such as "plain", is kept as given.
    ObjectPart* desk = MakePart("desk", "", "<exchange_skin from='blue' to='red'/>");
    desk->SetSkin("blue");
    EXPECT_EQ(desk->GetSkin(), "red");
    desk->SetSkin("plain");
    EXPECT_EQ(desk->GetSkin(), "plain");
    desk->SetSkin("blue");
    desk->SetOrientation("br", false);
    ASSERT_TRUE(desk->PlayAnimation("idle", false));
    EXPECT_EQ(desk->GetPlayer().GetCurrentAnimation()->name, "deskredbridle");
    // A refused play must not disturb the running one. Both the empty and the unknown name return
    // false and "idle" stays the remembered name, which the turn further down needs to build its
    // new request.
    EXPECT_FALSE(desk->PlayAnimation("", false));
    EXPECT_FALSE(desk->PlayAnimation("wave", false));
    EXPECT_EQ(desk->GetAnimationName(), "idle");

    // Turning while playing goes on in the new orientation at the same time,
    // with that orientation's pictures.
    for (int i = 0; i < 25; ++i)
        desk->UpdateAnimation(step);
    // The count is taken after the first play has loaded its own pictures, so the difference
    // afterwards belongs to the turn alone.
    const int loadsBefore = app.loads;
    // With true the running animation changes at once, without another PlayAnimation. The word
    // "mtr" asks for the "tr" record, since the leading m goes into the mirror flag.
    desk->SetOrientation("mtr", true);
    EXPECT_EQ(desk->GetPlayer().GetCurrentAnimation()->name, "deskredtridle");
    // The 25 updates amount to 0.25 on the track, 0.01 each. A restarted animation would stand at
    // 0 here.
    EXPECT_NEAR(desk->GetPlayer().GetTrack()->GetPosition(), 0.25, 1e-4);
    EXPECT_EQ(app.loads, loadsBefore + 1);

    // A skin or an orientation set after a play is asked for in the next.
    desk->SetSkin("");
    EXPECT_FALSE(desk->PlayAnimation("idle", false)) << "no desktridle";
    desk->SetOrientation("", false);
    ASSERT_TRUE(desk->PlayAnimation("idle", false));
    EXPECT_EQ(desk->GetPlayer().GetCurrentAnimation()->name, "deskidle");

    ObjectPart* checkmark = MakePart("checkmark");
    checkmark->SetSkin("red");
    // A checkmark leaves the orientation out of its request: with "tr" set it still asks for
    // "checkmarkredidle", and its file needs no record for each direction.
    checkmark->SetOrientation("tr", false);
    ASSERT_TRUE(checkmark->PlayAnimation("idle", false));
    EXPECT_EQ(checkmark->GetPlayer().GetCurrentAnimation()->name, "checkmarkredidle");
}

TEST_F(ObjectPartTest, PicturesLoadOncePerRecordAndOnlyInsideTheGameData)
{
    // Records 0 to 3 belong to the red skin and record 4 to the blue one. Of the red four, one
    // picture exists, one is missing inside the data, and two have paths that lead out of it, by a
    // parent step and by an absolute path.
    WriteAnm("desk", Animation("deskredidle", "cycle", 10, 2, "images\\red.png") +
                         Animation("deskredwave", "cycle", 10, 2, "missing.png") +
                         Animation("deskredjump", "cycle", 10, 2, "..\\outside.png") +
                         Animation("deskredfall", "cycle", 10, 2, "/etc/passwd") +
                         Animation("deskblueidle", "cycle", 10, 2, "images\\blue.png"));
    ObjectPart* part = MakePart("desk");
    part->SetSkin("red");
    ASSERT_TRUE(part->LoadImages());
    // Two loads for four red records: red.png and missing.png are tried, while the two outside
    // paths are refused before the loader is asked. LoadImages still returns true although three
    // pictures are absent.
    EXPECT_EQ(app.loads, 2);
    AnmFile* file = part->GetPlayer().GetFile();
    EXPECT_NE(file->GetRecord(0).image.GetImage(), nullptr);
    EXPECT_EQ(file->GetRecord(1).image.GetImage(), nullptr);
    EXPECT_EQ(file->GetRecord(2).image.GetImage(), nullptr);
    EXPECT_EQ(file->GetRecord(3).image.GetImage(), nullptr);
    // Only records of the current skin are read, so the blue picture waits until the skin changes.
    EXPECT_EQ(file->GetRecord(4).image.GetImage(), nullptr);
    ASSERT_TRUE(part->LoadImages());
    // The missing picture is not tried again either; otherwise the count would be 3 after the
    // second call.
    EXPECT_EQ(app.loads, 2);
    part->SetSkin("blue");
    part->LoadImages();
    EXPECT_EQ(app.loads, 3);
    // Release covers the whole file and not just the current skin: record 0 was loaded under red
    // and is dropped while the skin is blue.
    part->ReleaseImages();
    EXPECT_EQ(file->GetRecord(0).image.GetImage(), nullptr);
    EXPECT_EQ(file->GetRecord(4).image.GetImage(), nullptr);
    // Given back, they are taken again.
    ASSERT_TRUE(part->LoadImages());
    EXPECT_NE(file->GetRecord(4).image.GetImage(), nullptr);
    part->SetSkin("red");
    part->LoadImages();
    EXPECT_NE(file->GetRecord(0).image.GetImage(), nullptr);
    // Without a file there is nothing to load.
    EXPECT_FALSE(MakePart("nofile")->LoadImages());
}

// A record of canvas width 40 whose picture is 64 x 64.
void GivePicture(AnmRecord& record)
{
    // Mirroring reflects a frame within the canvas width, not the picture's: with x 100, offset 2
    // and frame width 10 the mirrored left edge is 100 + 40 - 2 - 10 = 128. The picture's 64 would
    // give 152.
    record.canvasWidth = 40;
    // The picture is never deleted here, because AssignOwned hands it over to the record's image.
    auto* picture = new Zelk::MemoryImage();
    picture->Create(64, 64);
    record.image.AssignOwned(picture);
}

// The 10 x 20 region at (0, 0), placed at the offset on the canvas.
AnmFrame Frame(int offsetX, int offsetY)
{
    AnmFrame frame;
    frame.w = 10;
    frame.h = 20;
    frame.offsetX = offsetX;
    frame.offsetY = offsetY;
    return frame;
}

// A frame drawn with one setting changed, and the draws it must give.
struct DrawCase {
    const char* what;
    std::function<void(ObjectPart&)> set;
    // The order counts: repeats must come out in the sequence they are listed.
    std::vector<RecordingImage::Draw> want;
};

std::string Describe(const std::vector<RecordingImage::Draw>& draws)
{
    std::string text;
    for (const RecordingImage::Draw& d : draws) {
        char line[160];
        std::snprintf(line, sizeof line, "[%d,%d %dx%d from %d,%d (%d,%d,%d,%d) mode %d%s] ", d.dest.mX, d.dest.mY,
                      d.dest.mWidth, d.dest.mHeight, d.src.mX, d.src.mY, d.color.mRed, d.color.mGreen, d.color.mBlue,
                      d.color.mAlpha, d.drawMode, d.mirrored ? " mirrored" : "");
        text += line;
    }
    return text;
}

// The sizes are compared first so that b[i] is valid for each index of a. All fields must match
// exactly, with no tolerance for rounding, so the cases also fix which way DrawFrame rounds.
bool Same(const std::vector<RecordingImage::Draw>& a, const std::vector<RecordingImage::Draw>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].dest == b[i].dest) || !(a[i].src == b[i].src) || a[i].color != b[i].color ||
            a[i].drawMode != b[i].drawMode || a[i].mirrored != b[i].mirrored)
            return false;
    return true;
}

TEST_F(ObjectPartTest, AFrameIsDrawnWithThePartsLook)
{
    const Zelk::Color white = Zelk::Color::White;
    // The defaults describe the untouched look, so a case names only what its setting changes. The
    // plain corner (102, 180) is the point (100, 200) plus the frame's offset (2, -20).
    auto draw = [&](int x, int y, int w, int h, Zelk::Color color = Zelk::Color::White, bool mirrored = false,
                    int mode = 0, Zelk::Rect src = Zelk::Rect(0, 0, 10, 20)) {
        return RecordingImage::Draw{Zelk::Rect(x, y, w, h), src, color, mode, mirrored};
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Opacity becomes alpha by truncation, 0.5 * 255 = 127.5 giving 127. Values above 1 are held
    // at 255, and negative values and NaN end at 0, so no out-of-range float reaches the integer
    // colour.
    const std::vector<DrawCase> cases = {
        {"plain", [](ObjectPart&) {}, {draw(102, 180, 10, 20)}},
        {"half opacity", [](ObjectPart& p) { p.SetOpacity(0.5f); }, {draw(102, 180, 10, 20, {255, 255, 255, 127})}},
        {"opacity above 1", [](ObjectPart& p) { p.SetOpacity(1.7f); }, {draw(102, 180, 10, 20, {255, 255, 255, 255})}},
        {"opacity NaN", [nan](ObjectPart& p) { p.SetOpacity(nan); }, {draw(102, 180, 10, 20, {255, 255, 255, 0})}},
        {"negative opacity", [](ObjectPart& p) { p.SetOpacity(-3); }, {draw(102, 180, 10, 20, {255, 255, 255, 0})}},
        {"green tint", [](ObjectPart& p) { p.GetRepeatBlock().tint = 0xFF00FF00; },
         {draw(102, 180, 10, 20, {0, 255, 0, 255})}},
        {"translucent tint at half opacity",
         [](ObjectPart& p) {
             // A tint word has its alpha in the top byte: 0x80 is 128, and half opacity makes it
             // 64. The two are multiplied, neither replaces the other.
             p.GetRepeatBlock().tint = 0x8000FF00;
             p.SetOpacity(0.5f);
         },
         {draw(102, 180, 10, 20, {0, 255, 0, 64})}},
        {"scale within a hundredth", [](ObjectPart& p) { *p.GetItemList().items[0].scale = 1.005f; },
         {draw(102, 180, 10, 20)}},
        {"scale 1.5 about (10, 20)",
         [](ObjectPart& p) {
             *p.GetItemList().items[0].scale = 1.5f;
             // The scale point counts from the frame's own corner and stays fixed on screen. At
             // 1.5 the corner moves back by half the point: 102 - 5 = 97 and 180 - 10 = 170.
             p.SetScalePoint(10, 20);
         },
         {draw(97, 170, 15, 30)}},
        {"scale 2 about a point an effect moved",
         [](ObjectPart& p) {
             *p.GetItemList().items[0].scale = 2.0f;
             // The part's own point and the one in the item list are added: (4, 0) + (6, 10) =
             // (10, 10). At scale 2 the corner moves back by the full sum, to (92, 170).
             p.SetScalePoint(4, 0);
             p.GetItemList().items[0].scalePoint[0] = 6;
             p.GetItemList().items[0].scalePoint[1] = 10;
         },
         {draw(92, 170, 20, 40)}},
        {"three repeats",
         [](ObjectPart& p) {
             p.GetRepeatBlock().count = 3;
             p.GetRepeatBlock().stepY = -4;
         },
         {draw(102, 180, 10, 20), draw(102, 176, 10, 20), draw(102, 172, 10, 20)}},
        {"mirrored", [](ObjectPart& p) { p.SetOrientation("mbr", false); },
         {draw(128, 180, 10, 20, white, true)}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectPart* part = MakePart("desk");
        c.set(*part);
        AnmRecord record;
        GivePicture(record);
        AnmFrame frame = Frame(2, -20);
        RecordingImage target(800, 600);
        Zelk::Graphics g(&target);
        // An unusual colour is set so that restoring the caller's colour can be told from
        // resetting to a default such as white.
        g.SetColor(Zelk::Color(1, 2, 3, 4));
        part->DrawFrame(&g, Zelk::Point{100, 200}, &record, &frame);
        EXPECT_TRUE(Same(target.draws, c.want)) << Describe(target.draws) << "\nwanted " << Describe(c.want);
        // The graphics is left as it was found, modulation off.
        EXPECT_EQ(g.GetColor(), Zelk::Color(1, 2, 3, 4));
        EXPECT_FALSE(g.mModulateImages);
        EXPECT_EQ(g.GetDrawMode(), Zelk::DRAWMODE_NORMAL);
        // A frame reaching outside its picture draws nothing.
        target.draws.clear();
        // The region would run from 60 to 70 in a picture 64 wide. It is skipped whole, not
        // clipped to the four columns that exist.
        frame.x = 60;
        part->DrawFrame(&g, Zelk::Point{100, 200}, &record, &frame);
        EXPECT_TRUE(target.draws.empty());
        DeleteAllObjects();
    }
}

// A part that must be seen (the boss's figure) draws a plain figure in the
// frame's box when its record's picture could not be read; another part, or
// a picture not tried yet, draws nothing.
TEST_F(ObjectPartTest, APictureThatCannotBeReadIsAStandInWhereTheFigureMustBeSeen)
{
    ObjectPart* part = MakePart("boss");
    AnmRecord record;
    record.canvasWidth = 40;
    AnmFrame frame = Frame(2, -20); // the box 102, 180, 10 x 20
    struct Case {
        const char* what;
        bool standIn, tried;
        bool drawn;
    } cases[] = {
        {"a picture that cannot be read", true, true, true},
        {"not tried yet", true, false, false},
        {"a part that may be left out", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        part->SetStandIn(c.standIn);
        record.imageTried = c.tried;
        Zelk::MemoryImage target;
        target.Create(800, 600);
        Zelk::Graphics g(&target);
        g.SetColor(Zelk::Color(1, 2, 3, 4));
        part->DrawFrame(&g, Zelk::Point{100, 200}, &record, &frame);
        EXPECT_EQ(g.GetColor(), Zelk::Color(1, 2, 3, 4));
        const uint32_t* bits = target.GetBits();
        auto at = [&](int x, int y) { return bits[y * 800 + x]; };
        EXPECT_EQ(at(106, 182), c.drawn ? 0xFFE8C4A0u : 0u); // the head
        EXPECT_EQ(at(106, 192), c.drawn ? 0xFF344070u : 0u); // the body
        // The box covers x 102 to 111 and y 180 to 199, so 101 and 200 are the nearest column and
        // row outside it.
        EXPECT_EQ(at(101, 190), 0u);                         // beside the box
        EXPECT_EQ(at(106, 200), 0u);                         // below it
    }
}

// The hovered object is the owner's pair: each frame is drawn once more,
// lit.
class HoverScreen : public NullOfficeScreen {
public:
    SceneObject* GetHoveredObject() const override { return hovered; }
    // While this is null nothing is hovered, which gives the unlit draw to compare with.
    SceneObject* hovered = nullptr;
};

TEST_F(ObjectPartTest, TheHoveredObjectsPairItemsAreLit)
{
    HoverScreen screen;
    world.SetScreen(&screen);
    // The pair item names the owning object, 'holder', and not its part.
    SceneObject* table = Make("<object class='item' name='table'><select_block pair_item='holder'/></object>");
    ObjectPart* part = MakePart("checkmark");
    part->SetOrientation("mtr", false);
    part->GetRepeatBlock().tint = 0xFF00FF00;
    table->SetActive(true);
    AnmRecord record;
    GivePicture(record);
    AnmFrame frame = Frame(0, 0);
    RecordingImage target(800, 600);
    Zelk::Graphics g(&target);
    part->DrawFrame(&g, Zelk::Point{100, 200}, &record, &frame);
    ASSERT_EQ(target.draws.size(), 1u);
    screen.hovered = table;
    part->DrawFrame(&g, Zelk::Point{100, 200}, &record, &frame);
    // The second call adds two draws to the first call's one: index 1 is the normal frame and
    // index 2 the light on top of it.
    ASSERT_EQ(target.draws.size(), 3u);
    // A checkmark is never mirrored.
    EXPECT_FALSE(target.draws[1].mirrored);
    EXPECT_EQ(target.draws[1].color, Zelk::Color(0, 255, 0, 255));
    EXPECT_EQ(target.draws[1].drawMode, Zelk::DRAWMODE_NORMAL);
    // The light ignores the part's green tint: it is white at alpha 50, added over the same
    // rectangle.
    EXPECT_EQ(target.draws[2].color, Zelk::Color(255, 255, 255, 50));
    EXPECT_EQ(target.draws[2].drawMode, Zelk::DRAWMODE_ADDITIVE);
    EXPECT_TRUE(target.draws[2].dest == target.draws[1].dest);
    EXPECT_EQ(g.GetDrawMode(), Zelk::DRAWMODE_NORMAL);
    EXPECT_FALSE(g.mModulateImages);
}

TEST_F(ObjectPartTest, ATextPartRendersItsTextOnceAtTheNextDraw)
{
    ObjectPart* part = MakePart("cash");
    Zelk::test::FakeFont font, subFont;
    part->SetFonts(&font, &subFont);
    *part->GetItemList().items[0].fontColor = 0x5AFF00FF;
    *part->GetItemList().items[0].subFontColor = 0x000000FF;
    part->SetText(L"$12", 100, 30);
    // SetText only stores the text and size; the fonts are first used inside Draw.
    EXPECT_TRUE(font.calls.empty());
    RecordingImage target(800, 600);
    Zelk::Graphics g(&target);
    part->Draw(&g);
    ASSERT_EQ(subFont.calls.size(), 1u);
    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].text, L"$12");
    // Font colours have red in the top byte and alpha in the lowest, so 0x5AFF00FF is (90, 255, 0,
    // 255). This differs from the tint words, whose top byte is alpha.
    EXPECT_EQ(font.calls[0].color, Zelk::Color(90, 255, 0, 255));
    EXPECT_EQ(subFont.calls[0].color, Zelk::Color(0, 0, 0, 255));
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_TRUE(target.draws[0].dest == Zelk::Rect(100, 200, 100, 30));
    EXPECT_TRUE(target.draws[0].src == Zelk::Rect(0, 0, 100, 30));
    part->Draw(&g);
    // The rendered text is kept: the second Draw puts the same image on the target without calling
    // the fonts again.
    EXPECT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(target.draws.size(), 2u);

    // An empty text keeps the size and goes back to the (missing) animation.
    part->SetText(L"", 0, 0);
    EXPECT_FALSE(part->HasText());
    part->Draw(&g);
    EXPECT_EQ(target.draws.size(), 2u);
    // A text image of no size is not made.
    part->SetText(L"$5", 0, 30);
    part->Draw(&g);
    part->SetText(L"$5", 100, -1);
    part->Draw(&g);
    EXPECT_EQ(target.draws.size(), 2u);
    EXPECT_EQ(font.calls.size(), 1u);
}

Zelk::Graphics* gGraphicsSeen = nullptr;
// An exported function receives nothing but its argument, so what it sees is passed back through
// these globals, and a test must reset the count before it draws.
int gRenderCalls = 0;

int32_t SeeGraphics(void* argument)
{
    ++gRenderCalls;
    gGraphicsSeen = static_cast<Zelk::Graphics*>(static_cast<Effect*>(argument)->GetParam(OBJECT_PARAM_GRAPHICS));
    return 0;
}

TEST_F(ObjectPartTest, APartEffectDrawsItsParticlesEvenWhileHidden)
{
    // The effect's message finds the function by this name, given in its timer_id, and the Message
    // form passes the effect itself as the argument.
    const ExportedFunction exports[] = {{"SeeGraphics", SeeGraphics, CallForm::Message}};
    ExportedFunctions::Install(exports, 1);
    LoadEffects("<effect name='smoke'><messages><message name='render_ps' command='call' timer_id='SeeGraphics'/>"
                "</messages></effect>");
    ObjectPart* part = MakePart("desk", "effect='smoke'");
    part->GetOwner()->SetVisibleFlag(false);
    RecordingImage target(800, 600);
    Zelk::Graphics g(&target);
    gRenderCalls = 0;
    part->Draw(&g);
    EXPECT_EQ(gRenderCalls, 1);
    EXPECT_EQ(gGraphicsSeen, &g);
    // The graphics parameter is set only for the length of the draw. Left in place it would point
    // at a Graphics that lives on the caller's stack.
    EXPECT_EQ(part->GetEffect()->GetParam(OBJECT_PARAM_GRAPHICS), nullptr);
    EXPECT_TRUE(target.draws.empty());
}

TEST_F(ObjectPartTest, APartEffectIsPlacedAtThePartsAnchor)
{
    LoadEffects("<effect name='smoke'/>");
    SceneObject* object =
        Make("<object class='item' name='desk' pos_x='100' pos_y='50' offs_x='5' offs_y='5' orient='mbr'>"
             "<part name='lamp' effect='smoke' offs_x='10' scale_point_x='3' scale_point_y='2'/></object>");
    Effect* effect = object->GetParts()[0]->GetEffect();
    ASSERT_NE(effect, nullptr);
    // The offsets of object and part and the scale point add up: 100 + 5 + 10 + 3 = 118 across and
    // 50 + 5 + 0 + 2 = 57 down. The effect's coordinates lie a further 400 and 300 on.
    EXPECT_EQ(effect->GetParamValue(OBJECT_PARAM_X), 518);
    EXPECT_EQ(effect->GetParamValue(OBJECT_PARAM_Y), 357);
    // The effect is given the address of the part's own list, not a copy, so what it changes there
    // is what the part draws with.
    EXPECT_EQ(effect->GetParam(OBJECT_PARAM_ITEMS), &object->GetParts()[0]->GetItemList());
    auto* orientation = static_cast<std::string*>(effect->GetParam(OBJECT_PARAM_ORIENTATION));
    ASSERT_NE(orientation, nullptr);
    // The pointer was fetched before this call and still shows the new word afterwards, so an
    // effect follows a turn without being told.
    object->GetParts()[0]->SetOrientation(object->GetOrientWord(), false);
    EXPECT_EQ(*orientation, "br");
    EXPECT_TRUE(*static_cast<bool*>(effect->GetParam(OBJECT_PARAM_MIRROR)));
}

TEST_F(ObjectPartTest, TheEffectCallbacksFindAPartsOwner)
{
    ObjectPart* part = MakePart("table");
    part->GetOwner()->SetSkin("walnut", false);
    EffectWorld* effects = GetEffectWorld();
    ASSERT_NE(effects, nullptr);
    std::string name, skin;
    ASSERT_TRUE(effects->GetPartOwner(part, name, skin));
    EXPECT_EQ(name, "holder");
    EXPECT_EQ(skin, "walnut");
    EXPECT_FALSE(effects->GetPartOwner(nullptr, name, skin));
    std::string code;
    EXPECT_FALSE(effects->FindWorkerTransformTo(part, "worker", code));
    EXPECT_FALSE(effects->FindWorkerTransformTo(nullptr, "worker", code));
}

TEST_F(ObjectPartTest, ParentZNamesAPartOfAnotherObject)
{
    // Two parts share the name 'leg' so that a lookup by name has a choice to make; the first one
    // is expected.
    Make("<object class='item' name='table'><part name='top'/><part name='leg'/><part name='leg'/></object>");
    const struct {
        const char* parentZ;
        bool found;
    } cases[] = {{"table:leg", true}, {"table:top", true}, {"", false},       {"tableleg", false},
                 {"chair:leg", false}, {"table:seat", false}, {"table:", false}, {":leg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parentZ);
        ObjectPart* part = MakePart("lamp", std::string("parent_z='") + c.parentZ + "'");
        ObjectPart* parent = part->GetParentZPart();
        EXPECT_EQ(parent != nullptr, c.found);
        if (parent) {
            // substr(6) cuts off "table:", which holds for the rows that are found, since both
            // name the table.
            EXPECT_EQ(parent, FindObject("table")->FindPart(std::string(c.parentZ).substr(6), 0));
        }
        // Only this row's lamp goes. DeleteAllObjects would also take the table that the following
        // rows look up.
        delete part->GetOwner();
    }
}

} // namespace
