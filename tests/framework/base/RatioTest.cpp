/*
 * Checks that Ratio::Set reduces to lowest terms, so 1280 / 720 gives 16 / 9, and turns 5 / 0 into
 * 1 / 0.
 */
#include "framework/base/Ratio.h"

#include <gtest/gtest.h>

using namespace Zelk;

TEST(Ratio, Table)
{
    struct {
        int n, d, wn, wd;
    } cases[] = {{800, 600, 4, 3}, {5, 0, 1, 0}, {1024, 768, 4, 3}, {1280, 720, 16, 9}, {7, 7, 1, 1}};
    for (auto& c : cases) {
        Ratio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.wn);
        EXPECT_EQ(r.mDenominator, c.wd);
    }
    Ratio r(4, 3);
    r.Set(0, 0); // no defined ratio: unchanged
    EXPECT_EQ(r, Ratio(4, 3));
}
