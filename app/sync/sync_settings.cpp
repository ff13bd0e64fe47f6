/*
 * Carries the sync settings between the settings file and memory, and turns them into the account
 * a sync works with. Reading brings the interval and timeout into range, while writing stores
 * values as given. The account leaves out the password command.
 */
#include "app/sync/sync_settings.h"

#include <algorithm>

#include "platform/ini_file.h"

t_sync_settings read_sync_settings(const std::string& ini_file_name) {
    const platform::t_ini_file ini(ini_file_name);
    t_sync_settings s;
    s.server = ini.read_string(sync_section, "Server", "");
    s.user = ini.read_string(sync_section, "User", "");
    s.calendar = ini.read_string(sync_section, "Calendar", "");
    s.password_command = ini.read_string(sync_section, "Password Command", "");
    s.interval = ini.read_integer(sync_section, "Interval", 5);
    // A negative interval counts as 0, which syncs only when asked.
    if (s.interval < 0) s.interval = 0;
    s.allow_plain_http = ini.read_bool(sync_section, "Allow Plain HTTP", false);
    // A timeout of 0 becomes 1 second, and one of 9000 becomes 3600.
    s.timeout = std::clamp(ini.read_integer(sync_section, "Timeout", t_sync_settings::default_timeout),
                           t_sync_settings::min_timeout, t_sync_settings::max_timeout);
    return s;
}

void write_sync_settings(const std::string& ini_file_name, const t_sync_settings& settings) {
    platform::t_ini_file ini(ini_file_name);
    ini.write_string(sync_section, "Server", settings.server);
    ini.write_string(sync_section, "User", settings.user);
    ini.write_string(sync_section, "Calendar", settings.calendar);
    ini.write_string(sync_section, "Password Command", settings.password_command);
    ini.write_integer(sync_section, "Interval", settings.interval);
    // Written only once it is on, so that a file whose user never allowed it stays as it was.
    const bool present = ini.read_string(sync_section, "Allow Plain HTTP", "\x01") != "\x01";
    // A key already in the file is rewritten even when off, or a stored permission would outlive
    // its withdrawal.
    if (settings.allow_plain_http || present)
        ini.write_bool(sync_section, "Allow Plain HTTP", settings.allow_plain_http);
    ini.update();
}

QUrl server_address(const std::string& text) {
    QString address = QString::fromStdString(text).trimmed();
    // Without the prefix, QUrl would take the host in "localhost:5232/" for the scheme. An address
    // that names its scheme, http included, keeps it.
    if (!address.contains(QLatin1String("://"))) address.prepend(QLatin1String("https://"));
    return QUrl(address, QUrl::TolerantMode);
}

t_sync_account sync_account(const t_sync_settings& settings) {
    t_sync_account a;
    a.server = server_address(settings.server);
    a.user = settings.user;
    a.calendar = settings.calendar;
    a.allow_plain_http = settings.allow_plain_http;
    a.limits.request_seconds = settings.timeout;
    // With the default of 120 seconds, a whole sync may take 1200.
    a.limits.total_seconds = settings.timeout * t_sync_settings::sync_timeout_factor;
    return a;
}
