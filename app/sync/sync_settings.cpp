/*
 * Loads the sync section of the settings file into a t_sync_settings and writes it back under the
 * same key names, with defaults for keys that are absent.
 */
#include "app/sync/sync_settings.h"

#include "platform/ini_file.h"

t_sync_settings read_sync_settings(const std::string& ini_file_name) {
    const platform::t_ini_file ini(ini_file_name);
    t_sync_settings s;
    s.server = ini.read_string(sync_section, "Server", "");
    s.user = ini.read_string(sync_section, "User", "");
    s.calendar = ini.read_string(sync_section, "Calendar", "");
    s.password_command = ini.read_string(sync_section, "Password Command", "");
    s.interval = ini.read_integer(sync_section, "Interval", 5);
    // A negative interval, say -3, is read as 0, which means syncing only when asked; the writer
    // below stores the number as given.
    if (s.interval < 0) s.interval = 0;
    return s;
}

void write_sync_settings(const std::string& ini_file_name, const t_sync_settings& settings) {
    platform::t_ini_file ini(ini_file_name);
    ini.write_string(sync_section, "Server", settings.server);
    ini.write_string(sync_section, "User", settings.user);
    ini.write_string(sync_section, "Calendar", settings.calendar);
    ini.write_string(sync_section, "Password Command", settings.password_command);
    ini.write_integer(sync_section, "Interval", settings.interval);
    ini.update();
}
