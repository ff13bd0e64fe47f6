#pragma once

#include <string>

#include <QProcess>
#include <QSize>
#include <QString>

#include "tests/test_support.h"
#include "tests/x_session.h"

namespace test_support {

// The installed program running on an x_session, driven from outside as a user or the system
// would. It is killed with the object if it is still running then.
class x_program {
public:
    x_program(const x_session& x, const temp_dir& dir);
    ~x_program();
    x_program(const x_program&) = delete;
    x_program& operator=(const x_program&) = delete;

    bool started() const { return started_; }
    qint64 pid() const { return process_.processId(); }

    // The first window of the program with this title, once there is one; empty after
    // timeout_ms. only_visible leaves out windows that are not mapped, minimised ones among
    // them; other_than is a window that does not count (the main window, when a box has the
    // same title).
    std::string wait_for_window(const QString& title, bool only_visible = true,
                                int timeout_ms = 20000, const std::string& other_than = {}) const;
    // The size of a window's client area as the X server has it; empty when unknown.
    QSize client_size(const std::string& window) const;
    // Gives a window the focus and waits until it has it.
    void activate(const std::string& window) const;
    // Presses keys, as xdotool key spells them ("ctrl+e", "Return"), or types text, in the
    // window that has the focus.
    void key(const QString& keys) const;
    void type(const QString& text) const;

    void send_signal(int signo) const;
    // Waits for the program to end; false when it is still running after timeout_ms.
    bool wait_for_exit(int timeout_ms = 10000);
    bool exited_normally() const;
    int exit_code() const { return process_.exitCode(); }
    // What the program wrote to its standard error so far.
    std::string error_output();

private:
    const x_session& x_;
    QProcess process_;
    bool started_ = false;
    std::string error_output_;
};

}  // namespace test_support
