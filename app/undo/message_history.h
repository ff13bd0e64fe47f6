#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include "messages/message_store.h"
#include "model/block_key.h"

// The user's own changes of the messages in this run, for Undo and Redo: an entry, the deletion
// of a block's messages, a whole import. A step is recorded once the store has made it; undoing
// takes it back through the store and redoing makes it again, so the data file, the log and every
// view follow as they do for any change. Changes that arrive from elsewhere are not recorded; a
// step undone after them takes back only what it did itself.
class t_message_history : public QObject {
    Q_OBJECT
public:
    enum class t_step {
        entry,
        deletion,
        import,
        move,
        event_entry,
        event_change,
        event_deletion,
        sync
    };

    explicit t_message_history(t_message_store& store, QObject* parent = nullptr);

    // Records what the user just did. A change that changed nothing is no step. key, when given,
    // is the block an undo or a redo goes to; else the first block the change touched. text,
    // when given, names an event's step: what the user typed or deleted.
    void record(const t_message_change& change, t_step step, const t_block_key& key = no_block_key,
                const std::string& text = {});
    // Records what a sync brought, as one step: undoing it takes back what the sync changed
    // here, and the next sync sends that.
    void record_sync(const t_message_change& change, std::size_t received);

    QUndoStack& stack() { return stack_; }

    // The name of a step as the Edit menu shows it after "Undo" and "Redo": Entry "Lunch",
    // Delete "Dentist", Import of 240 Messages, Move "Dentist", Move of 3 Messages, Sync: 3
    // received; for events Entry, Change and Delete with the event's text.
    static QString step_name(const t_message_change& change, t_step step,
                             const std::string& text = {}, std::size_t received = 0);

signals:
    // A step was undone or made again; key is the block it changed, for a move the block the
    // messages are on afterwards.
    void step_taken(const t_block_key& key);
    // The store could not write the log line of an undo or a redo; the change stands.
    void log_failed(const QString& text);

private:
    class t_message_command;

    t_message_store& store_;
    QUndoStack stack_;
};
