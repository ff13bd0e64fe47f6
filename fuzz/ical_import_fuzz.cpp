// Plans the import of arbitrary bytes as an iCalendar file into a list that already holds a
// few messages: the import must neither crash nor hang; a rejected file gets an error naming
// it; an accepted one gives messages on real blocks with one-line texts no longer than a
// message holds, with a progress that only rises, to 1; and exporting the planned messages and
// importing that export into an empty list gives exactly those messages back.
//
// The import's time bounds are tightened here, so that every input ends within a fraction of
// the time limit scripts/fuzz gives each one: an input that outlasts it has found work the
// bounds do not reach (a rule or a zone that keeps libical busy, a name that opens a file).
//
// scripts/fuzz builds and runs it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "ical_import_fuzz";

namespace {

constexpr t_local_time fuzz_now{2027, 1, 10, 12, 0, 0, 0};

t_import_limits fuzz_limits() {
    t_import_limits limits;
    limits.seconds_per_event = 0.05;
    limits.seconds_per_file = 0.5;
    return limits;
}

// UTF-16 code units, as the edit line counts them.
std::size_t units(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    return n;
}

const t_mess_list& current() {
    static const t_mess_list list = [] {
        t_mess_list l;
        l.append(t_list_itm("Team stand-up", 2027, 1, 11, 10, 30));
        l.append(t_list_itm("Daily, five", 2027, 3, 1, 10, 0));
        l.append(t_list_itm("Sommerferien", 2027, 8, -1, -1, -1));
        return l;
    }();
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A zone with summer time, so that conversions are exercised.
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    double last = -1.0;
    t_import_plan plan;
    try {
        plan = plan_ical_import(
            text, "fuzz.ics", current(), 7, fuzz_now,
            [&](double f) {
                check(f >= last && f >= 0.0 && f <= 1.0, "progress out of order");
                last = f;
                return true;
            },
            fuzz_limits());
    } catch (const t_ical_error& e) {
        check(std::string(e.what()).rfind("\"fuzz.ics\" ", 0) == 0, "error without the name");
        return 0;
    }
    check(!plan.cancelled, "cancelled without being asked");
    check(last == 1.0, "progress did not reach the end");

    std::vector<std::pair<t_block_key, std::string>> added;
    for (const t_import_item& i : plan.to_add) {
        check(key_is_real(i.key) && key_level(i.key) >= level_yr, "message on no block");
        check(!i.text.empty(), "empty message");
        check(i.text.find_first_of("\r\n") == std::string::npos, "line break in a message");
        check(units(i.text) <= max_message_length, "a message longer than the edit line");
        added.emplace_back(i.key, i.text);
    }

    const t_ical_export out = export_ical(added, 1799140530);
    if (out.skipped != 0) return 0;  // a block libical cannot write
    check(plan.notes.shared_blocks <= plan.to_add.size(), "more shared blocks than messages");
    const t_import_plan again = plan_ical_import(out.text, "again.ics", {}, 7, fuzz_now);
    check(again.skipped.empty(), "the export of an import skips something");
    check(again.to_add.size() == plan.to_add.size(), "the export of an import lost messages");
    for (std::size_t i = 0; i < again.to_add.size(); ++i) {
        check(again.to_add[i].key == plan.to_add[i].key, "round trip moved a message");
        check(again.to_add[i].text == plan.to_add[i].text, "round trip changed a text");
    }
    return 0;
}
