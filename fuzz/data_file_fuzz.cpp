// Loads arbitrary bytes as a message data file, saves what was loaded and loads it again:
// the load must neither crash nor hang, every message it accepted must come back unchanged,
// and the part of the file it could not read must still be at the end of the saved file.
//
// scripts/fuzz builds and runs it; its files go to $TMPDIR (a memory file system there).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "messages/data_file.h"
#include "messages/mess_list.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "data_file_fuzz";

namespace {

// Before every date a key can name, so that no message expires.
constexpr t_date_time long_ago = -1.0e9;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dat = work_dir() + "vellamor.dat";
    const std::string bak = work_dir() + "vellamor.bak";
    write_all(dat, data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);

    t_mess_list first;
    const t_load_result r1 = load_messages(dat, bak, 7, long_ago, first);
    check(read_all(dat) == input, "loading changed the data file");
    check(ends_with(input, r1.kept_tail), "kept tail is not the end of the file");
    check(ends_with(read_all(bak), r1.kept_tail), "backup lacks the unread part");
    check(r1.stopped == (r1.line > 0), "stop without a line");

    save_messages(dat, first, r1.kept_tail);
    const std::string saved = read_all(dat);
    check(ends_with(saved, r1.kept_tail), "saved file lost the unread part");

    t_mess_list second;
    const t_load_result r2 = load_messages(dat, bak, 7, long_ago, second);
    check(r2.kept_tail == r1.kept_tail, "kept tail changed");
    check(r2.stopped == r1.stopped && r2.error_text == r1.error_text, "stop changed");
    check(second.size() == first.size(), "message count changed");
    auto a = first.begin();
    for (auto b = second.begin(); b != second.end(); ++a, ++b)
        check(a->key() == b->key() && a->mess == b->mess, "message changed");
    check(read_all(bak) == saved, "backup of a saved file differs from it");
    return 0;
}
