/*
 * Runs the main menu as one dialog whose panels are picked up by name while the layout loads and
 * are then shown and hidden in turn. Button presses arrive in OnButton, which leads to other
 * screens or switches panels, while Update polls the list selection and the name field and
 * refreshes what depends on them. The profile on display is tracked by mPair, the picture and text
 * pair in use, and by mShownRow, the row it stands for. ShowBoss and ShowProfileText skip a row
 * equal to mShownRow, so code that hides or replaces the picture has to reset mShownRow before
 * that row can appear again.
 */
#include "game/flow/MainMenu.h"

#include "framework/base/PakFileAccess.h"
#include "framework/widgets/WidgetManager.h"
#include "game/flow/GameScreens.h"
#include "game/core/ProfileTexts.h"
#include "game/core/StringTable.h"
#include "game/core/WideText.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/SurvivalScreen.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiText.h"
#include "platform/Platform.h"
#include "platform/shell/Shell.h"

#include <vector>

namespace {

// "website.url" is read whole only up to this size.
constexpr long kMaxWebsiteBytes = 4096;

// A null parent or a child of another type gives null, so a layout that lacks a part leaves its
// pointer null and the users of that pointer check it.
template <class T>
T* Child(UiElement* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(parent->FindChild(name)) : nullptr;
}

void SetDisabledIf(Zelk::Widget* widget, bool disabled)
{
    if (widget)
        widget->SetDisabled(disabled);
}

} // namespace

// The lock is made here and not taken from the layout, so mInputLock is set before any panel opens
// and the creation code uses it without a null check. It covers the whole 800 x 600 screen.
MainMenu::MainMenu(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    auto* lock = new UiDialog(this, app);
    lock->Resize(0, 0, 800, 600);
    lock->SetVisible(false);
    mInputLock = lock;
    AddChild("lockdialog", lock);
    mShownRow = -1;
    LoadByName(root, "main_menu");
    // The picture depends on the profile shown later, so the boss elements start without an image
    // of their own.
    for (UiText* boss : mBoss)
        if (boss)
            boss->SetImage(nullptr);
}

MainMenu::~MainMenu()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    mManPicture.Give(textures);
    mWomanPicture.Give(textures);
    mChildren.clear();
    RemoveAllWidgets(true, false);
}

// Catches the panels as they are added and keeps pointers to the parts the screen drives. The
// parts are looked up inside the child at this moment, so a panel must already hold its own
// children when it is added. Each child starts hidden; the Show methods decide what appears.
void MainMenu::AddChild(const std::string& name, UiElement* child)
{
    child->SetVisible(false);
    if (name == "main_menu_dlg") {
        mMainPanel = dynamic_cast<UiDialog*>(child);
        mCareer = Child<UiButton>(child, "career");
        mSurvival = Child<UiButton>(child, "survival");
        mHiscores = Child<UiButton>(child, "hiscores");
        mOptions = Child<UiButton>(child, "options");
        mHelp = Child<UiButton>(child, "help");
        mQuit = Child<UiButton>(child, "quit");
    } else if (name == "profile_dlg") {
        mProfilePanel = dynamic_cast<UiDialog*>(child);
        mProfileButton = Child<UiButton>(child, "profile");
        mProfileText[0] = Child<UiElement>(child, "profile_text1");
        mProfileText[1] = Child<UiElement>(child, "profile_text2");
        for (UiElement* text : mProfileText)
            if (text)
                text->SetVisible(false);
    } else if (name == "select_profile") {
        mListPanel = dynamic_cast<UiDialog*>(child);
        mListCreate = Child<UiButton>(child, "create");
        mSelect = Child<UiButton>(child, "select");
        mDelete = Child<UiButton>(child, "delete");
        mList = Child<UiList>(child, "list");
    } else if (name == "create_profile") {
        mCreatePanel = dynamic_cast<UiDialog*>(child);
        mCancel = Child<UiButton>(child, "cancel");
        mCreate = Child<UiButton>(child, "create");
        mManButton = Child<UiButton>(child, "bossman_btn");
        mWomanButton = Child<UiButton>(child, "bosswoman_btn");
        mManMark = Child<UiElement>(child, "check_bossman");
        mWomanMark = Child<UiElement>(child, "check_bosswoman");
        mNameField = Child<UiEdit>(child, "entername_text");
        mNameTakenNote = Child<UiElement>(child, "name_taken");
        if (mNameTakenNote)
            mNameTakenNote->SetVisible(false);
    } else if (name == "nameplate") {
        mNameplate = dynamic_cast<UiButton*>(child);
        ReadWebsite();
    } else {
        // The number after "boss" is 1-based: 1 fills mBoss[0] and 2 fills mBoss[1]. Other numbers
        // are not kept as a boss picture.
        const int n = NumberAfter(name, "boss");
        if (n == 1 || n == 2)
            mBoss[n - 1] = dynamic_cast<UiText*>(child);
    }
    UiElement::AddChild(name, child);
}

// Loads the text of "website.url" into mWebsite, which stays empty when the file is missing, too
// large or unreadable. An empty text makes a press on the nameplate do nothing; a missing file
// also disables the button.
void MainMenu::ReadWebsite()
{
    mWebsite.clear();
    PakFile* file = PakFOpen("website.url", "rb");
    if (!file) {
        if (mNameplate)
            mNameplate->mDisabled = true;
    } else {
        // A size that cannot be told counts as unreadable.
        long size = -1;
        if (PakFSeek(file, 0, SEEK_END) == 0)
            size = PakFTell(file);
        if (size >= 0 && size <= kMaxWebsiteBytes && PakFSeek(file, 0, SEEK_SET) == 0) {
            // The buffer ends at the count really read, not at the size told: with a size of 40
            // and 38 bytes read, the terminator goes to index 38. The text also stops at the first
            // zero byte within the file.
            std::vector<char> buffer(size_t(size) + 2, '\0');
            const size_t read = PakFRead(buffer.data(), 1, size_t(size), file);
            buffer[read] = '\0';
            mWebsite = buffer.data();
        }
        PakFClose(file);
    }
    if (mNameplate) {
        // The nameplate appears only with both its normal and its over picture, whether or not the
        // website text was read.
        const bool pictures = mNameplate->GetPicture(UiButton::NORMAL) && mNameplate->GetPicture(UiButton::OVER);
        mNameplate->SetVisible(pictures);
    }
}

void MainMenu::OnAcquireResources()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    mManPicture.Take(textures);
    mWomanPicture.Take(textures);
}

// Dropping the listing makes ProfileOfRow answer null for listed rows until FillProfileList runs
// again; row -1 still works, since it does not use the listing.
void MainMenu::OnReleaseResources()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    mManPicture.Give(textures);
    mWomanPicture.Give(textures);
    mProfiles.clear();
}

// Without a valid profile there is nothing to go back to, so the creation panel opens with its
// cancel button disabled.
void MainMenu::OnShow()
{
    if (App()->mProfileValid)
        ShowMainPanel();
    else
        OpenCreateProfile(true);
}

// Hides just the pair in use; mShownRow keeps its value, so OnButton resets it when it leaves for
// another screen.
void MainMenu::OnHide()
{
    if (mMainPanel)
        mMainPanel->Hide();
    if (mProfilePanel)
        mProfilePanel->Hide();
    if (mBoss[mPair])
        mBoss[mPair]->Hide();
    if (mProfileText[mPair])
        mProfileText[mPair]->Hide();
}

void MainMenu::Update()
{
    UiElement::Update();
    // The name is compared again only when the field's text has changed, or once after the panel
    // opens, when mNameCompared is false. It is checked against the names gathered at opening,
    // which spares listing the profiles on each update; CreateProfile lists them afresh before it
    // makes one.
    if (mCreatePanel && mCreatePanel->mVisible && mNameField &&
        (!mNameCompared || mNameField->GetText() != mComparedName)) {
        mUpdateRests = false;
        mNameCompared = true;
        mComparedName = mNameField->GetText();
        // The raw text is remembered for spotting changes, but the cleaned form is compared,
        // because that is the form CreateProfile stores.
        const std::wstring name = CleanWideText(mComparedName);
        bool taken = false;
        for (const std::wstring& other : mTakenNames)
            taken = taken || SameProfileName(other, name);
        ShowNameTaken(taken);
    }
    if (!mListPanel || !mListPanel->mVisible || !mList)
        return;
    // The list is polled, so a new selection is noticed by its difference from mShownRow. The
    // profile being played cannot be deleted, so its row disables the delete button.
    const int selected = mList->GetSelected();
    if (selected != mShownRow) {
        mUpdateRests = false;
        ShowProfile(selected);
        SetDisabledIf(mDelete, selected == App()->mPrefHeader.mCurrentIndex);
    }
}

// Row -1 is replaced by the current slot in the caller's variable, so callers can then compare it
// with mShownRow: with slot 2 current, -1 comes back as 2. The pointer for a listed row points
// into mProfiles and is good only until the listing is cleared or refilled.
const ProfileRecord* MainMenu::ProfileOfRow(int& row)
{
    if (row == -1) {
        row = App()->mPrefHeader.mCurrentIndex;
        return App()->GetCurrentProfile();
    }
    if (row < 0 || size_t(row) >= mProfiles.size())
        return nullptr;
    return &mProfiles[size_t(row)];
}

// Fills and shows the boss of the pair in use; it does not hide the other one. ShowProfile hides
// the old pair and switches mPair first.
void MainMenu::ShowBoss(int row)
{
    const ProfileRecord* profile = ProfileOfRow(row);
    UiText* boss = mBoss[mPair];
    if (row == mShownRow || !boss || !profile)
        return;
    SetSkinFrame(boss, profile->mFigure, mManPicture.Get(), mWomanPicture.Get());
    boss->Show();
}

// The texts are published under the pair's number, 1 or 2, so the old text can fade out with its
// own profile while the new one fades in.
void MainMenu::ShowProfileText(int row)
{
    const ProfileRecord* profile = ProfileOfRow(row);
    UiElement* text = mProfileText[mPair];
    if (row == mShownRow || !text || !profile)
        return;
    text->Show();
    PublishProfileTexts(*profile, *App()->GetStringTable(), std::to_string(mPair + 1), App()->GetLocTable());
}

void MainMenu::HideBoss() { HideIfShown(mBoss[mPair]); }

void MainMenu::HideProfileText() { HideIfShown(mProfileText[mPair]); }

void MainMenu::ShowProfile(int row)
{
    HideBoss();
    HideProfileText();
    mPair = 1 - mPair;
    ShowBoss(row);
    ShowProfileText(row);
    // Set last, because ShowBoss and ShowProfileText return early for a row equal to mShownRow;
    // set before them, a newly chosen row would stay hidden.
    mShownRow = row;
}

// Returns to the main panel after a show, a selection or a creation. The row -1 calls do nothing
// when the current slot is already the shown row, so the picture does not restart its fade.
void MainMenu::ShowMainPanel()
{
    App()->PublishProfileTexts();
    if (mMainPanel)
        mMainPanel->Show();
    ShowIfHidden(mProfilePanel);
    ShowIfHidden(mProfileText[mPair]);
    ShowBoss(-1);
    ShowProfileText(-1);
    if (mProfileButton)
        mProfileButton->Show();
}

void MainMenu::OpenProfileList()
{
    HideIfShown(mMainPanel);
    ShowIfHidden(mListPanel);
    HideIfShown(mProfileButton);
    FillProfileList();
}

// Rows of the list, indexes into mProfiles and profile slots are used as one and the same number,
// so the listing must stay in slot order and the list must not be sorted on its own.
void MainMenu::FillProfileList()
{
    if (!mList)
        return;
    mProfiles.clear();
    App()->ListProfiles(mProfiles);
    mList->Clear();
    for (const ProfileRecord& profile : mProfiles)
        mList->AddItem(profile.mName);
    const int current = App()->mPrefHeader.mCurrentIndex;
    mList->SetMarkedRow(current);
    mList->SetSelected(current);
    // Noting the current row as shown keeps Update from treating the fresh selection as a change.
    // Update would also have set the delete button, so it is disabled here for the current row.
    mShownRow = current;
    SetDisabledIf(mDelete, true);
}

// Opens with the woman chosen: her mark shows and her button is disabled, as ChooseLook(false)
// would leave them. The old pair fades out while the other takes her picture. mShownRow is left as
// it was, which the cancel button has to allow for.
void MainMenu::OpenCreateProfile(bool cancelDisabled)
{
    HideBoss();
    HideProfileText();
    HideIfShown(mProfileButton);
    if (mWomanMark)
        mWomanMark->Show();
    SetDisabledIf(mWomanButton, true);
    if (mManMark)
        mManMark->Hide();
    SetDisabledIf(mManButton, false);
    mPair = 1 - mPair;
    if (UiText* boss = mBoss[mPair]) {
        SetWholeFrame(boss, mWomanPicture.Get());
        boss->Show();
    }
    mInputLock->Show();
    // The order matters: the lock goes above the other panels and the creation panel above the
    // lock, so the panel stays reachable while the rest is covered.
    MoveToTop(mInputLock);
    if (mCreatePanel) {
        mCreatePanel->Show();
        MoveToTop(mCreatePanel);
    }
    SetDisabledIf(mCancel, cancelDisabled);
    if (mProfilePanel)
        mProfilePanel->Show();
    // The field keeps its text, all of it chosen: what the player types
    // replaces it. Whether it is a name already taken is told at once.
    if (mNameField)
        mNameField->SetText(mNameField->GetText(), true);
    mTakenNames.clear();
    std::vector<ProfileRecord> profiles;
    App()->ListProfiles(profiles);
    for (const ProfileRecord& profile : profiles)
        mTakenNames.push_back(profile.mName);
    // Makes the next Update judge the text already in the field, even if it equals the one
    // compared last time.
    mNameCompared = false;
}

// Lists the profiles anew instead of using mTakenNames, so the final decision rests on the
// profiles as they are now.
bool MainMenu::NameTaken(const std::wstring& name)
{
    std::vector<ProfileRecord> profiles;
    App()->ListProfiles(profiles);
    for (const ProfileRecord& profile : profiles)
        if (SameProfileName(profile.mName, name))
            return true;
    return false;
}

void MainMenu::ShowNameTaken(bool taken)
{
    if (mNameTakenNote) {
        if (taken)
            ShowIfHidden(mNameTakenNote);
        else
            HideIfShown(mNameTakenNote);
    }
    SetDisabledIf(mCreate, taken);
}

// The chosen look's button is disabled and the other enabled, so a look cannot be chosen twice in
// a row. The picture changes by switching pairs, as in ShowProfile, but comes from the look and
// not from a profile.
void MainMenu::ChooseLook(bool man)
{
    UiElement* chosenMark = man ? mManMark : mWomanMark;
    UiElement* otherMark = man ? mWomanMark : mManMark;
    UiButton* chosenButton = man ? mManButton : mWomanButton;
    UiButton* otherButton = man ? mWomanButton : mManButton;
    if (chosenMark)
        chosenMark->Show();
    if (otherMark)
        otherMark->Hide();
    SetDisabledIf(chosenButton, true);
    SetDisabledIf(otherButton, false);
    if (mBoss[mPair])
        mBoss[mPair]->Hide();
    mPair = 1 - mPair;
    if (UiText* boss = mBoss[mPair]) {
        SetWholeFrame(boss, man ? mManPicture.Get() : mWomanPicture.Get());
        boss->Show();
    }
}

void MainMenu::CreateProfile()
{
    if (!mNameField)
        return;
    const std::wstring name = CleanWideText(mNameField->GetText());
    // A name can be empty after cleaning even if the field holds text; the panel then stays open
    // and nothing is made.
    if (name.empty())
        return;
    // The look is the visible mark; without one no profile is made and the
    // panel stays open.
    const char* look = nullptr;
    if (mManMark && mWomanMark)
        look = mManMark->mVisible ? "man" : mWomanMark->mVisible ? "woman" : nullptr;
    if (!look)
        return;
    // Two players never share a name: the list and the delete question tell
    // them apart by it.
    if (NameTaken(name)) {
        ShowNameTaken(true);
        return;
    }
    GameScreens* app = App();
    // The profile played so far keeps its time and progress.
    if (app->mProfileValid)
        app->SavePrefs();
    app->CreateProfile(name, look);
    if (mCreatePanel)
        mCreatePanel->Hide();
    if (mListPanel)
        mListPanel->Hide();
    mInputLock->Hide();
    ShowMainPanel();
    app->mWidgetManager->SetFocus(nullptr);
}

void MainMenu::OnButton(intptr_t id)
{
    GameScreens* app = App();
    OfficeScreen* office = app->GetOfficeScreen();
    if (IsButton(id, mCareer)) {
        Hide();
        // The hide also hid the picture and text, so the shown row is forgotten; otherwise the
        // next ShowMainPanel would take the current row as still shown and leave the boss hidden.
        mShownRow = -1;
        if (office)
            office->GetDay().SetSurvival(false);
        if (app->mCareerScreen)
            app->mCareerScreen->Show();
    } else if (IsButton(id, mQuit)) {
        if (MessageBoxDialog::Show("quit") == 1)
            app->Shutdown();
    } else if (IsButton(id, mHelp)) {
        if (app->mHelpDialog)
            app->mHelpDialog->Show();
    } else if (IsButton(id, mOptions)) {
        if (app->mOptionsDialog)
            app->mOptionsDialog->Show();
    } else if (IsButton(id, mHiscores)) {
        if (app->mHiscoresDialog)
            app->mHiscoresDialog->Show();
    } else if (IsButton(id, mProfileButton)) {
        OpenProfileList();
    } else if (IsButton(id, mSurvival)) {
        Hide();
        mShownRow = -1;
        if (office)
            office->GetDay().SetSurvival(true);
        if (app->mSurvivalScreen)
            app->mSurvivalScreen->Show();
    } else if (IsButton(id, mSelect)) {
        if (mListPanel)
            mListPanel->Hide();
        if (mList && mList->GetSelected() >= 0) {
            // The profile played so far keeps its time and progress.
            if (app->mProfileValid)
                app->SavePrefs();
            app->SelectProfile(mList->GetSelected());
        }
        ShowMainPanel();
    } else if (IsButton(id, mDelete)) {
        // The question names the player it deletes.
        const int row = mList ? mList->GetSelected() : -1;
        if (row >= 0 && size_t(row) < mProfiles.size())
            app->GetStringTable()->SetText("selectedname", mProfiles[size_t(row)].mName);
        // The last remaining profile is never deleted. The box runs application steps while it
        // waits, so the selection is read again after the answer.
        if (mList && mProfiles.size() > 1 && MessageBoxDialog::Show("delprof") == 1) {
            if (mList->GetSelected() >= 0)
                app->DeleteProfile(mList->GetSelected());
            FillProfileList();
            ShowProfile(-1);
        }
    } else if (IsButton(id, mListCreate)) {
        OpenCreateProfile(false);
    } else if (IsButton(id, mCancel)) {
        if (mList) {
            // The creation panel put a look's picture in place of the profile's without changing
            // mShownRow. Resetting it makes ShowProfile draw the selected row again even if it is
            // the same one.
            mShownRow = -1;
            ShowProfile(mList->GetSelected());
        }
        if (mCreatePanel)
            mCreatePanel->Hide();
        mInputLock->Hide();
    } else if (IsButton(id, mManButton)) {
        ChooseLook(true);
    } else if (IsButton(id, mWomanButton)) {
        ChooseLook(false);
    } else if (IsButton(id, mCreate)) {
        CreateProfile();
    } else if (IsButton(id, mNameplate)) {
        // The text only decides whether the press does anything; what is opened is the file
        // "website.url" itself.
        if (!mWebsite.empty()) {
            if (plat::Shell* shell = plat::Get().shell)
                shell->Execute("OPEN", "website.url", "", "", plat::SW_SHOWNA);
        }
    }
}
