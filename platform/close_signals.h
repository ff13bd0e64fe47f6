#pragma once

#include <functional>

#include <QObject>

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP into a call of on_signal on the user-interface thread, so
// that a program stopped from outside closes the way its close box closes it.
void install_close_signals(QObject* owner, std::function<void()> on_signal);

}  // namespace platform
