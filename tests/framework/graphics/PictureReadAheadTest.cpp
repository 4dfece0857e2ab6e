/*
 * Follows pictures from Queue to Take or Drop on a reader with no threads, where the order of
 * reading is fixed and can be compared. Each job logs its key, then returns a new picture, or null
 * with a problem text.
 */
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PictureReadAhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zelk;

// Without a thread to read on, a batch is read before Queue returns, in its
// order, each key once; takes find what was read, a drop deletes the rest.
TEST(PictureReadAhead, WithoutThreadsABatchIsReadBeforeQueueReturns)
{
    PictureReadAhead ahead(0);
    std::vector<std::string> order;
    auto job = [&order](const std::string& key) {
        // The key is captured by value because the parameter may be gone when the job runs; the
        // log is captured by reference so that all jobs share it.
        return PictureReadAhead::Job{key, [&order, key](std::string& problem) -> Image* {
                                         order.push_back(key);
                                         if (key == "bad") {
                                             problem = "damaged";
                                             return nullptr;
                                         }
                                         auto* picture = new MemoryImage(nullptr);
                                         picture->Create(1, 1);
                                         return picture;
                                     }};
    };
    const uint64_t batch = ahead.Queue({job("a"), job("bad"), job("a"), job("c")});
    EXPECT_EQ(order, (std::vector<std::string>{"a", "bad", "c"}));
    Image* picture = nullptr;
    std::string problem;
    ASSERT_TRUE(ahead.Take("a", picture, problem));
    EXPECT_NE(picture, nullptr);
    // Take hands the picture over, so the caller deletes it.
    delete picture;
    // A failed read is also a result: Take returns true, with a null picture and the problem.
    ASSERT_TRUE(ahead.Take("bad", picture, problem));
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(problem, "damaged");
    EXPECT_FALSE(ahead.Take("a", picture, problem)) << "taken once";
    ahead.Drop(batch);
    EXPECT_FALSE(ahead.Take("c", picture, problem)) << "let go with its batch";
    EXPECT_EQ(ahead.Queue({job("lone")}), batch + 1);
    EXPECT_EQ(order.size(), 3u) << "one picture alone is left to its asker";
    EXPECT_FALSE(ahead.Take("lone", picture, problem));
}
