/*
 * Reads the local time from a replaceable clock and turns it into a t_date_time. local_now
 * consults the replacement on every call, so now_date_time follows it too.
 */
#include "model/local_clock.h"

#include <chrono>
#include <ctime>

namespace {

std::function<t_local_time()>& clock_override() {
    // One instance shared by all callers, built on first use and accessed without a lock.
    static std::function<t_local_time()> clock;
    return clock;
}

t_local_time system_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    // The remainder takes the sign of the count, so before 1970 a -1 is corrected below to 999.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
            tm.tm_sec,         static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

}  // namespace

t_local_time local_now() {
    const auto& clock = clock_override();
    return clock ? clock() : system_now();
}

void set_local_clock(std::function<t_local_time()> clock) { clock_override() = std::move(clock); }

t_date_time to_date_time(const t_local_time& t) {
    return encode_date(t.yr, t.mth, t.day) + encode_time(t.hr, t.min, t.sec, t.msec);
}

t_date_time now_date_time() { return to_date_time(local_now()); }
