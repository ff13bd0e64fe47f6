#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/print/view_page.h"
#include "app/settings/program_files.h"

// What the program was asked to do by its arguments.
struct t_command_line {
    enum class t_action {
        window,      // no arguments: the calendar window
        export_ics,  // --export FILE.ics
        import_ics,  // --import FILE.ics
        export_pdf,  // --pdf FILE.pdf
        sync,        // --sync [--accept-removals]
        help,        // --help
        version,     // --version
        invalid      // anything else; error says what is wrong
    };
    t_action action = t_action::window;
    std::string file;
    // For --pdf: --layout view (the default) or --layout agenda.
    t_print_layout layout = t_print_layout::view;
    // --sync --accept-removals: the user confirmed the deletions a sync held back.
    bool accept_removals = false;
    std::string error;
};

// Reads the arguments after the program's name. Arguments Qt takes for itself (such as
// -platform) are left to the window when no option of the program's is given.
t_command_line parse_command_line(const std::vector<std::string>& args);

// Runs a command other than the window on the files of a portable copy in program_dir (with
// its trailing '/'), without a window. Prints a one-line summary to out, or the error to err,
// and returns the exit status: 0 when it worked, 1 when it failed, 2 for arguments it cannot
// use. An export or import is refused while a copy of the program runs on the same files.
// Needs a QCoreApplication, and for --pdf a QGuiApplication (its fonts).
int run_command_line(const t_command_line& command, const std::string& program_dir,
                     std::ostream& out, std::ostream& err);
// The same on the files of either layout; the user's folder is made when it is missing.
int run_command_line(const t_command_line& command, const t_program_files& files,
                     std::ostream& out, std::ostream& err);
