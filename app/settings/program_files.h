#pragma once

#include <string>

// Where the program's files are. Every other part asks this one record.
//
// The rule: a copy whose executable lies in a folder named "bin" beside a "share/vellamoor/"
// folder is a system install. It reads the files it ships (help file, background bitmap, icon)
// from that share/vellamoor/ folder and keeps the user's own files (data file, backup, log,
// settings, lock, unsaved copies, the typed text kept over a close) in the user's data folder:
// $XDG_DATA_HOME/vellamoor/, or ~/.local/share/vellamoor/ when XDG_DATA_HOME is unset. Any other copy is portable and keeps
// every file in the folder of its executable. File names are the same both ways.
struct t_program_files {
    enum class t_layout { portable, system };
    t_layout layout = t_layout::portable;

    // Where the user's files live, and where the shipped files are read from; for a portable
    // copy both are the folder of its executable. Every file the program writes belongs in
    // user_dir, so the executable's own folder is not kept here.
    std::string user_dir;
    std::string shipped_dir;

    std::string ini_file_name;
    std::string log_file_name;
    std::string dat_file_name;
    std::string bak_file_name;
    // The text typed into the edit line and not entered, kept over a close.
    std::string draft_file_name;
    // What the last sync with a calendar server left: kept beside the data file it belongs to.
    std::string sync_state_file_name;
    std::string help_file_name;
    std::string default_bitmap_file;
    std::string icon_file_name;

    // The file a background bitmap name from the settings stands for. An absolute name is
    // itself; a relative one is looked up in the user's folder first, then among the shipped
    // files, and stays in the user's folder when neither holds it.
    std::string bitmap_file(const std::string& name) const;
};

// The base names of the files; only the folders vary.
inline const char* const ini_base_name = "vellamor.ini";
inline const char* const log_base_name = "vellamor.log";
inline const char* const dat_base_name = "vellamor.dat";
inline const char* const bak_base_name = "vellamor.bak";
inline const char* const draft_base_name = "vellamor.draft";
inline const char* const sync_state_base_name = "vellamor.sync";
inline const char* const help_base_name = "Vellamor.hlp";
inline const char* const bitmap_base_name = "jade.bmp";
inline const char* const icon_base_name = "vellamoor.png";

// The name a system install gives its desktop entry, its icon and its metadata.
inline const char* const desktop_id = "org.vellamoor.Vellamoor";

// The folder under a system install's prefix that holds the shipped files, and under the
// user's data folder the one that holds the user's files.
inline const char* const shipped_subdir = "share/vellamoor/";
inline const char* const user_subdir = "vellamoor/";

// A portable copy in program_dir, which ends with the path separator.
t_program_files make_program_files(const std::string& program_dir);

// A system install: the shipped files in shipped_dir, the user's files in user_dir (each
// ending with the separator).
t_program_files system_program_files(const std::string& shipped_dir, const std::string& user_dir);

// The files of the copy whose executable is in program_dir, by the rule above; data_home is the
// user's data folder with its trailing separator (platform::data_home()). A system install with
// no data folder known keeps the user's files in an empty-named folder, which make_user_dir
// reports.
t_program_files find_program_files(const std::string& program_dir, const std::string& data_home);

// The files of the running program, by the rule above.
t_program_files running_program_files();

// Makes the user's folder of a system install where it is missing (mode 0700); a portable
// copy's folder is its own. Returns the text to show the user when the folder cannot be had,
// otherwise an empty string.
std::string make_user_dir(const t_program_files& files);

// The program makes its own files readable by their owner alone (mode 0600); a file that is
// already there keeps its mode. Only a portable copy's settings and sync state, which name the
// calendar server's account, are made private where other users could read them, since the
// folder of a portable copy is often open to everyone. Says so in the log, once for each such
// file (once changed, it is private), and returns the lines it logged; empty when none.
std::string make_account_files_private(const t_program_files& files);
