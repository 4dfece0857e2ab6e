/*
 * Checks how textures, fonts and cursors are listed from XML, looked up by name and given back.
 * The texture tests count loads and references: Get takes a reference, Release returns one, and
 * ReadAhead loads pictures early without taking any. Two app classes hold loads back so that reads
 * on other threads overlap or stop at a known point. The cursor tests build on the texture
 * registry and see their effect in its counts, in the framework's cursor fields and in drawn
 * pixels.
 */
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/CursorManager.h"
#include "game/core/FontRegistry.h"
#include "game/core/TextureRegistry.h"
#include "platform/crash/ThreadStart.h"
#include "tests/game/effects/FakeImageApp.h"
#include "tests/game/effects/RecordingCallbacks.h"
#include "tests/framework/fonts/FontTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The app is declared before the textures, so it outlives the registry that was given its address.
class Registries : public ::testing::Test {
protected:
    XmlNode Root(const std::wstring& children) { return ParseElement(L"<root>" + children + L"</root>"); }
    FakeImageApp app;
    TextureRegistry textures{&app};
};

} // namespace

TEST_F(Registries, TexturesLoadOnFirstUseAndDieAtTheirLastRelease)
{
    textures.Load(Root(L"<texture id='a' file='a.png'/><texture id='bad' file='missing.png'/>"));
    Zelk::Image* a = textures.Get("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(textures.Get("a"), a);
    EXPECT_EQ(app.loads, 1);
    // Two Gets were made, so the first release leaves one reference and only the second deletes
    // the image.
    textures.Release("a");
    EXPECT_EQ(textures.GetRefCount("a"), 1) << "kept";
    textures.Release("a");
    EXPECT_EQ(textures.GetRefCount("a"), 0) << "deleted";
    // Releasing at zero, or an id never listed, changes nothing; the count does not go negative.
    textures.Release("a");
    textures.Release("never");
    EXPECT_EQ(textures.GetRefCount("a"), 0);
    EXPECT_TRUE(textures.Get("a"));
    EXPECT_EQ(app.loads, 2) << "loaded anew";

    EXPECT_EQ(textures.Get("bad"), nullptr);
    // A failed load still counts as a reference, though there is no image to show for it.
    EXPECT_EQ(textures.GetRefCount("bad"), 1);
    // The record of "bad" holds a null image too, so a search by pointer must not match it and
    // take its reference.
    textures.ReleaseImage(nullptr);
    EXPECT_EQ(textures.GetRefCount("bad"), 1) << "null names no record";
    EXPECT_EQ(textures.Get("bad"), nullptr);
    // Two loads of a and two tries at bad. An unlisted id never gets as far as the loader.
    EXPECT_EQ(app.loads, 4) << "a failed load is tried again";
    EXPECT_EQ(textures.Get("unknown"), nullptr);
    EXPECT_EQ(app.loads, 4);

    // One reference is still held from the Get above, so this makes two and two returns by pointer
    // bring it to 0.
    Zelk::Image* again = textures.Get("a");
    textures.ReleaseImage(again);
    textures.ReleaseImage(again);
    EXPECT_EQ(textures.GetRefCount("a"), 0);
}

namespace {

// Waits (a while at most) until the app has loaded that many images.
bool LoadsReach(const FakeImageApp& app, int count)
{
    // The deadline only limits a failing run. Loads are counted as they begin, so reaching the
    // count does not mean the images are ready, and a count that overshoots fails as well.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (app.loads < count && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return app.loads == count;
}

} // namespace

TEST_F(Registries, PicturesReadAheadWaitForTheirFirstGet)
{
    textures.Load(Root(L"<texture id='a' file='a.png'/><texture id='b' file='b.png'/><texture id='c' file='c.png'/>"
                       L"<texture id='d' file='d.png'/><texture id='bad' file='missing.png'/>"
                       L"<texture id='held' file='held.png'/>"));
    Zelk::Image* held = textures.Get("held");
    // Set to zero after "held" is loaded, so the counts from here on belong to the read-ahead and
    // later Gets.
    app.loads = 0;
    // Seven names make four loads: the second a is a repeat, unknown has no file, and held is
    // already loaded.
    const uint64_t batch = textures.ReadAhead({"a", "b", "a", "unknown", "held", "c", "bad"});
    EXPECT_TRUE(LoadsReach(app, 4)) << "a, b, c and bad, each once: " << app.loads;
    EXPECT_EQ(textures.GetRefCount("a"), 0) << "no reference before a Get";

    Zelk::Image* a = textures.Get("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(textures.Get("a"), a);
    EXPECT_EQ(textures.GetRefCount("a"), 2);
    // The failed read was kept as a result too: this Get takes the null without trying again, and
    // still adds a reference.
    EXPECT_EQ(textures.Get("bad"), nullptr);
    EXPECT_EQ(textures.GetRefCount("bad"), 1);
    EXPECT_EQ(textures.Get("held"), held);
    EXPECT_EQ(app.loads, 4) << "the Gets took what was read ahead";

    // Only pictures nobody took are let go, here b and c. The image of a now belongs to its two
    // references.
    textures.DropReadAhead(batch);
    EXPECT_TRUE(textures.Get("b"));
    EXPECT_EQ(app.loads, 5) << "b, never taken, was let go and is read anew";
    // The result read ahead served one Get; this one goes back to the loader.
    EXPECT_EQ(textures.Get("bad"), nullptr);
    EXPECT_EQ(app.loads, 6) << "a failed read is tried again";

    textures.ReadAhead({"d"});
    EXPECT_EQ(app.loads, 6) << "one picture is left to its Get";
    // c was let go with the first batch, so both names are read, which brings the count from 6 to
    // 8.
    const uint64_t later = textures.ReadAhead({"c", "d"});
    EXPECT_TRUE(LoadsReach(app, 8)) << app.loads;
    // The first batch is dropped a second time. It must not touch c, which now belongs to the
    // later one.
    textures.DropReadAhead(batch);
    EXPECT_TRUE(textures.Get("c"));
    EXPECT_EQ(app.loads, 8) << "another batch's drop leaves c read ahead";
    EXPECT_NE(later, batch);
    // d stays read ahead: the registry deletes it as it goes.
}

namespace {

// Each load waits (a while at most) until another runs beside it, and the
// most that ran at once is kept.
class OverlappingLoadsApp : public FakeImageApp {
public:
    Zelk::DDImage* GetImage(const std::string& fileName, bool commitBits) override
    {
        {
            // The lock is held only in this block, and waiting gives it up, so a second load can
            // enter and end the wait.
            std::unique_lock<std::mutex> lock(mLock);
            mostAtOnce = std::max(mostAtOnce, ++mRunning);
            mChanged.notify_all();
            // The condition looks at the highest count, not the current one: once two loads have
            // met, later ones pass at once, even a last one running alone. A registry reading one
            // by one would run into the time limit and leave the highest count at 1.
            mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mostAtOnce >= 2; });
        }
        Zelk::DDImage* image = FakeImageApp::GetImage(fileName, commitBits);
        std::lock_guard<std::mutex> lock(mLock);
        --mRunning;
        return image;
    }
    int mostAtOnce = 0;

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mRunning = 0;
};

// Loads of the names starting with "slow" wait until the gate opens; the
// thread of each load is noted.
class GatedLoadsApp : public FakeImageApp {
public:
    Zelk::DDImage* GetImage(const std::string& fileName, bool commitBits) override
    {
        {
            std::unique_lock<std::mutex> lock(mLock);
            // Noted before the gate, so a load still waiting there already shows up in Loaders().
            loaders[fileName].push_back(std::this_thread::get_id());
            if (fileName.rfind("slow", 0) == 0) {
                // Counts arrivals and is never lowered, so Waiting() stays true after the gate has
                // opened.
                ++mWaiting;
                mChanged.notify_all();
                // This wait has no time limit: a test that starts slow loads must call Open(), or
                // their threads never finish.
                mChanged.wait(lock, [this] { return mOpen; });
            }
        }
        return FakeImageApp::GetImage(fileName, commitBits);
    }
    // Waits (a while at most) until that many slow loads wait at the gate.
    bool Waiting(int count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mWaiting >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The gate stays open, so slow loads that begin later pass straight through.
        mOpen = true;
        mChanged.notify_all();
    }
    // Returns a copy, which the test can examine while readers go on adding to the original.
    std::map<std::string, std::vector<std::thread::id>> Loaders()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return loaders;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::map<std::string, std::vector<std::thread::id>> loaders;
    int mWaiting = 0;
    bool mOpen = false;
};

// A UI root listing a texture of each id, in the file named after it.
XmlNode TexturesNamed(std::initializer_list<const char*> ids)
{
    std::wstring root = L"<root>";
    for (const char* id : ids) {
        // Widens each id character by character, which suits plain ASCII names only.
        const std::wstring name(id, id + std::char_traits<char>::length(id));
        root += L"<texture id='" + name + L"' file='" + name + L".png'/>";
    }
    return ParseElement(root + L"</root>");
}

} // namespace

TEST(TextureReadAhead, ReadsSeveralPicturesAtOnce)
{
    if (plat::UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: the calling thread reads them all";
    OverlappingLoadsApp app;
    TextureRegistry textures(&app);
    textures.Load(TexturesNamed({"a", "b", "c"}));
    const uint64_t batch = textures.ReadAhead({"a", "b", "c"});
    EXPECT_TRUE(LoadsReach(app, 3)) << app.loads;
    for (const char* id : {"a", "b", "c"})
        EXPECT_TRUE(textures.Get(id)) << id;
    // Still three: each Get took the picture read for it and loaded nothing itself.
    EXPECT_EQ(app.loads, 3);
    EXPECT_GE(app.mostAtOnce, 2);
    textures.DropReadAhead(batch);
}

// The build goes on while the pictures are read: a Get of a picture still
// waiting its turn reads it on the spot, a Get of one being read waits for
// that read, and a drop waits for the reads begun and cancels the rest.
TEST(TextureReadAhead, AGetReadsAPictureNotYetBegunAndWaitsForOneBeingRead)
{
    if (plat::UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: the calling thread reads them all before the build goes on";
    GatedLoadsApp app;
    TextureRegistry textures(&app);
    textures.Load(TexturesNamed({"slow1", "slow2", "slow3", "quick", "left"}));
    // The slow names come first, so readers working through the list in order stop at the gate
    // before they get to quick.
    const uint64_t batch = textures.ReadAhead({"slow1", "slow2", "slow3", "quick", "left"});
    ASSERT_TRUE(app.Waiting(1)) << "a reader took the first slow picture";
    // Every reader is held at the gate or about to be: quick has not begun.
    EXPECT_TRUE(textures.Get("quick"));
    // A single entry with this thread's id shows both that no reader loaded the picture and that
    // the Get did not wait for one.
    EXPECT_EQ(app.Loaders()["quick.png"], std::vector<std::thread::id>{std::this_thread::get_id()})
        << "read once, by the Get";

    // The Get below blocks this thread while slow1 is at the gate, so another thread has to open
    // it. The short sleep gives the Get time to start waiting; the checks hold even if the gate
    // opens first.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        app.Open();
    });
    EXPECT_TRUE(textures.Get("slow1"));
    EXPECT_EQ(app.Loaders()["slow1.png"].size(), 1u) << "the Get waited for the reader's read";
    opener.join();
    textures.DropReadAhead(batch);
    // Taken after the drop, which waits for reads already begun, so no reader of this batch adds
    // to it later. Whether the last pictures were reached depends on timing, hence at most one
    // read each.
    const auto loaders = app.Loaders();
    for (const char* file : {"slow2.png", "slow3.png", "left.png"})
        EXPECT_LE(loaders.count(file) ? loaders.at(file).size() : 0u, 1u) << file << " read once at most";
    EXPECT_TRUE(textures.Get("left"));
    // The snapshot tells whether a reader got to it: 0 + 1 = 1 load if not, 1 + 1 = 2 if so.
    EXPECT_EQ(app.Loaders()["left.png"].size(), (loaders.count("left.png") ? 1u : 0u) + 1u)
        << "dropped, so read anew by its Get";
}

TEST_F(Registries, TheTextureListEndsAtAnIncompleteEntryAndLaterIdsWin)
{
    // The first entry of a names a file that fails, so a successful Get proves that the second
    // replaced it. The entry without an id ends the list: b before it counts, d after it does not.
    textures.Load(Root(L"<texture id='a' file='missing-a.png'/><texture id='a' file='a.png'/>"
                       L"<texture id='b' file='b.png'/><texture file='c.png'/><texture id='d' file='d.png'/>"));
    EXPECT_TRUE(textures.Get("a")) << "the later path";
    EXPECT_TRUE(textures.Get("b"));
    EXPECT_FALSE(textures.Get("d")) << "after the entry without an id";
}

TEST_F(Registries, FontsOfEachTypeWithFreshDefaults)
{
    FontRegistry fonts(&app);
    // Unlike the texture list, a font entry that cannot be used is skipped and reading goes on, as
    // "twice" after the nameless entry shows. The image font without a scale follows one with 2.5,
    // so a value carried over between entries would be noticed.
    fonts.Load(Root(L"<font name='sys' type='System' face='Arial' size='12' bold='true' italic='1'/>"
                    L"<font name='plain' type='System' face='Arial' size='10'/>"
                    L"<font name='img' type='Image' face='fonts\\none.txt' scale='2.5'/>"
                    L"<font name='img1' type='Image' face='fonts\\none.txt'/>"
                    L"<font name='bmp' type='Bitmap' face='x'/>"
                    L"<font name='nosize' type='System' face='Arial'/>"
                    L"<font name='noface' type='Image'/>"
                    L"<font type='System' face='Arial' size='9'/>"
                    L"<font name='twice' type='System' face='Arial' size='8'/>"
                    L"<font name='twice' type='Image' face='fonts\\none.txt'/>"));
    // The cast checks the type as well as the presence: a missing font and one of the wrong class
    // both give null.
    auto* sys = dynamic_cast<Zelk::SysFont*>(fonts.Get("sys"));
    ASSERT_TRUE(sys);
    auto* plain = dynamic_cast<Zelk::SysFont*>(fonts.Get("plain"));
    ASSERT_TRUE(plain);
    auto* img = dynamic_cast<Zelk::ImageFont*>(fonts.Get("img"));
    ASSERT_TRUE(img);
    EXPECT_DOUBLE_EQ(img->mScale, 2.5);
    auto* img1 = dynamic_cast<Zelk::ImageFont*>(fonts.Get("img1"));
    ASSERT_TRUE(img1);
    EXPECT_DOUBLE_EQ(img1->mScale, 1.0);
    EXPECT_TRUE(dynamic_cast<Zelk::ImageFont*>(fonts.Get("twice"))) << "replaced";
    for (const char* skipped : {"bmp", "nosize", "noface", "", "nope"})
        EXPECT_EQ(fonts.Get(skipped), nullptr) << skipped;
}

// The image fonts' sheets are read side by side while the fonts are made,
// each once, and given their palettes as a font's own first load gives them.
TEST(FontSheetsReadAhead, AreReadSideBySideEachOnceAndPalettised)
{
    if (plat::UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: the sheets are read one after the other";
    testsupport::TempDir dir;
    // The first font has two layers with a sheet each and the second font has one, which makes the
    // three loads expected below.
    dir.Write("one.txt", fonttest::Utf16(L"CreateLayer A;\nLayerSetImage A 'one.png';\nCreateLayer B;\n"
                                         L"LayerSetImage B 'shade.png';"));
    dir.Write("two.txt", fonttest::Utf16(L"CreateLayer A;\nLayerSetImage A 'two.png';"));
    OverlappingLoadsApp app;
    FontRegistry fonts(&app);
    // Copies the path character by character, so it is right for a folder with an ASCII path.
    const std::wstring folder(dir.Path().begin(), dir.Path().end());
    EXPECT_TRUE(fonts.Load(ParseElement(L"<root><font name='one' type='Image' face='" + folder + L"/one.txt'/>" +
                                        L"<font name='two' type='Image' face='" + folder + L"/two.txt'/></root>")));
    EXPECT_EQ(app.loads, 3) << "one.png, shade.png and two.png, each once";
    EXPECT_GE(app.mostAtOnce, 2);
    for (const char* name : {"one", "two"}) {
        auto* font = dynamic_cast<Zelk::ImageFont*>(fonts.Get(name));
        ASSERT_TRUE(font && font->mFontData) << name;
        // Goes through every layer, so the second sheet of "one" is checked for its palette too.
        for (auto& layer : font->mFontData->mFontLayerList) {
            auto* sheet = dynamic_cast<Zelk::MemoryImage*>(layer.GetImage());
            ASSERT_TRUE(sheet) << name;
            EXPECT_TRUE(sheet->IsPalettized()) << name;
        }
    }
}

namespace {

class Cursors : public Registries {
protected:
    void SetUp() override
    {
        textures.Load(Root(L"<texture id='arrow' file='arrow.png'/><texture id='hand' file='hand.png'/>"
                           L"<texture id='bad' file='missing.png'/>"));
        // The list covers a repeated mode, a picture that fails to load and an entry with no
        // picture at all. Hand is named twice, by the repeated "normal" and by "active".
        cursors.Load(Root(L"<cursors mode='normal' image='arrow' hot_spot_x='3' hot_spot_y='4'/>"
                          L"<cursors mode='normal' image='hand'/>"
                          L"<cursors mode='broken' image='bad'/><cursors mode='none'/>"
                          L"<cursors mode='active' image='hand'/>"));
    }
    // Custom cursors, kind and the kind-12 picture, as the framework holds them.
    void ExpectFramework(bool custom, int kind)
    {
        EXPECT_EQ(app.mCustomCursors, custom);
        EXPECT_EQ(app.mCursorKind, kind);
        // Stays null even while kind 12 is selected: the framework gets no picture, and the cursor
        // is painted by Draw().
        EXPECT_EQ(app.mCursorImages[12], nullptr);
    }
    // Declared in the derived class, so it is destroyed before the texture registry it points to.
    CursorManager cursors{&textures};
};

int CountPixels(const Zelk::MemoryImage& image, int& left, int& top)
{
    int count = 0;
    // With no pixel drawn, left and top keep this huge value, so they mean something only when the
    // count is above 0.
    left = top = 1 << 30;
    Zelk::MemoryImage& target = const_cast<Zelk::MemoryImage&>(image);
    const uint32_t* bits = target.GetBits();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (bits[y * image.GetWidth() + x]) {
                ++count;
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    return count;
}

} // namespace

TEST_F(Cursors, TheFirstEntryOfAModeWinsAndSelectionSwitchesTheFrameworkCursor)
{
    EXPECT_EQ(textures.GetRefCount("arrow"), 1);
    // One reference from the repeated "normal" entry and one from "active".
    EXPECT_EQ(textures.GetRefCount("hand"), 2) << "the skipped duplicate keeps its reference";
    cursors.Select("normal");
    ExpectFramework(true, 12);
    cursors.Select("unknown");
    ExpectFramework(false, 0);
    // The mode is listed but its picture failed, so it ends up like an unknown mode, with the
    // framework's own cursor.
    cursors.Select("broken");
    ExpectFramework(false, 0);
    cursors.Select("active");
    ExpectFramework(true, 12);
    // Gives back one reference for each cursor kept: arrow falls from 1 to 0 and hand from 2 to 1,
    // the skipped entry's reference being the one left.
    cursors.Clear();
    ExpectFramework(false, 0);
    EXPECT_EQ(textures.GetRefCount("arrow"), 0);
    EXPECT_EQ(textures.GetRefCount("hand"), 1);
}

TEST_F(Cursors, DrawnAtTheMouseLessTheHotSpotWhileEnabled)
{
    app.mWidgetManager->mLastMouseX = 100;
    app.mWidgetManager->mLastMouseY = 50;
    Zelk::MemoryImage target;
    target.Create(200, 100);
    Zelk::Graphics g(&target);
    int left, top;

    // All three draws share one target that is never wiped, so the two that must leave it empty
    // come first.
    cursors.Draw(&g);
    EXPECT_EQ(CountPixels(target, left, top), 0) << "nothing selected";
    cursors.Select("normal");
    // Disabling keeps the selection: after Enable the cursor is drawn without another Select.
    cursors.Disable();
    cursors.Draw(&g);
    EXPECT_EQ(CountPixels(target, left, top), 0) << "disabled";
    cursors.Enable();
    cursors.Draw(&g);
    EXPECT_EQ(CountPixels(target, left, top), 8 * 4);
    // The mouse at (100, 50) less the hot spot (3, 4) gives (97, 46).
    EXPECT_EQ(left, 97);
    EXPECT_EQ(top, 46);
}
