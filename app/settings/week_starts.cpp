/*
 * Converts the week-start choice to and from its settings text through one table, and turns it
 * into the weekday number given to the month grids.
 */
#include "app/settings/week_starts.h"

#include <cctype>

#include "model/week_start.h"

namespace {

struct t_named {
    t_week_starts choice;
    const char* name;
};
// The first row is also what week_starts_name falls back on for a value not listed here.
constexpr t_named names[] = {{t_week_starts::sunday, "Sunday"},
                             {t_week_starts::monday, "Monday"},
                             {t_week_starts::locale, "Locale"}};

bool same_without_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Without the casts a byte above 127 could reach tolower as a negative value, which is
    // undefined.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const char* week_starts_name(t_week_starts choice) {
    for (const t_named& n : names)
        if (n.choice == choice) return n.name;
    return names[0].name;
}

std::optional<t_week_starts> week_starts_named(std::string_view name) {
    for (const t_named& n : names)
        if (same_without_case(name, n.name)) return n.choice;
    return std::nullopt;
}

int first_weekday(t_week_starts choice, const QLocale& locale) {
    switch (choice) {
    case t_week_starts::sunday: return 1;
    case t_week_starts::monday: return 2;
    case t_week_starts::locale: {
        // Qt counts from Monday = 1 to Sunday = 7.
        const int qt_day = locale.firstDayOfWeek();
        // Monday, 1, becomes 2 and Saturday, 6, becomes 7; Sunday, 7, would become 8, so it wraps
        // to 1.
        return qt_day == Qt::Sunday ? 1 : qt_day + 1;
    }
    }
    return 1;
}

void apply_week_starts(t_week_starts choice, const QLocale& locale) {
    set_week_start(first_weekday(choice, locale));
}
