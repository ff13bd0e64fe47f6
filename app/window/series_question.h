#pragma once

#include <optional>

#include <QString>

#include "messages/event_edits.h"

class QWidget;
class t_window_dialogs;

// Asks which occurrences of a repeating event a change or a deletion is for: "Only This One"
// (the default), "This and Following", "All", or Cancel, which Esc also gives. this_one_allowed
// false leaves out "Only This One", as for a change of how the event repeats. text names the
// event. None when the user cancels or the box could not wait for an answer.
std::optional<t_series_part> ask_series_part(t_window_dialogs& dialogs, QWidget& parent,
                                             bool deletion, bool this_one_allowed,
                                             const QString& text);
