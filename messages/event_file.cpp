/*
 * Turns a stored iCalendar file into one t_event per UID and writes such events back. Reading
 * streams the components through callbacks that sort them by UID and calendar, and joins events
 * with their time zones once the whole file has been read. What was gathered then becomes text in
 * event_of_components. Two further functions work on a single event's text: one puts a component
 * into it, the other tells whether a component is newer than the one it would replace. Both pair
 * components by RECURRENCE-ID.
 */
#include "messages/event_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include "messages/data_file.h"
#include "messages/ical_reader.h"
#include "messages/ical_times.h"
#include "platform/input_file.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

// The texts the user is shown, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_event_file)
};

// Together with calendar_end this wraps one event, so a saved file is a row of complete calendars.
// iCalendar lines end in CRLF, which the components' own text has to follow too.
const std::string calendar_head =
    std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:") + ical_product_id + "\r\n";
const char* const calendar_end = "END:VCALENDAR\r\n";

// The TZIDs that the times of a component name.
std::set<std::string> tzids_of(icalcomponent* c) {
    // Looks at the component's own properties, not at components nested in it. libical keeps the
    // place of these loops inside the component and the property, so neither may be walked by
    // other code meanwhile.
    std::set<std::string> out;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY))
        for (icalparameter* q = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER); q;
             q = icalproperty_get_next_parameter(p, ICAL_TZID_PARAMETER))
            if (const char* id = icalparameter_get_tzid(q)) out.insert(id);
    return out;
}

// Gives the empty text for a zone without a TZID; read_events_file drops such a zone.
std::string tzid_of_zone(icalcomponent* zone) {
    icalproperty* p = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const char* id = p ? icalproperty_get_tzid(p) : nullptr;
    return id ? id : "";
}

// The events of a file as they are gathered: by UID, each with its components and the zones
// they name.
struct t_gathered {
    std::string uid;
    std::vector<std::string> series;  // in file order; a well-formed event has one
    std::vector<std::string> moved;
    // Collected from all components of the UID, the series and the moved occurrences alike.
    std::set<std::string> tzids;
    // Filled after the whole file has been read; the first definition found for a TZID stays.
    std::map<std::string, std::string> zones;  // by TZID
};

}  // namespace

// A dot counts as the start of an extension only in the last part of the path: "a.d/events" gives
// "a.d/events.ics", not "a.ics".
std::string events_file_name(const std::string& data_file_name) {
    const std::size_t slash = data_file_name.rfind('/');
    const std::size_t dot = data_file_name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return data_file_name + ".ics";
    return data_file_name.substr(0, dot) + ".ics";
}

t_event event_of_components(const std::string& uid, const std::vector<std::string>& events,
                            const std::vector<std::string>& zones) {
    std::set<std::string> named;
    for (const std::string& e : events) {
        // Parsed just to learn the TZIDs. Text that does not parse names no zones here, but it is
        // still put into the event below.
        t_component c(icalcomponent_new_from_string(e.c_str()));
        if (c) {
            const std::set<std::string> ids = tzids_of(c.get());
            named.insert(ids.begin(), ids.end());
        }
    }
    std::string text = calendar_head;
    std::set<std::string> written;
    for (const std::string& z : zones) {
        t_component c(icalcomponent_new_from_string(z.c_str()));
        if (!c) continue;
        const std::string id = tzid_of_zone(c.get());
        // The test for being named comes first, so that written holds just the zones that are put
        // out. Of two zones with one TZID the first is kept.
        if (!named.count(id) || !written.insert(id).second) continue;
        text += z;
    }
    for (const std::string& e : events) text += e;
    text += calendar_end;
    return {uid, text};
}

namespace {

// The time a component's RECURRENCE-ID names, or the null time for its series.
icaltimetype recurrence_of(icalcomponent* c) {
    // libical is asked for the value only when the property is there, so that the null time stands
    // for a missing RECURRENCE-ID.
    return icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)
               ? icalcomponent_get_recurrenceid(c)
               : icaltime_null_time();
}

// Two series match each other, and a series never matches a moved occurrence. Otherwise the date
// and clock fields are compared as written, without converting between zones.
bool same_recurrence(icalcomponent* a, icalcomponent* b) {
    const icaltimetype x = recurrence_of(a), y = recurrence_of(b);
    if (icaltime_is_null_time(x) || icaltime_is_null_time(y))
        return icaltime_is_null_time(x) && icaltime_is_null_time(y);
    return x.year == y.year && x.month == y.month && x.day == y.day && x.hour == y.hour &&
           x.minute == y.minute && x.second == y.second;
}

// The component of root that has the same RECURRENCE-ID as c.
icalcomponent* counterpart(icalcomponent* root, icalcomponent* c) {
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
        if (same_recurrence(e, c)) return e;
    return nullptr;
}

}  // namespace

t_event event_with_component(const t_event& event, const std::string& component) {
    // This setting is global to libical. With fatal errors on, a malformed property would abort
    // the program instead of being reported.
    icalerror_set_errors_are_fatal(0);
    t_component root(icalparser_parse_string(event.text.c_str()));
    t_component added(icalcomponent_new_from_string(component.c_str()));
    if (!root || !added || icalcomponent_isa(added.get()) != ICAL_VEVENT_COMPONENT) return event;
    strip_parse_errors(added.get());
    if (icalcomponent* old = counterpart(root.get(), added.get())) {
        // Removing only detaches the component from its parent, so it must be freed here as well.
        icalcomponent_remove_component(root.get(), old);
        icalcomponent_free(old);
    }
    // The root owns the component from here on; release() keeps added from freeing it a second
    // time.
    icalcomponent_add_component(root.get(), added.release());
    return {event.uid, ical_text(root.get())};
}

// Text that cannot be parsed, on either side, counts as newer.
bool is_newer_version(const std::string& component, const t_event& event) {
    icalerror_set_errors_are_fatal(0);
    t_component root(icalparser_parse_string(event.text.c_str()));
    t_component c(icalcomponent_new_from_string(component.c_str()));
    if (!root || !c) return true;
    icalcomponent* old = counterpart(root.get(), c.get());
    if (!old) return true;
    const int seq = icalcomponent_get_sequence(c.get()), old_seq = icalcomponent_get_sequence(old);
    // SEQUENCE decides alone when it differs: 2 beats 1 even with an earlier DTSTAMP.
    if (seq != old_seq) return seq > old_seq;
    const icaltimetype stamp = icalcomponent_get_dtstamp(c.get());
    const icaltimetype old_stamp = icalcomponent_get_dtstamp(old);
    // An equal stamp is not newer, so the same version arriving again gives false.
    return icaltime_compare(stamp, old_stamp) > 0;
}

std::vector<t_event> read_events_file(const std::string& path) {
    platform::t_input_file file(path);
    if (file.result() == platform::t_input_file::outcome::missing) return {};
    if (file.result() != platform::t_input_file::outcome::opened)
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path,
                           file.error_number(), file.reason());
    // Checked before anything is read. The shift by 20 turns bytes into MiB for the message.
    if (file.size() > max_data_file_size)
        throw t_file_error(
            QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, EFBIG,
            platform::fill_in(texts::tr("%1 (%2 bytes; an events file may hold at most %3 MiB)"),
                              {std::strerror(EFBIG), std::to_string(file.size()),
                               std::to_string(max_data_file_size >> 20)}));
    t_ical_source source;
    source.size = file.size();
    // Holds file by reference, so file has to outlive the reader below.
    source.read_at = [&file](std::uint64_t offset, char* buffer, std::size_t n) {
        return file.read_at(offset, buffer, n);
    };

    icalerror_set_errors_are_fatal(0);
    std::vector<t_gathered> gathered;
    // Maps to a place in gathered rather than to a pointer, because gathered moves its elements as
    // it grows.
    std::unordered_map<std::string, std::size_t> by_uid;
    // Each calendar's zones by TZID, and the events of each calendar.
    std::vector<std::map<std::string, std::string>> zones;
    // Holds places in gathered. One with several components in a calendar is listed several times,
    // which does no harm as zones are added with emplace.
    std::vector<std::vector<std::size_t>> in_calendar;
    // Grows both lists together, so that calendar is a valid index in either, also when calendars
    // before it brought neither zones nor events.
    const auto calendar_at = [&](std::size_t calendar) {
        while (zones.size() <= calendar) {
            zones.emplace_back();
            in_calendar.emplace_back();
        }
    };
    std::size_t unnamed = 0;
    t_ical_reader_calls calls;
    calls.zone = [&](std::size_t calendar, icalcomponent* zone) {
        // The callback owns the component it is handed; this frees it on every way out, exceptions
        // included. The event callback does the same.
        t_component owned(zone);
        calendar_at(calendar);
        const std::string id = tzid_of_zone(zone);
        strip_parse_errors(zone);
        if (!id.empty()) zones[calendar].emplace(id, ical_text(zone));
    };
    calls.event = [&](std::size_t calendar, icalcomponent* event) {
        t_component owned(event);
        calendar_at(calendar);
        std::string uid = uid_of(event);
        // A control character in a UID does not come back from the file as it went in: it is
        // put as '_', so that the event is found by the same UID after a save.
        if (std::any_of(uid.begin(), uid.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            for (char& c : uid)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
            // Written back into the component, so that the saved text and the key in by_uid agree.
            icalcomponent_set_uid(event, uid.c_str());
        }
        if (uid.empty()) {
            // Its file gives it no UID; it gets one, made from the file's name and its place.
            uid = "vellamoor-" + std::to_string(++unnamed) + "-" +
                  std::to_string(std::hash<std::string>()(path)) + "@vellamoor";
            icalcomponent_set_uid(event, uid.c_str());
        }
        auto it = by_uid.find(uid);
        if (it == by_uid.end()) {
            it = by_uid.emplace(uid, gathered.size()).first;
            gathered.push_back({uid, {}, {}, {}, {}});
        }
        // Taken after the push_back above, which may move the elements of gathered.
        t_gathered& g = gathered[it->second];
        // The text is made after the UID has been settled, so it carries any UID set above.
        strip_parse_errors(event);
        (has_recurrence_id(event) ? g.moved : g.series).push_back(ical_text(event));
        const std::set<std::string> ids = tzids_of(event);
        g.tzids.insert(ids.begin(), ids.end());
        in_calendar[calendar].push_back(it->second);
    };
    t_ical_reader reader(source, path);
    reader.read(calls);

    // Waits until the reader is done, because a calendar may define a zone after the events that
    // name it. An event takes zones just from calendars it appears in, since two calendars may
    // define one TZID differently; if it appears in both, the earlier calendar's definition stays.
    for (std::size_t c = 0; c < in_calendar.size(); ++c)
        for (std::size_t g : in_calendar[c])
            for (const std::string& id : gathered[g].tzids)
                if (const auto z = zones[c].find(id); z != zones[c].end())
                    gathered[g].zones.emplace(id, z->second);
    std::vector<t_event> out;
    out.reserve(gathered.size());
    for (const t_gathered& g : gathered) {
        std::vector<std::string> zone_texts;
        for (const auto& z : g.zones) zone_texts.push_back(z.second);
        // The series goes before the moved occurrences, whatever their order in the file.
        std::vector<std::string> components = g.series;
        components.insert(components.end(), g.moved.begin(), g.moved.end());
        out.push_back(event_of_components(g.uid, components, zone_texts));
    }
    return out;
}

void write_events_file(const std::string& path, const std::vector<t_event>& events) {
    try {
        if (events.empty()) {
            struct stat st {};
            // A file that is not there is no error: there is nothing to remove. errno is read
            // straight after the failed unlink.
            if (::stat(path.c_str(), &st) == 0 && ::unlink(path.c_str()) != 0)
                throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot remove"), path, errno);
            return;
        }
        // The writer is told the full size before the first byte, so the texts are summed first.
        std::uint64_t size = 0;
        for (const t_event& e : events) size += e.text.size();
        platform::t_safe_file_writer file(path, size);
        for (const t_event& e : events) file.write(e.text);
        // Comes after the last write; an exception before it leaves the new contents uncommitted.
        file.commit();
    } catch (const platform::t_safe_write_error& e) {
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot save the events to"), path,
                           e.error_number(), e.what());
    }
}
