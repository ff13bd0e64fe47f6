#include "app/sync/password_source.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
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

void from_command(const std::string& command,
                  std::function<void(const std::string&, const std::string&)> done) {
    const QStringList args = QProcess::splitCommand(QString::fromStdString(command));
    if (args.isEmpty())
        return done({}, texts::tr("the \"Password Command\" is empty").toStdString());
    auto* process = new QProcess();
    process->setProgram(args.first());
    process->setArguments(args.mid(1));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    const std::string program = args.first().toStdString();
    auto finished = std::make_shared<bool>(false);
    const auto end = [process, finished, done, program](const std::string& error) {
        if (*finished) return;
        *finished = true;
        std::string password;
        if (error.empty()) {
            const QByteArray out = process->readAllStandardOutput();
            const qsizetype eol = out.indexOf('\n');
            QByteArray line = eol < 0 ? out : out.left(eol);
            if (line.endsWith('\r')) line.chop(1);
            password = line.toStdString();
        }
        process->deleteLater();
        if (!error.empty()) return done({}, error);
        if (password.empty())
            return done({}, about_command(QT_TRANSLATE_NOOP("t_password_source",
                                                            "the \"Password Command\" (%1) "
                                                            "printed no password"),
                                          program));
        done(password, {});
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [end, program](QProcess::ProcessError e) {
                         if (e == QProcess::FailedToStart)
                             end(about_command(QT_TRANSLATE_NOOP("t_password_source",
                                                                 "the \"Password Command\" (%1) "
                                                                 "cannot be started"),
                                               program));
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [end, program](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             return end(about_command(
                                 QT_TRANSLATE_NOOP("t_password_source",
                                                   "the \"Password Command\" (%1) failed"),
                                 program));
                         end({});
                     });
    QTimer::singleShot(command_timeout_ms, process, [end, process, program] {
        process->kill();
        end(about_command(QT_TRANSLATE_NOOP("t_password_source",
                                            "the \"Password Command\" (%1) did not end within "
                                            "a minute"),
                          program));
    });
    process->start();
}

}  // namespace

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
        done({{},
              texts::tr("the desktop's secret service did not answer (%1)")
                  .arg(read->errorString())
                  .toStdString(),
              true,
              false});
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
