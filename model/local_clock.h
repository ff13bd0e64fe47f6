#pragma once

#include <functional>

#include "model/block_key.h"

// A reading of the local clock, split into its calendar fields.
struct t_local_time {
    int yr = 1;
    int mth = 1;
    int day = 1;
    int hr = 0;
    int min = 0;
    int sec = 0;
    int msec = 0;
};

// The local clock. Tests replace it with a fixed or stepped one; an empty function
// restores the system clock.
t_local_time local_now();
void set_local_clock(std::function<t_local_time()> clock);

t_date_time to_date_time(const t_local_time& t);
t_date_time now_date_time();
