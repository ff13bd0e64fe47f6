/*
 * Works out the paths of the program's files and gets the user's folder and files ready.
 * running_program_files asks the platform for the executable's folder and the data folder,
 * find_program_files picks the layout from them, and files_in joins folder and base name without
 * adding a separator. The finished record then goes to make_user_dir, which does work only for a
 * system install, or to make_account_files_private, which does work only for a portable copy.
 */
#include "app/settings/program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "app/sync/sync_settings.h"
#include "messages/message_log.h"
#include "model/local_clock.h"
#include "platform/program_location.h"
#include "platform/ui_text.h"

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The size is tested first because a tail longer than s would make the subtraction wrap round,
    // and compare throws for a start beyond the end.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

t_program_files files_in(t_program_files::t_layout layout, const std::string& shipped_dir,
                         const std::string& user_dir) {
    t_program_files f;
    f.layout = layout;
    f.user_dir = user_dir;
    f.shipped_dir = shipped_dir;
    f.ini_file_name = user_dir + ini_base_name;
    f.log_file_name = user_dir + log_base_name;
    f.dat_file_name = user_dir + dat_base_name;
    f.bak_file_name = user_dir + bak_base_name;
    f.draft_file_name = user_dir + draft_base_name;
    f.sync_state_file_name = user_dir + sync_state_base_name;
    f.help_file_name = shipped_dir + help_base_name;
    f.default_bitmap_file = shipped_dir + bitmap_base_name;
    f.icon_file_name = shipped_dir + icon_base_name;
    return f;
}

}  // namespace

std::string t_program_files::bitmap_file(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    const std::string mine = user_dir + name;
    // For a portable copy both folders are the same, so a second lookup could find nothing new.
    if (shipped_dir == user_dir || exists(mine)) return mine;
    const std::string shipped = shipped_dir + name;
    return exists(shipped) ? shipped : mine;
}

t_program_files make_program_files(const std::string& program_dir) {
    return files_in(t_program_files::t_layout::portable, program_dir, program_dir);
}

t_program_files system_program_files(const std::string& shipped_dir, const std::string& user_dir) {
    return files_in(t_program_files::t_layout::system, shipped_dir, user_dir);
}

t_program_files find_program_files(const std::string& program_dir, const std::string& data_home) {
    if (ends_with(program_dir, "/bin/")) {
        // Cuts the four characters of "bin/" and keeps the slash before them: "/usr/bin/" gives
        // "/usr/", and the shipped folder becomes "/usr/share/vellamoor/".
        const std::string prefix = program_dir.substr(0, program_dir.size() - 4);
        const std::string shipped_dir = prefix + shipped_subdir;
        if (platform::is_directory(shipped_dir)) {
            // An unknown data folder has to stay empty. With the subfolder appended it would
            // become the relative path "vellamoor/", and make_user_dir could no longer tell that
            // no folder was found.
            const std::string user_dir =
                data_home.empty() ? std::string() : data_home + user_subdir;
            return system_program_files(shipped_dir, user_dir);
        }
    }
    return make_program_files(program_dir);
}

t_program_files running_program_files() {
    return find_program_files(platform::executable_dir(), platform::data_home());
}

namespace {

// The texts about the program's folders, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_program_files)
};

}  // namespace
std::string make_account_files_private(const t_program_files& files) {
    if (files.layout != t_program_files::t_layout::portable) return {};
    const auto open_to_others = [](const std::string& path) {
        // lstat looks at a link itself, so a link is no regular file here and is passed over. The
        // mask 077 covers group and others: 0644 leaves 044 and counts as open, 0600 leaves 0.
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
               (st.st_mode & 077) != 0;
    };
    std::string lines;
    const std::string when = log_date_time_text(local_now());
    const auto make_private = [&](const std::string& path, const char* holds) {
        // A failed chmod adds no line, so the log names only files whose mode was changed.
        if (::chmod(path.c_str(), 0600) != 0) return;
        lines += "  " + when + "  " + path + " could be read by other users of this computer and " +
                 holds + "; it is now readable by you alone\r\n";
    };
    // The mode is checked before the settings are read, so a file that is already private is not
    // parsed.
    if (open_to_others(files.ini_file_name) && read_sync_settings(files.ini_file_name).enabled())
        make_private(files.ini_file_name, "names the calendar server's account");
    if (open_to_others(files.sync_state_file_name))
        make_private(files.sync_state_file_name, "names the calendar server's account");
    if (lines.empty()) return {};
    try {
        append_log_lines(files.log_file_name, lines);
    } catch (const std::exception&) {
        // The files are private all the same; the log is only told.
    }
    return lines;
}

std::string make_user_dir(const t_program_files& files) {
    if (files.layout == t_program_files::t_layout::portable) return {};
    if (files.user_dir.empty())
        return texts::tr(
                   "Vellamoor cannot find a folder for your files: neither XDG_DATA_HOME nor "
                   "HOME names one, and your account has no home folder.")
            .toStdString();
    const std::string reason = platform::make_private_folder(files.user_dir);
    if (reason.empty()) return {};
    return platform::fill_in(texts::tr("Cannot make the folder \"%1\" for your files: %2"),
                             {files.user_dir, reason});
}
