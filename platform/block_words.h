#pragma once

#include <QLocale>
#include <QString>

#include "model/block_key.h"

namespace platform {

// A locale's time of day to the minute: its short time format without the seconds, which on a
// block's start or end would only add ":00".
QString minute_time_format(const QLocale& locale);

// The block of key in words, as a screen reader says it, in the user's language and the
// locale's formats: "2027", "January 2027", "Tuesday, 5 January 2027", "Tuesday, 5 January
// 2027, 15:00 to 16:00", "Tuesday, 5 January 2027, 15:00 to 15:15". A key that names no real
// block gives its numbers as they are.
QString block_words(const t_block_key& key, const QLocale& locale = QLocale());

}  // namespace platform
