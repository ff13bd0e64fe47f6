#include "messages/draft_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "messages/data_file.h"
#include "messages/text_encoding.h"
#include "model/decimal_text.h"
#include "platform/input_file.h"
#include "platform/safe_write.h"

namespace {

// Far more than an edit line holds; a larger file is no draft of this program's.
constexpr std::size_t max_draft_file_size = 1 << 20;

// Reads the next number of the line, blanks before it skipped; false when there is none.
bool next_number(std::string_view& line, std::int32_t& value) {
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    std::size_t end = start;
    while (end < line.size() && line[end] != ' ') ++end;
    const std::optional<std::int32_t> n = parse_decimal_int32(line.substr(start, end - start));
    if (!n) return false;
    value = *n;
    line.remove_prefix(end);
    return true;
}

}  // namespace

std::optional<t_draft> read_draft(const std::string& path) {
    platform::t_input_file file(path, platform::t_links::refuse);
    if (file.result() != platform::t_input_file::outcome::opened ||
        file.size() > max_draft_file_size)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const long n = file.read(buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > max_draft_file_size) return std::nullopt;
    }
    std::string_view line(bytes);
    line = line.substr(0, line.find_first_of("\r\n"));
    t_draft draft;
    std::int32_t* fields[5] = {&draft.key.yr, &draft.key.mth, &draft.key.day, &draft.key.hr,
                               &draft.key.qtr_hr};
    for (std::int32_t* field : fields)
        if (!next_number(line, *field)) return std::nullopt;
    // One blank parts the numbers from the text, which keeps any blanks of its own.
    if (line.empty() || line.front() != ' ' || !key_is_real(draft.key)) return std::nullopt;
    line.remove_prefix(1);
    if (line.empty()) return std::nullopt;
    draft.text = text_encoding::text_from_file(line);
    return draft;
}

void write_draft(const std::string& path, const std::optional<t_draft>& draft) {
    if (!draft) {
        // Only a file goes; whatever else stands in its place is not this program's.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot remove"), path, errno);
        return;
    }
    // The file holds one line: a line break in the text would end it early.
    std::string text = draft->text;
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    try {
        platform::safe_write(path, data_line(draft->key, text) + "\r\n", platform::side_file_rules);
    } catch (const platform::t_safe_write_error& e) {
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot save the typed text to"), path,
                           e.error_number(), e.what());
    }
}
