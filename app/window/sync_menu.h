#pragma once

#include <QObject>
#include <QString>

#include "model/block_key.h"

class QAction;
class QLabel;
class QMainWindow;
class t_program_run;
class t_window_dialogs;

// The commands of the calendar server: File > Sync Now and Options > Calendar Server, and the
// status of the syncs at the right of the menu bar, shown only while a server is set up.
class t_sync_menu : public QObject {
    Q_OBJECT
public:
    t_sync_menu(QMainWindow& window, t_program_run& run, t_window_dialogs& dialogs);

    // The Sync Now item, once the window has made it; the status label is made here.
    void set_item(QAction* sync_now_itm);
    // Shows what the run's syncs do, once the run has started them.
    void follow();

    void SyncNowItmClick();
    void CalendarServerItmClick();

    // The edit line's tooltip for key's block: which of its messages the server's calendar
    // keeps; empty when none.
    QString read_only_tip(const t_block_key& key) const;
    // Enter on the empty edit line of a block that holds messages of read-only events: deletes
    // only the block's own messages and says that the rest belong to the server's calendar.
    // False when the block holds none, and the entry goes on as any other.
    bool delete_own_messages(const t_block_key& key);

private:
    void show_enabled();

    QMainWindow& window_;
    t_program_run& run_;
    t_window_dialogs& dialogs_;
    QAction* sync_now_itm_ = nullptr;
    QLabel* sync_status_ = nullptr;
};
