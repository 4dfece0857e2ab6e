// The structural test of the UI kit over the fixture's cfg\ui.xml (a UTF-8
// source stored as the game stores it by makepak's conversion): every
// "quordialog" of the root is built and its tree compared with a pinned dump,
// then updated, drawn, pressed and released at each widget's centre. The
// showcase layouts are also drawn in their states and compared with pinned
// PNG images (ZELK_UPDATE_GOLDENS=1 writes both anew).
#include "game/ui/UiBar.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiDialog.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiScroll.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"
#include "game/ui/UiTutorial.h"
#include "tests/framework/fonts/FontTestSupport.h"
#include "tests/game/ui/PressEverywhere.h"
#include "tests/game/ui/UiShowcase.h"

#include <cstdlib>

using namespace uitest;

namespace {

// Gives position then size, so Rect(4, 2, 12, 10) becomes "(4 2 12 10)". The pinned dump holds
// this exact text, so a change to the format here changes nearly every line of it.
std::string RectText(const Zelk::Rect& r)
{
    return "(" + std::to_string(r.mX) + " " + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + " " +
           std::to_string(r.mHeight) + ")";
}

std::string Narrow(const std::wstring& text) { return Zelk::WStringToString(text); }

// One character per condition in the order given: {true, false, true} gives "101". The place in
// the mask tells which picture or font is there, so reordering a caller's list changes what the
// pinned text means.
std::string Mask(std::initializer_list<bool> bits)
{
    std::string mask;
    for (bool bit : bits)
        mask += bit ? '1' : '0';
    return mask;
}

// One line per element: kind, name, layout and widget rectangles, the fields
// its kind read.
void Dump(UiElement* element, const std::string& name, int depth, std::string& out)
{
    // Two spaces per level, so a grandchild of the dialog, at depth 2, starts four spaces in.
    std::string line(size_t(depth) * 2, ' ');
    std::string fields;
    // The first cast that succeeds decides the kind. A class that derives from another one in this
    // chain has to be tested before it, since the cast to the base would succeed as well and dump
    // it under the base's name.
    if (auto* t = dynamic_cast<UiTutorial*>(element)) {
        line += "tutorial";
        (void)t;
    } else if (auto* d = dynamic_cast<UiDialog*>(element)) {
        line += "dialog";
        fields = "background=" + d->GetBackgroundId() + RectText(d->GetBackgroundSource());
    } else if (auto* t = dynamic_cast<UiText*>(element)) {
        line += "text";
        fields = "text=\"" + Narrow(t->GetSourceText()) + "\" spacing=" + std::to_string(t->GetLineSpacing()) +
                 " justify=" + std::to_string(t->GetJustification()) +
                 " valign=" + std::to_string(t->GetVerticalAlignment()) + " fps=" + std::to_string(t->GetFps()) +
                 " oneshot=" + std::to_string(t->IsOneShot()) + " frames=" + std::to_string(t->GetFrameCount()) +
                 " source=" + RectText(t->GetFrameSource()) + " disabled=" + RectText(t->GetDisabledSource()) +
                 " fonts=" + Mask({t->GetTextLayers().GetFont(0) != nullptr, t->GetTextLayers().GetFont(1) != nullptr,
                                   t->GetTextLayers().GetFont(2) != nullptr});
    } else if (auto* b = dynamic_cast<UiButton*>(element)) {
        line += "button";
        // A button whose id equals its own address is written as "self": the address differs from
        // run to run and could not be compared with a pinned text. Other ids are written as
        // numbers.
        fields = "label=\"" + Narrow(b->GetLabel()) + "\" spacing=" + std::to_string(b->GetLineSpacing()) +
                 " justify=" + std::to_string(b->GetJustification()) + " additive=" +
                 std::to_string(b->IsAdditiveOver()) + " id=" +
                 (b->GetId() == intptr_t(b) ? "self" : std::to_string(b->GetId())) + " pictures=" +
                 Mask({bool(b->GetPicture(0)), bool(b->GetPicture(1)), bool(b->GetPicture(2)), bool(b->GetPicture(3))});
        // Rectangles are listed just for the states that have a picture; the mask before them
        // tells which. With pictures=1010, the two rectangles that follow belong to states 0 and
        // 2.
        for (int state = 0; state < 4; ++state)
            if (b->GetPicture(state))
                fields += " " + RectText(b->GetPicture(state).source);
        fields += " colour=" + DrawLog::Hex(b->GetTextLayers().GetColor(2, UiTextLayers::PLAIN)) + "/" +
                  DrawLog::Hex(b->GetTextLayers().GetColor(2, UiTextLayers::HOVER)) + "/" +
                  DrawLog::Hex(b->GetTextLayers().GetColor(2, UiTextLayers::DISABLED));
    } else if (auto* b = dynamic_cast<UiBar*>(element)) {
        line += "bar";
        fields = "seg=" + std::to_string(b->GetSegWidth()) + " fill=" + RectText(b->GetFill().source) +
                 " empty=" + RectText(b->GetEmpty().source) + " pictures=" + Mask({bool(b->GetFill()), bool(b->GetEmpty())});
    } else if (auto* c = dynamic_cast<UiCheckBox*>(element)) {
        line += "checkbox";
        // Six places: pictures 0 to 2 with the second argument false, then the same three with it
        // true.
        fields = "pictures=" + Mask({bool(c->GetPicture(0, false)), bool(c->GetPicture(1, false)),
                                     bool(c->GetPicture(2, false)), bool(c->GetPicture(0, true)),
                                     bool(c->GetPicture(1, true)), bool(c->GetPicture(2, true))});
    } else if (auto* e = dynamic_cast<UiEdit*>(element)) {
        line += "edit";
        fields = "hilite=" + DrawLog::Hex(e->GetHighlightColor()) + " pictures=" +
                 Mask({bool(e->GetPicture(0)), bool(e->GetPicture(1))}) +
                 " font=" + std::to_string(e->GetTextLayers().GetNormalFont() != nullptr);
    } else if (auto* l = dynamic_cast<UiList*>(element)) {
        line += "list";
        fields = "row=" + std::to_string(l->GetRowHeight()) + " left=" + std::to_string(l->GetLeftMargin()) +
                 " sel=" + DrawLog::Hex(l->GetSelectionColor()) + " textwidth=" + std::to_string(l->GetTextWidth()) +
                 " check=" + RectText(l->GetCheck().source) + " colour=" +
                 DrawLog::Hex(l->GetTextLayers().GetColor(2, UiTextLayers::PLAIN));
    } else if (auto* s = dynamic_cast<UiScroll*>(element)) {
        line += "scroll";
        int sx, sy, ex, ey;
        s->GetTrack(sx, sy, ex, ey);
        // The rectangle serves only to print four numbers. The last two are the track's end point,
        // not a size: a track from y 15 to y 75 prints 15 second and 75 fourth.
        fields = "track=" + RectText(Zelk::Rect(sx, sy, ex, ey)) + " max=" + std::to_string(s->GetMax());
    } else if (auto* s = dynamic_cast<UiSlider*>(element)) {
        line += "slider";
        fields = "margin=" + std::to_string(s->GetThumbMargin()) +
                 " children=" + Mask({s->GetBack() != nullptr, s->GetBar() != nullptr, s->GetThumb() != nullptr});
    } else {
        // A kind not listed above still gets its line, with the common values and no fields of its
        // own.
        line += "element";
    }
    line += " \"" + name + "\" layout=" + RectText(element->GetLayoutRect()) + " widget=" +
            RectText(element->GetRect()) + " alpha=" + std::to_string(element->mHasAlpha) +
            " mouse=" + std::to_string(element->mMouseVisible) + (fields.empty() ? "" : " " + fields);
    out += line + "\n";
    // Children follow their parent's line in the order of mWidgets, so a changed widget order
    // shows in the dump too. A widget that is no UiElement is left out together with everything
    // below it.
    for (Zelk::Widget* widget : element->mWidgets) {
        auto* child = dynamic_cast<UiElement*>(widget);
        if (!child)
            continue;
        // The widget list has no names, so the name is found by looking for the same pointer among
        // the named children. An element that is not there stays "(unnamed)"; one entered under
        // several names gets the last of them, as the loop runs on.
        std::string childName = "(unnamed)";
        for (const auto& entry : element->GetChildren())
            if (entry.second == child)
                childName = entry.first;
        Dump(child, childName, depth + 1, out);
    }
}

bool UpdatingGoldens()
{
    // getenv gives null for an unset variable, hence the test before the string is made. Only the
    // exact value "1" turns writing on; "true" or "0" leaves the pinned files alone.
    const char* update = std::getenv("ZELK_UPDATE_GOLDENS");
    return update && std::string(update) == "1";
}

// The fixture's layouts, as every test of this file builds them.
class UiLayoutTest : public UiShowcase {};

TEST_F(UiLayoutTest, EveryLayoutBuildsAsPinnedAndSurvivesUpdatesDrawingAndPresses)
{
    std::vector<std::string> names = LayoutNames();
    // Pins the number of layouts, so that an empty or shortened list cannot pass by looping over
    // less. A layout added to the fixture needs this number raised as well as a new dump.
    ASSERT_EQ(names.size(), 10u);
    std::string dump;
    for (const std::string& name : names) {
        auto dialog = Build(name);
        Dump(dialog.get(), name, 0, dump);
    }
    const std::string path = std::string(ZELK_FIXTURES) + "/ui/structure.txt";
    // When updating, the dump is written first and then read back and compared like any other,
    // which also checks that it was stored unchanged.
    if (UpdatingGoldens()) {
        ASSERT_TRUE(WriteWholeFile(path, dump));
    }
    std::string pinned;
    ASSERT_TRUE(ReadWholeFile(path, pinned)) << path;
    EXPECT_EQ(dump, pinned);

    for (const std::string& name : names) {
        // Built anew: the dump above describes untouched layouts, while this pass updates and
        // presses them.
        auto dialog = Build(name);
        Manager()->AddWidget(dialog.get());
        for (int i = 0; i < 150; ++i)
            Manager()->UpdateFrame();
        Zelk::MemoryImage screen;
        screen.Create(800, 600);
        Zelk::Graphics g(&screen);
        Zelk::TreeFlags flags = Manager()->ComputeFlags();
        dialog->DrawTree(flags, &g);
        // The presses may change what the widgets show, so an update and a second draw follow to
        // go through the state they leave behind.
        PressEverywhere(Manager(), dialog.get());
        Manager()->UpdateFrame();
        dialog->DrawTree(flags, &g);
        if (name == "edge") {
            // The tutorial hides itself on the release of a press on it.
            UiElement* tutorial = dialog->FindChild("tutorial");
            ASSERT_NE(tutorial, nullptr);
            EXPECT_FALSE(tutorial->mVisible);
        }
        // The dialog belongs to this pass of the loop and is destroyed at its end, so the manager
        // has to let go of it first.
        Manager()->RemoveWidget(dialog.get());
    }
}

// The showcase layouts in the states a player sees, drawn with the sample
// image font.
TEST_F(UiLayoutTest, ShowcaseLayoutsLookAsPinned)
{
    const char* const layouts[] = {"show_text", "show_button", "show_bar",    "show_checkbox",
                                   "show_edit", "show_list",   "show_scroll", "show_slider"};
    const char* const states[] = {"normal", "hovered", "pressed", "disabled", "scaled"};
    for (const char* layout : layouts) {
        for (const char* state : states) {
            const std::string s = state;
            // A new layout for each of the 8 x 5 = 40 images, so no text, value or scale carries
            // over from one state to the next.
            auto dialog = Build(layout);
            ASSERT_FALSE(dialog->GetChildren().empty()) << layout;
            // The first named child is the widget that gets sample content and the mouse. The
            // check above keeps begin() from being dereferenced on an empty collection.
            UiElement* widget = dialog->GetChildren().begin()->second;
            if (auto* edit = dynamic_cast<UiEdit*>(widget))
                edit->SetText(L"Quill", true);
            if (auto* list = dynamic_cast<UiList*>(widget)) {
                for (const wchar_t* item : {L"Ada", L"Boris", L"Cleo", L"Dmitri", L"Eve", L"Farid", L"Gus", L"Hana"})
                    list->AddItem(item);
                // The list counts the rows that do not fit when it is resized, not when rows are
                // added. Resizing it to the size it already has brings the scroll range up to date
                // with the eight names.
                list->Resize(list->GetLayoutX(), list->GetLayoutY(), list->GetLayoutWidth(), list->GetLayoutHeight());
                list->SetSelected(1);
                list->SetMarkedRow(2);
            }
            if (auto* bar = dynamic_cast<UiBar*>(widget)) {
                bar->SetMax(10);
                // 4 of 10 is neither empty nor full, so the image can show both parts of the bar.
                // The scroll bar and slider below are likewise set between their ends.
                bar->SetValue(4);
            }
            if (auto* scroll = dynamic_cast<UiScroll*>(widget)) {
                scroll->SetMax(4);
                scroll->SetValue(1);
            }
            if (auto* slider = dynamic_cast<UiSlider*>(widget)) {
                slider->SetMax(100);
                slider->SetValue(40);
            }
            if (s == "disabled")
                for (const auto& entry : dialog->GetChildren())
                    entry.second->SetDisabled(true);
            if (s == "scaled") {
                // Scaled about the point 0, 0, an area of 160 by 100 grows to 240 by 150, the size
                // of the image drawn below.
                dialog->SetScalePoint(0, 0);
                dialog->SetScale(1.5f);
            }
            Manager()->AddWidget(dialog.get());
            for (int i = 0; i < 3; ++i)
                Manager()->UpdateFrame();
            Zelk::Point at = widget->GetScreenPos();
            // The centre in screen coordinates, halves rounded down: a width of 25 adds 12. It is
            // taken after the updates, and the release further down uses the same point.
            const int x = at.mX + widget->mWidth / 2, y = at.mY + widget->mHeight / 2;
            // A press is preceded by the move as well, so the widget is under the mouse before the
            // button goes down.
            if (s == "hovered" || s == "pressed")
                Manager()->MouseMove(x, y);
            if (s == "pressed")
                Manager()->MouseDown(x, y, 1);
            // One more update after the mouse events, so that what the widgets change in their
            // update is in the image.
            Manager()->UpdateFrame();
            auto screen = std::make_unique<Zelk::MemoryImage>();
            screen->Create(240, 150);
            // An opaque backdrop gives blended and undrawn pixels a fixed colour. The bits are
            // written directly, so the image is told of the change before it is drawn on.
            std::fill(screen->GetBits(), screen->GetBits() + screen->PixelCount(), 0xFF101418u);
            screen->MarkBitsChanged();
            {
                Zelk::Graphics g(screen.get());
                Zelk::TreeFlags flags = Manager()->ComputeFlags();
                dialog->DrawTree(flags, &g);
            }
            // Released only after drawing, since the image must show the widget held down, and
            // before the dialog is removed, so that the press does not last into the next state.
            if (s == "pressed")
                Manager()->MouseUp(x, y, 1);
            Manager()->RemoveWidget(dialog.get());
            const uint32_t* bits = screen->GetBits();
            // The image's name joins layout and state, such as "ui/show_bar_hovered"; renaming
            // either one needs its pinned image renamed too.
            fonttest::CheckGolden(std::string("ui/") + layout + "_" + state, 240, 150,
                                  std::vector<uint32_t>(bits, bits + screen->PixelCount()));
        }
    }
}

} // namespace
