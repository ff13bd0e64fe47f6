#include "messages/joining_marks.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "platform/input_file.h"
#include "platform/parallel_pieces.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

const std::string_view header = "Vellamoor joining messages 1";

// The file is read in pieces of this many bytes.
constexpr std::size_t piece_size = std::size_t{1} << 18;

// FNV-1a over the text's bytes.
std::uint64_t text_check(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, so that bytes from 0x80 up are not sign-extended into the high bits of the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A message as a mark names it: its block and the check of its text.
struct t_mark {
    std::int32_t k[5];
    std::uint32_t check_low, check_high;  // in halves, so that a mark takes 28 bytes
    std::uint64_t check() const { return std::uint64_t{check_high} << 32 | check_low; }
    bool operator==(const t_mark& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

t_mark mark_of(const t_block_key& k, std::uint64_t check) {
    return {{k.yr, k.mth, k.day, k.hr, k.qtr_hr},
            static_cast<std::uint32_t>(check),
            static_cast<std::uint32_t>(check >> 32)};
}

t_mark mark_of(const t_list_itm& item, std::uint64_t check) { return mark_of(item.key(), check); }

// Each distinct mark once, numbered from 0 in the order they came, with counters of the caller's,
// found in one array by open addressing: a look-up costs no allocation, so marking a million
// messages costs a million steps. The marks and their counters lie in the order they came,
// which for the marks of a list is the list's order, so that a walk over the list reads them
// nearly in turn; a slot holds part of its mark's hash beside the number, so that a probe
// reads another mark only when that part agrees.
class t_mark_table {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    struct t_entry {
        t_mark mark;
        std::uint32_t seen = 0;  // messages of this mark met so far
        std::uint32_t next = 0;  // the caller's
        std::uint32_t end = 0;   // the caller's
    };

    explicit t_mark_table(std::size_t expected) {
        std::size_t n = 16;
        while (n < 2 * expected) n *= 2;
        slots_.assign(n, empty);
        entries_.reserve(expected);
    }
    std::size_t size() const { return entries_.size(); }
    t_entry& operator[](std::uint32_t n) { return entries_[n]; }

    // The number of m, made when m is new.
    std::uint32_t add(const t_mark& m) {
        const std::uint64_t h = hash(m);
        std::size_t s = h & (slots_.size() - 1);
        for (; slots_[s] != empty; s = (s + 1) & (slots_.size() - 1))
            if (tag_of(slots_[s]) == tag(h) && entries_[number_of(slots_[s])].mark == m)
                return number_of(slots_[s]);
        if (2 * (entries_.size() + 1) > slots_.size()) {
            grow();
            return add(m);
        }
        const auto n = static_cast<std::uint32_t>(entries_.size());
        slots_[s] = std::uint64_t{tag(h)} << 32 | n;
        entries_.push_back({m});
        return n;
    }
    // The number of m, or none.
    std::uint32_t find(const t_mark& m) const {
        const std::uint64_t h = hash(m);
        for (std::size_t s = h & (slots_.size() - 1); slots_[s] != empty;
             s = (s + 1) & (slots_.size() - 1))
            if (tag_of(slots_[s]) == tag(h) && entries_[number_of(slots_[s])].mark == m)
                return number_of(slots_[s]);
        return none;
    }
    // Asks for the slot of m to be read ahead of its look-up.
    void prefetch(const t_mark& m) const {
        __builtin_prefetch(&slots_[hash(m) & (slots_.size() - 1)]);
    }

private:
    static constexpr std::uint64_t empty = ~std::uint64_t{0};
    static std::uint64_t hash(const t_mark& m) {
        std::uint64_t h = m.check();
        for (std::int32_t v : m.k) h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    static std::uint32_t tag(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }
    static std::uint32_t tag_of(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
    static std::uint32_t number_of(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
    void grow() {
        slots_.assign(slots_.size() * 2, empty);
        for (std::uint32_t n = 0; n < entries_.size(); ++n) {
            const std::uint64_t h = hash(entries_[n].mark);
            std::size_t s = h & (slots_.size() - 1);
            while (slots_[s] != empty) s = (s + 1) & (slots_.size() - 1);
            slots_[s] = std::uint64_t{tag(h)} << 32 | n;
        }
    }

    std::vector<std::uint64_t> slots_;
    std::vector<t_entry> entries_;
};

// How far ahead of a look-up its slot is asked for.
constexpr std::size_t look_ahead = 32;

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
    const std::uint64_t check = m.check();
    for (int shift = 60; shift >= 0; shift -= 4) *p++ = digits[(check >> shift) & 0xF];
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
    std::uint64_t check = 0;
    r = std::from_chars(p, end, check, 16);
    if (r.ec != std::errc()) return false;
    out.mark.check_low = static_cast<std::uint32_t>(check);
    out.mark.check_high = static_cast<std::uint32_t>(check >> 32);
    p = r.ptr;
    skip();
    return p == end;
}

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, EINVAL, reason);
}

// Hands every line of the file after its header that names a message to sink, reading the
// file piece by piece.
template <class Sink>
void read_lines(const std::string& path, platform::t_input_file& file, Sink sink) {
    std::string piece(piece_size, '\0');
    std::string carry;  // the start of a line that runs on into the next piece
    bool overlong = false;  // within a line longer than a piece, which names nothing
    bool header_read = false;
    const auto not_marks = [&] {
        refuse(path, platform::fill_in(
                         QCoreApplication::translate(
                             "t_joining_marks",
                             "Its first line is not \"%1\", so it is not a file of the marks of "
                             "imported messages"),
                         {header}));
    };
    const auto take = [&](std::string_view line) {
        if (!header_read) {
            if (line != header) not_marks();
            header_read = true;
            return;
        }
        t_line l{};
        // A line that is not six numbers and a check, each in range, names nothing.
        if (parse_line(line, l)) sink(l);
    };
    for (;;) {
        const long n = file.read(piece.data(), piece.size());
        if (n < 0)
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, errno);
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
        refuse(path, QCoreApplication::translate(
                         "t_joining_marks",
                         "It is empty, so it is not a file of the marks of imported messages")
                         .toStdString());
}

}  // namespace

// "cal.dat" gives "cal.shared"; a bare ".dat" or any other ending, "cal.DAT" included, keeps its
// whole name and gets ".shared" added.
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
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot remove"), path, errno);
        return;
    }
    try {
        std::vector<std::uint64_t> checks(items.size());
        t_mark_table table(joining);
        for (std::size_t i = 0; i < items.size(); ++i) checks[i] = text_check(items[i].mess);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i + look_ahead < items.size() && items[i + look_ahead].joins)
                table.prefetch(mark_of(items[i + look_ahead], checks[i + look_ahead]));
            if (items[i].joins) table.add(mark_of(items[i], checks[i]));
        }
        platform::t_safe_file_writer file(path, header.size() + 1 + joining * 40,
                                          platform::side_file_rules);
        file.write(header);
        file.write("\n");
        // Lines are gathered into pieces before they go to the writer.
        std::string piece;
        piece.reserve(piece_size + 256);
        char line[256];
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i + look_ahead < items.size())
                table.prefetch(mark_of(items[i + look_ahead], checks[i + look_ahead]));
            const t_mark m = mark_of(items[i], checks[i]);
            const std::uint32_t n = table.find(m);
            if (n == t_mark_table::none) continue;
            const std::uint32_t rank = table[n].seen++;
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
        throw t_file_error(
            QT_TRANSLATE_NOOP("t_file_error", "Cannot save the marks of the imported messages to"),
            path, e.error_number(), e.what());
    } catch (const std::bad_alloc&) {
        throw t_file_error(
            QT_TRANSLATE_NOOP("t_file_error", "Cannot save the marks of the imported messages to"),
            path, ENOMEM,
            QCoreApplication::translate("t_joining_marks", "There is not enough memory for them")
                .toStdString());
    }
}

// A file's marks: the table of its marks, each with the ranks it names in ranks, from its next
// to its end.
struct t_joining_marks::t_data {
    t_mark_table table{0};
    std::vector<std::uint32_t> ranks;
};

t_joining_marks::t_joining_marks() = default;
t_joining_marks::~t_joining_marks() = default;
t_joining_marks::t_joining_marks(t_joining_marks&&) noexcept = default;
t_joining_marks& t_joining_marks::operator=(t_joining_marks&&) noexcept = default;

t_joining_marks read_joining_marks(const std::string& path) {
    t_joining_marks marks;
    // A side file is never followed elsewhere: a link in its place is no file of marks.
    platform::t_input_file file(path, platform::t_links::refuse);
    if (file.result() == platform::t_input_file::outcome::missing) return marks;
    if (file.result() == platform::t_input_file::outcome::refused)
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path,
                           file.error_number(), file.reason());
    if (file.size() > max_joining_marks_size)
        refuse(path, platform::fill_in(
                         QCoreApplication::translate(
                             "t_joining_marks",
                             "It holds %1 MiB, more than the %2 MiB that the marks of the largest "
                             "data file can take, so it is not a file of the marks of imported "
                             "messages"),
                         {std::to_string(file.size() >> 20),
                          std::to_string(max_joining_marks_size >> 20)}));
    try {
        // Each line's mark goes into the table as it is read, a few lines at a time so that
        // their slots can be fetched ahead; of the line only its mark's number and its rank
        // are kept. A line takes some 36 bytes; room for more than a few million grows as
        // they come.
        const auto expected = static_cast<std::size_t>(
            std::min<std::uint64_t>(file.size() / 36, std::uint64_t{1} << 22));
        auto data = std::make_unique<t_joining_marks::t_data>();
        t_mark_table& table = data->table;
        table = t_mark_table(expected + 16);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;
        lines.reserve(expected + 16);
        t_line batch[look_ahead];
        std::size_t batched = 0;
        const auto add_batch = [&] {
            for (std::size_t b = 0; b < batched; ++b) {
                const std::uint32_t n = table.add(batch[b].mark);
                ++table[n].end;
                lines.emplace_back(n, batch[b].rank);
            }
            batched = 0;
        };
        read_lines(path, file, [&](const t_line& l) {
            table.prefetch(l.mark);
            batch[batched++] = l;
            if (batched == look_ahead) add_batch();
        });
        add_batch();
        if (lines.empty()) return marks;
        std::uint32_t at = 0;
        for (std::uint32_t n = 0; n < table.size(); ++n) {
            table[n].next = at;
            at += table[n].end;
            table[n].end = table[n].next;
        }
        std::vector<std::uint32_t>& ranks = data->ranks;
        ranks.resize(lines.size());
        for (const auto& [n, rank] : lines) ranks[table[n].end++] = rank;
        lines = {};
        for (std::uint32_t n = 0; n < table.size(); ++n)
            if (table[n].end - table[n].next > 1)
                std::sort(ranks.begin() + table[n].next, ranks.begin() + table[n].end);
        marks.data_ = std::move(data);
    } catch (const std::bad_alloc&) {
        throw t_file_error(
            QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, ENOMEM,
            QCoreApplication::translate("t_joining_marks", "There is not enough memory to read it")
                .toStdString());
    }
    return marks;
}

std::vector<std::size_t> t_joining_marks::places_in(const t_mess_list& list) {
    std::vector<std::size_t> places;
    if (!data_) return places;
    t_mark_table& table = data_->table;
    const std::vector<std::uint32_t>& ranks = data_->ranks;
    // Which mark each message has, if any, is looked up in pieces of the list at once. Walking
    // the list then, each message with a mark is the next of its kind; its rank is marked or
    // not, and the ranks of a mark are looked at in ascending order.
    std::vector<std::uint32_t> numbers(list.size());
    platform::parallel_pieces(list.size(), 1 << 16, [&](std::size_t begin, std::size_t end) {
        std::vector<std::uint64_t> checks(end - begin);
        for (std::size_t i = begin; i < end; ++i) checks[i - begin] = text_check(list[i].mess);
        for (std::size_t i = begin; i < end; ++i) {
            if (i + look_ahead < end)
                table.prefetch(mark_of(list[i + look_ahead], checks[i + look_ahead - begin]));
            numbers[i] = table.find(mark_of(list[i], checks[i - begin]));
        }
    });
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint32_t n = numbers[i];
        if (n == t_mark_table::none) continue;
        t_mark_table::t_entry& e = table[n];
        const std::uint32_t rank = e.seen++;
        while (e.next < e.end && ranks[e.next] < rank) ++e.next;
        if (e.next < e.end && ranks[e.next] == rank) places.push_back(i);
    }
    data_.reset();
    return places;
}

std::vector<std::size_t> read_joining_marks(const std::string& path, const t_mess_list& list) {
    return read_joining_marks(path).places_in(list);
}

t_joining_marks_reader::t_joining_marks_reader(std::string path)
    : thread_([this, path = std::move(path)] {
          try {
              marks_ = read_joining_marks(path);
          } catch (...) {
              failure_ = std::current_exception();
          }
      }) {}

t_joining_marks_reader::~t_joining_marks_reader() {
    if (thread_.joinable()) thread_.join();
}

t_joining_marks t_joining_marks_reader::take() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return std::move(marks_);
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
    throw t_file_error(QT_TRANSLATE_NOOP("t_file_error",
                                         "Cannot keep the unreadable marks of imported messages "
                                         "aside as"),
                       aside, errno);
}
