#include "app/undo/message_history.h"

#include <utility>

#include <QUndoCommand>

namespace {

// A message's text in a menu: short, on one line, its ampersands shown as themselves.
QString menu_text(const std::string& text) {
    constexpr int longest = 30;
    QString s = QString::fromStdString(text);
    if (s.size() > longest) s = s.left(longest - 1).trimmed() + QChar(0x2026);
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The block a change is about: the first it added to, else the first it took from.
t_block_key block_of(const t_message_change& change) {
    if (!change.added.empty()) return change.added.front().item.key();
    if (!change.removed.empty()) return change.removed.front().item.key();
    return no_block_key;
}

}  // namespace

// One step of the history. The change it holds is the step as it was last made, so that
// undoing it again after a redo takes back just what the redo did.
class t_message_history::t_message_command : public QUndoCommand {
public:
    t_message_command(t_message_history& history, t_message_change change, const QString& name)
        : QUndoCommand(name), history_(history), made_(std::move(change)) {}

    void undo() override {
        undone_ = run([this] { return history_.store_.revert(made_); });
        history_.step_taken(block_of(made_));
    }

    void redo() override {
        // The first redo is the push: the store made the change already.
        if (first_) {
            first_ = false;
            return;
        }
        made_ = run([this] { return history_.store_.apply(undone_.inverse()); });
        history_.step_taken(block_of(undone_.inverse()));
    }

private:
    // A log that cannot be written must not cross the event loop; the change itself stands.
    template <typename F>
    t_message_change run(F&& f) {
        try {
            return f();
        } catch (const t_log_error& e) {
            history_.log_failed(QString::fromStdString(e.what()));
            return e.change();
        }
    }

    t_message_history& history_;
    t_message_change made_;
    t_message_change undone_;
    bool first_ = true;
};

t_message_history::t_message_history(t_message_store& store, QObject* parent)
    : QObject(parent), store_(store) {}

void t_message_history::record(const t_message_change& change, t_step step) {
    if (change.removed.empty() && change.added.empty()) return;
    stack_.push(new t_message_command(*this, change, step_name(change, step)));
}

void t_message_history::record_sync(const t_message_change& change, std::size_t received) {
    if (change.removed.empty() && change.added.empty()) return;
    stack_.push(new t_message_command(*this, change, step_name(change, t_step::sync, received)));
}

QString t_message_history::step_name(const t_message_change& change, t_step step,
                                     std::size_t received) {
    switch (step) {
    case t_step::sync:
        return tr("Sync: %1 received").arg(received);
    case t_step::entry:
        return tr("Entry \"%1\"").arg(menu_text(change.added.front().item.mess));
    case t_step::deletion:
        // The message the block showed is its last one.
        return tr("Delete \"%1\"").arg(menu_text(change.removed.back().item.mess));
    case t_step::import:
        break;
    }
    const auto n = static_cast<int>(change.added.size());
    return n == 1 ? tr("Import of 1 Message") : tr("Import of %1 Messages").arg(n);
}
