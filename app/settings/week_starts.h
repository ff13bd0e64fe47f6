#pragma once

#include <optional>
#include <string_view>

#include <QLocale>

#include "model/display_settings.h"

// The choice's name in the settings file: "Sunday", "Monday" or "Locale".
const char* week_starts_name(t_week_starts choice);
// The choice a name stands for, in any case; nothing for another text.
std::optional<t_week_starts> week_starts_named(std::string_view name);

// The weekday the weeks start with under the choice, 1 = Sunday .. 7 = Saturday: for Locale
// the first day of the week of locale.
int first_weekday(t_week_starts choice, const QLocale& locale = QLocale::system());

// Makes that weekday the first of every month grid of the program.
void apply_week_starts(t_week_starts choice, const QLocale& locale = QLocale::system());
