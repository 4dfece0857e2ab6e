#pragma once
// A day kept crowded: the day's own schedule of clients is replaced by its
// clients one after another, the next due at once whenever fewer than the
// count are in the office, and the day never runs out of them. For the
// benchmarks and the tests of a busy office.
#include <cstddef>

class OfficeScreen;

class ClientCrowd {
public:
    // Takes over the schedule of the day the screen has begun.
    ClientCrowd(OfficeScreen* office, int count);
    // Before each update.
    void Keep();

private:
    OfficeScreen* mOffice;
    int mCount;
    size_t mNext = 0;
};
