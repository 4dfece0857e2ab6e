#include "game/app/GameApp.h"

#include "framework/app/Random.h"
#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceManagerException.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/CursorManager.h"
#include "game/core/DebugTrace.h"
#include "game/core/FontRegistry.h"
#include "game/core/LocTable.h"
#include "game/core/MusicManager.h"
#include "game/core/PakInterface.h"
#include "game/core/PrefStore.h"
#include "game/core/ResourceIds.h"
#include "game/core/ScreenLayouts.h"
#include "game/core/SfxManager.h"
#include "game/core/SoundSystem.h"
#include "game/core/StringTable.h"
#include "game/core/TextureRegistry.h"
#include "game/core/XmlFunctions.h"
#include "game/effects/EffectFile.h"
#include "game/effects/ParticleRegistry.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MainMenu.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SplashScreen.h"
#include "game/flow/SurvivalScreen.h"
#include "game/ui/UiDialog.h"
#include "platform/Platform.h"
#include "platform/app/ExitCodes.h"
#include "platform/clock/Clock.h"
#include "platform/debug/DebugSink.h"
#include "platform/folders/DataFolders.h"
#include "platform/folders/Folders.h"

#include <cassert>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

GameApp* gGameApp = nullptr;
GameApp* gApp = nullptr;
bool gLastSaveFailed = false;

GameApp* GetGameApp() { return gGameApp; }

namespace {

// The game's read-only data (the archives, the configuration, the files
// opened at the end): the first folder of the candidates that holds it, the
// program's own folder in a build's game folder, "share/quillmore" beside
// the "bin" folder of an installed tree, then the desktop's data folders.
// lookedIn gets every folder tried; empty when no folder holds the data.
std::string FindDataFolder(std::vector<std::string>& lookedIn)
{
    plat::Folders* folders = plat::Get().folders;
    if (!folders)
        return std::string();
    lookedIn = plat::DataFolderCandidates(folders->ProgramPath(), "quillmore");
    // A folder with one of the archives or the unpacked manifest: what it
    // lacks is then told as missing data.
    return plat::FirstFolderHolding(lookedIn, {"loc.pak", "data.pak", "mod.pak", "properties/resources.xml"});
}

// Makes the data folder the current folder, so that every relative name of
// the game is found wherever the program was started from; without one, the
// folder of the program file, as the framework does.
void EnterDataFolder(const std::string& dataFolder)
{
    plat::Folders* folders = plat::Get().folders;
    const std::string folder =
        !dataFolder.empty() ? dataFolder : folders ? Zelk::GetFileDir(folders->ProgramPath(), false) : std::string();
    if (!folder.empty() && chdir(Zelk::NativePath(folder).c_str()) != 0) {
        // the folder of a running program is there; nothing to do otherwise
    }
}

// The game's log: the debugger output (standard error) is copied to
// quillmore.log beside pref.dat, made anew at every start; each data file it
// could not use is told once again.
void OpenLog()
{
    constexpr size_t kLogLimit = 256 * 1024;
    ForgetFileProblems();
    std::string prefs;
    plat::DebugSink* debug = plat::Get().debug;
    if (debug && GetPrefsPath(prefs))
        debug->CopyToFile(Zelk::GetFileDir(prefs, true) + "quillmore.log", kLogLimit);
}

// Deletes a widget the application made, after taking it out of the widget
// manager (nothing happens there when it is not a top-level widget).
template <class W>
void RemoveAndDelete(Zelk::WidgetManager* manager, W*& widget)
{
    if (!widget)
        return;
    manager->RemoveWidget(widget);
    delete widget;
    widget = nullptr;
}

// The pictures the screens of the loading take as they are built, in the
// order they are built.
std::vector<std::string> PicturesOfScreens(const XmlNode& root)
{
    std::vector<std::string> ids;
    for (const char* name : kScreenLayouts) {
        const XmlNode layout = UiDialog::FindLayout(root, name);
        const std::vector<std::string> more = std::string(name) == "splash" ? SplashScreen::PicturesOfLayout(layout)
                                                                            : UiDialog::WidgetPictures(layout);
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

} // namespace

GameApp::GameApp(uintptr_t instance)
{
    // Nothing here needs the component library initialised first.
    mFolderAtStart = mProgramFolder;
    mDataFolder = FindDataFolder(mDataFoldersTried);
    EnterDataFolder(mDataFolder);
    OpenLog();

    // The archives, each entry replacing the same name of an earlier one; a
    // missing archive is skipped.
    mPakInterface = std::make_unique<PakInterface>();
    for (const char* archive : {"loc.pak", "data.pak", "mod.pak"}) {
        std::string why;
        if (mPakInterface->AddPakFile(archive, &why))
            continue;
        if (why == "not found")
            mMissingArchives.push_back(archive);
        else if (mUnusableArchive.empty()) {
            mUnusableArchive = archive;
            mUnusableArchiveWhy = why;
        }
    }

    // The window's icon, the program file's own on Windows, is a picture of
    // the game's data.
    SetWindowIcon("images\\window_icon.png");

    mInstance = instance;
    mProdName = "Orvane1";
    mTitle.clear();
    mProductVersion = "1.0";
    mRegKey = "Tarnwick Games\\Quillmore";

    gGameApp = this;
    mWidth = 800;
    mHeight = 600;
    mProfileValid = false;
    mPrefHeader.SetDefaults();
    mCurrentProfile.Init(L"unknown", "woman");
    for (int32_t& target : mExpertTargets)
        target = -1;

    LoadEffectFile();

    mSoundSystem = std::make_unique<SoundSystem>();
    mSfxManager = std::make_unique<SfxManager>();
    mMusicManager = std::make_unique<MusicManager>();
    mTextureRegistry = std::make_unique<TextureRegistry>(this);
    mFontRegistry = std::make_unique<FontRegistry>(this);
    mLocTable = std::make_unique<LocTable>();
    mStringTable = std::make_unique<StringTable>();
    mParticleRegistry = std::make_unique<ParticleRegistry>(mTextureRegistry.get());
    mOfficeScreen = nullptr;

    // The game's cursor is drawn over every frame at the mouse (DrawOverlay):
    // frames are painted whole, so no earlier arrow stays where no screen
    // draws.
    mWidgetManager->mRepaintWholeFrames = true;

    mInputBlocker = new UiDialog(nullptr, this);
    mInputBlocker->SetVisible(false);
    mInputBlocker->Resize(0, 0, 800, 600);
    mWidgetManager->AddWidget(mInputBlocker);
}

GameApp::~GameApp()
{
    // The profiles are saved before anything is taken down.
    mClosing = true;
    SavePrefs();
    gLastSaveFailed = mLastSaveFailed;

    if (mHelpDialog)
        mHelpDialog->Hide();
    if (mOptionsDialog)
        mOptionsDialog->Hide();
    if (mOfficeScreen)
        mOfficeScreen->Hide();

    // The front-end screens that are children of the background go with it.
    RemoveAndDelete(mWidgetManager.get(), mGlobalBackground);
    mMainMenu = nullptr;
    mHiscoresDialog = nullptr;
    mCareerScreen = nullptr;
    mSurvivalScreen = nullptr;
    RemoveAndDelete(mWidgetManager.get(), mHelpDialog);
    RemoveAndDelete(mWidgetManager.get(), mOptionsDialog);
    RemoveAndDelete(mWidgetManager.get(), mLoadingScreen);
    RemoveAndDelete(mWidgetManager.get(), mOfficeScreen);
    RemoveAndDelete(mWidgetManager.get(), mInputBlocker);
    DestroyMessageBoxes();
    // The splash is in the tree only while it shows.
    if (mSplashScreen && !mSplashScreen->mParent)
        delete mSplashScreen;
    mSplashScreen = nullptr;
    // What is left at the top level (the splash screen among it, when it
    // still shows).
    mWidgetManager->RemoveAllWidgets(true, false);

    // The services, each before those it uses.
    mCursorManager.reset();
    mStringTable.reset();
    mLocTable.reset();
    mSfxManager.reset();
    mMusicManager.reset();
    mSoundSystem.reset();
    mParticleRegistry.reset();
    mTextureRegistry.reset();
    mFontRegistry.reset();

    ReleaseEffectFile();

    mPakInterface.reset();

    if (plat::DebugSink* debug = plat::Get().debug)
        debug->CopyToFile(std::string(), 0);

    if (gGameApp == this)
        gGameApp = nullptr;
    if (gApp == this)
        gApp = nullptr;
}

void GameApp::Init()
{
    mAuto3D = true;
    mRefreshPacedWanted = true;
    Zelk::ZelkAppBase::Init();
    // An archive that is there but cannot be used is damaged data, not
    // missing data: the start ends naming it.
    if (!mUnusableArchive.empty())
        EndForData(mUnusableArchive, mUnusableArchiveWhy);
    if (!mResourceManager->ParseResourcesFile("properties\\resources.xml"))
        EndForResources();
    // The game's draws (clients, their times and orders, breaks, particles)
    // start from the platform's calendar time: a new game at every start,
    // and a run on the null platform that its test decides. A test may put
    // back a seed the platform does not give (the process's own clock).
    Zelk::SRand(std::getenv("ZELK_FAULT_SEED_OUTSIDE_PLATFORM")
                    ? uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())
                    : plat::CalendarSeconds());

    // A resource the group lacks ends the start like a group that failed to
    // load, with the manager's text.
    bool loaded = mResourceManager->LoadResources("Init");
    if (loaded) {
        try {
            ResourceIds::ExtractInit(mResourceManager.get());
        } catch (const Zelk::ResourceManagerException&) {
            loaded = false;
        }
    }
    if (!loaded) {
        mShutdownRequested = true;
        EndForResources();
    }
    mSoundSystem->Init(mMainWindow);
}

bool GameApp::OnSetWorkingFolder(const std::string& folder)
{
    // The data folder stays the current one; without one, or when a switch
    // named another folder (-changedir), the framework enters that folder.
    if (mDataFolder.empty() || folder != mFolderAtStart)
        return false;
    EnterDataFolder(mDataFolder);
    return true;
}

std::string GameApp::MissingArchives() const
{
    std::string names;
    for (const std::string& archive : mMissingArchives)
        names += (names.empty() ? "" : ", ") + archive;
    std::string looked;
    if (mDataFolder.empty())
        for (const std::string& folder : mDataFoldersTried)
            looked += (looked.empty() ? "" : ", ") + folder;
    return (names.empty() ? names : " (missing: " + names + ")") +
           (looked.empty() ? looked : " (no folder holds the game's data; looked in: " + looked + ")");
}

void GameApp::EndForResources()
{
    FatalError(mResourceManager->GetErrorText() + MissingArchives());
    ExitNow(plat::kExitMissingData);
}

void GameApp::LoadContent() {}

void GameApp::EndForData(const std::string& file, const std::string& why)
{
    ReportFileProblem(file, why);
    mShutdownRequested = true;
    // A file not found may be one of a missing archive's.
    const std::string note = why == "not found" ? MissingArchives() : std::string();
    FatalErrorW(GetString("DATA_FILE_UNUSABLE", L"The game cannot use its data file ") + Zelk::StringToWString(file) +
                L": " + Zelk::StringToWString(why + note));
    ExitNow(plat::kExitMissingData);
}

void GameApp::OnLoadingComplete()
{
    XmlDocument document;
    XmlCreateDocument(document);
    std::string why;

    // The office, its texts and its screens: without them there is no game.
    if (!XmlLoadFile("cfg\\office.xml", document, &why))
        EndForData("cfg\\office.xml", why);
    XmlNode office = document.Node().SelectSingle(L"office");
    if (office.IsEmpty())
        EndForData("cfg\\office.xml", "no \"office\" element");
    mMusicManager->Load(office);
    mSfxManager->Load(office);
    office = XmlNode();

    if (!mLocTable->Load("cfg\\loc.xml", &why))
        EndForData("cfg\\loc.xml", why);
    mHiscoreTables.LoadDefaults(this);
    mTitle = mLocTable->Get("app_title");
    // The window made at the start is in the mode pref.dat asks for
    // (OnBeforeWindow): it takes its title and a 3D display where it has a
    // 2D one, instead of being made again. LoadPrefs switches the mode only
    // when the file asks for another one.
    ShowTitle();
    Set3DMode(true, true);
    LoadPrefs();

    // A level file that cannot be read gives no target (the level itself is
    // refused when it is played).
    for (int level = 1; level <= kLevelCount; ++level) {
        const std::string file = Zelk::StrFormat("cfg\\l%d.xml", level);
        bool missing = false;
        if (!XmlLoadFile(file, document, &why, &missing)) {
            if (!missing)
                ReportFileProblem(file, why);
            continue;
        }
        // An expert money whose digits do not fit is no target either.
        XmlNode params = document.Node().SelectSingle(L"//params");
        std::wstring expert;
        if (XmlGetAttrWString(params, L"expert", expert) && XmlNumberFits(expert, XmlNumber::Integer))
            mExpertTargets[level - 1] = ParseDecimal(expert);
    }

    if (!XmlLoadFile("cfg\\ui.xml", document, &why))
        EndForData("cfg\\ui.xml", why);
    XmlNode root = document.Node().SelectSingle(L"root");
    if (root.IsEmpty())
        EndForData("cfg\\ui.xml", "no \"root\" element");
    for (const char* layout : kScreenLayouts)
        if (!UiDialog::HasLayout(root, layout))
            EndForData("cfg\\ui.xml", Zelk::StrFormat("no layout \"%s\"", layout));

    mTextureRegistry->Load(root);
    // The screens' pictures are read on the registry's threads while the
    // fonts and the screens are made; each screen takes its own as it goes.
    const uint64_t screenPictures = mTextureRegistry->ReadAhead(PicturesOfScreens(root));
    FontRegistry::Failure font;
    if (!mFontRegistry->Load(root, &font)) {
        if (!font.told)
            EndForData(font.file, font.why);
        // Its description has shown the fatal-error box already.
        ReportFileProblem(font.file, font.why);
        mShutdownRequested = true;
        ExitNow(plat::kExitMissingData);
    }

    mOfficeScreen = new OfficeScreen(this, root);
    if (!mOfficeScreen->GetDay().GetOfficeProblem().empty())
        EndForData(mOfficeScreen->GetDay().GetOfficeProblemFile(), mOfficeScreen->GetDay().GetOfficeProblem());
    mOfficeScreen->SetVisible(false);
    mGlobalBackground = new GlobalBackground(this, root);
    mGlobalBackground->SetVisible(false);
    mMainMenu = new MainMenu(this, root);
    mMainMenu->SetVisible(false);
    mGlobalBackground->AddChild("main_menu", mMainMenu);
    mHelpDialog = new HelpDialog(this, root);
    mHelpDialog->SetVisible(false);
    mWidgetManager->AddWidget(mHelpDialog);
    mHiscoresDialog = new HiscoresDialog(this, root);
    mHiscoresDialog->SetVisible(false);
    mGlobalBackground->AddChild("hiscores", mHiscoresDialog);
    mCareerScreen = new CareerScreen(this, root);
    mCareerScreen->SetVisible(false);
    mGlobalBackground->AddChild("career", mCareerScreen);
    mSurvivalScreen = new SurvivalScreen(this, root);
    mSurvivalScreen->SetVisible(false);
    mGlobalBackground->AddChild("survival", mSurvivalScreen);
    mOptionsDialog = new OptionsDialog(this, root);
    mOptionsDialog->SetVisible(false);
    mWidgetManager->AddWidget(mOptionsDialog);
    mLoadingScreen = new LoadingScreen(this, root);
    mLoadingScreen->SetVisible(false);
    mWidgetManager->AddWidget(mLoadingScreen);
    mSplashScreen = new SplashScreen(this, root);

    CreateMessageBoxes(this, root);

    mCursorManager = std::make_unique<CursorManager>(mTextureRegistry.get());
    mCursorManager->Load(root);
    mCursorManager->Select("normal");

    mWidgetManager->AddWidget(mGlobalBackground);
    mWidgetManager->AddWidget(mSplashScreen);
    mSplashScreen->Show();
    mTextureRegistry->DropReadAhead(screenPictures);
    // The pictures the screens and the fonts hold are made ready to draw as
    // the loading ends, not inside the first frame of each screen.
    for (Zelk::Image* picture : mTextureRegistry->HeldImages())
        PrepareToDraw(picture);
    for (const Zelk::SharedImageRef& picture : SharedImagesHeld())
        PrepareToDraw(picture.GetImage());
}

void GameApp::OnGotFocus()
{
    Zelk::ZelkAppBase::OnGotFocus();
    plat::OutputDebugString("Got Focus\n");
    mSfxManager->ResumeAll();
    mMusicManager->Resume();
    if (mOfficeScreen)
        mOfficeScreen->GetDay().SetPaused(false);
}

void GameApp::OnLostFocus()
{
    Zelk::ZelkAppBase::OnLostFocus();
    plat::OutputDebugString("Lost Focus\n");
    mSfxManager->PauseAll();
    mMusicManager->Pause();
    if (mOfficeScreen)
        mOfficeScreen->GetDay().SetPaused(true);
}

bool GameApp::AppStep(bool* updated) { return Zelk::ZelkAppBase::AppStep(updated); }

void GameApp::DrawOverlay(Zelk::Graphics* g)
{
    if (mCursorManager)
        mCursorManager->Draw(g);
}

void GameApp::PrepareFrame()
{
    // The rectangles that changed are known when nothing but looks made a
    // visible widget dirty (a widget marked for another reason may have
    // changed anywhere).
    bool known = true;
    for (Zelk::Widget* widget : mWidgetManager->mWidgets)
        if (widget->mVisible && widget->mDirty)
            known = false;
    // A look changes only through code that runs: an Update or
    // UpdateFraction in the tree, a message (input, focus, timers), a setter
    // that changes what is drawn (which wakes the resting walks) or a
    // picture changed in place; an Update changes what lies outside its own
    // subtree only through such a setter. So when no message came, nothing
    // woke the resting walks and no picture changed since the last check, a
    // subtree that no update walk went into since, under owners whose own
    // Updates changed nothing, looks as that check found it and is not
    // looked at: a logo moving over the front end has the logo checked, not
    // the menus and dialogs beside it.
    const bool quiet = known && mMessagesHandled == mLookMessages &&
                       Zelk::WidgetContainer::RestChanges() == mLookWakes &&
                       Zelk::MemoryImage::AnyBitsChanges() == mLookPictures;
    mLookMessages = mMessagesHandled;
    mLookWakes = Zelk::WidgetContainer::RestChanges();
    mLookPictures = Zelk::MemoryImage::AnyBitsChanges();
    static thread_local std::vector<Zelk::Rect> changed;
    std::vector<const Zelk::Widget*>& owners = UiElement::ChangeOwners();
    changed.clear();
    owners.clear();
    std::vector<Zelk::Rect>* rects = known ? &changed : nullptr;
    const int x = -mWidgetManager->mScreenRect.mX, y = -mWidgetManager->mScreenRect.mY;
    // The office screen's drawing changes beyond its look (its world's
    // objects), which only its own check finds: it is checked all the same.
    for (Zelk::Widget* widget : mWidgetManager->mWidgets)
        if (widget->mVisible)
            if (auto* element = dynamic_cast<UiElement*>(widget)) {
                if (element == mOfficeScreen)
                    element->CheckLookTree(rects, x, y, false, quiet);
                else
                    element->CheckLookTreeUnlessStill(rects, x, y, false, quiet);
            }
    owners.resize(changed.size(), nullptr);
    mWidgetManager->MarkRest();
    if (known)
        mWidgetManager->RedrawRects(changed, owners);

    // The flags every widget is drawn with: the frame drawn whole when they
    // change.
    static thread_local UiLook look;
    look.Clear();
    const Zelk::TreeFlags flags = mWidgetManager->ComputeFlags();
    look.Add(flags.mAboveFlags);
    look.Add(flags.mBelowFlags);
    look.Add(mWidgetManager->mBaseModalWidget);
    look.Add(Is3DAccelerated());
    if (look != mFrameLook) {
        mFrameLook.Swap(look);
        mWidgetManager->MarkOverlayDirty();
    }
    // The game's cursor, drawn over the frame: where it was and is now is
    // drawn again when it moved or changed.
    look.Clear();
    if (mCursorManager)
        mCursorManager->AddLook(look);
    if (look != mCursorLook) {
        mCursorLook.Swap(look);
        mWidgetManager->MarkOverlayChanged();
    }
}

void GameApp::LockWidgets()
{
    mWidgetManager->MoveToTop(mInputBlocker);
    mInputBlocker->SetVisible(true);
}

void GameApp::UnlockWidgets() { mInputBlocker->SetVisible(false); }

void GameApp::StartOfficeLevel(int level)
{
    if (mGlobalBackground)
        mGlobalBackground->Hide();
    if (!mOfficeScreen)
        return;
    mOfficeScreen->SetVisible(false);
    mWidgetManager->AddWidget(mOfficeScreen);
    mOfficeScreen->PlayLevel(level);
}

void GameApp::AllowOfficeEscape(bool allowed)
{
    if (mOfficeScreen)
        mOfficeScreen->SetEscapeAllowed(allowed);
}

void GameApp::ShowFrontEnd()
{
    if (mGlobalBackground)
        mGlobalBackground->Show();
}
