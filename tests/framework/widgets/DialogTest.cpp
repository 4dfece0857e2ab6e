/*
 * Runs dialogs inside an application whose platform is a null one and whose fonts have fixed
 * metrics, so layout, events and lifetimes come out as exact numbers. A test opens a dialog
 * through the application, which registers it under an id and puts it and its buttons into the
 * widget manager. Mouse input goes in through the manager and comes back as the dialog's result
 * and as event strings. Closing only queues a dialog for deletion, so tests free the queue before
 * they count live dialogs, and the fixture ends by requiring a count of zero.
 */
#include "WidgetFixture.h"
#include "framework/app/ZelkAppBase.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/SysFontMaker.h"
#include "platform/NullPlatform.h"

#include <algorithm>

using namespace Zelk;

namespace {

int gDialogsAlive = 0;

class CountedDialog : public Dialog {
public:
    // The texts are fixed here, so every dialog made through the application has a one-line header
    // and no lines or footer, whatever OpenDialog was given. Tests that depend on text build a
    // Dialog directly.
    CountedDialog(int id, bool modal, int buttonMode)
        : Dialog(nullptr, nullptr, id, modal, L"Title", L"", L"", buttonMode)
    {
        ++gDialogsAlive;
    }
    ~CountedDialog() override { --gDialogsAlive; }
};

// The requested name and size are ignored: each font has the same metrics, which the expected
// heights and positions below rely on.
std::unique_ptr<Font> MakeFakeFont(WidgetHost*, const std::string&, int, int)
{
    return std::make_unique<FakeFont>();
}

// An application in simulated time that writes down the button events its
// dialogs send it and runs a hook at every update.
class DialogApp : public ZelkAppBase {
public:
    DialogApp()
    {
        mProdName = "TestProduct";
        mRegKey = "Test Co\\Test Game";
        mLoadingThreadWanted = false;
    }
    Dialog* NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                      const std::wstring& footer, int buttonMode) override
    {
        return new CountedDialog(id, modal, buttonMode);
    }
    void OnButtonPress(intptr_t id) override { events.push_back("press " + std::to_string(id)); }
    void OnButtonClick(intptr_t id) override
    {
        events.push_back("click " + std::to_string(id));
        if (onClick)
            onClick(id);
    }
    void OnModalDialogOpened() override { events.push_back("modal opened"); }
    void OnModalDialogClosed() override { events.push_back("modal closed"); }
    void UpdateWidgets() override
    {
        // The base update runs first, so the hook acts after the widgets' own update and may close
        // or open dialogs. The number it receives starts at 1.
        ZelkAppBase::UpdateWidgets();
        ++updates;
        if (onUpdate)
            onUpdate(updates);
    }

    std::vector<std::string> events;
    std::function<void(intptr_t)> onClick;
    std::function<void(int)> onUpdate;
    int updates = 0;
};

} // namespace

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSysFontMaker = MakeFakeFont;
        platform.clock.Set(1000);
        app = std::make_unique<DialogApp>();
        app->Init();
        app->mLoadingCompleteHandled = true;
        app->AdvanceClock();
        mgr = app->mWidgetManager.get();
    }
    void TearDown() override
    {
        app->FreeQueuedWidgets();
        // Dialogs still open at the end of a test go with the application, so it must be destroyed
        // before the count is checked. From here on mgr dangles.
        app.reset();
        gSysFontMaker = nullptr;
        EXPECT_EQ(gDialogsAlive, 0);
    }
    // Presses and releases the mouse at the middle of a widget.
    void Click(Widget* w)
    {
        // Dialog buttons are siblings of their dialog, so their position is already in the
        // manager's coordinates and needs no parent offset.
        const int x = w->mX + w->mWidth / 2, y = w->mY + w->mHeight / 2;
        mgr->MouseMove(x, y);
        mgr->MouseDown(x, y, 1);
        mgr->MouseUp(x, y, 1);
    }
    std::string RectOf(Widget* w) { return Pt(w->mX, w->mY) + "," + Pt(w->mWidth, w->mHeight); }

    plat::NullPlatform platform;
    std::unique_ptr<DialogApp> app;
    WidgetManager* mgr = nullptr;
};

TEST_F(DialogTest, AZeroSizedDialogIsCentredAtItsPreferredHeight)
{
    Dialog* d = app->OpenDialog(3, false, L"Title", L"", L"", BUTTONS_YES_NO);
    // 24 + 24 content, 14 header, 8 + 8 + 24 buttons.
    EXPECT_EQ(d->GetPreferredHeight(400), 102);
    // The x position centres the default width on an 800 pixel screen: (800 - 400) / 2 = 200.
    EXPECT_EQ(RectOf(d), "200,120,400,102");
    // The buttons are the dialog's siblings, on the bottom of its content.
    EXPECT_EQ(RectOf(d->mYesButton.get()), "224,174,172,24");
    // The content is 400 - 48 = 352 wide; less a gap of 8, each button gets 344 / 2 = 172. The
    // second one starts at 224 + 172 + 8 = 404, and both at y 120 + 102 - 24 - 24 = 174.
    EXPECT_EQ(RectOf(d->mNoButton.get()), "404,174,172,24");
    EXPECT_TRUE(mgr->HasWidget(d->mYesButton.get()));
    // The buttons are added after the dialog, which puts them in front of it.
    EXPECT_EQ(mgr->mWidgets.back(), d->mNoButton.get());
    EXPECT_EQ(d->mYesButton->mLabel, L"YES");
    EXPECT_EQ(d->mNoButton->mLabel, L"NO");
}

TEST_F(DialogTest, PreferredHeight)
{
    Graphics measure;
    FakeFont font;
    measure.SetFont(&font);
    // The text height is measured at the width the dialog wraps to, its content less 4 pixels, so
    // the table does not depend on the wrapping rules.
    const int oneLine = measure.GetWrappedTextHeight(400 - 48 - 4, L"abc", font.GetLineSpacing());
    struct Case {
        const char* what;
        const wchar_t *header, *lines, *footer;
        int mode;
        // Gaps count only between parts that are present: a footer alone adds 14, but under a
        // header it adds 8 + 14. Lines under a header add a gap of 10. A button row adds 8 + 24,
        // and 8 more when text stands above it.
        int height;
    } cases[] = {
        {"nothing", L"", L"", L"", BUTTONS_NONE, 48},
        {"header", L"T", L"", L"", BUTTONS_NONE, 62},
        {"footer alone", L"", L"", L"F", BUTTONS_NONE, 62},
        {"header, footer, two buttons", L"T", L"", L"F", BUTTONS_OK_CANCEL, 48 + 14 + 8 + 14 + 8 + 8 + 24},
        {"the footer labels the button", L"", L"", L"F", BUTTONS_FOOTER, 48 + 8 + 24},
        {"header and lines", L"T", L"abc", L"", BUTTONS_NONE, 62 + 10 + oneLine},
        {"lines alone", L"", L"abc", L"", BUTTONS_NONE, 48 + oneLine},
    };
    for (const Case& c : cases) {
        Dialog d(nullptr, nullptr, 1, false, c.header, c.lines, c.footer, c.mode);
        EXPECT_EQ(d.GetPreferredHeight(400), c.height) << c.what;
    }
}

TEST_F(DialogTest, RegisteringAnIdInUseClosesTheOldDialog)
{
    Dialog* first = app->OpenDialog(5, false, L"", L"", L"", BUTTONS_YES_NO);
    Dialog* second = app->OpenDialog(5, false, L"", L"", L"", BUTTONS_YES_NO);
    EXPECT_EQ(app->FindDialog(5), second);
    EXPECT_EQ(app->GetDialogCount(), 1);
    EXPECT_FALSE(mgr->HasWidget(first));
    EXPECT_EQ(gDialogsAlive, 2); // deleted after the current update
    app->FreeQueuedWidgets();
    EXPECT_EQ(gDialogsAlive, 1);

    // The same dialog again under its own id changes nothing.
    app->RegisterDialogId(5, second);
    // Emptying the queue first makes a dialog that was queued for replacing itself show up as a
    // count of 0.
    app->FreeQueuedWidgets();
    EXPECT_EQ(gDialogsAlive, 1);
    EXPECT_EQ(app->FindDialog(5), second);
    EXPECT_TRUE(mgr->HasWidget(second));
    EXPECT_EQ(std::count(app->mDialogList.begin(), app->mDialogList.end(), second), 1);
}

TEST_F(DialogTest, AModalDialogHoldsALayerUntilItCloses)
{
    Dialog* d = app->OpenDialog(6, true, L"", L"", L"", BUTTONS_YES_NO);
    EXPECT_EQ(mgr->mBaseModalWidget, d);
    // Opening saves one record of the state before the modal layer, and closing must take it off
    // again.
    EXPECT_EQ(mgr->mPreModalInfoList.size(), 1u);
    EXPECT_TRUE(app->CloseDialog(d));
    EXPECT_EQ(mgr->mBaseModalWidget, nullptr);
    EXPECT_TRUE(mgr->mPreModalInfoList.empty());
    EXPECT_EQ(app->events, (std::vector<std::string>{"modal opened", "modal closed"}));
    EXPECT_FALSE(app->CloseDialogById(6));
}

TEST_F(DialogTest, DialogButtonsReachTheApplicationAsItsOwnIds)
{
    Dialog* d = app->OpenDialog(7, false, L"", L"", L"", BUTTONS_YES_NO);
    Click(d->mYesButton.get());
    EXPECT_EQ(d->mResult, DIALOG_ID_YES);
    Click(d->mNoButton.get());
    EXPECT_EQ(d->mResult, DIALOG_ID_NO);
    // The application receives the dialog's id plus 2000 for yes and 3000 for no, so one handler
    // can tell both dialog and button, while mResult keeps the plain button id. A click does not
    // close the dialog, so the second one overwrites the first result.
    EXPECT_EQ(app->events, (std::vector<std::string>{"press 2007", "click 2007", "press 3007", "click 3007"}));
}

TEST_F(DialogTest, DetachingKeepsTheWidgetAndTurnsMinusOneIntoZero)
{
    Dialog* d = app->OpenDialog(8, false, L"", L"", L"", BUTTONS_NONE);
    d->mResult = -1;
    EXPECT_TRUE(app->DetachDialog(8, false, false));
    EXPECT_EQ(d->mResult, 0);
    EXPECT_EQ(app->FindDialog(8), nullptr);
    EXPECT_TRUE(mgr->HasWidget(d));
    EXPECT_FALSE(app->DetachDialog(8, false, false));
    // A detached dialog belongs to the caller. It has to leave the manager before it is deleted,
    // or the manager would keep a dangling pointer.
    mgr->RemoveWidget(d);
    delete d;
}

TEST_F(DialogTest, DraggingKeepsTheDialogNearTheScreen)
{
    Dialog* d = app->NewDialog(9, false, L"", L"", L"", BUTTONS_YES_NO);
    // Sized before it is registered, so the centring of zero-sized dialogs does not apply and the
    // mouse at 150,150 grabs it at 50,50.
    d->Resize(100, 100, 200, 150);
    app->RegisterDialog(d);
    mgr->MouseMove(150, 150);
    mgr->MouseDown(150, 150, 1);
    EXPECT_EQ(app->mCursorKind, CURSOR_DRAGGING);
    struct {
        int x, y;
        // The grab point is held at least 8 pixels inside the dialog, so for 200 x 150 it stays
        // within 8 to 191 and 8 to 141. At mouse x -1000 the dialog stops at -8 and the point,
        // -992 from its left edge, becomes 8.
        std::string rect, dragPoint;
    } steps[] = {
        {160, 170, "110,120,200,150", "50,50"},
        {-1000, 170, "-8,120,200,150", "8,50"},     // held 8 pixels inside
        {2000, 2000, "608,458,200,150", "191,141"}, // 800 - 200 + 8, 600 - 150 + 8
    };
    // The steps build on each other: each move starts from the grab point the one before left
    // behind.
    for (auto& s : steps) {
        mgr->MouseMove(s.x, s.y);
        EXPECT_EQ(RectOf(d), s.rect) << s.x;
        EXPECT_EQ(Pt(d->mDragMouseX, d->mDragMouseY), s.dragPoint) << s.x;
    }
    EXPECT_EQ(d->mYesButton->mX, 608 + 24); // the buttons come along
    mgr->MouseUp(2000, 2000, 1);
    EXPECT_FALSE(d->mDragging);
    EXPECT_EQ(app->mCursorKind, CURSOR_POINTER);
}

TEST_F(DialogTest, WaitForResult)
{
    struct Case {
        const char* what;
        // With kill, the dialog is closed once the wait ends, whatever ended it.
        bool kill;
        std::function<void()> atThirdUpdate;
        bool clickClosesIt;
        int result;
        bool stillRegistered;
    };
    // The table's lambdas capture this variable by reference, so each acts on the dialog its own
    // pass has just opened.
    Dialog* d = nullptr;
    const Case cases[] = {
        {"a button answers", false, [&] { Click(d->mYesButton.get()); }, false, DIALOG_ID_YES, true},
        {"a button answers, then kill", true, [&] { Click(d->mNoButton.get()); }, false, DIALOG_ID_NO, false},
        {"the click handler closes it", false, [&] { Click(d->mYesButton.get()); }, true, DIALOG_ID_YES, false},
        {"other code closes it", true, [&] { app->CloseDialogById(7); }, false, Dialog::NO_RESULT, false},
        {"stepping stops", true, [&] { app->mStopStepping = true; }, false, Dialog::NO_RESULT, false},
    };
    for (const Case& c : cases) {
        d = app->OpenDialog(7, true, L"Question", L"", L"", BUTTONS_YES_NO);
        const int start = app->updates;
        app->onUpdate = [&](int n) {
            if (n == start + 3)
                c.atThirdUpdate();
            if (n > start + 1000)
                app->mStopStepping = true; // never hang
        };
        // The result is set before the click reaches this handler, so closing the dialog here
        // still leaves yes as the answer, whereas a close from elsewhere gives NO_RESULT.
        app->onClick = [&](intptr_t) {
            if (c.clickClosesIt)
                app->CloseDialogById(7);
        };
        EXPECT_EQ(d->WaitForResult(c.kill), c.result) << c.what;
        EXPECT_EQ(app->FindDialog(7) != nullptr, c.stillRegistered) << c.what;
        // Shows that the wait ended by itself and not through the guard at 1000 updates.
        EXPECT_LT(app->updates, start + 100) << c.what;
        // Left set, this would end the next case's wait at once. The hooks go too, since they
        // refer to locals of this pass.
        app->mStopStepping = false;
        app->onUpdate = nullptr;
        app->onClick = nullptr;
        app->CloseDialogById(7);
        app->FreeQueuedWidgets();
        EXPECT_EQ(gDialogsAlive, 0) << c.what;
    }
}

TEST_F(DialogTest, KillLeavesADialogThatTookTheIdMeanwhile)
{
    Dialog* d = app->OpenDialog(7, false, L"", L"", L"", BUTTONS_YES_NO);
    Dialog* successor = nullptr;
    // The first update during the wait opens a second dialog under id 7, which closes the waiting
    // one. Kill must then compare the dialog and not just the id, or it would close the successor.
    app->onUpdate = [&](int n) {
        if (!successor)
            successor = app->OpenDialog(7, false, L"", L"", L"", BUTTONS_YES_NO);
    };
    EXPECT_EQ(d->WaitForResult(true), Dialog::NO_RESULT);
    EXPECT_EQ(app->FindDialog(7), successor);
    // The waiting dialog has already been deleted by now, so d must not be used after the wait.
    EXPECT_EQ(gDialogsAlive, 1);
    app->onUpdate = nullptr;
}

TEST_F(DialogTest, EachDialogHasItsOwnColours)
{
    RecordingImage buttonImage(30, 24);
    Dialog plain(nullptr, nullptr, 1, false, L"", L"", L"", BUTTONS_YES_NO);
    Dialog imaged(nullptr, &buttonImage, 2, false, L"", L"", L"", BUTTONS_YES_NO);
    // Plain buttons have a light face: their labels are black there only.
    EXPECT_EQ(plain.GetColor(3), Color(0, 0, 0));
    EXPECT_EQ(imaged.GetColor(3), Color(255, 255, 255));
    EXPECT_EQ(imaged.GetColor(4), Color(255, 255, 255));
    EXPECT_EQ(plain.mYesButton->GetColor(0), Color(0, 0, 0));
    EXPECT_EQ(imaged.mYesButton->GetColor(1), Color(255, 255, 255));
    EXPECT_EQ(imaged.mButtonHeight, 24);

    plain.SetColor(4, Color(1, 2, 3));
    // The dialog's colours 3 and 4 are its buttons' label colours 0 and 1, and setting one on the
    // dialog passes it on to existing buttons.
    EXPECT_EQ(plain.mNoButton->GetColor(1), Color(1, 2, 3));
    EXPECT_EQ(imaged.GetColor(4), Color(255, 255, 255));
}

TEST_F(DialogTest, DrawsFrameHeaderLinesAndFooter)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    Dialog d(nullptr, nullptr, 1, false, L"Hi", L"abc", L"Bye", BUTTONS_NONE);
    d.SetHeaderFont(&font);
    d.SetLinesFont(&font);
    d.Resize(0, 0, 200, 150);
    RecordingImage screen;
    Graphics g(&screen);
    d.Draw(&g);

    std::vector<std::string> fills;
    for (const auto& op : screen.ops)
        fills.push_back(Pt(op.rect.mX, op.rect.mY) + "," + Pt(op.rect.mWidth, op.rect.mHeight) + " " +
                        std::to_string(op.color.mRed) + "/" + std::to_string(op.color.mAlpha));
    // The outline covers both its end pixels, so a width of 175 fills 176. No pixel is filled
    // twice by the sides or by the two shadow strips: the right strip ends at y 138, where the
    // bottom one begins and takes the corner, which keeps the half-transparent shadow even.
    EXPECT_EQ(fills, (std::vector<std::string>{
                         // outline (12, 12, 175, 125) in colour 6
                         "12,12,176,1 255/255", "12,137,176,1 255/255", "12,13,1,124 255/255",
                         "187,13,1,124 255/255",
                         "13,13,174,124 80/255", // background, colour 5
                         "188,24,12,114 0/128", "24,138,176,12 0/128", // shadow
                     }));

    Graphics measure;
    FakeFont silent;
    measure.SetFont(&silent);
    // Measured with a second font that records nothing, so the list of drawn texts holds only the
    // dialog's own.
    const int linesHeight = measure.DrawWrappedText(Rect(0, 0, 200 - 48 - 4, 0), L"abc", 14, 0);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, L"Hi");
    // Letters are 7 wide, so x is (200 - 14) / 2 = 93.
    EXPECT_EQ(Pt(drawn[0].x, drawn[0].y), "93,34"); // centred; content top + ascent
    EXPECT_EQ(drawn[0].color, d.GetColor(0));
    EXPECT_EQ(drawn[1].text, L"abc");
    // The baseline is 24 + 14 for the header + a gap of 10 + an ascent of 10 = 58.
    EXPECT_EQ(Pt(drawn[1].x, drawn[1].y), "89,58"); // centred in the content, below the header
    EXPECT_EQ(drawn[1].color, d.GetColor(1));
    EXPECT_EQ(drawn[2].text, L"Bye");
    EXPECT_EQ(Pt(drawn[2].x, drawn[2].y), Pt(89, 48 + linesHeight + 8 + 14));
    EXPECT_EQ(drawn[2].color, d.GetColor(2));
}
