#pragma once

#include <string>

#include <QString>

namespace platform {
class t_program_lock;
}

// What a copy started on files that another running copy owns tells the user: the directory,
// and whether the running copy's window was brought to the front.
QString second_copy_text(const std::string& files_dir, bool raised);

// Asks the running copy to bring its window to the front, tells the user in a plain box and
// gives the exit code. Nothing in files_dir is read or written.
int leave_to_running_copy(const std::string& files_dir, const platform::t_program_lock& lock);

// Tells the user in an error box why the program cannot run on its files (a lock file that is not
// the program's) and gives the exit code. Nothing is read or written.
int refuse_to_start(const std::string& reason);
