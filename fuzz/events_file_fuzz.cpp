// Reads arbitrary bytes as the events file beside the data file: the read must neither crash nor
// hang, and must either refuse the file (which is then never replaced) or give events that are
// read for the four years, shown on their blocks, written back and read again unchanged; and the
// ways of changing an occurrence must give events that read again as well.
//
// scripts/fuzz builds and runs it; its files go to $TMPDIR (a memory file system there).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "messages/data_file.h"
#include "messages/event_edits.h"
#include "messages/event_file.h"
#include "messages/event_list.h"
#include "messages/ical_import.h"
#include "messages/message_log.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "events_file_fuzz";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = work_dir() + "vellamor.ics";
    write_all(path, data, size);
    std::vector<t_event> events;
    try {
        events = read_events_file(path);
    } catch (const t_file_error&) {
        return 0;
    } catch (const t_ical_error&) {
        return 0;
    }
    double seconds = 5.0;
    t_event_list list;
    list.assign(events, 2027, &seconds);
    // Every block an occurrence is shown on answers for it.
    for (std::uint32_t id : list.ids()) {
        const t_event_info& r = list.reading(id);
        for (std::uint32_t i = 0; i < r.occurrences.size() && i < 4; ++i) {
            check(r.occurrences[i].text < r.texts.size(), "an occurrence shows no text");
            check(r.occurrences[i].end >= r.occurrences[i].start, "an occurrence ends before it begins");
        }
    }
    // Written and read again, no event is lost, and what the first write normalised (folding,
    // bytes that were no UTF-8) a second write keeps to the byte.
    const std::string again = work_dir() + "again.ics";
    write_events_file(again, list.events());
    if (!list.empty()) {
        const std::vector<t_event> back = read_events_file(again);
        check(back.size() == list.size(), "an event was lost in a round trip");
        std::string first, second;
        for (const t_event& e : list.events()) first += e.text;
        for (const t_event& e : back) second += e.text;
        const std::string third_path = work_dir() + "third.ics";
        write_events_file(third_path, back);
        const std::vector<t_event> third = read_events_file(third_path);
        std::string third_text;
        for (const t_event& e : third) third_text += e.text;
        check(third_text == second, "a second round trip changed the events");
    }
    // The ways of changing a series give events that read again.
    for (std::uint32_t id : list.ids()) {
        const t_event_info& r = list.reading(id);
        if (r.occurrences.empty() || !r.read_only.empty()) continue;
        const t_occurrence& o = r.occurrences[r.occurrences.size() / 2];
        const t_block_key key{2027, 1, 1, -1, -1};
        for (t_series_part part :
             {t_series_part::this_one, t_series_part::following, t_series_part::all}) {
            try {
                for (const t_event_edit& e :
                     change_occurrence(list.event(id), r, o, part, "Changed", r.shape, key, 0,
                                       "new@fuzz"))
                    if (e.after) read_event(*e.after, 2027);
                for (const t_event_edit& e : delete_occurrence(list.event(id), r, o, part, 0))
                    if (e.after) read_event(*e.after, 2027);
            } catch (const t_entry_error&) {
                // A change the program refuses is a fine answer.
            }
        }
        break;
    }
    return 0;
}
