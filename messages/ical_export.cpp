/*
 * Turns calendar messages and kept events into iCalendar text, handed to a sink piece by piece.
 * Messages are first ranked among their identical twins, since the rank goes into the UID; then a
 * writer checks each key, works out the block's start and end and emits one event. Kept events
 * follow, parsed again and copied with their time zones. The writer's constructor emits the
 * calendar's head and finish() its last line, so finish() comes once, after everything was added.
 * The export_ical overloads run the same path with a sink that gathers the pieces in one string.
 */
#include "messages/ical_export.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QCryptographicHash>
#include <libical/ical.h>

#include "messages/ical_times.h"

namespace {

// Compared with the exclusive end: the year 2999 ends on 3000-01-01 and is written, while December
// 3000 ends on 3001-01-01 and is skipped.
constexpr int last_writable_year = 3000;

// A key names a block when its set fields run without a gap from the year down, form a real
// date and, for a quarter-hour, start at one of the four quarters; its level then says how
// long the block lasts.
bool names_block(const t_block_key& k) {
    if (k.qtr_hr != -1 && k.qtr_hr % 15 != 0) return false;
    const std::int32_t fields[5] = {k.yr, k.mth, k.day, k.hr, k.qtr_hr};
    // Once a field is unset (-1), a set one after it is a gap: year 2024, no month, day 5 is
    // refused at the day, while year 2024, month 5 and nothing more passes.
    bool unset_seen = false;
    for (std::int32_t f : fields) {
        if (f == -1) unset_seen = true;
        else if (unset_seen) return false;
    }
    // A key with every field unset gets through the loop; the year's lower bound refuses it here.
    return k.yr >= 1 && k.yr <= 9999 && key_is_real(k);
}

icaltimetype block_start(const t_block_key& k) {
    icaltimetype t = icaltime_null_time();
    t.year = k.yr;
    // Unset months and days count as 1, so the block of 2024 starts on 2024-01-01.
    t.month = k.mth == -1 ? 1 : k.mth;
    t.day = k.day == -1 ? 1 : k.day;
    if (k.hr != -1) {
        t.is_date = 0;
        t.hour = k.hr;
        t.minute = k.qtr_hr == -1 ? 0 : k.qtr_hr;
    } else {
        // A day, month or year is written as a plain date, without a time of day.
        t.is_date = 1;
    }
    return t;
}

// The end of the block, exclusive: a quarter-hour lasts 15 minutes, an hour 60; a day, a
// month and a year end at 00:00 of the day after their last day.
icaltimetype block_end(const t_block_key& k, icaltimetype start) {
    // The copy keeps is_date, so DTSTART and DTEND are of the same kind, both dates or both times.
    icaltimetype end = start;
    switch (key_level(k)) {
    // The adjustment carries over: 23:45 plus 15 minutes becomes 00:00 of the next day.
    case level_qtr_hr: icaltime_adjust(&end, 0, 0, 15, 0); break;
    case level_hr: icaltime_adjust(&end, 0, 1, 0, 0); break;
    case level_day: icaltime_adjust(&end, 1, 0, 0, 0); break;
    case level_mth:
        // December gives month 13, which normalizing turns into January of the next year. The day
        // is 1 here, so no short month can push the date further.
        end.month += 1;
        end = icaltime_normalize(end);
        break;
    default:
        end.year += 1;
        break;
    }
    return end;
}

// The rank of each message among the earlier ones with the same block and text, found by
// sorting hashes, so that the export holds a few numbers per message and no copy of a text.
template <class t_at>
std::vector<std::uint32_t> ranks_of(std::size_t n, const t_at& at) {
    std::vector<std::pair<std::size_t, std::uint32_t>> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [key, text] = at(i);
        // The index is the second half of the pair, so that messages with equal hashes sort in
        // their given order and a rank counts only earlier ones. Three messages A, B, A on one
        // block get the ranks 0, 0, 1.
        order[i] = {t_block_key_hash()(key) * 31 + std::hash<std::string>()(text),
                    static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end());
    std::vector<std::uint32_t> ranks(n, 0);
    for (std::size_t run = 0; run < n;) {
        // Each run of equal hashes is compared pair by pair, block and text both, so the cost
        // grows with the square of a run's length.
        std::size_t end = run + 1;
        while (end < n && order[end].first == order[run].first) ++end;
        // Messages whose hashes agree by chance are told apart by what they hold.
        for (std::size_t i = run + 1; i < end; ++i)
            for (std::size_t j = run; j < i; ++j)
                if (at(order[j].second) == at(order[i].second)) ++ranks[order[i].second];
        run = end;
    }
    return ranks;
}

}  // namespace

std::string ical_uid(const t_block_key& key, const std::string& text, std::size_t rank) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The separators keep neighbouring numbers from running together: month 1, day 11 and month
    // 11, day 1 hash differently. Changing this layout changes every UID, and a calendar that read
    // an earlier export would then double its events.
    const std::string head = std::to_string(key.yr) + ' ' + std::to_string(key.mth) + ' ' +
                             std::to_string(key.day) + ' ' + std::to_string(key.hr) + ' ' +
                             std::to_string(key.qtr_hr) + ' ' + std::to_string(rank) + '\n';
    hash.addData(QByteArrayView(head.data(), static_cast<qsizetype>(head.size())));
    hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // The first 32 of SHA-1's 40 hex digits are kept, 128 bits.
    return hash.result().toHex().left(32).toStdString() + "@vellamoor";
}

t_ical_writer::t_ical_writer(t_ical_sink sink, std::time_t dtstamp)
    : sink_(std::move(sink)), dtstamp_(dtstamp) {
    t_component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(ical_product_id));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // The calendar's own lines without its END line, which finish() writes after the events.
    const std::string whole = ical_text(calendar.get());
    // The view points into a local string, so a sink must copy whatever it keeps beyond the call.
    sink_(std::string_view(whole).substr(0, whole.rfind("END:VCALENDAR")));
}

bool t_ical_writer::add(const t_block_key& key, const std::string& text, std::size_t rank) {
    if (text.empty() || !names_block(key)) {
        ++count_.skipped;
        return false;
    }
    const icaltimetype start = block_start(key);
    const icaltimetype end = block_end(key, start);
    // libical writes no date after the year 3000.
    if (end.year > last_writable_year) {
        ++count_.skipped;
        return false;
    }
    t_component event(icalcomponent_new_vevent());
    icalcomponent_add_property(event.get(),
                               icalproperty_new_uid(ical_uid(key, text, rank).c_str()));
    icalcomponent_add_property(
        event.get(), icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                         dtstamp_, 0, icaltimezone_get_utc_timezone())));
    // Floating times: the block's wall-clock time wherever the file is read.
    icalcomponent_add_property(event.get(), icalproperty_new_dtstart(start));
    icalcomponent_add_property(event.get(), icalproperty_new_dtend(end));
    icalcomponent_add_property(event.get(), icalproperty_new_summary(text.c_str()));
    sink_(ical_text(event.get()));
    ++count_.exported;
    return true;
}

bool t_ical_writer::add_event(const t_event& event) {
    t_component root(icalparser_parse_string(event.text.c_str()));
    // Text that does not parse gives null; a lone VEVENT parses but is refused as well, since the
    // loops below look for components inside a VCALENDAR.
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        ++count_.skipped;
        return false;
    }
    for (icalcomponent* z = icalcomponent_get_first_component(root.get(), ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(root.get(), ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        const char* tzid = id ? icalproperty_get_tzid(id) : nullptr;
        // insert() reports true only for a TZID not seen before, so a zone shared by several
        // events is written once, ahead of the first of them.
        if (tzid && zones_.insert(tzid).second) sink_(ical_text(z));
    }
    for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
        sink_(ical_text(e));
    // Counts one event however many VEVENTs it holds, such as a series with moved occurrences.
    ++count_.events;
    return true;
}

// Supplies the line the constructor cut off; an event added after it would lie outside the
// calendar.
void t_ical_writer::finish() { sink_("END:VCALENDAR\r\n"); }

t_ical_export_count write_ical(const t_mess_list& messages, std::time_t dtstamp,
                               const t_ical_sink& sink, const t_event_list* events) {
    // Positions only, so that no message is copied.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < messages.size(); ++i)
        if (messages.is_shown(i)) shown.push_back(i);
    // The pair names its text as a reference; a deduced pair would copy every string.
    const auto at = [&](std::size_t i) {
        const t_list_itm& item = messages[shown[i]];
        return std::pair<t_block_key, const std::string&>(item.key(), item.mess);
    };
    // Ranks count shown messages alone, so a hidden twin does not shift the UID of a shown one.
    const std::vector<std::uint32_t> ranks = ranks_of(shown.size(), at);
    t_ical_writer writer(sink, dtstamp);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const t_list_itm& item = messages[shown[i]];
        // The result can be ignored, as the writer counts what it skips.
        writer.add(item.key(), item.mess, ranks[i]);
    }
    if (events)
        for (std::uint32_t id : events->ids()) writer.add_event(events->event(id));
    writer.finish();
    return writer.count();
}

namespace {

// The sink refers to the local result, so write must not keep it after returning.
t_ical_export into_text(const std::function<t_ical_export_count(const t_ical_sink&)>& write) {
    t_ical_export result;
    const t_ical_export_count count =
        write([&result](std::string_view piece) { result.text.append(piece); });
    result.exported = count.exported;
    result.events = count.events;
    result.skipped = count.skipped;
    return result;
}

}  // namespace

t_ical_export export_ical(const t_mess_list& messages, std::time_t dtstamp,
                          const t_event_list* events) {
    return into_text(
        [&](const t_ical_sink& sink) { return write_ical(messages, dtstamp, sink, events); });
}

t_ical_export export_ical(const std::vector<std::pair<t_block_key, std::string>>& messages,
                          std::time_t dtstamp) {
    return into_text([&](const t_ical_sink& sink) {
        const auto at = [&](std::size_t i) {
            return std::pair<t_block_key, const std::string&>(messages[i].first,
                                                              messages[i].second);
        };
        // No message is filtered out here, so ranks and messages share the same index.
        const std::vector<std::uint32_t> ranks = ranks_of(messages.size(), at);
        t_ical_writer writer(sink, dtstamp);
        for (std::size_t i = 0; i < messages.size(); ++i)
            writer.add(messages[i].first, messages[i].second, ranks[i]);
        writer.finish();
        return writer.count();
    });
}
