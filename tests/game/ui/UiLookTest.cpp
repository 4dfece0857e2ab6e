// Updates mark nothing dirty by themselves: before each frame the game
// checks the look of every visible element and marks those that would draw
// differently. Each case changes one thing a player could see (or one a
// player could not) on one of the fixture's layouts: the change marks the
// layout exactly when it shows, and a layout that would draw differently is
// never left unmarked.
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/core/CursorManager.h"
#include "game/ui/UiBar.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"
#include "tests/game/ui/UiShowcase.h"

#include <functional>

using namespace uitest;

namespace {

class UiLookTest : public UiShowcase {
protected:
    // A frame: the check, then the layout drawn (into a draw log) as the
    // frame draw draws a marked one, its flags cleared. Whether the check
    // marked it, and what it drew.
    struct Frame {
        bool marked;
        std::vector<std::string> drawn;
    };
    Frame NextFrame(UiDialog* dialog)
    {
        app->PrepareFrame();
        Frame frame{dialog->mDirty, {}};
        DrawLog log;
        Zelk::Graphics g(&log);
        Zelk::TreeFlags flags = Manager()->ComputeFlags();
        dialog->DrawTree(flags, &g);
        frame.drawn = log.ops;
        // Every layout drawn, the one beside it and their owner too.
        ClearDirty(Manager());
        return frame;
    }
    static void ClearDirty(Zelk::WidgetContainer* node)
    {
        for (Zelk::Widget* widget : node->mWidgets) {
            widget->mDirty = false;
            ClearDirty(widget);
        }
    }
    template <class Kind> Kind* Child(UiDialog* dialog, const char* name)
    {
        Kind* child = dynamic_cast<Kind*>(dialog->FindChild(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

// Drawn otherwise at every update, with no setter to say so, as the front
// end's logo moves: only the update walk goes into it.
class Ticker : public UiElement {
public:
    Ticker() : UiElement(nullptr) {}
    void Update() override
    {
        UiElement::Update();
        ++mTicks;
        mUpdateRests = false;
    }

protected:
    void AddLook(UiLook& look) const override
    {
        UiElement::AddLook(look);
        look.Add(mTicks);
    }

private:
    int mTicks = 0;
};

} // namespace

TEST_F(UiLookTest, AChangeMarksItsLayoutExactlyWhenItShows)
{
    struct Case {
        const char* name;
        const char* layout;
        std::function<void(UiDialog*)> prepare; // shown before the change
        std::function<void(UiDialog*)> change;
        bool shows;
    };
    auto ticks = [this](int n) {
        for (int i = 0; i < n; ++i)
            Manager()->UpdateFrame();
    };
    const auto nothing = [](UiDialog*) {};
    const Case cases[] = {
        {"an update", "show_button", nothing, [&](UiDialog*) { ticks(1); }, false},
        {"a variable the text does not use", "show_text", nothing,
         [&](UiDialog*) {
             app->GetStringTable()->SetNumber("unused", 7);
             ticks(1);
         },
         false},
        {"the text's animation frame", "show_text", nothing, [&](UiDialog*) { ticks(12); }, true},
        {"a new text", "show_text", nothing,
         [&](UiDialog* d) {
             Child<UiText>(d, "text")->SetText(L"Other words");
             ticks(1);
         },
         true},
        {"the text disabled", "show_text", nothing, [&](UiDialog* d) { Child<UiText>(d, "text")->SetDisabled(true); },
         true},
        {"the text's picture changed in place", "show_text", nothing,
         [&](UiDialog* d) {
             auto* picture = dynamic_cast<Zelk::MemoryImage*>(Child<UiText>(d, "text")->GetFrameImage(0));
             ASSERT_NE(picture, nullptr);
             picture->MarkBitsChanged();
         },
         true},
        {"a hidden text changed", "show_text", [&](UiDialog* d) { Child<UiText>(d, "text")->SetVisible(false); },
         [&](UiDialog* d) {
             Child<UiText>(d, "text")->SetText(L"Unseen");
             ticks(12);
         },
         false},
        {"the button under the mouse", "show_button", nothing,
         [&](UiDialog* d) {
             UiButton* button = Child<UiButton>(d, "button");
             Manager()->MouseMove(button->mX + 5, button->mY + 5);
         },
         true},
        {"a new label", "show_button", nothing, [&](UiDialog* d) { Child<UiButton>(d, "button")->SetLabel(L"Go"); },
         true},
        {"the bar's value", "show_bar", nothing, [&](UiDialog* d) { Child<UiBar>(d, "bar")->SetValue(7); }, true},
        {"the bar's value set again", "show_bar", nothing, [&](UiDialog* d) { Child<UiBar>(d, "bar")->SetValue(4); },
         false},
        {"the box checked", "show_checkbox", nothing,
         [&](UiDialog* d) { Child<UiCheckBox>(d, "box")->SetChecked(true); }, true},
        {"a letter typed", "show_edit", [&](UiDialog* d) { Manager()->SetFocus(Child<UiEdit>(d, "edit")); },
         [&](UiDialog* d) { Child<UiEdit>(d, "edit")->KeyChar(L'x'); }, true},
        {"the caret's blink", "show_edit", [&](UiDialog* d) { Manager()->SetFocus(Child<UiEdit>(d, "edit")); },
         [&](UiDialog*) { ticks(UiEdit::kBlinkPeriod + 1); }, true},
        {"nothing, on an edit drawn scaled (its draw makes the text's picture)", "show_edit",
         [&](UiDialog* d) {
             d->SetScale(1.5f);
             ticks(1);
         },
         nothing, false},
        {"a row added", "show_list", nothing, [&](UiDialog* d) { Child<UiList>(d, "list")->AddItem(L"Ines"); }, true},
        {"another row selected", "show_list", nothing, [&](UiDialog* d) { Child<UiList>(d, "list")->SetSelected(3); },
         true},
        {"the slider moved", "show_slider", nothing,
         [&](UiDialog* d) {
             Child<UiSlider>(d, "slider")->SetValue(70);
             ticks(1);
         },
         true},
        {"the text faded", "show_text", nothing, [&](UiDialog* d) { d->SetOpacity(0.5f); }, true},
        {"the pictures faded", "show_checkbox", nothing, [&](UiDialog* d) { d->SetOpacity(0.5f); }, true},
        {"a fade too small to show", "show_text", [&](UiDialog* d) { d->SetOpacity(0.5f); },
         [&](UiDialog* d) { d->SetOpacity(0.5001f); }, false},
        {"a scale too small to show", "show_button", nothing,
         [&](UiDialog* d) {
             d->SetScale(1.005f);
             ticks(1);
         },
         false},
        {"the layout scaled", "show_text", nothing,
         [&](UiDialog* d) {
             d->SetScale(1.5f);
             ticks(1);
         },
         true},
    };
    // Each case alone, then beside a layout whose text moves on at every
    // frame of its own, then under one owner with an element drawn
    // otherwise at every update: the looks of a layout at rest are not
    // checked while something else moves, and what changes it must still be
    // seen.
    enum class Beside { Nothing, AMovingLayout, ATickerInOneOwner };
    for (const Beside beside : {Beside::Nothing, Beside::AMovingLayout, Beside::ATickerInOneOwner})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(beside == Beside::Nothing         ? "alone"
                     : beside == Beside::AMovingLayout ? "beside a moving layout"
                                                       : "beside a ticker, under one owner");
        // The owner draws nothing of its own and rests: the ticker's walk
        // goes into it at every update, and its look stays.
        std::unique_ptr<UiDialog> owner;
        std::unique_ptr<UiElement> moving;
        Zelk::WidgetContainer* place = Manager();
        if (beside == Beside::AMovingLayout) {
            moving = Build("show_text");
            moving->Move(400, 300); // clear of the case's layout
            Manager()->AddWidget(moving.get());
        } else if (beside == Beside::ATickerInOneOwner) {
            owner = std::make_unique<UiDialog>(nullptr, Context());
            Manager()->AddWidget(owner.get());
            place = owner.get();
            moving = std::make_unique<Ticker>();
            place->AddWidget(moving.get());
        }
        std::unique_ptr<UiDialog> dialog = Build(c.layout);
        ASSERT_FALSE(dialog->GetChildren().empty());
        if (auto* list = dynamic_cast<UiList*>(dialog->FindChild("list")))
            for (const wchar_t* item : {L"Ada", L"Boris", L"Cleo", L"Dmitri"})
                list->AddItem(item);
        if (auto* bar = dynamic_cast<UiBar*>(dialog->FindChild("bar"))) {
            bar->SetMax(10);
            bar->SetValue(4);
        }
        if (auto* slider = dynamic_cast<UiSlider*>(dialog->FindChild("slider")))
            slider->SetMax(100);
        place->AddWidget(dialog.get());
        ticks(1);
        EXPECT_TRUE(NextFrame(dialog.get()).marked) << "a layout's first check";
        c.prepare(dialog.get());
        NextFrame(dialog.get());
        const Frame before = NextFrame(dialog.get());
        EXPECT_FALSE(before.marked) << "a check with nothing changed";

        c.change(dialog.get());
        const Frame after = NextFrame(dialog.get());
        EXPECT_EQ(after.marked, c.shows);
        if (after.drawn != before.drawn) {
            EXPECT_TRUE(after.marked) << "drawn differently, yet not marked";
        }
        if (!c.shows) {
            EXPECT_EQ(after.drawn, before.drawn) << "the case shows after all";
        }
        Manager()->SetFocus(nullptr);
        Manager()->MouseMove(790, 590); // over nothing, for the next case to enter
        place->RemoveWidget(dialog.get());
        if (moving)
            place->RemoveWidget(moving.get());
        if (owner)
            Manager()->RemoveWidget(owner.get());
    }
}

// The game's cursor is drawn over the frame: moving the mouse, or another
// cursor picture, asks for a frame even when no element changed.
TEST_F(UiLookTest, TheCursorsPlaceAndPictureAskForAFrame)
{
    std::unique_ptr<UiDialog> dialog = Build("show_text");
    Manager()->AddWidget(dialog.get());
    std::unique_ptr<CursorManager> recording = std::move(app->mCursorManager);
    app->mCursorManager = std::make_unique<CursorManager>(app->GetTextureRegistry());
    CursorManager& cursors = *app->mCursorManager;
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadText(L"<root><cursors mode='normal' image='panel'/><cursors mode='active' image='+0big'/>"
                             L"</root>"));
    cursors.Load(doc.Node().SelectSingle(L"root"));
    cursors.Select("normal");

    auto frameAsked = [this] {
        app->PrepareFrame();
        // The frame's flags or the overlay's drawing (the cursor's).
        const bool asked = Manager()->mOverlayDirty || Manager()->mOverlayChanged;
        Manager()->mOverlayDirty = false;
        Manager()->mOverlayChanged = false;
        dynamic_cast<UiDialog*>(Manager()->mWidgets.front())->mDirty = false;
        return asked;
    };
    EXPECT_TRUE(frameAsked()) << "the first check";
    EXPECT_FALSE(frameAsked());
    Manager()->MouseMove(150, 90);
    EXPECT_TRUE(frameAsked()) << "moved";
    EXPECT_FALSE(frameAsked());
    cursors.Select("active");
    EXPECT_TRUE(frameAsked()) << "another picture";
    cursors.Disable();
    EXPECT_TRUE(frameAsked()) << "no cursor";
    Manager()->MouseMove(10, 10);
    cursors.Enable();
    EXPECT_TRUE(frameAsked()) << "shown again elsewhere";

    cursors.Clear();
    app->mCursorManager = std::move(recording);
    Manager()->RemoveWidget(dialog.get());
}
