#pragma once

#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace test_support {

// An X server of the test's own (Xvfb on a free display) with the openbox window manager
// running on it, for what only a real window manager shows: frames, placement, minimised state,
// focus. Both processes end with the object.
class x_session {
public:
    // Starts the server at the given screen size and waits until openbox manages it; ok() tells
    // whether that worked.
    explicit x_session(int width = 1280, int height = 1024);
    ~x_session();
    x_session(const x_session&) = delete;
    x_session& operator=(const x_session&) = delete;

    bool ok() const { return ok_; }
    // ":N"
    const std::string& display() const { return display_; }
    // The system environment with DISPLAY set to this server and Qt on its xcb platform.
    QProcessEnvironment environment() const;
    // Runs a command (xdotool, say) against this server; returns its standard output, trimmed,
    // or an empty string when it failed or took longer than timeout_ms.
    std::string run(const QString& program, const QStringList& args, int timeout_ms = 10000) const;
    // Ends the server the hard way, as when the X connection breaks under a client.
    void kill_server();
    // Stops the server (a client that connects then waits for it) and lets it go on again.
    void pause_server();
    void resume_server();

private:
    QTemporaryDir dir_;
    QProcess xvfb_;
    QProcess wm_;
    std::string display_;
    bool ok_ = false;
};

}  // namespace test_support
