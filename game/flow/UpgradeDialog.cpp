/*
 * Lets the player pick one of three options and hands the chosen name back to a caller that waits
 * inside Choose. Choose fills the pictures and texts, shows the dialog and keeps stepping the
 * application itself. Meanwhile OnButton either moves the selection mark or stores the marked
 * index in mResult and hides the dialog. OnShow and OnHide keep mOpen, the blocker, the Escape
 * setting and the running of the day in step. The waiting loop watches mResult and mOpen, so both
 * an answer and a close from elsewhere end it.
 */
#include "game/flow/UpgradeDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/LocTable.h"
#include "game/day/OfficeDay.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiText.h"

UpgradeDialog::UpgradeDialog(GameScreens* app, const XmlNode& root, DayDialogHost* host)
    : ScreenDialog(nullptr, app), mHost(host)
{
    // The blocker has no owner given and is held by this class, which deletes it in the
    // destructor.
    mBlocker = new UiDialog(nullptr, app);
    mBlocker->Resize(0, 0, 800, 600);
    // Loading from this constructor's body, not from the base class, lets virtual calls made
    // during the load reach this class's AddChild.
    LoadByName(root, "upgrade");
}

UpgradeDialog::~UpgradeDialog()
{
    OnReleaseResources();
    // The blocker is taken out before it is deleted, so that nothing on screen still points to it.
    RemoveBackdrop(mBlocker);
    delete mBlocker;
}

void UpgradeDialog::AddChild(const std::string& name, UiElement* child)
{
    if (name == "upgrade") {
        mUpgrade = dynamic_cast<UiButton*>(child);
    } else if (name == "description_text") {
        mDescriptionText = child;
    } else if (name == "sel_upgrade_text") {
        mSelUpgradeText = child;
    } else {
        // "pic2" gives k = 2 and fills index 1 of the option arrays; numbers outside 1 to 3 are
        // passed over.
        const int k = NumberAfter(name, "pic");
        if (k >= 1 && k <= kOptions) {
            mOptions[k - 1] = child;
            // The parts are looked up just once, here, so the container must already hold its own
            // children when it is added. A part that is absent or of another type leaves a null
            // entry, which Choose skips.
            if (UiElement* pic = child->FindChild("pic"))
                mPics[k - 1] = dynamic_cast<UiButton*>(pic);
            if (UiElement* text = child->FindChild("text"))
                mTexts[k - 1] = dynamic_cast<UiText*>(text);
            if (UiElement* check = child->FindChild("check"))
                mChecks[k - 1] = check;
        }
    }
    // Each child is passed on to the element, whether or not its name was recognised above.
    UiElement::AddChild(name, child);
}

// Does not return until the offer ends. The names array points at the caller's strings, which are
// read again after the loop, so they must stay alive and unchanged while application steps run.
std::string UpgradeDialog::Choose(const std::string& name1, const std::string& name2, const std::string& name3)
{
    GameScreens* app = App();
    if (!app)
        return std::string();
    TextureRegistry* textures = app->GetTextureRegistry();
    OnReleaseResources();
    const std::string* names[kOptions] = {&name1, &name2, &name3};
    for (int k = 0; k < kOptions; ++k) {
        // One id serves as both the texture id and the key of the localised text.
        const std::string id = "db08_" + *names[k];
        mImages[k].Hold(textures, id);
        Zelk::Image* image = mImages[k].Take(textures);
        if (!image)
            mImages[k].Hold(textures, std::string()); // the failed reference goes back too
        if (mPics[k])
            mPics[k]->SetTexture(0, image, image ? Zelk::Rect(0, 0, image->GetWidth(), image->GetHeight()) : Zelk::Rect(0, 0, 0, 0));
        if (mTexts[k])
            mTexts[k]->SetText(app->GetLocTable()->Get(id));
    }
    // Showing must come before the loop: OnShow sets mResult to -1 and mOpen to true, and the loop
    // runs only while both hold.
    Show();
    // An offer closed with its day (mOpen cleared) ends the loop unanswered.
    while (mResult == -1 && mOpen && mWidgetManager && app->AppStep(nullptr)) {
    }
    if (mResult < 0 || mResult >= kOptions) {
        // Unanswered: the offer and its blocker go.
        Hide();
        return std::string();
    }
    return *names[mResult];
}

void UpgradeDialog::OnShow()
{
    // Clears the answer of an earlier offer, which would otherwise end the loop in Choose at once.
    mResult = -1;
    mOpen = true;
    RaiseOverBackdrop(this, mBlocker);
    // The first option starts out marked, so "upgrade" can be pressed without picking a picture.
    Mark(0);
    if (mHost) {
        mHost->SetEscapeAllowed(false);
        mHost->GetDay().SetDayRunning(false);
    }
}

void UpgradeDialog::OnHide()
{
    // Hide can come a second time, as when Choose hides an offer that was already closed; the
    // guard keeps that from setting the day running again.
    if (!mOpen)
        return;
    mOpen = false;
    RemoveBackdrop(mBlocker);
    if (mHost) {
        mHost->SetEscapeAllowed(true);
        mHost->GetDay().SetDayRunning(true);
    }
}

void UpgradeDialog::Mark(int k)
{
    for (int i = 0; i < kOptions; ++i) {
        if (i == k)
            ShowIfHidden(mChecks[i]);
        else
            HideIfShown(mChecks[i]);
    }
}

void UpgradeDialog::OnButton(intptr_t id)
{
    for (int k = 0; k < kOptions; ++k) {
        if (IsButton(id, mPics[k])) {
            // An option whose image failed to load has an empty id and cannot take the mark.
            if (!mImages[k].Id().empty())
                Mark(k);
            return;
        }
    }
    if (!IsButton(id, mUpgrade))
        return;
    // The answer is read back from the visible check, not from a stored index: with the second
    // check showing, mResult becomes 1 and Choose returns name2.
    mResult = -1;
    for (int k = 0; k < kOptions && mResult == -1; ++k)
        if (mChecks[k] && mChecks[k]->mVisible)
            mResult = k;
    // A mark always exists in a layout that has them; without marks the
    // last option is taken, as a press with no mark visible answers.
    if (mResult == -1)
        mResult = kOptions - 1;
    Hide();
}

void UpgradeDialog::OnReleaseResources()
{
    GameScreens* app = App();
    TextureRegistry* textures = app ? app->GetTextureRegistry() : nullptr;
    // Holding the empty id gives the texture reference back, so this can be repeated without
    // releasing twice.
    for (HeldTexture& image : mImages)
        image.Hold(textures, std::string());
}
