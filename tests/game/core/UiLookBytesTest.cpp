/*
 * Checks that two UiLook values compare equal exactly when the same values were added in the same
 * order. The first test builds pairs of looks from small writer functions and tries both operators
 * on them. The second keeps two looks alive through rounds of clearing, writing and swapping, to
 * show that nothing of an earlier round leaks into a comparison.
 */
#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"
#include "game/core/UiLook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Writer = std::function<void(UiLook&)>;

// A long look: more than the buffer first holds, so it grows while written.
void Long(UiLook& look, int changedAt)
{
    // A changedAt of -1 matches no index and leaves 0 to 99 as they are, while 99 turns just the
    // last value into -1.
    for (int i = 0; i < 100; ++i)
        look.Add(i == changedAt ? -1 : i);
}

} // namespace

TEST(UiLookBytes, LooksMatchExactlyWhenTheyHoldTheSameValues)
{
    // Some pairs hold the same characters or begin alike and must still differ: "ab","c" against
    // "a","bc" needs the text boundaries to count, and an empty text must leave a trace of its
    // own.
    struct {
        const char* name;
        Writer a, b;
        bool same;
    } cases[] = {
        {"nothing", [](UiLook&) {}, [](UiLook&) {}, true},
        {"the same values", [](UiLook& l) { l.Add(3); l.Add(true); }, [](UiLook& l) { l.Add(3); l.Add(true); }, true},
        {"a value apart", [](UiLook& l) { l.Add(3); }, [](UiLook& l) { l.Add(4); }, false},
        {"one a prefix of the other", [](UiLook& l) { l.Add(3); }, [](UiLook& l) { l.Add(3); l.Add(0); }, false},
        {"a long look the same", [](UiLook& l) { Long(l, -1); }, [](UiLook& l) { Long(l, -1); }, true},
        {"a long look apart at its end", [](UiLook& l) { Long(l, -1); }, [](UiLook& l) { Long(l, 99); }, false},
        {"texts the same", [](UiLook& l) { l.Add(std::wstring(L"Cash")); },
         [](UiLook& l) { l.Add(std::wstring(L"Cash")); }, true},
        {"two texts split otherwise", [](UiLook& l) { l.Add(std::wstring(L"ab")); l.Add(std::wstring(L"c")); },
         [](UiLook& l) { l.Add(std::wstring(L"a")); l.Add(std::wstring(L"bc")); }, false},
        {"an empty text against none", [](UiLook& l) { l.Add(std::wstring()); }, [](UiLook&) {}, false},
        {"rectangles apart", [](UiLook& l) { l.Add(Zelk::Rect(1, 2, 3, 4)); },
         [](UiLook& l) { l.Add(Zelk::Rect(1, 2, 3, 5)); }, false},
        {"colours apart in alpha", [](UiLook& l) { l.Add(Zelk::Color(1, 2, 3, 4)); },
         [](UiLook& l) { l.Add(Zelk::Color(1, 2, 3, 5)); }, false},
        {"living particles", [](UiLook& l) { l.AddUnique(); }, [](UiLook& l) { l.AddUnique(); }, false},
    };
    for (auto& c : cases) {
        UiLook a, b;
        c.a(a);
        c.b(b);
        EXPECT_EQ(a == b, c.same) << c.name;
        // Both operators are asked, so that they cannot drift apart.
        EXPECT_EQ(a != b, !c.same) << c.name;
    }
}

TEST(UiLookBytes, ALookWrittenAgainAfterSwapsAndClearsComparesWithWhatItHoldsNow)
{
    // As an element keeps its look: a working look is cleared and written
    // at each check, and swapped in when it changed.
    UiLook checked, work;
    // Short and long looks in turn, so the buffers swapped differ in size.
    auto write = [&work](int round) {
        // After a swap, work holds the look of the round before, so without this the new values
        // would be added behind the old ones.
        work.Clear();
        if (round % 2)
            Long(work, round);
        else
            work.Add(round);
    };
    for (int round = 0; round < 4; ++round) {
        write(round);
        // In round 0 checked is still empty; later it holds the round before, which differs in
        // length.
        EXPECT_NE(work, checked) << round;
        checked.Swap(work);
        write(round);
        EXPECT_EQ(work, checked) << round;
    }
    work.Clear();
    // A unique mark makes a look differ even from another one with such a mark, so equality with
    // an empty look shows that Clear drops it too.
    work.AddUnique();
    work.Clear();
    UiLook empty;
    EXPECT_EQ(work, empty) << "a cleared look holds nothing, particles included";
}
