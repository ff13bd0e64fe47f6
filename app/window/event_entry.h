#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "messages/event_list.h"
#include "model/block_key.h"

class QWidget;
class t_message_edit;
class t_program_run;
class t_repeat_panel;
class t_window_dialogs;

// Entries in the edit line that concern events: a text entered with a repeat or a length that
// a message cannot hold makes an event; a text typed over an occurrence, or an empty line
// entered on one, changes or deletes it, this one, the following ones or all, as the user
// answers. The repeat controls show what the edit line's block holds.
class t_event_entry : public QObject {
    Q_OBJECT
public:
    t_event_entry(QWidget& window, t_program_run& run, t_window_dialogs& dialogs,
                  t_message_edit& edit, t_repeat_panel& controls);

    // After a repaint: the controls show the block of key, offered as the edit line is.
    void show_block(const t_block_key& key, bool offered);
    // Enter in the edit line. True when it concerned an event and was dealt with here (also
    // when the user cancelled); false leaves it to the entry of messages.
    bool enter();
    // What the edit line's tooltip says of the events of key's block: every occurrence shown,
    // and why one cannot be changed here.
    QString tip(const t_block_key& key) const;

private:
    // The occurrence the edit line shows on key's block: the first to start, where the block
    // shows no message of its own.
    std::optional<t_occurrence_ref> shown_occurrence(const t_block_key& key) const;
    void report(const QString& text, bool refused);

    QWidget& window_;
    t_program_run& run_;
    t_window_dialogs& dialogs_;
    t_message_edit& edit_;
    t_repeat_panel& controls_;
};
