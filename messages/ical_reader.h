#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "messages/ical_import.h"

// libical's component, as its own header names it.
typedef struct icalcomponent_impl icalcomponent;

// Where the bytes of an iCalendar file come from: read_at gives up to n bytes from offset, 0 at
// the end and -1 with errno set when reading fails. A reader may read the same bytes twice.
struct t_ical_source {
    std::function<long(std::uint64_t offset, char* buffer, std::size_t n)> read_at;
    std::uint64_t size = 0;
};

// The bytes of text, which must outlive the source.
t_ical_source text_source(const std::string& text);

// What a reading hands over. Components are libical's, and each call takes over the one it
// gets. A call left unset leaves that part unread: its lines are only checked.
struct t_ical_reader_calls {
    // Each VEVENT directly inside a VCALENDAR; calendar counts the VCALENDARs from 0.
    std::function<void(std::size_t calendar, icalcomponent* event)> event;
    // Each VTIMEZONE directly inside a VCALENDAR.
    std::function<void(std::size_t calendar, icalcomponent* zone)> zone;
    // When events are not handed over: each one that names an occurrence of a series, by its
    // UID and RECURRENCE-ID lines, unfolded.
    std::function<void(std::size_t calendar, const std::string& uid_line,
                       const std::string& recurrence_id_line)>
        moved_event;
    // Each VEVENT that lies inside anything but a VCALENDAR (a task, an unknown part, another
    // event); it is not handed over.
    std::function<void()> nested_event;
    // Each property of a VCALENDAR itself (METHOD, PRODID...), by its name in capitals and its
    // value, before the components that follow it.
    std::function<void(std::size_t calendar, const std::string& name, const std::string& value)>
        calendar_property;
    // The fraction of the file read; false asks the reading to stop.
    t_import_progress progress;
};

// Reads an iCalendar file a piece at a time, so that no more than one component is held, and
// checks its structure on the way. The file's text may be UTF-8, with or without a byte-order
// mark, or UTF-16 with one; lines may end in CR LF or LF alone. A NUL byte, which libical
// cannot read, is a blank inside a line and nothing at its start, so that it never makes a line
// a continuation of the one before.
class t_ical_reader {
public:
    // file_name names the file in errors.
    t_ical_reader(t_ical_source source, std::string file_name);

    // Reads the whole file from its start, handing over what calls asks for. False when the
    // progress asked to stop. Throws t_ical_error when the text is not iCalendar, has a line
    // that is no content line or a BEGIN or END that does not fit, or breaks off inside a
    // calendar; and when the file cannot be read.
    bool read(const t_ical_reader_calls& calls);

private:
    t_ical_source source_;
    std::string file_name_;
};
