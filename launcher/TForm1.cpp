/*
 * Drives the launcher's window from start-up to the start of the game. FormCreate loads the
 * settings and either shows the advertisement at once or arms Timer3, whose handler pings the
 * update host, fetches newer settings and goes on to ShowAdvert. From there Timer1 bounds the
 * loading of the page and Timer2 its display; both end in RunGame. QuitLauncher sets mEnded, and
 * since RunUntil and ProcessPending let other handlers run in the middle of a method, mEnded is
 * tested again wherever code follows such a call.
 */
#include "launcher/TForm1.h"

#include "launcher/BusyPicture.h"
#include "launcher/LauncherHost.h"
#include "launcher/PageView.h"
#include "launcher/UpdateNetwork.h"
#include "platform/image/IcoFile.h"
#include "platform/text/Utf8.h"

#include <algorithm>

namespace vorsel {

namespace {

// Keeps a configured side within 1 to kMaxSide: 0 or -5 becomes 1, and 20000 becomes 16384.
int ClampSide(int32_t side)
{
    return std::clamp<int32_t>(side, 1, TForm1::kMaxSide);
}

} // namespace

TForm1::TForm1(const Parts& parts, const std::string& exeDir) : mParts(parts), ExeDir(exeDir)
{
    plat::EventLoop& loop = *mParts.loop;
    mTimer1 = loop.AddTimer([this] { Timer1Timer(); });
    mTimer2 = loop.AddTimer([this] { Timer2Timer(); });
    mTimer3 = loop.AddTimer([this] { Timer3Timer(); });
    loop.SetTimerInterval(mTimer3, 2000);
    loop.AddSource([this] { PollWindowMessages(); });

    plat::WindowDesc desc;
    desc.title = L"Brightfen";
    desc.width = 640;
    desc.height = 480;
    mWindow = mParts.windows->Create(desc);
    // Pairs with the source added above: a notice from the window queue wakes the loop, which then
    // polls the messages.
    mParts.windows->Queue().SetNotify([&loop] { loop.Wake(); });
    // The page view keeps this one-pixel size until Timer3Timer gives it the whole client area.
    mParts.browser->SetBounds(0, 0, 1, 1);
    mParts.browser->onDocumentComplete = [this] { WebBrowser1DocumentComplete(); };
    mParts.picture->SetOnChange([this] {
        if (mImage1Visible)
            Repaint();
    });
}

TForm1::~TForm1()
{
    // The network, the picture, the browser and the queue hold callbacks that refer to this form
    // or its loop, so they are cut off before the window is destroyed and the members go.
    mParts.network->Cancel();
    mParts.picture->SetOnChange(nullptr);
    mParts.browser->onDocumentComplete = nullptr;
    mParts.windows->Queue().SetNotify(nullptr);
    mParts.windows->Destroy(mWindow);
}

// ---- start-up --------------------------------------------------------------

bool TForm1::ReadConfiguration()
{
    // Beside the launcher; else (installed) the player's copy or the default.
    std::string path = ExeDir + "vorsel.ini";
    if (!mParts.host->IsRegularFile(path))
        for (const std::string& other : mParts.host->OtherConfigurations())
            if (mParts.host->IsRegularFile(other)) {
                // The first candidate that exists wins, so the order of OtherConfigurations is an
                // order of preference.
                path = other;
                break;
            }
    std::string bytes;
    // Tested again because the search above may have found nothing and left the missing path in
    // place.
    if (!mParts.host->IsRegularFile(path) || !mParts.host->ReadFile(path, bytes))
        return false;
    if (!ParseOptText(bytes, mOpt))
        return false;
    // Kept apart from mOpt because Timer3Timer puts this path back after it takes over the
    // downloaded settings.
    LocalPathExecute = mOpt.path_execute;
    return true;
}

void TForm1::FormCreate()
{
    mParts.host->ChangeFolder(ExeDir);
    // Without readable settings or a game path the launcher ends here; Show then finds mEnded set
    // and never brings up the window.
    if (!ReadConfiguration() || mOpt.path_execute.empty()) {
        QuitLauncher();
        return;
    }
    if (mOpt.url_vorsel.empty())
        ShowAdvert();
    else
        mParts.loop->SetTimerEnabled(mTimer3, true);
}

void TForm1::Show()
{
    if (mEnded)
        return;
    mParts.windows->Show(mWindow);
    FormResize();
}

// ---- the window --------------------------------------------------------------

void TForm1::ApplyWindowSettings()
{
    mParts.windows->SetTitle(mWindow, mOpt.caption);
    mParts.windows->SetClientSize(mWindow, ClampSide(mOpt.size_pxls.X), ClampSide(mOpt.size_pxls.Y));
    // Before the update check the page view keeps its small bounds; afterwards it has to follow
    // each change of the client size.
    if (mBrowserFills) {
        int width = 0, height = 0;
        mParts.windows->ClientSize(mWindow, width, height);
        mParts.browser->SetBounds(0, 0, width, height);
    }
    if (mParts.windows->IsMinimized(mWindow))
        mParts.windows->Restore(mWindow);
    Repaint();
}

void TForm1::FormResize()
{
    if (mEnded)
        return;
    // Sets the configured size again, so a window resized by the user goes back to size_pxls.
    ApplyWindowSettings();
}

void TForm1::Repaint()
{
    if (mEnded)
        return;
    int width = 0, height = 0;
    mParts.windows->ClientSize(mWindow, width, height);
    // A client area of 0 x 0 still gives a frame of one pixel, and the upper bound limits the
    // memory of the buffer.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    mFrame.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
    Canvas canvas{mFrame.data(), width, height, width};
    if (mImage1Visible)
        mParts.picture->Draw(canvas, kImageLeft, kImageTop, kImageSize, kImageSize);
    // Drawn after the picture, so the page view covers it where they overlap.
    mParts.browser->Draw(canvas);
    mParts.windows->Present(mWindow, mFrame.data(), width, height, width);
}

void TForm1::PollWindowMessages()
{
    plat::WindowMessage m;
    while (mParts.windows->Queue().Peek(m)) {
        switch (m.message) {
        case plat::WM_CLOSE:
            // Posted, not called, so that the handler runs from the loop and not inside this Peek
            // loop; CloseForm may start the game and end the launcher.
            mParts.loop->Post([this] { CloseForm(); });
            break;
        case plat::WM_SIZE:
            mParts.loop->Post([this] { FormResize(); });
            break;
        case plat::WM_PAINT:
            mParts.loop->Post([this] { Repaint(); });
            break;
        default:
            break;
        }
    }
}

void TForm1::CloseForm()
{
    if (mEnded)
        return;
    bool canClose = true;
    FormCloseQuery(canClose);
    // FormCloseQuery may already have ended the launcher through RunGame, in which case nothing is
    // left to do.
    if (canClose && !mEnded)
        QuitLauncher(); // closing the main form ends the launcher
}

void TForm1::FormCloseQuery(bool& CanClose)
{
    // With can_close set, RunGame starts the game and quits by itself, so the close is refused;
    // with 0 the caller quits without starting the game.
    if (mOpt.can_close != 0) {
        RunGame();
        CanClose = false;
    } else {
        CanClose = true;
    }
}

void TForm1::TerminationRequested()
{
    QuitLauncher();
}

// ---- the update check --------------------------------------------------------

std::wstring TForm1::EchoHost(const std::wstring& urlVorsel)
{
    std::wstring host = urlVorsel;
    if (host.find(L"http://") != std::wstring::npos)
        host.erase(0, host.find(L"//") + 2);
    const size_t slash = host.find(L'/');
    if (slash != std::wstring::npos)
        host.erase(slash);
    return host;
}

uint32_t TForm1::TimerMs(int32_t seconds)
{
    if (seconds < 0)
        return 0x7FFFFFFFu;
    // 3 seconds give 3000 and 0 gives 1; from 2147484 seconds on, the product passes 0x7FFFFFFF
    // and is cut to it.
    return uint32_t(std::clamp<int64_t>(int64_t(seconds) * 1000, 1, 0x7FFFFFFF));
}

int64_t TForm1::BudgetMs(int32_t seconds, int64_t factor)
{
    // The check uses factors 200 and 800, which add up to the whole second: 10 seconds give the
    // echo 2000 ms and the download 8000 ms.
    return std::min<int64_t>(int64_t(seconds) * factor, 0x7FFFFFFF);
}

void TForm1::IdIcmpClient1Reply(bool echo)
{
    mPingOk = echo;
}

void TForm1::Timer3Timer()
{
    plat::EventLoop& loop = *mParts.loop;
    // Makes the timer fire once. RunUntil below keeps the loop going, and an enabled timer could
    // start a second check inside this one.
    loop.SetTimerEnabled(mTimer3, false);
    int width = 0, height = 0;
    mParts.windows->ClientSize(mWindow, width, height);
    mParts.browser->SetBounds(0, 0, width, height);
    mBrowserFills = true;
    mImage1Visible = false;
    mPingOk = false;
    Repaint();

    const int64_t echoMs = BudgetMs(mOpt.max_time_ldng_conf, 200);
    // Without time for an echo mPingOk stays false, so the game starts below with neither download
    // nor advertisement.
    if (echoMs > 0) {
        bool done = false;
        // The callback writes to a local variable by reference. That holds because this method
        // leaves the wait only when the callback has run or mEnded is set, and QuitLauncher
        // cancels the call when it sets mEnded.
        mParts.network->Echo(plat::WideToUtf8(EchoHost(mOpt.url_vorsel)), echoMs, [this, &done](bool echo) {
            IdIcmpClient1Reply(echo);
            done = true;
        });
        loop.RunUntil([&] { return done || mEnded; });
        if (mEnded)
            return;
    }
    loop.ProcessPending();
    if (mEnded)
        return;
    // No answer from the host: the advertisement is skipped too.
    if (!mPingOk) {
        RunGame();
        return;
    }

    bool done = false, ok = false;
    std::string body;
    // Again the callback refers to locals, under the same rule as for the echo.
    mParts.network->Get(plat::WideToUtf8(mOpt.url_vorsel), BudgetMs(mOpt.max_time_ldng_conf, 800), kConfigCap,
                        [&](bool success, const std::string& answer) {
                            ok = success;
                            body = answer;
                            done = true;
                        });
    loop.RunUntil([&] { return done || mEnded; });
    if (mEnded)
        return;
    // The host answered but the download failed: the advertisement is shown with the local
    // settings.
    if (!ok) {
        mPingOk = false;
        ShowAdvert();
        return;
    }
    // The download is read as the file is; a half-parsed copy is never used.
    OptRemote = TOpt();
    if (!ParseOptText(body, OptRemote))
        mPingOk = false;
    if (mPingOk) {
        mOpt = OptRemote;
        // The assignment above replaced the whole record. Putting the local path back means that a
        // downloaded configuration never decides which program RunGame starts.
        mOpt.path_execute = LocalPathExecute;
    }
    ShowAdvert();
}

// ---- the advertisement -------------------------------------------------------

void TForm1::ShowAdvert()
{
    if (mEnded)
        return;
    // A zero in either time skips the page; a negative one goes on.
    if (mOpt.max_time_ldng_ad == 0 || mOpt.max_time_ad == 0) {
        RunGame();
        return;
    }
    // Needed again here, as the download may have brought another caption or size.
    ApplyWindowSettings();
    const std::string icon = plat::WideToUtf8(mOpt.path_icon);
    std::string bytes;
    plat::IconImage image;
    if (!icon.empty() && mParts.host->IsRegularFile(icon) && mParts.host->ReadFile(icon, bytes) &&
        plat::ReadIco(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) // no icon: skipped
        mParts.windows->SetIcon(mWindow, image.argb.data(), image.width, image.height);
    mParts.browser->Navigate(mOpt.url_ad);
    // Timer1 limits the wait for the page: WebBrowser1DocumentComplete stops it, otherwise its
    // handler starts the game. A negative time gives the longest interval, nearly 25 days.
    mParts.loop->SetTimerInterval(mTimer1, TimerMs(mOpt.max_time_ldng_ad));
    mParts.loop->SetTimerEnabled(mTimer1, true);
    mParts.loop->ProcessPending();
}

bool TForm1::GetDocumentSource(std::vector<std::string>& list)
{
    std::string source;
    if (!mParts.browser->SaveDocumentSource(source))
        return false;
    list.push_back(source);
    return true;
}

void TForm1::WebBrowser1DocumentComplete()
{
    if (mEnded)
        return;
    plat::EventLoop& loop = *mParts.loop;
    // The page has arrived, so the loading limit no longer applies.
    loop.SetTimerEnabled(mTimer1, false);
    std::vector<std::string> list;
    // A page whose source is exactly "close" acts like a click on the close button, so can_close
    // decides whether the game starts. The list has an entry only when GetDocumentSource
    // succeeded, hence the order of the tests.
    if (GetDocumentSource(list) && list[0] == "close") {
        CloseForm();
        return;
    }
    Repaint();
    loop.SetTimerEnabled(mTimer1, false);
    // A negative time arms no timer, and the page stays until the window is closed.
    if (mOpt.max_time_ad > 0) {
        loop.SetTimerInterval(mTimer2, TimerMs(mOpt.max_time_ad));
        loop.SetTimerEnabled(mTimer2, true);
    }
    loop.ProcessPending();
}

void TForm1::Timer1Timer()
{
    mParts.loop->SetTimerEnabled(mTimer1, false);
    // Events already waiting get their turn first; a close among them may end the launcher, hence
    // the test that follows.
    mParts.loop->ProcessPending();
    if (mEnded)
        return;
    RunGame();
}

void TForm1::Timer2Timer()
{
    mParts.loop->SetTimerEnabled(mTimer2, false);
    mParts.loop->ProcessPending();
    if (mEnded)
        return;
    RunGame();
}

// ---- ending --------------------------------------------------------------------

void TForm1::QuitLauncher()
{
    if (mEnded)
        return;
    // Set before the calls below, so that a handler still to run returns at once and a second
    // QuitLauncher does nothing.
    mEnded = true;
    mParts.network->Cancel();
    mParts.loop->Terminate();
}

void TForm1::RunGame()
{
    if (mEnded)
        return;
    std::string path = plat::WideToUtf8(mOpt.path_execute);
    std::string folder;
    // When the change of folder works, a relative game path is resolved from ExeDir and the folder
    // stays empty. When it fails, "bin/game" with ExeDir "/opt/v/" becomes "/opt/v/bin/game".
    if (!mParts.host->ChangeFolder(ExeDir)) {
        // Not in our folder: a relative game path is ours all the same.
        if (!path.empty() && path[0] != '/')
            path = ExeDir + path;
        folder = ExeDir;
    }
    // When the file is missing nothing is started and mGameStarted stays false, but the launcher
    // ends all the same.
    if (!path.empty() && mParts.host->IsRegularFile(path)) {
        mParts.host->StartProgram(path, folder);
        mGameStarted = true;
    }
    QuitLauncher();
}

} // namespace vorsel
