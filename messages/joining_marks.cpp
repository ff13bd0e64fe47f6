#include "messages/joining_marks.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "messages/data_file.h"
#include "platform/safe_write.h"

namespace {

const char* const header = "Vellamoor joining messages 1";

// The file is never read whole past this size: a list of marks cannot be larger.
constexpr std::uint64_t max_marks_size = std::uint64_t{64} << 20;

// FNV-1a over the text's bytes.
std::uint64_t text_check(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

using t_mark = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::uint64_t>;

t_mark mark_of(const t_list_itm& item) {
    return {item.yr, item.mth, item.day, item.hr, item.qtr_hr, text_check(item.mess)};
}

}  // namespace

std::string joining_marks_file_name(const std::string& data_file_name) {
    const std::string dat = ".dat";
    if (data_file_name.size() > dat.size() &&
        data_file_name.compare(data_file_name.size() - dat.size(), dat.size(), dat) == 0)
        return data_file_name.substr(0, data_file_name.size() - dat.size()) + ".shared";
    return data_file_name + ".shared";
}

void save_joining_marks(const std::string& path, const t_mess_list& list) {
    // Only the blocks and texts of joining messages need counting.
    std::map<t_mark, std::size_t> seen;
    for (const t_list_itm& item : list)
        if (item.joins) seen.emplace(mark_of(item), 0);
    if (seen.empty()) {
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot remove"), path, errno);
        return;
    }
    std::string bytes = std::string(header) + "\n";
    char line[160];
    for (const t_list_itm& item : list) {
        const auto it = seen.find(mark_of(item));
        if (it == seen.end()) continue;
        const std::size_t rank = it->second++;
        if (!item.joins) continue;
        std::snprintf(line, sizeof line, "%zu %d %d %d %d %d %016llx\n", rank, item.yr, item.mth,
                      item.day, item.hr, item.qtr_hr,
                      static_cast<unsigned long long>(std::get<5>(it->first)));
        bytes += line;
    }
    try {
        platform::safe_write(path, bytes, platform::side_file_rules);
    } catch (const platform::t_safe_write_error& e) {
        throw t_file_error(
            QT_TRANSLATE_NOOP("t_file_error", "Cannot save the marks of the imported messages to"),
            path, e.error_number(), e.what());
    }
}

namespace {

std::string not_marks() {
    return QCoreApplication::translate("t_joining_marks",
                                       "It is not a file of the marks of imported messages")
        .toStdString();
}

}  // namespace

std::vector<std::size_t> read_joining_marks(const std::string& path, const t_mess_list& list) {
    std::vector<std::size_t> places;
    // A side file is never followed elsewhere: a link in its place is no file of marks.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return places;
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, errno);
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > max_marks_size)
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, EINVAL,
                           not_marks());
    std::ifstream in(path, std::ios::binary);
    if (!in) throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, errno);
    std::string line;
    if (!std::getline(in, line) || line != header)
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, EINVAL,
                           not_marks());
    std::set<std::pair<t_mark, std::size_t>> marks;
    std::set<t_mark> marked;
    while (std::getline(in, line)) {
        // A line that is not six numbers and a check, each in range, names nothing.
        std::istringstream fields(line);
        std::size_t rank = 0;
        std::int32_t k[5] = {};
        std::uint64_t check = 0;
        fields >> rank >> k[0] >> k[1] >> k[2] >> k[3] >> k[4] >> std::hex >> check;
        if (!fields || !(fields >> std::ws).eof()) continue;
        const t_mark m{k[0], k[1], k[2], k[3], k[4], check};
        marks.emplace(m, rank);
        marked.insert(m);
    }
    if (in.bad()) throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, errno);
    std::map<t_mark, std::size_t> ranks;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const t_mark m = mark_of(list[i]);
        if (!marked.count(m)) continue;
        if (marks.count({m, ranks[m]++})) places.push_back(i);
    }
    return places;
}
