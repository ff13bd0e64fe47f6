#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/sync/sync_settings.h"

// Where a password was looked for and what came of it.
struct t_password_lookup {
    std::string password;
    // Why there is none; empty when there is one.
    std::string error;
    // Looked for in the desktop's secret service (there is no password command).
    bool from_secret_service = false;
    // The secret service answered, and keeps no password for the account.
    bool not_kept = false;
};

// The most a password command may print, its password and anything after it together.
inline constexpr std::size_t password_command_output = 4096;

// The password of the sync account: the first line that the password command prints, or else
// the one kept in the desktop's secret service. Asynchronous: done runs later from the event
// loop, with the password, or with an empty password and the reason. The password is never
// written anywhere by this code, and the reason never holds it nor the command's output.
void find_password(const t_sync_settings& settings,
                   std::function<void(const std::string& password, const std::string& error)> done);
// The same, saying where the password was looked for.
void look_up_password(const t_sync_settings& settings,
                      std::function<void(const t_password_lookup& lookup)> done);

// Keeps the password in the desktop's secret service; done gets an empty text when it worked,
// else the reason (no secret service answers, say).
void store_password(const t_sync_settings& settings, const std::string& password,
                    std::function<void(const std::string& error)> done);

// The key under which the secret service keeps the password: the user at the server.
std::string password_key(const t_sync_settings& settings);
