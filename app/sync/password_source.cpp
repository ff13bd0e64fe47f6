#include "app/sync/password_source.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "platform/ui_text.h"

namespace {

const QString keychain_service = QStringLiteral("vellamoor");

// The texts about the password, in the user's language; the key "Password Command" is named as
// the settings file spells it.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_password_source)
};

// A text about the password command, naming its program.
std::string about_command(const char* text, const std::string& program) {
    return platform::fill_in(texts::tr(text), {program});
}
constexpr int command_timeout_ms = 60000;

// Why the output of a command that printed more than a password can be is refused.
std::string too_much(const std::string& program) {
    return platform::fill_in(texts::tr("the \"Password Command\" (%1) printed more than %2 KiB; "
                                       "a password is its first line"),
                             {program, std::to_string(password_command_output / 1024)});
}

// Ends a command that is refused, and waits the moment it takes to be gone, so that nothing of
// it is left running.
void stop(QProcess* process) {
    process->kill();
    process->waitForFinished(1000);
}

void from_command(const std::string& command,
                  std::function<void(const std::string&, const std::string&)> done) {
    const QStringList args = QProcess::splitCommand(QString::fromStdString(command));
    if (args.isEmpty())
        return done({}, texts::tr("the \"Password Command\" is empty").toStdString());
    // Owned by the application as well, so that a command still running at the end goes with it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(args.first());
    process->setArguments(args.mid(1));
    process->setStandardInputFile(QProcess::nullDevice());
    // What the command says on its standard error is for the user to see where the program was
    // started; none of it is kept.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::string program = args.first().toStdString();
    auto finished = std::make_shared<bool>(false);
    auto output = std::make_shared<QByteArray>();
    // The process object goes once the process has ended (or never started), also when the
    // answer was given before, on a kill.
    const auto end = [finished, output, done, program](const std::string& error) {
        if (*finished) return;
        *finished = true;
        std::string password;
        if (error.empty()) {
            const qsizetype eol = output->indexOf('\n');
            QByteArray line = eol < 0 ? *output : output->left(eol);
            if (line.endsWith('\r')) line.chop(1);
            password = line.toStdString();
        }
        output->fill('\0');
        output->clear();
        if (!error.empty()) return done({}, error);
        if (password.empty())
            return done({}, about_command(QT_TRANSLATE_NOOP("t_password_source",
                                                            "the \"Password Command\" (%1) "
                                                            "printed no password"),
                                          program));
        done(password, {});
    };
    // No more than password_command_output is read: a command that prints more is no password
    // command, and is ended before it can fill the memory.
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, output, end, program] {
                         const qint64 room = static_cast<qint64>(password_command_output) -
                                             output->size();
                         output->append(process->read(room + 1));
                         if (output->size() <= static_cast<qsizetype>(password_command_output))
                             return;
                         end(too_much(program));
                         stop(process);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, end, program](QProcess::ProcessError e) {
                         if (e != QProcess::FailedToStart) return;
                         end(about_command(QT_TRANSLATE_NOOP("t_password_source",
                                                             "the \"Password Command\" (%1) "
                                                             "cannot be started"),
                                           program));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, output, end, program](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             return end(about_command(
                                 QT_TRANSLATE_NOOP("t_password_source",
                                                   "the \"Password Command\" (%1) failed"),
                                 program));
                         if (output->size() + process->bytesAvailable() >
                             static_cast<qint64>(password_command_output))
                             return end(too_much(program));
                         output->append(process->readAllStandardOutput());
                         end({});
                     });
    QTimer::singleShot(command_timeout_ms, process, [end, process, program] {
        end(about_command(QT_TRANSLATE_NOOP("t_password_source",
                                            "the \"Password Command\" (%1) did not end within "
                                            "a minute"),
                          program));
        stop(process);
    });
    process->start();
}

// Why the secret service gave no password, in words that name the cause: the service's own
// text is often only "Unknown error" when no service runs at all.
std::string secret_service_trouble(const std::string& service_text) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return texts::tr("no session bus runs on this desktop, so no secret service can keep the "
                         "password")
            .toStdString();
    if (QDBusConnectionInterface* names = bus.interface()) {
        const QStringList activatable = names->activatableServiceNames();
        bool any = false;
        for (const char* service :
             {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6"}) {
            const QString name = QString::fromLatin1(service);
            any = any || names->isServiceRegistered(name).value() || activatable.contains(name);
        }
        if (!any)
            return texts::tr("no secret service (GNOME Keyring, KWallet) runs on this desktop to "
                             "keep the password")
                .toStdString();
    }
    return platform::fill_in(texts::tr("the desktop's secret service did not answer (%1)"),
                             {service_text});
}

}  // namespace

// User "ann" on server "host" gives "ann@host"; changing either one leads to a different entry.
std::string password_key(const t_sync_settings& settings) {
    return settings.user + "@" + settings.server;
}

void find_password(const t_sync_settings& settings,
                   std::function<void(const std::string&, const std::string&)> done) {
    look_up_password(settings, [done](const t_password_lookup& lookup) {
        done(lookup.password, lookup.error);
    });
}

void look_up_password(const t_sync_settings& settings,
                      std::function<void(const t_password_lookup&)> done) {
    if (!settings.password_command.empty())
        return from_command(settings.password_command,
                            [done](const std::string& password, const std::string& error) {
                                done({password, error, false, false});
                            });
    auto* job = new QKeychain::ReadPasswordJob(keychain_service);
    job->setAutoDelete(true);
    job->setKey(QString::fromStdString(password_key(settings)));
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (read->error() == QKeychain::NoError)
            return done({read->textData().toStdString(), {}, true, false});
        if (read->error() == QKeychain::EntryNotFound)
            return done({{},
                         texts::tr("no password is kept for this server; enter it under Options "
                                   "> Calendar Server")
                             .toStdString(),
                         true,
                         true});
        done({{}, secret_service_trouble(read->errorString().toStdString()), true, false});
    });
    job->start();
}

void store_password(const t_sync_settings& settings, const std::string& password,
                    std::function<void(const std::string&)> done) {
    auto* job = new QKeychain::WritePasswordJob(keychain_service);
    job->setAutoDelete(true);
    job->setKey(QString::fromStdString(password_key(settings)));
    job->setTextData(QString::fromStdString(password));
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        if (j->error() == QKeychain::NoError) return done({});
        done(texts::tr("the desktop's secret service did not keep the password (%1)")
                 .arg(j->errorString())
                 .toStdString());
    });
    job->start();
}
