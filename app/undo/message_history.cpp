#include "app/undo/message_history.h"

#include <utility>

#include <QUndoCommand>

#include "messages/event_blocks.h"

namespace {

// A message's text in a menu: short, on one line, its ampersands shown as themselves.
QString menu_text(const std::string& text) {
    constexpr int longest = 30;
    QString s = QString::fromStdString(text);
    if (s.size() > longest) s = s.left(longest - 1).trimmed() + QChar(0x2026);
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The block a change is about: the first it added to, else the first it took from, else where
// the first event it touched begins.
t_block_key block_of(const t_message_change& change) {
    if (!change.added.empty()) return change.added.front().item.key();
    if (!change.removed.empty()) return change.removed.front().item.key();
    if (!change.events.empty()) {
        const t_event_edit& e = change.events.front();
        const t_event_info r = read_event(e.after ? *e.after : *e.before, 0);
        return block_holding(r.first_start,
                             occurrence_blocks(r.first_start, r.first_end, r.all_day).own_level);
    }
    return no_block_key;
}

// The text of the event a change made, changed or deleted last.
std::string event_text_of(const t_message_change& change) {
    if (change.events.empty()) return {};
    const t_event_edit& e = change.events.front();
    const t_event_info r = read_event(e.after ? *e.after : *e.before, 0);
    return r.texts.empty() ? std::string() : r.texts.front();
}

}  // namespace

// One step of the history. The change it holds is the step as it was last made, so that
// undoing it again after a redo takes back just what the redo did.
class t_message_history::t_message_command : public QUndoCommand {
public:
    t_message_command(t_message_history& history, t_message_change change, const QString& name,
                      const t_block_key& key)
        : QUndoCommand(name), history_(history), made_(std::move(change)), key_(key) {}

    void undo() override {
        undone_ = run([this] { return history_.store_.revert(made_); });
        // Where the messages are back: for a move, the block they left; for an event's step,
        // the block it was taken on.
        const t_block_key back = made_.moved.empty() ? key_ : made_.moved.front().from;
        history_.step_taken(back != no_block_key ? back : block_of(made_));
    }

    void redo() override {
        // The first redo is the push: the store made the change already.
        if (first_) {
            first_ = false;
            return;
        }
        made_ = run([this] { return history_.store_.apply(undone_.inverse()); });
        history_.step_taken(key_ != no_block_key ? key_ : block_of(undone_.inverse()));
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
    t_block_key key_;
    bool first_ = true;
};

t_message_history::t_message_history(t_message_store& store, QObject* parent)
    : QObject(parent), store_(store) {}

void t_message_history::record(const t_message_change& change, t_step step,
                               const t_block_key& key, const std::string& text) {
    if (!change.changes_anything()) return;
    stack_.push(new t_message_command(*this, change, step_name(change, step, text), key));
}

void t_message_history::record_sync(const t_message_change& change, std::size_t received) {
    if (!change.changes_anything()) return;
    stack_.push(new t_message_command(*this, change,
                                      step_name(change, t_step::sync, {}, received), no_block_key));
}

QString t_message_history::step_name(const t_message_change& change, t_step step,
                                     const std::string& text, std::size_t received) {
    const std::string event_text = text.empty() ? event_text_of(change) : text;
    switch (step) {
    case t_step::sync:
        return tr("Sync: %1 received").arg(received);
    case t_step::entry:
        return tr("Entry \"%1\"").arg(menu_text(change.added.front().item.mess));
    case t_step::deletion:
        // The message the block showed is its last one.
        return tr("Delete \"%1\"").arg(menu_text(change.removed.back().item.mess));
    case t_step::event_entry:
        return tr("Entry \"%1\"").arg(menu_text(event_text));
    case t_step::event_change:
        return tr("Change \"%1\"").arg(menu_text(event_text));
    case t_step::event_deletion:
        return tr("Delete \"%1\"").arg(menu_text(event_text));
    case t_step::import:
        break;
    case t_step::move: {
        const auto n = static_cast<int>(change.moved.size());
        if (n == 1) return tr("Move \"%1\"").arg(menu_text(change.moved.front().text));
        return tr("Move of %n Messages", nullptr, n);
    }
    }
    const auto n = static_cast<int>(change.added.size());
    const auto events = static_cast<int>(change.events.size());
    if (events > 0 && n == 0)
        return events == 1 ? tr("Import of 1 Event") : tr("Import of %n Events", nullptr, events);
    const QString messages =
        n == 1 ? tr("Import of 1 Message") : tr("Import of %n Messages", nullptr, n);
    if (events == 0) return messages;
    return events == 1 ? tr("%1 and 1 Event").arg(messages)
                       : tr("%1 and %n Events", nullptr, events).arg(messages);
}
