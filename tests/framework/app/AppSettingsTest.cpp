/*
 * Checks how the application reads its settings from the platform's store and writes them back,
 * and how the InProgress mark tells the next start whether the last run ended cleanly. The tests
 * drive a TestApp and then look at the store directly. Those about a killed process or the number
 * of writes install a file store in plat's services instead, because its contents can be read back
 * from disk. They have to put the former store back before their own goes away.
 */
#include "AppFixture.h"
#include "framework/base/StringUtil.h"
#include "platform/settings/FileSettingsStore.h"
#include "tests/support/TempDir.h"

using namespace Zelk;

namespace {
const char* kKey = "SOFTWARE\\Test Co\\Test Game";
}

class Settings : public AppTest {
protected:
    // Drops the result of GetDword. The odd starting value keeps a setting that was not stored
    // from passing for an expected 0 or 1, as long as GetDword leaves v alone then.
    uint32_t Dword(const char* name, const char* key = kKey)
    {
        uint32_t v = 0xDEADBEEF;
        platform.settings.GetDword(key, name, v);
        return v;
    }
};

TEST_F(Settings, LoadReadsTypedValuesAndClampsVolumes)
{
    // Volumes are stored as whole percents, so 85 loads as 0.85. The stored bits have to be taken
    // as signed: uint32_t(-20) is 4294967276, which as an unsigned number would clamp to 1.0
    // instead of 0.0.
    struct {
        const char* name;
        uint32_t stored;
        double music, sfx;
    } cases[] = {
        {"MusicVolume", 85, 0.85, 0.85},
        {"MusicVolume", 250, 1.0, 0.85},          // out of range: clamped
        {"MusicVolume", uint32_t(-20), 0.0, 0.85}, // negative: clamped
        {"SfxVolume", 0, 0.85, 0.0},
    };
    for (auto& c : cases) {
        // Without this the -20 of the third row would still be there in the fourth and give a
        // music volume of 0.0 instead of the default 0.85.
        platform.settings.Clear();
        platform.settings.SetDword(kKey, c.name, c.stored);
        TestApp app;
        app.LoadSettings();
        EXPECT_DOUBLE_EQ(app.mMusicVolume, c.music) << c.name << " " << c.stored;
        EXPECT_DOUBLE_EQ(app.mSfxVolume, c.sfx) << c.name << " " << c.stored;
    }
}

TEST_F(Settings, ValueOfAnotherTypeIsIgnored)
{
    platform.settings.SetString(kKey, "MusicVolume", "85");
    platform.settings.SetString(kKey, "ScreenMode", "1");
    TestApp app;
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_TRUE(app.mWindowedWanted);
}

TEST_F(Settings, SaveWritesTheTable)
{
    TestApp app;
    app.mMusicVolume = 0.85;
    app.mSfxVolume = 0.005; // 0.5 truncates to 0
    app.mMuteCount = 2;
    app.mAutoMuteCount = 1;
    app.mWindowedWanted = false;
    app.mPreferredX = 12;
    app.mPreferredY = -1;
    app.mCustomCursors = true;
    app.mWaitForVSync = true;
    app.SaveSettings();
    // ScreenMode is the reverse of mWindowedWanted. Muted is 1 because one of the two mutes is not
    // automatic, and -1 is kept as its 32-bit pattern.
    struct {
        const char* name;
        uint32_t want;
    } cases[] = {{"MusicVolume", 85}, {"SfxVolume", 0}, {"Muted", 1}, {"ScreenMode", 1}, {"PreferredX", 12},
                 {"PreferredY", 0xFFFFFFFF}, {"CustomCursors", 1}, {"InProgress", 0}, {"WaitForVSync", 1}};
    for (auto& c : cases)
        EXPECT_EQ(Dword(c.name), c.want) << c.name;

    app.mAutoMuteCount = 2; // all of the mute count is automatic: not saved as muted
    app.SaveSettings();
    EXPECT_EQ(Dword("Muted"), 0u);
}

TEST_F(Settings, RoundTripThroughLoad)
{
    {
        TestApp app;
        app.mMusicVolume = 0.42;
        app.mWindowedWanted = false;
        app.mPreferredX = 7;
        app.SaveSettings();
    }
    TestApp app;
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.42);
    EXPECT_FALSE(app.mWindowedWanted);
    EXPECT_EQ(app.mPreferredX, 7);
}

TEST_F(Settings, EmptyKeyReadsAndWritesNothing)
{
    TestApp app;
    app.mRegKey = "";
    uint32_t v = 1;
    EXPECT_FALSE(app.RegistryWrite("Anything", plat::REG_DWORD, &v, 4));
    // LoadSettings stores InProgress itself, so it needs the guard against an empty key as much as
    // SaveSettings does.
    app.LoadSettings();
    app.SaveSettings();
    EXPECT_EQ(platform.settings.ValueCount("SOFTWARE"), 0u);
    EXPECT_FALSE(platform.settings.KeyExists("SOFTWARE"));
}

TEST_F(Settings, StringTableEntryReplacesTheKey)
{
    TestApp app;
    // Has to come before LoadSettings, which takes the key from the string table. mRegKey holds it
    // without "SOFTWARE\", which is put in front when the store is used.
    app.SetString("RegistryKey", L"Other Co\\Other Game");
    app.LoadSettings();
    EXPECT_EQ(app.mRegKey, "Other Co\\Other Game");
    uint32_t v = 0;
    EXPECT_TRUE(platform.settings.GetDword("SOFTWARE\\Other Co\\Other Game", "InProgress", v));
    EXPECT_EQ(v, 1u);
}

TEST_F(Settings, SubKeyPathWritesIntoTheSubKey)
{
    TestApp app;
    // The part before the backslash names a key below the program's own, the part after it the
    // value.
    EXPECT_TRUE(app.WriteRegistryString("Test3D\\RuntimeError", "SetRenderTarget: DDERR_SURFACELOST"));
    plat::SettingsValue sv;
    ASSERT_TRUE(platform.settings.QueryValue(std::string(kKey) + "\\Test3D", "RuntimeError", sv));
    EXPECT_EQ(sv.type, uint32_t(plat::REG_SZ));
    // Compares the whole stored length, so a terminating zero stored with the text would fail
    // here.
    EXPECT_EQ(std::string(sv.data.begin(), sv.data.end()), "SetRenderTarget: DDERR_SURFACELOST");
    app.RegistryEraseValue(L"Test3D\\RuntimeError");
    EXPECT_FALSE(platform.settings.QueryValue(std::string(kKey) + "\\Test3D", "RuntimeError", sv));
}

TEST_F(Settings, WriteReportsAFailingStore)
{
    TestApp app;
    uint32_t v = 1;
    platform.settings.failWrite = true;
    EXPECT_FALSE(app.RegistryWrite("MusicVolume", plat::REG_DWORD, &v, 4));
    platform.settings.failWrite = false;
    platform.settings.failCreate = true;
    EXPECT_FALSE(app.RegistryWrite("Brand\\New", plat::REG_DWORD, &v, 4));
    platform.settings.failCreate = false;
    EXPECT_TRUE(app.RegistryWrite("MusicVolume", plat::REG_DWORD, &v, 4));
}

TEST_F(Settings, InProgressIsOneWhileRunningAndZeroAfterACleanEnd)
{
    {
        TestApp app;
        app.Init();
        EXPECT_EQ(Dword("InProgress"), 1u);
        // InProgress is already 1 for this run, so the old state must have been judged before it
        // was overwritten.
        EXPECT_TRUE(app.mLastRunEndedCleanly);
        platform.windows.Queue().Post({plat::WM_CLOSE, 0, 0});
        app.Start();
        EXPECT_EQ(Dword("InProgress"), 0u);
    }
    TestApp next;
    next.LoadSettings();
    EXPECT_TRUE(next.mLastRunEndedCleanly);
}

TEST_F(Settings, ExitNowLeavesInProgressSoTheNextRunSeesIt)
{
    testsupport::TempDir tmp;
    const std::string file = tmp / "registry.txt";
    // EXPECT_EXIT runs its block in a child process, whose memory is lost to the test. The mark
    // has to go through a file to be seen here.
    plat::FileSettingsStore store(file);
    plat::Services s = plat::Get();
    s.settings = &store;
    plat::Install(s);
    EXPECT_EXIT(
        {
            TestApp app;
            app.Init();
            app.ExitNow(0);
        },
        ::testing::ExitedWithCode(0), "");
    plat::FileSettingsStore after(file);
    uint32_t v = 0;
    EXPECT_TRUE(after.GetDword(kKey, "InProgress", v));
    EXPECT_EQ(v, 1u);
    s.settings = &after;
    plat::Install(s);
    TestApp next;
    next.LoadSettings();
    EXPECT_FALSE(next.mLastRunEndedCleanly);
    // The services hold a bare pointer to after, which ends with this test.
    s.settings = &platform.settings;
    plat::Install(s);
}

namespace {

// The settings file with its writes counted.
class CountedSettingsFile : public plat::FileSettingsStore {
public:
    using plat::FileSettingsStore::FileSettingsStore;
    int writes = 0;

protected:
    bool Commit() override
    {
        ++writes;
        return plat::FileSettingsStore::Commit();
    }
};

// A counted settings file in a folder of its own, the platform's store
// while it lives.
struct InstalledSettingsFile {
    // The order of the members matters: file needs tmp, store needs file, and on destruction the
    // store goes before its folder.
    testsupport::TempDir tmp;
    const std::string file = tmp / "registry.txt";
    CountedSettingsFile store{file};
    const plat::Services saved = plat::Get();

    InstalledSettingsFile()
    {
        plat::Services s = saved;
        s.settings = &store;
        plat::Install(s);
    }
    // Runs before the members are destroyed, so the services do not keep a pointer to a dead
    // store.
    ~InstalledSettingsFile() { plat::Install(saved); }
};

} // namespace

// The close sets every setting (twice over: at the shutdown and after the
// main loop) and the 3D choice after them; the file is written once, with
// all of it. A kill in the middle of the close leaves the file as it was
// before the close, whole.
TEST_F(Settings, TheCloseWritesTheSettingsFileOnce)
{
    InstalledSettingsFile installed;
    const std::string& file = installed.file;
    CountedSettingsFile& store = installed.store;
    int before = 0;
    {
        TestApp app;
        app.Init();
        before = store.writes;
        app.mMusicVolume = 0.3;
        app.mPreferredX = 40;
        platform.windows.Queue().Post({plat::WM_CLOSE, 0, 0});
        app.Start();
    }
    // The app is destroyed by now, so a write from its destructor would count too.
    EXPECT_EQ(store.writes - before, 1);
    plat::FileSettingsStore after(file);
    uint32_t v = 0;
    EXPECT_TRUE(after.GetDword(kKey, "InProgress", v));
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(after.GetDword(kKey, "MusicVolume", v));
    EXPECT_EQ(v, 30u);
    EXPECT_TRUE(after.GetDword(kKey, "PreferredX", v));
    EXPECT_EQ(v, 40u);

    // _exit skips destructors and exit handlers, so nothing after Shutdown can still write the
    // file. Code 9 shows that the child got that far.
    EXPECT_EXIT(
        {
            TestApp app;
            app.Init();
            app.mMusicVolume = 0.7;
            app.Shutdown();
            _exit(9);
        },
        ::testing::ExitedWithCode(9), "");
    plat::FileSettingsStore killed(file);
    EXPECT_EQ(killed.SkippedLines(), 0);
    EXPECT_TRUE(killed.GetDword(kKey, "MusicVolume", v));
    // 30 is from the first close, not the child's 70. The InProgress of 1 below was written by the
    // child's own Init.
    EXPECT_EQ(v, 30u);
    EXPECT_TRUE(killed.GetDword(kKey, "InProgress", v));
    EXPECT_EQ(v, 1u);
}

// A first start has no settings: the program's key is made and its first
// value set, and the file is written once with both (each write waits for
// the disk, before the first picture).
TEST_F(Settings, AFirstStartWritesTheSettingsFileOnce)
{
    InstalledSettingsFile installed;
    const std::string& file = installed.file;
    CountedSettingsFile& store = installed.store;
    {
        TestApp app;
        app.LoadSettings();
        EXPECT_EQ(store.writes, 1);
        plat::FileSettingsStore after(file);
        uint32_t v = 0;
        EXPECT_TRUE(after.GetDword(kKey, "InProgress", v));
        EXPECT_EQ(v, 1u);
    }
}
