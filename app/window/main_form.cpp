#include "app/window/main_form.h"

#include <initializer_list>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/about_form.h"
#include "app/find/find_bar.h"
#include "app/run/program_run.h"
#include "app/run/run_sync.h"
#include "app/settings/settings_file.h"
#include "app/settings/week_starts.h"
#include "app/undo/message_history.h"
#include "app/window/button_panel.h"
#include "app/window/calendar_accessible.h"
#include "app/window/calendar_panel.h"
#include "app/window/calendar_view.h"
#include "app/window/date_time_panel.h"
#include "app/window/edit_menu.h"
#include "app/window/event_entry.h"
#include "app/window/file_menu.h"
#include "app/window/help_menu.h"
#include "app/window/hinter.h"
#include "app/window/level_menu.h"
#include "app/window/message_edit.h"
#include "app/window/options_menu.h"
#include "app/window/outer_placement.h"
#include "app/window/repeat_panel.h"
#include "app/window/sync_menu.h"
#include "app/window/window_actions.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "messages/draft_file.h"
#include "model/view_rules.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TMainForm::TMainForm(t_program_run& run, t_window_services& services)
    : run_(run), services_(services) {
    setWindowTitle(tr("Vellamoor"));
    QFont form_font(QStringLiteral("MS Sans Serif"));
    form_font.setPixelSize(11);
    setFont(form_font);
    setWindowIcon(program_icon(run_.files().shipped_dir));
    dialogs_ = std::make_unique<t_window_dialogs>(*this, services_, run_.closer());
    // The resize rule: the outer size stays at least twice the date/time panel wide and three
    // button panels high.
    placement_ = new t_outer_placement(
        *this, QSize(2 * t_date_time_panel::panel_width, 3 * t_button_panel::panel_height));
    placement_->on_moved = [this] { FormResize(); };
    placement_->on_settled = [this] { place_first_view(); };
    build_controls();
    options_ = std::make_unique<t_options_menu>(*this, run_.settings(), *dialogs_, *view_,
                                                [this] { return run_.closer().quit_requested(); });
    edit_menu_ = new t_edit_menu(run_, *this, *view_, *dialogs_, services_);
    file_menu_ = new t_file_menu(*this, *view_, run_, services_, *dialogs_);
    edit_menu_->on_logged = [this] { file_menu_->log_written(); };
    sync_menu_ = new t_sync_menu(*this, run_, *dialogs_);
    help_menu_ = new t_help_menu(*this, run_.files(), services_, *dialogs_);
    levels_ = std::make_unique<t_level_menu>(*this, *view_, *message_edit_, services_, *dialogs_,
                                             run_.closer());
    t_repeat_panel* const repeat = button_panel_->repeat_panel();
    event_entry_ = new t_event_entry(*this, run_, *dialogs_, *message_edit_, *repeat);
    repeat->on_enter = [this] {
        MessageEditKeyDown(Qt::Key_Return);
        if (message_edit_->isVisible()) message_edit_->setFocus();
    };
    repeat->on_escape = [this] {
        if (message_edit_->isVisible()) message_edit_->setFocus();
    };
    actions_ = new t_window_actions(
        *this, {*file_menu_, *edit_menu_, *levels_, *options_, *sync_menu_, *help_menu_, *view_,
                [this] { FindItmClick(); }, [this] { ExitItmClick(); },
                [repeat] { repeat->focus_repeat(); }, [repeat] { repeat->focus_length(); },
                [repeat] { repeat->focus_end(); }});
    connect_run();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::build_controls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    calendar_panel_ = new t_calendar_panel(run_.settings().values(), central);
    view_ = calendar_panel_->view();
    view_->locate_bitmap = [this](const std::string& name) {
        return run_.files().bitmap_file(name);
    };
    layout->addWidget(calendar_panel_, 1);

    // The find bar lies over the calendar, so that opening it leaves the view's size alone.
    find_bar_ = new t_find_bar(view_);
    find_bar_->hide();

    button_panel_ = new t_button_panel(central);
    layout->addWidget(button_panel_);
    message_edit_ = button_panel_->message_edit();
    date_time_panel_ = button_panel_->date_time_panel();
    // Key preview: the window sees the edit line's keys first, and they still reach the line.
    message_edit_->installEventFilter(this);
    setCentralWidget(central);
}

QString TMainForm::edit_line_tip(const t_block_key& key) const {
    QString tip;
    // The edit line shows the newest message of its block; where events from outside share
    // the block, its tooltip lists them all, since a text entered there replaces them all.
    if (run_.store() && run_.store()->list().shown_count(key) > 1) {
        const std::vector<const t_list_itm*> shown = run_.store()->list().shown_items(key);
        tip = tr("This block shows %n messages, the newest first:", "", static_cast<int>(shown.size()));
        for (const t_list_itm* item : shown) tip += QStringLiteral("\n") + QString::fromStdString(item->mess);
    }
    // It also says which messages of its block belong to the server's calendar.
    const QString read_only = sync_menu_->read_only_tip(key);
    if (!read_only.isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + read_only;
    // And the events the block shows, with why one of them is not changed here.
    const QString events = event_entry_->tip(key);
    if (!events.isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + events;
    return tip;
}

void TMainForm::connect_run() {
    t_settings_store& settings = run_.settings();
    // The items with a check mark show the settings as they are.
    settings.on_settings_change([this] {
        actions_->hint_item()->setChecked(run_.settings().values().hints_on);
        actions_->animate_item()->setChecked(run_.settings().values().animate_moves);
        actions_->mark_entry_item()->setChecked(run_.settings().values().mark_entry_block);
        // Every month grid starts its weeks where the settings say.
        const t_week_starts week_starts = run_.settings().values().week_starts;
        apply_week_starts(week_starts);
        actions_->week_starts_item(week_starts)->setChecked(true);
        actions_->editing_keys_item()->setChecked(run_.settings().values().standard_editing_keys);
        actions_->under_way_item()->setChecked(run_.settings().values().messages_under_way);
        message_edit_->set_standard_editing_keys(run_.settings().values().standard_editing_keys);
    });
    // While the find bar has the keyboard, the edit line waits for it to close.
    view_->on_found = [this](const t_view_found& found) {
        button_panel_->show_found(found, find_bar_->isAncestorOf(QApplication::focusWidget()) ||
                                             button_panel_->repeat_panel()->has_focus());
        event_entry_->show_block(found.pass.centre_key, found.edit_line_wanted);
        message_edit_->setToolTip(edit_line_tip(found.pass.centre_key));
        edit_menu_->show_centre(found);
        if (!reminders_asked_) {
            // The first paint is over once this handler returns.
            reminders_asked_ = true;
            QTimer::singleShot(0, this, [this] { run_.list_reminders(); });
        }
    };
    view_->on_error = [this](const QString& text) { dialogs_->error(text); };
    view_->read_only_texts = [this](const t_block_key& key) {
        return run_.sync() ? run_.sync()->read_only_texts(key) : std::vector<std::string>{};
    };
    settings.on_settings_change([this] { view_->update(); });
    connect(find_bar_, &t_find_bar::match_chosen, this,
            [this](t_block_key key) { view_->centre_on(key); });
    connect(find_bar_, &t_find_bar::closed, this, [this] {
        if (message_edit_->isVisible())
            message_edit_->setFocus();
        else
            setFocus();
    });
    run_.on_autosave_failed = [this](const QString& text) { dialogs_->error(text); };
    run_.on_events_report = [this](const QString& text) { dialogs_->error(text); };
    run_.on_reminder_show = [this](const t_block_key& key) {
        bring_to_front();
        view_->centre_on(key);
    };
    t_close_coordinator& closer = run_.closer();
    closer.on_request = [this] { quit_request(); };
    closer.on_end_now = [this] {
        run_.end_now();
        // The messages are gone once the run has closed; nothing may read them after that.
        if (run_.closer().is_closed()) {
            view_->set_messages(nullptr);
            view_->set_events(nullptr);
            find_bar_->unfollow();
        }
        services_.end_at_once();
    };
}

void TMainForm::setVisible(bool visible) {
    if (visible && run_.closer().phase() == t_close_coordinator::t_phase::starting) FormShow();
    QMainWindow::setVisible(visible);
    if (visible) {
        placement_->settle();
        FormResize();
    }
}

void TMainForm::FormShow() {
    t_settings_host host = placement_->settings_host([this] { return calendar_area(); });
    t_settings_store& settings = run_.settings();
    const t_stored_view view =
        load_settings(run_.files().ini_file_name, run_.files().shipped_dir, host,
                      settings.values());
    const QString report = q(run_.start(to_date_time(services_.now())));
    t_message_store& store = *run_.store();
    view_follows_ = store.listen([this] { view_->update(); });
    find_bar_->follow(store);
    accessibility_follows_ = follow_messages_for_accessibility(*view_, store);
    t_message_history& history = *run_.history();
    edit_menu_->follow(history);
    // An undone or redone step glides to its block.
    connect(&history, &t_message_history::step_taken, this,
            [this](const t_block_key& key) { view_->centre_on(key); });
    connect(&history, &t_message_history::log_failed, this,
            [this](const QString& text) { dialogs_->error(text); });
    sync_menu_->follow();
    view_->set_messages(&store.list());
    view_->set_events(&store.events());
    if (!report.isEmpty())
        QTimer::singleShot(0, this, [this, report] { dialogs_->error(report); });

    message_edit_->move(3, message_edit_->y());
    message_edit_->keep_draft(read_draft(run_.files().draft_file_name));
    view_->set_view(view);
    first_view_ = view_of(*view_->mover());
    if (settings.values().hints_on) view_->hinter() = std::make_unique<t_hinter>();
    settings.changed();
    file_menu_->show_log_state();
    run_.closer().set_phase(t_close_coordinator::t_phase::open);
}

std::pair<int, int> TMainForm::calendar_area() {
    // Lay the window out at its new size so the calendar area has its real size now.
    for (QWidget* w : std::initializer_list<QWidget*>{this, centralWidget(), calendar_panel_})
        if (QLayout* l = w->layout()) l->activate();
    return {view_->width(), view_->height()};
}

void TMainForm::place_first_view() {
    // The view was read for the calendar area the window had before its frame was known; a
    // view that the file gives only in part is completed again from the area it has now, unless
    // the user has moved it since. A repaint may have moved the centre, and the block with it.
    if (!view_->mover()) return;
    const t_stored_view v = view_of(*view_->mover());
    const t_stored_view& f = first_view_;
    if (v.pos_x - v.centre_x != f.pos_x - f.centre_x ||
        v.pos_y - v.centre_y != f.pos_y - f.centre_y || v.size_x != f.size_x ||
        v.size_y != f.size_y)
        return;
    const auto [w, h] = calendar_area();
    view_->set_view(load_stored_view(run_.files().ini_file_name, w, h));
}

void TMainForm::FormResize() {
    // The placement has settled the outer size (the minimum, kept as the outer size less the
    // frame, holds the window at its least size); the edit line follows the button panel's
    // width by itself. The date/time panel is centred on the window's outer width, not on its
    // own panel's.
    date_time_panel_->centre_on(frameGeometry().width());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == message_edit_ && event->type() == QEvent::KeyPress &&
        !run_.closer().is_closed()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        MessageEditKeyDown(key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // A key the edit line left over comes here too; the preview has seen it already.
    if (QApplication::focusWidget() != message_edit_ && !run_.closer().is_closed())
        FormKeyDown(event->key(), event->modifiers());
    QMainWindow::keyPressEvent(event);
}

void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ShiftModifier)) return;
    switch (key) {
        case Qt::Key_PageUp: view_->zoom_step(true); break;
        case Qt::Key_PageDown: view_->zoom_step(false); break;
        case Qt::Key_Left: view_->pan(t_pan::left); break;
        case Qt::Key_Up: view_->pan(t_pan::up); break;
        case Qt::Key_Right: view_->pan(t_pan::right); break;
        case Qt::Key_Down: view_->pan(t_pan::down); break;
        default: break;
    }
}

void TMainForm::MessageEditKeyDown(int key) {
    // Only the edit line the last repaint offered takes entries.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !run_.store() ||
        !message_edit_->isVisible())
        return;
    // An entry that makes, changes or deletes an event goes its own way.
    if (event_entry_->enter()) {
        file_menu_->show_log_state();
        return;
    }
    const auto report = [this](const QString& text, bool entry_refused) {
        entry_refused ? dialogs_->message(text) : dialogs_->error(text);
    };
    const bool deletion = message_edit_->text().isEmpty();
    const t_block_key block = message_edit_->key();
    if (const auto change = message_edit_->enter(*run_.store(), report)) {
        file_menu_->log_written();
        using t_step = t_message_history::t_step;
        run_.history()->record(*change, change->added.empty() ? t_step::deletion : t_step::entry);
        if (deletion) sync_menu_->tell_kept(block);
    }
}

void TMainForm::FindItmClick() {
    if (!run_.store()) return;
    find_bar_->raise();
    find_bar_->open();
}

void TMainForm::ExitItmClick() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!run_.closer().is_closed() && !FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program, also while the help window is open.
    services_.close_help();
    QCoreApplication::quit();
}

bool TMainForm::FormClose() {
    view_->ZoomTimer()->stop();
    if (!run_.close([this](const QString& text) { return dialogs_->retry(text); })) return false;
    view_->set_messages(nullptr);
    view_->set_events(nullptr);
    find_bar_->unfollow();
    return true;
}

void TMainForm::quit_request() {
    t_close_coordinator::close_open_dialogs();
    // The close waits until the loops of the dialogs just closed have returned.
    if (!run_.closer().is_closed()) QTimer::singleShot(0, this, [this] { close(); });
}

void TMainForm::FormDestroy() {
    t_close_coordinator& closer = run_.closer();
    if (closer.phase() == t_close_coordinator::t_phase::finished || !view_->mover()) return;
    closer.set_phase(t_close_coordinator::t_phase::finished);
    write_draft();
    write_settings();
    view_->clear_view();
}

void TMainForm::write_settings() {
    try {
        run_.write_settings(placement_->stored(), view_of(*view_->mover()));
    } catch (const std::exception& e) {
        dialogs_->error(q(e.what()));
    }
}

void TMainForm::write_draft() {
    try {
        ::write_draft(run_.files().draft_file_name, message_edit_->draft());
    } catch (const std::exception& e) {
        dialogs_->error(q(e.what()));
    }
}

void TMainForm::save_for_session_end() {
    if (run_.store())
        run_.save_messages([this](const QString& text) { return dialogs_->retry(text); });
    if (view_->mover()) {
        write_draft();
        write_settings();
    }
}

void TMainForm::bring_to_front() {
    if (run_.closer().is_closed()) return;
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

