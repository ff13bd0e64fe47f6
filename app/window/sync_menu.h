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
    // After Enter on the empty edit line of key's block: when the block still holds messages
    // of the server's read-only events (which the deletion leaves), says that they belong to
    // the server's calendar.
    void tell_kept(const t_block_key& key);

private:
    void show_enabled();

    QMainWindow& window_;
    t_program_run& run_;
    t_window_dialogs& dialogs_;
    QAction* sync_now_itm_ = nullptr;
    QLabel* sync_status_ = nullptr;
};
