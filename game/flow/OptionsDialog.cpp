/*
 * Carries values between the dialog's controls and the application's preferences, in both
 * directions. The constructor builds the widgets from the layout, AddChild keeps those it knows by
 * name, and OnShow copies the current state into them. While the dialog is visible, Update passes
 * on each difference at once, so closing without apply keeps a changed volume or mute. The screen
 * mode is written only by apply.
 */
#include "game/flow/OptionsDialog.h"

#include "game/flow/GameScreens.h"
#include "game/core/MusicManager.h"
#include "game/core/SfxManager.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiSlider.h"

OptionsDialog::OptionsDialog(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    // The backdrop is no child of this dialog: RaiseOverBackdrop puts it into the dialog's parent,
    // and the destructor here deletes it.
    mBackdrop = new UiDialog(nullptr, app);
    mBackdrop->Resize(0, 0, 800, 600);
    LoadByName(root, "options");
    // Runs after the layout is loaded, because AddChild sets these pointers; one the layout lacks
    // stays null.
    for (UiSlider* slider : {mSoundSlider, mMusicSlider})
        if (slider)
            slider->SetMax(100);
}

OptionsDialog::~OptionsDialog()
{
    // Taken out first, so that no container is left pointing at a deleted widget.
    RemoveBackdrop(mBackdrop);
    delete mBackdrop;
}

void OptionsDialog::AddChild(const std::string& name, UiElement* child)
{
    // A child with a known name but another type casts to null and is then treated as missing.
    if (name == "mute_checkbox")
        mMuteBox = dynamic_cast<UiCheckBox*>(child);
    else if (name == "fullscreen_checkbox")
        mFullScreenBox = dynamic_cast<UiCheckBox*>(child);
    else if (name == "cancel")
        mCancel = dynamic_cast<UiButton*>(child);
    else if (name == "apply")
        mApply = dynamic_cast<UiButton*>(child);
    else if (name == "sndvol_slider")
        mSoundSlider = dynamic_cast<UiSlider*>(child);
    else if (name == "musvol_slider")
        mMusicSlider = dynamic_cast<UiSlider*>(child);
    UiElement::AddChild(name, child);
}

void OptionsDialog::OnShow()
{
    GameScreens* app = App();
    RaiseOverBackdrop(this, mBackdrop);
    const PrefHeader& settings = app->mPrefHeader;
    // The box is the inverse of windowed, and shows the mode the application is in, not the stored
    // preference.
    if (mFullScreenBox)
        mFullScreenBox->SetChecked(!app->mWindowed);
    if (mMuteBox)
        mMuteBox->SetChecked(settings.mMuted != 0);
    if (mSoundSlider)
        mSoundSlider->SetValue(int(settings.mSfxVolume));
    if (mMusicSlider)
        mMusicSlider->SetValue(int(settings.mMusicVolume));
    // OnHide allows it again, so the two calls must stay paired.
    if (App())
        App()->AllowOfficeEscape(false);
}

void OptionsDialog::Update()
{
    UiDialog::Update();
    // What it reads changes only by the player's input, by the controls'
    // setters or by this dialog: each wakes the walks, so it rests meanwhile
    // as its children do.
    if (!mVisible)
        return;
    GameScreens* app = App();
    PrefHeader& settings = app->mPrefHeader;
    SfxManager* sounds = app->GetSfxManager();
    MusicManager* music = app->GetMusicManager();
    // Muting sends 0 to both managers but leaves the stored volumes alone: with 70 stored, muting
    // sends 0 and unmuting sends 70 again.
    if (mMuteBox && mMuteBox->IsChecked() != (settings.mMuted != 0)) {
        settings.mMuted = mMuteBox->IsChecked() ? 1 : 0;
        sounds->SetVolume(settings.mMuted ? 0 : int(settings.mSfxVolume));
        music->SetVolume(settings.mMuted ? 0 : int(settings.mMusicVolume));
    }
    // A slider moved while muted is only stored; it is heard once mute is taken off.
    if (mSoundSlider && mSoundSlider->GetValue() != int(settings.mSfxVolume)) {
        settings.mSfxVolume = uint32_t(mSoundSlider->GetValue());
        if (!settings.mMuted)
            sounds->SetVolume(int(settings.mSfxVolume));
    }
    if (mMusicSlider && mMusicSlider->GetValue() != int(settings.mMusicVolume)) {
        settings.mMusicVolume = uint32_t(mMusicSlider->GetValue());
        if (!settings.mMuted)
            music->SetVolume(int(settings.mMusicVolume));
    }
}

void OptionsDialog::OnButton(intptr_t id)
{
    // Other buttons skip this block and just hide the dialog, without undoing what Update has
    // stored.
    if (IsButton(id, mApply)) {
        GameScreens* app = App();
        PrefHeader& settings = app->mPrefHeader;
        if (mMusicSlider)
            settings.mMusicVolume = uint32_t(mMusicSlider->GetValue());
        if (mSoundSlider)
            settings.mSfxVolume = uint32_t(mSoundSlider->GetValue());
        // A checked box stores 0, an unchecked one 1.
        if (mFullScreenBox)
            settings.mWindowed = mFullScreenBox->IsChecked() ? 0 : 1;
        if (mMuteBox)
            settings.mMuted = mMuteBox->IsChecked() ? 1 : 0;
        app->ApplySettings();
    }
    Hide();
}

void OptionsDialog::OnHide()
{
    RemoveBackdrop(mBackdrop);
    if (App())
        App()->AllowOfficeEscape(true);
}
