#pragma once

#include <string>
#include <vector>

#include "messages/event.h"

// The events beside the messages live in an iCalendar file of their own beside the data file:
// one VCALENDAR per event, as a calendar server keeps one calendar object per event, each with
// the VTIMEZONEs its times name. Any other iCalendar file reads too: its events are grouped by
// UID, each with the zones of its calendar that it names.

// The file beside a data file: "vellamor.dat" gives "vellamor.ics".
std::string events_file_name(const std::string& data_file_name);

// The text of one event as the file holds it, from the VEVENTs of one UID (the series first)
// and the VTIMEZONEs they may name, each given as iCalendar text; the zones that none of their
// times names are left out.
t_event event_of_components(const std::string& uid, const std::vector<std::string>& events,
                            const std::vector<std::string>& zones);

// The event with the VEVENT component given (iCalendar text) put into it: in place of its
// component with the same RECURRENCE-ID, or of its series for a component without one, or
// beside them. The event as it was when the component cannot be read.
t_event event_with_component(const t_event& event, const std::string& component);

// Whether the VEVENT component given is a newer version than event's component of the same
// RECURRENCE-ID (its series for one without): a higher SEQUENCE, or the same with a later
// DTSTAMP, as RFC 5546 orders them. True where event has no such component.
bool is_newer_version(const std::string& component, const t_event& event);

// Reads the events of an iCalendar file; none when there is no file. An event without a UID is
// given one, so that it can be changed and found again. Throws t_file_error when the file
// exists but cannot be read (no regular file, larger than a data file may be, a read that
// fails) and t_ical_error when it is not iCalendar; the file must then not be replaced.
std::vector<t_event> read_events_file(const std::string& path);

// Writes every event through the safe writer: the file holds the old events or the new ones,
// never a part. No events remove the file. Throws t_file_error.
void write_events_file(const std::string& path, const std::vector<t_event>& events);
