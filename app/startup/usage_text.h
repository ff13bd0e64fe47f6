#pragma once

// The program's options, once: `vellamoor --help` prints their usage from this table, and the
// build writes the manual page's synopsis and options from it, so the two always name the same
// options in the same words. Plain C++, so that the manual page's generator needs nothing else.

#include <cstddef>
#include <functional>
#include <string>

// The texts --help shows are marked for the translations (lupdate reads the marks, in the context
// "t_command_line"); --help shows them in the user's language, the manual page in English.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

struct t_usage_option {
    // The option as typed, and its other spelling ("-h"), or nullptr.
    const char* option;
    const char* other_spelling;
    // The argument's name, as "FILE.ics", or nullptr; choices are separated by '|'.
    const char* argument;
    // The option this one goes with ("--pdf"), or nullptr for an option of its own.
    const char* goes_with;
    // One line of --help.
    const char* summary;
    // What the manual page says after the summary, plain text; "@VERSION@" stands for the
    // version number.
    const char* details;
};

inline constexpr t_usage_option usage_options[] = {
    {"--export", nullptr, QT_TRANSLATE_NOOP("t_command_line", "FILE.ics"), nullptr,
     QT_TRANSLATE_NOOP("t_command_line", "write every message to FILE.ics as iCalendar events"),
     "Prints \"Exported N messages to FILE.ics\"; the program's own files are not changed."},
    {"--import", nullptr, QT_TRANSLATE_NOOP("t_command_line", "FILE.ics"), nullptr,
     QT_TRANSLATE_NOOP("t_command_line",
                       "add the events of FILE.ics as messages, as far as they are new"),
     "Expired events are left out as a start would drop them. Prints \"Added N messages from "
     "FILE.ics\" with what was changed to fit the calendar and what was skipped and why; the "
     "data file, its backup and the log are written as after an entry."},
    {"--pdf", nullptr, QT_TRANSLATE_NOOP("t_command_line", "FILE.pdf"), nullptr,
     QT_TRANSLATE_NOOP("t_command_line",
                       "write the calendar as the window last showed it to FILE.pdf"),
     "The page is the one File > Export PDF writes, for a window of the size it last had. "
     "Prints \"Exported the view to FILE.pdf\" with the page's heading and paper. It needs no "
     "display, and the program's own files are not changed."},
    {"--layout", nullptr, "view|agenda", "--pdf",
     QT_TRANSLATE_NOOP("t_command_line",
                       "with --pdf: the view (the default), or an agenda of its days"),
     "An agenda holds the days of the centre block's period (its year, its month, the week of "
     "its day, or the day of its hour or quarter-hour), one heading per day and each message "
     "with its time and whole text, on as many pages as they need."},
    {"--sync", nullptr, nullptr, nullptr,
     QT_TRANSLATE_NOOP("t_command_line",
                       "sync the messages once with the calendar server of section \"Sync\""),
     "The server is the one set up in the settings file by Options > Calendar Server, with the "
     "password the desktop's secret service keeps for it. Prints what was received and sent."},
    {"--accept-removals", nullptr, nullptr, "--sync",
     QT_TRANSLATE_NOOP("t_command_line", "with --sync: make the many deletions a sync held back"),
     "A sync that would delete more than five messages here, or more than five events on the "
     "server, and more than a quarter of that side at once, does nothing and prints \"Sync "
     "held\" with how many; run again with this option to make those deletions."},
    {"--help", "-h", nullptr, nullptr, QT_TRANSLATE_NOOP("t_command_line", "print this usage"), ""},
    {"--version", nullptr, nullptr, nullptr,
     QT_TRANSLATE_NOOP("t_command_line", "print the program's version"),
     "It reads \"Vellamoor @VERSION@\"."},
};

// The lines after the options in --help, and the manual page's words on where the commands
// work.
inline constexpr const char* usage_closing = QT_TRANSLATE_NOOP(
    "t_command_line",
    "The commands work on the program's files (beside it, or for a system install in "
    "$XDG_DATA_HOME/vellamoor/), and not while its window is open on them.");

// The words of --help around the options.
inline constexpr const char* usage_heading =
    QT_TRANSLATE_NOOP("t_command_line", "Usage: vellamoor");
inline constexpr const char* usage_no_option = QT_TRANSLATE_NOOP("t_command_line", "(no option)");
inline constexpr const char* usage_window =
    QT_TRANSLATE_NOOP("t_command_line", "open the calendar window");

// What --help prints: the synopsis, one line per option, the closing words; every line within
// 100 columns. translate gives a marked text in the user's language (English by default).
inline std::string usage_text(
    const std::function<std::string(const char*)>& translate = [](const char* text) {
        return std::string(text);
    }) {
    const std::size_t width = 96;
    std::string text;
    // The synopsis: the options of their own as choices, each with the options that go with
    // it; broken before a choice that would reach past the line's end.
    std::string line = translate(usage_heading) + " [";
    const std::size_t indent = line.size();
    bool first = true;
    for (const t_usage_option& o : usage_options) {
        if (o.goes_with != nullptr) continue;
        std::string choice = o.option;
        if (o.argument != nullptr) choice += " " + translate(o.argument);
        for (const t_usage_option& with : usage_options)
            if (with.goes_with != nullptr && std::string(with.goes_with) == o.option)
                choice += std::string(" [") + with.option +
                          (with.argument != nullptr ? " " + translate(with.argument) : "") + "]";
        if (!first) {
            line += " |";
            if (line.size() + 1 + choice.size() + 1 > width) {
                text += line + "\n";
                line.assign(indent, ' ');
            } else {
                line += " ";
            }
        }
        first = false;
        line += choice;
    }
    text += line + "]\n";

    const auto row = [&text](std::string left, const std::string& right) {
        const std::size_t column = 28;
        left = "  " + left;
        if (left.size() + 1 < column) left.resize(column, ' ');
        else left += " ";
        text += left + right + "\n";
    };
    row(translate(usage_no_option), translate(usage_window));
    for (const t_usage_option& o : usage_options) {
        std::string left = o.goes_with != nullptr ? std::string("  ") + o.option : o.option;
        if (o.argument != nullptr) left += " " + translate(o.argument);
        if (o.other_spelling != nullptr) left += std::string(", ") + o.other_spelling;
        row(left, translate(o.summary));
    }
    // The closing words, folded at the last blank within the width.
    const std::string closing = translate(usage_closing);
    std::size_t from = 0;
    while (closing.size() - from > width) {
        const std::size_t cut = closing.rfind(' ', from + width);
        text += closing.substr(from, cut - from) + "\n";
        from = cut + 1;
    }
    text += closing.substr(from) + "\n";
    return text;
}
