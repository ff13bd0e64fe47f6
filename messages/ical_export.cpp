#include "messages/ical_export.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include <QByteArray>
#include <QCryptographicHash>
#include <libical/ical.h>

namespace {

const char* const product_id = "-//Vellamoor//Vellamoor 1.02//EN";
constexpr int last_writable_year = 3000;

struct t_component_free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using t_component = std::unique_ptr<icalcomponent, t_component_free>;

// A key names a block when its set fields run without a gap from the year down, form a real
// date and, for a quarter-hour, start at one of the four quarters; its level then says how
// long the block lasts.
bool names_block(const t_block_key& k) {
    if (k.qtr_hr != -1 && k.qtr_hr % 15 != 0) return false;
    const std::int32_t fields[5] = {k.yr, k.mth, k.day, k.hr, k.qtr_hr};
    bool unset_seen = false;
    for (std::int32_t f : fields) {
        if (f == -1) unset_seen = true;
        else if (unset_seen) return false;
    }
    return k.yr >= 1 && k.yr <= 9999 && key_is_real(k);
}

icaltimetype block_start(const t_block_key& k) {
    icaltimetype t = icaltime_null_time();
    t.year = k.yr;
    t.month = k.mth == -1 ? 1 : k.mth;
    t.day = k.day == -1 ? 1 : k.day;
    if (k.hr != -1) {
        t.is_date = 0;
        t.hour = k.hr;
        t.minute = k.qtr_hr == -1 ? 0 : k.qtr_hr;
    } else {
        t.is_date = 1;
    }
    return t;
}

// The end of the block, exclusive: a quarter-hour lasts 15 minutes, an hour 60; a day, a
// month and a year end at 00:00 of the day after their last day.
icaltimetype block_end(const t_block_key& k, icaltimetype start) {
    icaltimetype end = start;
    switch (key_level(k)) {
    case level_qtr_hr: icaltime_adjust(&end, 0, 0, 15, 0); break;
    case level_hr: icaltime_adjust(&end, 0, 1, 0, 0); break;
    case level_day: icaltime_adjust(&end, 1, 0, 0, 0); break;
    case level_mth:
        end.month += 1;
        end = icaltime_normalize(end);
        break;
    default:
        end.year += 1;
        break;
    }
    return end;
}

}  // namespace

std::string ical_uid(const t_block_key& key, const std::string& text, std::size_t rank) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const std::string head = std::to_string(key.yr) + ' ' + std::to_string(key.mth) + ' ' +
                             std::to_string(key.day) + ' ' + std::to_string(key.hr) + ' ' +
                             std::to_string(key.qtr_hr) + ' ' + std::to_string(rank) + '\n';
    hash.addData(QByteArrayView(head.data(), static_cast<qsizetype>(head.size())));
    hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return hash.result().toHex().left(32).toStdString() + "@vellamoor";
}

t_ical_export export_ical(const std::vector<std::pair<t_block_key, std::string>>& messages,
                          std::time_t dtstamp) {
    t_ical_export result;
    t_component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(product_id));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype stamp =
        icaltime_from_timet_with_zone(dtstamp, 0, icaltimezone_get_utc_timezone());

    // How often each (block, text) has been seen so far: the rank that keeps the UIDs of
    // identical messages apart.
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::string>,
             std::size_t>
        seen;
    for (const auto& [key, text] : messages) {
        if (text.empty() || !names_block(key)) {
            ++result.skipped;
            continue;
        }
        const icaltimetype start = block_start(key);
        const icaltimetype end = block_end(key, start);
        // libical writes no date after the year 3000.
        if (end.year > last_writable_year) {
            ++result.skipped;
            continue;
        }
        const std::size_t rank = seen[{key.yr, key.mth, key.day, key.hr, key.qtr_hr, text}]++;
        icalcomponent* event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(ical_uid(key, text, rank).c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        // Floating times: the block's wall-clock time wherever the file is read.
        icalcomponent_add_property(event, icalproperty_new_dtstart(start));
        icalcomponent_add_property(event, icalproperty_new_dtend(end));
        icalcomponent_add_property(event, icalproperty_new_summary(text.c_str()));
        icalcomponent_add_component(calendar.get(), event);
        ++result.exported;
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    result.text = text;
    std::free(text);
    return result;
}

t_ical_export export_ical(const t_mess_list& messages, std::time_t dtstamp) {
    std::vector<std::pair<t_block_key, std::string>> items;
    items.reserve(messages.size());
    for (const t_list_itm& i : messages) items.emplace_back(i.key(), i.mess);
    return export_ical(items, dtstamp);
}
