#pragma once
// The frames a program showed over a while, judged against the display's
// refreshes: the times (seconds on the monotonic clock) at which each frame
// was done.
#include <algorithm>
#include <cmath>
#include <vector>

namespace procstatus {

struct FrameTimes {
    // The share (percent) of the rate-a-second refreshes from from to to
    // that no frame was done in. The display's refreshes are laid at the
    // phase that suits the frames best (no phase is known here): frames that
    // keep to the refreshes meet each one however late each is by a little,
    // while frames that drift against them (spaced from one another rather
    // than from the refreshes) leave some refreshes empty whatever the phase.
    static double RefreshesLost(const std::vector<double>& frames, double from, double to, double rate = 60.0)
    {
        const double period = 1.0 / rate;
        // The last refresh at a later phase reaches past the end, where no
        // frame is known yet: every phase counts one refresh fewer.
        const long refreshes = long(std::floor((to - from) * rate)) - 1;
        if (refreshes <= 0)
            return 0.0;
        long least = refreshes;
        constexpr int kPhases = 32;
        for (int phase = 0; phase < kPhases; ++phase) {
            const double origin = from + period * phase / kPhases;
            std::vector<char> met(size_t(refreshes), 0);
            for (double t : frames) {
                const long r = long(std::floor((t - origin) * rate));
                if (t >= origin && r < refreshes)
                    met[size_t(r)] = 1;
            }
            least = std::min(least, refreshes - long(std::count(met.begin(), met.end(), 1)));
        }
        return 100.0 * double(least) / double(refreshes);
    }
    // The 99th percentile of the gaps (milliseconds) between frames done
    // from from to to; 0 with fewer than two.
    static double GapPercentile99(const std::vector<double>& frames, double from, double to)
    {
        std::vector<double> gaps;
        double last = -1;
        for (double t : frames) {
            if (t < from || t >= to)
                continue;
            if (last >= 0)
                gaps.push_back(1000.0 * (t - last));
            last = t;
        }
        if (gaps.empty())
            return 0.0;
        std::sort(gaps.begin(), gaps.end());
        const size_t at = std::min(gaps.size() - 1, size_t(std::ceil(0.99 * double(gaps.size()))) - 1);
        return gaps[at];
    }
};

} // namespace procstatus
