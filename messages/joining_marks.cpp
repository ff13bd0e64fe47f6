#include "messages/joining_marks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "platform/input_file.h"
#include "platform/safe_write.h"

namespace {

const std::string_view header = "Vellamoor joining messages 1";

// The file is read in pieces of this many bytes.
constexpr std::size_t piece_size = std::size_t{1} << 18;

// FNV-1a over the text's bytes.
std::uint64_t text_check(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A message as a mark names it: its block and the check of its text.
struct t_mark {
    std::int32_t k[5];
    std::uint64_t check;
    bool operator==(const t_mark& o) const {
        return check == o.check && std::memcmp(k, o.k, sizeof k) == 0;
    }
};

t_mark mark_of(const t_list_itm& item, std::uint64_t check) {
    return {{item.yr, item.mth, item.day, item.hr, item.qtr_hr}, check};
}

// Each distinct mark once, with a number of its own from 0 in the order they came, found in one
// array by open addressing: a look-up costs no allocation, so marking a million messages costs
// a million steps.
class t_mark_table {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    explicit t_mark_table(std::size_t expected) {
        std::size_t n = 16;
        while (n < 2 * expected) n *= 2;
        slots_.assign(n, none);
        marks_.reserve(expected);
    }
    std::size_t size() const { return marks_.size(); }

    // The number of m, made when m is new.
    std::uint32_t add(const t_mark& m) {
        std::size_t s = home(m);
        for (; slots_[s] != none; s = (s + 1) & (slots_.size() - 1))
            if (marks_[slots_[s]] == m) return slots_[s];
        if (2 * (marks_.size() + 1) > slots_.size()) {
            grow();
            return add(m);
        }
        slots_[s] = static_cast<std::uint32_t>(marks_.size());
        marks_.push_back(m);
        return slots_[s];
    }
    // The number of m, or none.
    std::uint32_t find(const t_mark& m) const {
        for (std::size_t s = home(m); slots_[s] != none; s = (s + 1) & (slots_.size() - 1))
            if (marks_[slots_[s]] == m) return slots_[s];
        return none;
    }

private:
    std::size_t home(const t_mark& m) const {
        std::uint64_t h = m.check;
        for (std::int32_t v : m.k) h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29)) & (slots_.size() - 1);
    }
    void grow() {
        slots_.assign(slots_.size() * 2, none);
        for (std::uint32_t i = 0; i < marks_.size(); ++i) {
            std::size_t s = home(marks_[i]);
            while (slots_[s] != none) s = (s + 1) & (slots_.size() - 1);
            slots_[s] = i;
        }
    }

    std::vector<std::uint32_t> slots_;
    std::vector<t_mark> marks_;
};

char* put_decimal(char* p, char* end, long long v) {
    return std::to_chars(p, end, v).ptr;
}

// One line of the file from its fields.
char* put_line(char* p, char* end, std::uint64_t rank, const t_mark& m) {
    p = put_decimal(p, end, static_cast<long long>(rank));
    for (std::int32_t v : m.k) {
        *p++ = ' ';
        p = put_decimal(p, end, v);
    }
    *p++ = ' ';
    static const char digits[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4) *p++ = digits[(m.check >> shift) & 0xF];
    *p++ = '\n';
    return p;
}

// A line read: the mark and which of the equal messages it names.
struct t_line {
    t_mark mark;
    std::uint32_t rank;
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one line, without its line feed, as a rank, five numbers of a block and a check in
// hexadecimal, parted by blanks; false when it is anything else or a number is out of range.
bool parse_line(std::string_view line, t_line& out) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto skip = [&] {
        while (p != end && blank(*p)) ++p;
    };
    const auto field_end = [&](const char* q) { return q == end || blank(*q); };
    skip();
    std::uint64_t rank = 0;
    auto r = std::from_chars(p, end, rank);
    if (r.ec != std::errc() || !field_end(r.ptr) || rank >= std::numeric_limits<std::uint32_t>::max())
        return false;
    out.rank = static_cast<std::uint32_t>(rank);
    p = r.ptr;
    for (std::int32_t& v : out.mark.k) {
        skip();
        r = std::from_chars(p, end, v);
        if (r.ec != std::errc() || !field_end(r.ptr)) return false;
        p = r.ptr;
    }
    skip();
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    r = std::from_chars(p, end, out.mark.check, 16);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    skip();
    return p == end;
}

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw t_file_error("Cannot read", path, EINVAL, reason);
}

// Every line of the file after its header, read piece by piece.
std::vector<t_line> read_lines(const std::string& path, platform::t_input_file& file) {
    std::vector<t_line> lines;
    std::string piece(piece_size, '\0');
    std::string carry;  // the start of a line that runs on into the next piece
    bool overlong = false;  // within a line longer than a piece, which names nothing
    bool header_read = false;
    const auto not_marks = [&] {
        refuse(path, "Its first line is not \"" + std::string(header) +
                         "\", so it is not a file of the marks of imported messages");
    };
    const auto take = [&](std::string_view line) {
        if (!header_read) {
            if (line != header) not_marks();
            header_read = true;
            return;
        }
        t_line l{};
        // A line that is not six numbers and a check, each in range, names nothing.
        if (parse_line(line, l)) lines.push_back(l);
    };
    for (;;) {
        const long n = file.read(piece.data(), piece.size());
        if (n < 0) throw t_file_error("Cannot read", path, errno);
        if (n == 0) break;
        std::string_view rest(piece.data(), static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = rest.find('\n')) != std::string_view::npos;) {
            if (overlong) {
                overlong = false;
            } else if (carry.empty()) {
                take(rest.substr(0, nl));
            } else {
                carry.append(rest.substr(0, nl));
                take(carry);
                carry.clear();
            }
            rest.remove_prefix(nl + 1);
        }
        if (overlong) continue;
        carry.append(rest);
        // No line this program writes is as long as a piece.
        if (carry.size() > piece_size) {
            if (!header_read) not_marks();
            carry.clear();
            overlong = true;
        }
    }
    if (!carry.empty()) take(carry);
    if (!header_read)
        refuse(path, "It is empty, so it is not a file of the marks of imported messages");
    return lines;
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
    save_joining_marks(path, *list.items_snapshot());
}

void save_joining_marks(const std::string& path, const std::vector<t_list_itm>& items) {
    // Each text is checked once. Only the marks of joining messages need counting; a message
    // that does not join counts where it has the block and text of one that does.
    std::size_t joining = 0;
    for (const t_list_itm& item : items) joining += item.joins ? 1 : 0;
    if (joining == 0) {
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            throw t_file_error("Cannot remove", path, errno);
        return;
    }
    try {
        std::vector<std::uint64_t> checks(items.size());
        t_mark_table table(joining);
        for (std::size_t i = 0; i < items.size(); ++i) {
            checks[i] = text_check(items[i].mess);
            if (items[i].joins) table.add(mark_of(items[i], checks[i]));
        }
        std::vector<std::uint32_t> seen(table.size(), 0);
        platform::t_safe_file_writer file(path, header.size() + 1 + joining * 40);
        file.write(header);
        file.write("\n");
        // Lines are gathered into pieces before they go to the writer.
        std::string piece;
        piece.reserve(piece_size + 256);
        char line[256];
        for (std::size_t i = 0; i < items.size(); ++i) {
            const t_mark m = mark_of(items[i], checks[i]);
            const std::uint32_t n = table.find(m);
            if (n == t_mark_table::none) continue;
            const std::uint32_t rank = seen[n]++;
            if (!items[i].joins) continue;
            piece.append(line, put_line(line, line + sizeof line, rank, m));
            if (piece.size() >= piece_size) {
                file.write(piece);
                piece.clear();
            }
        }
        file.write(piece);
        file.commit();
    } catch (const platform::t_safe_write_error& e) {
        throw t_file_error("Cannot save the marks of the imported messages to", path,
                           e.error_number(), e.what());
    } catch (const std::bad_alloc&) {
        throw t_file_error("Cannot save the marks of the imported messages to", path, ENOMEM,
                           "There is not enough memory for them");
    }
}

std::vector<std::size_t> read_joining_marks(const std::string& path, const t_mess_list& list) {
    std::vector<std::size_t> places;
    platform::t_input_file file(path);
    if (file.result() == platform::t_input_file::outcome::missing) return places;
    if (file.result() == platform::t_input_file::outcome::refused)
        throw t_file_error("Cannot read", path, file.error_number(), file.reason());
    if (file.size() > max_joining_marks_size)
        refuse(path, "It holds " + std::to_string(file.size() >> 20) + " MiB, more than the " +
                         std::to_string(max_joining_marks_size >> 20) +
                         " MiB that the marks of the largest data file can take, so it is not a "
                         "file of the marks of imported messages");
    try {
        const std::vector<t_line> lines = read_lines(path, file);
        if (lines.empty()) return places;
        // The ranks each mark names, gathered by mark: first[n] to first[n + 1] in ranks.
        t_mark_table table(lines.size());
        std::vector<std::uint32_t> number(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) number[i] = table.add(lines[i].mark);
        std::vector<std::uint32_t> first(table.size() + 1, 0);
        for (std::uint32_t n : number) ++first[n + 1];
        for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
        std::vector<std::uint32_t> ranks(lines.size());
        {
            std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
            for (std::size_t i = 0; i < lines.size(); ++i) ranks[fill[number[i]]++] = lines[i].rank;
        }
        for (std::size_t n = 0; n + 1 < first.size(); ++n)
            std::sort(ranks.begin() + first[n], ranks.begin() + first[n + 1]);
        // Walking the list, each message with a marked block and text is the next of its kind;
        // its rank is marked or not, and the ranks of a mark are looked at in ascending order.
        std::vector<std::uint32_t> seen(table.size(), 0);
        std::vector<std::uint32_t>& next = number;  // no longer needed: each mark's next rank
        next.assign(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const t_list_itm& item = list[i];
            const std::uint32_t n = table.find(mark_of(item, text_check(item.mess)));
            if (n == t_mark_table::none) continue;
            const std::uint32_t rank = seen[n]++;
            while (next[n] < first[n + 1] && ranks[next[n]] < rank) ++next[n];
            if (next[n] < first[n + 1] && ranks[next[n]] == rank) places.push_back(i);
        }
    } catch (const std::bad_alloc&) {
        throw t_file_error("Cannot read", path, ENOMEM, "There is not enough memory to read it");
    }
    return places;
}

std::string unreadable_marks_name(const std::string& path, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".unreadable-" + stamp;
    std::string name = base;
    struct stat st {};
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

void keep_marks_aside(const std::string& path, const std::string& aside) {
    if (std::rename(path.c_str(), aside.c_str()) == 0 || errno == ENOENT) return;
    throw t_file_error("Cannot keep the unreadable marks of imported messages aside as", aside,
                       errno);
}
