#pragma once

#include <string>

// Section "Sync" of the settings file. Without a server the program never syncs and opens no
// network connection. The password is never among these: it lives in the desktop's secret
// service, or comes from the password command.
struct t_sync_settings {
    std::string server;
    std::string user;
    std::string calendar;
    // A program and its arguments, run without a shell; the first line it prints is the
    // password.
    std::string password_command;
    // Minutes between syncs of the window; 0 syncs only when asked.
    int interval = 5;

    bool enabled() const { return !server.empty(); }
};

inline const char* const sync_section = "Sync";

t_sync_settings read_sync_settings(const std::string& ini_file_name);
// Writes the section, keeping everything else in the file. Throws t_settings_write_error.
void write_sync_settings(const std::string& ini_file_name, const t_sync_settings& settings);
