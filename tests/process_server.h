#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/caldav_server.h"

namespace test_support {

// A server the tests run as a process of their own on a free port of 127.0.0.1, with a folder of
// its own whose file "log" takes what the server writes, and ended with the object. A server of
// this kind says what to run, which line of its log says it answers, and how its log names a
// request.
class t_process_server : public t_caldav_server {
public:
    ~t_process_server() override;
    t_process_server(const t_process_server&) = delete;
    t_process_server& operator=(const t_process_server&) = delete;

    bool start() override;
    void kill() override;
    void stop() override;
    bool running() const override { return process_.state() != QProcess::NotRunning; }
    const std::string& error() const override { return error_; }
    int port() const override { return port_; }
    std::vector<t_logged_request> requests() const override;
    void mark() override;

protected:
    struct t_launch {
        QString program;
        QStringList arguments;
        // What the server writes once it answers (it may name the port).
        std::string ready;
        // Also the standard output goes to the log.
        bool output_too = false;
    };
    t_process_server() = default;
    // What to run on port_, with whatever files the server needs written first; a program that
    // cannot be launched gives an empty program and says why in error_.
    virtual t_launch launch() = 0;
    // A request in the log: the method and the path as the first two groups.
    virtual const QRegularExpression& request_line() const = 0;
    // Whether the server writes a request's line only after it answered it: the log is then
    // read once it has been still for a moment.
    virtual bool logs_late() const { return false; }
    // A path as the log writes it, as the tests compare it.
    virtual std::string path_of(const QString& logged) const { return logged.toStdString(); }

    QTemporaryDir dir_;
    std::string error_;

private:
    bool start_once();
    std::string log_text() const;
    std::string settled_log() const;

    QProcess process_;
    int port_ = 0;
    bool started_ = false;
    std::size_t mark_ = 0;
};

}  // namespace test_support
