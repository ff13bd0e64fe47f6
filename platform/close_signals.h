#pragma once

#include <functional>

#include <QObject>

namespace platform {

// Catches SIGTERM, SIGINT and SIGHUP from here on. main() calls it before anything else, so that
// a request to end the program that arrives while it starts is kept instead of killing it.
void install_close_signals();

// True once one of the close signals has arrived.
bool close_signal_arrived();

// Calls on_signal on the user-interface thread for each close signal, also for those that
// arrived before this call, so that a program stopped from outside closes the way its close box
// closes it. Needs install_close_signals first; the calls end with owner.
void connect_close_signals(QObject* owner, std::function<void()> on_signal);

}  // namespace platform
