// Reads arbitrary bytes as the file of the marks of imported messages, beside a small list that
// has equal messages on one block: the read must neither crash nor hang, must name only places
// of the list, each once and in order, and what it marked must come back unchanged from a save
// and a read of the marks.
//
// scripts/fuzz builds and runs it; its files go to $TMPDIR (a memory file system there).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "messages/data_file.h"
#include "messages/joining_marks.h"
#include "messages/mess_list.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "joining_marks_fuzz";

namespace {

std::vector<t_list_itm> sample() {
    std::vector<t_list_itm> items;
    for (const char* text : {"Meeting", "Budget", "Meeting", "", "Meeting"})
        items.emplace_back(text, 2027, 3, 1, 10, 0);
    items.emplace_back("Trip", 2027, 3, 2, -1, -1);
    items.emplace_back("Year", 2028, -1, -1, -1, -1);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = work_dir() + "vellamor.shared";
    write_all(path, data, size);
    t_mess_list list;
    list.assign(sample());
    std::vector<std::size_t> places;
    try {
        places = read_joining_marks(path, list);
    } catch (const t_file_error&) {
        return 0;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        check(places[i] < list.size(), "a place past the list");
        check(i == 0 || places[i - 1] < places[i], "places not ascending");
    }
    list.mark_joining(places);
    save_joining_marks(path, list);
    t_mess_list again;
    again.assign(sample());
    std::vector<std::size_t> back;
    try {
        back = read_joining_marks(path, again);
    } catch (const t_file_error&) {
        check(false, "the saved marks cannot be read");
    }
    check(back == places, "the saved marks name other messages");
    return 0;
}
