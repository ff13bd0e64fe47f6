// One program folder under the sync tests' control: the program's run (its message store, the
// history for Undo, the autosave and the syncs of its "Sync" section) on the folder given, with
// no window, taking the user's steps one line at a time on standard input and answering each on
// standard output. A test can end it with SIGKILL at any moment, as a crash would.
//
//   type Y M D H Q TEXT    Enter on a block (an empty text deletes the block's messages)
//   import Y M D H Q TEXT  an import of one event
//   undo, redo             Edit > Undo and Edit > Redo
//   sync                   File > Sync Now, answered once the syncs have settled
//   dump                   the messages the blocks show
//   quit                   the close of the program
//
// Fields are separated by tabs. Each step is answered with the texts its blocks no longer show or
// that it took out of the list ("gone") and those they show now ("new"), then "done" and whether
// the data file was written.

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include "app/run/program_run.h"
#include "app/run/run_sync.h"
#include "app/undo/message_history.h"
#include "messages/ical_import.h"
#include "messages/message_store.h"
#include "model/local_clock.h"

namespace {

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', pos);
        out.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
        if (tab == std::string::npos) return out;
        pos = tab + 1;
    }
}

std::string key_text(const t_block_key& k) {
    return std::to_string(k.yr) + "\t" + std::to_string(k.mth) + "\t" + std::to_string(k.day) +
           "\t" + std::to_string(k.hr) + "\t" + std::to_string(k.qtr_hr);
}

// Every message a block shows (or, with all, every message of the list), as block and text,
// with how often.
std::map<std::string, int> shown(const t_message_store& store, bool all = false) {
    std::map<std::string, int> out;
    const t_mess_list& list = store.list();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (all || list.is_shown(i)) ++out[key_text(list[i].key()) + "\t" + list[i].mess];
    return out;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

class t_driver {
public:
    explicit t_driver(const std::string& folder) : run_(folder) {
        run_.start(now_date_time());
        // The user says yes; standard error tells the check that the question came.
        run_.sync()->ask_removals = [folder](const QString& question) {
            std::fprintf(stderr, "sync_folder_driver %s: asked: %s\n", folder.c_str(),
                         question.toStdString().c_str());
            return true;
        };
        run_.sync()->on_status = [this](const QString& s) { status_ = s; };
        notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] { read(); });
        say("ready");
    }

private:
    void read() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            run_.close([](const QString&) { return false; });
            std::exit(0);
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        notifier_->setEnabled(false);
        for (std::size_t eol; (eol = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            step(fields(line));
        }
        notifier_->setEnabled(true);
    }

    void step(const std::vector<std::string>& f) {
        t_message_store& store = *run_.store();
        t_message_history& history = *run_.history();
        const std::string& what = f[0];
        if (what == "quit") {
            run_.close([](const QString&) { return false; });
            say("done");
            std::exit(0);
        }
        if (what == "sync") return sync();
        if (what == "dump") {
            for (const auto& [m, n] : shown(store))
                for (int i = 0; i < n; ++i) say("m\t" + m);
            return say("end");
        }
        const std::map<std::string, int> before = shown(store), before_all = shown(store, true);
        try {
            if (what == "undo") {
                history.stack().undo();
            } else if (what == "redo") {
                history.stack().redo();
            } else if ((what == "type" || what == "import") && f.size() >= 6) {
                const t_block_key key{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]),
                                      std::stoi(f[4]), std::stoi(f[5])};
                const std::string text = f.size() > 6 ? f[6] : std::string();
                using t_step = t_message_history::t_step;
                if (what == "type")
                    history.record(store.enter(key, text), text.empty() ? t_step::deletion : t_step::entry);
                else
                    history.record(store.add({t_import_item{key, text}}), t_step::import);
            }
        } catch (const std::exception& e) {
            say("error\t" + std::string(e.what()));
        }
        const std::map<std::string, int> after = shown(store), after_all = shown(store, true);
        // Gone: no longer shown, or taken out of the list while hidden (an undo of a sync takes
        // out what the sync brought, also what a typed text hid).
        for (const auto& [m, n] : before_all) {
            const auto now = after_all.find(m);
            const bool fewer = now == after_all.end() || now->second < n;
            if (!after.count(m) && (before.count(m) || fewer)) say("gone\t" + m);
        }
        for (const auto& [m, n] : after)
            if (!before.count(m)) say("new\t" + m);
        const bool saved = run_.save_messages([](const QString&) { return false; });
        say(std::string("done\t") + (saved ? "1" : "0"));
    }

    // File > Sync Now, and what the syncs come to once none runs or is due.
    void sync() {
        status_.clear();
        run_.sync()->sync_now();
        const QDeadlineTimer deadline(120000);
        int idle = 0;
        while (!deadline.hasExpired() && idle < 10) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
            const bool settled = !run_.sync()->busy() && !status_.startsWith(QStringLiteral("Syncing")) &&
                                 !status_.startsWith(QStringLiteral("Sync held")) && !status_.isEmpty();
            idle = settled ? idle + 1 : 0;
        }
        say("synced\t" + status_.toStdString());
    }

    t_program_run run_;
    QSocketNotifier* notifier_ = nullptr;
    std::string pending_;
    QString status_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sync_folder_driver FOLDER/\n");
        return 2;
    }
    t_driver driver(argv[1]);
    return app.exec();
}
