/*
 * Records time stamps for named sections and turns them into totals afterwards. AddSample only
 * appends to mSamples; Stop replays the samples through ApplySample into mRecords and then
 * converts ticks to milliseconds, so GetReport has times to show only after Stop.
 */
#include "framework/app/Profiler.h"
#include "framework/base/StringUtil.h"
#include "platform/perf/PerfCounter.h"

#include <cstdint>

namespace Zelk {

Profiler& Profiler::Get()
{
    static Profiler profiler;
    return profiler;
}

void Profiler::Start(bool keepStopped)
{
    mRecords.clear();
    mSamples.clear();
    mOverhead = 0;
    if (!keepStopped)
        mRunning = true;
    mStartStamp = plat::ReadTimeStampCounter();
}

void Profiler::AddSample(const char* name, bool begin)
{
    if (mRunning)
        mSamples.push_back({name, plat::ReadTimeStampCounter(), begin});
}

void Profiler::Stop()
{
    uint64_t end = plat::ReadTimeStampCounter();
    FlushSamples();
    mRunning = false;

    if (mCpuSpeed <= 0)
        mCpuSpeed = MeasureCpuSpeed();
    // Keeps the conversions below from dividing by zero when no speed could be measured.
    if (mCpuSpeed <= 0)
        mCpuSpeed = 1;
    uint64_t speed = uint64_t(mCpuSpeed);

    uint64_t elapsed = end - mStartStamp;
    // The unsigned subtraction would wrap round if the overhead were larger, so the result stops
    // at 0.
    elapsed = elapsed > mOverhead ? elapsed - mOverhead : 0;
    mTotalTime = plat::CountsToMs(elapsed, speed);
    for (auto& [name, r] : mRecords) {
        r.time = plat::CountsToMs(r.totalTicks, speed);
        r.longest = r.longest * 1000.0 / double(speed);
    }
}

void Profiler::FlushSamples()
{
    uint64_t t0 = plat::ReadTimeStampCounter();
    for (const Sample& s : mSamples)
        ApplySample(s);
    mSamples.clear();
    mOverhead += plat::ReadTimeStampCounter() - t0;
}

void Profiler::ApplySample(const Sample& s)
{
    if (s.begin) {
        Record& r = mRecords[s.name];
        ++r.calls;
        // Only the outermost begin sets the stamp, so nested calls are not timed twice. Begins at
        // 100 and 150 with ends at 180 and 300 give 2 calls and 200 ticks.
        if (++r.depth == 1)
            r.startStamp = s.stamp;
        return;
    }
    auto it = mRecords.find(s.name);
    // An end whose section has no begin since Start is ignored.
    if (it == mRecords.end())
        return;
    Record& r = it->second;
    if (r.depth-- == 1) {
        uint64_t d = s.stamp - r.startStamp;
        r.totalTicks += d;
        if (double(d) > r.longest)
            r.longest = double(d);
    }
}

int64_t Profiler::MeasureCpuSpeed()
{
    // Raising the thread's priority for the measurement needs privileges here,
    // so it runs at the thread's own priority.
    int64_t frequency = plat::QueryPerformanceFrequency();
    if (frequency <= 0)
        return 0;
    // A hundredth of the frequency is 10 ms, hence the factor of 100 at the end: 30,000,000 ticks
    // become 3,000,000,000 per second.
    int64_t target = plat::QueryPerformanceCounter() + frequency / 100;
    uint64_t t0 = plat::ReadTimeStampCounter();
    while (plat::QueryPerformanceCounter() < target) {
    }
    uint64_t ticks = plat::ReadTimeStampCounter() - t0;
    if (ticks > uint64_t(INT64_MAX / 100))
        return INT64_MAX;
    return int64_t(ticks) * 100;
}

std::string Profiler::GetReport() const
{
    std::string report = StrFormat("Total Time: %.2f\n", mTotalTime);
    for (const auto& [name, r] : mRecords) {
        // A total of zero gives a share of 0 and avoids a division by zero.
        double share = mTotalTime > 0.0 ? r.time / mTotalTime * 100.0 : 0.0;
        double average = r.calls > 0 ? r.time / r.calls : 0.0;
        report += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name.c_str(),
                            r.calls, share, r.time, average, r.longest);
    }
    return report;
}

} // namespace Zelk
