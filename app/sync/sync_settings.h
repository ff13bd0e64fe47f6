#pragma once

#include <string>

#include "sync/sync_engine.h"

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
    // The password may go over plain http to a server on another machine, where anyone on the
    // way can read it. Off unless the user turns it on.
    bool allow_plain_http = false;
    // Seconds one request may take, however the server sends its answer; a whole sync may take
    // sync_timeout_factor times as long.
    int timeout = default_timeout;

    static constexpr int default_timeout = 120;
    static constexpr int min_timeout = 1;
    static constexpr int max_timeout = 3600;
    static constexpr int sync_timeout_factor = 10;

    bool enabled() const { return !server.empty(); }
};

inline const char* const sync_section = "Sync";

t_sync_settings read_sync_settings(const std::string& ini_file_name);
// Writes the section, keeping everything else in the file. Throws t_settings_write_error.
void write_sync_settings(const std::string& ini_file_name, const t_sync_settings& settings);

// The server's address as the user wrote it: an address without a scheme is an https one
// ("dav.example.org/cal/", "localhost:5232/"), so that nothing goes out in the clear unasked.
QUrl server_address(const std::string& text);

// The account a sync with these settings uses.
t_sync_account sync_account(const t_sync_settings& settings);
