#pragma once

#include <cstddef>

#include <QMetaType>
#include <QWidget>

#include "messages/find_matches.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

class QLineEdit;
class t_message_store;
class QListView;
class t_find_match_model;

Q_DECLARE_METATYPE(t_block_key)

// The find bar: a line for the text to look for and the messages that hold it, in date order;
// with the line empty, the agenda: the messages still to come, from now on. The list follows
// every keystroke. Enter or a double click chooses a match, F3 and Shift+F3 choose the next and
// the previous one, and Esc closes the bar.
class t_find_bar : public QWidget {
    Q_OBJECT
public:
    explicit t_find_bar(QWidget* parent = nullptr);
    ~t_find_bar() override;

    // Takes the messages to search; the typed text stays and is looked for again. The list
    // must outlive the bar, or the next set_messages or follow.
    void set_messages(const t_mess_list& list);
    // Follows the store's messages from now on, taking each change itself: the index is made
    // when the bar first opens, and every change after that updates it in place, while the bar
    // is open or closed; the open bar then looks for the typed text again.
    void follow(t_message_store& store);
    // Lets the followed store go, before it is released: the bar shows nothing from then on.
    void unfollow();
    // Shows the bar at the top right of the widget it lies over, with the keyboard focus in its
    // line, the text there selected.
    void open();

    QLineEdit* query_line() const { return query_line_; }
    QListView* match_view() const { return match_view_; }
    const t_find_match_model& matches() const { return *model_; }
    // The row of the match chosen last, or -1 when none is.
    int current_row() const;

    // Chooses the match after or before the current one, wrapping round at the ends.
    void next_match();
    void previous_match();
    // Hides the bar and says so.
    void close_bar();

signals:
    void match_chosen(t_block_key key);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void messages_changed(const t_message_change& change);
    void refilter();
    // Keeps the bar at the top right of the calendar, above the crosshair's horizontal arms and
    // to the right of its vertical arm, so that the block a match brings to the centre shows.
    void place();
    void step(bool forward);
    void choose(int row);

    t_find_index index_;
    t_store_listener follows_;
    const t_mess_list* list_ = nullptr;
    const t_message_store* store_ = nullptr;
    // The index holds list_'s messages (for a followed store, only once the bar has opened).
    bool indexed_ = false;
    // The list shown was found before the last change and must be looked for again.
    bool stale_ = false;
    QLineEdit* query_line_ = nullptr;
    QListView* match_view_ = nullptr;
    t_find_match_model* model_ = nullptr;
};
