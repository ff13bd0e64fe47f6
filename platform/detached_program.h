#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace platform {

// Starts a program with an argument list (never a shell command line) without waiting for it,
// and hears how it ended. The program does not belong to this process: it is not killed when
// the program that started it ends, and it is never left behind as a zombie. Opening a file
// with xdg-open, for one, can take as long as the editor it starts stays open.
class t_detached_program : public QObject {
    Q_OBJECT
public:
    // done(true) when the program ran and exited with status 0, done(false) when it could not
    // be run or ended otherwise. It is called on this thread's event loop, and not at all once
    // context is gone. Returns false, and never calls done, when the program cannot be started
    // at all (it is not found, or no process can be made).
    static bool start(const QString& program, const QStringList& arguments, QObject* context,
                      std::function<void(bool)> done);
    // The same with the arguments handed over as the bytes they are (a file name that is not
    // UTF-8, for one).
    static bool start(const QString& program, const std::vector<std::string>& arguments,
                      QObject* context, std::function<void(bool)> done);

    ~t_detached_program() override;

private:
    t_detached_program(int fd, QObject* context, std::function<void(bool)> done);
    void report();

    int fd_;
    QSocketNotifier* notifier_;
    std::function<void(bool)> done_;
};

}  // namespace platform
