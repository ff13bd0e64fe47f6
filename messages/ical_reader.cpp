#include "messages/ical_reader.h"

#include <libical/ical.h>
#include <strings.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "messages/text_encoding.h"
#include "platform/ui_text.h"

namespace {

constexpr std::size_t chunk_size = 65536;
constexpr std::size_t lines_per_progress = 2048;

struct t_parser_free {
    void operator()(icalparser* p) const { icalparser_free(p); }
};
using t_parser = std::unique_ptr<icalparser, t_parser_free>;

struct t_line_free {
    void operator()(char* line) const { icalmemory_free_buffer(line); }
};

std::string one_line(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        out += ((c < 0x20 && c != '\t') || c == 0x7F) ? ' ' : ch;
    }
    return out;
}

// A line as an error quotes it: at most 60 bytes, cut at a character, on one line.
std::string quoted_line(const char* line) {
    std::string s = line ? line : "";
    if (s.size() > 60) {
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
    }
    return one_line(text_encoding::text_from_file(s));
}

bool is_blank(const char* s) {
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
    return true;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// One content line as far as the structure goes: its name, and for BEGIN and END the name of
// the component, in capitals and without the blanks a writer may leave at the end.
struct t_content_line {
    enum class t_kind { begin, end, property } kind = t_kind::property;
    bool broken = false;
    std::string name;
    std::string component;
};

t_content_line content_line(const char* line) {
    t_content_line c;
    const char* end = std::strpbrk(line, ";:");
    if (!end || end == line || !std::all_of(line, end, is_name_char)) {
        c.broken = true;
        return c;
    }
    c.name.assign(line, end);
    for (char& ch : c.name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (c.name != "BEGIN" && c.name != "END") return c;
    c.kind = c.name == "BEGIN" ? t_content_line::t_kind::begin : t_content_line::t_kind::end;
    std::string value = *end == ':' ? std::string(end + 1) : std::string();
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.pop_back();
    if (value.empty() || !std::all_of(value.begin(), value.end(), is_name_char)) {
        c.broken = true;
        return c;
    }
    for (char& ch : value) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c.component = std::move(value);
    return c;
}

// The file's text, decoded to UTF-8 a chunk at a time and handed to libical a piece at a
// time. It remembers on which physical line the last piece lay, so that an error can name its
// line.
class t_pieces {
public:
    t_pieces(const t_ical_source& source, const std::string& file_name)
        : source_(source), file_name_(file_name) {}

    char* next(char* out, std::size_t size) {
        if (size < 2) return nullptr;
        std::size_t n = 0;
        while (n < size - 1) {
            if (at_ == text_.size() && !fill()) break;
            char c = text_[at_++];
            if (c == '\0') {
                // libical reads C strings, so a NUL cannot reach it; at the start of a line it
                // would turn the line into the continuation of the one before.
                if (at_line_start_) continue;
                c = ' ';
            }
            if (at_line_start_) {
                ++line_;
                at_line_start_ = false;
            }
            out[n++] = c;
            if (c == '\n') {
                at_line_start_ = true;
                break;
            }
        }
        if (n == 0) return nullptr;
        out[n] = '\0';
        return out;
    }

    int line() const { return line_; }
    double fraction() const {
        if (source_.size == 0) return 1.0;
        return std::min(1.0, static_cast<double>(offset_) / static_cast<double>(source_.size));
    }

private:
    // Reads and decodes chunks until there is text to hand over; false at the end.
    bool fill() {
        text_.clear();
        at_ = 0;
        while (text_.empty() && !ended_) {
            std::string raw(chunk_size, '\0');
            const long n = source_.read_at(offset_, raw.data(), raw.size());
            if (n < 0)
                throw t_ical_error(platform::fill_in(
                    QCoreApplication::translate("t_ical_reader", "\"%1\" cannot be read: %2."),
                    {file_name_, std::strerror(errno)}));
            raw.resize(static_cast<std::size_t>(n));
            offset_ += static_cast<std::uint64_t>(n);
            if (n == 0) ended_ = true;
            std::string_view bytes(raw);
            if (!started_) {
                started_ = true;
                // Windows programs often begin the file with a byte-order mark: UTF-8's is
                // left out, UTF-16's says how to read the rest.
                if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
                    bytes.remove_prefix(3);
                } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
                    utf16_.emplace(bytes[0] == '\xFE');
                    bytes.remove_prefix(2);
                }
            }
            if (!utf16_) {
                text_.append(bytes);
                continue;
            }
            utf16_->decode(bytes, text_);
            if (ended_) utf16_->finish(text_);
        }
        return !text_.empty();
    }

    const t_ical_source& source_;
    const std::string& file_name_;
    std::uint64_t offset_ = 0;
    bool started_ = false;
    bool ended_ = false;
    std::optional<text_encoding::t_utf16_decoder> utf16_;
    std::string text_;
    std::size_t at_ = 0;
    int line_ = 0;
    bool at_line_start_ = true;
};

char* next_piece(char* out, std::size_t size, void* data) {
    return static_cast<t_pieces*>(data)->next(out, size);
}

}  // namespace

t_ical_source text_source(const std::string& text) {
    t_ical_source s;
    s.size = text.size();
    s.read_at = [&text](std::uint64_t offset, char* buffer, std::size_t n) -> long {
        if (offset >= text.size()) return 0;
        const std::size_t k = std::min<std::size_t>(n, text.size() - offset);
        std::memcpy(buffer, text.data() + offset, k);
        return static_cast<long>(k);
    };
    return s;
}

t_ical_reader::t_ical_reader(t_ical_source source, std::string file_name)
    : source_(std::move(source)), file_name_(std::move(file_name)) {}

bool t_ical_reader::read(const t_ical_reader_calls& calls) {
    const std::string not_ical = platform::fill_in(
        QCoreApplication::translate("t_ical_reader", "\"%1\" is not an iCalendar file."),
        {file_name_});
    const auto broken_line = [&](int line_no, const char* raw) {
        return t_ical_error(platform::fill_in(
            QCoreApplication::translate("t_ical_reader",
                                        "\"%1\" cannot be read: line %2 is not valid iCalendar "
                                        "(%3)."),
            {file_name_, std::to_string(line_no), quoted_line(raw)}));
    };

    t_pieces pieces(source_, file_name_);
    const t_parser lines(icalparser_new());
    icalparser_set_gen_data(lines.get(), &pieces);
    // The names of the components open around the current line, outermost first.
    std::vector<std::string> open;
    std::size_t calendars = 0;
    bool seen_first = false;
    // libical reads one piece ahead to see whether the next line continues this one, so a
    // logical line starts where the last piece lay when the previous one was handed over.
    int line_start = 1;
    std::size_t count = 0;

    // The component parsed in full at the moment, and the depth outside it.
    t_parser part;
    bool part_is_event = false;
    std::size_t part_depth = 0;
    // An event scanned for its UID and RECURRENCE-ID lines.
    bool scanning = false;
    std::string uid_line, recurrence_id_line;

    for (;;) {
        char* raw = icalparser_get_line(lines.get(), next_piece);
        if (!raw) break;
        const std::unique_ptr<char, t_line_free> owned(raw);
        const int line_no = line_start;
        line_start = pieces.line();
        if (calls.progress && ++count % lines_per_progress == 0 &&
            !calls.progress(pieces.fraction()))
            return false;
        if (is_blank(raw)) continue;
        const t_content_line c = content_line(raw);
        if (!seen_first) {
            if (c.kind != t_content_line::t_kind::begin || c.component != "VCALENDAR")
                throw t_ical_error(not_ical);
            seen_first = true;
        }
        if (c.broken) throw broken_line(line_no, raw);

        if (c.kind == t_content_line::t_kind::begin) {
            if (open.empty()) {
                // After a calendar, another calendar or nothing: a vCard is no calendar.
                if (c.component != "VCALENDAR") throw t_ical_error(not_ical);
                ++calendars;
            } else if (c.component == "VEVENT" && open.size() > 1) {
                if (calls.nested_event) calls.nested_event();
            } else if (c.component == "VEVENT" && !part && !scanning) {
                if (calls.event) {
                    part.reset(icalparser_new());
                    part_is_event = true;
                    part_depth = open.size();
                } else if (calls.moved_event) {
                    scanning = true;
                    uid_line.clear();
                    recurrence_id_line.clear();
                }
            } else if (c.component == "VTIMEZONE" && open.size() == 1 && calls.zone) {
                part.reset(icalparser_new());
                part_is_event = false;
                part_depth = open.size();
            }
            open.push_back(c.component);
        } else if (c.kind == t_content_line::t_kind::end) {
            // An END closes the innermost component, whatever it names, as libical reads it:
            // a file cut off inside "END:VEVENT" then reads as cut off, which it is.
            if (open.empty()) throw broken_line(line_no, raw);
            open.pop_back();
        } else if (scanning && open.size() == 2) {
            if (c.name == "UID") uid_line = raw;
            else if (c.name == "RECURRENCE-ID") recurrence_id_line = raw;
        } else if (open.size() == 1 && calls.calendar_property) {
            const char* value = std::strchr(raw, ':');
            calls.calendar_property(calendars - 1, c.name, value ? std::string(value + 1) : std::string());
        }

        if (part) {
            icalcomponent* done = icalparser_add_line(part.get(), raw);
            if (open.size() == part_depth) {
                part.reset();
                if (done && part_is_event) calls.event(calendars - 1, done);
                else if (done) calls.zone(calendars - 1, done);
            } else if (done) {
                icalcomponent_free(done);
            }
        } else if (scanning && open.size() == 1) {
            scanning = false;
            if (!recurrence_id_line.empty())
                calls.moved_event(calendars - 1, uid_line, recurrence_id_line);
        }
    }
    if (!seen_first) throw t_ical_error(not_ical);
    if (!open.empty())
        throw t_ical_error(platform::fill_in(
            QCoreApplication::translate("t_ical_reader",
                                        "\"%1\" cannot be read: it ends at line %2 in the "
                                        "middle of a calendar."),
            {file_name_, std::to_string(std::max(pieces.line(), 1))}));
    if (calls.progress && !calls.progress(1.0)) return false;
    return true;
}
