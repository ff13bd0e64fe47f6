#!/usr/bin/python3
# An expansion of repeating events by another implementation than the program's: dateutil's
# rrule, with RFC 5545's reading of wall-clock times in a zone (the first of two at a change to
# standard time, a time in a summer-time gap moved forward by the gap).
#
# Each line of standard input is one case as JSON:
#   {"dtstart": "20270328T023000", "tzid": "Europe/Berlin" | "UTC" | "",
#    "rrule": "FREQ=WEEKLY;COUNT=5", "exdates": ["20270404T023000"],
#    "all_day": false, "minutes": 90, "local": "Europe/Berlin", "first_year": 2027}
# and gives one line: the occurrences within first_year and the three years after it, in the
# local zone, each "YYYY-MM-DD HH:MM/YYYY-MM-DD HH:MM" (start/end), in order.

import json
import sys
from datetime import datetime, timedelta

from dateutil import rrule, tz


def parse_time(text, zone):
    if len(text) == 8:
        return datetime.strptime(text, "%Y%m%d")
    value = datetime.strptime(text.rstrip("Z"), "%Y%m%dT%H%M%S")
    if text.endswith("Z"):
        return value.replace(tzinfo=tz.UTC)
    if zone is not None:
        return value.replace(tzinfo=zone)
    return value


def instant(value):
    # A wall-clock time in a gap does not exist; RFC 5545 moves it forward by the gap.
    if value.tzinfo is not None and not tz.datetime_exists(value):
        value = tz.resolve_imaginary(value)
    return value


def expand(case):
    zone = None
    if case["tzid"] == "UTC":
        zone = tz.UTC
    elif case["tzid"]:
        zone = tz.gettz(case["tzid"])
    local = tz.gettz(case["local"])
    start = parse_time(case["dtstart"], zone)
    first, end = case["first_year"], case["first_year"] + 4
    rule_text = case["rrule"]
    if "UNTIL=" in rule_text and start.tzinfo is None:
        # dateutil compares a floating start with a floating UNTIL only.
        rule_text = rule_text.replace("Z", "")
    dates = rrule.rruleset()
    if rule_text:
        dates.rrule(rrule.rrulestr(rule_text, dtstart=start))
    else:
        dates.rdate(start)
    for ex in case.get("exdates", []):
        dates.exdate(parse_time(ex, zone))
    out = []
    for when in dates:
        if when.year >= end + 1:
            break
        if case["all_day"]:
            s = when
            e = when + timedelta(days=case["minutes"] // 1440)
        elif when.tzinfo is None:
            s = when
            e = when + timedelta(minutes=case["minutes"])
        else:
            begun = instant(when).astimezone(tz.UTC)
            s = begun.astimezone(local).replace(tzinfo=None)
            e = (begun + timedelta(minutes=case["minutes"])).astimezone(local).replace(tzinfo=None)
        if first <= s.year < end:
            out.append(s.strftime("%Y-%m-%d %H:%M") + "/" + e.strftime("%Y-%m-%d %H:%M"))
    return out


for line in sys.stdin:
    if line.strip():
        print(json.dumps(expand(json.loads(line))), flush=True)
